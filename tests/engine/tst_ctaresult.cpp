// The income statement on small plans: its rows and marks, the figures of a
// plan computed by hand, the first-establishment fifths, the tax and dividend
// written into the annual cash flow, and repeated generations that must not
// count the fifths or the tax twice.

#include "balance.h"
#include "cashflowanual.h"
#include "ctaresult.h"
#include "resultsplan.h"

#include <QLocale>

namespace {

// Positions of the annual cash flow, income statement and balance in the plan's table manager;
// every test looks its tables up by these indexes through p.table and p.mgr.
constexpr int CashFlowPos = 14;
constexpr int IncomePos = 15;
constexpr int BalancePos = 16;

using Snapshot = QList<QList<TCellType>>;

// Every visible cell of a table.
Snapshot snapshot(const TResultTable &table)
{
    // The outer loop walks rows and the inner loop columns, but GetCell takes the column first, so
    // each inner list is one visible row from left to right. Two snapshots are equal only when
    // every visible cell matches, which lets generatedAgain catch any change a regeneration makes.
    Snapshot rows;
    for (int r = 0; r < table.VisibleRowCount(); ++r) {
        QList<TCellType> row;
        for (int c = 0; c < table.VisibleColCount(); ++c)
            row << table.GetCell(c, r);
        rows << row;
    }
    return rows;
}

// Builds a money cell from decimal text through money, so expected lists can mix money cells with
// the integer zero below.
TCellValue m(const char *amount)
{
    return TCellValue(money(amount));
}

// An integer-typed zero, not a money zero. It is expected wherever a row keeps an integer 0
// instead of a money cell, as the cash flow's dividend row does.
const TCellValue i0 = TCellValue(0);

} // namespace

// Runs under QTest: each private slot is a test function, and each slot ending in _data feeds rows
// to the slot of the same name.
class TestCtaResult : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void layout_data();
    void layout();
    void figures();
    void establishmentExpenses_data();
    void establishmentExpenses();
    void taxAndDividend_data();
    void taxAndDividend();
    void generatedAgain_data();
    void generatedAgain();
    void balanceRefusesAStaleIncomeStatement();
};

void TestCtaResult::initTestCase()
{
    // Sets the default locale once for the whole run, before the first test. Every table built
    // afterwards therefore formats under Spanish for Spain, which is what the Spanish captions and
    // formats compared below expect.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
}

void TestCtaResult::layout_data()
{
    QTest::addColumn<bool>("expenses");
    QTest::addColumn<QStringList>("groupRows");

    // With no groups, the caption list stays at its fourteen fixed entries.
    QTest::newRow("no expenses") << false << QStringList{};
    // Groups by name; the first-establishment group has no row.
    QTest::newRow("two groups and first establishment")
        << true << QStringList{QStringLiteral("  Alquiler"), QStringLiteral("  Seguros")};
}

