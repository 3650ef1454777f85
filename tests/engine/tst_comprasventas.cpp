// The purchases-and-sales engine on small plan databases.

#include "fixtureplan.h"
#include "tcomprasventas.h"

#include <QtTest>

namespace {

// Parses a decimal literal into Money for the test data; every literal in this file is written to
// parse, which the assertion checks in debug builds.
Money M(const char *text)
{
    const auto m = Money::parse(QString::fromLatin1(text));
    Q_ASSERT(m);
    return *m;
}

// One sales growth row: the year it applies to and its percent change in units.
struct SalesGrowth {
    int year;
    double percent;
};

// One price evolution row: the year, the percent change of the sale price, and the change of the
// margin in percentage points.
struct PriceStep {
    int year;
    double percent;
    double marginPoints;
};

} // namespace

// QtTest calls this overload to print Money operands of a failed QCOMPARE; the string is allocated
// with qstrdup so that QtTest can release it with delete[].
char *toString(const Money &m) { return qstrdup(m.toString().toUtf8().constData()); }

// These declarations let the data slots use Money and the row lists as QTest columns.
Q_DECLARE_METATYPE(Money)
Q_DECLARE_METATYPE(QList<Money>)
Q_DECLARE_METATYPE(QList<SalesGrowth>)
Q_DECLARE_METATYPE(QList<PriceStep>)
Q_DECLARE_METATYPE(QList<QList<int>>)

class TestComprasVentas : public QObject {
    Q_OBJECT

private slots:
    void stockPolicy_data();
    void stockPolicy();
    void stockRevaluationAndCostOfSales();
    void salesGrowth_data();
    void salesGrowth();
    void enteredYears();
    void enteredYearsByMember();
    void priceEvolution_data();
    void priceEvolution();
    void delays_data();
    void delays();
    void breakdown_data();
    void breakdown();
    void productsInDisplayOrderWithSalesOnly();
    void firstRowsAmongInterleavedProducts_data();
    void firstRowsAmongInterleavedProducts();
    void figuresWithVat();
    void aggregates();
    void failures_data();
    void failures();
    void indicesOutsideTheirRange();

private:
    // One product "P" without breakdown, entered year 1 only.
    static const TProducto &onlyRecord(TComprasVentas &engine)
    {
        // Runs the engine and returns its single record. Any other count throws EOrvalia, which
        // QtTest reports as a failure of the calling test.
        engine.Calculate();
        if (engine.ProductCount() != 1)
            throw EOrvalia(QStringLiteral("expected one record, got %1").arg(engine.ProductCount()));
        return engine.product(0);
    }
};

// Month 1 buys the initial stock plus whatever more it needs. Each month buys its sales plus a
// target stock of sales × storage days / 30, rounded half to even, less the stock on hand, and
// never below zero. With 45 days and sales {1, 3}, month 1 has a target of 1.5 → 2 and buys 1 + 2
// = 3. Month 2 has 4.5 → 4 and buys 3 + 4 − 2 = 5, and month 3 sells nothing and buys nothing.
void TestComprasVentas::stockPolicy_data()
{
    QTest::addColumn<int>("initialStock");
    QTest::addColumn<int>("storageDays");
    QTest::addColumn<QList<int>>("sales");
    QTest::addColumn<QList<int>>("purchases"); // expected, from month 1

    QTest::newRow("stock 50 lasts five months")
        << 50 << 0 << FixturePlan::every(10)
        << QList<int>{50, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10, 10, 10, 10};
    QTest::newRow("storage 30 days keeps a month of sales")
        << 0 << 30 << QList<int>{10, 20} << QList<int>{20, 30, 0, 0};
    QTest::newRow("storage 45 days, target halves to even")
        << 0 << 45 << QList<int>{1, 3} << QList<int>{3, 5, 0};
    // Month 1 buys the stock of 5 plus 10 + 20 − 5 to reach a target of 20. Months 2 and 3 only
    // replace sales, and month 4 sells nothing with 20 in stock.
    QTest::newRow("initial stock below the target")
        << 5 << 60 << QList<int>{10, 10, 10} << QList<int>{30, 10, 10, 0};
    QTest::newRow("no stock, no storage buys each month's sales")
        << 0 << 0 << QList<int>{7, 0, 3} << QList<int>{7, 0, 3, 0};
}

