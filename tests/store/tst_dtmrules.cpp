// The data-entry rules of the lists, their chapters, the cascades of deletions
// and the growth rows, on a copy of the template plan connected through the
// data module. Every effect is checked in the plan database itself, read
// through a connection of its own, and not only in the data sets.

#include "dtmrulesplan.h"

#include <QHash>

using namespace RulesTest;

namespace {

// Counts what a grid over the data set would be told.
class ChangeCounter : public IDataSetObserver {
public:
    // The counter registers itself on construction and unregisters in the destructor. It therefore
    // counts only what the data set reports while the counter is alive. A test can make one just
    // before the action it wants to watch.
    explicit ChangeCounter(TDataSet &dataSet) : m_dataSet(dataSet) { dataSet.addObserver(this); }
    ~ChangeCounter() override { m_dataSet.removeObserver(this); }
    // A whole-set change is counted apart from record, scroll and state notices. This lets a test
    // require one refresh and no per-row traffic, as in deletingProductRemovesItsRows.
    void dataSetChanged(TDataSet *) override { ++changes; }
    void recordChanged(TDataSet *, TField *) override { ++moves; }
    void scrolled(TDataSet *) override { ++moves; }
    void stateChanged(TDataSet *) override { ++moves; }
    // Notices that reload the whole grid.
    int changes = 0;
    // Record, scroll and state notices, lumped together.
    int moves = 0;

private:
    // Held by reference, so the data set must outlive the counter.
    TDataSet &m_dataSet;
};

} // namespace

// Each private slot is one test, and a slot ending in _data feeds rows to the slot of the same
// name. Most tests first store rows straight into the plan with plan.insert or its helpers, and
// only then call plan.connect(), so the data sets of plan.dtm open on those rows. Each test then
// acts through the data sets and reads the results back with plan.count, plan.column or
// plan.value.
class TestDtmRules : public QObject {
    Q_OBJECT

private slots:
    // --- ordered lists ---

    void newListRowTakesNextOrden_data()
    {
        QTest::addColumn<QString>("dataSet");
        QTest::addColumn<QList<int>>("stored");
        QTest::addColumn<int>("expected");
        // Each of the four ordered lists gets the same two cases. An empty list starts at 1. The
        // stored 5, 1, 2 give 6, the highest Orden plus one, and not the row count plus one, which
        // would be 4. Storing the rows out of order shows that the order of storing plays no part.
        for (const char *name : {"tblProducto", "tblSegmento", "tblCanal", "tblZona"}) {
            QTest::addRow("%s empty", name) << QString::fromLatin1(name) << QList<int>{} << 1;
            QTest::addRow("%s after 1 2 5", name) << QString::fromLatin1(name) << QList<int>{5, 1, 2} << 6;
        }
    }

    void newListRowTakesNextOrden()
    {
        QFETCH(QString, dataSet);
        QFETCH(QList<int>, stored);
        QFETCH(int, expected);
        RulesPlan plan;
        // The rows go into the table before connect(), so the data set loads them when it opens.
        TDataSet &list = ::dataSet(plan, dataSet);
        for (int orden : stored)
            plan.insert(list.tableName(), {{QStringLiteral("Nombre"), QStringLiteral("Fila %1").arg(orden)},
                                           {QStringLiteral("Orden"), orden}});
        plan.connect();
        // The data set is positioned on a stored row first, so Insert starts from a browsing
        // position.
        list.First();

        // Insert alone must fill Orden, before anything is posted: both the rule's NextOrden and
        // the field already hold the value.
        list.Insert();
        QCOMPARE(plan.rules->NextOrden, expected);
        QCOMPARE(list.FieldByName(u"Orden")->asInteger(), expected);
        list.FieldByName(u"Nombre")->setString(QStringLiteral("Nueva"));
        // Post returns the key of the stored row, which is compared against keyField() after the
        // refresh.
        const QVariant key = list.Post();

        // Read back through the plan's own connection, so the Orden is checked as stored and not
        // only as shown.
        QCOMPARE(plan.value(QStringLiteral("SELECT \"Orden\" FROM %1 WHERE \"Nombre\" = 'Nueva'").arg(quoted(list.tableName())))
                     .toInt(),
                 expected);
        // The refresh after the post keeps the posted row current, with its key.
        QCOMPARE(list.FieldByName(u"Nombre")->asString(), QStringLiteral("Nueva"));
        QCOMPARE(list.keyField()->value(), key);
        // One row more than was stored, so the post added a row and did not replace one.
        QCOMPARE(list.RecordCount(), stored.size() + 1);
    }

    // Two entries of one list with the same name, or an entry without one,
    // once made the financial tables mix their figures: names are unique,
    // compared trimmed and without regard to case and accents.
    void listNamesUniqueAndNotEmpty_data()
    {
        QTest::addColumn<QString>("dataSet");
        QTest::addColumn<bool>("renameFirst"); // rename the stored "Mesa" rather than add a row
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("warning"); // empty: accepted
        // The article and noun that each list's warning text uses, keyed by data set name.
        const QHash<QString, QString> entry{{"tblProducto", "un producto"}, {"tblSegmento", "un segmento"},
                                            {"tblCanal", "un canal"}, {"tblZona", "una zona"}};
        // Each row names what is typed and the exact warning expected. Equality ignores case,
        // surrounding blanks and accents, so "  MESA " and "Mésa" both clash with "Mesa". A rename
        // to the row's own name in another case is accepted, because the row does not clash with
        // itself. A rename to "silla" quotes the stored spelling «Silla».
        for (const char *name : {"tblProducto", "tblSegmento", "tblCanal", "tblZona"}) {
            const QString ds = QString::fromLatin1(name);
            const QString taken = QStringLiteral("Ya hay %1 con el nombre «Mesa»").arg(entry[ds]);
            QTest::addRow("%s same name", name) << ds << false << "Mesa" << taken;
            QTest::addRow("%s other case and blanks", name) << ds << false << "  MESA " << taken;
            QTest::addRow("%s with an accent", name) << ds << false << "Mésa" << taken;
            QTest::addRow("%s blanks only", name) << ds << false << "   " << "El nombre no puede quedar vacío";
            QTest::addRow("%s different", name) << ds << false << "Mesas" << "";
            QTest::addRow("%s renamed to itself", name) << ds << true << "MESA" << "";
            QTest::addRow("%s renamed to another's", name)
                << ds << true << "silla" << QStringLiteral("Ya hay %1 con el nombre «Silla»").arg(entry[ds]);
        }
        // "Meña" is stored next to "Mesa". Renaming "Mesa" to "Mena" is accepted, so the accent
        // folding does not turn ñ into n.
        QTest::newRow("n and ñ differ") << "tblZona" << true << "Mena" << "";
    }

