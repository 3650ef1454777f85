#pragma once
// The loan schedule "Cuadro de amortización de préstamos" (catalogue
// position 25, Id 25): for each loan of the plan (financing of type 1), the
// instalments paid, the interest and the principal repaid in each plan year
// and the principal still owed at each year end.
//
// The figures are the ones the other tables already use, worked out by the
// same rules: the instalment paid is the stored Cuota of each month from the
// loan's month Mes (a month below 1 read as 1) for Plazo months, as the cash
// flows pay it; the interest and the principal of instalment n are those of
// LoanInstalment (loan.h), as the income statement's "Resultados financieros"
// and the balance sheet's "Acreedores a largo plazo" take them; the principal
// owed becomes the loan's Importe in month Mes and falls by each instalment's
// principal. Only plan months 1 to 60 count: a loan that runs past year 5
// still owes its rest at the end of year 5.
//
// Values: Money, exact sums of the monthly figures; shown with
// "###,###,##0.00".
//
// Errors: EDatabaseError when the plan cannot be read; EMoneyOverflow for
// amounts no plan holds.

#include "cashflow.h"
#include "tableinputs.h"
#include "tmytable.h"
#include "tresulttable.h"

#include <vector>

// One loan's schedule over the five plan years.
struct TLoanYears {
    QString Concepto;
    Money Importe;
    int Mes = 1;            // month received and first instalment (1 when stored below 1)
    int Plazo = 0;          // months
    double Interes = 0;     // yearly rate, percent
    YearAmounts Cuota;        // instalments paid in the year (stored Cuota each month)
    YearAmounts Intereses;    // interest part of those instalments
    YearAmounts Amortizacion; // principal part of those instalments
    YearAmounts Pendiente;    // principal owed at the year's end
};

namespace LoanRules {
// Every loan of the plan (Financiación rows of type 1), by Concepto and then
// entry order, as the balance sheet lists them.
std::vector<TLoanYears> ReadLoans(SqliteDatabase *db);
// The sum of several loans' schedules, captioned caption.
TLoanYears SumOf(const std::vector<TLoanYears> &loans, const QString &caption);
// The money mask of the schedule's cells.
inline const TCellFormat ScheduleFormat(QStringLiteral("###,###,##0.00"));
} // namespace LoanRules

// One loan: its Concepto in the block's header row, then "Cuota", "Intereses",
// "Amortización" and "Capital pendiente" for the five years, with a total
// column (empty for "Capital pendiente", a stock and not a flow).
class TSubCuadroPrestamo : public TMyTable { // block: one loan's yearly schedule
public:
    TSubCuadroPrestamo(SqliteDatabase *db, const TLoanYears &loan, bool total);
    // The cells were filled on construction: only the row totals.
    void Generate() override;

    enum Row { RowCuota, RowIntereses, RowAmortizacion, RowPendiente };
};

// "Cuadro de amortización de préstamos": one block per loan and, with more
// than one loan, a block "Total préstamos"; header "Año", the year labels and
// "Total". Without loans the table has no blocks.
class TCuadroPrestamos : public TDerivedTable { // table "Cuadro de amortización de préstamos"
public:
    static constexpr TTableRole ClassRole = TTableRole::LoanSchedule;
    TTableRole Role() const override { return ClassRole; }

    explicit TCuadroPrestamos(SqliteDatabase *db, const TTableInputs &inputs = {});
    void Generate() override;

    // The loans of the last Generate and their sum (zero without loans).
    const std::vector<TLoanYears> &Loans() const { return m_loans; }
    const TLoanYears &Total() const { return m_total; }

private:
    std::vector<TLoanYears> m_loans;
    TLoanYears m_total;
};
