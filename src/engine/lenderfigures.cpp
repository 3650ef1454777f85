/*
 * Reads the generated income statement back into yearly money figures, and gives the lender tables
 * shared cell setters and block sizing. Read finds eleven rows by position: three counted from the
 * top and eight from the bottom. It checks each row's caption before copying the five year columns
 * through amountOf, so a shifted row throws instead of giving wrong figures. The LenderRules
 * setters write a value, its display mask and its alignment into one cell. SizeYearBlock gives a
 * block five year columns, with the caption column on the left.
 */
#include "lenderfigures.h"

#include "ctaresult.h"
#include "enginecommon.h"
#include "errors.h"

namespace {

// Money cells pass through unchanged and other numeric cells are rounded into Money by round4.
// Text or empty cells give zero, so a blank year reads as 0 instead of failing the read.
Money amountOf(const TCellValue &value)
{
    if (value.isMoney())
        return value.money();
    if (value.isNumeric())
        return round4(value.toDouble());
    return Money();
}

} // namespace

TIncomeFigures TIncomeFigures::Read(const TCtaResult &income)
{
    const QString notGenerated = QStringLiteral("La cuenta de resultados no se ha generado");
    // A statement with no block has never been generated.
    if (income.BlockCount() < 1)
        throw EOrvalia(notGenerated);
    const TMyTable &block = *income.Block(0);
    const int n = block.RowCount;
    // With n = 13 the bottom rows start at n − 8 = 5, which leaves rows 3 and 4 between the top
    // three rows and the bottom eight.
    if (n < 13 || block.ColCount < YearCount)
        throw EOrvalia(notGenerated);
    TIncomeFigures f;
    // Rows counted from the top (the first three) and from the bottom (the
    // last eight); the expense groups between them vary.
    const std::pair<int, std::pair<const char *, YearAmounts *>> rows[] = {
        {0, {"Ventas", &f.Ventas}},
        {1, {"Coste de ventas", &f.CosteVentas}},
        {2, {"Margen bruto", &f.MargenBruto}},
        {n - 8, {"Beneficio antes de amortizaciones", &f.BeneficioAntesAmortizaciones}},
        {n - 7, {"Amortizaciones", &f.Amortizaciones}},
        {n - 6, {"Beneficio de explotación", &f.BeneficioExplotacion}},
        {n - 5, {"Resultados financieros", &f.ResultadosFinancieros}},
        {n - 4, {"Subvenciones de capital", &f.Subvenciones}},
        {n - 3, {"Beneficio antes de impuestos", &f.BeneficioAntesImpuestos}},
        {n - 2, {"Impuestos", &f.Impuestos}},
        {n - 1, {"Beneficio después de impuestos", &f.BeneficioDespuesImpuestos}},
    };
    for (const auto &[row, what] : rows) {
        // Any caption that differs is reported as a statement not generated, so no figure is read
        // from the wrong row.
        if (block.RowTitles.value(row).Value.toString().trimmed() != QString::fromUtf8(what.first))
            throw EOrvalia(notGenerated);
        // Cells are indexed column first, and year y sits in column y − 1, while YearAmounts is
        // indexed by the year itself (1..YearCount).
        for (int y = 1; y <= YearCount; ++y)
            (*what.second)[y] = amountOf(block.Cells[y - 1][row].Value);
    }
    return f;
}

namespace LenderRules {

void SetMoney(TCellType &cell, Money amount)
{
    cell.Value = amount;
    cell.setFormat(MoneyFormat);
    cell.Align = alNumber;
}

void SetPercent(TCellType &cell, double percent)
{
    cell.Value = percent;
    cell.setFormat(PercentFormat);
    cell.Align = alNumber;
}

void SetRatio(TCellType &cell, double ratio)
{
    cell.Value = ratio;
    cell.setFormat(RatioFormat);
    cell.Align = alNumber;
}

// Clearing Format drops any number mask left in the cell, so the text is shown as it is.
void SetText(TCellType &cell, const QString &text, quint8 align)
{
    cell.Value = text;
    cell.Format.clear();
    cell.Align = align;
}

void SizeYearBlock(TMyTable &block, int rows, int captionWidth)
{
    // The block gets YearCount value columns and the given number of rows; SetYearWidths then
    // sizes the caption column and the year columns.
    block.SetSize(YearCount, rows);
    block.TitleColPos = posLeft;
    SetYearWidths(block, captionWidth);
}

} // namespace LenderRules
