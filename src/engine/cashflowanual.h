#pragma once
// The annual cash flow (catalogue position 14): collections and payments of
// the five plan years, worked out month by month over plan months 1 to 60 with
// the rules of the monthly cash flow (cashflow.h) and summed per year, and the
// year-end figures the income statement, the balance sheet and the analysis
// tables read from it.
//
// Differences from the monthly table: later years use the engine's later
// units, prices and costs; salaries, head counts and expenses grow year by
// year; a third extra salary payment exists; loans also give their interest,
// investments their depreciation; a row "Dividendo accionistas" and the tax
// are filled from the income statement's schedule (ApplyResultSchedule); amounts that fall due in a later year than they arise
// are kept as year-end payables and receivables.
//
// Every year-end figure is indexed by plan year 1..5 (an index outside throws
// EOrvalia), holds exact Money, and is valid from the end of Generate until
// the next Generate, which recomputes all of them.

#include "cashflow.h"

#include <QList>
#include <optional>

class TCashFlowAnual;

// What the income statement hands the annual cash flow (its cash-flow
// finish): the depreciation of every plan year, and the corporate tax and the
// dividend on a year's profit, paid in the following year.
struct TResultSchedule {
    struct Payment {
        int Year = 0; // the plan year paid in, 2..5
        Money Tax;
        Money Dividend;
    };
    YearAmounts Depreciation; // years 1..5
    QList<Payment> Payments;  // in year order, only years with a profit
};

// One entry of ExpenseGroupTotals: a name (at most 100 characters) and its
// yearly amounts without VAT, counted in the year the expense arises.
struct TExpenseGroupTotal {
    static constexpr int MaxNameLength = 100;
    QString Name;
    YearAmounts Years;
};

// Collections of the five years: one row per product, one per financing type.
class TSubCFCobrosAnual : public TMyTable { // block "Cobros": yearly collections
public:
    // table: the annual cash flow the block belongs to, whose year-end
    // figures it fills.
    TSubCFCobrosAnual(SqliteDatabase *db, TCashFlowAnual &table);

    void Setup() override;      // LineCount rows, five years, a hidden total column
    void ReadRecord() override; // one product's records; YearEndSalesReceivable
    void Finish() override;     // financing rows, AnnualCapitalSubsidies, totals

    int LineCount = 0;
    // The financing type identifier of each financing row, by block row
    // (0 for product rows).
    QList<qint64> RowTypeIds;

private:
    TCashFlowAnual &m_table;
    TCashFlowSettings m_settings;
    std::vector<CashFlowRules::FinancingRow> m_financing;
};

// Payments of the five years: "Compras", "Personal", "Seguridad Social",
// "Hacienda Pública", one row per expense group, "Préstamos", "Inversiones",
// "Gastos Financieros" (row RowCount − 3), "Dividendo accionistas" (row
// DividendRow), "Impuestos".
class TSubCFPagosAnual : public TMyTable { // block "Pagos": yearly payments
public:
    // table: the annual cash flow the block belongs to, whose year-end
    // figures and expense-group totals it fills.
    TSubCFPagosAnual(SqliteDatabase *db, TCashFlowAnual &table);

    void Setup() override;      // GroupCount + 9 rows; purchases and staff rows
    void ReadRecord() override; // one expense group; ExpenseGroupTotals entry
    void Finish() override;     // loans, investments, dividends, VAT, totals

    int GroupCount = 0;
    MonthAmounts InputVat;   // months 1..60
    TQuery AuxQuery;         // products and expense growth
    TQuery StaffEvolution;   // EvoluciónPersonal, open while the block is generated
    int DividendRow = -1;    // block row of "Dividendo accionistas"

private:
    void writePurchaseRows(TCashFlowAnual &table);
    void writeStaffRows(TCashFlowAnual &table);
    TCashFlowAnual &m_table;
    TCashFlowSettings m_settings;
};

class TSubCFMesAnual : public TSubCFSaldo { // block "Cash-Flow año": the year's cash flow
public:
    explicit TSubCFMesAnual(SqliteDatabase *db);
};

