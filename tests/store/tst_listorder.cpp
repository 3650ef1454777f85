// Moving entries of the ordered lists up and down, on a copy of the template
// plan with its rules, checked in the plan database.

#include "dtmrulesplan.h"
#include "listorder.h"

using namespace RulesTest;

// Drives MoveUp and MoveDown on the TDataSet lists of a RulesPlan, then reads the plan database
// with plain SQL to see what was written. move fills a list with three rows A, B and C at given
// Orden values and opens the data sets with connect. It then moves the current row and checks
// three things: the new order, the Orden values kept as a set, and where the cursor stands. The
// other slots cover products, whose moves also renumber their chapter's SubSubCapítulo; a failed
// write that rolls the whole move back; and an unposted append that is posted before the move.
class TestListOrder : public QObject {
    Q_OBJECT

private slots:
    void move_data()
    {
        QTest::addColumn<QString>("dataSet");
        QTest::addColumn<QList<int>>("ordens");   // Orden of the rows A, B, C
        QTest::addColumn<int>("current");         // 1-based row to move
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("expected");    // names in Orden order afterwards
        QTest::addColumn<int>("expectedRecNo");
        // Moving the first row up or the last row down changes nothing, so the expected order
        // stays ABC and MoveUp or MoveDown must return false.
        QTest::newRow("first up") << "tblProducto" << QList<int>{1, 2, 3} << 1 << true << "ABC" << 1;
        QTest::newRow("last down") << "tblSegmento" << QList<int>{1, 2, 3} << 3 << false << "ABC" << 3;
        QTest::newRow("middle up") << "tblCanal" << QList<int>{1, 2, 3} << 2 << true << "BAC" << 1;
        QTest::newRow("middle down") << "tblZona" << QList<int>{1, 2, 3} << 2 << false << "ACB" << 3;
        // With gaps, only the two Orden values trade places: B at 3 and C at 5 swap, giving A=1,
        // C=3, B=5, and the cursor follows B to record 3.
        QTest::newRow("gap below") << "tblProducto" << QList<int>{1, 3, 5} << 2 << false << "ACB" << 3;
        // C at 5 moves up past B at 3: C takes 3 and B takes 5, so the order is ACB and C sits at
        // record 2.
        QTest::newRow("gap above") << "tblSegmento" << QList<int>{1, 3, 5} << 3 << true << "ACB" << 2;
    }

    void move()
    {
        QFETCH(QString, dataSet);
        QFETCH(QList<int>, ordens);
        QFETCH(int, current);
        QFETCH(bool, up);
        QFETCH(QString, expected);
        QFETCH(int, expectedRecNo);
        RulesPlan plan;
        TDataSet &list = ::dataSet(plan, dataSet);
        const QString names = QStringLiteral("ABC");
        // The rows are written straight to the table before connect, so the list sees them when it
        // opens.
        for (int i = 0; i < 3; ++i)
            plan.insert(list.tableName(), {{QStringLiteral("Nombre"), QString(names[i])}, {QStringLiteral("Orden"), ordens[i]}});
        plan.connect();
        list.setRecNo(current);
        // Keeps the moved row's name, to check afterwards that the cursor stayed on it.
        const QString moving = list.FieldByName(u"Nombre")->asString();

        const bool moved = up ? MoveUp(list) : MoveDown(list);

        // Only rows whose expected order differs from ABC count as a move.
        QCOMPARE(moved, expected != u"ABC");
        QString order;
        // Rebuilds the names in Orden order, looking up each rowid's Nombre in turn.
        for (qint64 id : plan.numbers(QStringLiteral("SELECT rowid FROM %1 ORDER BY Orden").arg(quoted(list.tableName()))))
            order += plan.value(QStringLiteral("SELECT Nombre FROM %1 WHERE rowid = ?1").arg(quoted(list.tableName())), {id})
                         .toString();
        QCOMPARE(order, expected);
        // The positions are exchanged, never renumbered.
        QCOMPARE(plan.numbers(QStringLiteral("SELECT Orden FROM %1 ORDER BY Orden").arg(quoted(list.tableName()))),
                 QList<qint64>(ordens.cbegin(), ordens.cend()));
        QCOMPARE(list.FieldByName(u"Nombre")->asString(), moving);
        // The cursor stays on the moved row, which now sits at expectedRecNo.
        QCOMPARE(list.RecNo(), expectedRecNo);
    }

