#pragma once
// The cash flow tables: the collections and payments forecast of the plan.
//
// - TCashFlow (catalogue position 13): plan months 1 to 12, blocks
//   TSubCFCobros (collections), TSubCFPagos (payments), TSubCFMes (monthly
//   cash flow) and TSubCFAcumulado (running cash flow);
// - TCashFlowAnual (position 14, cashflowanual.h): the same rules over plan
//   months 1 to 60, summed per plan year, plus the year-end figures the income
//   statement and the balance sheet read.
//
// This header also holds the rules both tables share (the cash-flow
// calculator below): each works over a horizon of N plan months (12 or 60)
// and fills arrays indexed by plan month 1..N (MonthAmounts, index 0 unused).
// Amounts that fall due after month N are left out.
//
// Values: every cash amount is a Money value shown with "###,##0",
// right-aligned. Products and quotients are rounded by round4 (nearest
// ten-thousandth, halves to even) where they are stored; sums are exact.
//
// Errors: query failures throw EDatabaseError; a block whose table was given
// no purchases-and-sales engine (tableinputs.h) throws EOrvalia.

#include "tableinputs.h"
#include "tcomprasventas.h"
#include "tmytable.h"
#include "tresulttable.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class TProducto;

// Amounts per plan month, indexed 1..N (element 0 is unused).
using MonthAmounts = std::vector<Money>;
// Amounts per plan year, indexed 1..5.
using YearAmounts = PlanArray<Money, 1, 5>;

inline const TCellFormat CashFormat(QStringLiteral("###,##0"));

// The plan settings the cash flows read from the Empresa row.
struct TCashFlowSettings {
    int PagasExtra = 0;            // extra salary payments per year
    double SSEmpresa = 0;          // employer's social security, percent
    double IRPF = 0;               // income tax withheld from salaries, percent
    double GastosFinancieros = 0;  // financial cost on sales, percent
    double EvolucionSueldos = 0;   // yearly salary growth, percent
    int StartMonth = 1;            // Empresa.Mes
    int StartYear = 0;             // Empresa.Año
    QString Dimension;             // "Canal", "Segmento", "Zona" or empty

    // Reads the first Empresa row (defaults when there is none).
    static TCashFlowSettings Read(SqliteDatabase *db);
    bool HasBreakdown() const { return !Dimension.isEmpty(); }
};

