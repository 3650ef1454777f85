/*
 * Builds the loan schedule table. ReadLoans reads each type-1 financing row and walks plan months
 * 1 to 60. For each plan year it adds up the stored instalment and the interest and principal
 * split given by LoanInstalment, and it records the principal owed at each year end. SumOf adds
 * these schedules into a total. TCuadroPrestamos::Generate clears its state, rereads the loans,
 * adds one TSubCuadroPrestamo block per loan and a total block when there are two or more, runs
 * the base generation and then writes the year header. Each block is filled in its constructor, so
 * its own Generate only works out row totals.
 */
#include "loanschedule.h"

#include "ctaresult.h"
#include "enginecommon.h"
#include "loan.h"
#include "plancalendar.h"
#include "tablecatalogue.h"

namespace {

// Width of the caption column; the year columns and the total column take YearWidth.
constexpr int CaptionWidth = 125;
// The plan's months. A loan still running after month 60 keeps its unpaid principal in year 5's
// Pendiente.
constexpr int Horizon = 60;

void setAmount(TCellType &cell, Money amount)
{
    cell.Value = amount;
    cell.setFormat(LoanRules::ScheduleFormat);
    cell.Align = alNumber;
}

} // namespace

namespace LoanRules {

std::vector<TLoanYears> ReadLoans(SqliteDatabase *db)
{
    TQuery q(db);
    // max(Mes, 1) lifts a stored month below 1 to month 1 in the query itself. Ordering by
    // Concepto and then IdFinanciación fixes the order of the blocks.
    q.setSQL(QStringLiteral("SELECT max(Mes, 1) AS Mes, Concepto, Importe, Plazo, Interés, Cuota FROM Financiación "
                            "WHERE IdTipoFinanciación = 1 ORDER BY Concepto, IdFinanciación;"));
    q.open();
    const QueryCloser closer(q);
    std::vector<TLoanYears> loans;
    for (q.first(); !q.eof(); q.next()) {
        TLoanYears loan;
        loan.Concepto = q.asString(u"Concepto");
        loan.Importe = q.asMoney(u"Importe");
        // Mes is clamped to 1..1000000 and Plazo to 0..1000000. A Plazo of 0 pays no instalment,
        // so the whole Importe stays owed from month Mes to the end.
        loan.Mes = int(qBound<qint64>(qint64(1), q.asInteger(u"Mes"), 1000000LL));
        loan.Plazo = int(qBound<qint64>(qint64(0), q.asInteger(u"Plazo"), 1000000LL));
        loan.Interes = q.asFloat(u"Interés");
        // The Cuota row sums this stored figure, while the interest and the principal come from
        // LoanInstalment, so the three rows are not forced to agree.
        const Money cuota = q.asMoney(u"Cuota");
        // Month by month, as the cash flows and the balance sheet walk it.
        Money owed;
        for (int m = 1; m <= Horizon; ++m) {
            const int y = YearOfMonth(m);
            // owed stays zero before month Mes, so year ends before the loan arrives show nothing
            // owed. With Mes 15, Pendiente[1] is 0 and owed becomes Importe in month 15.
            if (m == loan.Mes)
                owed = loan.Importe;
            // Instalment n = m − Mes + 1 runs from 1 to Plazo. With Mes 10 and Plazo 24, months 10
            // to 33 pay: three instalments in year 1, twelve in year 2 and nine in year 3.
            if (loan.Mes <= m && m < loan.Mes + loan.Plazo) {
                const LoanPart part = LoanInstalment(loan.Plazo, m - loan.Mes + 1, loan.Interes, loan.Importe);
                loan.Cuota[y] += cuota;
                loan.Intereses[y] += part.interest;
                loan.Amortizacion[y] += part.principal;
                owed -= part.principal;
            }
            // Months 12, 24, … close a plan year, and owed at that point is the year-end balance.
            if (m % 12 == 0)
                loan.Pendiente[y] = owed;
        }
        loans.push_back(loan);
    }
    return loans;
}

// Importe and every yearly row are added up, while Mes, Plazo and Interes keep their defaults.
// With no loans the result is a zero schedule that carries only the caption.
TLoanYears SumOf(const std::vector<TLoanYears> &loans, const QString &caption)
{
    TLoanYears sum;
    sum.Concepto = caption;
    for (const TLoanYears &loan : loans) {
        sum.Importe += loan.Importe;
        for (int y = 1; y <= YearCount; ++y) {
            sum.Cuota[y] += loan.Cuota[y];
            sum.Intereses[y] += loan.Intereses[y];
            sum.Amortizacion[y] += loan.Amortizacion[y];
            sum.Pendiente[y] += loan.Pendiente[y];
        }
    }
    return sum;
}

} // namespace LoanRules