    void listNamesUniqueAndNotEmpty()
    {
        QFETCH(QString, dataSet);
        QFETCH(bool, renameFirst);
        QFETCH(QString, name);
        QFETCH(QString, warning);
        RulesPlan plan;
        TDataSet &list = ::dataSet(plan, dataSet);
        // The three stored names are the ones the data rows clash with: "Mesa" and "Silla" for
        // duplicates, "Meña" for the ñ case.
        for (const QString &stored : {QStringLiteral("Mesa"), QStringLiteral("Silla"), QStringLiteral("Meña")})
            plan.insert(list.tableName(), {{QStringLiteral("Nombre"), stored}, {QStringLiteral("Orden"), 1}});
        plan.connect();
        // A rename edits the stored "Mesa". Any other case appends a fourth row.
        if (renameFirst) {
            QVERIFY(list.Locate(u"Nombre", QStringLiteral("Mesa")));
            list.Edit();
        } else {
            list.Append();
        }
        list.FieldByName(u"Nombre")->setString(name);
        // Made after the name is typed, so it collects only the boxes the post shows. isWarning
        // later checks their text.
        RecordingMessageBoxes boxes(plan.dtm);
        if (warning.isEmpty()) {
            list.Post();
            QVERIFY(boxes.shown.isEmpty());
            // A rename keeps three rows and an accepted new name makes four.
            QCOMPARE(plan.count(list.tableName()), renameFirst ? 3 : 4);
            return;
        }
        // A refused name aborts the post with EAbort after the warning is shown, instead of
        // letting the store reject the row.
        QVERIFY_THROWS_EXCEPTION(EAbort, list.Post());
        QVERIFY2(isWarning(boxes, warning), qPrintable(boxes.shown.value(0).text));
        // The row waits as the user left it; nothing was stored.
        QCOMPARE(list.State(), renameFirst ? TDataSetState::Edit : TDataSetState::Insert);
        // The store still holds exactly the three original rows, with a single "Mesa". For a
        // rename, that shows the edit never reached it.
        QCOMPARE(plan.count(list.tableName()), 3);
        QCOMPARE(plan.value(QStringLiteral("SELECT count(*) FROM %1 WHERE \"Nombre\" = 'Mesa'")
                                .arg(quoted(list.tableName())))
                     .toInt(),
                 1);
        // The refusal must not mark the plan as modified.
        QVERIFY(!plan.dtm.PlanModified());
    }

    // --- chapters owned by list entries ---

    void postCreatesOwnChapter_data()
    {
        QTest::addColumn<QString>("dataSet");
        QTest::addColumn<int>("orden");
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<int>("quickHelp");
        // The template numbers chapter 3 (3), chapter 16 (6, 3), chapter 18 (6, 5).
        QTest::newRow("product") << QStringLiteral("tblProducto") << 4 << QList<int>{6, 3, 4} << 25;
        QTest::newRow("segment") << QStringLiteral("tblSegmento") << 2 << QList<int>{3, 2, 0} << 13;
        QTest::newRow("channel") << QStringLiteral("tblCanal") << 1 << QList<int>{6, 5, 1} << 27;
    }

    void postCreatesOwnChapter()
    {
        QFETCH(QString, dataSet);
        QFETCH(int, orden);
        QFETCH(QList<int>, numbers);
        QFETCH(int, quickHelp);
        RulesPlan plan;
        TDataSet &list = ::dataSet(plan, dataSet);
        // Storing orden - 1 rows makes the appended entry take Orden = orden through the rule
        // tested in newListRowTakesNextOrden.
        for (int o = 1; o < orden; ++o)
            plan.insert(list.tableName(), {{QStringLiteral("Nombre"), QStringLiteral("Fila %1").arg(o)},
                                           {QStringLiteral("Orden"), o}});
        // Counted before connect(), straight from the store, as the base for one added chapter.
        const qint64 chaptersBefore = plan.count(QStringLiteral("Capítulo"));
        plan.connect();
        // The chapter data set is left on chapter 10 and bookmarked, so the check below proves
        // that making the new chapter did not move it.
        QVERIFY(plan.dtm.tblCapitulo.Locate(u"IdCapítulo", 10));
        const TBookmark chapterBefore = plan.dtm.tblCapitulo.GetBookmark();

        list.Append();
        list.FieldByName(u"Nombre")->setString(QStringLiteral("Entrada nueva"));
        const QVariant key = list.Post();

        // The rule reports that the chapters changed.
        QVERIFY(plan.rules->ChaptersChanged);
        QCOMPARE(plan.count(QStringLiteral("Capítulo")), chaptersBefore + 1);
        const QString keyColumn = list.keyField()->fieldName();
        // The entry's own chapter is found through the IdCapítulo column of the stored entry,
        // looked up by the key that Post returned.
        const QVariant own = plan.column(list.tableName(), QStringLiteral("IdCapítulo"), keyColumn, key);
        QVERIFY(own.isValid());
        // Reads one column of the entry's own chapter from the store.
        const auto chapter = [&](const char *column) {
            return plan.column(QStringLiteral("Capítulo"), QString::fromUtf8(column), QStringLiteral("IdCapítulo"), own);
        };
        QCOMPARE(chapter("Capítulo").toInt(), numbers[0]);
        QCOMPARE(chapter("SubCapítulo").toInt(), numbers[1]);
        QCOMPARE(chapter("SubSubCapítulo").toInt(), numbers[2]);
        QCOMPARE(chapter("Título").toString(), QStringLiteral("Entrada nueva"));
        QCOMPARE(chapter("AyudaRápida").toInt(), quickHelp);
        // The chapters stayed where they were.
        QCOMPARE(plan.dtm.tblCapitulo.GetBookmark(), chapterBefore);
        // The chapter data set also shows the new chapter, besides the store holding it.
        QCOMPARE(plan.dtm.tblCapitulo.RecordCount(), int(chaptersBefore + 1));
    }

