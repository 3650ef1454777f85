// The price and sales logic of the data-entry pages on a copy of the template
// plan with its rules: dimension change, price combinations, sales rows per
// year, and the two information boxes.

#include "dtmrulesplan.h"
#include "pricesales.h"

using namespace RulesTest;

namespace {

// Keeps what a long operation reported.
class RecordingStatus : public IStatusReport {
public:
    // Each call is appended in order, so tests can check the last text, progress or busy value an
    // operation left.
    void SetStatusText(const QString &text) override { texts << text; }
    void SetProgress(int progress) override { progresses << progress; }
    void SetBusy(bool busy) override { busyCalls << busy; }
    QStringList texts;
    QList<int> progresses;
    QList<bool> busyCalls;
};

struct Plan : RulesPlan {
    // status is declared before prices, so it already exists when prices is built with it.
    Plan() : prices(dtm, *rules, status) {}
    qint64 segmento(const QString &nombre, int orden)
    {
        return insert(QStringLiteral("Segmento"), {{QStringLiteral("Nombre"), nombre}, {QStringLiteral("Orden"), orden}});
    }
    void setEmpresa(const QString &preciosPor, const QString &ventasPor = QStringLiteral("1"))
    {
        // Writes the price dimension and the sales entry mode straight into the Empresa row. Every
        // test calls it before connect(). ?1 and ?2 bind the two list entries in order.
        db.execParams(QStringLiteral("UPDATE Empresa SET PreciosPor = ?1, VentasPor = ?2"), {preciosPor, ventasPor});
    }
    RecordingStatus status;
    TPriceSales prices;
};

} // namespace

class TestPriceSales : public QObject {
    Q_OBJECT

private slots:
    // Two products and three segments: dimension S must give 2 × 3 = 6 price rows. The old priced
    // row, its growth rows and every sales row are deleted.
    void confirmedDimensionChangeRebuildsPrices()
    {
        Plan plan;
        const qint64 a = plan.producto(QStringLiteral("Camisa"), 1);
        const qint64 b = plan.producto(QStringLiteral("Pantalón"), 2);
        for (int i = 1; i <= 3; ++i)
            plan.segmento(QStringLiteral("Seg %1").arg(i), i);
        const qint64 oldPrice = plan.precio(a);
        plan.growth(QStringLiteral("EvoluciónPrecio"), QStringLiteral("IdPrecio"), oldPrice, 2);
        plan.venta(a, 1);
        plan.venta(b, 2);
        plan.connect();
        RecordingMessageBoxes boxes(plan.dtm);
        boxes.answers << MsgResult::Yes;

        QVERIFY(plan.prices.ChangeDimension(QStringLiteral("S")));

        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown[0].caption, QStringLiteral("Cambiar análisis de precios"));
        QCOMPARE(boxes.shown[0].text, QStringLiteral("Si cambia esta opción se borrará toda la información de precios y de "
                                                     "ventas\r¿Está seguro?"));
        QCOMPARE(boxes.shown[0].icon, MsgIcon::Question);
        QCOMPARE(plan.value(QStringLiteral("SELECT PreciosPor FROM Empresa")).toString(), QStringLiteral("S"));
        QCOMPARE(plan.count(QStringLiteral("Precio")), 6);
        // No new row lacks a segment or carries a sale or purchase amount.
        QCOMPARE(plan.count(QStringLiteral("Precio"), QStringLiteral("IdSegmento IS NULL OR Venta <> 0 OR Compra <> 0")), 0);
        // The old priced row is deleted, not reused.
        QCOMPARE(plan.count(QStringLiteral("Precio"), QStringLiteral("IdPrecio = ?1"), {oldPrice}), 0);
        // Six distinct product-segment pairs among six rows: no pair is repeated.
        QCOMPARE(plan.numbers(QStringLiteral("SELECT count(DISTINCT IdProducto || '-' || IdSegmento) FROM Precio")),
                 QList<qint64>{6});
        QCOMPARE(plan.count(QStringLiteral("EvoluciónPrecio")), 0);
        QCOMPARE(plan.count(QStringLiteral("Venta")), 0);
        QCOMPARE(plan.prices.PreviousDimension, QString());
        // The operation reported its text and ended ready.
        QVERIFY(plan.status.texts.contains(QStringLiteral("Generando combinaciones...")));
        QCOMPARE(plan.status.texts.last(), QStringLiteral("Listo"));
        // After reaching 100, the progress is reset to 0 and busy ends false.
        QCOMPARE(plan.status.progresses.last(), 0);
        QCOMPARE(plan.status.busyCalls.last(), false);
        QVERIFY(plan.status.progresses.contains(100));

