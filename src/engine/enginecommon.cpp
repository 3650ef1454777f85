/*
 * Helpers for the yearly tables: the plan start from the first Empresa row (defaults without one),
 * year-block column widths, header cells and a total-row caption.
 */
#include "enginecommon.h"

#include "tmytable.h"

TPlanStart TPlanStart::Read(SqliteDatabase *db)
{
    TQuery q(db);
    q.setSQL(QStringLiteral("SELECT Mes, Año FROM Empresa ORDER BY IdEmpresa"));
    q.open();
    TPlanStart start;
    if (!q.eof()) {
        start.Month = int(q.asInteger(u"Mes"));
        start.Year = int(q.asInteger(u"Año"));
    }
    return start;
}

void SetYearWidths(TMyTable &block, int captionWidth)
{
    // Column 0 holds captions, columns 1 to YearCount the years, and the last the total, with
    // width 0.
    block.ColWidths[0] = captionWidth;
    for (int y = 1; y <= YearCount; ++y)
        block.ColWidths[y] = YearWidth;
    block.ColWidths[YearCount + 1] = 0;
}

TCellType HeaderCell(const QString &text, quint8 align)
{
    TCellType cell;
    cell.Value = text;
    cell.Align = align;
    cell.Color = clTotal;
    return cell;
}

void CaptionTotalRow(TMyTable &block, const QString &caption)
{
    block.ColTotals[0].Value = caption;
    block.ColTotals[0].Align = alText;
}
