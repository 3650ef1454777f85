// The annual cash flow on small plans: year-end receivables and payables,
// expense and salary growth, the extra payments, depreciation, loan interest,
// the VAT credit carried across years, the expense group totals, and the
// write-back of dividends and tax with the regeneration of the cash flow rows.

#include "cashflowanual.h"
#include "cashflowfixture.h"

#include <QLocale>

namespace {

constexpr int Years = 5;

TCashFlowAnual &annualTable(CashFlowPlan &p)
{
    auto *table = dynamic_cast<TCashFlowAnual *>(p.mgr.Table(14));
    Q_ASSERT(table);
    return *table;
}

QList<TCellValue> figure(const YearAmounts &amounts)
{
    QList<TCellValue> values;
    for (int y = 1; y <= Years; ++y)
        values << TCellValue(amounts[y]);
    return values;
}

QList<TCellValue> fiveTimes(const QString &amount)
{
    return monies(QStringList(Years, amount));
}

} // namespace

class TestCashFlowAnual : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void receivablesAndPayables_data();
    void receivablesAndPayables();
    void financing();
    void expenseGrowth_data();
    void expenseGrowth();
    void staff_data();
    void staff();
    void depreciation_data();
    void depreciation();
    void loans_data();
    void loans();
    void vat_data();
    void vat();
    void establishmentGroup_data();
    void establishmentGroup();
    void taxAndDividendWriteBack();
};

void TestCashFlowAnual::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
}

void TestCashFlowAnual::receivablesAndPayables_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<QList<TCellValue>>("collections");
    QTest::addColumn<QList<TCellValue>>("receivable");
    QTest::addColumn<QList<TCellValue>>("purchases");
    QTest::addColumn<QList<TCellValue>>("payable");

    // One unit sold at 100 + 21 % and bought at 50 + 21 %, both paid and
    // collected 30 days later.
    QTest::newRow("month 12 into year 2") << 1 << 12 << monthsWith(Years, {2}, "121")
                                          << monthsWith(Years, {1}, "121") << monthsWith(Years, {2}, "60.5")
                                          << monthsWith(Years, {1}, "60.5");
    QTest::newRow("month 60 never collected") << 5 << 12 << monthsWith(Years, {}, "0")
                                              << monthsWith(Years, {5}, "121") << monthsWith(Years, {}, "0")
                                              << monthsWith(Years, {5}, "60.5");
    QTest::newRow("month 11 within the year") << 1 << 11 << monthsWith(Years, {1}, "121")
                                              << monthsWith(Years, {}, "0") << monthsWith(Years, {1}, "60.5")
                                              << monthsWith(Years, {}, "0");
}

void TestCashFlowAnual::receivablesAndPayables()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(QList<TCellValue>, collections);
    QFETCH(QList<TCellValue>, receivable);
    QFETCH(QList<TCellValue>, purchases);
    QFETCH(QList<TCellValue>, payable);

    // Five years entered by hand; the year-1 row exists (the engine makes
    // its records from it) even when it sells nothing.
    CashFlowPlan p({}, QStringLiteral("G"), QStringLiteral("5"));
    const qint64 id = p.plan.producto(QStringLiteral("P"), 1);
    p.plan.precio(id, Money::fromUnits(50), Money::fromUnits(100), 21, 0, 30, 30, 0);
    QList<int> units(12, 0);
    units[month - 1] = 1;
    for (int y = 1; y <= Years; ++y)
        p.plan.venta(id, y, y == year ? units : QList<int>(12, 0));
    p.generate();
    TCashFlowAnual &table = annualTable(p);

    QCOMPARE(rowValues(table, QStringLiteral("P"), Years), collections);
    QCOMPARE(figure(table.YearEndSalesReceivable), receivable);
    QCOMPARE(rowValues(table, QStringLiteral("Compras"), Years), purchases);
    QCOMPARE(figure(table.YearEndPurchasesPayable), payable);
}

