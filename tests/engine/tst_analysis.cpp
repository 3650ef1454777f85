// The analysis tables on small plans whose figures are worked out by hand:
// the asset and liability series with and without a VAT credit, the margins
// with a year without sales, the market valuation by segments or products,
// the eleven ratios (with and without creditors, with the VAT-credit row
// before the cash), the scratch table Ratio (gone after every generation,
// also a failed one, and a left-over one no obstacle); and the sample plan
// with the whole catalogue.

#include "analysis.h"
#include "archivepassword.h"
#include "balance.h"
#include "planarchive.h"
#include "resultsplan.h"
#include "testsupport.h"

#include <QLocale>
#include <QTemporaryDir>

namespace {

// Catalogue positions of the tables these tests read; ResultsPlan::table throws when the table at
// a position is not of the class asked for, so a moved table fails with an exception rather than a
// wrong figure.
constexpr int BalancePos = 16;
constexpr int ActivoPos = 18;
constexpr int PasivoPos = 19;
constexpr int BeneficioPos = 20;
constexpr int ValoracionPos = 22;
constexpr int RatiosPos = 23;

using Doubles = QList<double>;

// ResultsPlan starts its plans in 2024, so header columns 1 to 5 of every yearly table should read
// 2024 to 2028.
const QStringList YearLabels{QStringLiteral("2024"), QStringLiteral("2025"), QStringLiteral("2026"),
                             QStringLiteral("2027"), QStringLiteral("2028")};

// The ingredients of a plan: a capital contribution, a loan at 0 % repaid
// in 60 monthly parts of 200, an investment of 1 000 paid at once (with or
// without 21 % VAT), a subsidy, a yearly expense of 1 200, and a product
// bought at 6 and sold at 10, 100 units a month (none in the years listed
// in noSalesIn).
struct PlanRecipe {
    // Units of a capital contribution (financing type 2) in month 1; 0 leaves it out.
    int contribution = 0;
    bool loan = false;
    // 0 buys the equipment without VAT; 21 adds 210 of VAT on the 1 000.
    int investmentVat = -1; // -1: no investment
    int subsidy = 0;
    bool yearlyExpense = false;
    bool sales = false;
    // Years 1 to 5 in which the product gets 0 units instead of 100 a month.
    QList<int> noSalesIn;
};

// Inserts the chosen ingredients into p.plan, all in month 1, and generates nothing; the caller
// still has to call generate().
void build(ResultsPlan &p, const PlanRecipe &r)
{
    // Type 2 is the contribution in ResultsPlan's numbering.
    if (r.contribution)
        p.financiacion(2, QStringLiteral("Socios"), Money::fromUnits(r.contribution), 1);
    // 60 parts of 200 repay exactly the 12 000 at 0 %, which is 2 400 a year; ratios_data relies
    // on this for the debt of 9 600, 7 200, 4 800, 2 400 and 0.
    if (r.loan)
        p.financiacion(1, QStringLiteral("Préstamo"), Money::fromUnits(12000), 1, 60, 0, Money::fromUnits(200));
    // Month 1, form of payment 1, investment type 1; the VAT rate is the recipe's.
    if (r.investmentVat >= 0)
        p.inversion(QStringLiteral("Equipo"), Money::fromUnits(1000), 1, 1, 1, r.investmentVat);
    // Type 3 is the subsidy.
    if (r.subsidy)
        p.financiacion(3, QStringLiteral("Ayuda"), Money::fromUnits(r.subsidy), 1);
    // The group has to exist before the expense that refers to it.
    if (r.yearlyExpense) {
        p.grupo(2, QStringLiteral("Alquileres"));
        // Periodicity (0, 0, 1) is yearly, so 1 200 falls due once each year.
        p.gasto(2, Money::fromUnits(1200), 0, 0, 1);
    }
    // The product is added through FixturePlan rather than ResultsPlan::producto so that each year
    // can get its own units.
    if (r.sales) {
        const qint64 id = p.plan.producto(QStringLiteral("P"), 1);
        // Bought at 6 and sold at 10 with no VAT: 100 units × 12 months gives sales of 12 000, a
        // cost of 7 200 and a margin of 4 800.
        p.plan.precio(id, Money::fromUnits(6), Money::fromUnits(10), 0);
        for (int y = 1; y <= 5; ++y)
            p.plan.venta(id, y, FixturePlan::every(r.noSalesIn.contains(y) ? 0 : 100));
    }
}

// Series of a chart-only table: the name and the five values of each block's
// total row.
QStringList seriesNames(const TResultTable &table)
{
    // One name per block, taken from column 0 of the block's total row; value(0) yields an empty
    // cell when a block has no totals, so that block gives an empty name.
    QStringList names;
    for (int b = 0; b < table.BlockCount(); ++b)
        names << table.Block(b)->ColTotals.value(0).Value.toString();
    return names;
}

// Columns 1 to 5 of the block's total row, one value per plan year.
QList<TCellValue> seriesValues(const TResultTable &table, int block)
{
    QList<TCellValue> values;
    for (int y = 1; y <= 5; ++y)
        values << table.Block(block)->ColTotals.value(y).Value;
    return values;
}

// Only the year columns; column 0 of the header is checked on its own where it matters.
QStringList headerLabels(const TResultTable &table)
{
    QStringList labels;
    for (int y = 1; y <= 5; ++y)
        labels << table.Header.value(y).Value.toString();
    return labels;
}

// Doubles agree to a millionth of their size (the ratios went through
// single-precision reals).
bool near(double actual, double expected)
{
    // The tolerance is relative above 1 and absolute below it: an expected 40 allows a difference
    // of 4e-5, an expected 0.5 allows 1e-6.
    return qAbs(actual - expected) <= 1e-6 * qMax(1.0, qAbs(expected));
}

// The sizes are compared first so the indexing below stays in range. A cell of money kind fails
// even when its amount matches. A failed check returns from this helper only; the test is still
// marked as failed.
void compareDoubles(const QList<TCellValue> &actual, const Doubles &expected, const QString &what)
{
    QCOMPARE(actual.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QVERIFY2(actual[i].isDouble(), qPrintable(QStringLiteral("%1 year %2 not a double").arg(what).arg(i + 1)));
        QVERIFY2(near(actual[i].floating(), expected[i]),
                 qPrintable(QStringLiteral("%1 year %2: %3, expected %4")
                                .arg(what)
                                .arg(i + 1)
                                .arg(actual[i].floating(), 0, 'g', 12)
                                .arg(expected[i], 0, 'g', 12)));
    }
}

// The same value for each of the five years.
Doubles each(double value) { return Doubles(5, value); }

// Five ratios n[y] ÷ d[y] × scale, 0 where d[y] is 0.
Doubles quotients(const Doubles &n, const Doubles &d, double scale = 1)
{
    // For example, quotients({4800…}, {24400…}, 100) gives 19.67… for year 1. A zero divisor gives
    // 0, which is how the expected rows stand for ratios that have no divisor.
    Doubles q;
    for (int i = 0; i < 5; ++i)
        q << (d[i] == 0 ? 0.0 : n[i] / d[i] * scale);
    return q;
}

// The eleven captions in the order they appear under the table's first row. The two that begin
// with "Ratios de" are headings without figures, which leaves nine ratio rows.
const QStringList RatioCaptions{
    QStringLiteral("Margen sobre ventas"),     QStringLiteral("Rotación sobre las ventas"),
    QStringLiteral("Rentabilidad económica"),  QStringLiteral("Rentabilidad financiera"),
    QStringLiteral("Ratios de liquidez"),      QStringLiteral("Solvencia a corto plazo"),
    QStringLiteral("Test de la prueba ácida"), QStringLiteral("Tesorería"),
    QStringLiteral("Ratios de estructura financiera"), QStringLiteral("Grado de endeudamiento"),
    QStringLiteral("Coeficiente de garantía")};

// Returns an empty list when no row has the caption, so compareDoubles fails on the size.
QList<TCellValue> ratioRow(const TRatios &ratios, const QString &caption)
{
    return yearValues(ratios, caption);
}

} // namespace