    void postRenamesAndRenumbersOwnChapter_data()
    {
        QTest::addColumn<QString>("dataSet");
        QTest::addColumn<QString>("level");
        // The level is the chapter column that carries the entry's Orden, as in the numbers of
        // postCreatesOwnChapter: segments number at SubCapítulo, products and channels at
        // SubSubCapítulo.
        QTest::newRow("product") << QStringLiteral("tblProducto") << QStringLiteral("SubSubCapítulo");
        QTest::newRow("segment") << QStringLiteral("tblSegmento") << QStringLiteral("SubCapítulo");
        QTest::newRow("channel") << QStringLiteral("tblCanal") << QStringLiteral("SubSubCapítulo");
    }

    void postRenamesAndRenumbersOwnChapter()
    {
        QFETCH(QString, dataSet);
        QFETCH(QString, level);
        RulesPlan plan;
        // Connected before any entry exists, so the entry and its chapter are both made through
        // the data set.
        plan.connect();
        TDataSet &list = ::dataSet(plan, dataSet);
        list.Append();
        list.FieldByName(u"Nombre")->setString(QStringLiteral("Primero"));
        const QVariant key = list.Post();
        const QString keyColumn = list.keyField()->fieldName();
        const QVariant own = plan.column(list.tableName(), QStringLiteral("IdCapítulo"), keyColumn, key);
        QVERIFY(own.isValid());
        const qint64 chapters = plan.count(QStringLiteral("Capítulo"));
        // Cleared after the first post, so the check below reflects the edit alone.
        plan.rules->ChaptersChanged = false;

        // One edit changes both the name and the Orden. The chapter must follow both while keeping
        // its row and its id.
        list.Edit();
        list.FieldByName(u"Nombre")->setString(QStringLiteral("Renombrado"));
        list.FieldByName(u"Orden")->setInteger(7);
        list.Post();

        QVERIFY(plan.rules->ChaptersChanged);
        QCOMPARE(plan.count(QStringLiteral("Capítulo")), chapters);
        QCOMPARE(plan.column(list.tableName(), QStringLiteral("IdCapítulo"), keyColumn, key), own);
        QCOMPARE(plan.column(QStringLiteral("Capítulo"), QStringLiteral("Título"), QStringLiteral("IdCapítulo"), own)
                     .toString(),
                 QStringLiteral("Renombrado"));
        QCOMPARE(plan.column(QStringLiteral("Capítulo"), level, QStringLiteral("IdCapítulo"), own).toInt(), 7);
    }

    void productWithoutParentChapterPostsWithoutChapter_data()
    {
        // An invalid value appends a new product. 999 stores an existing product whose IdCapítulo
        // names no chapter, and that product is then renamed.
        QTest::addColumn<QVariant>("ownChapter");
        QTest::newRow("new product") << QVariant();
        QTest::newRow("chapter gone") << QVariant(999);
    }

    void productWithoutParentChapterPostsWithoutChapter()
    {
        QFETCH(QVariant, ownChapter);
        RulesPlan plan;
        // Deleting chapter 16 removes the parent that product chapters are placed under.
        plan.db.exec(QStringLiteral("DELETE FROM \"Capítulo\" WHERE \"IdCapítulo\" = 16"));
        const qint64 existing = plan.producto(QStringLiteral("Existente"), 1, ownChapter);
        const qint64 chapters = plan.count(QStringLiteral("Capítulo"));
        plan.connect();
        TDataSet &productos = plan.dtm.tblProducto;

        QVariant key;
        // The existing product is edited and its id serves as the key. A new product takes the key
        // that Post returns.
        if (ownChapter.isValid()) {
            QVERIFY(productos.Locate(u"IdProducto", existing));
            productos.Edit();
            key = existing;
        } else {
            productos.Append();
        }
        productos.FieldByName(u"Nombre")->setString(QStringLiteral("Sin capítulo"));
        const QVariant posted = productos.Post();
        if (!key.isValid())
            key = posted;

        QCOMPARE(plan.column(QStringLiteral("Producto"), QStringLiteral("Nombre"), QStringLiteral("IdProducto"), key)
                     .toString(),
                 QStringLiteral("Sin capítulo"));
        // The dangling id stays as stored and a new product keeps a null IdCapítulo. In both cases
        // the post succeeds, no chapter is made and ChaptersChanged stays false.
        QCOMPARE(plan.column(QStringLiteral("Producto"), QStringLiteral("IdCapítulo"), QStringLiteral("IdProducto"), key),
                 ownChapter.isValid() ? QVariant(qint64(999)) : QVariant());
        QCOMPARE(plan.count(QStringLiteral("Capítulo")), chapters);
        QVERIFY(!plan.rules->ChaptersChanged);
    }

    void failedChapterPostLeavesEntryStored()
    {
        // A failure to make a channel's chapter must not undo the channel itself. The channel is
        // stored without IdCapítulo, and the chapter data set is back in Browse with its original
        // rows.
        RulesPlan plan;
        const qint64 chapters = plan.count(QStringLiteral("Capítulo"));
        plan.connect();
        // The store refuses every new chapter (made after opening: a plan
        // holding a trigger is refused when it is opened).
        plan.db.exec(QStringLiteral("CREATE TRIGGER \"NoChapters\" BEFORE INSERT ON \"Capítulo\" "
                                    "BEGIN SELECT RAISE(ABORT, 'sin capítulos'); END"));

        plan.dtm.tblCanal.Append();
        plan.dtm.tblCanal.FieldByName(u"Nombre")->setString(QStringLiteral("Tienda online"));
        // Post returns normally despite the refused chapter insert.
        const QVariant key = plan.dtm.tblCanal.Post();

        QCOMPARE(plan.column(QStringLiteral("Canal"), QStringLiteral("Nombre"), QStringLiteral("IdCanal"), key).toString(),
                 QStringLiteral("Tienda online"));
        QVERIFY(!plan.column(QStringLiteral("Canal"), QStringLiteral("IdCapítulo"), QStringLiteral("IdCanal"), key).isValid());
        QCOMPARE(plan.count(QStringLiteral("Capítulo")), chapters);
        QCOMPARE(plan.dtm.tblCapitulo.State(), TDataSetState::Browse);
        QCOMPARE(plan.dtm.tblCapitulo.RecordCount(), int(chapters));
        QVERIFY(!plan.rules->ChaptersChanged);
    }

    // --- deletions and cascades ---

