/*
 * Builds the debt-service table from the income statement, annual cash flow and loan schedule held
 * by Inputs. Generate resets the blocks, header, totals and m_figures, and works out each year's
 * figures into m_figures. It then copies them into one eight-row block, runs
 * TResultTable::Generate and sets the year header. A ratio whose denominator is zero stays nullopt
 * and shows as an empty, right-aligned cell.
 */
#include "debtservice.h"

#include "cashflowanual.h"
#include "ctaresult.h"
#include "enginecommon.h"
#include "loanschedule.h"
#include "tablecatalogue.h"

using namespace LenderRules;

namespace {

constexpr int CaptionWidth = 230;

// Example: 60000 over 40000 gives 1.5; a zero denominator gives no value instead of an infinity.
std::optional<double> quotient(Money numerator, Money denominator)
{
    if (denominator.isZero())
        return std::nullopt;
    return numerator.toDouble() / denominator.toDouble();
}

void setOptionalRatio(TCellType &cell, const std::optional<double> &value)
{
    if (value) {
        SetRatio(cell, *value);
    } else {
        cell.Value = TCellValue();
        cell.Align = alNumber;
    }
}

} // namespace

TCapacidadDevolucion::TCapacidadDevolucion(SqliteDatabase *db, const TTableInputs &inputs) : TDerivedTable(db, inputs)
{
    CatalogueEntryAt(26).ApplyTo(*this);
}

void TCapacidadDevolucion::Generate()
{
    ClearBlocks();
    Header.clear();
    Totals.clear();
    HeaderRowPos = posNone;
    TotalRowPos = posNone;
    // DeudaNetaSobreBeneficio is only assigned for a positive profit, so this reset keeps a year
    // from holding the ratio of the previous Generate.
    m_figures = TDebtService();

    const TIncomeFigures income = TIncomeFigures::Read(Inputs.Get<TCtaResult>());
    const TCashFlowAnual &cashFlow = Inputs.Get<TCashFlowAnual>();
    const TLoanYears &loans = Inputs.Get<TCuadroPrestamos>().Total();
    TDebtService &f = m_figures;
    for (int y = 1; y <= YearCount; ++y) {
        f.BeneficioAntesAmortizaciones[y] = income.BeneficioAntesAmortizaciones[y];
        f.Impuestos[y] = income.Impuestos[y];
        f.CajaDisponible[y] = f.BeneficioAntesAmortizaciones[y] - f.Impuestos[y];
        f.ServicioDeuda[y] = loans.Intereses[y] + loans.Amortizacion[y];
        // Cash of 60000 against 40000 of interest plus principal gives a cover of 1.5; a year with
        // neither interest nor repayment has none.
        f.Cobertura[y] = quotient(f.CajaDisponible[y], f.ServicioDeuda[y]);
        f.CoberturaIntereses[y] = quotient(income.BeneficioExplotacion[y], loans.Intereses[y]);
        // Negative when the year-end cash exceeds the principal still owed.
        f.DeudaNeta[y] = loans.Pendiente[y] - cashFlow.YearEndCash[y];
        // A loss before depreciation makes the ratio meaningless (a negative
        // figure would read better than any profit).
        if (f.BeneficioAntesAmortizaciones[y] > Money())
            f.DeudaNetaSobreBeneficio[y] = quotient(f.DeudaNeta[y], f.BeneficioAntesAmortizaciones[y]);
    }

    auto block = std::make_unique<TSubFilled>(Connection());
    SizeYearBlock(*block, 8, CaptionWidth);
    const QString captions[] = {QStringLiteral("Beneficio antes de amortizaciones"),
                                QStringLiteral("Impuestos"),
                                QStringLiteral("Caja disponible para la deuda"),
                                QStringLiteral("Servicio de la deuda"),
                                QStringLiteral("Cobertura del servicio de la deuda"),
                                QStringLiteral("Cobertura de intereses"),
                                QStringLiteral("Deuda financiera neta"),
                                QStringLiteral("Deuda neta / Beneficio antes de amortizaciones")};
    // The captions' order is the row index each column below writes; rows 4, 5 and 7 are the
    // ratios.
    for (int r = 0; r < 8; ++r)
        block->RowTitles[r].Value = captions[r];
    block->RowTitles[2].Color = clSubtotal;
    block->RowTitles[4].Color = clTotal;
    for (int y = 1; y <= YearCount; ++y) {
        QList<TCellType> &col = block->Cells[y - 1];
        SetMoney(col[0], f.BeneficioAntesAmortizaciones[y]);
        SetMoney(col[1], f.Impuestos[y]);
        SetMoney(col[2], f.CajaDisponible[y]);
        col[2].Color = clSubtotal;
        SetMoney(col[3], f.ServicioDeuda[y]);
        setOptionalRatio(col[4], f.Cobertura[y]);
        col[4].Color = clTotal;
        setOptionalRatio(col[5], f.CoberturaIntereses[y]);
        SetMoney(col[6], f.DeudaNeta[y]);
        setOptionalRatio(col[7], f.DeudaNetaSobreBeneficio[y]);
    }
    AddBlock(std::move(block));
    // The year header is set after the base Generate, Header having been cleared at the start.
    TResultTable::Generate();
    ResultRules::SetYearHeader(*this, TResultSettings::Read(Connection()));
}