void TestComprasVentas::stockPolicy()
{
    QFETCH(int, initialStock);
    QFETCH(int, storageDays);
    QFETCH(QList<int>, sales);
    QFETCH(QList<int>, purchases);

    FixturePlan plan;
    plan.empresa();
    const qint64 p = plan.producto(QStringLiteral("P"), 1);
    // After the VAT rate come the initial stock, the payment and collection days, and the storage
    // days, in that order, as delays() also relies on.
    plan.precio(p, M("6"), M("10"), 21, initialStock, 0, 0, storageDays);
    plan.venta(p, 1, sales);

    TComprasVentas engine(&plan.db());
    const TProducto &rec = onlyRecord(engine);
    for (int m = 1; m <= purchases.size(); ++m)
        QCOMPARE(rec.Purchases[m], purchases[m - 1]);
    // Only the given months of year 1 have sales, and the rest of the year reads 0.
    for (int m = 1; m <= 12; ++m)
        QCOMPARE(rec.Units[m], m <= sales.size() ? sales[m - 1] : 0);
}

void TestComprasVentas::stockRevaluationAndCostOfSales()
{
    // Price 100, cost 60; year 2 raises the price 5 % and the margin 2
    // points, so the unit cost becomes 60.9. A stock of one month's sales
    // (10 units) is carried from year to year.
    FixturePlan plan;
    plan.empresa();
    const qint64 p = plan.producto(QStringLiteral("P"), 1);
    const qint64 price = plan.precio(p, M("60"), M("100"), 21, 0, 0, 0, 30);
    plan.evolucionPrecio(price, 2, 5, 2);
    plan.venta(p, 1, FixturePlan::every(10));

    TComprasVentas engine(&plan.db());
    const TProducto &rec = onlyRecord(engine);
    // In year 2 the price is 105 and the margin 40 % + 2 points = 42 %, so the cost is 105 × 0.58
    // = 60.9. The 10 units held at the end of year 1 gain 10 × 0.9 = 9, and year 3 repeats the
    // cost, so it revalues nothing.
    QCOMPARE(rec.Cost[2], M("60.9"));
    QCOMPARE(rec.StockRevaluation[2], M("9"));
    QCOMPARE(rec.StockRevaluation[3], M("0"));

    QCOMPARE(rec.YearCostOfSales(1), M("7200"));
    QCOMPARE(rec.YearCostOfSales(2), M("7308"));
    QCOMPARE(engine.AnnualCostOfSales(1), M("7200"));
    // The record counts 120 units at 60.9 = 7308 in year 2, while the engine total subtracts the
    // revaluation: 7308 − 9 = 7299. Year 3 has no revaluation, so both agree.
    QCOMPARE(engine.AnnualCostOfSales(2), M("7299"));
    QCOMPARE(engine.AnnualCostOfSales(3), M("7308"));

    // The stock is valued at each year's cost: 10 × 60 = 600, then 10 × 60.9 = 609, which holds
    // through year 5.
    QCOMPARE(rec.YearStock(1), M("600"));
    QCOMPARE(rec.YearStock(2), M("609"));
    QCOMPARE(engine.YearEndStock(5), M("609"));
}

// Units are rounded half to even each year, and a growth row applies to the previous year's
// rounded units. Year 3 at 10 % gives 6 × 1.1 = 6.6 → 7, where the unrounded 5.5 × 1.1 would give
// 6.
void TestComprasVentas::salesGrowth_data()
{
    QTest::addColumn<QList<SalesGrowth>>("growth");
    QTest::addColumn<QList<QList<int>>>("years"); // months 1..4 of years 2..5

    const QList<int> y2plus10{6, 16, 28, 11}; // 5.5, 16.5, 27.5, 11
    QTest::newRow("10 % in year 2 only")
        << QList<SalesGrowth>{{2, 10}}
        << QList<QList<int>>{y2plus10, y2plus10, y2plus10, y2plus10};
    QTest::newRow("compounding years 2 and 3")
        << QList<SalesGrowth>{{2, 10}, {3, 10}}
        << QList<QList<int>>{y2plus10, {7, 18, 31, 12}, {7, 18, 31, 12}, {7, 18, 31, 12}};
    // Rows need not be in year order. Year 2 grows by 50 % (7.5 → 8, 22.5 → 22, 37.5 → 38, 15),
    // year 3 repeats it, and year 4 halves it (15 → 7.5 → 8).
    QTest::newRow("year 3 without row repeats year 2")
        << QList<SalesGrowth>{{4, -50}, {2, 50}}
        << QList<QList<int>>{{8, 22, 38, 15}, {8, 22, 38, 15}, {4, 11, 19, 8}, {4, 11, 19, 8}};
    QTest::newRow("no growth rows")
        << QList<SalesGrowth>{}
        << QList<QList<int>>{{5, 15, 25, 10}, {5, 15, 25, 10}, {5, 15, 25, 10}, {5, 15, 25, 10}};
}