// TSubCuadroPrestamo

TSubCuadroPrestamo::TSubCuadroPrestamo(SqliteDatabase *db, const TLoanYears &loan, bool total) : TMyTable(db)
{
    // Five year columns and four rows. Because the total column sits on the right, the width loop
    // runs to index YearCount + 1, after the caption column 0 and years 1..5.
    SetSize(YearCount, 4);
    TitleColPos = posLeft;
    TotalColPos = posRight;
    HeaderRowPos = posTop;
    ColWidths[0] = CaptionWidth;
    for (int c = 1; c <= YearCount + 1; ++c)
        ColWidths[c] = YearWidth;
    // The loan's name heads the block, on the subtotal colour (the total
    // block on the total colour).
    for (TCellType &title : ColTitles)
        title.Color = total ? clTotal : clSubtotal;
    ColTitles[0].Value = loan.Concepto;
    ColTitles[0].Align = alText;
    // Rows and captions follow the order of the Row enum, so RowPendiente in Generate addresses
    // the "Capital pendiente" row.
    const YearAmounts *rows[] = {&loan.Cuota, &loan.Intereses, &loan.Amortizacion, &loan.Pendiente};
    const QString captions[] = {QStringLiteral("Cuota"), QStringLiteral("Intereses"), QStringLiteral("Amortización"),
                                QStringLiteral("Capital pendiente")};
    for (int r = 0; r < 4; ++r) {
        RowTitles[r].Value = captions[r];
        for (int y = 1; y <= YearCount; ++y)
            setAmount(Cells[y - 1][r], (*rows[r])[y]);
    }
}

void TSubCuadroPrestamo::Generate()
{
    // Sums each row across the five years; only the Pendiente total is then blanked.
    ComputeRowTotals();
    // The principal owed is a year-end figure: adding the years means nothing.
    RowTotals[RowPendiente].Value = QString();
    RowTotals[RowPendiente].Format.clear();
}

// TCuadroPrestamos

TCuadroPrestamos::TCuadroPrestamos(SqliteDatabase *db, const TTableInputs &inputs) : TDerivedTable(db, inputs)
{
    // Applies the catalogue entry at position 25 to this table.
    CatalogueEntryAt(25).ApplyTo(*this);
}

void TCuadroPrestamos::Generate()
{
    // Blocks, header, totals and the stored loans from the previous run are all dropped first, so
    // a rerun keeps nothing from before. Header and total rows stay switched off until the base
    // generation rebuilds them.
    ClearBlocks();
    Header.clear();
    Totals.clear();
    HeaderRowPos = posNone;
    TotalRowPos = posNone;
    m_loans.clear();
    m_total = TLoanYears();

    m_loans = LoanRules::ReadLoans(Connection());
    m_total = LoanRules::SumOf(m_loans, QStringLiteral("Total préstamos"));
    for (const TLoanYears &loan : m_loans)
        AddBlock(std::make_unique<TSubCuadroPrestamo>(Connection(), loan, false));
    // With a single loan the sum would repeat that loan's block, so the total block appears only
    // from two loans on.
    if (m_loans.size() > 1)
        AddBlock(std::make_unique<TSubCuadroPrestamo>(Connection(), m_total, true));
    TResultTable::Generate();
    // When the base generation leaves no header there is no row to put the year labels in.
    if (Header.isEmpty())
        return;
    ResultRules::SetYearHeader(*this, TResultSettings::Read(Connection()));
    // Index YearCount + 1 is the total column after the five years, as in each block's layout.
    Header[YearCount + 1].Value = QStringLiteral("Total");
    Header[YearCount + 1].Align = alNumber;
}
