#pragma once
// The analysis tables: five result tables that look at the plan from the
// figures of the income statement (position 15) and the balance sheet
// (position 16) of the same generation, or from the market data of the plan.
//
//   pos  class          Id  title                     shows
//   18   TMasasPatAct   10  "Activo"                  asset structure, chart only
//   19   TMasasPatPas   11  "Pasivo"                  equity and liabilities, chart only
//   20   TEvolMB        12  "Beneficio"               margins as % of sales, chart only
//   22   TValoracion    14  "Valoración del Mercado"  market size over five years
//   23   TRatios        15  "Análisis de Ratios"      economic, liquidity and
//                                                     financial-structure ratios
//
// The three chart-only tables are stacks of one-row blocks, one per chart
// series: the chart takes from each block its total row (ColTotals[0] the
// series name, [1..5] the values of the plan years) and labels the points
// with the table's Header cells 1 to 5.
//
// Values: the structure charts keep the balance sheet's Money figures; the
// margins, the valuation's years 2 to 5 and the ratios are floating point,
// unrounded (the ratios pass through the scratch table as single-precision
// reals). Every division is guarded: a zero divisor gives 0.
//
// Errors: EOrvalia when a table was given no income statement or balance
// sheet, or the one it reads has not been generated; EDatabaseError when the plan
// cannot be read or written.

#include "tableinputs.h"
#include "tmytable.h"
#include "tresulttable.h"

#include <QString>
#include <functional>
#include <optional>

class TBalance;
class TCtaResult;

// One series of a structure chart: one value row, the series in the total row.
class TSubMasasPat : public TMyTable {
public:
    // SetSize(5, 1), caption column on the left.
    explicit TSubMasasPat(SqliteDatabase *db);

    // ColTotals[0] = name, Cells[y - 1][0] = values[y - 1] for y = 1..5
    // (missing values stay as they are).
    void SetSeries(const QString &name, const QList<TCellValue> &values);
    // Only Finish: ColTotals[1..5] repeat the values.
    void Generate() override;
};

// "Activo": "Inmovilizado    " (the fixed-asset total) and one series per
// row of the current assets ("Existencias", "Clientes", "Otros deudores" for
// the VAT credit when the balance sheet shows one, "Tesorería"), stacked bars.
class TMasasPatAct : public TDerivedTable {
public:
    explicit TMasasPatAct(SqliteDatabase *db, const TTableInputs &inputs = {});
    void Generate() override;
};

// "Pasivo": "Fondos propios", "Acreedores L/P" and "Acreedores C/P", stacked
// bars.
class TMasasPatPas : public TDerivedTable {
public:
    explicit TMasasPatPas(SqliteDatabase *db, const TTableInputs &inputs = {});
    void Generate() override;
};

// One margin series: a visible row of the income statement's block as a
// percentage of the sales of each year. SetSize(5, 3); only the first value
// row is filled.
class TSubEvolMB : public TMyTable {
public:
    TSubEvolMB(SqliteDatabase *db, int sourceRow);

    // When the income statement's block has been generated: its row caption
    // into ColTotals[0], row ÷ "Ventas" × 100 of each year into the first
    // value row ("##0 %", 0 in a year without sales), then Finish. Nothing
    // otherwise.
    void Generate() override;

    int SourceRow = 0; // visible row of the income statement's block
};

// "Beneficio": "Margen bruto", "Beneficio antes de amortizaciones" and
// "Beneficio antes de impuestos" as percentages of sales, lines.
class TEvolMB : public TDerivedTable {
public:
    explicit TEvolMB(SqliteDatabase *db, const TTableInputs &inputs = {});
    void Generate() override;
};

// The market value of the segment the segments data set is positioned on;
// nullopt when the data set has no current record.
using TCurrentSegmentValue = std::function<std::optional<Money>()>;

// The valuation's one block: one row per segment (or product) with its market
// value growing at its yearly rate, and a total column.
class TSubValoracion : public TMyTable {
public:
    // Chooses the source: the segments when the current segment's Valor,
    // rounded to a whole number, is above 0; else the products.
    TSubValoracion(SqliteDatabase *db, const TCurrentSegmentValue &currentSegment);

    void Setup() override;
    // Caption Nombre; year 1 Valor; year y >= 2 the year before plus
    // VarAnual % of it (floating point, unrounded); "###,##0", right-aligned.
    void ReadRecord() override;

    bool BySegments = false;
};

// "Valoración del Mercado": header "Año", the year labels and "Total"; total
// row "Totales".
class TValoracion : public TResultTable {
public:
    static constexpr TTableRole ClassRole = TTableRole::MarketValuation;
    TTableRole Role() const override { return ClassRole; }

    explicit TValoracion(SqliteDatabase *db, TCurrentSegmentValue currentSegment = {});
    void Generate() override;

    // Where the current segment comes from. Empty: the first segment in list
    // order (Orden), the record an opened segments data set stands on.
    TCurrentSegmentValue CurrentSegment;
};

// The ratios' one block, filled from the scratch table Ratio.
class TSubRatios : public TMyTable {
public:
    using TMyTable::TMyTable;

    // Creates the scratch table Ratio (dropping one left behind), fills it
    // with the eleven ratio rows, reads it back as the block and drops it
    // again, also when a step fails.
    void Generate() override;
    void Setup() override;
    // A heading row: caption and year cells marked with the total colour;
    // any other: the five yearly values with the row's format.
    void ReadRecord() override;

private:
    void FillRatioTable(const TCtaResult &income, const TBalance &balance);
};

// "Análisis de Ratios": header "Ratios económicos" and the year labels; no
// total row.
class TRatios : public TDerivedTable {
public:
    explicit TRatios(SqliteDatabase *db, const TTableInputs &inputs = {});
    void Generate() override;
};