// QTest::addColumn and QFETCH can carry a PlanRecipe only once it is a registered metatype.
Q_DECLARE_METATYPE(PlanRecipe)

class TestAnalysis : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before any test function.
    void initTestCase();

    void assetAndLiabilitySeries_data();
    void assetAndLiabilitySeries();
    void margins_data();
    void margins();
    void valuation_data();
    void valuation();
    void ratios_data();
    void ratios();
    void ratioLayout();
    void scratchTable_data();
    void scratchTable();
    void samplePlan();
};

// The Spanish locale becomes the default before any plan is generated, so every generation and
// every text comparison below runs under it.
void TestAnalysis::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
}

void TestAnalysis::assetAndLiabilitySeries_data()
{
    // The VAT rate of the investment, the expected series names and each series' five values, in
    // block order.
    QTest::addColumn<int>("vat");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<QList<TCellValue>>>("values");

    // 10 000 contributed, 1 000 invested: the cash is what is left; with VAT
    // the 210 paid stand as a credit, shown as "Otros deudores".
    const QList<TCellValue> fixed = years("1000", "1000", "1000", "1000", "1000");
    // Nothing is bought or sold, so there is no stock and there are no customers in any year.
    const QList<TCellValue> zero = years("0", "0", "0", "0", "0");
    // 10 000 − 1 000 leaves 9 000 in cash. The fixed-asset caption is compared with its trailing
    // spaces exactly as they stand.
    QTest::newRow("no VAT credit: four series")
        << 0
        << QStringList{QStringLiteral("Inmovilizado    "), QStringLiteral("Existencias"), QStringLiteral("Clientes"),
                       QStringLiteral("Tesorería")}
        << QList<QList<TCellValue>>{fixed, zero, zero, years("9000", "9000", "9000", "9000", "9000")};
    // 21 % of 1 000 is a credit of 210, and the cash is 10 000 − 1 210 = 8 790; the assets still
    // add up to 10 000.
    QTest::newRow("VAT credit: five series")
        << 21
        << QStringList{QStringLiteral("Inmovilizado    "), QStringLiteral("Existencias"), QStringLiteral("Clientes"),
                       QStringLiteral("Otros deudores"), QStringLiteral("Tesorería")}
        << QList<QList<TCellValue>>{fixed, zero, zero, years("210", "210", "210", "210", "210"),
                                    years("8790", "8790", "8790", "8790", "8790")};
}

