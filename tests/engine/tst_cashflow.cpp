// The monthly cash flow on small plans: collections and their delays,
// expenses by periodicity and payment term, the quarterly VAT settlement,
// salaries with extra payments, loans, investments, the row layout with and
// without products, and the sample plan generated whole.

#include "archivepassword.h"
#include "cashflow.h"
#include "cashflowfixture.h"
#include "planarchive.h"
#include "sqlitedb.h"
#include "testsupport.h"

#include <QLocale>
#include <QTemporaryDir>

namespace {

// Number of month columns read from the monthly table; the year's total sits in column 13 and is
// read only where a test asks for 13 values.
constexpr int Months = 12;

const TResultTable &monthlyTable(CashFlowPlan &p)
{
    // Position 13 of the manager holds the monthly cash flow (14 is the annual one, as samplePlan
    // checks); callers run p.generate() first so the table exists.
    return *p.mgr.Table(13);
}

// Product P sold one unit in saleMonth at price 100, VAT 21 %, no cost.
void oneSale(CashFlowPlan &p, int saleMonth, int periodoCobro)
{
    const qint64 id = p.plan.producto(QStringLiteral("P"), 1);
    p.plan.precio(id, Money(), Money::fromUnits(100), 21, 0, 0, periodoCobro, 0);
    // saleMonth indexes the list directly as saleMonth - 1, so it must lie in 1..12; every other
    // month sells nothing.
    QList<int> units(12, 0);
    units[saleMonth - 1] = 1;
    p.plan.venta(id, 1, units);
}

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data fills the rows that the slot of
// the same name fetches with QFETCH, once per row.
class TestCashFlow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void collections_data();
    void collections();
    void memberWithoutPrice();
    void expenses_data();
    void expenses();
    void vatSettlement_data();
    void vatSettlement();
    void staff_data();
    void staff();
    void loansAndInvestments();
    void layout_data();
    void layout();
    void neitherSalesNorFinancing();
    void samplePlan();
};

void TestCashFlow::initTestCase()
{
    // Set once before any test so every table is built under the same locale whatever the
    // machine's default is.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
}

void TestCashFlow::collections_data()
{
    QTest::addColumn<int>("saleMonth");
    QTest::addColumn<int>("periodoCobro");
    QTest::addColumn<QList<TCellValue>>("expected");

    // 100 + 21 % collected CollectDelay = days div 30 months after the sale.
    QTest::newRow("cash sale") << 3 << 0 << monthsWith(Months, {3}, "121");
    // 45 div 30 = 1, so the sale of month 11 is collected in month 12.
    QTest::newRow("45 days from month 11 in month 12") << 11 << 45 << monthsWith(Months, {12}, "121");
    // 60 div 30 = 2 puts the collection in month 13, outside the twelve columns, so every month
    // shows 0.
    QTest::newRow("60 days from month 11 past the year") << 11 << 60 << monthsWith(Months, {}, "0");
    // 29 div 30 = 0: the delay is under a month and the collection stays in month 5.
    QTest::newRow("29 days in the same month") << 5 << 29 << monthsWith(Months, {5}, "121");
}

void TestCashFlow::collections()
{
    QFETCH(int, saleMonth);
    QFETCH(int, periodoCobro);
    QFETCH(QList<TCellValue>, expected);

    // Financial cost 2 % of the month's sales, charged in the month of sale.
    CashFlowPlan p({{QStringLiteral("GastosFinancieros"), 2.0}});
    oneSale(p, saleMonth, periodoCobro);
    p.generate();
    const TResultTable &table = monthlyTable(p);

    // With a single product its row and the "Cobros" total carry the same figures.
    QCOMPARE(rowValues(table, QStringLiteral("P"), Months), expected);
    QCOMPARE(rowValues(table, QStringLiteral("Cobros"), Months), expected);
    // The financial cost is 2 % of the 100 net of VAT and falls in the sale month whatever the
    // collection delay.
    QCOMPARE(rowValues(table, QStringLiteral("Gastos Financieros"), Months),
             monthsWith(Months, {saleMonth}, "2"));
}