class TSubCFAcumuladoAnual : public TSubCFSaldo { // block "Cash-Flow acumulado": running cash flow
public:
    // table: the annual cash flow whose YearEndCash the block fills.
    TSubCFAcumuladoAnual(SqliteDatabase *db, TCashFlowAnual &table);
    // The running cash flow, then YearEndCash[y] from its cells.
    void Generate() override;

private:
    TCashFlowAnual &m_table;
};

// "Previsiones de Tesorería anuales".
class TCashFlowAnual : public TDerivedTable { // table "Previsiones de Tesorería anuales": annual cash flow
public:
    static constexpr TTableRole ClassRole = TTableRole::AnnualCashFlow;
    TTableRole Role() const override { return ClassRole; }

    // inputs: the engine.
    explicit TCashFlowAnual(SqliteDatabase *db, const TTableInputs &inputs = {});

    // Clears every year-end figure, builds the four blocks and the header
    // "Año" with the five year labels.
    void Generate() override;

    // The collections and the payments block of the last generation;
    // nullptr before the first one.
    TSubCFCobrosAnual *Collections() const;
    TSubCFPagosAnual *Payments() const;
    // Block row of "Dividendo accionistas" in the payments block; the row
    // below it is "Impuestos". -1 before the first generation.
    int DividendRow() const;
    // The cash-flow finish, once per generation after the income statement:
    // the dividend paid in each year of the schedule replaces the cell of
    // "Dividendo accionistas", the corporate tax is added to the cell of
    // "Impuestos" (which holds the VAT settlement), AnnualDepreciation
    // becomes the schedule's; then the payments totals ("Pagos"), "Cash-Flow
    // año", "Cash-Flow acumulado" and YearEndCash are worked out again.
    // Throws EOrvalia, changing nothing, before the first generation, when
    // the schedule was already applied to this generation, or for a year
    // outside 1..5.
    void ApplyResultSchedule(const TResultSchedule &schedule);
    // True when ApplyResultSchedule completed since the last Generate: the
    // year-end figures then include the income statement's payments.
    bool ResultsApplied() const { return m_resultsApplied; }

    // Year-end figures, plan years 1..5.
    YearAmounts AnnualFinancialExpenses;  // financial expenses on sales
    YearAmounts AnnualCapitalSubsidies;   // funds of financing type 3 received
    YearAmounts InvestmentDepreciation;   // depreciation of the investments
    // InvestmentDepreciation, then after ApplyResultSchedule the schedule's
    // (which adds the first-establishment expenses).
    YearAmounts AnnualDepreciation;
    YearAmounts AnnualLoanInterest;       // interest in the loan instalments
    YearAmounts YearEndCash;              // cumulative cash flow at year end
    YearAmounts YearEndPurchasesPayable;  // purchases (VAT incl.) paid in a later year
    YearAmounts YearEndSalesReceivable;   // sales (VAT incl.) collected in a later year
    // Social security and withholding on December's pay, plus the VAT
    // balance of months 10 to 12 not yet settled.
    YearAmounts YearEndPublicAdminPayable;
    YearAmounts YearEndVatReceivable;     // VAT credit carried forward, <= 0
    YearAmounts YearEndExpensesPayable;   // expenses (VAT incl.) paid in a later year
    // Entry 0 "Personal" (gross pay plus company social security), then one
    // entry per expense group in the order of the group rows.
    QList<TExpenseGroupTotal> ExpenseGroupTotals;
    // Position in ExpenseGroupTotals of expense group 1 (first-establishment
    // expenses); none when the last generation met no expense of it.
    std::optional<int> EstablishmentGroupIndex;

private:
    TCellType &paymentCell(int y, int rowBelowDividend) const;
    bool m_resultsApplied = false;
    // Blocks 0 and 1 as made by the last Generate.
    TSubCFCobrosAnual *m_collections = nullptr;
    TSubCFPagosAnual *m_payments = nullptr;
};