void TestAnalysis::assetAndLiabilitySeries()
{
    QFETCH(int, vat);
    QFETCH(QStringList, names);
    QFETCH(QList<QList<TCellValue>>, values);

    // A tax of 0 and a payout of 0, so the income statement cannot change equity or cash.
    ResultsPlan p(0, 0);
    PlanRecipe r;
    r.contribution = 10000;
    r.investmentVat = vat;
    build(p, r);
    p.generate();
    // No generation errors may occur before any table is read.
    QCOMPARE(p.mgr.GenerationErrors().size(), 0);

    // table<T> throws if the table at this position is not a TMasasPatAct.
    const auto &assets = p.table<TMasasPatAct>(ActivoPos);
    QCOMPARE(seriesNames(assets), names);
    for (int b = 0; b < values.size(); ++b)
        QCOMPARE(seriesValues(assets, b), values[b]);
    // The stacked total: everything the business owns.
    const QList<TCellValue> total = years("10000", "10000", "10000", "10000", "10000");
    // The stacked total is compared year by year in the table's own Totals, not through the
    // blocks.
    for (int y = 1; y <= 5; ++y)
        QCOMPARE(assets.Totals.value(y).Value, total[y - 1]);
    QCOMPARE(headerLabels(assets), YearLabels);
    QCOMPARE(assets.Header.value(0).Value.toString(), QString());

    const auto &liabilities = p.table<TMasasPatPas>(PasivoPos);
    // Without a loan, equity carries the whole 10 000 and both kinds of creditor are 0.
    QCOMPARE(seriesNames(liabilities),
             (QStringList{QStringLiteral("Fondos propios"), QStringLiteral("Acreedores L/P"),
                          QStringLiteral("Acreedores C/P")}));
    QCOMPARE(seriesValues(liabilities, 0), total);
    QCOMPARE(seriesValues(liabilities, 1), years("0", "0", "0", "0", "0"));
    QCOMPARE(seriesValues(liabilities, 2), years("0", "0", "0", "0", "0"));
    QCOMPARE(headerLabels(liabilities), YearLabels);

    // Both tables share the same chart settings, checked through their common base class.
    for (const TResultTable *chart : {static_cast<const TResultTable *>(&assets),
                                      static_cast<const TResultTable *>(&liabilities)}) {
        QVERIFY(!chart->IsTable);
        QCOMPARE(chart->ChartMultiBar, quint8(2));
        QCOMPARE(chart->ChartKind, quint8(0));
        QCOMPARE(chart->TotalRowPos, posBottom);
    }
}

void TestAnalysis::margins_data()
{
    // Years without sales, then the expected percentages of the three series of the profit chart
    // and of the sales-margin ratio.
    QTest::addColumn<QList<int>>("noSalesIn");
    QTest::addColumn<Doubles>("margin");
    QTest::addColumn<Doubles>("beforeDepreciation");
    QTest::addColumn<Doubles>("beforeTax");
    QTest::addColumn<Doubles>("marginOnSales");

    // Sales 12 000, cost 7 200: a margin of 4 800 (40 %); the rent of 1 200
    // leaves 3 600 (30 %); the subsidy of 1 200 adds 10 points in year 1.
    QTest::newRow("sales every year") << QList<int>{} << each(40) << each(30)
                                      << Doubles{40, 30, 30, 30, 30} << each(30);
    // In year 3 every percentage is 0 because there are no sales to divide by, although the rent
    // is still paid. Year 1 before tax is (4 800 − 1 200 + 1 200) ÷ 12 000 = 40 %.
    QTest::newRow("no sales in year 3")
        << QList<int>{3} << Doubles{40, 40, 0, 40, 40} << Doubles{30, 30, 0, 30, 30} << Doubles{40, 30, 0, 30, 30}
        << Doubles{30, 30, 0, 30, 30};
}