void TestCashFlow::memberWithoutPrice()
{
    // Zone Sur sells without a price row: the engine has no record for it and
    // the product's row collects Norte's sales only.
    CashFlowPlan p({}, QStringLiteral("Z"));
    const qint64 norte = p.plan.zona(QStringLiteral("Norte"), 1);
    const qint64 sur = p.plan.zona(QStringLiteral("Sur"), 2);
    const qint64 id = p.plan.producto(QStringLiteral("P"), 1);
    p.plan.precio(id, Money::fromUnits(10), Money::fromUnits(100), 21, 0, 0, 0, 0,
                  FixturePlan::Member::zona(norte));
    p.plan.venta(id, 1, FixturePlan::every(1), FixturePlan::Member::zona(norte));
    // Sur sells 5 units a month but has no price row of its own.
    p.plan.venta(id, 1, FixturePlan::every(5), FixturePlan::Member::zona(sur));
    p.generate();
    const TResultTable &table = monthlyTable(p);

    // 121 = one Norte unit × 100 × 1.21; Sur's five units add nothing.
    QCOMPARE(rowValues(table, QStringLiteral("P"), Months), monies(QStringList(12, "121")));
    // One unit bought a month at 10 + 21 %.
    QCOMPARE(rowValues(table, QStringLiteral("Compras"), Months), monies(QStringList(12, "12.1")));
    // The missing price for Sur leaves no error recorded against the table.
    QVERIFY(p.mgr.TableError(13).isEmpty());
}

void TestCashFlow::expenses_data()
{
    QTest::addColumn<int>("dias");
    QTest::addColumn<int>("meses");
    QTest::addColumn<int>("anos");
    QTest::addColumn<double>("iva");
    QTest::addColumn<int>("plazoPago");
    QTest::addColumn<QList<TCellValue>>("expected");

    QList<int> all;
    for (int i = 1; i <= 12; ++i)
        all << i;
    QTest::newRow("monthly 100 + 21 %") << 0 << 1 << 0 << 21.0 << 0 << monthsWith(Months, all, "121");
    // A 45-day term moves each payment one month on: January's lands in February and December's
    // falls past the year, leaving months 2 to 12.
    QTest::newRow("monthly paid 45 days later") << 0 << 1 << 0 << 21.0 << 45
                                                << monthsWith(Months, all.mid(1), "121");
    QTest::newRow("quarterly") << 0 << 3 << 0 << 0.0 << 0 << monthsWith(Months, {1, 4, 7, 10}, "100");
    QTest::newRow("semi-annual") << 0 << 6 << 0 << 0.0 << 0 << monthsWith(Months, {1, 7}, "100");
    QTest::newRow("every two months") << 0 << 2 << 0 << 0.0 << 0
                                      << monthsWith(Months, {1, 3, 5, 7, 9, 11}, "100");
    // A 7-day period is paid as 4.33 times a month: 100 × 4.33 = 433.
    QTest::newRow("weekly 4.33 a month") << 7 << 0 << 0 << 0.0 << 0 << monthsWith(Months, all, "433");
    QTest::newRow("fortnightly") << 15 << 0 << 0 << 0.0 << 0 << monthsWith(Months, all, "200");
    QTest::newRow("one-off") << 0 << 0 << 0 << 0.0 << 0 << monthsWith(Months, {1}, "100");
    QTest::newRow("yearly") << 0 << 0 << 1 << 0.0 << 0 << monthsWith(Months, {1}, "100");
    // A 10-day period matches none of the periodicities above, so nothing is paid all year.
    QTest::newRow("unknown period") << 10 << 0 << 0 << 0.0 << 0 << monthsWith(Months, {}, "0");
}

