// The break-even table on three small plans worked out by hand: one without
// sales, one selling below cost and one that covers its fixed costs in
// month 9; the two splits of the costs against the income statement.

#include "breakeven.h"
#include "ctaresult.h"
#include "plancalendar.h"
#include "resultsplan.h"

namespace {

constexpr int BreakEvenPos = 24;

} // namespace

class TestBreakEven : public QObject {
    Q_OBJECT

private slots:
    void planWithoutSales();
    void negativeMargin();
    void normalPlan();
    void monthReached_data();
    void monthReached();
};

// Only a monthly expense: no sales level covers it.
void TestBreakEven::planWithoutSales()
{
    ResultsPlan p(0);
    p.grupo(2, QStringLiteral("Alquileres"));
    p.gasto(2, Money::fromUnits(250), 0, 1, 0);
    p.generate();
    QVERIFY2(p.mgr.GenerationErrors().isEmpty(), qPrintable(p.mgr.GenerationErrors().value(0).Message));

    const auto &table = p.table<TUmbralRentabilidad>(BreakEvenPos);
    const TBreakEven &f = table.Figures();
    QCOMPARE(f.Ventas[1], Money());
    QCOMPARE(f.CostesFijos[1], Money::fromUnits(3000));
    QCOMPARE(f.MargenPct[1], 0.0);
    QVERIFY(!f.Reachable[1]);
    QCOMPARE(f.Umbral[1], Money());
    QVERIFY(!f.Month);
    // The break-even and the safety margin are 0 and marked.
    const int umbral = rowOf(table, QStringLiteral("Umbral de rentabilidad"));
    QCOMPARE(table.GetCell(1, umbral).Value, TCellValue(Money()));
    QCOMPARE(table.GetCell(1, umbral).Color, qint32(clTotal));
    QCOMPARE(table.GetCell(1, umbral + 1).Color, qint32(clTotal));
    QCOMPARE(table.GetCell(1, rowOf(table, QStringLiteral("Mes en que se alcanza el umbral"))).Value,
             TCellValue(QStringLiteral("No se alcanza")));
}

// Bought at 10, sold at 6: every sale loses.
void TestBreakEven::negativeMargin()
{
    ResultsPlan p(0);
    p.producto(QStringLiteral("P"), Money::fromUnits(10), Money::fromUnits(6), 100);
    p.generate();
    QVERIFY2(p.mgr.GenerationErrors().isEmpty(), qPrintable(p.mgr.GenerationErrors().value(0).Message));

    const auto &table = p.table<TUmbralRentabilidad>(BreakEvenPos);
    const TBreakEven &f = table.Figures();
    QCOMPARE(f.Ventas[1], Money::fromUnits(7200));
    QCOMPARE(f.Margen[1], Money::fromUnits(-4800));
    QCOMPARE(f.MargenPct[1], -4800.0 / 7200 * 100);
    QVERIFY(!f.Reachable[1]);
    QCOMPARE(f.Umbral[1], Money());
    QCOMPARE(f.Seguridad[1], 0.0);
    QVERIFY(!f.Month);
    const int umbral = rowOf(table, QStringLiteral("Umbral de rentabilidad"));
    QCOMPARE(table.GetCell(3, umbral).Color, qint32(clTotal));
}