void TestAnalysis::margins()
{
    QFETCH(QList<int>, noSalesIn);
    QFETCH(Doubles, margin);
    QFETCH(Doubles, beforeDepreciation);
    QFETCH(Doubles, beforeTax);
    QFETCH(Doubles, marginOnSales);

    // A tax of 0 keeps the profit before tax equal to the figures worked out by hand.
    ResultsPlan p(0, 0);
    PlanRecipe r;
    r.sales = true;
    r.noSalesIn = noSalesIn;
    r.yearlyExpense = true;
    r.subsidy = 1200;
    build(p, r);
    p.generate();
    QCOMPARE(p.mgr.GenerationErrors().size(), 0);

    // The profit evolution table at BeneficioPos has three series: the gross margin, the profit
    // before depreciation and the profit before tax.
    const auto &evol = p.table<TEvolMB>(BeneficioPos);
    QCOMPARE(seriesNames(evol),
             (QStringList{QStringLiteral("Margen bruto"), QStringLiteral("Beneficio antes de amortizaciones"),
                          QStringLiteral("Beneficio antes de impuestos")}));
    compareDoubles(seriesValues(evol, 0), margin, QStringLiteral("Margen bruto"));
    compareDoubles(seriesValues(evol, 1), beforeDepreciation, QStringLiteral("antes de amortizaciones"));
    compareDoubles(seriesValues(evol, 2), beforeTax, QStringLiteral("antes de impuestos"));
    // Each series block should show three visible rows and a whole-percent format in its first
    // year column.
    for (int b = 0; b < 3; ++b) {
        QCOMPARE(evol.Block(b)->ColTotals.value(1).Format, QStringLiteral("##0 %"));
        QCOMPARE(evol.Block(b)->VisibleRowCount(), 3);
    }
    QCOMPARE(evol.Totals.value(0).Value.toString(), QStringLiteral("Año"));
    QCOMPARE(headerLabels(evol), YearLabels);
    QCOMPARE(evol.ChartKind, quint8(1));
    QVERIFY(!evol.IsTable);

    // The sales-margin ratio stays at 30 in year 1: the subsidy that lifts the profit before tax
    // to 40 % does not appear here.
    compareDoubles(ratioRow(p.table<TRatios>(RatiosPos), QStringLiteral("Margen sobre ventas")), marginOnSales,
                   QStringLiteral("Margen sobre ventas"));
}

void TestAnalysis::valuation_data()
{
    // Segments and products as "name:value:yearly rate", in list order.
    QTest::addColumn<QStringList>("segments");
    // The same two products in every row, so the rows that fall back to products expect the same
    // figures.
    QTest::addColumn<QStringList>("products");
    QTest::addColumn<int>("currentSegment"); // 0: as the segments data set opens
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QList<Doubles>>("rows"); // five years and the total

    // Camisas is worth 200 and does not grow. Faldas starts at 100 and grows 50 % a year: 100,
    // 150, 225, 337.5 and 506.25, which total 1 318.75.
    const QStringList products{QStringLiteral("Camisas:200:0"), QStringLiteral("Faldas:100:50")};
    const Doubles camisas{200, 200, 200, 200, 200, 1000};
    const Doubles faldas{100, 150, 225, 337.5, 506.25, 1318.75};

    // 1 000 compounded at 10 %: 1 000, 1 100, 1 210, 1 331 and 1 464.1, a total of 6 105.1.
    QTest::newRow("segment of 1 000 growing 10 %")
        << QStringList{QStringLiteral("Jóvenes:1000:10")} << products << 0 << QStringList{QStringLiteral("Jóvenes")}
        << QList<Doubles>{{1000, 1100, 1210, 1331, 1464.1, 6105.1}};
    // The first segment is worth 0, so the table shows the products, although the second segment
    // has a value.
    QTest::newRow("current segment without value: the products")
        << QStringList{QStringLiteral("Jóvenes:0:10"), QStringLiteral("Adultos:5000:5")} << products << 0
        << QStringList{QStringLiteral("Camisas"), QStringLiteral("Faldas")} << QList<Doubles>{camisas, faldas};
    // The factory set up in valuation() reads the value of segment 2 (5 000), so both segments are
    // listed, the first one at 0; a rate of 0 gives 5 000 a year and 25 000 in all.
    QTest::newRow("data module on a segment with value")
        << QStringList{QStringLiteral("Jóvenes:0:10"), QStringLiteral("Adultos:5000:0")} << products << 2
        << QStringList{QStringLiteral("Jóvenes"), QStringLiteral("Adultos")}
        << QList<Doubles>{{0, 0, 0, 0, 0, 0}, {5000, 5000, 5000, 5000, 5000, 25000}};
    // Only a header row and a total row are left when there is neither a segment nor a product.
    QTest::newRow("value of 0.5 is 0 as a whole number")
        << QStringList{QStringLiteral("Jóvenes:0.5:0")} << products << 0
        << QStringList{QStringLiteral("Camisas"), QStringLiteral("Faldas")} << QList<Doubles>{camisas, faldas};
    QTest::newRow("no segments, no products") << QStringList{} << QStringList{} << 0 << QStringList{}
                                              << QList<Doubles>{};
}