    void deletingProductRemovesItsRows()
    {
        RulesPlan plan;
        // Setup: the product to delete has its own chapter, two prices with growth years 2 and 3
        // each, and three sales with one growth row each. The kept product has one price and one
        // sale, each with one growth row. After the delete, every one of these tables holds
        // exactly the kept product's single row.
        const qint64 chapter = plan.productChapter(QStringLiteral("Camisas"));
        const qint64 gone = plan.producto(QStringLiteral("Camisas"), 1, chapter);
        const qint64 kept = plan.producto(QStringLiteral("Pantalones"), 2);
        for (int i = 0; i < 2; ++i) {
            const qint64 precio = plan.precio(gone);
            plan.growth(QStringLiteral("EvoluciónPrecio"), QStringLiteral("IdPrecio"), precio, 2);
            plan.growth(QStringLiteral("EvoluciónPrecio"), QStringLiteral("IdPrecio"), precio, 3);
        }
        for (int i = 0; i < 3; ++i) {
            const qint64 venta = plan.venta(gone, i + 1);
            plan.growth(QStringLiteral("EvoluciónVenta"), QStringLiteral("IdVenta"), venta, 2);
        }
        const qint64 keptPrecio = plan.precio(kept);
        plan.growth(QStringLiteral("EvoluciónPrecio"), QStringLiteral("IdPrecio"), keptPrecio, 2);
        const qint64 keptVenta = plan.venta(kept);
        plan.growth(QStringLiteral("EvoluciónVenta"), QStringLiteral("IdVenta"), keptVenta, 2);
        plan.connect();
        // The price list is put on the kept product's price before the delete, so the check below
        // can show it returns to that row.
        QVERIFY(plan.dtm.tblPrecio.Locate(u"IdPrecio", keptPrecio));

        QVERIFY(plan.dtm.tblProducto.Locate(u"IdProducto", gone));
        // Made after positioning, so it counts only what the delete causes in the price grid.
        ChangeCounter prices(plan.dtm.tblPrecio);
        plan.dtm.tblProducto.Delete();

        // Growth rows whose price or sale no longer exists; the cascade must leave none.
        const QString ofPrecio = QStringLiteral("\"IdPrecio\" NOT IN (SELECT \"IdPrecio\" FROM \"Precio\")");
        const QString ofVenta = QStringLiteral("\"IdVenta\" NOT IN (SELECT \"IdVenta\" FROM \"Venta\")");
        QCOMPARE(plan.count(QStringLiteral("Producto")), 1);
        // Prices and sales are checked by product id in the store, growth rows as orphans.
        // Together they show that the cascade reaches two levels down.
        QCOMPARE(plan.count(QStringLiteral("Precio"), QStringLiteral("\"IdProducto\" = ?1"), {gone}), 0);
        QCOMPARE(plan.count(QStringLiteral("Venta"), QStringLiteral("\"IdProducto\" = ?1"), {gone}), 0);
        QCOMPARE(plan.count(QStringLiteral("EvoluciónPrecio"), ofPrecio), 0);
        QCOMPARE(plan.count(QStringLiteral("EvoluciónVenta"), ofVenta), 0);
        QCOMPARE(plan.count(QStringLiteral("Capítulo"), QStringLiteral("\"IdCapítulo\" = ?1"), {chapter}), 0);
        QVERIFY(plan.rules->ChaptersChanged);
        // Both flags are raised: the product's chapter went away and its prices changed.
        QVERIFY(plan.rules->PricesChanged);
        // The other product keeps everything; the price list is back on its row.
        QCOMPARE(plan.count(QStringLiteral("Precio")), 1);
        QCOMPARE(plan.count(QStringLiteral("EvoluciónPrecio")), 1);
        QCOMPARE(plan.count(QStringLiteral("Venta")), 1);
        QCOMPARE(plan.count(QStringLiteral("EvoluciónVenta")), 1);
        QCOMPARE(plan.dtm.tblPrecio.FieldByName(u"IdPrecio")->asInteger(), keptPrecio);
        QCOMPARE(plan.dtm.tblPrecio.RecordCount(), 1);
        QCOMPARE(plan.dtm.tblVenta.RecordCount(), 1);
        // The price grid saw the walk as one change at its end.
        QCOMPARE(prices.changes, 1);
        QCOMPARE(prices.moves, 0);
    }

    void failedCascadeLeavesPlanAsItWas_data()
    {
        // The delete to make, and the tables whose deletes a trigger counts:
        // the third counted delete fails half-way through the cascade.
        QTest::addColumn<QString>("deleted");
        // The trigger counts deletes across all the listed tables together. In the setup below
        // each product has two prices and two sales, each price has two growth rows, and the
        // department has two positions and two Personal rows. So "at its first sale" fails after
        // the two price deletes, and "at its own delete" fails after two price or two position
        // deletes.
        QTest::addColumn<QStringList>("counted");
        QTest::newRow("product, at its second price's growth rows")
            << QStringLiteral("Producto") << QStringList{QStringLiteral("EvoluciónPrecio")};
        QTest::newRow("product, at its first sale")
            << QStringLiteral("Producto") << QStringList{QStringLiteral("Precio"), QStringLiteral("Venta")};
        QTest::newRow("department, at its first position")
            << QStringLiteral("Departamento") << QStringList{QStringLiteral("Personal"), QStringLiteral("Posición")};
        // The cascade is complete; the row's own delete fails.
        QTest::newRow("product, at its own delete")
            << QStringLiteral("Producto") << QStringList{QStringLiteral("Precio"), QStringLiteral("Producto")};
        QTest::newRow("department, at its own delete")
            << QStringLiteral("Departamento") << QStringList{QStringLiteral("Posición"), QStringLiteral("Departamento")};
    }

