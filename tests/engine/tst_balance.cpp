// The balance sheet on small plans: fixed assets paid at once and in
// instalments, the VAT credit row, equity with and without contributions,
// reserves after a loss and a profit, loans, the short-term creditors, the two
// totals of a plan that balances, financing of a type of the user's; and the
// sample plan generated whole.

#include "archivepassword.h"
#include "balance.h"
#include "cashflowanual.h"
#include "ctaresult.h"
#include "planarchive.h"
#include "resultsplan.h"
#include "tablesdump.h"
#include "testsupport.h"

#include <QLocale>
#include <QTemporaryDir>

namespace {

// Checks the balance sheet the engine builds for small plans set up in code with ResultsPlan, and
// for the sample plan read from its archive. Each test adds investments, expenses, products or
// financing to a plan and calls generate. It then takes the balance at BalancePos and compares
// whole blocks, single rows found by caption, or the liabilities totals with expected five-year
// values. The local helpers read a block's captions from column 0 and its year values from columns
// 1 to 5. Every table must be generated before it is read.
constexpr int CashFlowPos = 14;
// Position of the balance in the table manager; every test reads the balance through it, the
// sample plan included.
constexpr int BalancePos = 16;

// Captions of the visible rows in order, so a test can check which rows a block shows; the indices
// match the ones blockRow takes.
QStringList blockCaptions(const TMyTable &block)
{
    QStringList captions;
    for (int r = 0; r < block.VisibleRowCount(); ++r)
        captions << block.GetCell(0, r).Value.toString();
    return captions;
}

// The five year cells of a visible row of a block.
QList<TCellValue> blockRow(const TMyTable &block, int row)
{
    QList<TCellValue> values;
    for (int y = 1; y <= 5; ++y)
        values << block.GetCell(y, row).Value;
    return values;
}

// The liabilities side's year totals, from Totals at 1 to 5; value() gives a default cell for a
// missing year, which then fails the comparison instead of crashing.
QList<TCellValue> totalsOf(const TResultTable &table)
{
    QList<TCellValue> values;
    for (int y = 1; y <= 5; ++y)
        values << table.Totals.value(y).Value;
    return values;
}

const QList<TCellValue> zeros = years("0", "0", "0", "0", "0");

} // namespace

class TestBalance : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void investment_data();
    void investment();
    void fixedAssetRows();
    void currentAssets_data();
    void currentAssets();
    void stock();
    void equity_data();
    void equity();
    void loans_data();
    void loans();
    void totals();
    void financingOfAUserType();
    void monthZeroReadAsMonthOne_data();
    void monthZeroReadAsMonthOne();
    void samplePlan();
};

// Fixes the default locale for the whole run, so any locale-dependent formatting of money and
// captions is the same on every machine.
void TestBalance::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
}

void TestBalance::investment_data()
{
    // mes 0 means no investment at all; formaPago is the number of instalments, 1 meaning paid at
    // once.
    QTest::addColumn<int>("mes");
    QTest::addColumn<int>("formaPago");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QList<TCellValue>>("values");

    const QStringList withInvestment{QStringLiteral("Inmovilizado"), QStringLiteral("Inmovilizado material"),
                                     QStringLiteral("  Local"), QStringLiteral("Amortización acumulada")};
    // Without an investment, only the block total and the accumulated depreciation rows are left.
    QTest::newRow("none") << 0 << 0
                          << QStringList{QStringLiteral("Inmovilizado"), QStringLiteral("Amortización acumulada")}
                          << zeros;
    QTest::newRow("12 000 at month 14 at once")
        << 14 << 1 << withInvestment << years("0", "12000", "12000", "12000", "12000");
    // Months 14 to 17 all fall in year 2, so year 1 stays at zero, just as when paying at once.
    QTest::newRow("in four instalments from month 14")
        << 14 << 4 << withInvestment << years("0", "12000", "12000", "12000", "12000");
    // Four parts of 3 000: months 11 and 12 fall in year 1 (6 000) and the other two in year 2.
    QTest::newRow("in four instalments from month 11")
        << 11 << 4 << withInvestment << years("6000", "12000", "12000", "12000", "12000");
    // Paid in seven parts of 1 714.2857142…: the value is rounded after
    // each instalment (two in year 1, five in year 2), as the cash flow pays
    // them.
    QTest::newRow("in seven instalments from month 11")
        << 11 << 7 << withInvestment << years("3428.5714", "11999.9999", "11999.9999", "11999.9999", "11999.9999");
    // Month 60 is the last month of year 5, so only year 5 shows the asset.
    QTest::newRow("paid at once in month 60")
        << 60 << 1 << withInvestment << years("0", "0", "0", "0", "12000");
}

