// The return on the investment: the net present value and the internal rate
// of return against a spreadsheet, the payback in year 1, in year 3 and
// never, and the free cash flow of a plan with every kind of financing.

#include "cashflowanual.h"
#include "investreturn.h"
#include "plansettings.h"
#include "resultsplan.h"

#include <cmath>

namespace {

constexpr int ReturnPos = 27;

using Doubles = QList<double>;

QList<Money> units(const QList<int> &amounts)
{
    QList<Money> list;
    for (int a : amounts)
        list << Money::fromUnits(a);
    return list;
}

} // namespace

class TestInvestReturn : public QObject {
    Q_OBJECT

private slots:
    void valueAndRateAgreeWithASpreadsheet_data();
    void valueAndRateAgreeWithASpreadsheet();
    void noRateWithoutASignChange_data();
    void noRateWithoutASignChange();
    void payback_data();
    void payback();
    void freeCashFlowOfAPlan();
};

// The constants were computed by LibreOffice Calc 7 (Debian 12): a flat
// spreadsheet holding each series in A1:A6 (year 0 first), the rate in B1,
// and the formulas =A1+NPV(B1;A2:A6) and =IRR(A1:A6) (NPV discounts its
// first value by one period, so year 0 is added undiscounted), converted
// headless with `soffice --headless --convert-to csv`; the values as printed
// there (the rate of return printed as a percentage, here as a fraction).
void TestInvestReturn::valueAndRateAgreeWithASpreadsheet_data()
{
    QTest::addColumn<Doubles>("flows");
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("npv");
    QTest::addColumn<double>("irr");

    QTest::newRow("growing returns at 10 %")
        << Doubles{-10000, 3000, 3500, 4000, 4500, 5000} << 0.10 << 4803.2610787887 << 0.25751613621871;
    QTest::newRow("two years of outlay at 8 %")
        << Doubles{-50000, -5000, 15000, 20000, 25000, 30000} << 0.08 << 12900.3397262244 << 0.146112386197017;
    QTest::newRow("never paid back, at 10 %")
        << Doubles{-20000, 5000, 5000, 4000, 3000, 2000} << 0.10 << -5026.17183376695 << -0.0195648843082735;
}

void TestInvestReturn::valueAndRateAgreeWithASpreadsheet()
{
    QFETCH(Doubles, flows);
    QFETCH(double, rate);
    QFETCH(double, npv);
    QFETCH(double, irr);
    QVERIFY2(std::abs(ReturnRules::NetPresentValue(flows, rate) - npv) < 1e-6,
             qPrintable(QString::number(ReturnRules::NetPresentValue(flows, rate), 'f', 8)));
    const std::optional<double> found = ReturnRules::InternalRateOfReturn(flows);
    QVERIFY(found);
    QVERIFY2(std::abs(*found - irr) < 1e-8, qPrintable(QString::number(*found, 'f', 12)));
    // At the rate found the value is nil.
    QVERIFY(std::abs(ReturnRules::NetPresentValue(flows, *found)) < 1e-4);
}

void TestInvestReturn::noRateWithoutASignChange_data()
{
    QTest::addColumn<Doubles>("flows");
    QTest::newRow("all positive") << Doubles{1000, 200, 300, 0, 0, 100};
    QTest::newRow("all negative") << Doubles{-1000, -200, -300, -1, -1, -1};
    QTest::newRow("all nil") << Doubles{0, 0, 0, 0, 0, 0};
}

void TestInvestReturn::noRateWithoutASignChange()
{
    QFETCH(Doubles, flows);
    QVERIFY(!ReturnRules::InternalRateOfReturn(flows));
}

void TestInvestReturn::payback_data()
{
    QTest::addColumn<int>("initial");
    QTest::addColumn<QList<int>>("monthly");
    QTest::addColumn<QList<int>>("yearly");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("months");
    QTest::addColumn<QString>("text");

    // −1 000 recovered by 300 a month: −700, −400, −100, +200.
    QTest::newRow("in year 1") << -1000 << QList<int>(12, 300) << QList<int>{0, 0, 0, 0}
                               << int(ReturnRules::Payback::Months) << 4 << QStringLiteral("4 meses");
    // −10 000 + 1 200 in year 1, + 3 000 in year 2 leaves 5 800 to recover
    // from the 8 000 of year 3: 8,7 months, rounded up to 9.
    QTest::newRow("in year 3") << -10000 << QList<int>(12, 100) << QList<int>{3000, 8000, 0, 0}
                               << int(ReturnRules::Payback::Months) << 33 << QStringLiteral("2 años y 9 meses");
    QTest::newRow("exactly at the end of year 2")
        << -2400 << QList<int>(12, 100) << QList<int>{1200, 0, 0, 0} << int(ReturnRules::Payback::Months) << 24
        << QStringLiteral("2 años");
    QTest::newRow("never") << -10000 << QList<int>(12, 100) << QList<int>{1000, 1000, 1000, 1000}
                           << int(ReturnRules::Payback::Never) << 0 << QStringLiteral("No se recupera");
    // A loss in the first months counts as an outlay to recover.
    QTest::newRow("no investment, early losses")
        << 0 << QList<int>{-500, -500, 400, 400, 400, 0, 0, 0, 0, 0, 0, 0} << QList<int>{0, 0, 0, 0}
        << int(ReturnRules::Payback::Months) << 5 << QStringLiteral("5 meses");
    QTest::newRow("nothing to recover") << 0 << QList<int>(12, 10) << QList<int>{0, 0, 0, 0}
                                        << int(ReturnRules::Payback::NothingToRecover) << 0
                                        << QStringLiteral("Sin inversión que recuperar");
}