    void failedCascadeLeavesPlanAsItWas()
    {
        QFETCH(QString, deleted);
        QFETCH(QStringList, counted);
        RulesPlan plan;
        const qint64 chapter = plan.productChapter(QStringLiteral("Camisas"));
        const qint64 producto = plan.producto(QStringLiteral("Camisas"), 1, chapter);
        // Two prices with growth years 2 and 3, and two sales, all on one product that owns a
        // chapter, which gives the counts the data rows rely on.
        for (int i = 0; i < 2; ++i) {
            const qint64 precio = plan.precio(producto);
            plan.growth(QStringLiteral("EvoluciónPrecio"), QStringLiteral("IdPrecio"), precio, 2);
            plan.growth(QStringLiteral("EvoluciónPrecio"), QStringLiteral("IdPrecio"), precio, 3);
            plan.venta(producto, i + 1);
        }
        const qint64 department = plan.insert(QStringLiteral("Departamento"), {{QStringLiteral("Nombre"), QStringLiteral("Ventas")}});
        // Two positions in one department, each with one Personal row.
        for (int p = 0; p < 2; ++p) {
            const qint64 posicion = plan.insert(QStringLiteral("Posición"),
                                                {{QStringLiteral("IdDepartamento"), department},
                                                 {QStringLiteral("Nombre"), QStringLiteral("Puesto %1").arg(p)},
                                                 {QStringLiteral("SueldoBruto"), money(1500)}});
            plan.insert(QStringLiteral("Personal"), {{QStringLiteral("IdDepartamento"), department},
                                                     {QStringLiteral("IdPosición"), posicion}});
        }
        // Every table either cascade touches, counted before and after to show that nothing
        // changed.
        const QStringList tables{QStringLiteral("Producto"),  QStringLiteral("Precio"),   QStringLiteral("EvoluciónPrecio"),
                                 QStringLiteral("Venta"),     QStringLiteral("Capítulo"), QStringLiteral("Departamento"),
                                 QStringLiteral("Posición"),  QStringLiteral("Personal")};
        QList<qint64> before;
        for (const QString &table : tables)
            before << plan.count(table);
        plan.connect();
        // From here on, the third DELETE on the counted tables fails with the text "tercer
        // borrado".
        plan.failNthWrite(QStringLiteral("DELETE"), counted, 3, QStringLiteral("tercer borrado"));
        // The data set holding the row to delete. Its key column is "Id" followed by the table
        // name, IdProducto or IdDepartamento.
        TDataSet &master = ::dataSet(plan, deleted == u"Producto" ? QStringLiteral("tblProducto")
                                                                   : QStringLiteral("tblDepartamento"));
        const QString key = QStringLiteral("Id") + deleted;
        QVERIFY(master.Locate(key, deleted == u"Producto" ? producto : department));
        // The detail counts shown before the delete, which must be shown again after the failure.
        const int prices = plan.dtm.tblPrecio.RecordCount();
        const int sales = plan.dtm.tblVenta.RecordCount();
        const int staff = plan.dtm.tblPersonal.RecordCount();
        const int positions = plan.dtm.tblPosicion.RecordCount();

        QString message;
        // The failure reaches the caller as EOrvalia. If nothing is thrown, message stays empty
        // and the check below fails.
        try {
            master.Delete();
        } catch (const EOrvalia &e) {
            message = e.message();
        }
        QVERIFY2(message.contains(u"tercer borrado"), qPrintable(message));

        // Every table keeps its count, so the deletes made before the failure went back along with
        // it.
        for (int i = 0; i < tables.size(); ++i)
            QCOMPARE(plan.count(tables[i]), before[i]);
        // The trigger's own counting went back with the two deletes before.
        QCOMPARE(plan.writesCounted(), 0);
        // The data sets show what the plan holds again.
        QCOMPARE(master.FieldByName(key)->asInteger(), deleted == u"Producto" ? producto : department);
        QCOMPARE(plan.dtm.tblPrecio.RecordCount(), prices);
        QCOMPARE(plan.dtm.tblVenta.RecordCount(), sales);
        QCOMPARE(plan.dtm.tblPersonal.RecordCount(), staff);
        QCOMPARE(plan.dtm.tblPosicion.RecordCount(), positions);
    }

    // The entry's own write fails after the rule has kept its chapter in
    // step: the chapter change goes back with it.
    void failedPostLeavesOwnChapterAsItWas_data()
    {
        // false appends a new product, whose first INSERT fails. true renames the stored one,
        // whose first UPDATE fails.
        QTest::addColumn<bool>("renaming");
        QTest::newRow("new product") << false;
        QTest::newRow("renamed product") << true;
    }

    void failedPostLeavesOwnChapterAsItWas()
    {
        QFETCH(bool, renaming);
        RulesPlan plan;
        const qint64 chapter = plan.productChapter(QStringLiteral("Camisas"));
        const qint64 producto = plan.producto(QStringLiteral("Camisas"), 1, chapter);
        const qint64 chapters = plan.count(QStringLiteral("Capítulo"));
        plan.connect();
        // The rule has already made or retitled the chapter when the product's own write fails.
        plan.failNthWrite(renaming ? QStringLiteral("UPDATE") : QStringLiteral("INSERT"), {QStringLiteral("Producto")}, 1,
                          QStringLiteral("producto rechazado"));
        TDataSet &productos = plan.dtm.tblProducto;
        TDataSet &capitulos = plan.dtm.tblCapitulo;
        if (renaming) {
            QVERIFY(productos.Locate(u"IdProducto", producto));
            productos.Edit();
        } else {
            productos.Append();
        }
        productos.FieldByName(u"Nombre")->setString(QStringLiteral("Blusas"));

        // The store's refusal reaches the caller as EDatabaseError.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, productos.Post());

        // No chapter was added, the old chapter kept its title "Camisas", and no chapter is titled
        // "Blusas".
        QCOMPARE(plan.count(QStringLiteral("Capítulo")), chapters);
        QCOMPARE(plan.column(QStringLiteral("Capítulo"), QStringLiteral("Título"), QStringLiteral("IdCapítulo"), chapter)
                     .toString(),
                 QStringLiteral("Camisas"));
        QCOMPARE(plan.count(QStringLiteral("Capítulo"), QStringLiteral("\"Título\" = 'Blusas'")), 0);
        QCOMPARE(plan.count(QStringLiteral("Producto")), 1);
        // The chapters show the plan again; the entry keeps what was typed.
        QCOMPARE(capitulos.RecordCount(), int(chapters));
        QVERIFY(capitulos.Locate(u"IdCapítulo", chapter));
        QCOMPARE(capitulos.FieldByName(u"Título")->asString(), QStringLiteral("Camisas"));
        // The entry stays in Insert or Edit with "Blusas" still typed, so the user can try again.
        QVERIFY(productos.State() != TDataSetState::Browse);
        QCOMPARE(productos.FieldByName(u"Nombre")->asString(), QStringLiteral("Blusas"));
    }

    // --- a rule and a screen on the same event ---

