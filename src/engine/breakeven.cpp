/*
 * Computes the break-even figures of each plan year from the income statement and the annual cash
 * flow and keeps them in m_figures for Figures(). It lays them out as two TSubFilled blocks whose
 * total rows feed the chart. The month of year 1 comes from MonthReached over the engine's monthly
 * contributions and is computed only when year 1 has a positive margin. Generate resets every
 * figure first, so a year without a break-even keeps 0 in its break-even and safety figures.
 */
#include "breakeven.h"

#include "ctaresult.h"
#include "cashflowanual.h"
#include "enginecommon.h"
#include "plancalendar.h"
#include "tablecatalogue.h"

using namespace LenderRules;

namespace {

constexpr int CaptionWidth = 157;

// The contribution of each month of year 1: the engine's sales less their
// cost (units × the year's unit cost) and the financial expenses on them.
QList<Money> monthlyContribution(const TComprasVentas &engine, double financialRate)
{
    QList<Money> months;
    for (int m = 1; m <= 12; ++m) {
        Money sales, cost;
        for (int i = 0; i < engine.ProductCount(); ++i) {
            const TProducto &record = engine.product(i);
            sales += record.MonthSales(m);
            // Every month is costed at the year-1 unit cost Cost[1], whatever the month.
            cost += record.Cost[1] * qint64(record.Units[m]);
        }
        // Worked: sales of 1000, a cost of 600 and a financial rate of 2 give 1000 − 600 − 20 =
        // 380.
        months << sales - cost - round4(sales.toDouble() * financialRate / 100);
    }
    return months;
}

} // namespace

TUmbralRentabilidad::TUmbralRentabilidad(SqliteDatabase *db, const TTableInputs &inputs) : TDerivedTable(db, inputs)
{
    CatalogueEntryAt(24).ApplyTo(*this);
}

std::optional<int> TUmbralRentabilidad::MonthReached(const QList<Money> &monthlyContribution, Money yearFixedCosts)
{
    Money yearMargin;
    for (const Money &m : monthlyContribution)
        yearMargin += m;
    // A year with no positive total contribution never covers its fixed costs, so no month is
    // searched for.
    if (yearMargin <= Money())
        return std::nullopt;
    Money cumulative;
    // Worked: contributions 0, 0, 900 against fixed costs of 2400. Month 1 tests 0 ≥ 2400, month 2
    // tests 0 ≥ 4800, and month 3 tests 10800 ≥ 7200, giving 3.
    for (int m = 1; m <= monthlyContribution.size(); ++m) {
        cumulative += monthlyContribution[m - 1];
        // Cumulative fixed costs of m months, compared exactly:
        // cumulative ≥ fixed × m / 12  ⇔  12 × cumulative ≥ fixed × m.
        if (cumulative * qint64(12) >= yearFixedCosts * qint64(m))
            return m;
    }
    // Reached when the cumulative contribution falls short in every month, which happens when the
    // year's contribution is below its fixed costs.
    return std::nullopt;
}