void TestBalance::investment()
{
    QFETCH(int, mes);
    QFETCH(int, formaPago);
    QFETCH(QStringList, captions);
    QFETCH(QList<TCellValue>, values);

    ResultsPlan p;
    if (mes > 0)
        p.inversion(QStringLiteral("Local"), Money::fromUnits(12000), mes, formaPago);
    p.generate();
    // An empty error means the balance was generated; this is checked before the block is
    // dereferenced.
    QCOMPARE(p.mgr.TableError(BalancePos), QString());
    const TMyTable &block = *p.table<TBalance>(BalancePos).Block(TBalance::Inmovilizado);

    QCOMPARE(blockCaptions(block), captions);
    QCOMPARE(blockRow(block, 0), values); // the block total
    // The last visible row is the accumulated depreciation, which these investments leave at zero.
    QCOMPARE(blockRow(block, block.VisibleRowCount() - 1), zeros);
    // Row 2 is the single asset row "  Local", under the "Inmovilizado material" heading; with one
    // asset it equals the block total.
    if (mes > 0)
        QCOMPARE(blockRow(block, 2), values);
}

void TestBalance::fixedAssetRows()
{
    // Two types; the first-establishment expenses of every year add up,
    // while only year 1's are depreciated (200 a year) with the equipment
    // (2 400 a year).
    ResultsPlan p;
    p.grupo(1, QStringLiteral("Primer establecimiento"));
    p.gasto(1, Money::fromUnits(1000), 0, 0, 1);
    p.inversion(QStringLiteral("Equipo"), Money::fromUnits(12000), 1, 1, 1, 0, 20);
    p.inversion(QStringLiteral("Web"), Money::fromUnits(3000), 1, 3, 2);
    p.inversion(QStringLiteral("Furgoneta"), Money::fromUnits(6000), 13, 1, 1);
    p.generate();
    const TBalance &balance = p.table<TBalance>(BalancePos);
    const TMyTable &block = *balance.Block(TBalance::Inmovilizado);

    QCOMPARE(blockCaptions(block),
             (QStringList{QStringLiteral("Inmovilizado"), QStringLiteral("Primer establecimiento"),
                          QStringLiteral("Inmovilizado material"), QStringLiteral("  Equipo"),
                          QStringLiteral("  Furgoneta"), QStringLiteral("Inmovilizado inmaterial"),
                          QStringLiteral("  Web"), QStringLiteral("Amortización acumulada")}));
    // The first-establishment row adds 1 000 for each year: 1 000, 2 000 and so on up to 5 000.
    QCOMPARE(blockRow(block, 1), years("1000", "2000", "3000", "4000", "5000"));
    // Row 2 is the "Inmovilizado material" heading: a text cell with empty year columns.
    QCOMPARE(block.GetCell(1, 2), cell(QString(), QString(), alText, clWhite));
    // Furgoneta is bought in month 13, so it first appears in year 2.
    QCOMPARE(blockRow(block, 4), years("0", "6000", "6000", "6000", "6000"));
    // Web, paid in three instalments from month 1, is fully paid by the end of year 1.
    QCOMPARE(blockRow(block, 6), years("3000", "3000", "3000", "3000", "3000"));
    // 2 400 + 200 = 2 600 a year, accumulated: year 5 reaches −13 000.
    QCOMPARE(blockRow(block, 7), years("-2600", "-5200", "-7800", "-10400", "-13000"));
    // Year 1: 1 000 + 12 000 + 3 000 − 2 600 = 13 400; year 2: 2 000 + 12 000 + 6 000 + 3 000 − 5
    // 200 = 17 800.
    QCOMPARE(blockRow(block, 0), years("13400", "17800", "16200", "14600", "13000"));

    // The total row opens the block as a subtotal; values as money.
    QCOMPARE(block.GetCell(0, 0), cell(QStringLiteral("Inmovilizado"), QString(), alText, clSubtotal));
    QCOMPARE(block.GetCell(1, 0), cell(money("13400"), QStringLiteral("###,##0"), alNumber, clSubtotal));
    // Column 2, row 3 is Equipo in year 2: the money format of the total, on white.
    QCOMPARE(block.GetCell(2, 3), cell(money("12000"), QStringLiteral("###,##0"), alNumber, clWhite));
}