        // The sales rows come with the next synchronisation.
        QVERIFY(plan.prices.SalesNeedSync());
        plan.prices.SyncSalesWithPrices();
        // The sync writes one year-1 row per price row, each with a segment: 6 in all. It also
        // clears PricesChanged.
        QCOMPARE(plan.count(QStringLiteral("Venta"), QStringLiteral("Año = 1 AND IdSegmento IS NOT NULL")), 6);
        QCOMPARE(plan.dtm.tblVenta.RecordCount(), 6);
        QVERIFY(!plan.rules->PricesChanged);
        QVERIFY(!plan.prices.SalesNeedSync());
    }

    void refusedDimensionChangeKeepsEverything_data()
    {
        QTest::addColumn<int>("answer");
        // Both answers refuse the change. The answer is carried as an int and turned back into a
        // MsgResult in the test.
        QTest::newRow("No") << int(MsgResult::No);
        QTest::newRow("Cancel") << int(MsgResult::Cancel);
    }

    void refusedDimensionChangeKeepsEverything()
    {
        QFETCH(int, answer);
        Plan plan;
        const qint64 a = plan.producto(QStringLiteral("Camisa"), 1);
        plan.segmento(QStringLiteral("Jóvenes"), 1);
        plan.precio(a);
        plan.venta(a);
        plan.connect();
        RecordingMessageBoxes boxes(plan.dtm);
        boxes.answers << MsgResult(answer);

        // A refusal returns false and leaves the dimension, the rows and PreviousDimension as they
        // were.
        QVERIFY(!plan.prices.ChangeDimension(QStringLiteral("S")));

        QCOMPARE(plan.prices.Dimension(), QStringLiteral("G"));
        QCOMPARE(plan.value(QStringLiteral("SELECT PreciosPor FROM Empresa")).toString(), QStringLiteral("G"));
        QCOMPARE(plan.count(QStringLiteral("Precio")), 1);
        QCOMPARE(plan.count(QStringLiteral("Venta")), 1);
        QCOMPARE(plan.prices.PreviousDimension, QString());
    }

    // A step of the change fails half-way: the plan keeps its dimension, its
    // prices with their growth rows and its sales of every year, and so do
    // the data sets.
    void failedDimensionChangeKeepsEverything_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("nth");
        // The fixture has 2 price rows and 3 sales rows, so the 3rd sales delete is the last one.
        // Two products with two segments make 4 new prices, so the 3rd insert fails part-way
        // through generation.
        QTest::newRow("at the second price delete") << "DELETE" << "Precio" << 2;
        QTest::newRow("at the last sales delete") << "DELETE" << "Venta" << 3;
        QTest::newRow("at the third new price") << "INSERT" << "Precio" << 3;
    }

    void failedDimensionChangeKeepsEverything()
    {
        QFETCH(QString, kind);
        QFETCH(QString, table);
        QFETCH(int, nth);
        Plan plan;
        const qint64 a = plan.producto(QStringLiteral("Camisa"), 1);
        const qint64 b = plan.producto(QStringLiteral("Pantalón"), 2);
        for (int i = 1; i <= 2; ++i)
            plan.segmento(QStringLiteral("Seg %1").arg(i), i);
        for (const qint64 producto : {a, b}) {
            const qint64 precio = plan.precio(producto);
            plan.growth(QStringLiteral("EvoluciónPrecio"), QStringLiteral("IdPrecio"), precio, 2);
        }
        // Two sales rows in year 1 and one in year 2.
        plan.venta(a, 1);
        plan.venta(b, 1);
        plan.venta(a, 2);
        const QStringList tables{QStringLiteral("Precio"), QStringLiteral("EvoluciónPrecio"), QStringLiteral("Venta")};
        // The row counts are taken before connect(), from the rows as inserted.
        QList<qint64> before;
        for (const QString &t : tables)
            before << plan.count(t);
        plan.connect();
        plan.failNthWrite(kind, {table}, nth, QStringLiteral("paso fallido"));
        TDataSet &prices = plan.dtm.tblPrecio;
        TDataSet &sales = plan.dtm.tblVenta;
        // The data sets are made to show the year in use before their counts are kept: 2 of the 3
        // sales rows, the year-1 ones.
        plan.prices.ApplySalesYear();
        const int pricesShown = prices.RecordCount();
        const int salesShown = sales.RecordCount();
        RecordingMessageBoxes boxes(plan.dtm);
        boxes.answers << MsgResult::Yes;

        QVERIFY_THROWS_EXCEPTION(EDatabaseError, plan.prices.ChangeDimension(QStringLiteral("S")));

        QCOMPARE(plan.value(QStringLiteral("SELECT PreciosPor FROM Empresa")).toString(), QStringLiteral("G"));
        for (int i = 0; i < tables.size(); ++i)
            QCOMPARE(plan.count(tables[i]), before[i]);
        // No price row with a segment survives, so none of the new rows is left behind.
        QCOMPARE(plan.count(QStringLiteral("Precio"), QStringLiteral("IFNULL(IdSegmento, 0) <> 0")), 0);
        QCOMPARE(plan.writesCounted(), 0);
        QCOMPARE(plan.prices.Dimension(), QStringLiteral("G"));
        // The price data set is back in Browse state, not left in an insert or edit.
        QCOMPARE(prices.State(), TDataSetState::Browse);
        QCOMPARE(prices.RecordCount(), pricesShown);
        QCOMPARE(sales.RecordCount(), salesShown);
        QVERIFY(sales.filtered()); // still the sales of the year in use
        QCOMPARE(salesShown, 2);
    }

    void combinations_data()
    {
        QTest::addColumn<QString>("dimension");
        QTest::addColumn<int>("members");
        QTest::addColumn<int>("expected");
        // G gives one row per product: 2. S with 3 segments gives 2 × 3 = 6. S with no segments
        // gives none.
        QTest::newRow("generic") << QStringLiteral("G") << 3 << 2;
        QTest::newRow("segments") << QStringLiteral("S") << 3 << 6;
        QTest::newRow("dimension without members") << QStringLiteral("S") << 0 << 0;
    }

    // Generation on a plan whose first product already has a priced row
    // without a member: that row is completed, not duplicated.
    void combinations()
    {
        QFETCH(QString, dimension);
        QFETCH(int, members);
        QFETCH(int, expected);
        Plan plan;
        plan.setEmpresa(dimension);
        plan.producto(QStringLiteral("Camisa"), 1);
        plan.producto(QStringLiteral("Pantalón"), 2);
        QList<qint64> segments;
        for (int i = 1; i <= members; ++i)
            segments << plan.segmento(QStringLiteral("Seg %1").arg(i), i);
        plan.connect();

        plan.prices.GenerateCombinations(plan.dtm.tblPrecio);
        QCOMPARE(plan.count(QStringLiteral("Precio")), expected);
        // The price data set ends on its first row, or on 0 when it is empty. The product data set
        // is back on its first row.
        QCOMPARE(plan.dtm.tblPrecio.RecNo(), expected ? 1 : 0);
        QCOMPARE(plan.dtm.tblProducto.RecNo(), 1);
        if (dimension == u"S" && members > 0) {
            // A second run adds nothing.
            plan.prices.GenerateCombinations(plan.dtm.tblPrecio);
            QCOMPARE(plan.count(QStringLiteral("Precio")), expected);
        }
    }

    // One product already has a priced row without a segment, and there are two segments.
    // Generation gives 2 rows, not 3: the existing row takes the first segment and keeps its sale
    // amount of 9.
    void rowWithoutMemberIsCompleted()
    {
        Plan plan;
        plan.setEmpresa(QStringLiteral("S"));
        const qint64 a = plan.producto(QStringLiteral("Camisa"), 1);
        const qint64 s1 = plan.segmento(QStringLiteral("Jóvenes"), 1);
        plan.segmento(QStringLiteral("Adultos"), 2);
        const qint64 priced = plan.precio(a); // Venta 9, no segment
        plan.connect();

        plan.prices.GenerateCombinations(plan.dtm.tblPrecio);

        QCOMPARE(plan.count(QStringLiteral("Precio")), 2);
        QCOMPARE(plan.column(QStringLiteral("Precio"), QStringLiteral("IdSegmento"), QStringLiteral("IdPrecio"), priced)
                     .toLongLong(),
                 s1);
        QCOMPARE(plan.column(QStringLiteral("Precio"), QStringLiteral("Venta"), QStringLiteral("IdPrecio"), priced).toLongLong(),
                 money(9));
    }

    void yearChoiceCreatesRowsOfThatYear()
    {
        Plan plan;
        // VentasPor "5" allows a chosen year. There are year-1 rows for both products and a year-3
        // row for the first only.
        plan.setEmpresa(QStringLiteral("G"), QStringLiteral("5"));
        const qint64 a = plan.producto(QStringLiteral("Camisa"), 1);
        const qint64 b = plan.producto(QStringLiteral("Pantalón"), 2);
        plan.precio(a);
        plan.precio(b);
        plan.venta(a, 1);
        plan.venta(b, 1);
        plan.venta(a, 3);
        plan.connect();

        plan.prices.SetSalesYear(3);
        // Year 3 shows just the first product's row until the sync adds the second product's row.
        // The year-1 rows stay at 2.
        QCOMPARE(plan.dtm.tblVenta.RecordCount(), 1);
        QVERIFY(plan.prices.SalesNeedSync());
        plan.prices.SyncSalesWithPrices();

        QCOMPARE(plan.count(QStringLiteral("Venta"), QStringLiteral("Año = 3")), 2);
        QCOMPARE(plan.count(QStringLiteral("Venta"), QStringLiteral("Año = 3 AND IdProducto = ?1"), {b}), 1);
        QCOMPARE(plan.count(QStringLiteral("Venta"), QStringLiteral("Año = 1")), 2);
        QCOMPARE(plan.dtm.tblVenta.RecordCount(), 2);
        QVERIFY(plan.status.texts.contains(QStringLiteral("Actualizando ventas...")));

        // Back to first-year entry: year 1 whatever was chosen.
        plan.prices.SetEntryMode(QStringLiteral("1"));
        // Switching the entry mode to "1" sets year 1 and stores "1" in Empresa.
        QCOMPARE(plan.prices.SalesYear(), 1);
        QCOMPARE(plan.value(QStringLiteral("SELECT VentasPor FROM Empresa")).toString(), QStringLiteral("1"));
    }

    // Prices and sales written as words: a letter per product, then the
    // segment (0: none); sales add "." and the year.
    void salesNeedSync_data()
    {
        QTest::addColumn<QString>("dimension");
        QTest::addColumn<QString>("ventasPor");
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("prices");
        QTest::addColumn<QString>("sales");
        QTest::addColumn<bool>("needed");
        // Worked cases: "A0.1 A0.1" has as many rows as there are prices, yet still needs a sync,
        // so products are compared, not counts. With five years, B lacking year 3 matters only
        // while year 3 is in use; with year 2 in use it does not. "A3.1" is a sale for a segment
        // that has no price.
        QTest::newRow("first year, in step") << "G" << "1" << 1 << "A0 B0" << "A0.1 B0.1" << false;
        QTest::newRow("first year, rows of other years ignored")
            << "G" << "1" << 1 << "A0 B0" << "A0.1 B0.1 A0.2 A0.3" << false;
        QTest::newRow("first year, a price without sales") << "G" << "1" << 1 << "A0 B0" << "A0.1" << true;
        QTest::newRow("first year, sales without a price") << "G" << "1" << 1 << "A0" << "A0.1 B0.1" << true;
        QTest::newRow("first year, same number but another product")
            << "G" << "1" << 1 << "A0 B0" << "A0.1 A0.1" << true;
        QTest::newRow("five years, five rows per price")
            << "G" << "5" << 1 << "A0 B0" << "A0.1 A0.2 A0.3 A0.4 A0.5 B0.1 B0.2 B0.3 B0.4 B0.5" << false;
        QTest::newRow("five years, the year in use lacks a row")
            << "G" << "5" << 3 << "A0 B0" << "A0.1 A0.2 A0.3 A0.4 A0.5 B0.1 B0.2 B0.4 B0.5" << true;
        QTest::newRow("five years, another year lacks a row")
            << "G" << "5" << 2 << "A0 B0" << "A0.1 A0.2 A0.3 A0.4 A0.5 B0.1 B0.2 B0.4 B0.5" << false;
        QTest::newRow("segments, in step") << "S" << "1" << 1 << "A1 A2 B1" << "A1.1 A2.1 B1.1" << false;
        QTest::newRow("segments, a sales row of another segment")
            << "S" << "1" << 1 << "A1 A2 B1" << "A1.1 A3.1 B1.1" << true;
        QTest::newRow("segments, five years in step")
            << "S" << "5" << 4 << "A1 A2" << "A1.1 A2.1 A1.4 A2.4" << false;
    }

    void salesNeedSync()
    {
        QFETCH(QString, dimension);
        QFETCH(QString, ventasPor);
        QFETCH(int, year);
        QFETCH(QString, prices);
        QFETCH(QString, sales);
        QFETCH(bool, needed);
        Plan plan;
        plan.setEmpresa(dimension, ventasPor);
        // The member column is named only for dimension S; with G, the member in every word is 0.
        const QString member = dimension == u"S" ? QStringLiteral("IdSegmento") : QString();
        QMap<QChar, qint64> products;
        for (int s = 1; s <= 3; ++s)
            plan.segmento(QStringLiteral("Seg %1").arg(s), s);
        // A product is created the first time its letter is seen, with Orden equal to its
        // position: A gets 1 and B gets 2.
        const auto product = [&](QChar letter) {
            if (!products.contains(letter))
                products[letter] = plan.producto(QString(letter), int(products.size()) + 1);
            return products[letter];
        };
        for (const QString &word : prices.split(u' '))
            plan.precio(product(word[0]), member, word.mid(1).toLongLong());
        for (const QString &word : sales.split(u' ')) {
            // "A0.2" gives the parts "0" and "2": member 0, year 2.
            const QStringList parts = word.mid(1).split(u'.');
            plan.venta(product(word[0]), parts[1].toInt(), member, parts[0].toLongLong());
        }
        plan.connect();
        plan.prices.SetSalesYear(year);
        // The flag is clear before the check, so the flag is not what makes a true answer.
        QVERIFY(!plan.rules->PricesChanged);

        QCOMPARE(plan.prices.SalesNeedSync(), needed);
        // After a sync the rows are in step, whatever they were.
        plan.prices.SyncSalesWithPrices();
        QVERIFY(!plan.prices.SalesNeedSync());
    }

    // Year 2 is in use. The prices are A-S1, A-S2 and B-S1. Sales: A-S1 in years 1 to 5, and B-S2
    // in years 2 and 3.
    void syncOfAFiveYearPlanOutOfStep()
    {
        Plan plan;
        plan.setEmpresa(QStringLiteral("S"), QStringLiteral("5"));
        const qint64 a = plan.producto(QStringLiteral("Camisa"), 1);
        const qint64 b = plan.producto(QStringLiteral("Pantalón"), 2);
        const qint64 s1 = plan.segmento(QStringLiteral("Norte"), 1);
        const qint64 s2 = plan.segmento(QStringLiteral("Sur"), 2);
        const QString seg = QStringLiteral("IdSegmento");
        plan.precio(a, seg, s1);
        plan.precio(a, seg, s2);
        plan.precio(b, seg, s1);
        for (int year = 1; year <= 5; ++year)
            plan.venta(a, year, seg, s1);
        plan.venta(b, 2, seg, s2); // its price is gone
        plan.venta(b, 3, seg, s2); // its price is gone, another year
        plan.connect();
        plan.prices.SetSalesYear(2);

        plan.prices.SyncSalesWithPrices();

        // Year 2: one row per price row, the orphan gone; other years as they were.
        QCOMPARE(plan.numbers(QStringLiteral("SELECT IdProducto * 10 + IdSegmento FROM Venta WHERE \"Año\" = 2 "
                                             "ORDER BY 1")),
                 (QList<qint64>{a * 10 + s1, a * 10 + s2, b * 10 + s1}));
        // The other years keep A-S1 in years 1, 3, 4 and 5, plus B-S2 in year 3: 5 rows.
        QCOMPARE(plan.count(QStringLiteral("Venta"), QStringLiteral("\"Año\" <> 2")), 5);
        QCOMPARE(plan.count(QStringLiteral("Venta"), QStringLiteral("\"Año\" = 3 AND IdProducto = ?1"), {b}), 1);
        QCOMPARE(plan.dtm.tblVenta.RecordCount(), 3);
        QCOMPARE(plan.dtm.tblVenta.RecNo(), 1);
        QCOMPARE(plan.dtm.tblPrecio.RecNo(), 1);
        QVERIFY(!plan.prices.SalesNeedSync());
        QCOMPARE(plan.status.texts.last(), QStringLiteral("Listo"));
    }

    // Three prices and no sales, so the sync must post three sales rows. The BeforePost handler
    // throws on the 2nd post.
    void failedSyncWritesNothing()
    {
        Plan plan;
        plan.setEmpresa(QStringLiteral("G"));
        const qint64 a = plan.producto(QStringLiteral("Camisa"), 1);
        const qint64 b = plan.producto(QStringLiteral("Pantalón"), 2);
        const qint64 c = plan.producto(QStringLiteral("Falda"), 3);
        plan.precio(a);
        plan.precio(b);
        plan.precio(c);
        plan.connect();
        // The second new sales row cannot be written.
        TDataSet &sales = plan.dtm.tblVenta;
        int posts = 0;
        Subscription failing = sales.BeforePost.subscribe([&posts](TDataSet &) {
            if (++posts == 2)
                throw EAbort();
        });

        QVERIFY_THROWS_EXCEPTION(EAbort, plan.prices.SyncSalesWithPrices());

        // The first posted row is gone too: the sync writes all or nothing. The data set is back
        // in Browse, and the status still ends on "Listo".
        QCOMPARE(plan.count(QStringLiteral("Venta")), 0);
        QCOMPARE(sales.RecordCount(), 0);
        QCOMPARE(sales.State(), TDataSetState::Browse);
        QVERIFY(plan.prices.SalesNeedSync());
        QCOMPARE(plan.status.texts.last(), QStringLiteral("Listo"));
        // Dropping the subscription removes the handler, and a second sync writes all 3 rows.
        failing.reset();
        plan.prices.SyncSalesWithPrices();
        QCOMPARE(plan.count(QStringLiteral("Venta")), 3);
    }

    void deletedPriceLosesSalesOfSelectedYearOnly()
    {
        Plan plan;
        plan.setEmpresa(QStringLiteral("G"), QStringLiteral("5"));
        const qint64 a = plan.producto(QStringLiteral("Camisa"), 1);
        const qint64 b = plan.producto(QStringLiteral("Pantalón"), 2);
        plan.precio(a);
        plan.precio(b);
        for (int year : {1, 2}) {
            plan.venta(a, year);
            plan.venta(b, year);
        }
        plan.connect();
        TDataSet &prices = plan.dtm.tblPrecio;
        // Deletes the second product's price while it has sales in years 1 and 2.
        QVERIFY(prices.Locate(u"IdProducto", b));
        prices.Delete();

        plan.prices.SetSalesYear(2);
        // A sync in year 2 removes only that year's orphan; the year-1 row stays until year 1 is
        // synced.
        plan.prices.SyncSalesWithPrices();
        QCOMPARE(plan.count(QStringLiteral("Venta"), QStringLiteral("IdProducto = ?1"), {b}), 1);
        QCOMPARE(plan.count(QStringLiteral("Venta"), QStringLiteral("IdProducto = ?1 AND Año = 1"), {b}), 1);

        plan.prices.SetSalesYear(1);
        plan.prices.SyncSalesWithPrices();
        QCOMPARE(plan.count(QStringLiteral("Venta"), QStringLiteral("IdProducto = ?1"), {b}), 0);
        // The first product keeps its two rows, one for each year.
        QCOMPARE(plan.count(QStringLiteral("Venta"), QStringLiteral("IdProducto = ?1"), {a}), 2);
    }

    void priceSummary_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("venta");
        QTest::addColumn<QString>("marginLabel");
        QTest::addColumn<QString>("vatLabel");
        QTest::addColumn<double>("margin");
        QTest::addColumn<double>("vat");
        QTest::addColumn<double>("withVat");
        // Purchase 10 plus costs 2 and 3 gives a unit cost of 15. A price of 20 gives a margin of
        // 5, which is 5 / 20 = 25%, and a VAT of 21% × 20 = 4.2, for a total of 24.2. With no
        // price the margin is −15 and its label has no percentage.
        QTest::newRow("priced") << QStringLiteral("C") << 20.0 << QStringLiteral("Margen bruto (25.00%)")
                                << QStringLiteral("I.V.A. (21.00%)") << 5.0 << 4.2 << 24.2;
        QTest::newRow("Spanish separator") << QStringLiteral("es_ES") << 20.0 << QStringLiteral("Margen bruto (25,00%)")
                                           << QStringLiteral("I.V.A. (21,00%)") << 5.0 << 4.2 << 24.2;
        QTest::newRow("no price") << QStringLiteral("C") << 0.0 << QStringLiteral("Margen bruto")
                                  << QStringLiteral("I.V.A. (21.00%)") << -15.0 << 0.0 << 0.0;
        // The margin is 0.3333 − 15 = −14.6667, which is −4400.45% of the price. The VAT is 0.3333
        // × 0.21 = 0.069993, which rounds to 0.07 at four decimals, for a total of 0.4033.
        QTest::newRow("VAT rounded to four decimals") << QStringLiteral("C") << 0.3333 << QStringLiteral("Margen bruto (-4400.45%)")
                                                      << QStringLiteral("I.V.A. (21.00%)") << -14.6667 << 0.07 << 0.4033;
    }

    void priceSummary()
    {
        QFETCH(QString, locale);
        QFETCH(double, venta);
        QFETCH(QString, marginLabel);
        QFETCH(QString, vatLabel);
        QFETCH(double, margin);
        QFETCH(double, vat);
        QFETCH(double, withVat);
        Plan plan;
        plan.setEmpresa(QStringLiteral("S"));
        const qint64 a = plan.producto(QStringLiteral("Camisa"), 1);
        const qint64 s = plan.segmento(QStringLiteral("Jóvenes"), 1);
        const qint64 p = plan.insert(QStringLiteral("Precio"), {{QStringLiteral("IdProducto"), a},
                                                                 {QStringLiteral("IdSegmento"), s},
                                                                 {QStringLiteral("Compra"), money(10)},
                                                                 {QStringLiteral("Venta"), money(venta)},
                                                                 {QStringLiteral("IVA"), 21.0},
                                                                 {QStringLiteral("StockInicial"), 0},
                                                                 {QStringLiteral("PeriodoPago"), 0},
                                                                 {QStringLiteral("PeriodoCobro"), 0},
                                                                 {QStringLiteral("PerMedAlmacen"), 0}});
        plan.insert(QStringLiteral("Coste"), {{QStringLiteral("IdPrecio"), p}, {QStringLiteral("Nombre"), QStringLiteral("Transporte")},
                                               {QStringLiteral("Importe"), money(2)}});
        plan.insert(QStringLiteral("Coste"), {{QStringLiteral("IdPrecio"), p}, {QStringLiteral("Nombre"), QStringLiteral("Embalaje")},
                                               {QStringLiteral("Importe"), money(3)}});
        plan.connect();
        // The last cost row is made current, so the test can check that the summary leaves it
        // there (RecNo 2).
        plan.dtm.tblCoste.Last();

        const PriceSummary sum = plan.prices.ShowPriceSummary(QLocale(locale));
        QCOMPARE(sum.costCaption, QStringLiteral("Costes adicionales de Camisa/Jóvenes"));
        QCOMPARE(sum.unitCost, Money::fromUnits(15));
        QCOMPARE(sum.margin, Money::fromDouble(margin));
        QCOMPARE(sum.marginLabel, marginLabel);
        QCOMPARE(sum.price, Money::fromDouble(venta));
        QCOMPARE(sum.vatLabel, vatLabel);
        QCOMPARE(sum.vat, Money::fromDouble(vat));
        QCOMPARE(sum.priceWithVat, Money::fromDouble(withVat));
        // The current cost row is kept.
        QCOMPARE(plan.dtm.tblCoste.RecNo(), 2);

        // While the row is edited only the caption follows.
        plan.dtm.tblPrecio.Edit();
        QVERIFY(plan.prices.ShowPriceSummary().editing);
    }

    void priceSummaryWithoutPrices()
    {
        Plan plan;
        plan.connect();
        // With no price row, the caption is the generic one, the cost is zero and the margin label
        // has no percentage.
        const PriceSummary sum = plan.prices.ShowPriceSummary(QLocale::c());
        QCOMPARE(sum.costCaption, QStringLiteral("Costes adicionales a compra"));
        QCOMPARE(sum.unitCost, Money());
        QCOMPARE(sum.marginLabel, QStringLiteral("Margen bruto"));
    }

    void salesSummary_data()
    {
        QTest::addColumn<bool>("withPrice");
        QTest::addColumn<int>("column");
        QTest::addColumn<double>("monthTotal");
        // Column 3 is month 3: 3 units × 9 = 27. Column 0 is the product column and gives 0.
        // Without a price row, priceFound is false.
        QTest::newRow("month 3") << true << 3 << 27.0;
        QTest::newRow("product column") << true << 0 << 0.0;
        QTest::newRow("no price row") << false << 3 << 0.0;
    }

    void salesSummary()
    {
        QFETCH(bool, withPrice);
        QFETCH(int, column);
        QFETCH(double, monthTotal);
        Plan plan;
        const qint64 a = plan.producto(QStringLiteral("Camisa"), 1);
        if (withPrice)
            plan.precio(a); // Venta 9
        // 11 months of 10 units plus 3 in month 3 gives 113 units, so the year total is 9 × 113 =
        // 1017.
        plan.venta(a);      // 10 units a month, 3 in month 3
        plan.db.execParams(QStringLiteral("UPDATE Venta SET Mes3 = 3"), {});
        plan.connect();
        plan.prices.ApplySalesYear();

        const SalesSummary sum = plan.prices.ShowSalesSummary(column);
        QCOMPARE(sum.growthCaption, QStringLiteral("Evolución venta Camisa"));
        QCOMPARE(sum.priceFound, withPrice);
        if (withPrice) {
            QCOMPARE(sum.price, Money::fromUnits(9));
            QCOMPARE(sum.monthTotal, Money::fromDouble(monthTotal));
            QCOMPARE(sum.units, qint64(113));
            QCOMPARE(sum.yearTotal, Money::fromUnits(9 * 113));
        }
    }

    void salesRowWithoutMemberReportsIt()
    {
        Plan plan;
        // Dimension C with a sales row that has no channel: the summary reports the missing member
        // and shows one box captioned "Error".
        plan.setEmpresa(QStringLiteral("C"));
        const qint64 a = plan.producto(QStringLiteral("Camisa"), 1);
        plan.venta(a);
        plan.connect();
        plan.prices.ApplySalesYear();
        RecordingMessageBoxes boxes(plan.dtm);

        const SalesSummary sum = plan.prices.ShowSalesSummary(1);
        QCOMPARE(sum.missingMember, QStringLiteral("Falta indicar Canal en precios para algún producto."));
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown[0].caption, QStringLiteral("Error"));
        QVERIFY(!sum.priceFound);
    }

    void locatePriceByDimensionKey_data()
    {
        QTest::addColumn<QString>("dimension");
        QTest::addColumn<QString>("column");
        QTest::newRow("segments") << QStringLiteral("S") << QStringLiteral("IdSegmento");
        QTest::newRow("channels") << QStringLiteral("C") << QStringLiteral("IdCanal");
        QTest::newRow("zones") << QStringLiteral("Z") << QStringLiteral("IdZona");
    }

    void locatePriceByDimensionKey()
    {
        QFETCH(QString, dimension);
        QFETCH(QString, column);
        Plan plan;
        plan.setEmpresa(dimension);
        const qint64 a = plan.producto(QStringLiteral("Camisa"), 1);
        // Two price rows, with member 7 and member 8 in the dimension's column; the wanted row is
        // the one with 8.
        plan.precio(a, column, 7);
        const qint64 wanted = plan.precio(a, column, 8);
        plan.connect();
        const qint64 other = 99;
        // Only the id for the plan's dimension is 8; the other two are 99, which no row holds. The
        // right price is found, so only the dimension's column is compared.
        const qint64 canal = column == u"IdCanal" ? 8 : other;
        const qint64 zona = column == u"IdZona" ? 8 : other;
        const qint64 segmento = column == u"IdSegmento" ? 8 : other;

        QVERIFY(plan.prices.LocatePrice(a, canal, zona, segmento));
        QCOMPARE(plan.dtm.tblPrecio.FieldByName(u"IdPrecio")->asInteger(), wanted);
        // Member 5 matches no row, so the search fails.
        QVERIFY(!plan.prices.LocatePrice(a, 5, 5, 5));
    }
};

QTEST_GUILESS_MAIN(TestPriceSales)
#include "tst_pricesales.moc"
