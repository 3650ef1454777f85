#include "tablecatalogue.h"

#include "analysis.h"
#include "balance.h"
#include "breakeven.h"
#include "debtservice.h"
#include "investreturn.h"
#include "loanschedule.h"
#include "cashflow.h"
#include "cashflowanual.h"
#include "ctaresult.h"
#include "investfin.h"
#include "plancalendar.h"
#include "salestables.h"
#include "tableinputs.h"
#include "tresulttable.h"

namespace {

TCatalogueEntry entry(quint8 id, const QString &title)
{
    TCatalogueEntry e;
    e.Id = id;
    e.Title = title;
    return e;
}

TCatalogueEntry monthlySales(int year, bool inUnits, int startMonth, int startYear)
{
    // Ids: year 1 is 0 (units) and 1 (money); years 2 to 5 follow from 16.
    const quint8 id = quint8(year == 1 ? (inUnits ? 0 : 1) : 16 + 2 * (year - 2) + (inUnits ? 0 : 1));
    TCatalogueEntry e = entry(id, QStringLiteral("Previsiones de Ventas Mensuales") + QStringLiteral(" - ")
                                      + QStringLiteral("Año") + QLatin1Char(' ')
                                      + YearLabel(year, startMonth, startYear) + QLatin1Char(' ')
                                      + (inUnits ? QStringLiteral("(en unidades)") : QStringLiteral("(en moneda)")));
    e.SumBlocks = true;
    e.InUnits = inUnits;
    e.PlanYear = year;
    return e;
}

} // namespace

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
    // 0 to 9: monthly sales, units and money, plan years 1 to 5.
    for (int year = 1; year <= 5; ++year) {
        list << monthlySales(year, true, startMonth, startYear);
        list << monthlySales(year, false, startMonth, startYear);
        Q_ASSERT(list.size() == MonthlySalesPosition(false, year) + 1);
    }
    // 10, 11: yearly sales.
    TCatalogueEntry e = entry(2, QStringLiteral("Previsiones de Ventas Anuales (en unidades)"));
    e.SumBlocks = true;
    e.InUnits = true;
    list << e;
    e = entry(3, QStringLiteral("Previsiones de Ventas Anuales (en moneda)"));
    e.SumBlocks = true;
    list << e;
    // 12: total sales, a chart only.
    e = entry(4, QStringLiteral("Ventas totales"));
    e.SumBlocks = true;
    e.IsTable = false;
    e.ChartKind = 1;
    list << e;
    // 13, 14: cash flows.
    e = entry(5, QStringLiteral("Previsiones de Tesorería - Primer Año"));
    e.ChartKind = 1;
    list << e;
    e = entry(6, QStringLiteral("Previsiones de Tesorería anuales"));
    e.ChartKind = 1;
    list << e;
    // 15 to 17: income statement, balance sheet, investments.
    e = entry(7, QStringLiteral("Cuenta de Resultados"));
    e.IsChart = false;
    list << e;
    e = entry(8, QStringLiteral("Balance de Situación"));
    e.IsChart = false;
    list << e;
    e = entry(9, QStringLiteral("Inversiones en Inmovilizado"));
    e.SumBlocks = true;
    e.IsChart = false;
    list << e;
    // 18 to 20: asset and liability structure, gross margin, charts only.
    e = entry(10, QStringLiteral("Activo"));
    e.SumBlocks = true;
    e.IsTable = false;
    e.ChartMultiBar = 2;
    list << e;
    e = entry(11, QStringLiteral("Pasivo"));
    e.SumBlocks = true;
    e.IsTable = false;
    e.ChartMultiBar = 2;
    list << e;
    e = entry(12, QStringLiteral("Beneficio"));
    e.SumBlocks = true;
    e.IsTable = false;
    e.ChartKind = 1;
    list << e;
    // 21 to 23: financing, market valuation, ratios.
    list << entry(13, QStringLiteral("Necesidades y Fuentes de Financiación"));
    e = entry(14, QStringLiteral("Valoración del Mercado"));
    e.SumBlocks = true;
    list << e;
    e = entry(15, QStringLiteral("Análisis de Ratios"));
    e.IsChart = false;
    list << e;
    Q_ASSERT(list.size() == OriginalCatalogueSize);
    // 24 to 27: what a lender looks at. The break-even table charts the sales
    // against the break-even point; the others are tables only.
    list << entry(24, QStringLiteral("Umbral de rentabilidad"));
    e = entry(25, QStringLiteral("Cuadro de amortización de préstamos"));
    e.IsChart = false;
    list << e;
    e = entry(26, QStringLiteral("Capacidad de devolución"));
    e.IsChart = false;
    list << e;
    e = entry(27, QStringLiteral("Rentabilidad de la inversión"));
    e.IsChart = false;
    list << e;

    for (int i = 0; i < list.size(); ++i)
        list[i].Pos = i;
    Q_ASSERT(list.size() == CatalogueSize);
    return list;
}

TCatalogueEntry CatalogueEntryAt(int pos, int startMonth, int startYear)
{
    Q_ASSERT(pos >= 0 && pos < CatalogueSize);
    return CatalogueEntries(startMonth, startYear).at(pos);
}