void TestCtaResult::layout()
{
    QFETCH(bool, expenses);
    QFETCH(QStringList, groupRows);

    ResultsPlan p;
    if (expenses) {
        // Group 1 holds the first-establishment expense of 1 000. The other two groups are created
        // as Seguros and then Alquiler, yet the expected rows put Alquiler first.
        p.grupo(1, QStringLiteral("Primer establecimiento"));
        p.grupo(2, QStringLiteral("Seguros"));
        p.grupo(3, QStringLiteral("Alquiler"));
        p.gasto(1, Money::fromUnits(1000));
        // Seguros gets two expenses, 50 and 70, yet the layout expects only one row for the group.
        p.gasto(2, Money::fromUnits(50), 0, 1, 0);
        p.gasto(2, Money::fromUnits(70), 0, 1, 0);
        p.gasto(3, Money::fromUnits(100), 0, 1, 0);
    }
    p.generate();
    // The error string is checked before the cast below, so a failed generation reports its
    // message here rather than as a later mismatch.
    QCOMPARE(p.mgr.TableError(IncomePos), QString());
    const TCtaResult &table = p.table<TCtaResult>(IncomePos);

    const QStringList captions = QStringList{QStringLiteral("Año"), QStringLiteral("Ventas"),
                                             QStringLiteral("Coste de ventas"), QStringLiteral("Margen bruto"),
                                             QStringLiteral("Costes fijos"), QStringLiteral("  Personal")}
        + groupRows
        + QStringList{QStringLiteral("Beneficio antes de amortizaciones"), QStringLiteral("  Amortizaciones"),
                      QStringLiteral("Beneficio de explotación"), QStringLiteral("  Resultados financieros"),
                      QStringLiteral("  Subvenciones de capital"), QStringLiteral("Beneficio antes de impuestos"),
                      QStringLiteral("  Impuestos"), QStringLiteral("Beneficio después de impuestos")};
    QCOMPARE(captionsOf(table), captions);
    // The 14 fixed captions give 13 block rows, one fewer than the caption count. Each group adds
    // one to both counts.
    QCOMPARE(table.Block(0)->RowCount, 13 + int(groupRows.size()));

    // Header, widths, identity.
    QCOMPARE(table.Id, quint8(7));
    QCOMPARE(table.Title, QStringLiteral("Cuenta de Resultados"));
    QVERIFY(table.IsTable);
    QVERIFY(!table.IsChart);
    // One caption column plus five year columns.
    QCOMPARE(table.VisibleColCount(), 6);
    QCOMPARE(table.GetCell(0, 0), cell(QStringLiteral("Año"), QString(), alNumber, clTotal));
    for (int y = 1; y <= 5; ++y) {
        // For y = 1 to 5, the year columns are headed 2024 to 2028.
        QCOMPARE(table.GetCell(y, 0), cell(QString::number(2023 + y), QString(), alHeading, clTotal));
        QCOMPARE(table.ColWidth(y), 60);
    }
    // The caption column is wider: 157 against 60 for each year column.
    QCOMPARE(table.ColWidth(0), 157);

    // Marks: subtotals, the final total, plain rows; "Costes fijos" has no
    // values.
    const QStringList subtotals{QStringLiteral("Margen bruto"), QStringLiteral("Beneficio antes de amortizaciones"),
                                QStringLiteral("Beneficio de explotación"),
                                QStringLiteral("Beneficio antes de impuestos")};
    // Row 0 is the header checked above, so the marks are checked from row 1.
    for (int r = 1; r < table.VisibleRowCount(); ++r) {
        const QString caption = table.GetCell(0, r).Value.toString();
        // Each caption maps to one mark: clSubtotal for the four subtotals, clTotal for the
        // after-tax line, and clWhite for every other row, group rows and Personal included.
        const qint32 color = subtotals.contains(caption)                              ? clSubtotal
            : caption == QStringLiteral("Beneficio después de impuestos") ? clTotal
                                                                                      : clWhite;
        QCOMPARE(table.GetCell(0, r).Color, color);
        for (int y = 1; y <= 5; ++y) {
            const TCellType c = table.GetCell(y, r);
            // Costes fijos is a heading row. Its year cells are empty text cells, and they skip
            // the money checks below.
            if (caption == QStringLiteral("Costes fijos")) {
                QCOMPARE(c, cell(QString(), QString(), alText, clWhite));
                continue;
            }
            // The caption is passed as the failure message, so a failing row is named in the
            // output.
            QVERIFY2(c.Value.isMoney(), qPrintable(caption));
            QCOMPARE(c.Format, QStringLiteral("###,##0"));
            QCOMPARE(c.Align, alNumber);
            QCOMPARE(c.Color, color);
        }
    }
}