// Bought at 6, sold at 10, 100 units a month from month 4 of year 1 (every
// month later), a financial cost of 1 % on sales, a monthly rent of 100, a
// machine of 6 000 depreciated 20 % a year, a loan of 12 000 at 5,5 % over
// 60 months from month 1. Year 1: sales 9 000, variable costs 5 400 + 90,
// margin 3 510 (39 %); month by month 390 from month 4 against
// (1 200 + 1 200 + interest) / 12, so month 9.
void TestBreakEven::normalPlan()
{
    ResultsPlan p(0, 0, {{QStringLiteral("GastosFinancieros"), 1.0}});
    const qint64 id = p.plan.producto(QStringLiteral("P"), 1);
    p.plan.precio(id, Money::fromUnits(6), Money::fromUnits(10), 0);
    p.plan.venta(id, 1, {0, 0, 0, 100, 100, 100, 100, 100, 100, 100, 100, 100});
    for (int y = 2; y <= 5; ++y)
        p.plan.venta(id, y, FixturePlan::every(100));
    p.grupo(2, QStringLiteral("Alquileres"));
    p.gasto(2, Money::fromUnits(100), 0, 1, 0);
    p.inversion(QStringLiteral("Máquina"), Money::fromUnits(6000), 1, 1, 1, 0, 20);
    p.financiacion(1, QStringLiteral("Banco"), Money::fromUnits(12000), 1, 60, 5.5, money("229.2139"));
    p.generate();
    QVERIFY2(p.mgr.GenerationErrors().isEmpty(), qPrintable(p.mgr.GenerationErrors().value(0).Message));

    const auto &table = p.table<TUmbralRentabilidad>(BreakEvenPos);
    const TBreakEven &f = table.Figures();
    const auto &cashFlow = p.table<TCashFlowAnual>(14);
    QCOMPARE(f.Ventas[1], Money::fromUnits(9000));
    QCOMPARE(f.CostesVariables[1], Money::fromUnits(5490));
    QCOMPARE(f.Margen[1], Money::fromUnits(3510));
    QCOMPARE(f.MargenPct[1], 39.0);
    const Money interest = cashFlow.AnnualLoanInterest[1];
    QVERIFY(interest > Money::fromUnits(500) && interest < Money::fromUnits(700));
    QCOMPARE(f.CostesFijos[1], Money::fromUnits(1200 + 1200) + interest);
    QVERIFY(f.Reachable[1]);
    QCOMPARE(f.Umbral[1], round4(f.CostesFijos[1].toDouble() * 9000 / 3510));
    QCOMPARE(f.Seguridad[1], (9000 - f.Umbral[1].toDouble()) / 9000 * 100);
    // Month by month: 390 × (m − 3) against the fixed costs × m / 12.
    std::optional<int> expected;
    for (int m = 1; m <= 12 && !expected; ++m) {
        if (390.0 * qMax(0, m - 3) * 12 >= f.CostesFijos[1].toDouble() * m)
            expected = m;
    }
    QCOMPARE(expected, std::optional<int>(9));
    QCOMPARE(f.Month, expected);
    const int monthRow = rowOf(table, QStringLiteral("Mes en que se alcanza el umbral"));
    QCOMPARE(table.GetCell(1, monthRow).Value, TCellValue(MonthLabelOf(*expected, 1)));
    QVERIFY(table.GetCell(2, monthRow).Value.toString().isEmpty());

    // The two splits cover every cost of the income statement: margin less
    // fixed costs is the profit before tax less the subsidies, every year.
    const TResultTable &income = *p.mgr.Table(15);
    const QList<TCellValue> profit = yearValues(income, QStringLiteral("Beneficio antes de impuestos"));
    for (int y = 1; y <= 5; ++y) {
        QCOMPARE(TCellValue(f.Margen[y] - f.CostesFijos[y]), profit[y - 1]);
        QCOMPARE(table.GetCell(y, rowOf(table, QStringLiteral("Ventas"))).Format.text(),
                 QStringLiteral("###,###,##0"));
        QCOMPARE(table.GetCell(y, rowOf(table, QStringLiteral("% Margen de contribución"))).Format.text(),
                 QStringLiteral("##0.00%"));
    }
    // Later years sell 100 units every month.
    QCOMPARE(f.Ventas[2], Money::fromUnits(12000));

    // The chart: sales and break-even, one series each.
    QCOMPARE(table.BlockCount(), 2);
    QCOMPARE(table.Block(0)->ColTotals[0].Value, TCellValue(QStringLiteral("Ventas")));
    QCOMPARE(table.Block(0)->ColTotals[1].Value, TCellValue(f.Ventas[1]));
    QCOMPARE(table.Block(1)->ColTotals[0].Value, TCellValue(QStringLiteral("Umbral de rentabilidad")));
    QCOMPARE(table.Block(1)->ColTotals[2].Value, TCellValue(f.Umbral[2]));
}

void TestBreakEven::monthReached_data()
{
    QTest::addColumn<QList<int>>("contribution");
    QTest::addColumn<int>("fixed");
    QTest::addColumn<int>("month"); // 0: never

    QTest::newRow("covered from the first month") << QList<int>(12, 100) << 1200 << 1;
    QTest::newRow("exactly covered in month 8")
        << QList<int>{0, 0, 0, 400, 400, 400, 400, 400, 400, 400, 400, 400} << 3000 << 8;
    QTest::newRow("covered only by the year's end") << QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1200} << 1200 << 12;
    QTest::newRow("never covered") << QList<int>(12, 99) << 1200 << 0;
    QTest::newRow("no margin") << QList<int>(12, 0) << 0 << 0;
}

void TestBreakEven::monthReached()
{
    QFETCH(QList<int>, contribution);
    QFETCH(int, fixed);
    QFETCH(int, month);
    QList<Money> amounts;
    for (int c : contribution)
        amounts << Money::fromUnits(c);
    const std::optional<int> reached = TUmbralRentabilidad::MonthReached(amounts, Money::fromUnits(fixed));
    QCOMPARE(reached.value_or(0), month);
}

QTEST_GUILESS_MAIN(TestBreakEven)
#include "tst_breakeven.moc"