void TestCashFlowAnual::financing()
{
    CashFlowPlan p;
    p.financiacion(3, QStringLiteral("Ayuda local"), Money::fromUnits(5000), 14);
    p.financiacion(3, QStringLiteral("Ayuda regional"), Money::fromUnits(2000), 0);
    p.financiacion(2, QStringLiteral("Socios"), Money::fromUnits(9000), 61);
    p.generate();
    TCashFlowAnual &table = annualTable(p);

    QCOMPARE(rowValues(table, QStringLiteral("Subvenciones"), Years),
             monies({"2000", "5000", "0", "0", "0"}));
    QCOMPARE(figure(table.AnnualCapitalSubsidies), monies({"2000", "5000", "0", "0", "0"}));
    // A month past the plan is left out.
    QCOMPARE(rowValues(table, QStringLiteral("Aportación de capital"), Years), fiveTimes("0"));
}

void TestCashFlowAnual::expenseGrowth_data()
{
    QTest::addColumn<QList<double>>("growth"); // percent of years 2..5, 0 for no row
    QTest::addColumn<int>("plazoPago");
    QTest::addColumn<QList<TCellValue>>("payments");
    QTest::addColumn<QList<TCellValue>>("totals");
    QTest::addColumn<QList<TCellValue>>("payable");

    // A monthly expense of 100 without VAT.
    QTest::newRow("10 % in year 2 only") << QList<double>{10, 0, 0, 0} << 0
                                         << monies({"1200", "1320", "1320", "1320", "1320"})
                                         << monies({"1200", "1320", "1320", "1320", "1320"})
                                         << fiveTimes("0");
    QTest::newRow("10 % compounding in years 2 and 3") << QList<double>{10, 10, 0, 0} << 0
                                                       << monies({"1200", "1320", "1452", "1452", "1452"})
                                                       << monies({"1200", "1320", "1452", "1452", "1452"})
                                                       << fiveTimes("0");
    // Paid a month later: December's amount is owed at each year end and
    // paid in January; month 60's is never paid.
    QTest::newRow("paid 30 days later") << QList<double>{10, 0, 0, 0} << 30
                                        << monies({"1100", "1310", "1320", "1320", "1320"})
                                        << monies({"1200", "1320", "1320", "1320", "1320"})
                                        << monies({"100", "110", "110", "110", "110"});
}

void TestCashFlowAnual::expenseGrowth()
{
    QFETCH(QList<double>, growth);
    QFETCH(int, plazoPago);
    QFETCH(QList<TCellValue>, payments);
    QFETCH(QList<TCellValue>, totals);
    QFETCH(QList<TCellValue>, payable);

    CashFlowPlan p;
    const qint64 gasto = p.gasto(p.grupo(2, QStringLiteral("Alquileres")), 0, 1, 0, Money::fromUnits(100), 0,
                                 plazoPago);
    for (int y = 2; y <= Years; ++y) {
        if (growth[y - 2] != 0)
            p.evolucionGasto(gasto, y, growth[y - 2]);
    }
    p.generate();
    TCashFlowAnual &table = annualTable(p);

    QCOMPARE(rowValues(table, QStringLiteral("Alquileres"), Years), payments);
    QCOMPARE(table.ExpenseGroupTotals.size(), 2);
    QCOMPARE(table.ExpenseGroupTotals[1].Name, QStringLiteral("Alquileres"));
    QCOMPARE(figure(table.ExpenseGroupTotals[1].Years), totals);
    QCOMPARE(figure(table.YearEndExpensesPayable), payable);
}

void TestCashFlowAnual::staff_data()
{
    QTest::addColumn<int>("pagasExtra");
    QTest::addColumn<double>("evolucionSueldos");
    QTest::addColumn<double>("headGrowth"); // of the department in year 2
    QTest::addColumn<int>("heads");
    QTest::addColumn<QList<TCellValue>>("personal");

    // Gross 1 000 a month, no withholding.
    QTest::newRow("3 % salary growth") << 0 << 3.0 << 0.0 << 1
        // 1 000, 1 030, 1 060.9, 1 092.727, 1 125.50881 -> 1 125.5088 a month.
        << monies({"12000", "12360", "12730.8", "13112.724", "13506.1056"});
    // Summer payment by the head count of months 1 to 6 of each year.
    QTest::newRow("one extra payment") << 1 << 0.0 << 0.0 << 1 << fiveTimes("13000");
    QTest::newRow("two extra payments") << 2 << 0.0 << 0.0 << 1 << fiveTimes("14000");
    // The third in month 3 of years 2 to 5: 12 person-months / 12 x salary.
    QTest::newRow("third extra payment") << 3 << 0.0 << 0.0 << 1
                                         << monies({"14000", "15000", "15000", "15000", "15000"});
    // Two people grow by 50 % in year 2; year 3 has no row and keeps three.
    QTest::newRow("head count growth") << 0 << 0.0 << 50.0 << 2
                                       << monies({"24000", "36000", "36000", "36000", "36000"});
}