void TestCtaResult::figures()
{
    // Sales 12 000 a year at a cost of 4 800; rent 1 200 a year; a
    // first-establishment expense of 1 000 (200 a year); an investment of
    // 12 000 depreciated at 20 % (2 400 a year); financial cost 1 % of
    // sales; a subsidy of 500 in year 1.
    ResultsPlan p(25, 0, {{QStringLiteral("GastosFinancieros"), 1.0}});
    // 10 units at a price of 100 give 100 × 10 × 12 = 12 000 of sales a year. At a cost of 40
    // each, they give 4 800.
    p.producto(QStringLiteral("P"), Money::fromUnits(40), Money::fromUnits(100), 10);
    p.grupo(1, QStringLiteral("Primer establecimiento"));
    p.grupo(2, QStringLiteral("Alquiler"));
    p.gasto(1, Money::fromUnits(1000));
    // An amount of 100 entered this way yields 1 200 a year, as the Alquiler row checks.
    p.gasto(2, Money::fromUnits(100), 0, 1, 0);
    p.inversion(QStringLiteral("Equipo"), Money::fromUnits(12000), 1, 1, 1, 0, 20);
    p.financiacion(3, QStringLiteral("Ayuda"), Money::fromUnits(500), 1);
    p.generate();
    const TCtaResult &t = p.table<TCtaResult>(IncomePos);

    QCOMPARE(yearValues(t, QStringLiteral("Ventas")), years("12000", "12000", "12000", "12000", "12000"));
    QCOMPARE(yearValues(t, QStringLiteral("Coste de ventas")), years("4800", "4800", "4800", "4800", "4800"));
    QCOMPARE(yearValues(t, QStringLiteral("Margen bruto")), years("7200", "7200", "7200", "7200", "7200"));
    QCOMPARE(yearValues(t, QStringLiteral("  Personal")), years("0", "0", "0", "0", "0"));
    // The 7 200 margin less 1 200 of rent gives 6 000 on the next row. The 1 000 of first
    // establishment is not part of it.
    QCOMPARE(yearValues(t, QStringLiteral("  Alquiler")), years("1200", "1200", "1200", "1200", "1200"));
    QCOMPARE(yearValues(t, QStringLiteral("Beneficio antes de amortizaciones")),
             years("6000", "6000", "6000", "6000", "6000"));
    // 2 400 from the equipment plus the 200 fifth of the first-establishment expense.
    QCOMPARE(yearValues(t, QStringLiteral("  Amortizaciones")), years("2600", "2600", "2600", "2600", "2600"));
    QCOMPARE(yearValues(t, QStringLiteral("Beneficio de explotación")),
             years("3400", "3400", "3400", "3400", "3400"));
    // 1 % of 12 000 in sales, entered as a negative.
    QCOMPARE(yearValues(t, QStringLiteral("  Resultados financieros")),
             years("-120", "-120", "-120", "-120", "-120"));
    QCOMPARE(yearValues(t, QStringLiteral("  Subvenciones de capital")), years("500", "0", "0", "0", "0"));
    // 3 400 - 120 + 500 = 3 780 in year 1, and 3 280 once the subsidy stops.
    QCOMPARE(yearValues(t, QStringLiteral("Beneficio antes de impuestos")),
             years("3780", "3280", "3280", "3280", "3280"));
    // 25 % of 3 780 is 945 and 25 % of 3 280 is 820, leaving 2 835 and 2 460 after tax.
    QCOMPARE(yearValues(t, QStringLiteral("  Impuestos")), years("945", "820", "820", "820", "820"));
    QCOMPARE(yearValues(t, QStringLiteral("Beneficio después de impuestos")),
             years("2835", "2460", "2460", "2460", "2460"));
    // ProfitBeforeTax carries the same year figures as the visible row.
    QCOMPARE(figure(t.ProfitBeforeTax), years("3780", "3280", "3280", "3280", "3280"));
}

void TestCtaResult::establishmentExpenses_data()
{
    QTest::addColumn<int>("meses");
    QTest::addColumn<int>("anos");
    // One list serves as both the expected Amortizaciones row and the cash flow's
    // AnnualDepreciation.
    QTest::addColumn<QList<TCellValue>>("depreciation");

    // Once in month 1: 1 000 in year 1, a fifth each year.
    QTest::newRow("1 000 once") << 0 << 0 << years("200", "200", "200", "200", "200");
    // Yearly: 1 000 in every year, yet only the first year's is spread.
    QTest::newRow("1 000 every year") << 0 << 1 << years("200", "200", "200", "200", "200");
    // Monthly 0.0007: 0.0084 a year, a fifth 0.00168 rounded each year.
    QTest::newRow("fifths rounded") << 1 << 0 << years("0.0017", "0.0017", "0.0017", "0.0017", "0.0017");
}