void TestCashFlow::expenses()
{
    QFETCH(int, dias);
    QFETCH(int, meses);
    QFETCH(int, anos);
    QFETCH(double, iva);
    QFETCH(int, plazoPago);
    QFETCH(QList<TCellValue>, expected);

    CashFlowPlan p;
    // grupo returns the group's id; the expense row takes the group's caption.
    p.gasto(p.grupo(2, QStringLiteral("Alquileres")), dias, meses, anos, Money::fromUnits(100), iva, plazoPago);
    p.generate();
    QCOMPARE(rowValues(monthlyTable(p), QStringLiteral("Alquileres"), Months), expected);
}

void TestCashFlow::vatSettlement_data()
{
    QTest::addColumn<QString>("inputVat"); // VAT paid on an expense of month 1
    QTest::addColumn<QList<int>>("units"); // units sold in months 1, 4 and 7, 100 of VAT each
    QTest::addColumn<QList<TCellValue>>("expected");

    // Quarters -300, +200, +500: nothing in month 4, the credit -100 left
    // after month 7 is deducted in month 10.
    QTest::newRow("credit carried twice") << "300" << QList<int>{0, 2, 5} << monthsWith(Months, {10}, "400");
    // Sales VAT of 100, 200 and 300 in quarters 1 to 3 with no input VAT is settled in the month
    // after each quarter: months 4, 7 and 10.
    QTest::newRow("every quarter due") << "0" << QList<int>{1, 2, 3}
        << QList<TCellValue>(monies({"0", "0", "0", "100", "0", "0", "200", "0", "0", "300", "0", "0"}));
    // Quarter 2 nets 500 - 300 = 200 in month 7, so the credit is used up and quarter 3's 100 is
    // paid whole in month 10.
    QTest::newRow("credit used up at once") << "300" << QList<int>{0, 5, 1}
        << QList<TCellValue>(monies({"0", "0", "0", "0", "0", "0", "200", "0", "0", "100", "0", "0"}));
    // -300, then -300 + 100 = -200, then -200 + 100 = -100: the balance never turns positive, so
    // no month pays.
    QTest::newRow("credit all year") << "300" << QList<int>{0, 1, 1} << monthsWith(Months, {}, "0");
}

void TestCashFlow::vatSettlement()
{
    QFETCH(QString, inputVat);
    QFETCH(QList<int>, units);
    QFETCH(QList<TCellValue>, expected);

    CashFlowPlan p;
    // A one-off expense at 20 % VAT whose VAT is inputVat.
    const Money vat = *Money::parse(inputVat);
    // Only a nonzero inputVat adds the expense; its base is vat × 5 so that 20 % of it equals vat,
    // e.g. 300 × 5 = 1 500 at 20 % gives 300.
    if (!vat.isZero())
        p.gasto(p.grupo(2, QStringLiteral("Compras varias")), 0, 0, 0, vat * 5.0, 20);
    const qint64 id = p.plan.producto(QStringLiteral("P"), 1);
    // A price of 500 at 20 % gives the 100 of VAT per unit the data rows count on.
    p.plan.precio(id, Money(), Money::fromUnits(500), 20);
    QList<int> months(12, 0);
    // The three quantities go to months 1, 4 and 7 (indexes 0, 3 and 6), the first month of each
    // of the first three quarters.
    months[0] = units[0];
    months[3] = units[1];
    months[6] = units[2];
    p.plan.venta(id, 1, months);
    p.generate();
    QCOMPARE(rowValues(monthlyTable(p), QStringLiteral("Impuestos"), Months), expected);
}