void TestBalance::currentAssets_data()
{
    QTest::addColumn<double>("iva");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QList<TCellValue>>("cash");

    // Without VAT, cash falls by the investment's 1 000 alone and no tax-credit row appears.
    QTest::newRow("no VAT credit") << 0.0
                                   << QStringList{QStringLiteral("Activo circulante"), QStringLiteral("  Existencias"),
                                                  QStringLiteral("  Clientes"), QStringLiteral("  Tesorería")}
                                   << years("-1000", "-1000", "-1000", "-1000", "-1000");
    // The VAT paid on the investment is never refunded: a credit of 210 at
    // every year end.
    QTest::newRow("VAT credit") << 21.0
                                << QStringList{QStringLiteral("Activo circulante"), QStringLiteral("  Existencias"),
                                               QStringLiteral("  Clientes"),
                                               QStringLiteral("  Hacienda Pública deudora"),
                                               QStringLiteral("  Tesorería")}
                                << years("-1210", "-1210", "-1210", "-1210", "-1210");
}

void TestBalance::currentAssets()
{
    QFETCH(double, iva);
    QFETCH(QStringList, captions);
    QFETCH(QList<TCellValue>, cash);

    ResultsPlan p;
    p.inversion(QStringLiteral("Equipo"), Money::fromUnits(1000), 1, 1, 1, iva);
    p.generate();
    const TBalance &balance = p.table<TBalance>(BalancePos);
    const TMyTable &block = *balance.Block(TBalance::ActivoCirculante);

    QCOMPARE(blockCaptions(block), captions);
    QCOMPARE(yearValues(balance, QStringLiteral("  Tesorería")), cash);
    if (iva > 0)
        QCOMPARE(yearValues(balance, QStringLiteral("  Hacienda Pública deudora")),
                 years("210", "210", "210", "210", "210"));
    // The block total includes the VAT credit: −1 210 + 210 = −1 000, the same in both cases.
    QCOMPARE(blockRow(block, 0), years("-1000", "-1000", "-1000", "-1000", "-1000"));
    // Assets and liabilities agree: the investment less the cash spent.
    QCOMPARE(yearValues(balance, QStringLiteral("TOTAL ACTIVO")), zeros);
    // The liabilities side also sums to zero, so the two totals agree.
    QCOMPARE(totalsOf(balance), zeros);
}

void TestBalance::stock()
{
    // Ten units in stock, two months of sales kept in store, one unit sold a
    // month and collected 30 days later.
    ResultsPlan p;
    // The returned id links the price and the sales below to this product.
    const qint64 id = p.plan.producto(QStringLiteral("P"), 1);
    p.plan.precio(id, Money::fromUnits(40), Money::fromUnits(100), 0, 10, 0, 30, 60);
    for (int y = 1; y <= 5; ++y)
        p.plan.venta(id, y, FixturePlan::every(1));
    p.generate();
    const TBalance &balance = p.table<TBalance>(BalancePos);

    QList<TCellValue> stock;
    // The expected stock comes from the engine's own YearEndStock, not a fixed figure; the next
    // check makes sure it is positive, so the comparison cannot pass on zeros alone.
    for (int y = 1; y <= 5; ++y)
        stock << TCellValue(p.mgr.Engine().YearEndStock(y));
    QVERIFY(stock.first().money() > Money());
    QCOMPARE(yearValues(balance, QStringLiteral("  Existencias")), stock);
    // December's sale is collected in January.
    QCOMPARE(yearValues(balance, QStringLiteral("  Clientes")), years("100", "100", "100", "100", "100"));
}