void TestComprasVentas::salesGrowth()
{
    QFETCH(QList<SalesGrowth>, growth);
    QFETCH(QList<QList<int>>, years);

    FixturePlan plan;
    // The fourth argument "1" grows every later year from year 1's row, while "5" in enteredYears
    // reads the row entered for each year.
    plan.empresa(1, 2024, QStringLiteral("G"), QStringLiteral("1"));
    const qint64 p = plan.producto(QStringLiteral("P"), 1);
    plan.precio(p, M("6"), M("10"));
    const qint64 sales = plan.venta(p, 1, {5, 15, 25, 10});
    for (const SalesGrowth &g : growth)
        plan.evolucionVenta(sales, g.year, g.percent);
    // Rows entered for later years are not read in this mode.
    plan.venta(p, 2, FixturePlan::every(99));

    TComprasVentas engine(&plan.db());
    const TProducto &rec = onlyRecord(engine);
    // Month j of year y is Units[12 × (y − 1) + j], so year 3 month 2 is Units[26]. Month 5 must
    // stay 0 because year 1 sold only in months 1 to 4.
    for (int y = 2; y <= 5; ++y) {
        for (int j = 1; j <= 4; ++j)
            QCOMPARE(rec.Units[12 * (y - 1) + j], years[y - 2][j - 1]);
        QCOMPARE(rec.Units[12 * (y - 1) + 5], 0);
    }
}

void TestComprasVentas::enteredYears()
{
    FixturePlan plan;
    plan.empresa(1, 2024, QStringLiteral("G"), QStringLiteral("5"));
    const qint64 p = plan.producto(QStringLiteral("P"), 1);
    plan.precio(p, M("6"), M("10"));
    const qint64 first = plan.venta(p, 1, FixturePlan::every(1));
    plan.evolucionVenta(first, 2, 50); // not read in this mode
    plan.venta(p, 2, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 22});
    plan.venta(p, 3, FixturePlan::every(3));
    plan.venta(p, 5, FixturePlan::every(5));

    TComprasVentas engine(&plan.db());
    const TProducto &rec = onlyRecord(engine);
    // Each year's own row is read. Year 2's last month holds 22, year 4 has no row and sells
    // nothing, and the year 2 growth row has no effect.
    QCOMPARE(rec.YearUnits(1), 12);
    QCOMPARE(rec.Units[13], 2);
    QCOMPARE(rec.Units[24], 22);
    QCOMPARE(rec.YearUnits(3), 36);
    QCOMPARE(rec.YearUnits(4), 0);
    QCOMPARE(rec.YearUnits(5), 60);
}

void TestComprasVentas::enteredYearsByMember()
{
    FixturePlan plan;
    // "C" splits prices and sales by channel, so each channel has its own record.
    plan.empresa(1, 2024, QStringLiteral("C"), QStringLiteral("5"));
    const qint64 p = plan.producto(QStringLiteral("P"), 1);
    const qint64 shop = plan.canal(QStringLiteral("Tienda"), 1);
    const qint64 web = plan.canal(QStringLiteral("Web"), 2);
    plan.precio(p, M("6"), M("10"), 21, 0, 0, 0, 0, FixturePlan::Member::canal(shop));
    plan.precio(p, M("6"), M("12"), 21, 0, 0, 0, 0, FixturePlan::Member::canal(web));
    plan.venta(p, 1, FixturePlan::every(1), FixturePlan::Member::canal(shop));
    plan.venta(p, 1, FixturePlan::every(2), FixturePlan::Member::canal(web));
    // Year 2: rows in the other order; year 3: the web channel has no row.
    plan.venta(p, 2, FixturePlan::every(20), FixturePlan::Member::canal(web));
    plan.venta(p, 2, FixturePlan::every(10), FixturePlan::Member::canal(shop));
    plan.venta(p, 3, FixturePlan::every(30), FixturePlan::Member::canal(shop));

    TComprasVentas engine(&plan.db());
    engine.Calculate();
    const TProducto *inShop = engine.FindProduct(QStringLiteral("P"), QStringLiteral("Tienda"));
    const TProducto *onWeb = engine.FindProduct(QStringLiteral("P"), QStringLiteral("Web"));
    QVERIFY(inShop && onWeb);
    // Rows are matched to a record by channel, not by entry order. In year 2 the shop gets 12 × 10
    // and the web 12 × 20, and the web channel's missing year 3 row leaves 0.
    QCOMPARE(inShop->YearUnits(2), 120);
    QCOMPARE(onWeb->YearUnits(2), 240);
    QCOMPARE(inShop->YearUnits(3), 360);
    QCOMPARE(onWeb->YearUnits(3), 0);
    QCOMPARE(onWeb->Price[1], M("12"));
}