void TestAnalysis::valuation()
{
    QFETCH(QStringList, segments);
    QFETCH(QStringList, products);
    QFETCH(int, currentSegment);
    QFETCH(QStringList, captions);
    QFETCH(QList<Doubles>, rows);

    // With no sales, no financing and no expenses, only the segment and product values feed the
    // table.
    ResultsPlan p(0, 0);
    QList<qint64> segmentIds;
    // Splits "name:value:rate", inserts a segment or a product with orden set to its place in the
    // list, then writes Valor and VarAnual by id. The table name also forms the key column,
    // IdSegmento or IdProducto.
    auto add = [&](const QString &table, const QString &entry, int orden) {
        const QStringList parts = entry.split(u':');
        const qint64 id = table == QStringLiteral("Segmento") ? p.plan.segmento(parts[0], orden)
                                                              : p.plan.producto(parts[0], orden);
        p.plan.exec(QStringLiteral("UPDATE %1 SET Valor = ?1, VarAnual = ?2 WHERE Id%1 = ?3").arg(table),
                    {FixturePlan::money(*Money::parse(parts[1])), parts[2].toDouble(), id});
        return id;
    };
    // Inserted in reverse so that list order, not insertion order, counts.
    for (int i = int(segments.size()) - 1; i >= 0; --i)
        segmentIds.prepend(add(QStringLiteral("Segmento"), segments[i], i + 1));
    // Products are added in reverse as well; segmentIds was filled with prepend, so it stays in
    // list order for the lookup below.
    for (int i = int(products.size()) - 1; i >= 0; --i)
        add(QStringLiteral("Producto"), products[i], i + 1);
    // The factory replaces the catalogue's own for ValoracionPos and must be set before
    // generate(). Its TValoracion takes the current segment's value from a callback that reads the
    // chosen segment's Valor.
    if (currentSegment > 0) {
        const qint64 id = segmentIds[currentSegment - 1];
        SqliteDatabase *db = &p.plan.db();
        p.mgr.SetFactory(ValoracionPos, [db, id](SqliteDatabase *, const TCatalogueEntry &) {
            // The callback returns the optional Money that asMoney gives for the first column of
            // the query.
            return std::make_unique<TValoracion>(db, [db, id]() -> std::optional<Money> {
                TQuery q(db);
                q.setSQL(QStringLiteral("SELECT Valor FROM Segmento WHERE IdSegmento = ?1"));
                q.setParams({id});
                q.open();
                return q.asMoney(0);
            });
        });
    }
    p.generate();
    // Only this table's error is checked, by its position in the catalogue.
    QCOMPARE(p.mgr.TableError(ValoracionPos), QString());

    const auto &valuation = p.table<TValoracion>(ValoracionPos);
    QCOMPARE(valuation.Title, QStringLiteral("Valoración del Mercado"));
    QCOMPARE(valuation.BlockCount(), 1);
    // Seven columns: the caption, five years and the total.
    QCOMPARE(valuation.VisibleColCount(), 7);
    // A header row, one row per caption and a totals row.
    QCOMPARE(valuation.VisibleRowCount(), int(captions.size()) + 2);
    QStringList header;
    for (int c = 0; c < 7; ++c)
        header << valuation.GetCell(c, 0).Value.toString();
    QCOMPARE(header, QStringList{QStringLiteral("Año")} + YearLabels + QStringList{QStringLiteral("Total")});
    QCOMPARE(valuation.Header[0].Align, alNumber);
    QCOMPARE(valuation.Header[1].Align, alHeading);
    QCOMPARE(valuation.Header[6].Align, alNumber);

    // The expected column totals add up the expected rows; for example, year 2 with Camisas and
    // Faldas is 200 + 150 = 350.
    Doubles columnTotals(6, 0.0);
    for (int r = 0; r < captions.size(); ++r) {
        QCOMPARE(valuation.GetCell(0, r + 1).Value.toString(), captions[r]);
        for (int c = 1; c <= 6; ++c) {
            const TCellType cell = valuation.GetCell(c, r + 1);
            QVERIFY2(near(cell.Value.toDouble(), rows[r][c - 1]),
                     qPrintable(QStringLiteral("%1, column %2: %3").arg(captions[r]).arg(c).arg(cell.Value.toString())));
            QCOMPARE(cell.Format, QStringLiteral("###,##0"));
            QCOMPARE(cell.Align, alNumber);
            columnTotals[c - 1] += rows[r][c - 1];
        }
    }
    // The totals row is the last visible row.
    const int totalRow = valuation.VisibleRowCount() - 1;
    QCOMPARE(valuation.GetCell(0, totalRow).Value.toString(), QStringLiteral("Totales"));
    for (int c = 1; c <= 6; ++c)
        QVERIFY2(near(valuation.GetCell(c, totalRow).Value.toDouble(), columnTotals[c - 1]),
                 qPrintable(QStringLiteral("total column %1").arg(c)));
    QCOMPARE(valuation.ColWidth(0), 105);
    QCOMPARE(valuation.ColWidth(6), 60);
}

