// The undo history of the plan's data on a copy of the template plan with its
// rules: edits through the data sets undone and redone as whole steps, the
// price-dimension change as one step, groups, steps refused when the rows
// changed behind the history, failed edits that record nothing, and the
// history emptied with the plan-modified flag.

#include "dtmrulesplan.h"
#include "planedit.h"
#include "pricesales.h"

using namespace RulesTest;

namespace {

// Every row of every table of the plan, in rowid order: what an undo must
// give back exactly.
QString contents(SqliteDatabase &db)
{
    // The table names are read first, inside their own block, so the listing statement's lifetime
    // ends before any per-table statement is made; names that start with "sqlite" are skipped,
    // which leaves only the plan's own tables, listed by name so that two snapshots always list
    // tables in the same order.
    QStringList tables;
    {
        SqliteStatement list(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                                "AND name NOT LIKE 'sqlite%' ORDER BY name"));
        list.bind({});
        while (list.step())
            tables << list.column(0).toString();
    }
    QString text;
    for (const QString &table : std::as_const(tables)) {
        text += table + u':';
        // Each value is written with its type name as well as its text, so an undo that gives back
        // the right text under another storage type still differs. Rowid order makes row order
        // part of the comparison too.
        SqliteStatement rows(db, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(quoted(table)));
        rows.bind({});
        while (rows.step()) {
            text += u'[';
            for (int c = 0; c < rows.columnCount(); ++c)
                text += rows.column(c).toString() + u'|' + QString::fromLatin1(rows.column(c).typeName()) + u';';
            text += u']';
        }
        text += u'\n';
    }
    return text;
}

// Walks the data set by index and reads the Nombre field inside ReadRowAt's callback, so the list
// follows what the data set shows rather than the table. Tests compare it before and after undo
// and redo, because the data sets must follow the database.
QStringList names(TDataSet &dataSet)
{
    QStringList out;
    for (int i = 0; i < dataSet.RecordCount(); ++i)
        dataSet.ReadRowAt(i, [&] { out << dataSet.FieldByName(u"Nombre")->asString(); });
    return out;
}

// The base is built before its members, so dtm and rules already exist when prices is made from
// them.
struct Plan : RulesPlan {
    Plan() : prices(dtm, *rules) {}
    // Two products with a price and a sales row each, and a segment.
    void fill()
    {
        // Rows are inserted straight into the database and connect() runs last, so the data sets
        // open on the finished rows. The tests rely on this: right after fill() the history has
        // nothing to undo.
        const qint64 a = producto(QStringLiteral("Camisa"), 1);
        const qint64 b = producto(QStringLiteral("Pantalón"), 2);
        insert(QStringLiteral("Segmento"), {{QStringLiteral("Nombre"), QStringLiteral("Jóvenes")},
                                            {QStringLiteral("Orden"), 1}});
        const qint64 price = precio(a);
        growth(QStringLiteral("EvoluciónPrecio"), QStringLiteral("IdPrecio"), price, 2);
        precio(b);
        venta(a, 1);
        venta(b, 1);
        connect();
    }
    // One Locate, Edit and Post round on a data set. The tests expect each call to become one undo
    // step, labelled with the table's name ("Producto" or "Segmento").
    void rename(TDataSet &list, const QString &from, const QString &to)
    {
        QVERIFY(list.Locate(u"Nombre", from));
        list.Edit();
        list.FieldByName(u"Nombre")->setString(to);
        list.Post();
    }
    TPriceSales prices;
};

using Edit = std::function<void(Plan &)>;

} // namespace