void TestComprasVentas::priceEvolution_data()
{
    QTest::addColumn<Money>("compra");
    QTest::addColumn<QList<Money>>("costLines");
    QTest::addColumn<Money>("venta");
    QTest::addColumn<QList<PriceStep>>("steps");
    QTest::addColumn<QList<Money>>("prices"); // years 1..5
    QTest::addColumn<QList<Money>>("costs");

    // The cost is derived from the price and the margin. A price of 100 with a cost of 60 has a 40
    // % margin; 5 % more gives 105 at 42 %, so the cost is 105 × 0.58 = 60.9.
    QTest::newRow("5 % price, 2 margin points")
        << M("60") << QList<Money>{} << M("100") << QList<PriceStep>{{2, 5, 2}}
        << QList<Money>{M("100"), M("105"), M("105"), M("105"), M("105")}
        << QList<Money>{M("60"), M("60.9"), M("60.9"), M("60.9"), M("60.9")};
    QTest::newRow("no evolution rows repeat price and cost")
        << M("60") << QList<Money>{} << M("100") << QList<PriceStep>{}
        << QList<Money>{M("100"), M("100"), M("100"), M("100"), M("100")}
        << QList<Money>{M("60"), M("60"), M("60"), M("60"), M("60")};
    // Cost lines add to the purchase price: 50 + 6 + 4 = 60. Steps apply by year whatever their
    // entry order: year 2 gives 110 at 40 %, a cost of 66, and year 3 gives 121 at 35 %, a cost of
    // 121 × 0.65 = 78.65.
    QTest::newRow("cost lines add to the unit cost, changes compound")
        << M("50") << QList<Money>{M("6"), M("4")} << M("100")
        << QList<PriceStep>{{3, 10, -5}, {2, 10, 0}}
        << QList<Money>{M("100"), M("110"), M("121"), M("121"), M("121")}
        << QList<Money>{M("60"), M("66"), M("78.65"), M("78.65"), M("78.65")};
    // Year 1 keeps the entered cost of 10, but from year 2 the cost is derived from the zero price
    // and so is 0 whatever the margin step.
    QTest::newRow("price 0 gives margin 0")
        << M("10") << QList<Money>{} << M("0") << QList<PriceStep>{{2, 10, 5}}
        << QList<Money>{M("0"), M("0"), M("0"), M("0"), M("0")}
        << QList<Money>{M("10"), M("0"), M("0"), M("0"), M("0")};
    // The price becomes 33.3333 × 1.03 = 34.333299 → 34.3333. The margin 13.3333 / 33.3333 ≈
    // 0.3999996 rounds to 40 %, so the cost is 34.3333 × 0.6 = 20.59998 → 20.6.
    QTest::newRow("margin and increase rounded to four decimals")
        << M("20") << QList<Money>{} << M("33.3333") << QList<PriceStep>{{2, 3, 0}}
        << QList<Money>{M("33.3333"), M("34.3333"), M("34.3333"), M("34.3333"), M("34.3333")}
        << QList<Money>{M("20"), M("20.6"), M("20.6"), M("20.6"), M("20.6")};
}

void TestComprasVentas::priceEvolution()
{
    QFETCH(Money, compra);
    QFETCH(QList<Money>, costLines);
    QFETCH(Money, venta);
    QFETCH(QList<PriceStep>, steps);
    QFETCH(QList<Money>, prices);
    QFETCH(QList<Money>, costs);

    FixturePlan plan;
    plan.empresa();
    const qint64 p = plan.producto(QStringLiteral("P"), 1);
    const qint64 price = plan.precio(p, compra, venta);
    for (int i = 0; i < costLines.size(); ++i)
        plan.coste(price, QStringLiteral("Coste %1").arg(i + 1), costLines[i]);
    for (const PriceStep &s : steps)
        plan.evolucionPrecio(price, s.year, s.percent, s.marginPoints);
    plan.venta(p, 1, FixturePlan::every(1));

    TComprasVentas engine(&plan.db());
    const TProducto &rec = onlyRecord(engine);
    for (int y = 1; y <= 5; ++y) {
        QCOMPARE(rec.Price[y], prices[y - 1]);
        QCOMPARE(rec.Cost[y], costs[y - 1]);
    }
}