void TestAnalysis::ratios_data()
{
    // Each row holds a recipe and the expected values of the nine non-heading ratio rows.
    QTest::addColumn<PlanRecipe>("recipe");
    QTest::addColumn<QList<Doubles>>("expected"); // the nine ratio rows in order

    // Sales 12 000 with a profit of 4 800 a year, 10 000 contributed, a loan
    // of 12 000 repaid 2 400 a year. Cash = 22 000 + 2 400 y, all of the
    // assets; equity 10 000 + 4 800 y; the loan 9 600, 7 200 … 0.
    {
        // Year 1 cash is 10 000 + 12 000 + 4 800 − 2 400 = 24 400, which is tp; equity is fp = 14
        // 800.
        PlanRecipe r;
        r.contribution = 10000;
        r.loan = true;
        r.sales = true;
        const Doubles ventas = each(12000), profit = each(4800);
        const Doubles tp{24400, 26800, 29200, 31600, 34000};
        const Doubles fp{14800, 19600, 24400, 29200, 34000};
        const Doubles loan{9600, 7200, 4800, 2400, 0};
        // No fixed assets: current assets, total assets and the total of
        // equity and liabilities are the cash.
        const Doubles liquidity = quotients(tp, loan);
        // The list follows the non-heading captions in order: margin, turnover, economic return,
        // financial return, three liquidity rows, indebtedness (debt ÷ total) and guarantee (total
        // ÷ debt).
        QTest::newRow("sales, equity and a loan")
            << r
            << QList<Doubles>{each(40), quotients(ventas, tp), quotients(profit, tp, 100),
                              quotients(profit, fp, 100), liquidity, liquidity, liquidity, quotients(loan, tp),
                              liquidity};
    }
    // Without creditors the total of equity and liabilities is the equity:
    // the liquidity ratios and the guarantee have no divisor.
    {
        // Without a loan the cash, the total assets and the equity are all 10 000 + 4 800 y, so
        // both returns use the same divisor.
        PlanRecipe r;
        r.contribution = 10000;
        r.sales = true;
        const Doubles tp{14800, 19600, 24400, 29200, 34000};
        const Doubles zero = each(0);
        QTest::newRow("no creditors")
            << r
            << QList<Doubles>{each(40), quotients(each(12000), tp), quotients(each(4800), tp, 100),
                              quotients(each(4800), tp, 100), zero, zero, zero, zero, zero};
    }
    // No sales: 10 000 contributed, 12 000 lent, 1 000 invested with 210 of
    // VAT kept as a credit. Cash 20 790 − 2 400 y; current assets 210 more;
    // total assets 1 000 more again; equity 10 000.
    {
        // Year 1 cash is 10 000 + 12 000 − 1 210 − 2 400 = 18 390; adding the 210 credit gives 18
        // 600 in current assets, and the equipment brings the total to 19 600.
        PlanRecipe r;
        r.contribution = 10000;
        r.loan = true;
        r.investmentVat = 21;
        const Doubles cash{18390, 15990, 13590, 11190, 8790};
        const Doubles current{18600, 16200, 13800, 11400, 9000};
        const Doubles total{19600, 17200, 14800, 12400, 10000};
        const Doubles loan{9600, 7200, 4800, 2400, 0};
        const Doubles zero = each(0);
        // With no sales and no profit, the first four ratios are 0. The acid test equals solvency
        // because there is no stock, and only the cash ratio leaves out the VAT credit.
        QTest::newRow("VAT credit before the cash")
            << r
            << QList<Doubles>{zero, zero, zero, zero, quotients(current, loan), quotients(current, loan),
                              quotients(cash, loan), quotients(loan, total), quotients(total, loan)};
    }
}