void TUmbralRentabilidad::Generate()
{
    ClearBlocks();
    Header.clear();
    Totals.clear();
    HeaderRowPos = posNone;
    TotalRowPos = posNone;
    // After the reset, Umbral and Seguridad of unreachable years stay 0 and Month stays empty.
    m_figures = TBreakEven();

    const TIncomeFigures income = TIncomeFigures::Read(Inputs.Get<TCtaResult>());
    const TCashFlowAnual &cashFlow = Inputs.Get<TCashFlowAnual>();
    TBreakEven &f = m_figures;
    for (int y = 1; y <= YearCount; ++y) {
        f.Ventas[y] = income.Ventas[y];
        f.CostesVariables[y] = income.CosteVentas[y] + cashFlow.AnnualFinancialExpenses[y];
        f.Margen[y] = f.Ventas[y] - f.CostesVariables[y];
        f.CostesFijos[y] = income.GastosFijos(y) + income.Amortizaciones[y] + cashFlow.AnnualLoanInterest[y];
        const bool sales = !f.Ventas[y].isZero();
        f.MargenPct[y] = sales ? f.Margen[y].toDouble() / f.Ventas[y].toDouble() * 100 : 0;
        f.Reachable[y] = sales && f.Margen[y] > Money();
        if (f.Reachable[y]) {
            // Worked: sales of 100000, a margin of 40000 and fixed costs of 30000 give a
            // break-even of 75000 and a safety margin of 25.
            f.Umbral[y] = round4(f.CostesFijos[y].toDouble() * f.Ventas[y].toDouble() / f.Margen[y].toDouble());
            f.Seguridad[y] = (f.Ventas[y] - f.Umbral[y]).toDouble() / f.Ventas[y].toDouble() * 100;
        }
    }
    const TCashFlowSettings settings = TCashFlowSettings::Read(Connection());
    // Here the month needs a positive year-1 margin from the income statement. MonthReached then
    // also needs a positive sum of the engine's monthly contributions, and the two sources can
    // disagree.
    if (f.Reachable[1])
        f.Month = MonthReached(monthlyContribution(Inputs.engine(), settings.GastosFinancieros), f.CostesFijos[1]);

    // The yearly rows; the block's total row carries the sales series.
    auto years = std::make_unique<TSubFilled>(Connection());
    SizeYearBlock(*years, 7, CaptionWidth);
    const QString captions[] = {QStringLiteral("Ventas"),
                                QStringLiteral("Costes variables"),
                                QStringLiteral("Margen de contribución"),
                                QStringLiteral("% Margen de contribución"),
                                QStringLiteral("Costes fijos"),
                                QStringLiteral("Umbral de rentabilidad"),
                                QStringLiteral("Margen de seguridad")};
    for (int r = 0; r < 7; ++r)
        years->RowTitles[r].Value = captions[r];
    // The margin row's caption and its cells share the subtotal colour.
    years->RowTitles[2].Color = clSubtotal;
    years->ColTotals[0].Value = QStringLiteral("Ventas");
    for (int y = 1; y <= YearCount; ++y) {
        QList<TCellType> &col = years->Cells[y - 1];
        SetMoney(col[0], f.Ventas[y]);
        SetMoney(col[1], f.CostesVariables[y]);
        SetMoney(col[2], f.Margen[y]);
        col[2].Color = clSubtotal;
        SetPercent(col[3], f.MargenPct[y]);
        SetMoney(col[4], f.CostesFijos[y]);
        SetMoney(col[5], f.Umbral[y]);
        SetPercent(col[6], f.Seguridad[y]);
        if (!f.Reachable[y]) {
            // No level of sales covers the fixed costs: marked.
            col[5].Color = clTotal;
            col[6].Color = clTotal;
        }
        // The total row repeats the sales only for the chart.
        SetMoney(years->ColTotals[y], f.Ventas[y]);
    }
    AddBlock(std::move(years));

    // The month of year 1; the block's total row carries the break-even
    // series.
    auto month = std::make_unique<TSubFilled>(Connection());
    SizeYearBlock(*month, 1, CaptionWidth);
    month->RowTitles[0].Value = QStringLiteral("Mes en que se alcanza el umbral");
    // Only the year-1 column gets text; the other year columns of this row are left as sized.
    SetText(month->Cells[0][0], f.Month ? MonthLabelOf(*f.Month, settings.StartMonth)
                                        : QStringLiteral("No se alcanza"));
    month->ColTotals[0].Value = QStringLiteral("Umbral de rentabilidad");
    for (int y = 1; y <= YearCount; ++y)
        SetMoney(month->ColTotals[y], f.Umbral[y]);
    AddBlock(std::move(month));

    TResultTable::Generate();
    ResultRules::SetYearHeader(*this, TResultSettings::Read(Connection()));
}