void TestComprasVentas::delays_data()
{
    // Days become whole months by integer division by 30: 29 → 0, 45 → 1, 180 → 6.
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("months");
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("29") << 29 << 0;
    QTest::newRow("30") << 30 << 1;
    QTest::newRow("45") << 45 << 1;
    QTest::newRow("180") << 180 << 6;
}

void TestComprasVentas::delays()
{
    QFETCH(int, days);
    QFETCH(int, months);

    FixturePlan plan;
    plan.empresa();
    const qint64 p = plan.producto(QStringLiteral("P"), 1);
    // Payment and collection periods differ so that a swap shows.
    plan.precio(p, M("6"), M("10"), 21, 0, days, days + 60, 0);
    plan.venta(p, 1, FixturePlan::every(1));

    TComprasVentas engine(&plan.db());
    const TProducto &rec = onlyRecord(engine);
    QCOMPARE(rec.PayDelay, months);
    QCOMPARE(rec.CollectDelay, months + 2);
}

void TestComprasVentas::breakdown_data()
{
    // The letter passed as the price split names the member table whose Id column keys the price
    // and sales rows.
    QTest::addColumn<QString>("preciosPor");
    QTest::addColumn<QString>("table");
    QTest::newRow("zones") << QStringLiteral("Z") << QStringLiteral("Zona");
    QTest::newRow("channels") << QStringLiteral("C") << QStringLiteral("Canal");
    QTest::newRow("segments") << QStringLiteral("S") << QStringLiteral("Segmento");
}

void TestComprasVentas::breakdown()
{
    QFETCH(QString, preciosPor);
    QFETCH(QString, table);

    FixturePlan plan;
    plan.empresa(1, 2024, preciosPor);
    // Builds the member reference for the chosen table, keyed by the column "Id" followed by the
    // table name.
    auto member = [&](qint64 id) { return FixturePlan::Member{u"Id" + table, id}; };
    const qint64 north = plan.insert(table, {{QStringLiteral("Nombre"), QStringLiteral("Norte")},
                                             {QStringLiteral("Orden"), 1}});
    const qint64 south = plan.insert(table, {{QStringLiteral("Nombre"), QStringLiteral("Sur")},
                                             {QStringLiteral("Orden"), 2}});
    const qint64 a = plan.producto(QStringLiteral("A"), 1);
    const qint64 b = plan.producto(QStringLiteral("B"), 2);
    plan.precio(a, M("5"), M("10"), 21, 0, 0, 0, 0, member(south));
    plan.precio(a, M("6"), M("11"), 21, 0, 0, 0, 0, member(north));
    plan.precio(b, M("7"), M("20"), 21, 0, 0, 0, 0, member(north));
    plan.venta(a, 1, FixturePlan::every(1), member(north));
    plan.venta(a, 1, FixturePlan::every(2), member(south));
    plan.venta(b, 1, FixturePlan::every(3), member(north));
    plan.venta(b, 1, FixturePlan::every(4), member(south)); // no price row for it

    TComprasVentas engine(&plan.db());
    engine.Calculate();
    // There is one record per sales row, including B in Sur, which has no price row. Records
    // follow the products' Orden and, within a product, the entry order of its sales rows, so
    // A/Norte precedes A/Sur although A's Sur price was entered first.
    QCOMPARE(engine.ProductCount(), 4);

    const TProducto *aNorth = engine.FindProduct(QStringLiteral("A"), QStringLiteral("Norte"));
    const TProducto *aSouth = engine.FindProduct(QStringLiteral("A"), QStringLiteral("Sur"));
    const TProducto *bNorth = engine.FindProduct(QStringLiteral("B"), QStringLiteral("Norte"));
    QVERIFY(aNorth && aSouth && bNorth);
    QCOMPARE(&engine.product(0), aNorth);
    QCOMPARE(&engine.product(1), aSouth);
    QCOMPARE(&engine.product(2), bNorth);
    QCOMPARE(aNorth->Price[1], M("11"));
    QCOMPARE(aNorth->Cost[1], M("6"));
    QCOMPARE(aNorth->Units[1], 1);
    QCOMPARE(aSouth->Price[1], M("10"));
    QCOMPARE(aSouth->Units[60], 2);
    QCOMPARE(bNorth->Units[1], 3);
    // A record split by member is not found under an empty member name.
    QVERIFY(!engine.FindProduct(QStringLiteral("A"), QString()));

    // The sales row without price row gives an empty record.
    const TProducto &bSouth = engine.product(3);
    QVERIFY(!engine.FindProduct(QStringLiteral("B"), QStringLiteral("Sur")));
    QVERIFY(bSouth.Name.isEmpty() && bSouth.Segment.isEmpty());
    QCOMPARE(bSouth.YearUnits(1), 0);
    QCOMPARE(bSouth.Purchases[1], 0);
    QCOMPARE(bSouth.Price[1], Money());
    // The total is 12 × 1 × 11 + 12 × 2 × 10 + 12 × 3 × 20, and the empty record adds nothing.
    QCOMPARE(engine.AnnualSales(1), M("132") + M("240") + M("720"));
}