void TestCtaResult::establishmentExpenses()
{
    QFETCH(int, meses);
    QFETCH(int, anos);
    QFETCH(QList<TCellValue>, depreciation);

    ResultsPlan p;
    p.grupo(1, QStringLiteral("Primer establecimiento"));
    // meses selects both the amount and the frequency. A nonzero meses enters the tiny monthly
    // amount that exercises rounding; otherwise 1 000 is entered with the given anos.
    p.gasto(1, meses ? money("0.0007") : Money::fromUnits(1000), 0, meses, anos);
    p.generate();
    const TCtaResult &t = p.table<TCtaResult>(IncomePos);
    const TCashFlowAnual &cashFlow = p.table<TCashFlowAnual>(CashFlowPos);

    // The group gets no row of its own. Its cost reaches the statement only through
    // Amortizaciones.
    QCOMPARE(rowOf(t, QStringLiteral("  Primer establecimiento")), -1);
    QCOMPARE(yearValues(t, QStringLiteral("  Amortizaciones")), depreciation);
    // The statement and the cash flow must agree year by year on the same fifths.
    QCOMPARE(figure(cashFlow.AnnualDepreciation), depreciation);
    // Not a fixed cost.
    QCOMPARE(yearValues(t, QStringLiteral("Beneficio antes de amortizaciones")), years("0", "0", "0", "0", "0"));
}

void TestCtaResult::taxAndDividend_data()
{
    QTest::addColumn<double>("tax");
    QTest::addColumn<double>("payout");
    QTest::addColumn<int>("subsidyMonth");
    QTest::addColumn<QString>("subsidy");
    QTest::addColumn<QString>("expense");
    QTest::addColumn<QList<TCellValue>>("profit");
    QTest::addColumn<QList<TCellValue>>("incomeTax");
    // Built from i0 and m, so that years without a payment can expect an integer 0.
    QTest::addColumn<QList<TCellValue>>("cashDividends");
    // The VAT settlement leaves money cells in the tax row; the dividend
    // row keeps the integer 0 of the cash flow where nothing is paid.
    QTest::addColumn<QList<TCellValue>>("cashTaxes");
    // In the first row, cash is 1 001 in year 1. Once both payments leave in year 2, it is 1 001 -
    // 250.25 - 375.375 = 375.375.
    QTest::addColumn<QList<TCellValue>>("yearEndCash");

    // 1 001 in year 1: tax 250.25, dividend (1 001 - 250.25) / 2, both paid
    // in year 2.
    QTest::newRow("1 001 at 25 % and 50 %")
        << 25.0 << 50.0 << 1 << QStringLiteral("1001") << QString() << years("1001", "0", "0", "0", "0")
        << years("250.25", "0", "0", "0", "0") << QList<TCellValue>{i0, m("375.375"), i0, i0, i0}
        << years("0", "250.25", "0", "0", "0")
        << years("1001", "375.375", "375.375", "375.375", "375.375");
    // Month 13 falls in year 2, so everything moves one year later. The tax is 33 % of 1 001 =
    // 330.33, the dividend is (1 001 - 330.33) / 2 = 335.335, and year 3 cash is 1 001 - 330.33 -
    // 335.335 = 335.335.
    QTest::newRow("1 001 in year 2 at 33 % and 50 %")
        << 33.0 << 50.0 << 13 << QStringLiteral("1001") << QString() << years("0", "1001", "0", "0", "0")
        << years("0", "330.33", "0", "0", "0") << QList<TCellValue>{i0, i0, m("335.335"), i0, i0}
        << years("0", "0", "330.33", "0", "0")
        << years("0", "1001", "335.335", "335.335", "335.335");
    // A loss: no tax, no dividend.
    QTest::newRow("loss") << 25.0 << 50.0 << 1 << QString() << QStringLiteral("500")
                          << years("-500", "0", "0", "0", "0") << years("0", "0", "0", "0", "0")
                          << QList<TCellValue>(5, i0) << years("0", "0", "0", "0", "0")
                          << years("-500", "-500", "-500", "-500", "-500");
    // Year 5 is taxed in the statement but never paid in the cash flow.
    QTest::newRow("profit of year 5") << 25.0 << 50.0 << 49 << QStringLiteral("1000") << QString()
                                      << years("0", "0", "0", "0", "1000") << years("0", "0", "0", "0", "250")
                                      << QList<TCellValue>(5, i0) << years("0", "0", "0", "0", "0")
                                      << years("0", "0", "0", "0", "1000");
}