void TestInvestReturn::payback()
{
    QFETCH(int, initial);
    QFETCH(QList<int>, monthly);
    QFETCH(QList<int>, yearly);
    QFETCH(int, kind);
    QFETCH(int, months);
    QFETCH(QString, text);
    const ReturnRules::Payback p = ReturnRules::PaybackOf(Money::fromUnits(initial), units(monthly), units(yearly));
    QCOMPARE(int(p.kind), kind);
    QCOMPARE(p.months, months);
    QCOMPARE(p.text(), text);
}

// Capital of 10 000 and a loan of 12 000 (0 %, 24 months of 500) in month 1,
// a subsidy of 2 000 in month 3, a machine of 6 000 paid in month 1, sales
// of 1 000 a month at a margin of 40 % with a financial cost of 1 %, a tax
// of 25 % and half the profit paid out.
void TestInvestReturn::freeCashFlowOfAPlan()
{
    ResultsPlan p(25, 50, {{QStringLiteral("GastosFinancieros"), 1.0}});
    p.producto(QStringLiteral("P"), Money::fromUnits(6), Money::fromUnits(10), 100);
    p.financiacion(2, QStringLiteral("Socios"), Money::fromUnits(10000), 1);
    p.financiacion(1, QStringLiteral("Banco"), Money::fromUnits(12000), 1, 24, 0, Money::fromUnits(500));
    p.financiacion(3, QStringLiteral("Ayuda"), Money::fromUnits(2000), 3);
    p.inversion(QStringLiteral("Máquina"), Money::fromUnits(6000), 1, 1, 1, 0, 20);
    p.generate();
    QVERIFY2(p.mgr.GenerationErrors().isEmpty(), qPrintable(p.mgr.GenerationErrors().value(0).Message));

    const auto &table = p.table<TRentabilidadInversion>(ReturnPos);
    const TInvestmentReturn &f = table.Figures();
    const auto &cashFlow = p.table<TCashFlowAnual>(14);
    const QList<TCellValue> flow = yearValues(cashFlow, QStringLiteral("Cash-Flow año"));
    const QList<TCellValue> loans = yearValues(cashFlow, QStringLiteral("Préstamos"));
    const QList<TCellValue> financial = yearValues(cashFlow, QStringLiteral("Gastos Financieros"));
    const QList<TCellValue> dividends = yearValues(cashFlow, QStringLiteral("Dividendo accionistas"));
    QVERIFY(dividends[1].toDouble() > 0);

    QVERIFY(f.HasInitial);
    QCOMPARE(f.Inicial, Money::fromUnits(-6000));
    Money cumulative = f.Inicial;
    for (int y = 1; y <= 5; ++y) {
        // The year's cash flow without the funds received and without what
        // serves them; the machine moves to the start.
        Money expected = CashFlowRules::CellMoney(flow[y - 1])
                         + CashFlowRules::CellMoney(loans[y - 1]) + CashFlowRules::CellMoney(financial[y - 1])
                         + CashFlowRules::CellMoney(dividends[y - 1]);
        if (y == 1)
            expected = expected - Money::fromUnits(24000) + Money::fromUnits(6000);
        QCOMPARE(f.FlujoLibre[y], expected);
        cumulative += expected;
        QCOMPARE(f.Acumulado[y], cumulative);
    }
    // Year 1 month by month adds up to the year.
    Money months;
    for (const Money &m : f.FlujoMensual)
        months += m;
    QCOMPARE(months, f.FlujoLibre[1]);

    // At the default rate of 10 %; the table shows it as 10.00 %.
    QCOMPARE(f.TasaDescuento, 0.10);
    Doubles flows{f.Inicial.toDouble()};
    for (int y = 1; y <= 5; ++y)
        flows << f.FlujoLibre[y].toDouble();
    QCOMPARE(f.Van, ReturnRules::NetPresentValue(flows, 0.10));
    QVERIFY(f.Tir);
    QCOMPARE(table.GetCell(1, rowOf(table, QStringLiteral("Tasa de descuento"))).Value, TCellValue(10.0));
    QCOMPARE(table.GetCell(1, rowOf(table, QStringLiteral("VAN"))).Value, TCellValue(round4(f.Van)));
    QCOMPARE(table.GetCell(1, rowOf(table, QStringLiteral("TIR"))).Value, TCellValue(*f.Tir * 100));
    QCOMPARE(table.GetCell(1, rowOf(table, QStringLiteral("Plazo de recuperación"))).Value,
             TCellValue(f.Plazo.text()));
    QCOMPARE(table.GetCell(1, 0).Value, TCellValue(QStringLiteral("Inicio")));

    // The plan's own rate, once stored, is the one used; the stale tables
    // are generated again.
    PlanSettings::setNumber(p.plan.db(), QString::fromLatin1(PlanSettings::kDiscountRate), 0.08,
                            PlanSettings::kDefaultDiscountRate);
    p.mgr.GenerateAll();
    QCOMPARE(p.table<TRentabilidadInversion>(ReturnPos).Figures().TasaDescuento, 0.08);
    QCOMPARE(p.table<TRentabilidadInversion>(ReturnPos).Figures().Van, ReturnRules::NetPresentValue(flows, 0.08));
}

QTEST_GUILESS_MAIN(TestInvestReturn)
#include "tst_investreturn.moc"