void TestAnalysis::ratios()
{
    QFETCH(PlanRecipe, recipe);
    QFETCH(QList<Doubles>, expected);

    ResultsPlan p(0, 0);
    build(p, recipe);
    p.generate();
    QCOMPARE(p.mgr.GenerationErrors().size(), 0);

    const auto &ratios = p.table<TRatios>(RatiosPos);
    // mid(1) skips the first row, the heading "Ratios económicos".
    QCOMPARE(captionsOf(ratios).mid(1), RatioCaptions);
    int i = 0;
    // The heading rows are skipped and i advances only on ratio rows, so expected[i] lines up with
    // the nine ratios.
    for (const QString &caption : RatioCaptions) {
        if (caption.startsWith(QStringLiteral("Ratios de")))
            continue;
        compareDoubles(ratioRow(ratios, caption), expected[i++], caption);
    }
}

void TestAnalysis::ratioLayout()
{
    ResultsPlan p(0, 0);
    PlanRecipe r;
    r.contribution = 10000;
    r.loan = true;
    r.sales = true;
    build(p, r);
    p.generate();
    const auto &ratios = p.table<TRatios>(RatiosPos);

    QCOMPARE(ratios.Title, QStringLiteral("Análisis de Ratios"));
    QVERIFY(!ratios.IsChart);
    QVERIFY(ratios.IsTable);
    QCOMPARE(ratios.TotalRowPos, posNone);
    // The twelve rows are the "Ratios económicos" heading plus the eleven captions in
    // RatioCaptions.
    QCOMPARE(ratios.VisibleRowCount(), 12);
    QCOMPARE(ratios.VisibleColCount(), 6);
    QCOMPARE(ratios.GetCell(0, 0).Value.toString(), QStringLiteral("Ratios económicos"));
    QCOMPARE(headerLabels(ratios), YearLabels);
    QCOMPARE(ratios.Header[1].Align, alHeading);
    QCOMPARE(ratios.ColWidth(0), 105);
    QCOMPARE(ratios.ColWidth(5), 45);

    for (int row = 1; row < ratios.VisibleRowCount(); ++row) {
        const QString caption = ratios.GetCell(0, row).Value.toString();
        // Heading rows carry empty cells in the total colour in every year column; every other row
        // is white and formatted as a number.
        const bool heading = caption.startsWith(QStringLiteral("Ratios de"));
        QCOMPARE(ratios.GetCell(0, row).Color, heading ? clTotal : clWhite);
        for (int y = 1; y <= 5; ++y) {
            const TCellType cell = ratios.GetCell(y, row);
            if (heading) {
                QCOMPARE(cell.Value, TCellValue(QString()));
                QCOMPARE(cell.Color, clTotal);
                continue;
            }
            // Only the sales margin and the two return rows are formatted as percentages.
            const bool percent = caption == QStringLiteral("Margen sobre ventas")
                                 || caption.startsWith(QStringLiteral("Rentabilidad"));
            QCOMPARE(cell.Format, percent ? QStringLiteral("##0.00%") : QStringLiteral("##0.00"));
            QCOMPARE(cell.Align, alNumber);
        }
    }
}

void TestAnalysis::scratchTable_data()
{
    // leftOver creates a Ratio table before generation; withoutBalance makes the ratios fail
    // part-way through.
    QTest::addColumn<bool>("leftOver");
    QTest::addColumn<bool>("withoutBalance");

    QTest::newRow("ordinary generation") << false << false;
    QTest::newRow("a table left by an earlier failure") << true << false;
    QTest::newRow("failure half-way") << false << true;
    QTest::newRow("failure half-way over a left-over table") << true << true;
}

