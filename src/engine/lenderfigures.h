#pragma once
// What the lender's analysis tables (break-even, debt-service cover, return
// on the investment) share: the income statement's rows read back by their
// place and checked by their caption, and a block whose cells its table
// fills before the generation.

#include "cashflow.h"
#include "tmytable.h"

class TCtaResult;

// The rows of a generated income statement for plan years 1..5, as shown.
struct TIncomeFigures {
    YearAmounts Ventas;
    YearAmounts CosteVentas;
    YearAmounts MargenBruto;
    YearAmounts BeneficioAntesAmortizaciones;
    YearAmounts Amortizaciones;
    YearAmounts BeneficioExplotacion;
    YearAmounts ResultadosFinancieros;
    YearAmounts Subvenciones;
    YearAmounts BeneficioAntesImpuestos;
    YearAmounts Impuestos;
    YearAmounts BeneficioDespuesImpuestos;

    // Fixed expenses of the year (staff and every expense group shown):
    // "Margen bruto" less "Beneficio antes de amortizaciones".
    Money GastosFijos(int y) const { return MargenBruto[y] - BeneficioAntesAmortizaciones[y]; }

    // Reads the statement's block: the first three rows and the last eight,
    // each checked by its caption. Throws EOrvalia when the statement has
    // not been generated (or its rows are not where they belong).
    static TIncomeFigures Read(const TCtaResult &income);
};

// A block its table fills on construction; its generation changes nothing.
class TSubFilled : public TMyTable { // block filled by its table
public:
    using TMyTable::TMyTable;
    void Generate() override {}
};

namespace LenderRules {
// Cell setters: money "###,###,##0", a percent number "##0.00%", a ratio
// "##0.00", all right-aligned; a text centred.
inline const TCellFormat MoneyFormat(QStringLiteral("###,###,##0"));
inline const TCellFormat PercentFormat(QStringLiteral("##0.00%"));
inline const TCellFormat RatioFormat(QStringLiteral("##0.00"));
void SetMoney(TCellType &cell, Money amount);
void SetPercent(TCellType &cell, double percent);
void SetRatio(TCellType &cell, double ratio);
void SetText(TCellType &cell, const QString &text, quint8 align = alHeading);
// Sizes a block of the five years with value rows, caption column
// captionWidth wide and no total column.
void SizeYearBlock(TMyTable &block, int rows, int captionWidth);
} // namespace LenderRules