    // The rule runs first, then the screen's listener, on the same post.
    void ruleAndScreenListenToTheSamePost()
    {
        RulesPlan plan;
        plan.connect();
        TDataSet &financing = plan.dtm.tblFinanciacion;
        QStringList seen;
        // The listener reads Cuota on the row being posted. It sees the value the rule filled,
        // which shows the rule runs first.
        const Subscription beforePost = financing.BeforePost.subscribe([&seen](TDataSet &f) {
            seen << QStringLiteral("antes %1").arg(f.FieldByName(u"Cuota")->asMoney().raw());
        });
        // The listener records whether the plan is marked as modified when the screen's after-post
        // code runs.
        const Subscription afterPost = financing.AfterPost.subscribe([&seen, &plan](TDataSet &) {
            seen << QStringLiteral("después %1").arg(int(plan.dtm.PlanModified()));
        });
        // Cleared first, so "después 1" can only come from this post.
        plan.dtm.SetPlanModified(false);
        // staleCalls is taken as a base, so exactly one more call is expected from the post.
        const int stale = plan.staleCalls;

        financing.Append();
        financing.FieldByName(u"Concepto")->setString(QStringLiteral("Préstamo"));
        financing.FieldByName(u"IdTipoFinanciación")->setInteger(1);
        financing.FieldByName(u"Importe")->setMoney(Money::fromDouble(12000));
        financing.FieldByName(u"Plazo")->setInteger(12);
        financing.FieldByName(u"Interés")->setFloat(6);
        const QVariant key = financing.Post();

        // The instalment of the rule is there when the screen looks, and the
        // rule had marked the plan before the screen's after-post listener.
        QCOMPARE(seen, (QStringList{QStringLiteral("antes 10327972"), QStringLiteral("después 1")}));
        // The same instalment is stored in the plan, not only shown in the field.
        QCOMPARE(plan.column(QStringLiteral("Financiación"), QStringLiteral("Cuota"), QStringLiteral("IdFinanciación"), key)
                     .toLongLong(),
                 10327972);
        QCOMPARE(plan.staleCalls, stale + 1);
    }

    // A screen that refuses a delete after the rule's cascade ran: the
    // cascade goes back with the refused delete.
    void screenRefusalAfterCascadeKeepsEverything()
    {
        // One product with its chapter, one price with one growth row, and one sale: each table
        // the cascade reaches holds a row.
        RulesPlan plan;
        const qint64 chapter = plan.productChapter(QStringLiteral("Camisas"));
        const qint64 producto = plan.producto(QStringLiteral("Camisas"), 1, chapter);
        const qint64 precio = plan.precio(producto);
        plan.growth(QStringLiteral("EvoluciónPrecio"), QStringLiteral("IdPrecio"), precio, 2);
        plan.venta(producto, 1);
        const QStringList tables{QStringLiteral("Producto"), QStringLiteral("Precio"), QStringLiteral("EvoluciónPrecio"),
                                 QStringLiteral("Venta"), QStringLiteral("Capítulo")};
        QList<qint64> before;
        for (const QString &table : tables)
            before << plan.count(table);
        plan.connect();
        const int chapters = plan.dtm.tblCapitulo.RecordCount();
        // Starts at -1, so a handler that never ran fails the check that expects 0.
        int pricesSeen = -1;
        // The screen's handler runs after the rule has emptied the prices, records the price count
        // and then refuses with EAbort.
        const Subscription refusing = plan.dtm.tblProducto.BeforeDelete.subscribe([&](TDataSet &) {
            pricesSeen = int(plan.dtm.tblPrecio.RecordCount());
            throw EAbort();
        });
        QVERIFY(plan.dtm.tblProducto.Locate(u"IdProducto", producto));

        QVERIFY_THROWS_EXCEPTION(EAbort, plan.dtm.tblProducto.Delete());

        // If this is 0 while the stored counts are unchanged, the cascade ran and was undone
        // together with the refused delete.
        QCOMPARE(pricesSeen, 0); // the cascade had run
        for (int i = 0; i < tables.size(); ++i)
            QCOMPARE(plan.count(tables[i]), before[i]);
        QCOMPARE(plan.dtm.tblProducto.FieldByName(u"IdProducto")->asInteger(), producto);
        QCOMPARE(plan.dtm.tblPrecio.RecordCount(), 1);
        QCOMPARE(plan.dtm.tblVenta.RecordCount(), 1);
        QCOMPARE(plan.dtm.tblCapitulo.RecordCount(), chapters);
        QVERIFY(plan.dtm.tblCapitulo.Locate(u"IdCapítulo", chapter));
    }

    void deletingListMemberKeepsPricesAndSales_data()
    {
        QTest::addColumn<QString>("dataSet");
        QTest::addColumn<QString>("member");
        QTest::addColumn<bool>("ownsChapter");
        // Segments and channels own a chapter that goes with them; zones have none. In every case
        // the prices and sales that name the member stay and keep its id.
        QTest::newRow("segment") << QStringLiteral("tblSegmento") << QStringLiteral("IdSegmento") << true;
        QTest::newRow("channel") << QStringLiteral("tblCanal") << QStringLiteral("IdCanal") << true;
        QTest::newRow("zone") << QStringLiteral("tblZona") << QStringLiteral("IdZona") << false;
    }