void TestCashFlow::staff_data()
{
    QTest::addColumn<int>("pagasExtra");
    QTest::addColumn<double>("irpf");
    QTest::addColumn<double>("ss");
    QTest::addColumn<QList<int>>("heads");
    QTest::addColumn<QList<TCellValue>>("personal");
    QTest::addColumn<QList<TCellValue>>("seguridadSocial");
    QTest::addColumn<QList<TCellValue>>("hacienda");

    const QList<int> allYear(12, 1);
    const QList<TCellValue> none = monthsWith(Months, {}, "0");
    QList<int> normal{1, 2, 3, 4, 5, 6, 8, 9, 10, 11};
    QTest::newRow("no extra payment") << 0 << 0.0 << 0.0 << allYear
                                      << monthsWith(Months, normal + QList<int>{7, 12}, "1000") << none << none;
    QList<TCellValue> summer = monthsWith(Months, normal + QList<int>{12}, "1000");
    summer[6] = TCellValue(Money::fromUnits(2000));
    QTest::newRow("summer payment") << 1 << 0.0 << 0.0 << allYear << summer << none << none;
    QList<TCellValue> two = monthsWith(Months, normal, "1000");
    two[6] = two[11] = TCellValue(Money::fromUnits(2000));
    QTest::newRow("two extra payments") << 2 << 0.0 << 0.0 << allYear << two << none << none;
    // Two people in months 1 to 3: the summer payment is one salary (6
    // person-months / 6), the winter one nothing.
    QList<TCellValue> firstQuarter = monthsWith(Months, {1, 2, 3}, "2000");
    firstQuarter[6] = TCellValue(Money::fromUnits(1000));
    QTest::newRow("head count of the half year") << 2 << 0.0 << 0.0 << QList<int>{2, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}
                                                 << firstQuarter << none << none;
    // Withholding 15 % paid a month later; social security 30 % of the
    // previous month's gross; net pay = gross - withholding.
    QList<TCellValue> net = monthsWith(Months, normal, "850");
    net[6] = net[11] = TCellValue(Money::fromUnits(1700));
    // 30 % of the previous month's gross: nothing in month 1, 300 from month 2 and 600 in month 8
    // after month 7's 2 000; month 12's 2 000 falls past the year.
    QList<TCellValue> social = monthsWith(Months, {2, 3, 4, 5, 6, 7, 9, 10, 11, 12}, "300");
    social[7] = TCellValue(Money::fromUnits(600));
    // Withholding follows the same one-month lag at 15 %: 150, and 300 in month 8.
    QList<TCellValue> withheld = monthsWith(Months, {2, 3, 4, 5, 6, 7, 9, 10, 11, 12}, "150");
    withheld[7] = TCellValue(Money::fromUnits(300));
    QTest::newRow("withholding and social security a month late") << 2 << 15.0 << 30.0 << allYear << net << social
                                                                  << withheld;
}

void TestCashFlow::staff()
{
    QFETCH(int, pagasExtra);
    QFETCH(double, irpf);
    QFETCH(double, ss);
    QFETCH(QList<int>, heads);
    QFETCH(QList<TCellValue>, personal);
    QFETCH(QList<TCellValue>, seguridadSocial);
    QFETCH(QList<TCellValue>, hacienda);

    // Plan settings given as name/value pairs; IRPF and SSEmpresa are percentages and PagasExtra a
    // count.
    CashFlowPlan p({{QStringLiteral("PagasExtra"), pagasExtra},
                    {QStringLiteral("IRPF"), irpf},
                    {QStringLiteral("SSEmpresa"), ss}});
    // One salary of 1 000 with the head count of each month from the data row.
    p.personal(p.departamento(QStringLiteral("Tienda")), Money::fromUnits(1000), heads);
    p.generate();
    const TResultTable &table = monthlyTable(p);
    QCOMPARE(rowValues(table, QStringLiteral("Personal"), Months), personal);
    QCOMPARE(rowValues(table, QStringLiteral("Seguridad Social"), Months), seguridadSocial);
    QCOMPARE(rowValues(table, QStringLiteral("Hacienda Pública"), Months), hacienda);
}

