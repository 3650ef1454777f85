#include "tablecatalogue.h"

#include "analysis.h"
#include "balance.h"
#include "breakeven.h"
#include "cashflow.h"
#include "cashflowanual.h"
#include "ctaresult.h"
#include "debtservice.h"
#include "investfin.h"
#include "investreturn.h"
#include "loanschedule.h"
#include "plancalendar.h"
#include "salestables.h"
#include "tableinputs.h"
#include "tresulttable.h"

#include <iterator>
#include <type_traits>

namespace {

// Makes a table of class Table for its entry, with what its constructor takes:
// the sales tables their units-or-money choice and plan year, the tables
// that read others their inputs, the others the connection only.
template <class Table>
std::unique_ptr<TResultTable> make(SqliteDatabase *db, const TCatalogueEntry &entry, const TTableInputs &inputs)
{
    if constexpr (std::is_constructible_v<Table, SqliteDatabase *, const TTableInputs &, bool, int>)
        return std::make_unique<Table>(db, inputs, entry.InUnits, entry.PlanYear);
    else if constexpr (std::is_constructible_v<Table, SqliteDatabase *, const TTableInputs &, bool>)
        return std::make_unique<Table>(db, inputs, entry.InUnits);
    else if constexpr (std::is_constructible_v<Table, SqliteDatabase *, const TTableInputs &>)
        return std::make_unique<Table>(db, inputs);
    else
        return std::make_unique<Table>(db);
}

using TTableMaker = std::unique_ptr<TResultTable> (*)(SqliteDatabase *, const TCatalogueEntry &, const TTableInputs &);

// The flags of a row.
enum : quint8 {
    S = 1, // SumBlocks: the total row sums the blocks
    T = 2, // IsTable: shown as a table
    C = 4, // IsChart: shown as a chart
    U = 8, // a sales table in units (else in money)
};

struct TCatalogueRow {
    int Pos;
    quint8 Id;
    quint8 Flags;
    quint8 ChartKind;     // 0 bars, 1 lines
    quint8 ChartMultiBar; // 0 none, 2 stacked
    int PlanYear;         // the plan year of a monthly sales table, else 0
    TTableRole Role;
    TTableMaker Make;
    const char *Title; // UTF-8; "%1" stands for the year label of PlanYear
};

constexpr const char *MonthlyUnits = "Previsiones de Ventas Mensuales - Año %1 (en unidades)";
constexpr const char *MonthlyMoney = "Previsiones de Ventas Mensuales - Año %1 (en moneda)";

using R = TTableRole;

// The catalogue, one row per position. Ids of the monthly sales: year 1 is 0
// (units) and 1 (money); years 2 to 5 follow from 16. Positions 24 to 27 are
// what a lender looks at: the break-even table charts the sales against the
// break-even point; the others are tables only.
// clang-format off
constexpr TCatalogueRow Rows[] = {
    // {position, id, flags, chart kind, multi-bar, plan year, role, table class, title}
    {0,  0,  S | T | C | U, 0, 0, 1, R::None,            make<TInfVentas>,             MonthlyUnits},
    {1,  1,  S | T | C,     0, 0, 1, R::YearOneSales,    make<TInfVentas>,             MonthlyMoney},
    {2,  16, S | T | C | U, 0, 0, 2, R::None,            make<TInfVentas>,             MonthlyUnits},
    {3,  17, S | T | C,     0, 0, 2, R::None,            make<TInfVentas>,             MonthlyMoney},
    {4,  18, S | T | C | U, 0, 0, 3, R::None,            make<TInfVentas>,             MonthlyUnits},
    {5,  19, S | T | C,     0, 0, 3, R::None,            make<TInfVentas>,             MonthlyMoney},
    {6,  20, S | T | C | U, 0, 0, 4, R::None,            make<TInfVentas>,             MonthlyUnits},
    {7,  21, S | T | C,     0, 0, 4, R::None,            make<TInfVentas>,             MonthlyMoney},
    {8,  22, S | T | C | U, 0, 0, 5, R::None,            make<TInfVentas>,             MonthlyUnits},
    {9,  23, S | T | C,     0, 0, 5, R::None,            make<TInfVentas>,             MonthlyMoney},
    {10, 2,  S | T | C | U, 0, 0, 0, R::None,            make<TVentasAnual>,           "Previsiones de Ventas Anuales (en unidades)"},
    {11, 3,  S | T | C,     0, 0, 0, R::None,            make<TVentasAnual>,           "Previsiones de Ventas Anuales (en moneda)"},
    {12, 4,  S | C,         1, 0, 0, R::None,            make<TTotalVentas>,           "Ventas totales"},
    {13, 5,  T | C,         1, 0, 0, R::MonthlyCashFlow, make<TCashFlow>,              "Previsiones de Tesorería - Primer Año"},
    {14, 6,  T | C,         1, 0, 0, R::AnnualCashFlow,  make<TCashFlowAnual>,         "Previsiones de Tesorería anuales"},
    {15, 7,  T,             0, 0, 0, R::IncomeStatement, make<TCtaResult>,             "Cuenta de Resultados"},
    {16, 8,  T,             0, 0, 0, R::BalanceSheet,    make<TBalance>,               "Balance de Situación"},
    {17, 9,  S | T,         0, 0, 0, R::None,            make<TInversiones>,           "Inversiones en Inmovilizado"},
    {18, 10, S | C,         0, 2, 0, R::None,            make<TMasasPatAct>,           "Activo"},
    {19, 11, S | C,         0, 2, 0, R::None,            make<TMasasPatPas>,           "Pasivo"},
    {20, 12, S | C,         1, 0, 0, R::None,            make<TEvolMB>,                "Beneficio"},
    {21, 13, T | C,         0, 0, 0, R::Financing,       make<TFinanciacion>,          "Necesidades y Fuentes de Financiación"},
    {22, 14, S | T | C,     0, 0, 0, R::MarketValuation, make<TValoracion>,            "Valoración del Mercado"},
    {23, 15, T,             0, 0, 0, R::None,            make<TRatios>,                "Análisis de Ratios"},
    {24, 24, T | C,         0, 0, 0, R::None,            make<TUmbralRentabilidad>,    "Umbral de rentabilidad"},
    {25, 25, T,             0, 0, 0, R::LoanSchedule,    make<TCuadroPrestamos>,       "Cuadro de amortización de préstamos"},
    {26, 26, T,             0, 0, 0, R::None,            make<TCapacidadDevolucion>,   "Capacidad de devolución"},
    {27, 27, T,             0, 0, 0, R::None,            make<TRentabilidadInversion>, "Rentabilidad de la inversión"},
};
// clang-format on

constexpr int RowCount = int(std::size(Rows));

// Each row sits at its position, has an identifier of its own, and every role
// is filled by exactly one row.
constexpr bool rowsAreSound()
{
    for (int i = 0; i < RowCount; ++i) {
        // (Make is not compared with null here: under the sanitizers a
        // function's address is no constant expression.)
        if (Rows[i].Pos != i)
            return false;
        for (int j = 0; j < i; ++j)
            if (Rows[j].Id == Rows[i].Id)
                return false;
    }
    for (int role = int(TTableRole::None) + 1; role < int(TTableRole::End); ++role) {
        int rows = 0;
        for (const TCatalogueRow &row : Rows)
            rows += int(row.Role) == role ? 1 : 0;
        if (rows != 1)
            return false;
    }
    for (int year = 1; year <= 5; ++year)
        for (const bool inUnits : {true, false}) {
            const TCatalogueRow &row = Rows[MonthlySalesPosition(inUnits, year)];
            if (row.PlanYear != year || bool(row.Flags & U) != inUnits)
                return false;
        }
    return true;
}
static_assert(rowsAreSound(), "the catalogue's rows are out of order, share an id or a role");
static_assert(RowCount >= OriginalCatalogueSize);

TCatalogueEntry entryOf(const TCatalogueRow &row, int startMonth, int startYear)
{
    TCatalogueEntry e;
    e.Pos = row.Pos;
    e.Id = row.Id;
    e.Title = QString::fromUtf8(row.Title);
    if (row.PlanYear > 0)
        e.Title = e.Title.arg(YearLabel(row.PlanYear, startMonth, startYear));
    e.SumBlocks = row.Flags & S;
    e.IsTable = row.Flags & T;
    e.IsChart = row.Flags & C;
    e.ChartKind = row.ChartKind;
    e.ChartMultiBar = row.ChartMultiBar;
    e.InUnits = row.Flags & U;
    e.PlanYear = row.PlanYear;
    e.Role = row.Role;
    return e;
}

} // namespace