void TestBalance::equity_data()
{
    QTest::addColumn<double>("tax");
    QTest::addColumn<double>("payout");
    QTest::addColumn<QString>("loss");
    QTest::addColumn<QString>("subsidy");
    QTest::addColumn<bool>("contributions");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QList<TCellValue>>("capital");
    QTest::addColumn<QList<TCellValue>>("reserves");
    QTest::addColumn<QList<TCellValue>>("profit");

    const QStringList twoRows{QStringLiteral("Fondos Propios"), QStringLiteral("  Reservas"),
                              QStringLiteral("  Pérdidas y Ganancias")};
    // The loss is year 1's result; from year 2 it moves whole into reserves, since a loss leaves
    // no tax or dividend to take.
    QTest::newRow("loss of 5 000, no contributions")
        << 25.0 << 40.0 << QStringLiteral("5000") << QString() << false << twoRows << QList<TCellValue>{}
        << years("0", "-5000", "-5000", "-5000", "-5000") << years("-5000", "0", "0", "0", "0");
    // After tax 7 500, after the dividend 4 500.
    QTest::newRow("profit of 10 000 at 25 % and 40 %")
        << 25.0 << 40.0 << QString() << QStringLiteral("10000") << false << twoRows << QList<TCellValue>{}
        << years("0", "4500", "4500", "4500", "4500") << years("10000", "0", "0", "0", "0");
    // After tax 7 500.000075 rounded, after the dividend 4 500.00006
    // rounded.
    QTest::newRow("profit of 10 000.0001 at 25 % and 40 %")
        << 25.0 << 40.0 << QString() << QStringLiteral("10000.0001") << false << twoRows << QList<TCellValue>{}
        << years("0", "4500.0001", "4500.0001", "4500.0001", "4500.0001")
        << years("10000.0001", "0", "0", "0", "0");
    // 5 000 in month 1, then 3 000 + 2 000 in month 14 (year 2): capital is 5 000, then 10 000;
    // the "Capital social" row shows only with contributions.
    QTest::newRow("contributions in months 1 and 14")
        << 25.0 << 40.0 << QString() << QString() << true
        << QStringList{QStringLiteral("Fondos Propios"), QStringLiteral("  Capital social"),
                       QStringLiteral("  Reservas"), QStringLiteral("  Pérdidas y Ganancias")}
        << years("5000", "10000", "10000", "10000", "10000") << zeros << zeros;
}

void TestBalance::equity()
{
    QFETCH(double, tax);
    QFETCH(double, payout);
    QFETCH(QString, loss);
    QFETCH(QString, subsidy);
    QFETCH(bool, contributions);
    QFETCH(QStringList, captions);
    QFETCH(QList<TCellValue>, capital);
    QFETCH(QList<TCellValue>, reserves);
    QFETCH(QList<TCellValue>, profit);

    // Tax rate and payout share are percentages: 10 000 at 25 % leaves 7 500, and paying out 40 %
    // of that leaves 4 500.
    ResultsPlan p(tax, payout);
    if (!loss.isEmpty()) {
        p.grupo(2, QStringLiteral("Varios"));
        p.gasto(2, *Money::parse(loss));
    }
    // The subsidy is financing of type 3; in these cases it is the year 1 profit that the reserves
    // come from.
    if (!subsidy.isEmpty())
        p.financiacion(3, QStringLiteral("Ayuda"), *Money::parse(subsidy), 1);
    if (contributions) {
        p.financiacion(2, QStringLiteral("Socio A"), Money::fromUnits(5000), 1);
        p.financiacion(2, QStringLiteral("Socio B"), Money::fromUnits(3000), 14);
        p.financiacion(2, QStringLiteral("Socio C"), Money::fromUnits(2000), 14);
    }
    p.generate();
    const TBalance &balance = p.table<TBalance>(BalancePos);
    const TMyTable &block = *balance.Block(TBalance::FondosPropios);

    QCOMPARE(blockCaptions(block), captions);
    if (!capital.isEmpty())
        QCOMPARE(yearValues(balance, QStringLiteral("  Capital social")), capital);
    QCOMPARE(yearValues(balance, QStringLiteral("  Reservas")), reserves);
    QCOMPARE(yearValues(balance, QStringLiteral("  Pérdidas y Ganancias")), profit);
    // The expected block total is the sum of the three rows; capital.value gives zero in the cases
    // without a "Capital social" row.
    QList<TCellValue> total;
    for (int y = 0; y < 5; ++y)
        total << TCellValue(capital.value(y, TCellValue(Money())).money() + reserves[y].money()
                            + profit[y].money());
    QCOMPARE(blockRow(block, 0), total);
}