    void deletingListMemberKeepsPricesAndSales()
    {
        QFETCH(QString, dataSet);
        QFETCH(QString, member);
        QFETCH(bool, ownsChapter);
        RulesPlan plan;
        TDataSet &list = ::dataSet(plan, dataSet);
        QVariantMap row{{QStringLiteral("Nombre"), QStringLiteral("Miembro")}, {QStringLiteral("Orden"), 1}};
        qint64 chapter = 0;
        // The member's chapter is stored by hand under chapter 3 and linked through IdCapítulo,
        // the way a posted segment or channel would link it.
        if (ownsChapter) {
            chapter = plan.insert(QStringLiteral("Capítulo"), {{QStringLiteral("Capítulo"), 3},
                                                                {QStringLiteral("SubCapítulo"), 1},
                                                                {QStringLiteral("Título"), QStringLiteral("Miembro")}});
            row.insert(QStringLiteral("IdCapítulo"), chapter);
        }
        const qint64 id = plan.insert(list.tableName(), row);
        const qint64 producto = plan.producto(QStringLiteral("Producto"), 1);
        // A price and a sale name the member by its id column, and these are the rows that must
        // survive its delete.
        plan.precio(producto, member, id);
        plan.venta(producto, 1, member, id);
        const qint64 chapters = plan.count(QStringLiteral("Capítulo"));
        plan.connect();

        // The member is the list's only row.
        list.First();
        list.Delete();

        QCOMPARE(plan.count(list.tableName()), 0);
        QCOMPARE(plan.count(QStringLiteral("Precio"), quoted(member) + QStringLiteral(" = ?1"), {id}), 1);
        QCOMPARE(plan.count(QStringLiteral("Venta"), quoted(member) + QStringLiteral(" = ?1"), {id}), 1);
        // The chapter count drops by one only for a member that owns a chapter, and only that
        // chapter goes.
        QCOMPARE(plan.count(QStringLiteral("Capítulo")), ownsChapter ? chapters - 1 : chapters);
        if (ownsChapter)
            QCOMPARE(plan.count(QStringLiteral("Capítulo"), QStringLiteral("\"IdCapítulo\" = ?1"), {chapter}), 0);
        QCOMPARE(plan.rules->ChaptersChanged, ownsChapter);
        // Prices are not reported as changed, since no price row was removed.
        QVERIFY(!plan.rules->PricesChanged);
    }

    void deletingDepartmentRemovesItsStaff()
    {
        RulesPlan plan;
        // Two departments, each with two positions, two Personal rows with all twelve months set,
        // and growth years 2 and 4. The delete of the first must leave every row of the second.
        qint64 departments[2];
        for (int d = 0; d < 2; ++d) {
            departments[d] = plan.insert(QStringLiteral("Departamento"), {{QStringLiteral("Nombre"), QStringLiteral("Dep %1").arg(d)}});
            for (int p = 0; p < 2; ++p) {
                const qint64 posicion = plan.insert(QStringLiteral("Posición"),
                                                    {{QStringLiteral("IdDepartamento"), departments[d]},
                                                     {QStringLiteral("Nombre"), QStringLiteral("Puesto %1").arg(p)},
                                                     {QStringLiteral("SueldoBruto"), money(1500)}});
                QVariantMap personal{{QStringLiteral("IdDepartamento"), departments[d]}, {QStringLiteral("IdPosición"), posicion}};
                for (int m = 1; m <= 12; ++m)
                    personal.insert(QStringLiteral("Mes%1").arg(m), 1);
                plan.insert(QStringLiteral("Personal"), personal);
            }
            plan.growth(QStringLiteral("EvoluciónPersonal"), QStringLiteral("IdDepartamento"), departments[d], 2);
            plan.growth(QStringLiteral("EvoluciónPersonal"), QStringLiteral("IdDepartamento"), departments[d], 4);
        }
        plan.connect();

        QVERIFY(plan.dtm.tblDepartamento.Locate(u"IdDepartamento", departments[0]));
        plan.dtm.tblDepartamento.Delete();

        const QString ofGone = QStringLiteral("\"IdDepartamento\" = ?1");
        // For each table, nothing is left for the deleted department and both rows remain for the
        // other.
        for (const char *table : {"Posición", "Personal", "EvoluciónPersonal"}) {
            QCOMPARE(plan.count(QString::fromUtf8(table), ofGone, {departments[0]}), 0);
            QCOMPARE(plan.count(QString::fromUtf8(table), ofGone, {departments[1]}), 2);
        }
        QCOMPARE(plan.count(QStringLiteral("Departamento")), 1);
    }

    void deletingPositionRemovesItsStaffRows_data()
    {
        // The Personal rows alternate between the deleted and the kept position: index 0 and 2 are
        // deleted, 1 and 3 kept.
        QTest::addColumn<int>("current");  // index of the current Personal row
        QTest::addColumn<int>("expected"); // index of the Personal row current afterwards
        QTest::newRow("current row stays") << 1 << 1;
        QTest::newRow("current row deleted") << 2 << 1; // the first row left
        QTest::newRow("last row stays") << 3 << 3;
    }

    void deletingPositionRemovesItsStaffRows()
    {
        QFETCH(int, current);
        QFETCH(int, expected);
        RulesPlan plan;
        const qint64 dep = plan.insert(QStringLiteral("Departamento"), {{QStringLiteral("Nombre"), QStringLiteral("Ventas")}});
        const auto posicion = [&](const char *nombre) {
            return plan.insert(QStringLiteral("Posición"), {{QStringLiteral("IdDepartamento"), dep},
                                                           {QStringLiteral("Nombre"), QString::fromUtf8(nombre)},
                                                           {QStringLiteral("SueldoBruto"), money(1200)}});
        };
        const qint64 gone = posicion("Comercial");
        const qint64 kept = posicion("Jefe");
        QList<qint64> personal;
        // Interleaving the deleted rows puts the current row in front of, on, or behind a deleted
        // row, depending on the data row.
        for (qint64 pos : {gone, kept, gone, kept}) {
            QVariantMap row{{QStringLiteral("IdDepartamento"), dep}, {QStringLiteral("IdPosición"), pos}};
            for (int m = 1; m <= 12; ++m)
                row.insert(QStringLiteral("Mes%1").arg(m), 2);
            personal << plan.insert(QStringLiteral("Personal"), row);
        }
        plan.connect();
        // The Personal grid is positioned before the delete, so the check below shows where it
        // ends up.
        QVERIFY(plan.dtm.tblPersonal.Locate(u"IdPersonal", personal[current]));

        QVERIFY(plan.dtm.tblPosicion.Locate(u"IdPosición", gone));
        plan.dtm.tblPosicion.Delete();

        // Only the kept position's Personal rows, 1 and 3, are left in the store, in their
        // original order.
        QCOMPARE(plan.numbers(QStringLiteral("SELECT \"IdPersonal\" FROM \"Personal\"")), (QList<qint64>{personal[1], personal[3]}));
        QCOMPARE(plan.numbers(QStringLiteral("SELECT \"IdPosición\" FROM \"Posición\"")), QList<qint64>{kept});
        QCOMPARE(plan.dtm.tblPersonal.FieldByName(u"IdPersonal")->asInteger(), personal[expected]);
    }

    // --- growth rows ---