void TestComprasVentas::productsInDisplayOrderWithSalesOnly()
{
    FixturePlan plan;
    plan.empresa();
    const qint64 first = plan.producto(QStringLiteral("Primero"), 3);
    const qint64 unsold = plan.producto(QStringLiteral("Sin ventas"), 1);
    const qint64 second = plan.producto(QStringLiteral("Segundo"), 2);
    for (qint64 p : {first, unsold, second})
        plan.precio(p, M("1"), M("2"));
    plan.venta(first, 1, FixturePlan::every(1));
    plan.venta(second, 1, FixturePlan::every(1));

    TComprasVentas engine(&plan.db());
    engine.Calculate();
    // The unsold product is left out, and the rest follow Orden, so Segundo (2) precedes Primero
    // (3) although it was created later.
    QCOMPARE(engine.ProductCount(), 2);
    QCOMPARE(engine.product(0).Name, QStringLiteral("Segundo"));
    QCOMPARE(engine.product(1).Name, QStringLiteral("Primero"));
    QVERIFY(engine.FindProduct(QStringLiteral("Primero"), QString()));
    QVERIFY(!engine.FindProduct(QStringLiteral("Sin ventas"), QString()));

    // A second run rebuilds the list instead of adding to it.
    engine.Calculate();
    QCOMPARE(engine.ProductCount(), 2);
}

void TestComprasVentas::firstRowsAmongInterleavedProducts_data()
{
    QTest::addColumn<QString>("ventasPor");
    QTest::addColumn<int>("webMonth13");  // product A in channel Web
    QTest::addColumn<int>("shopMonth13"); // product A in channel Tienda
    QTest::newRow("grown from year 1") << QStringLiteral("1") << 3 << 3;
    QTest::newRow("entered by hand") << QStringLiteral("5") << 20 << 30;
}