namespace CashFlowRules {

// n + 1 zero amounts, for months 1..n.
MonthAmounts Months(int n);
// Sum of the twelve months of plan year y (months beyond the array count 0).
Money YearSum(const MonthAmounts &amounts, int y);

// The year-1 sales rows of the products in display order (fields "Producto"
// and "IdProducto" and, with a breakdown, the member's name under the
// dimension's own name and its key as "IdMiembro"). Rows of one product are
// told by its key, never by its name.
// The dimension must be one of SalesDimension's names or empty.
QString SalesRowsSql(const QString &dimension);
// The rows whose products the VAT settlement (and, in the annual table, the
// purchases) read: the sales rows with a breakdown, every product without.
QString ProductListSql(const QString &dimension);
// The engine record of the query's current row (by the keys of its product
// and member), or nullptr.
const TProducto *RecordOf(const TComprasVentas &engine, const TQuery &query,
                          const QString &dimension);
// The engine the block's table was given; throws EOrvalia when it was given
// none.
const TComprasVentas &EngineOf(const TMyTable *block);

// Rows made of consecutive records: the number of runs of equal text in the
// field over the whole query, and a walk over the run that starts at the
// current record, calling f on each record and leaving the query on the
// run's last record (so that the caller's next() reaches the next run).
int RunCount(TQuery &query, QStringView field);
void ForEachInRun(TQuery &query, QStringView field, const std::function<void()> &f);

// Collections of one record: the sales with VAT of month m are collected in
// month m + CollectDelay; each month's amount is round4 of the engine's
// figure. With receivable, the amounts collected in a later plan year than
// the sale (or never, past month n) are added to the sale's year.
void AddCollections(const TProducto &record, int n, MonthAmounts &collections,
                    YearAmounts *receivable);
// Purchases with VAT paid PayDelay months later, and the financial expenses
// on sales (round4(MonthSales × rate / 100) per month, no delay). With
// payable, purchases paid in a later year (or past month n) count in the
// purchase's year.
void AddPurchases(const TProducto &record, int n, double financialRate, MonthAmounts &purchases,
                  MonthAmounts &financial, YearAmounts *payable);

// Gross pay per plan month 1..n of every staff record (Posición joined with
// Personal): salary × head count, the summer extra payment in months 7, 19,
// … and the winter one in months 12, 24, … (each by the average head count
// of the six months before), and with three extra payments one more in month
// 3 of years 2 to 5 by the average head count of the year before. After
// month 12 head counts follow growth(department, year) (a percentage, when
// the department has one for that year) and salaries grow by
// EvolucionSueldos, compounding yearly. The half-year head count restarts at
// every year end whatever the number of extra payments.
using StaffGrowth = std::function<std::optional<double>(qint64 department, int year)>;
MonthAmounts StaffGross(SqliteDatabase *db, const TCashFlowSettings &settings, int n,
                        const StaffGrowth &growth);

// The staff payments of each month from the gross pay: the net salary
// (gross less the withholding, paid in the month), the company's social
// security on the previous month's gross, and the previous month's
// withholding. Month 1 has neither of the last two.
struct StaffPayments {
    MonthAmounts Net, SocialSecurity, Withholding;
};
StaffPayments StaffPaymentsOf(const MonthAmounts &gross, const TCashFlowSettings &settings);

// One expense as the payments block reads it.
struct ExpenseItem {
    Money Importe;
    double IVA = 0;
    int PlazoPago = 0; // days; paid PlazoPago div 30 months after it arises
    int Dias = 0, Meses = 0, Anos = 0;
    // Growth percentage of plan years 2..5 (index = year), when given.
    std::optional<double> Growth[6];
};
// The expense of the current record of a query with the fields Importe, IVA,
// PlazoPago, Dias, Meses and Años (no growth).
ExpenseItem ExpenseOf(const TQuery &query);
// Schedules months 1..n of the expense: amount by its periodicity, grown
// year by year after month 12, VAT round4(amount × IVA / 100); amount plus
// VAT paid after the payment term; VAT counted in inputVat in the month it
// arises. With payable, amounts paid in a later year (or past month n) count
// in the year they arise; with years, the amount without VAT is added to its
// year. A negative payment term counts as 0.
void ScheduleExpense(const ExpenseItem &expense, int n, MonthAmounts &payments,
                     MonthAmounts &inputVat, YearAmounts *payable, YearAmounts *years);

// The funds received of one financing type name: the rows of that name,
// each received in month Mes (month 1 when Mes is 0).
struct FinancingRow {
    QString Name;
    qint64 TypeId = 0;     // the type of the name's first row
    MonthAmounts Amounts;  // months 1..n
};
// One entry per financing type name, in name order.
std::vector<FinancingRow> FinancingRows(SqliteDatabase *db, int n);

// Every reading of the month Mes of an investment or a financing row in the
// engine takes a stored month below 1 (plans saved before data entry refused
// it) as month 1.
//
// Loan instalments (Financiación rows: Cuota from month Mes for Plazo months)
// of months 1..n; with interest, the interest part of each instalment by the
// French method is added to its year.
void ScheduleLoans(SqliteDatabase *db, int n, MonthAmounts &payments, YearAmounts *interest);

// Investments paid in FormaPago equal monthly parts from month Mes (part
// round4(Importe / FormaPago), VAT round4(part × IVA / 100), counted in
// inputVat); FormaPago 0 is never paid. With depreciation, the yearly
// depreciation of each investment (Amortización percent a year, month by
// month from Mes) is added to its years.
void ScheduleInvestments(SqliteDatabase *db, int n, MonthAmounts &payments,
                         MonthAmounts &inputVat, YearAmounts *depreciation);

// The VAT balance of months 1..n: −inputVat, plus the VAT on each record's
// sales, less the VAT on its purchases (each step round4). Products without
// an engine record are skipped.
MonthAmounts VatBalance(const TComprasVentas &engine, SqliteDatabase *db,
                        const TCashFlowSettings &settings, int n, const MonthAmounts &inputVat);

// The quarterly VAT settlement: the balance accumulates month by month and is
// settled in months 4, 7 and 10 of each year; a credit is never paid out but
// carried forward and deducted from the next positive quarters.
struct VatSettlement {
    Money Accumulated;  // balance since the last settlement
    Money Credit;       // credit carried forward, <= 0
    // Settles the accumulated balance: the amount to pay, or nothing when the
    // quarter leaves a credit (which is carried).
    std::optional<Money> Settle();
    static bool IsSettlementMonth(int m) { int j = (m - 1) % 12 + 1; return j == 4 || j == 7 || j == 10; }
};

// a − b for two numeric cells: an integer when both are integers, else money
// (a floating value rounded by round4).
TCellValue CellDifference(const TCellValue &a, const TCellValue &b);
Money CellMoney(const TCellValue &value);

// Sets a cash cell: the amount, "###,##0", right-aligned.
void SetCash(TCellType &cell, const TCellValue &value);

} // namespace CashFlowRules

