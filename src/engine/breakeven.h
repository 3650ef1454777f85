#pragma once
// The break-even table "Umbral de rentabilidad" (catalogue position 24,
// Id 24, table and chart): the sales each plan year needs to cover its fixed
// costs, and the month of year 1 in which they are covered.
//
// Rows, for each plan year y (money "###,###,##0" unless said):
//   "Ventas"                     the income statement's sales
//   "Costes variables"           cost of sales plus the financial expenses
//                                on sales (the amounts that move with sales)
//   "Margen de contribución"     sales less variable costs
//   "% Margen de contribución"   margin ÷ sales × 100 ("##0.00%"; 0 without sales)
//   "Costes fijos"               staff and every expense group shown in the
//                                income statement, depreciation and loan
//                                interest
//   "Umbral de rentabilidad"     fixed costs ÷ (% margin / 100), round4; 0 on
//                                the total colour when the margin is not
//                                positive (no sales level covers the costs)
//   "Margen de seguridad"        (sales − break-even) ÷ sales × 100
//                                ("##0.00%"; 0 marked like the break-even)
// and in a second block "Mes en que se alcanza el umbral": in the year-1
// column the label of the first month of year 1 whose cumulative
// contribution (the engine's monthly sales less their cost and financial
// expenses) covers the cumulative fixed costs, these spread evenly over the
// twelve months; "No se alcanza" when none does or the year's margin is not
// positive.
//
// Margin less fixed costs equals the profit before tax less the capital
// subsidies: the two splits cover every cost of the income statement.
//
// Chart: two series, "Ventas" and "Umbral de rentabilidad", per year: the
// first block's total row (not shown in the table) carries the sales, the
// second's the break-even.
//
// Errors: EOrvalia when the income statement or the annual cash flow of the
// same generation is missing; EDatabaseError when the plan cannot be read.

#include "lenderfigures.h"
#include "tableinputs.h"
#include "tresulttable.h"

#include <optional>

// The break-even figures of the five plan years.
struct TBreakEven {
    YearAmounts Ventas, CostesVariables, Margen, CostesFijos, Umbral;
    PlanArray<double, 1, 5> MargenPct{}, Seguridad{};
    PlanArray<bool, 1, 5> Reachable{}; // margin positive: a break-even exists
    std::optional<int> Month;          // month 1..12 of year 1, when reached
};

class TUmbralRentabilidad : public TDerivedTable { // table "Umbral de rentabilidad": break-even
public:
    // inputs: the engine, the annual cash flow and the income statement.
    explicit TUmbralRentabilidad(SqliteDatabase *db, const TTableInputs &inputs = {});
    void Generate() override;

    // The figures of the last Generate.
    const TBreakEven &Figures() const { return m_figures; }

    // The first month (1..12) whose cumulative contribution reaches the
    // cumulative fixed costs, fixed costs of the year spread evenly; none
    // when the year's margin is not positive.
    static std::optional<int> MonthReached(const QList<Money> &monthlyContribution, Money yearFixedCosts);

private:
    TBreakEven m_figures;
};