class TestPlanHistory : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs an edit made through a data set with the product names the product list must
    // show once it is redone. The rows cover an update, an insert, a cascading delete and a money
    // amount.
    void undoAndRedoGiveBackEachState_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QStringList>("productsAfter");
        QTest::newRow("rename a product") << Edit([](Plan &p) {
            p.rename(p.dtm.tblProducto, QStringLiteral("Camisa"), QStringLiteral("Blusa"));
        }) << QStringList{"Blusa", "Pantalón"};
        QTest::newRow("add a product with its chapter") << Edit([](Plan &p) {
            p.dtm.tblProducto.Append();
            p.dtm.tblProducto.FieldByName(u"Nombre")->setString(QStringLiteral("Falda"));
            p.dtm.tblProducto.Post();
        }) << QStringList{"Camisa", "Pantalón", "Falda"};
        QTest::newRow("delete a product with its prices and sales") << Edit([](Plan &p) {
            QVERIFY(p.dtm.tblProducto.Locate(u"Nombre", QStringLiteral("Camisa")));
            p.dtm.tblProducto.Delete();
        }) << QStringList{"Pantalón"};
        QTest::newRow("change a money amount") << Edit([](Plan &p) {
            p.dtm.tblPrecio.First();
            p.dtm.tblPrecio.Edit();
            // The amount is given as text with a decimal comma, as a user would type it.
            p.dtm.tblPrecio.FieldByName(u"Venta")->setString(QStringLiteral("12,50"));
            p.dtm.tblPrecio.Post();
        }) << QStringList{"Camisa", "Pantalón"};
    }

    // Whole-database snapshots from contents() are taken before and after the edit. The undo must
    // bring back the first snapshot exactly, and the redo the second.
    void undoAndRedoGiveBackEachState()
    {
        QFETCH(Edit, edit);
        QFETCH(QStringList, productsAfter);
        Plan plan;
        plan.fill();
        const QString before = contents(plan.db);
        const QStringList productsBefore = names(plan.dtm.tblProducto);
        QVERIFY(!plan.dtm.history.canUndo());

        edit(plan);
        const QString after = contents(plan.db);
        // An edit that changed nothing would make every later comparison pass for no reason.
        QVERIFY(after != before);
        QCOMPARE(plan.dtm.history.undoCount(), 1);
        QVERIFY(plan.dtm.history.canUndo());
        QVERIFY(!plan.dtm.history.canRedo());

        // The flag is set by hand, and the undo must leave it set. staleCalls is reset here so
        // that one undo shows as exactly 1 and the redo that follows as 2.
        plan.dtm.SetPlanModified(true);
        plan.staleCalls = 0;
        plan.dtm.history.undo();
        QCOMPARE(contents(plan.db), before);
        QCOMPARE(names(plan.dtm.tblProducto), productsBefore);
        QVERIFY(plan.dtm.PlanModified());
        QCOMPARE(plan.staleCalls, 1);
        QVERIFY(!plan.dtm.history.canUndo());
        QVERIFY(plan.dtm.history.canRedo());

        plan.dtm.history.redo();
        QCOMPARE(contents(plan.db), after);
        QCOMPARE(names(plan.dtm.tblProducto), productsAfter);
        QCOMPARE(plan.staleCalls, 2);
        QVERIFY(plan.dtm.history.canUndo());
        QVERIFY(!plan.dtm.history.canRedo());
    }

    // Three steps on two tables. Each undo label names the step that would be undone next:
    // "Producto" for the last rename, then "Segmento".
    void severalStepsGoBackInTurn()
    {
        Plan plan;
        plan.fill();
        const QString initial = contents(plan.db);
        plan.rename(plan.dtm.tblProducto, QStringLiteral("Camisa"), QStringLiteral("Blusa"));
        const QString first = contents(plan.db);
        plan.rename(plan.dtm.tblSegmento, QStringLiteral("Jóvenes"), QStringLiteral("Mayores"));
        const QString second = contents(plan.db);
        plan.rename(plan.dtm.tblProducto, QStringLiteral("Blusa"), QStringLiteral("Chaqueta"));
        QCOMPARE(plan.dtm.history.undoCount(), 3);
        QCOMPARE(plan.dtm.history.undoLabel(), QStringLiteral("Producto"));

        plan.dtm.history.undo();
        QCOMPARE(contents(plan.db), second);
        QCOMPARE(plan.dtm.history.undoLabel(), QStringLiteral("Segmento"));
        plan.dtm.history.undo();
        QCOMPARE(contents(plan.db), first);
        QCOMPARE(names(plan.dtm.tblSegmento), QStringList{"Jóvenes"});
        plan.dtm.history.undo();
        QCOMPARE(contents(plan.db), initial);
        // After three undos, all three steps can be redone.
        QCOMPARE(plan.dtm.history.redoCount(), 3);
        // Nothing left to undo is no error.
        plan.dtm.history.undo();
        QCOMPARE(contents(plan.db), initial);

        plan.dtm.history.redo();
        QCOMPARE(contents(plan.db), first);
        // A new edit drops what could be redone.
        plan.rename(plan.dtm.tblProducto, QStringLiteral("Pantalón"), QStringLiteral("Vaquero"));
        QVERIFY(!plan.dtm.history.canRedo());
        // The redone first rename plus the new one make 2 steps; the two steps that could have
        // been redone are gone.
        QCOMPARE(plan.dtm.history.undoCount(), 2);
        plan.dtm.history.undo();
        // Undoing the new rename returns to the state after the first rename, not to the initial
        // state.
        QCOMPARE(contents(plan.db), first);
    }

    // The change deletes every sales row and rewrites the prices, yet the history holds a single
    // step named after the price analysis.
    void priceDimensionChangeIsOneStep()
    {
        Plan plan;
        plan.fill();
        const QString before = contents(plan.db);
        // The recorded answer Yes stands in for the user at the confirmation box, so the change
        // goes ahead.
        RecordingMessageBoxes boxes(plan.dtm);
        boxes.answers << MsgResult::Yes;
        QVERIFY(plan.prices.ChangeDimension(QStringLiteral("S")));
        const QString after = contents(plan.db);
        QCOMPARE(plan.count(QStringLiteral("Venta")), 0);
        QCOMPARE(plan.dtm.history.undoCount(), 1);
        QCOMPARE(plan.dtm.history.undoLabel(), QStringLiteral("Análisis de precios"));

        plan.dtm.history.undo();
        QCOMPARE(contents(plan.db), before);
        // The company's snapshot, the prices and the sales show the old rows.
        QCOMPARE(plan.prices.Dimension(), QStringLiteral("G"));
        QCOMPARE(plan.dtm.tblPrecio.RecordCount(), 2);
        // The filter is switched off so the count covers every sales row, not only the rows the
        // filter lets through.
        plan.dtm.tblVenta.setFiltered(false);
        QCOMPARE(plan.dtm.tblVenta.RecordCount(), 2);

        plan.dtm.history.redo();
        QCOMPARE(contents(plan.db), after);
        QCOMPARE(plan.prices.Dimension(), QStringLiteral("S"));
    }

    // While a Group object is alive, edits are gathered and not offered for undo. Inside the
    // group, undo throws EDatabaseError. When the group leaves scope at the closing brace, both
    // renames become one step labelled "Asistente".
    void groupIsOneStep()
    {
        Plan plan;
        plan.fill();
        const QString before = contents(plan.db);
        {
            PlanHistory::Group group(plan.dtm.history, QStringLiteral("Asistente"));
            plan.rename(plan.dtm.tblProducto, QStringLiteral("Camisa"), QStringLiteral("Blusa"));
            plan.rename(plan.dtm.tblSegmento, QStringLiteral("Jóvenes"), QStringLiteral("Mayores"));
            QVERIFY(!plan.dtm.history.canUndo());
            QVERIFY_THROWS_EXCEPTION(EDatabaseError, plan.dtm.history.undo());
        }
        QCOMPARE(plan.dtm.history.undoCount(), 1);
        QCOMPARE(plan.dtm.history.undoLabel(), QStringLiteral("Asistente"));
        plan.dtm.history.undo();
        QCOMPARE(contents(plan.db), before);
    }

    // The history is emptied when the plan-modified flag is cleared, when the plan is connected
    // again and when it is disconnected.
    void clearedWhenThePlanIsSavedOrOpened()
    {
        Plan plan;
        plan.fill();
        plan.rename(plan.dtm.tblProducto, QStringLiteral("Camisa"), QStringLiteral("Blusa"));
        plan.dtm.history.undo();
        QVERIFY(plan.dtm.history.canRedo());
        int stateChanges = 0;
        // The subscription is made after the undo, so the single change it counts is the clearing.
        const Subscription watch = plan.dtm.history.StateChanged.subscribe([&](PlanHistory &) { ++stateChanges; });
        // Saving clears the plan-modified flag.
        plan.dtm.SetPlanModified(false);
        QVERIFY(!plan.dtm.history.canUndo());
        QVERIFY(!plan.dtm.history.canRedo());
        QCOMPARE(stateChanges, 1);

        plan.rename(plan.dtm.tblProducto, QStringLiteral("Camisa"), QStringLiteral("Blusa"));
        QVERIFY(plan.dtm.history.canUndo());
        // Reconnecting drops the rename made just before.
        plan.connect();
        QVERIFY(!plan.dtm.history.canUndo());
        plan.rename(plan.dtm.tblProducto, QStringLiteral("Blusa"), QStringLiteral("Falda"));
        // A rename after the reconnect makes a step again, and Disconnect drops that step too.
        plan.dtm.Disconnect();
        QVERIFY(!plan.dtm.history.canUndo());
    }

    // A rename gives the history a step first, so the test can check that the failed delete
    // neither drops that step nor adds one of its own.
    void failedEditRecordsNothing()
    {
        Plan plan;
        plan.fill();
        plan.rename(plan.dtm.tblSegmento, QStringLiteral("Jóvenes"), QStringLiteral("Mayores"));
        // The cascade of a product's delete fails on its sales rows.
        plan.failNthWrite(QStringLiteral("DELETE"), {QStringLiteral("Venta")}, 1, QStringLiteral("disco lleno"));
        // The snapshot is taken after failNthWrite, so whatever that set-up writes is part of the
        // reference. The failed delete must then leave the database exactly as it was, cascade
        // included.
        const QString withTrigger = contents(plan.db);
        QVERIFY(plan.dtm.tblProducto.Locate(u"Nombre", QStringLiteral("Camisa")));
        QVERIFY_THROWS_EXCEPTION(EOrvalia, plan.dtm.tblProducto.Delete());
        QCOMPARE(contents(plan.db), withTrigger);
        // The earlier step is still the one to undo.
        QCOMPARE(plan.dtm.history.undoLabel(), QStringLiteral("Segmento"));
        plan.dtm.history.undo();
        QCOMPARE(names(plan.dtm.tblSegmento), QStringList{"Jóvenes"});
    }

    // A raw SQL update that bypasses the data sets changes the row the history's step covers. The
    // undo must throw an error whose message names the step, leave the database untouched, and
    // empty both undo and redo.
    void rowsChangedBehindTheHistoryRefuseTheUndo()
    {
        Plan plan;
        plan.fill();
        plan.rename(plan.dtm.tblProducto, QStringLiteral("Camisa"), QStringLiteral("Blusa"));
        // Another way of writing changes the same row.
        plan.db.execParams(QStringLiteral("UPDATE Producto SET Nombre = 'Otra' WHERE Nombre = 'Blusa'"), {});
        const QString changed = contents(plan.db);
        try {
            plan.dtm.history.undo();
            // This line is reached only if the undo did not throw.
            QFAIL("the undo was applied over a changed row");
        } catch (const EDatabaseError &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("No se puede deshacer «Producto»")), qPrintable(e.message()));
        }
        QCOMPARE(contents(plan.db), changed);
        QVERIFY(!plan.dtm.history.canUndo());
        QVERIFY(!plan.dtm.history.canRedo());
        // The data set still shows the row as the raw update left it.
        QVERIFY(names(plan.dtm.tblProducto).contains(QStringLiteral("Otra")));
    }

    void documentEditsAloneMakeNoStep()
    {
        Plan plan;
        plan.fill();
        TDataSet &chapters = plan.dtm.tblCapitulo;
        chapters.First();
        chapters.Edit();
        chapters.FieldByName(u"Título")->setString(QStringLiteral("Otro título"));
        chapters.Post();
        // The chapter title changes through its data set, yet no step is recorded.
        QVERIFY(!plan.dtm.history.canUndo());
        // A data edit still makes its step, and is told after its commit.
        QStringList told;
        const Subscription watch = plan.dtm.history.Changed.subscribe([&](const PlanChange &change) {
            // Every Changed call must come outside the transaction, so observers see committed
            // rows; each call appends the names of the tables it touched.
            QVERIFY(!plan.dtm.adocMain.inTransaction());
            told << change.tables;
        });
        plan.rename(plan.dtm.tblProducto, QStringLiteral("Camisa"), QStringLiteral("Blusa"));
        QVERIFY(plan.dtm.history.canUndo());
        QVERIFY(told.contains(QStringLiteral("Producto")));
    }

    void editsOfATableWithoutKeyEmptyTheHistory()
    {
        Plan plan;
        plan.fill();
        plan.rename(plan.dtm.tblProducto, QStringLiteral("Camisa"), QStringLiteral("Blusa"));
        QVERIFY(plan.dtm.history.canUndo());
        // The file version has no key: a changeset cannot give it back.
        {
            // Both updates run in one PlanEdit and commit together. Afterwards not even the
            // earlier rename can be undone: one write to a keyless table empties the whole
            // history.
            PlanEdit edit(plan.dtm.adocMain);
            plan.dtm.adocMain.execParams(QStringLiteral("UPDATE \"Versión\" SET Programa = 'x'"), {});
            plan.dtm.adocMain.execParams(QStringLiteral("UPDATE Producto SET Nombre = 'Falda' WHERE Nombre = 'Blusa'"),
                                         {});
            edit.commit();
        }
        QVERIFY(!plan.dtm.history.canUndo());
    }

    // A second data module opens the same file with a formatter that writes the mask, "=" and the
    // value.
    void numberFormatterBelongsToItsModule()
    {
        Plan plan;
        plan.fill();
        Tdtm other([](double value, const QString &mask) -> QString { return mask + u'=' + QString::number(value); });
        QVERIFY(other.Connect(plan.path));
        other.tblEvolucionPrecio.First();
        plan.dtm.tblEvolucionPrecio.First();
        TField *mine = plan.dtm.tblEvolucionPrecio.FieldByName(u"Procentaje");
        TField *theirs = other.tblEvolucionPrecio.FieldByName(u"Procentaje");
        // Its percentage field shows the mask "##0.00%" through that formatter, while the plan's
        // own field still shows a plain percentage. Each module's fields use the formatter their
        // module was built with.
        QVERIFY(theirs->displayText().startsWith(QStringLiteral("##0.00%=")));
        QVERIFY(!mine->displayText().contains(u'='));
        QVERIFY(mine->displayText().endsWith(u'%'));
    }
};

// Builds a main that runs every private slot as a test, with no GUI application.
QTEST_GUILESS_MAIN(TestPlanHistory)
#include "tst_planhistory.moc"