void TestBalance::loans_data()
{
    QTest::addColumn<int>("amount");
    QTest::addColumn<int>("mes");
    QTest::addColumn<int>("plazo");
    QTest::addColumn<QList<TCellValue>>("owed");

    // Without loans the block keeps its total row of integer zeros.
    QTest::newRow("none") << 0 << 0 << 0 << QList<TCellValue>(5, TCellValue(0));
    // The first instalment falls in the month the loan is received.
    QTest::newRow("12 000 from month 7 over 12 months at 0 %") << 12000 << 7 << 12 << years("6000", "0", "0", "0", "0");
    // Twelve of the 24 instalments are paid in year 1, leaving 12 000.
    QTest::newRow("24 000 from month 1 over 24 months at 0 %") << 24000 << 1 << 24 << years("12000", "0", "0", "0", "0");
    // 6 000 from month 55 at 500 a month: six instalments by month 60 leave 3 000 in year 5, and
    // earlier years show nothing.
    QTest::newRow("past the plan") << 6000 << 55 << 12 << years("0", "0", "0", "0", "3000");
}

void TestBalance::loans()
{
    QFETCH(int, amount);
    QFETCH(int, mes);
    QFETCH(int, plazo);
    QFETCH(QList<TCellValue>, owed);

    ResultsPlan p;
    // The instalment is amount / plazo in whole units (12 000 / 12 = 1 000); the call is skipped
    // for the "none" row, whose plazo is 0.
    if (amount > 0)
        p.financiacion(1, QStringLiteral("Préstamo"), Money::fromUnits(amount), mes, plazo, 0,
                       Money::fromUnits(amount / plazo));
    p.generate();
    const TMyTable &block = *p.table<TBalance>(BalancePos).Block(TBalance::AcreedoresLargo);

    QCOMPARE(blockRow(block, 0), owed);
    QCOMPARE(block.GetCell(0, 0).Value, TCellValue(QStringLiteral("Acreedores a largo plazo")));
    if (amount > 0) {
        QCOMPARE(blockCaptions(block), (QStringList{QStringLiteral("Acreedores a largo plazo"), QStringLiteral("  Préstamo")}));
        QCOMPARE(blockRow(block, 1), owed);
    } else {
        // With no loans, only the total row is visible, and it carries a wider format than the
        // money cells.
        QCOMPARE(block.VisibleRowCount(), 1);
        QCOMPARE(block.GetCell(1, 0), cell(0, QStringLiteral("###,###,##0"), alNumber, clSubtotal));
    }
}

// Plans stored before data entry refused month 0: every table is the one of
// the same plan with month 1.
void TestBalance::monthZeroReadAsMonthOne_data()
{
    QTest::addColumn<QString>("row");
    QTest::newRow("loan") << "loan";
    QTest::newRow("contribution") << "contribution";
    QTest::newRow("subsidy") << "subsidy";
    QTest::newRow("investment in instalments") << "investment";
}

void TestBalance::monthZeroReadAsMonthOne()
{
    QFETCH(QString, row);
    // Builds the same plan (a product and 20 000 of capital), adds one entry of the kind named by
    // row at month mes, and dumps every table. Any difference between month 0 and month 1 then
    // shows as differing bytes.
    const auto dump = [&](int mes) {
        ResultsPlan p;
        p.producto(QStringLiteral("Camisa"), Money::fromUnits(10), Money::fromUnits(25), 40);
        p.financiacion(2, QStringLiteral("Capital"), Money::fromUnits(20000), 1);
        if (row == u"loan")
            p.financiacion(1, QStringLiteral("Préstamo"), Money::fromUnits(12000), mes, 12, 6,
                           Money::fromRaw(10327972));
        if (row == u"contribution")
            p.financiacion(2, QStringLiteral("Socios"), Money::fromUnits(5000), mes);
        if (row == u"subsidy")
            p.financiacion(3, QStringLiteral("Subvención"), Money::fromUnits(3000), mes);
        if (row == u"investment")
            p.inversion(QStringLiteral("Máquina"), Money::fromUnits(9000), mes, 3, 1, 21, 10);
        p.generate();
        return DumpTables(p.mgr);
    };
    const QByteArray monthOne = dump(1);
    // Makes sure the dump holds real tables, so two empty dumps cannot compare equal.
    QVERIFY(monthOne.contains("Camisa"));
    QCOMPARE(dump(0), monthOne);
}

