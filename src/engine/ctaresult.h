#pragma once
// The income statement "Cuenta de Resultados" (catalogue position 15): the
// profit-and-loss account of the five plan years, built from the sales engine
// and the year-end figures of the annual cash flow (position 14).
//
// Besides its rows it
// - spreads the first-year amount of the first-establishment expenses (expense
//   group 1) over the five years as depreciation, adding one fifth to each
//   year of the cash flow's AnnualDepreciation;
// - keeps ProfitBeforeTax of each year for the balance sheet and the ratios;
// - writes the corporate tax and the dividend of years 1 to 4 into the annual
//   cash flow as payments of the following year, and has the cash flow
//   regenerate "Cash-Flow año", "Cash-Flow acumulado" and YearEndCash.
//
// Generating it more than once on the same generation of the annual cash flow
// gives the same result as generating it once: before its own changes it keeps
// the cash-flow figures it changes, tagged with the cash flow's Generation,
// and on a later generation against the same cash flow it puts them back
// first. The fifths and the tax are therefore never counted twice.
//
// Values: every value cell is a Money shown with "###,##0", right-aligned.
// Sums and differences are exact; products and quotients are rounded by round4
// (nearest ten-thousandth, halves to even) where they are stored.
//
// Errors: EOrvalia when the table is in no catalogue or the catalogue has no
// generated annual cash flow; EDatabaseError when the plan cannot be read.

#include "cashflowanual.h"
#include "tmytable.h"
#include "tresulttable.h"

#include <QList>
#include <optional>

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

// Catalogue positions of the tables the income statement and the balance
// sheet read.
constexpr int AnnualCashFlowPos = 14;
constexpr int IncomeStatementPos = 15;

inline const QString AmountFormat = QStringLiteral("###,##0");

// The table at the catalogue position of the catalogue holding table, as the
// class it must be; throws EOrvalia when table is in no catalogue or the
// position holds another class.
TCashFlowAnual &AnnualCashFlowOf(const TResultTable *table);
TCtaResult &IncomeStatementOf(const TResultTable *table);

// A money value cell: the amount, "###,##0", right-aligned.
void SetAmount(TCellType &cell, Money amount);
// Caption of an indented row: the text after two spaces.
QString Indented(const QString &text);
// Header "Año" (right-aligned) and the year labels of years 1..5 (centred),
// header row at the top.
void SetYearHeader(TResultTable &table, const TResultSettings &settings);
// Caption 105 and years 60 wide (the balance sheet's blocks); the total
// column gets no width.
void SetYearWidths(TMyTable &block, int captionWidth);

} // namespace ResultRules

// The only block of the income statement. Computes from the engine and the
// annual cash flow instead of a query.
class TSubCtaResult : public TMyTable {
public:
    // Counts the expense groups other than group 1 used by the expenses.
    explicit TSubCtaResult(SqliteDatabase *db);

    // The rows of the statement for the five years, the fifths of the
    // first-establishment expenses and the tax-and-dividend write-back.
    void Generate() override;

    // Distinct expense groups other than group 1, counted on creation; the
    // block has this many rows plus 13 (one of them "Personal").
    int GroupCount = 0;
};

// "Cuenta de Resultados".
class TCtaResult : public TResultTable {
public:
    explicit TCtaResult(SqliteDatabase *db);

    // Puts back the cash-flow figures of an earlier generation against the
    // same cash flow, then builds the block and the header "Año" with the
    // year labels. ProfitBeforeTax is zero until the block has filled it.
    void Generate() override;

    // Profit before tax of plan years 1..5, from "Beneficio antes de
    // impuestos".
    YearAmounts ProfitBeforeTax;

    // True when the last Generate completed and the annual cash flow has not
    // been generated since: ProfitBeforeTax and the cash flow's figures then
    // belong together.
    bool IsCurrent() const;

private:
    friend class TSubCtaResult;

    // The figures of the annual cash flow that this table changes, as they
    // were before its first change to one cash-flow generation.
    struct CashFlowBase {
        quint64 Generation = 0;
        YearAmounts AnnualDepreciation;
        QList<TCellType> Dividends; // years 1..5 of "Dividendo accionistas"
        QList<TCellType> Taxes;     // years 1..5 of "Impuestos"
    };
    void RestoreOrKeepBase(TCashFlowAnual &cashFlow);

    std::optional<CashFlowBase> m_base;
    std::optional<quint64> m_completedGeneration;
};