void TestCashFlowAnual::staff()
{
    QFETCH(int, pagasExtra);
    QFETCH(double, evolucionSueldos);
    QFETCH(double, headGrowth);
    QFETCH(int, heads);
    QFETCH(QList<TCellValue>, personal);

    CashFlowPlan p({{QStringLiteral("PagasExtra"), pagasExtra},
                    {QStringLiteral("EvoluciónSueldos"), evolucionSueldos}});
    const qint64 dept = p.departamento(QStringLiteral("Tienda"));
    p.personal(dept, Money::fromUnits(1000), QList<int>(12, heads));
    if (headGrowth != 0)
        p.evolucionPersonal(dept, 2, headGrowth);
    p.generate();
    TCashFlowAnual &table = annualTable(p);

    QCOMPARE(rowValues(table, QStringLiteral("Personal"), Years), personal);
    // Without social security the staff entry is the gross pay.
    QCOMPARE(table.ExpenseGroupTotals.first().Name, QStringLiteral("Personal"));
    QCOMPARE(figure(table.ExpenseGroupTotals.first().Years), personal);
}

void TestCashFlowAnual::depreciation_data()
{
    QTest::addColumn<int>("mes");
    QTest::addColumn<double>("amortizacion");
    QTest::addColumn<QList<TCellValue>>("expected");

    QTest::newRow("12 000 at 20 % from month 1") << 1 << 20.0 << fiveTimes("2400");
    // 13 monthly shares of 1 000 from month 1, the 13th taken back by the
    // remainder in month 13: depreciated exactly once.
    QTest::newRow("100 % in one year") << 1 << 100.0 << monies({"12000", "0", "0", "0", "0"});
    QTest::newRow("bought in month 49") << 49 << 20.0 << monies({"0", "0", "0", "0", "2400"});
    QTest::newRow("no depreciation") << 1 << 0.0 << fiveTimes("0");
}

void TestCashFlowAnual::depreciation()
{
    QFETCH(int, mes);
    QFETCH(double, amortizacion);
    QFETCH(QList<TCellValue>, expected);

    CashFlowPlan p;
    p.inversion(Money::fromUnits(12000), 0, mes, 1, amortizacion);
    p.generate();
    TCashFlowAnual &table = annualTable(p);
    QCOMPARE(figure(table.AnnualDepreciation), expected);
    QCOMPARE(rowValues(table, QStringLiteral("Inversiones"), Years),
             monthsWith(Years, {(mes - 1) / 12 + 1}, "12000"));
}

void TestCashFlowAnual::loans_data()
{
    QTest::addColumn<QString>("importe");
    QTest::addColumn<int>("mes");
    QTest::addColumn<int>("plazo");
    QTest::addColumn<double>("interes");
    QTest::addColumn<QString>("cuota");
    QTest::addColumn<QList<TCellValue>>("instalments");
    QTest::addColumn<QList<TCellValue>>("interest");

    // At 0 % the instalment is Importe / Plazo, as the data entry stores it.
    QTest::newRow("12 000 at 0 % over 12 months") << "12000" << 1 << 12 << 0.0 << "1000"
                                                  << monies({"12000", "0", "0", "0", "0"}) << fiveTimes("0");
    QTest::newRow("across two years") << "12000" << 7 << 12 << 0.0 << "1000"
                                      << monies({"6000", "6000", "0", "0", "0"}) << fiveTimes("0");
    // 1 200 at 12 % over two months from month 12, f = 0.01: interest 12 in
    // the first instalment; payment round4(12 / (1 - 1.01^-2)) = 609.0149;
    // principal 597.0149, then round4(1.01 x 597.0149) = 602.985, whose
    // instalment holds 609.0149 - 602.985 = 6.0299 of interest.
    QTest::newRow("interest split by year") << "1200" << 12 << 2 << 12.0 << "609.0149"
                                            << monies({"609.0149", "609.0149", "0", "0", "0"})
                                            << monies({"12", "6.0299", "0", "0", "0"});
}