void TestBalance::totals()
{
    // Contributions 10 000, a loan of 12 000 from month 7, equipment of
    // 6 000, rent of 100 a month paid 30 days later.
    ResultsPlan p;
    p.financiacion(2, QStringLiteral("Socios"), Money::fromUnits(10000), 1);
    p.financiacion(1, QStringLiteral("Préstamo"), Money::fromUnits(12000), 7, 12, 0, Money::fromUnits(1000));
    p.inversion(QStringLiteral("Equipo"), Money::fromUnits(6000), 1, 1);
    p.grupo(2, QStringLiteral("Alquiler"));
    p.gasto(2, Money::fromUnits(100), 0, 1, 0, 0, 30);
    p.generate();
    const TBalance &balance = p.table<TBalance>(BalancePos);

    // Year 1: 10 000 + 12 000 − 6 000 − 6 × 1 000 of loan − 11 × 100 of rent (December's is paid
    // in January) = 8 900. Year 2 also pays the last six instalments, giving 1 700, then 1 200
    // less each year.
    QCOMPARE(yearValues(balance, QStringLiteral("  Tesorería")), years("8900", "1700", "500", "-700", "-1900"));
    QCOMPARE(yearValues(balance, QStringLiteral("Acreedores a corto plazo")), years("100", "100", "100", "100", "100"));
    // The unpaid December rent is the only short-term debt.
    QCOMPARE(yearValues(balance, QStringLiteral("  Otras deudas")), years("100", "100", "100", "100", "100"));
    QCOMPARE(yearValues(balance, QStringLiteral("  Acreedores comerciales")), zeros);
    QCOMPARE(yearValues(balance, QStringLiteral("  Administraciones públicas")), zeros);
    // Cash plus the 6 000 of equipment, which shows no depreciation here: 8 900 + 6 000 = 14 900.
    // On the liabilities side: 10 000 + 6 000 of loan + 100 − 1 200 of loss.
    const QList<TCellValue> total = years("14900", "7700", "6500", "5300", "4100");
    QCOMPARE(yearValues(balance, QStringLiteral("TOTAL ACTIVO")), total);
    QCOMPARE(totalsOf(balance), total);

    // Layout: header, the spacer after "TOTAL ACTIVO", the total row last.
    QCOMPARE(balance.Id, quint8(8));
    QCOMPARE(balance.Title, QStringLiteral("Balance de Situación"));
    QVERIFY(!balance.IsChart);
    // One caption column plus five year columns.
    QCOMPARE(balance.VisibleColCount(), 6);
    QCOMPARE(balance.ColWidth(0), 105);
    QCOMPARE(balance.ColWidth(5), 60);
    QCOMPARE(balance.GetCell(0, 0), cell(QStringLiteral("Año"), QString(), alNumber, clTotal));
    QCOMPARE(balance.GetCell(3, 0), cell(QStringLiteral("2026"), QString(), alHeading, clTotal));
    const int totalAssets = rowOf(balance, QStringLiteral("TOTAL ACTIVO"));
    QCOMPARE(balance.GetCell(0, totalAssets), cell(QStringLiteral("TOTAL ACTIVO"), QString(), alText, clTotal));
    QCOMPARE(balance.GetCell(1, totalAssets), cell(money("14900"), QStringLiteral("###,##0"), alNumber, clTotal));
    // The row after TOTAL ACTIVO is a blank spacer, and the liabilities start with "Fondos
    // Propios" two rows down.
    QCOMPARE(balance.GetCell(0, totalAssets + 1), cell(TCellValue(), QString(), alText, clWhite));
    QCOMPARE(balance.GetCell(1, totalAssets + 1), cell(QString(), QString(), alText, clWhite));
    QCOMPARE(balance.GetCell(0, totalAssets + 2).Value, TCellValue(QStringLiteral("Fondos Propios")));
    const int last = balance.VisibleRowCount() - 1;
    QCOMPARE(balance.GetCell(0, last), cell(QStringLiteral("TOTAL PASIVO"), QString(), alText, clTotal));
    // TOTAL PASIVO repeats the 14 900 of assets, in the wider format.
    QCOMPARE(balance.GetCell(1, last), cell(money("14900"), QStringLiteral("###,###,##0"), alNumber, clTotal));
    // Row 0 is the header, so the fixed-asset block starts at row 1.
    QCOMPARE(captionsOf(balance).mid(1, 3),
             (QStringList{QStringLiteral("Inmovilizado"), QStringLiteral("Inmovilizado material"),
                          QStringLiteral("  Equipo")}));
}