    void moveRenumbersOwnChapters()
    {
        RulesPlan plan;
        plan.connect();
        TDataSet &products = plan.dtm.tblProducto;
        // Products are appended through the data set rather than by SQL, and each one ends up with
        // a chapter row; the joins below depend on that.
        for (const char *name : {"Camisa", "Pantalón"}) {
            products.Append();
            products.FieldByName(u"Nombre")->setString(QString::fromUtf8(name));
            products.Post();
        }
        products.Last();
        // Last and then MoveUp swaps the two products, and their chapters' SubSubCapítulo swaps
        // with them: Pantalón becomes 1 and Camisa 2.
        QVERIFY(MoveUp(products));
        QCOMPARE(plan.value(QStringLiteral("SELECT c.SubSubCapítulo FROM Producto p JOIN Capítulo c "
                                           "ON c.IdCapítulo = p.IdCapítulo WHERE p.Nombre = 'Pantalón'"))
                     .toInt(),
                 1);
        QCOMPARE(plan.value(QStringLiteral("SELECT c.SubSubCapítulo FROM Producto p JOIN Capítulo c "
                                           "ON c.IdCapítulo = p.IdCapítulo WHERE p.Nombre = 'Camisa'"))
                     .toInt(),
                 2);
    }

    // The second of the two posts fails: the first, and the chapter it
    // renumbered, go back with it.
    void failedMoveChangesNothing()
    {
        RulesPlan plan;
        plan.connect();
        TDataSet &products = plan.dtm.tblProducto;
        for (const char *name : {"Camisa", "Pantalón", "Falda"}) {
            products.Append();
            products.FieldByName(u"Nombre")->setString(QString::fromUtf8(name));
            products.Post();
        }
        const QString chapterNumbers = QStringLiteral("SELECT c.SubSubCapítulo FROM Producto p JOIN Capítulo c "
                                                      "ON c.IdCapítulo = p.IdCapítulo ORDER BY p.IdProducto");
        // Three products appended in order have chapters numbered 1, 2 and 3.
        QCOMPARE(plan.numbers(chapterNumbers), (QList<qint64>{1, 2, 3}));
        // Sets up the failure the move runs into: an UPDATE of Producto fails with 'sin mover',
        // and the move must undo what came before it.
        plan.failNthWrite(QStringLiteral("UPDATE"), {QStringLiteral("Producto")}, 2, QStringLiteral("sin mover"));
        products.First();

        QVERIFY_THROWS_EXCEPTION(EDatabaseError, MoveDown(products));

        // Orden and the chapter numbers are still 1, 2 and 3, so the first post and its chapter
        // renumbering were rolled back too.
        QCOMPARE(plan.numbers(QStringLiteral("SELECT Orden FROM Producto ORDER BY IdProducto")), (QList<qint64>{1, 2, 3}));
        QCOMPARE(plan.numbers(chapterNumbers), (QList<qint64>{1, 2, 3}));
        QCOMPARE(plan.writesCounted(), 0);
        // After the failure the data set is back in Browse on Camisa, not left in an edit state.
        QCOMPARE(products.State(), TDataSetState::Browse);
        QCOMPARE(products.FieldByName(u"Nombre")->asString(), QStringLiteral("Camisa"));
        products.Next();
        QCOMPARE(products.FieldByName(u"Nombre")->asString(), QStringLiteral("Pantalón"));
        // The next row shows Pantalón with Orden 2, the stored value, not a half-done swap.
        QCOMPARE(products.FieldByName(u"Orden")->asInteger(), 2);
        // The chapters show their numbers as stored.
        TDataSet &chapters = plan.dtm.tblCapitulo;
        QVERIFY(chapters.Locate(u"IdCapítulo", products.FieldByName(u"IdCapítulo")->value()));
        QCOMPARE(chapters.FieldByName(u"SubSubCapítulo")->asInteger(), 2);
    }

    void pendingEditIsPostedFirst()
    {
        RulesPlan plan;
        plan.insert(QStringLiteral("Zona"), {{QStringLiteral("Nombre"), QStringLiteral("Norte")}, {QStringLiteral("Orden"), 1}});
        plan.connect();
        TDataSet &zones = plan.dtm.tblZona;
        // Sur is appended but not posted; MoveUp has to post it before it can exchange positions.
        zones.Append();
        zones.FieldByName(u"Nombre")->setString(QStringLiteral("Sur"));
        QVERIFY(MoveUp(zones));
        // Norte held Orden 1, so Sur ending at 1 shows it was posted and then exchanged with
        // Norte.
        QCOMPARE(plan.numbers(QStringLiteral("SELECT Orden FROM Zona WHERE Nombre = 'Sur'")), QList<qint64>{1});
        QCOMPARE(zones.State(), TDataSetState::Browse);
    }
};

QTEST_GUILESS_MAIN(TestListOrder)
#include "tst_listorder.moc"