void TestCtaResult::taxAndDividend()
{
    QFETCH(double, tax);
    QFETCH(double, payout);
    QFETCH(int, subsidyMonth);
    QFETCH(QString, subsidy);
    QFETCH(QString, expense);
    QFETCH(QList<TCellValue>, profit);
    QFETCH(QList<TCellValue>, incomeTax);
    QFETCH(QList<TCellValue>, cashDividends);
    QFETCH(QList<TCellValue>, cashTaxes);
    QFETCH(QList<TCellValue>, yearEndCash);

    // Both tax and payout are percentages, 25 and 50 in most rows.
    ResultsPlan p(tax, payout);
    // Months count from 1 across the five years: month 1 opens year 1, 13 opens year 2 and 49
    // opens year 5.
    if (!subsidy.isEmpty())
        p.financiacion(3, QStringLiteral("Ayuda"), *Money::parse(subsidy), subsidyMonth);
    if (!expense.isEmpty()) {
        p.grupo(2, QStringLiteral("Varios"));
        // Given only a group and an amount, gasto enters the expense once. That is what gives the
        // loss row its single -500 in year 1.
        p.gasto(2, *Money::parse(expense));
    }
    p.generate();
    const TCtaResult &t = p.table<TCtaResult>(IncomePos);
    const TCashFlowAnual &cashFlow = p.table<TCashFlowAnual>(CashFlowPos);

    QCOMPARE(figure(t.ProfitBeforeTax), profit);
    QCOMPARE(yearValues(t, QStringLiteral("Beneficio antes de impuestos")), profit);
    QCOMPARE(yearValues(t, QStringLiteral("  Impuestos")), incomeTax);
    QCOMPARE(yearValues(cashFlow, QStringLiteral("Dividendo accionistas")), cashDividends);
    QCOMPARE(yearValues(cashFlow, QStringLiteral("Impuestos")), cashTaxes);
    // The cash flow rows below take the payments in.
    QCOMPARE(figure(cashFlow.YearEndCash), yearEndCash);
    QCOMPARE(yearValues(cashFlow, QStringLiteral("Cash-Flow acumulado")), yearEndCash);
    // Pagos must equal the sum of the rows below it, down to the row just after the dividend row.
    // The loop adds those rows for each year.
    const int pagos = rowOf(cashFlow, QStringLiteral("Pagos"));
    const int dividends = rowOf(cashFlow, QStringLiteral("Dividendo accionistas"));
    for (int y = 1; y <= 5; ++y) {
        TCellValue sum = 0;
        for (int r = pagos + 1; r <= dividends + 1; ++r)
            sum = sum + cashFlow.GetCell(y, r).Value;
        // Both sides go through CellMoney because the cells mix integer zeros with money, and the
        // sum starts from an integer 0.
        QCOMPARE(CashFlowRules::CellMoney(cashFlow.GetCell(y, pagos).Value), CashFlowRules::CellMoney(sum));
    }
}

void TestCtaResult::generatedAgain_data()
{
    QTest::addColumn<bool>("cashFlowFirst");
    QTest::addColumn<int>("times");

    QTest::newRow("income statement again") << false << 1;
    QTest::newRow("income statement three more times") << false << 3;
    QTest::newRow("cash flow and income statement again") << true << 1;
}