    void growthRowTakesFirstFreeYear_data()
    {
        QTest::addColumn<QString>("dataSet");
        QTest::addColumn<QList<int>>("stored");
        QTest::addColumn<int>("expected"); // 0: refused
        // Years run from 2 to 5. None stored gives 2; 2, 3, 5 give 4, the first gap; 3, 4 give 2,
        // since a free year below the stored ones comes first. All four taken gives 0, a refusal.
        // The shuffled rows show that the order of storing plays no part.
        for (const char *name : {"tblEvolucionPrecio", "tblEvolucionVenta", "tblEvolucionGasto", "tblEvolPersonal"}) {
            const QString ds = QString::fromLatin1(name);
            QTest::addRow("%s none", name) << ds << QList<int>{} << 2;
            QTest::addRow("%s 2 3 5", name) << ds << QList<int>{2, 3, 5} << 4;
            QTest::addRow("%s 5 3 2", name) << ds << QList<int>{5, 3, 2} << 4;
            QTest::addRow("%s 3 4", name) << ds << QList<int>{3, 4} << 2;
            QTest::addRow("%s full", name) << ds << QList<int>{2, 3, 4, 5} << 0;
            QTest::addRow("%s full shuffled", name) << ds << QList<int>{4, 2, 5, 3} << 0;
        }
    }

    void growthRowTakesFirstFreeYear()
    {
        QFETCH(QString, dataSet);
        QFETCH(QList<int>, stored);
        QFETCH(int, expected);
        RulesPlan plan;
        const GrowthTable g = growthTable(dataSet);
        // A master with every year, which must not count for the other.
        const qint64 full = growthMaster(plan, g, QStringLiteral("Completo"));
        for (int año : {2, 3, 4, 5})
            plan.growth(g.table, g.masterKey, full, año);
        const qint64 master = growthMaster(plan, g, QStringLiteral("Probado"));
        for (int año : stored)
            plan.growth(g.table, g.masterKey, master, año);
        const qint64 rowsBefore = plan.count(g.table);
        plan.connect();
        TDataSet &growth = ::dataSet(plan, dataSet);
        // Placing the master on the tested row makes the growth data set show its rows only, which
        // RecordCount confirms.
        QVERIFY(::dataSet(plan, g.masterDataSet).Locate(g.masterKey, master));
        QCOMPARE(growth.RecordCount(), stored.size());
        // Kept to show that a refused Insert leaves the position untouched.
        const int recNo = growth.RecNo();

        RecordingMessageBoxes boxes(plan.dtm);
        if (expected == 0) {
            // A full master refuses Insert itself with EAbort and no message box. The data set
            // stays in Browse on the same row, and nothing is stored.
            QVERIFY_THROWS_EXCEPTION(EAbort, growth.Insert());
            QVERIFY(boxes.shown.isEmpty());
            QCOMPARE(growth.State(), TDataSetState::Browse);
            QCOMPARE(growth.RecordCount(), stored.size());
            QCOMPARE(growth.RecNo(), recNo);
            QCOMPARE(plan.count(g.table), rowsBefore);
            return;
        }
        // Insert fills Año from the rule's NextYear before anything is posted.
        growth.Insert();
        QCOMPARE(plan.rules->NextYear, expected);
        QCOMPARE(growth.FieldByName(u"Año")->asInteger(), expected);
        // Price growth has no Porcentaje field; its fields are Procentaje and
        // PorcentajeMargenBruto, which start filled. The other tables need a percentage before
        // they can post.
        if (growth.FindField(u"Porcentaje"))
            growth.FieldByName(u"Porcentaje")->setFloat(3);
        growth.Post();
        QVERIFY(boxes.shown.isEmpty());
        // Exactly one row exists for this master and year, and the table grew by one.
        QCOMPARE(plan.count(g.table, quoted(g.masterKey) + QStringLiteral(" = ?1 AND \"Año\" = ?2"), {master, expected}), 1);
        QCOMPARE(plan.count(g.table), rowsBefore + 1);
    }

    void growthRowPercentages_data()
    {
        QTest::addColumn<QString>("dataSet");
        QTest::newRow("prices") << QStringLiteral("tblEvolucionPrecio");
        QTest::newRow("sales") << QStringLiteral("tblEvolucionVenta");
        QTest::newRow("expenses") << QStringLiteral("tblEvolucionGasto");
        QTest::newRow("staff") << QStringLiteral("tblEvolPersonal");
    }

    void growthRowPercentages()
    {
        QFETCH(QString, dataSet);
        RulesPlan plan;
        const GrowthTable g = growthTable(dataSet);
        const qint64 master = growthMaster(plan, g, QStringLiteral("Maestro"));
        plan.connect();
        TDataSet &growth = ::dataSet(plan, dataSet);
        QVERIFY(::dataSet(plan, g.masterDataSet).Locate(g.masterKey, master));

        growth.Insert();
        // Price growth starts with Procentaje and PorcentajeMargenBruto set, and posts with both
        // stored as 0.
        if (g.table == u"EvoluciónPrecio") {
            // Price growth starts at zero change and posts as it is.
            QVERIFY(!growth.FieldByName(u"Procentaje")->isNull());
            QVERIFY(!growth.FieldByName(u"PorcentajeMargenBruto")->isNull());
            const QVariant key = growth.Post();
            QCOMPARE(plan.column(g.table, QStringLiteral("Procentaje"), QStringLiteral("IdEvoluciónPrecio"), key).toDouble(), 0.0);
            QCOMPARE(plan.column(g.table, QStringLiteral("PorcentajeMargenBruto"), QStringLiteral("IdEvoluciónPrecio"), key)
                         .toDouble(),
                     0.0);
            return;
        }
        // The other growth rows wait for their percentage.
        QVERIFY(growth.FieldByName(u"Porcentaje")->isNull());
        // Without a percentage the post fails with EDatabaseError and its message, while QFAIL
        // marks a post that went through.
        try {
            growth.Post();
            QFAIL("posted without a percentage");
        } catch (const EDatabaseError &e) {
            QCOMPARE(e.message(), QStringLiteral("El campo \"Porcentaje\" debe tener un valor"));
        }
        // The row stays in Insert and the table stays empty, so nothing partial was stored.
        QCOMPARE(growth.State(), TDataSetState::Insert);
        QCOMPARE(plan.count(g.table), 0);
    }
};

// Runs the tests with a non-GUI application object. The moc include that follows is needed because
// the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestDtmRules)
#include "tst_dtmrules.moc"