void TestCashFlowAnual::loans()
{
    QFETCH(QString, importe);
    QFETCH(int, mes);
    QFETCH(int, plazo);
    QFETCH(double, interes);
    QFETCH(QString, cuota);
    QFETCH(QList<TCellValue>, instalments);
    QFETCH(QList<TCellValue>, interest);

    CashFlowPlan p;
    p.financiacion(1, QStringLiteral("Préstamo"), *Money::parse(importe), mes, plazo, interes,
                   *Money::parse(cuota));
    p.generate();
    TCashFlowAnual &table = annualTable(p);
    QCOMPARE(rowValues(table, QStringLiteral("Préstamos"), Years), instalments);
    QCOMPARE(figure(table.AnnualLoanInterest), interest);
}

void TestCashFlowAnual::vat_data()
{
    QTest::addColumn<int>("saleMonth"); // one unit with 300 of VAT; 0 for none
    QTest::addColumn<QList<TCellValue>>("impuestos");
    QTest::addColumn<QList<TCellValue>>("credit");
    QTest::addColumn<QList<TCellValue>>("publicAdmin");

    // An investment in month 1 pays 210 of VAT.
    QList<TCellValue> creditOnly = fiveTimes("0");
    QTest::newRow("a year of credit") << 0 << creditOnly << fiveTimes("-210") << fiveTimes("0");
    // Sold in month 13: settled in month 16 less the carried credit.
    QTest::newRow("credit deducted in year 2") << 13 << monies({"0", "90", "0", "0", "0"})
                                               << monies({"-210", "0", "0", "0", "0"}) << fiveTimes("0");
    // Sold in month 11: still unsettled at the end of year 1 (owed, 300 less
    // the credit, which is deducted only when settled in month 16).
    QTest::newRow("last quarter owed at year end") << 11 << monies({"0", "90", "0", "0", "0"})
                                                   << monies({"-210", "0", "0", "0", "0"})
                                                   << monies({"300", "0", "0", "0", "0"});
}

void TestCashFlowAnual::vat()
{
    QFETCH(int, saleMonth);
    QFETCH(QList<TCellValue>, impuestos);
    QFETCH(QList<TCellValue>, credit);
    QFETCH(QList<TCellValue>, publicAdmin);

    CashFlowPlan p({}, QStringLiteral("G"), QStringLiteral("5"));
    p.inversion(Money::fromUnits(1000), 21, 1, 1);
    if (saleMonth > 0) {
        const qint64 id = p.plan.producto(QStringLiteral("P"), 1);
        p.plan.precio(id, Money(), Money::fromUnits(1000), 30);
        for (int y = 1; y <= Years; ++y) {
            QList<int> units(12, 0);
            if ((saleMonth - 1) / 12 + 1 == y)
                units[(saleMonth - 1) % 12] = 1;
            p.plan.venta(id, y, units);
        }
    }
    p.generate();
    TCashFlowAnual &table = annualTable(p);

    QList<TCellValue> row = rowValues(table, QStringLiteral("Impuestos"), Years);
    QList<TCellValue> amounts;
    for (const TCellValue &v : row)
        amounts << TCellValue(CashFlowRules::CellMoney(v));
    QCOMPARE(amounts, impuestos);
    // Month 7 of year 1 settles a zero balance: the cell holds money 0.
    QCOMPARE(row.first().kind(), TCellValue::Kind::Money);
    QCOMPARE(figure(table.YearEndVatReceivable), credit);
    QCOMPARE(figure(table.YearEndPublicAdminPayable), publicAdmin);
}