void TestCtaResult::generatedAgain()
{
    QFETCH(bool, cashFlowFirst);
    QFETCH(int, times);

    // Tax 25 %, payout 50 %.
    ResultsPlan p(25, 50);
    p.grupo(1, QStringLiteral("Primer establecimiento"));
    p.gasto(1, Money::fromUnits(1000));
    p.financiacion(3, QStringLiteral("Ayuda"), Money::fromUnits(3000), 1);
    p.generate();
    TCashFlowAnual &cashFlow = p.table<TCashFlowAnual>(CashFlowPos);
    TCtaResult &income = p.table<TCtaResult>(IncomePos);
    TBalance &balance = p.table<TBalance>(BalancePos);

    // Once: 200 a year; profit 3 000 - 200 = 2 800, then -200; tax 700 and
    // dividend 1 050 paid in year 2.
    QCOMPARE(figure(cashFlow.AnnualDepreciation), years("200", "200", "200", "200", "200"));
    QCOMPARE(figure(income.ProfitBeforeTax), years("2800", "-200", "-200", "-200", "-200"));
    QCOMPARE(yearValues(cashFlow, QStringLiteral("Impuestos")), years("0", "700", "0", "0", "0"));
    // 3 000 of subsidy less the 1 000 expense leaves 2 000 in year 1. Year 2 pays the 700 and the
    // 1 050, leaving 250.
    QCOMPARE(figure(cashFlow.YearEndCash), years("2000", "250", "250", "250", "250"));
    // These snapshots, taken after the first full generation, are the reference that every later
    // state must equal.
    const Snapshot cashFlowOnce = snapshot(cashFlow);
    const Snapshot incomeOnce = snapshot(income);
    const Snapshot balanceOnce = snapshot(balance);

    // The income statement reads the cash flow and never changes it; the
    // cash flow takes the schedule once per generation of its own.
    const QList<TResultSchedule::Payment> paymentsOnce = income.Schedule().Payments;
    if (cashFlowFirst)
        cashFlow.Generate();
    for (int i = 0; i < times; ++i)
        income.Generate();
    if (cashFlowFirst)
        cashFlow.ApplyResultSchedule(income.Schedule());
    // Whichever branch ran, the cash flow already holds the schedule. A second application must
    // throw EOrvalia rather than count the tax twice.
    QVERIFY_THROWS_EXCEPTION(EOrvalia, cashFlow.ApplyResultSchedule(income.Schedule()));
    // The balance is regenerated last, once the cash flow holds the schedule again.
    balance.Generate();

    QCOMPARE(income.Schedule().Payments.size(), paymentsOnce.size());
    // The first payment still falls in year 2, with the same tax and dividend.
    QCOMPARE(income.Schedule().Payments[0].Year, 2);
    QCOMPARE(income.Schedule().Payments[0].Tax, Money::fromUnits(700));
    QCOMPARE(income.Schedule().Payments[0].Dividend, Money::fromUnits(1050));

    QCOMPARE(figure(cashFlow.AnnualDepreciation), years("200", "200", "200", "200", "200"));
    QCOMPARE(snapshot(cashFlow), cashFlowOnce);
    QCOMPARE(snapshot(income), incomeOnce);
    QCOMPARE(snapshot(balance), balanceOnce);
}

void TestCtaResult::balanceRefusesAStaleIncomeStatement()
{
    ResultsPlan p(25, 50);
    p.financiacion(3, QStringLiteral("Ayuda"), Money::fromUnits(3000), 1);
    p.generate();
    // No table reported an error during the first full generation.
    QCOMPARE(p.mgr.GenerationErrors().size(), 0);

    // The cash flow alone again: its tax and dividends are gone, so the
    // balance would read a cash it does not match.
    TCashFlowAnual &cashFlow = p.table<TCashFlowAnual>(CashFlowPos);
    QVERIFY(cashFlow.ResultsApplied());
    // Generating the cash flow by itself clears ResultsApplied.
    cashFlow.Generate();
    QVERIFY(!cashFlow.ResultsApplied());
    // In this state the balance refuses to generate and throws EOrvalia.
    QVERIFY_THROWS_EXCEPTION(EOrvalia, p.table<TBalance>(BalancePos).Generate());

    // The order matters: regenerate the income statement, apply its schedule to the cash flow, and
    // only then generate the balance.
    p.table<TCtaResult>(IncomePos).Generate();
    cashFlow.ApplyResultSchedule(p.table<TCtaResult>(IncomePos).Schedule());
    QVERIFY(cashFlow.ResultsApplied());
    p.table<TBalance>(BalancePos).Generate();
    // 25 % of 3 000 is 750, and the dividend is (3 000 - 750) / 2 = 1 125, both paid in year 2: 3
    // 000 - 750 - 1 125 = 1 125.
    QCOMPARE(yearValues(p.table<TBalance>(BalancePos), QStringLiteral("  Tesorería")),
             years("3000", "1125", "1125", "1125", "1125"));
}

// QTEST_GUILESS_MAIN builds a main that runs the tests without a GUI application. The moc include
// supplies the Q_OBJECT code for a class defined in this .cpp file.
QTEST_GUILESS_MAIN(TestCtaResult)
#include "tst_ctaresult.moc"