void TestComprasVentas::firstRowsAmongInterleavedProducts()
{
    // The rows of two products, and of a third product also named "A", are
    // entered mixed together, some keys twice: each record keeps its own
    // product's rows in entry order and takes the first row of each kind.
    QFETCH(QString, ventasPor);
    FixturePlan plan;
    plan.empresa(1, 2024, QStringLiteral("C"), ventasPor);
    const auto shop = FixturePlan::Member::canal(plan.canal(QStringLiteral("Tienda"), 1));
    const auto web = FixturePlan::Member::canal(plan.canal(QStringLiteral("Web"), 2));
    const qint64 a = plan.producto(QStringLiteral("A"), 1);
    const qint64 b = plan.producto(QStringLiteral("B"), 2);
    const qint64 other = plan.producto(QStringLiteral("A"), 3);

    const qint64 bWebPrice = plan.precio(b, M("1"), M("30"), 21, 0, 0, 0, 0, web);
    const qint64 aShopPrice = plan.precio(a, M("5"), M("10"), 21, 0, 0, 0, 0, shop);
    plan.precio(b, M("1"), M("31"), 21, 0, 0, 0, 0, shop);
    plan.precio(a, M("5"), M("99"), 21, 0, 0, 0, 0, shop); // a second price row: ignored
    plan.precio(a, M("5"), M("12"), 21, 0, 0, 0, 0, web);
    plan.precio(other, M("5"), M("50"), 21, 0, 0, 0, 0, shop);
    plan.evolucionPrecio(bWebPrice, 2, 20, 0);
    plan.evolucionPrecio(aShopPrice, 2, 10, 0);
    plan.evolucionPrecio(aShopPrice, 2, 30, 0); // the same year again: ignored

    const qint64 bWebSale = plan.venta(b, 1, FixturePlan::every(4), web);
    const qint64 aWebSale = plan.venta(a, 1, FixturePlan::every(2), web);
    const qint64 aShopSale = plan.venta(a, 1, FixturePlan::every(1), shop);
    plan.venta(b, 1, FixturePlan::every(5), shop);
    plan.venta(other, 1, FixturePlan::every(7), shop);
    plan.evolucionVenta(aWebSale, 2, 50);
    plan.evolucionVenta(bWebSale, 2, 0);
    plan.evolucionVenta(aShopSale, 2, 200);
    plan.evolucionVenta(aWebSale, 2, 100); // the same year again: ignored
    plan.venta(b, 2, FixturePlan::every(40), web);
    plan.venta(a, 2, FixturePlan::every(30), shop);
    plan.venta(a, 2, FixturePlan::every(20), web);
    plan.venta(a, 2, FixturePlan::every(99), shop); // the same member again: ignored

    TComprasVentas engine(&plan.db());
    engine.Calculate();
    // There are five records, one per product and channel with sales rows. The second product
    // named A comes last because of its Orden of 3.
    QCOMPARE(engine.ProductCount(), 5);
    QStringList order;
    for (int i = 0; i < engine.ProductCount(); ++i)
        order << engine.product(i).Name + u'/' + engine.product(i).Segment;
    // Within product A the web record comes first because A's web sales row was entered before its
    // shop row, even though the shop price row came first.
    QCOMPARE(order, (QStringList{"A/Web", "A/Tienda", "B/Web", "B/Tienda", "A/Tienda"}));

    const TProducto *aWeb = engine.FindProduct(QStringLiteral("A"), QStringLiteral("Web"));
    const TProducto *aShop = engine.FindProduct(QStringLiteral("A"), QStringLiteral("Tienda"));
    QCOMPARE(aWeb, &engine.product(0));
    QCOMPARE(aShop, &engine.product(1)); // not the later product of the same name
    QCOMPARE(engine.product(4).Price[1], M("50"));
    QCOMPARE(aShop->Price[1], M("10"));
    // Only the first evolution row for a year counts, so the shop price is 10 × 1.1 = 11 and not a
    // 30 % rise; B on the web reaches 30 × 1.2 = 36.
    QCOMPARE(aShop->Price[2], M("11"));
    QCOMPARE(aWeb->Price[1], M("12"));
    QCOMPARE(aWeb->Price[2], M("12"));
    QCOMPARE(engine.product(2).Price[2], M("36"));
    // Grown from year 1, the web's 2 rises 50 % to 3 and the shop's 1 rises 200 % to 3. Entered by
    // hand, the first year 2 rows give 20 and 30, and the later 99 is ignored.
    QTEST(aWeb->Units[13], "webMonth13");
    QTEST(aShop->Units[13], "shopMonth13");
}

void TestComprasVentas::figuresWithVat()
{
    FixturePlan plan;
    plan.empresa();
    const qint64 p = plan.producto(QStringLiteral("P"), 1);
    const qint64 price = plan.precio(p, M("1.2345"), M("3.3333"), 21, 0, 0, 0, 0);
    plan.evolucionPrecio(price, 2, 100, 0);
    plan.venta(p, 1, {3, 7});

    TComprasVentas engine(&plan.db());
    const TProducto &rec = onlyRecord(engine);
    // The VAT rate is held as a float, so it is compared with a float literal.
    QCOMPARE(rec.VatRate, 21.0f);
    QCOMPARE(rec.MonthSales(1), M("9.9999"));
    QCOMPARE(rec.MonthSalesWithVat(1), M("12.0999"));  // 12.099879
    // Month 2 sells 7 and, with no stock or storage days, buys 7: 7 × 1.2345 = 8.6415.
    QCOMPARE(rec.MonthPurchases(2), M("8.6415"));
    QCOMPARE(rec.MonthPurchasesWithVat(2), M("10.4562")); // 10.456215
    // Month 13 is priced at year 2's price.
    QCOMPARE(rec.Price[2], M("6.6666"));
    // Year 2 repeats year 1's units, so month 13 sells 3 at 6.6666.
    QCOMPARE(rec.MonthSales(13), M("19.9998"));
    QCOMPARE(rec.MonthSalesWithVat(13), M("24.1998")); // 24.199758
    // Year 1 sells ten units at 3.3333.
    QCOMPARE(rec.YearSales(1), M("33.333"));
}