void TestCashFlowAnual::establishmentGroup_data()
{
    QTest::addColumn<bool>("withEstablishment");
    QTest::addColumn<int>("index");

    QTest::newRow("group 1 second by name") << true << 2;
    QTest::newRow("no expense in group 1") << false << -1;
}

void TestCashFlowAnual::establishmentGroup()
{
    QFETCH(bool, withEstablishment);
    QFETCH(int, index);

    CashFlowPlan p;
    p.grupo(1, QStringLiteral("Gastos de primer establecimiento"));
    p.gasto(p.grupo(2, QStringLiteral("Alquileres")), 0, 1, 0, Money::fromUnits(100));
    if (withEstablishment)
        p.gasto(1, 0, 0, 0, Money::fromUnits(900));
    p.generate();
    TCashFlowAnual &table = annualTable(p);

    QCOMPARE(table.EstablishmentGroupIndex.value_or(-1), index);
    QCOMPARE(table.ExpenseGroupTotals.size(), withEstablishment ? 3 : 2);
    if (withEstablishment)
        QCOMPARE(figure(table.ExpenseGroupTotals[2].Years), monies({"900", "0", "0", "0", "0"}));

    // A second generation after the expense is gone clears the index.
    p.plan.exec(QStringLiteral("DELETE FROM Gasto WHERE IdGrupoGasto = 1"));
    p.mgr.GenerateAll();
    QVERIFY(!annualTable(p).EstablishmentGroupIndex.has_value());
}

void TestCashFlowAnual::taxAndDividendWriteBack()
{
    CashFlowPlan p;
    p.financiacion(2, QStringLiteral("Socios"), Money::fromUnits(10000), 1);
    p.generate();
    TCashFlowAnual &table = annualTable(p);

    // Rows: Compras, the three staff rows, no group, Préstamos, Inversiones,
    // Gastos Financieros (RowCount - 3), Dividendo accionistas, Impuestos.
    TSubCFPagosAnual &payments = *table.Payments();
    QCOMPARE(payments.RowCount, 9);
    QCOMPARE(table.DividendRow(), 7);
    QCOMPARE(payments.RowTitles[6].Value, TCellValue("Gastos Financieros"));
    QCOMPARE(payments.RowTitles[7].Value, TCellValue("Dividendo accionistas"));
    QCOMPARE(payments.RowTitles[8].Value, TCellValue("Impuestos"));
    QCOMPARE(payments.Cells[0][7].Value, TCellValue(0));
    QCOMPARE(figure(table.YearEndCash), fiveTimes("10000"));

    // Generated again, the cash flow leaves out the income statement's
    // payments until a schedule is applied; a year outside the plan is
    // refused before anything is written.
    table.Generate();
    TResultSchedule schedule;
    schedule.Depreciation = table.InvestmentDepreciation;
    schedule.Payments = {{2, Money::fromUnits(75), Money::fromUnits(100)},
                         {6, Money::fromUnits(1), Money::fromUnits(1)}};
    QVERIFY_THROWS_EXCEPTION(EOrvalia, table.ApplyResultSchedule(schedule));
    QVERIFY(!table.ResultsApplied());
    QCOMPARE(figure(table.YearEndCash), fiveTimes("10000"));
    schedule.Payments.removeLast();
    table.ApplyResultSchedule(schedule);
    QVERIFY(table.ResultsApplied());

    QCOMPARE(rowValues(table, QStringLiteral("Pagos"), Years), monies({"0", "175", "0", "0", "0"}));
    QCOMPARE(rowValues(table, QStringLiteral("Cash-Flow año"), Years), monies({"10000", "-175", "0", "0", "0"}));
    QCOMPARE(rowValues(table, QStringLiteral("Cash-Flow acumulado"), Years),
             monies({"10000", "9825", "9825", "9825", "9825"}));
    QCOMPARE(figure(table.YearEndCash), monies({"10000", "9825", "9825", "9825", "9825"}));
    QCOMPARE(table.Payments()->Cells[1][7].Value, TCellValue(Money::fromUnits(100)));
    QVERIFY_THROWS_EXCEPTION(EOrvalia, table.ApplyResultSchedule(schedule));
}

QTEST_GUILESS_MAIN(TestCashFlowAnual)
#include "tst_cashflowanual.moc"