QList<TTableFactory> StandardTableFactories()
{
    // One factory per position, in catalogue order. A table family replaces
    // the empty factories of its positions with one creating its class, for
    // example:
    //   [](SqliteDatabase *db, const TCatalogueEntry &e, const TTableInputs &in) {
    //       return std::make_unique<TInfVentas>(db, in, e.InUnits, e.PlanYear); }
    // The manager writes the entry's Id, Title and flags into every table it
    // creates, so a factory need not repeat them; a table class applies its
    // own entry when constructed.
    QList<TTableFactory> factories(CatalogueSize);

    // Sales tables: positions 0 to 12.
    for (int pos = 0; pos < 10; ++pos)
        factories[pos] = [](SqliteDatabase *db, const TCatalogueEntry &e, const TTableInputs &in) -> std::unique_ptr<TResultTable> {
            return std::make_unique<TInfVentas>(db, in, e.InUnits, e.PlanYear);
        };
    for (int pos = 10; pos < 12; ++pos)
        factories[pos] = [](SqliteDatabase *db, const TCatalogueEntry &e, const TTableInputs &in) -> std::unique_ptr<TResultTable> {
            return std::make_unique<TVentasAnual>(db, in, e.InUnits);
        };
    factories[12] = [](SqliteDatabase *db, const TCatalogueEntry &, const TTableInputs &in) -> std::unique_ptr<TResultTable> {
        return std::make_unique<TTotalVentas>(db, in);
    };

    // Monthly cash flow: position 13.
    factories[13] = [](SqliteDatabase *db, const TCatalogueEntry &, const TTableInputs &in) -> std::unique_ptr<TResultTable> {
        return std::make_unique<TCashFlow>(db, in);
    };

    // Annual cash flow: position 14.
    factories[14] = [](SqliteDatabase *db, const TCatalogueEntry &, const TTableInputs &in) -> std::unique_ptr<TResultTable> {
        return std::make_unique<TCashFlowAnual>(db, in);
    };

    // Income statement and balance sheet: positions 15 and 16. The income
    // statement reads the annual cash flow of position 14; the balance sheet
    // reads both.
    factories[15] = [](SqliteDatabase *db, const TCatalogueEntry &, const TTableInputs &in) -> std::unique_ptr<TResultTable> {
        return std::make_unique<TCtaResult>(db, in);
    };
    factories[16] = [](SqliteDatabase *db, const TCatalogueEntry &, const TTableInputs &in) -> std::unique_ptr<TResultTable> {
        return std::make_unique<TBalance>(db, in);
    };

    // Investments and financing: positions 17 and 21.
    factories[17] = [](SqliteDatabase *db, const TCatalogueEntry &, const TTableInputs &) -> std::unique_ptr<TResultTable> {
        return std::make_unique<TInversiones>(db);
    };
    factories[21] = [](SqliteDatabase *db, const TCatalogueEntry &, const TTableInputs &) -> std::unique_ptr<TResultTable> {
        return std::make_unique<TFinanciacion>(db);
    };

    // Analysis tables: positions 18, 19, 20, 22 and 23.
    factories[18] = [](SqliteDatabase *db, const TCatalogueEntry &, const TTableInputs &in) -> std::unique_ptr<TResultTable> {
        return std::make_unique<TMasasPatAct>(db, in);
    };
    factories[19] = [](SqliteDatabase *db, const TCatalogueEntry &, const TTableInputs &in) -> std::unique_ptr<TResultTable> {
        return std::make_unique<TMasasPatPas>(db, in);
    };
    factories[20] = [](SqliteDatabase *db, const TCatalogueEntry &, const TTableInputs &in) -> std::unique_ptr<TResultTable> {
        return std::make_unique<TEvolMB>(db, in);
    };
    factories[22] = [](SqliteDatabase *db, const TCatalogueEntry &, const TTableInputs &) -> std::unique_ptr<TResultTable> {
        return std::make_unique<TValoracion>(db);
    };
    factories[23] = [](SqliteDatabase *db, const TCatalogueEntry &, const TTableInputs &in) -> std::unique_ptr<TResultTable> {
        return std::make_unique<TRatios>(db, in);
    };


    // The lender's analysis: positions 24 to 27. The debt-service cover
    // reads the loan schedule before it; the return reads both cash flows.
    factories[24] = [](SqliteDatabase *db, const TCatalogueEntry &, const TTableInputs &in) -> std::unique_ptr<TResultTable> {
        return std::make_unique<TUmbralRentabilidad>(db, in);
    };
    factories[25] = [](SqliteDatabase *db, const TCatalogueEntry &, const TTableInputs &in) -> std::unique_ptr<TResultTable> {
        return std::make_unique<TCuadroPrestamos>(db, in);
    };
    factories[26] = [](SqliteDatabase *db, const TCatalogueEntry &, const TTableInputs &in) -> std::unique_ptr<TResultTable> {
        return std::make_unique<TCapacidadDevolucion>(db, in);
    };
    factories[27] = [](SqliteDatabase *db, const TCatalogueEntry &, const TTableInputs &in) -> std::unique_ptr<TResultTable> {
        return std::make_unique<TRentabilidadInversion>(db, in);
    };

    return factories;
}