void TestBalance::financingOfAUserType()
{
    ResultsPlan p;
    // Type 4 is none of the types 1 to 3 that the other tests use for loans, contributions and
    // subsidies.
    p.financiacion(4, QStringLiteral("Crowdfunding"), Money::fromUnits(5000), 1);
    p.generate();
    const TBalance &balance = p.table<TBalance>(BalancePos);

    QCOMPARE(yearValues(balance, QStringLiteral("  Tesorería")), years("5000", "5000", "5000", "5000", "5000"));
    QCOMPARE(yearValues(balance, QStringLiteral("TOTAL ACTIVO")), years("5000", "5000", "5000", "5000", "5000"));
    // The 5 000 reaches the cash but no liabilities row, so TOTAL ACTIVO shows 5 000 while the
    // liabilities totals stay at zero.
    QCOMPARE(totalsOf(balance), zeros);
    // rowOf gives −1 for a missing caption: the funds get neither a row of their own nor a place
    // under "Capital social".
    QCOMPARE(rowOf(balance, QStringLiteral("  Crowdfunding")), -1);
    QCOMPARE(rowOf(balance, QStringLiteral("  Capital social")), -1);
}

void TestBalance::samplePlan()
{
    // The archive is unpacked into a temporary directory, whose files are removed when dir goes
    // out of scope.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("plan.db"));
    PlanArchive::extractDatabase(TestSupport::dataBuildDir() + QStringLiteral("/Tarvo Moda.orv"),
                                 QByteArray(DefaultArchivePassword), path);
    SqliteDatabase db;
    db.open(path);
    TTablasMgr mgr;
    // The catalogue is built from the opened database before GenerateAll can produce the tables.
    mgr.BuildCatalogue(db);
    mgr.GenerateAll();

    // Positions 13 to 16 include the cash flow and the balance; each must generate without error
    // and hold at least one block.
    for (int pos = 13; pos <= 16; ++pos) {
        QCOMPARE(mgr.TableError(pos), QString());
        QVERIFY(mgr.Table(pos)->BlockCount() > 0);
    }
    // The sample's balance agrees to the rounding of the monthly figures
    // (social security and loan instalments rounded month by month).
    const auto &balance = *dynamic_cast<TBalance *>(mgr.Table(BalancePos));
    const int totalAssets = rowOf(balance, QStringLiteral("TOTAL ACTIVO"));
    for (int y = 1; y <= 5; ++y) {
        const Money assets = balance.GetCell(y, totalAssets).Value.money();
        const Money liabilities = balance.Totals[y].Value.money();
        QVERIFY(assets > Money());
        // Each year the assets must be positive and differ from the liabilities by at most 10 raw
        // units of Money.
        QVERIFY2(qAbs((assets - liabilities).raw()) <= 10,
                 qPrintable(QStringLiteral("year %1: %2 against %3").arg(y).arg(assets.toString(), liabilities.toString())));
    }
}

// Runs the tests without a GUI application, since no widgets are shown.
QTEST_GUILESS_MAIN(TestBalance)
#include "tst_balance.moc"