void TestCashFlow::loansAndInvestments()
{
    CashFlowPlan p;
    // A loan received in month 3 and repaid over 24 months.
    p.financiacion(1, QStringLiteral("Préstamo"), Money::fromUnits(12000), 3, 24, 0, Money::fromUnits(500));
    // Capital contributed with month 0, which counts as month 1.
    p.financiacion(2, QStringLiteral("Socios"), Money::fromUnits(3000), 0);
    // 1 200 in three parts from month 11 with 21 % VAT: 400 + 84 in months
    // 11 and 12, the third part in month 13; one without payments.
    p.inversion(Money::fromUnits(1200), 21, 11, 3);
    p.inversion(Money::fromUnits(5000), 21, 2, 0);
    p.generate();
    const TResultTable &table = monthlyTable(p);

    // Repayment starts in the month the loan arrives, so months 3 to 12 pay 500.
    QCOMPARE(rowValues(table, QStringLiteral("Préstamos"), Months),
             monthsWith(Months, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, "500"));
    // Each of the two parts inside the year is 1 200 / 3 = 400 plus 21 % = 484.
    QCOMPARE(rowValues(table, QStringLiteral("Inversiones"), Months), monthsWith(Months, {11, 12}, "484"));
    QCOMPARE(rowValues(table, QStringLiteral("Financiación terceros"), Months),
             monthsWith(Months, {3}, "12000"));
    QCOMPARE(rowValues(table, QStringLiteral("Aportación de capital"), Months), monthsWith(Months, {1}, "3000"));
    // Cash flow of month 3: 12 000 received, 500 repaid; the running total
    // carries month 1's 3 000.
    QCOMPARE(rowValues(table, QStringLiteral("Cash-Flow mes"), 3),
             monies({"3000", "0", "11500"}));
    // Month 4 adds its -500 to month 3's 14 500 (3 000 + 0 + 11 500).
    QCOMPARE(rowValues(table, QStringLiteral("Cash-Flow acumulado"), 4),
             monies({"3000", "3000", "14500", "14000"}));
    // The running total shows nothing in the total column.
    QCOMPARE(rowValues(table, QStringLiteral("Cash-Flow acumulado"), 13).last(), TCellValue(QString()));
}

void TestCashFlow::layout_data()
{
    QTest::addColumn<bool>("withProducts");
    QTest::addColumn<QStringList>("captions");

    const QStringList staff{"Personal", "Seguridad Social", "Hacienda Pública"};
    const QStringList groups{"Alquileres", "Suministros"};
    // Alquileres (group 2) is expected before Suministros (group 3) although layout creates
    // Suministros first, so the order does not follow creation.
    QTest::newRow("with products")
        << true
        << (QStringList{"Mes", "Cobros", "P", "Pagos", "Compras"} + staff + groups
            + QStringList{"Préstamos", "Inversiones", "Gastos Financieros", "Impuestos", "Cash-Flow mes",
                          "Cash-Flow acumulado"});
    // Without products "Compras" and "Gastos Financieros" are not made: the
    // rows after them move up and the block's last row stays empty.
    QTest::newRow("without products")
        << false
        << (QStringList{"Mes", "Cobros", "Financiación terceros", "Pagos"} + staff + groups
            + QStringList{"Préstamos", "Inversiones", "", "Impuestos", "", "Cash-Flow mes",
                          "Cash-Flow acumulado"});
}

void TestCashFlow::layout()
{
    QFETCH(bool, withProducts);
    QFETCH(QStringList, captions);

    CashFlowPlan p;
    // Either a sale or a loan gives the collections block one value row, "P" or "Financiación
    // terceros".
    if (withProducts)
        oneSale(p, 1, 0);
    else
        p.financiacion(1, QStringLiteral("Préstamo"), Money::fromUnits(100), 1, 1, 0, Money::fromUnits(100));
    p.gasto(p.grupo(3, QStringLiteral("Suministros")), 0, 1, 0, Money::fromUnits(10));
    const qint64 alquileres = p.grupo(2, QStringLiteral("Alquileres"));
    // Two expenses in one group share a single row: 10 + 5 = 15.
    p.gasto(alquileres, 0, 1, 0, Money::fromUnits(10));
    p.gasto(alquileres, 0, 1, 0, Money::fromUnits(5));
    p.generate();
    const TResultTable &table = monthlyTable(p);

    QCOMPARE(captionsOf(table), captions);
    // The caption column, twelve months and the total.
    QCOMPARE(table.VisibleColCount(), 14);
    QCOMPARE(table.GetCell(13, 0).Value, TCellValue("Total"));
    QCOMPARE(table.GetCell(1, 0).Value, TCellValue("ENE"));
    // One row per group holds all its expenses.
    QCOMPARE(rowValues(table, QStringLiteral("Alquileres"), 1), monies({"15"}));
    // Block 1 is the payments block; ColTotals[0] is the caption cell of its total row.
    const TMyTable &payments = *table.Block(1);
    QCOMPARE(payments.ColTotals[0].Color, qint32(clSubtotal));
    // In both layouts the second-to-last visible row is "Cash-Flow mes".
    const TCellType flow = table.GetCell(1, table.VisibleRowCount() - 2);
    QCOMPARE(flow.Color, qint32(clTotal));
    QCOMPARE(flow.Format, QStringLiteral("###,##0"));
}