void TestAnalysis::scratchTable()
{
    QFETCH(bool, leftOver);
    QFETCH(bool, withoutBalance);

    ResultsPlan p(0, 0);
    PlanRecipe r;
    r.contribution = 10000;
    r.loan = true;
    r.sales = true;
    build(p, r);
    SqliteDatabase &db = p.plan.db();
    // The read of the left-over table is kept by the connection's result
    // cache; the ratios must read their own rows, not that answer.
    const SqliteResultCacheScope cache(db);
    // The left-over table has other columns and one row, and reading it once puts that answer in
    // the connection's result cache.
    if (leftOver) {
        db.exec(QStringLiteral("CREATE TABLE Ratio (Nombre TEXT(35), Viejo INTEGER)"));
        db.execParams(QStringLiteral("INSERT INTO Ratio (Nombre, Viejo) VALUES (?1, ?2)"),
                      {QStringLiteral("Margen sobre ventas"), 1});
        TQuery stale(&db);
        stale.setSQL(QStringLiteral("SELECT * FROM Ratio;"));
        stale.open();
        // Confirms the stale read took place before generation.
        QCOMPARE(stale.recordCount(), 1);
    }
    // Without the balance sheet the ratios fail once their table exists.
    if (withoutBalance)
        p.mgr.SetFactory(BalancePos, [](SqliteDatabase *d, const TCatalogueEntry &) {
            return std::make_unique<TResultTable>(d);
        });

    // Two passes, so the second generation also starts from whatever the first one left behind.
    for (int pass = 1; pass <= 2; ++pass) {
        p.generate();
        // Ratio must be gone both on the generating connection and on a second one opened on the
        // same file.
        QVERIFY(!db.tableExists(QStringLiteral("Ratio")));
        // What a save would store: another connection on the same file.
        SqliteDatabase other;
        other.open(p.plan.path());
        QVERIFY(!other.tableExists(QStringLiteral("Ratio")));

        // The ratios table is fetched even when it failed; table<T> throws unless a TRatios still
        // sits at that position.
        const auto &ratios = p.table<TRatios>(RatiosPos);
        if (withoutBalance) {
            QVERIFY(!p.mgr.TableError(RatiosPos).isEmpty());
            continue;
        }
        QCOMPARE(p.mgr.TableError(RatiosPos), QString());
        QCOMPARE(captionsOf(ratios).mid(1), RatioCaptions);
        compareDoubles(ratioRow(ratios, QStringLiteral("Margen sobre ventas")), each(40),
                       QStringLiteral("Margen sobre ventas"));
    }
}

// Extracts the archived sample plan with the default password into a temporary directory and
// generates the whole catalogue on it.
void TestAnalysis::samplePlan()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("plan.db"));
    PlanArchive::extractDatabase(TestSupport::dataBuildDir() + QStringLiteral("/Tarvo Moda.orv"),
                                 QByteArray(DefaultArchivePassword), path);
    SqliteDatabase db;
    db.open(path);
    TTablasMgr mgr;
    mgr.BuildCatalogue(db);
    mgr.GenerateAll();

    // The errors are printed before the count is compared, so a failure shows which tables failed
    // and why.
    for (const auto &error : mgr.GenerationErrors())
        qWarning("%d %s: %s", error.Pos, qPrintable(error.Title), qPrintable(error.Message));
    QCOMPARE(mgr.GenerationErrors().size(), 0);
    QCOMPARE(mgr.TableCount(), CatalogueSize);
    // Every table in the catalogue must have at least one block.
    for (int pos = 0; pos < mgr.TableCount(); ++pos)
        QVERIFY2(mgr.Table(pos)->BlockCount() > 0, qPrintable(QStringLiteral("table %1 has no blocks").arg(pos)));
    QVERIFY(!db.tableExists(QStringLiteral("Ratio")));

    // The stacked series add up to the balance sheet's totals.
    const auto &balance = *dynamic_cast<TBalance *>(mgr.Table(BalancePos));
    const auto &assets = *dynamic_cast<TMasasPatAct *>(mgr.Table(ActivoPos));
    const auto &liabilities = *dynamic_cast<TMasasPatPas *>(mgr.Table(PasivoPos));
    const int totalAssets = rowOf(balance, QStringLiteral("TOTAL ACTIVO"));
    for (int y = 1; y <= 5; ++y) {
        QCOMPARE(assets.Totals[y].Value, balance.GetCell(y, totalAssets).Value);
        QCOMPARE(liabilities.Totals[y].Value, balance.Totals[y].Value);
    }
    // These only check that each position holds the expected class and that the market valuation
    // has rows.
    QVERIFY(dynamic_cast<TEvolMB *>(mgr.Table(BeneficioPos)));
    QVERIFY(dynamic_cast<TValoracion *>(mgr.Table(ValoracionPos)));
    QCOMPARE(mgr.Table(ValoracionPos)->Block(0)->RowCount > 0, true);
    QCOMPARE(mgr.Table(RatiosPos)->VisibleRowCount(), 12);
}

// A main that runs the tests without a GUI application. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestAnalysis)
#include "tst_analysis.moc"