void TestComprasVentas::aggregates()
{
    FixturePlan plan;
    plan.empresa();
    const qint64 a = plan.producto(QStringLiteral("A"), 1);
    const qint64 b = plan.producto(QStringLiteral("B"), 2);
    const qint64 pa = plan.precio(a, M("0.3333"), M("0.5001"), 21, 3, 0, 0, 0);
    plan.precio(b, M("1.1111"), M("2.2222"), 21, 0, 0, 0, 0);
    plan.evolucionPrecio(pa, 2, 0, -10); // cost of A rises in year 2
    plan.venta(a, 1, {1, 1});
    plan.venta(b, 1, {0, 0, 5});

    TComprasVentas engine(&plan.db());
    engine.Calculate();
    QCOMPARE(engine.ProductCount(), 2);
    const TProducto &ra = engine.product(0);
    const TProducto &rb = engine.product(1);

    QCOMPARE(engine.AnnualSales(1), ra.YearSales(1) + rb.YearSales(1));
    QCOMPARE(engine.AnnualSales(1), M("12.1112")); // 2 x 0.5001 + 5 x 2.2222
    // A's margin falls from 33.3533 % to 23.3533 %: cost 0.3833; its one
    // unit in stock at the end of year 1 is revalued by 0.05.
    QCOMPARE(ra.Cost[2], M("0.3833"));
    QCOMPARE(ra.StockRevaluation[2], M("0.05"));
    // Year 1 costs 2 × 0.3333 + 5 × 1.1111 = 6.2221. Year 2 costs 2 × 0.3833 + 5.5555 = 6.3221,
    // less the revaluation.
    QCOMPARE(engine.AnnualCostOfSales(1), M("6.2221"));
    QCOMPARE(engine.AnnualCostOfSales(2), M("6.3221") - M("0.05"));
    // A starts with 3 units and sells 2 in year 1, leaving one valued at the year 1 cost.
    QCOMPARE(engine.YearEndStock(1), M("0.3333"));
    // The unit left is sold in year 2 and only what is sold is bought.
    QCOMPARE(engine.YearEndStock(2), Money());
}

void TestComprasVentas::failures_data()
{
    // Each row damages the database after a good run. It puts text where a number is read, adds a
    // growth that pushes units past the 32-bit range, or drops a table.
    QTest::addColumn<QString>("sabotage");
    QTest::newRow("units that are no number")
        << QStringLiteral("UPDATE Venta SET Mes3 = 'diez'");
    QTest::newRow("price that is no number")
        << QStringLiteral("UPDATE Precio SET Venta = 'caro'");
    QTest::newRow("VAT that is no number")
        << QStringLiteral("UPDATE Precio SET IVA = 'general'");
    QTest::newRow("growth that is no number")
        << QStringLiteral("INSERT INTO EvoluciónVenta (IdVenta, Año, Porcentaje) VALUES (1, 2, 'x')");
    QTest::newRow("units beyond 32 bits")
        << QStringLiteral("INSERT INTO EvoluciónVenta (IdVenta, Año, Porcentaje) VALUES (1, 2, 1e9)");
    QTest::newRow("table missing")
        << QStringLiteral("DROP TABLE EvoluciónPrecio");
}

void TestComprasVentas::failures()
{
    QFETCH(QString, sabotage);

    FixturePlan plan;
    plan.empresa();
    const qint64 p = plan.producto(QStringLiteral("P"), 1);
    plan.precio(p, M("6"), M("10"));
    // The sales row gets id 1, which is the IdVenta the growth rows in the data refer to.
    QCOMPARE(plan.venta(p, 1, FixturePlan::every(1000)), 1);

    TComprasVentas engine(&plan.db());
    engine.Calculate();
    QCOMPARE(engine.ProductCount(), 1);

    plan.exec(sabotage);
    // A failed run throws EDatabaseError and leaves no records and zero sales instead of the
    // previous run's results.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, engine.Calculate());
    QCOMPARE(engine.ProductCount(), 0);
    QCOMPARE(engine.AnnualSales(1), Money());
}

void TestComprasVentas::indicesOutsideTheirRange()
{
    TProducto rec;
    // Monthly arrays take months 1 to 60 and yearly ones years 1 to 5, while StockRevaluation
    // rejects year 1. The out-of-range indices here all throw EOrvalia.
    QVERIFY_THROWS_EXCEPTION(EOrvalia, rec.Units[0]);
    QVERIFY_THROWS_EXCEPTION(EOrvalia, rec.Purchases[61]);
    QVERIFY_THROWS_EXCEPTION(EOrvalia, rec.Price[6]);
    QVERIFY_THROWS_EXCEPTION(EOrvalia, rec.StockRevaluation[1]);
    QVERIFY_THROWS_EXCEPTION(EOrvalia, rec.MonthSales(61));
    QVERIFY_THROWS_EXCEPTION(EOrvalia, rec.YearStock(6));
    QCOMPARE(TProducto::YearOfMonth(12), 1);
    QCOMPARE(TProducto::YearOfMonth(13), 2);
    QCOMPARE(TProducto::YearOfMonth(60), 5);
}

QTEST_GUILESS_MAIN(TestComprasVentas)
#include "tst_comprasventas.moc"