const int CatalogueSize = RowCount;

void TCatalogueEntry::ApplyTo(TResultTable &table) const
{
    table.Id = Id;
    table.Title = Title;
    table.SumBlocks = SumBlocks;
    table.IsTable = IsTable;
    table.IsChart = IsChart;
    table.ChartKind = ChartKind;
    table.ChartMultiBar = ChartMultiBar;
}

QList<TCatalogueEntry> CatalogueEntries(int startMonth, int startYear)
{
    QList<TCatalogueEntry> list;
    list.reserve(RowCount);
    for (const TCatalogueRow &row : Rows)
        list << entryOf(row, startMonth, startYear);
    return list;
}

TCatalogueEntry CatalogueEntryAt(int pos, int startMonth, int startYear)
{
    Q_ASSERT(pos >= 0 && pos < RowCount);
    return entryOf(Rows[pos], startMonth, startYear);
}

int CataloguePositionOf(TTableRole role)
{
    if (role == TTableRole::None)
        return -1;
    for (const TCatalogueRow &row : Rows)
        if (row.Role == role)
            return row.Pos;
    return -1;
}

QList<TTableFactory> StandardTableFactories()
{
    QList<TTableFactory> factories;
    factories.reserve(RowCount);
    for (const TCatalogueRow &row : Rows)
        factories << TTableFactory(row.Make);
    return factories;
}
