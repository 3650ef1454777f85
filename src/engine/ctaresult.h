#pragma once
// The income statement "Cuenta de Resultados" (catalogue position 15): the
// profit-and-loss account of the five plan years, built from the sales engine
// and the year-end figures of the annual cash flow (position 14).
//
// Besides its rows it
// - spreads the first-year amount of the first-establishment expenses (expense
//   group 1) over the five years as depreciation, one fifth added to each
//   year of the cash flow's InvestmentDepreciation;
// - keeps ProfitBeforeTax of each year for the balance sheet and the ratios;
// - works out the corporate tax and the dividend of years 1 to 4, paid in the
//   following year, and hands them with the depreciation as its Schedule; the
//   table manager applies the schedule to the annual cash flow (the cash-flow
//   finish) before the balance sheet is generated.
//
// It reads the annual cash flow and never changes it: generating it again
// gives the same rows and the same schedule.
//
// Values: every value cell is a Money shown with "###,##0", right-aligned.
// Sums and differences are exact; products and quotients are rounded by round4
// (nearest ten-thousandth, halves to even) where they are stored.
//
// Errors: EOrvalia when the table was given no generated annual cash flow or
// no engine; EDatabaseError when the plan cannot be read.

#include "cashflowanual.h"
#include "enginecommon.h"
#include "tableinputs.h"
#include "tmytable.h"
#include "tresulttable.h"

#include <QList>

class TCtaResult;

// The plan settings the income statement and the balance sheet read.
struct TResultSettings {
    double ImpuestoSociedad = 0;  // corporate tax, percent
    double BeneficioRepartir = 0; // share of the profit after tax paid out, percent
    int StartMonth = 1;           // Empresa.Mes
    int StartYear = 0;            // Empresa.Año

    // Reads the first Empresa row (zero rates and January without one).
    static TResultSettings Read(SqliteDatabase *db);
};

namespace ResultRules {

inline const TCellFormat AmountFormat(QStringLiteral("###,##0"));

// A money value cell: the amount, "###,##0", right-aligned.
void SetAmount(TCellType &cell, Money amount);
// Caption of an indented row: the text after two spaces.
QString Indented(const QString &text);
// Header "Año" (right-aligned) and the year labels of years 1..5 (centred),
// header row at the top.
void SetYearHeader(TResultTable &table, const TResultSettings &settings);

} // namespace ResultRules

// The only block of the income statement. Computes from the engine and the
// annual cash flow instead of a query.
class TSubCtaResult : public TMyTable { // the income statement's only block
public:
    // Counts the expense groups other than group 1 used by the expenses.
    // table: the income statement the block belongs to, whose profit and
    // schedule it fills.
    TSubCtaResult(SqliteDatabase *db, TCtaResult &table);

    // The rows of the statement for the five years; fills the owner's
    // ProfitBeforeTax and its schedule (the depreciation with the fifths of
    // the first-establishment expenses, the tax and dividend payments).
    void Generate() override;

    // Distinct expense groups other than group 1, counted on creation; the
    // block has this many rows plus 13 (one of them "Personal").
    int GroupCount = 0;

private:
    TCtaResult &m_table;
};

// "Cuenta de Resultados".
class TCtaResult : public TDerivedTable { // table "Cuenta de Resultados": income statement
public:
    static constexpr TTableRole ClassRole = TTableRole::IncomeStatement;
    TTableRole Role() const override { return ClassRole; }

    // inputs: the engine and the annual cash flow it reads.
    explicit TCtaResult(SqliteDatabase *db, const TTableInputs &inputs = {});

    // Builds the block and the header "Año" with the year labels.
    // ProfitBeforeTax and the schedule are empty until the block has filled
    // them.
    void Generate() override;

    // Profit before tax of plan years 1..5, from "Beneficio antes de
    // impuestos".
    YearAmounts ProfitBeforeTax;

    // The tax-and-dividend schedule of the last Generate, for the annual
    // cash flow.
    TResultSchedule Schedule() const { return m_schedule; }

private:
    friend class TSubCtaResult;
    TResultSchedule m_schedule;
};