// The one-row blocks below the collections and payments: for each value
// column, the collections total (first block of the owner) less the payments
// total (second block), or with Cumulative the running sum of that
// difference. Nothing is computed unless the collections total row holds a
// number.
class TSubCFSaldo : public TMyTable { // one-row block: collections less payments
public:
    // cols value columns, caption 105 wide and columns valueWidth wide; a
    // total column only when not cumulative (the cumulative row shows nothing
    // in the total column).
    TSubCFSaldo(SqliteDatabase *db, int cols, const QString &caption, bool cumulative,
                int valueWidth);

    // Computes the row from the first two blocks of Owner, then the row and
    // column totals; the cumulative row then empties its row total.
    void Generate() override;

    bool Cumulative;
};

// Collections of plan year 1: one row per product (its sales collected
// CollectDelay months later, VAT included), then one row per financing type
// (funds received), under the total row "Cobros".
class TSubCFCobros : public TMyTable { // block "Cobros": monthly collections
public:
    explicit TSubCFCobros(SqliteDatabase *db);

    void Setup() override;      // LineCount rows, 12 months and a total column
    void ReadRecord() override; // one product's records (consecutive, same name)
    void Finish() override;     // financing rows, totals, caption "Cobros"

    // Rows of the block: the product rows the sales rows make plus one per
    // financing type name. Computed by Setup.
    int LineCount = 0;

private:
    TCashFlowSettings m_settings;
    std::vector<CashFlowRules::FinancingRow> m_financing;
};

// Payments of plan year 1 under the total row "Pagos": "Compras" (only when
// the engine has products), "Personal", "Seguridad Social", "Hacienda
// Pública", one row per expense group, "Préstamos", "Inversiones", "Gastos
// Financieros" (fixed row RowCount − 2, only with products), "Impuestos".
class TSubCFPagos : public TMyTable { // block "Pagos": monthly payments
public:
    explicit TSubCFPagos(SqliteDatabase *db);

    void Setup() override;      // GroupCount + 8 rows; purchases and staff rows
    void ReadRecord() override; // one expense group's expenses
    void Finish() override;     // loans, investments, VAT, totals, caption "Pagos"

    int GroupCount = 0;         // expense group rows, computed by Setup
    MonthAmounts InputVat;      // VAT paid on expenses and investments, months 1..12
    TQuery AuxQuery;            // the non-expense rows' queries

private:
    TCashFlowSettings m_settings;
};

class TSubCFMes : public TSubCFSaldo { // block "Cash-Flow mes": the month's cash flow
public:
    explicit TSubCFMes(SqliteDatabase *db);
};

class TSubCFAcumulado : public TSubCFSaldo { // block "Cash-Flow acumulado": running cash flow
public:
    explicit TSubCFAcumulado(SqliteDatabase *db);
};

// "Previsiones de Tesorería - Primer Año".
class TCashFlow : public TDerivedTable { // table "Previsiones de Tesorería - Primer Año": monthly cash flow
public:
    static constexpr TTableRole ClassRole = TTableRole::MonthlyCashFlow;
    TTableRole Role() const override { return ClassRole; }

    // inputs: the engine.
    explicit TCashFlow(SqliteDatabase *db, const TTableInputs &inputs = {});

    // The four blocks, then the header "Mes", the month labels and "Total".
    void Generate() override;
};