void TestCashFlow::neitherSalesNorFinancing()
{
    CashFlowPlan p;
    // A monthly rent of 100 is the only flow, so each month's cash flow is -100 and the running
    // total falls by 100 a month.
    p.gasto(p.grupo(2, QStringLiteral("Alquileres")), 0, 1, 0, Money::fromUnits(100));
    p.generate();
    const TResultTable &table = monthlyTable(p);

    // The collections block has no value rows: its total row keeps integer 0
    // in every cell, the caption cell included.
    const TMyTable &collections = *table.Block(0);
    // Neither a sale nor a loan is set up, so the collections block gets no value rows.
    QCOMPARE(collections.RowCount, 0);
    QCOMPARE(table.GetCell(0, 1).Value, TCellValue(0));
    QCOMPARE(table.GetCell(5, 1).Value, TCellValue(0));
    QCOMPARE(rowValues(table, QStringLiteral("Cash-Flow mes"), 2), monies({"-100", "-100"}));
    QCOMPARE(rowValues(table, QStringLiteral("Cash-Flow acumulado"), 3), monies({"-100", "-200", "-300"}));
}

void TestCashFlow::samplePlan()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("sample.db"));
    // The sample plan's database is taken out of its archive into the temporary directory, which
    // is removed with dir when the test ends.
    PlanArchive::extractDatabase(TestSupport::dataBuildDir() + QStringLiteral("/Tarvo Moda.orv"),
                                 QByteArray(DefaultArchivePassword), path);
    SqliteDatabase db;
    db.open(path);
    TTablasMgr mgr;
    // The catalogue is built from the database before generation.
    mgr.BuildCatalogue(db);
    mgr.GenerateAll();

    // Both cash-flow tables must generate without error before their captions are checked.
    for (int pos : {13, 14})
        QVERIFY2(mgr.TableError(pos).isEmpty(), qPrintable(mgr.TableError(pos)));
    for (int pos : {13, 14}) {
        const QStringList captions = captionsOf(*mgr.Table(pos));
        for (const char *caption : {"Cobros", "Pagos", "Compras", "Personal", "Seguridad Social",
                                    "Hacienda Pública", "Préstamos", "Inversiones", "Gastos Financieros",
                                    "Impuestos", "Cash-Flow acumulado"})
            QVERIFY2(captions.contains(QString::fromUtf8(caption)), caption);
    }
    QVERIFY(captionsOf(*mgr.Table(13)).contains(QStringLiteral("Cash-Flow mes")));
    // Only the annual table is expected to carry the shareholders' dividend row.
    QVERIFY(captionsOf(*mgr.Table(14)).contains(QStringLiteral("Dividendo accionistas")));
    // Year 1 of the annual table is the monthly table's year.
    const TResultTable &monthly = *mgr.Table(13);
    const TResultTable &annual = *mgr.Table(14);
    for (const QString &caption : {QStringLiteral("Cobros"), QStringLiteral("Compras"), QStringLiteral("Personal")})
        QCOMPARE(rowValues(annual, caption, 1).first(), rowValues(monthly, caption, 13).last());
}

QTEST_GUILESS_MAIN(TestCashFlow)
#include "tst_cashflow.moc"
