#include "tablesnapshotbuild.h"

#include "richtextstyles.h"
#include "tablerender.h"
#include "tablestyle.h"
#include "tresulttable.h"
#include "ttablasmgr.h"

#include <QFontMetricsF>
#include <QHash>
#include <QTextCursor>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using TableSnapshot::Cell;
using TableSnapshot::Font;

Font fontOf(const QFont &font, const QColor &color)
{
    Font f;
    f.Family = font.family();
    f.PointSize = font.pointSizeF() > 0 ? font.pointSizeF() : 8;
    f.Bold = font.bold();
    f.Italic = font.italic();
    f.Underline = font.underline();
    f.Color = color;
    return f;
}

// Text widths in one font as the sum of its characters' advances (kept per
// character): a long table has thousands of cells, and shaping each text
// would cost more than everything else the snapshot takes. Figures and
// labels in the table fonts are not kerned, so the sum is the width.
class TextWidths {
public:
    explicit TextWidths(const QFont &font) : m_metrics(font) {}
    double operator()(const QString &text)
    {
        double width = 0;
        for (const QChar ch : text) {
            auto it = m_advances.constFind(ch.unicode());
            if (it == m_advances.cend())
                it = m_advances.insert(ch.unicode(), m_metrics.horizontalAdvance(ch));
            width += it.value();
        }
        return width;
    }

private:
    QFontMetricsF m_metrics;
    QHash<char16_t, double> m_advances;
};

// Column widths as a QTextTable lays them out: a column is as wide as its
// widest text plus the padding (and the border line), and at least the
// table's own width unless AutoWidth; the title widens the columns evenly
// when it needs more room.
void measureColumns(TableSnapshot::Table &t, const TResultTable &table, bool autoWidth, bool borders)
{
    const auto columns = t.ColumnWidths.size();
    std::vector<TextWidths> widths;
    for (const Font &f : std::as_const(t.Fonts))
        widths.emplace_back(f.ToQFont());
    const double inside = 2 * t.Padding + (borders ? 1 : 0);
    for (qsizetype k = 0; k < columns; ++k)
        t.ColumnWidths[k] = autoWidth ? inside : std::max(inside, double(table.ColWidth(int(k))));
    for (qsizetype r = 1; r < t.Rows.size(); ++r) {
        const QList<Cell> &cells = t.Rows.at(r).Cells;
        for (qsizetype k = 0; k < cells.size() && k < columns; ++k) {
            const Cell &cell = cells.at(k);
            if (!cell.Text.isEmpty())
                t.ColumnWidths[k] = std::max(
                    t.ColumnWidths[k], std::ceil(widths[size_t(cell.FontIndex)](cell.Text)) + inside);
        }
    }
    double total = 0;
    for (double w : std::as_const(t.ColumnWidths))
        total += w;
    const Cell &title = t.Rows.first().Cells.first();
    const double needed = std::ceil(widths[size_t(title.FontIndex)](title.Text)) + inside;
    if (needed > total)
        for (double &w : t.ColumnWidths)
            w += (needed - total) / double(columns);
}

} // namespace

SnapshotFonts TakeSnapshotFonts(const TResultTable &table, const TTableStyle &style,
                                TTextStyleSheet &sheet)
{
    const TTextStyle &ts = sheet.TextStyles.at(ApplyTableTextStyle(table, style, sheet));
    return {fontOf(ts.Font, ts.Color), fontOf(sheet.TextStyles.at(0).Font, sheet.TextStyles.at(0).Color)};
}

TableSnapshot::Table SnapshotOfTable(const TResultTable &table, const TTableStyle &style,
                                     TTextStyleSheet &sheet, const QLocale &locale)
{
    return SnapshotOfTable(table, style, TakeSnapshotFonts(table, style, sheet), locale);
}

TableSnapshot::Table SnapshotOfTable(const TResultTable &table, const TTableStyle &style,
                                     const SnapshotFonts &fonts, const QLocale &locale)
{
    TableSnapshot::Table t;
    const int cols = RenderedColumnCount(table);
    if (cols <= 0)
        return t;
    t.Padding = 2;
    t.BorderColor = WinColorToQColor(style.ColorBorders);
    t.ColumnWidths.resize(cols);
    // Font 0: the table's text; font 1: a value that cannot be formatted.
    t.Fonts = {fonts.Text, fonts.Unformatted};

    TableSnapshot::Row title;
    title.Cells.append({table.Title, cols, 0, TableSnapshot::AlignCentre, false, QColor()});
    t.Rows.append(title);
    const int visibleRows = table.VisibleRowCount();
    t.Rows.reserve(visibleRows + 1);
    for (int r = 0; r < visibleRows; ++r) {
        TableSnapshot::Row row;
        row.Cells.reserve(cols);
        for (int k = 0; k < cols; ++k) {
            Cell cell;
            if (table.ColWidth(k) == 0) {
                row.Cells.append(cell); // a hidden column: an empty cell
                continue;
            }
            const TCellType x = table.GetCell(k, r);
            cell.Border = style.Borders;
            cell.Background = WinColorToQColor(style.ColorOfMark(x.Color));
            if (CellDisplayText(x, cell.Text, locale)) {
                cell.Alignment = x.Align == alHeading ? TableSnapshot::AlignCentre
                                 : x.Align == alNumber ? TableSnapshot::AlignRight
                                                       : TableSnapshot::AlignLeft;
            } else {
                cell.FontIndex = 1;
            }
            row.Cells.append(cell);
        }
        t.Rows.append(row);
    }
    measureColumns(t, table, style.AutoWidth, style.Borders);
    t.MeasureRows();
    return t;
}

QByteArray TableSnapshotBytes(const TTablasMgr &mgr, const TDataSet &tableType, int id,
                              TTextStyleSheet &sheet)
{
    const TResultTable *table = mgr.FindTable(id);
    if (!table)
        return QByteArray();
    return SnapshotBytes(SnapshotOfTable(*table, TTableStyle::OfTable(tableType, id), sheet));
}

QByteArray SnapshotBytes(const TableSnapshot::Table &snapshot)
{
    return snapshot.ColumnWidths.isEmpty() ? QByteArray() : TableSnapshot::Encode(snapshot);
}

void InsertTableSnapshot(QTextCursor &cursor, const QByteArray &bytes, int id)
{
    if (!bytes.isEmpty())
        TableSnapshot::Insert(cursor, bytes, RichText::TableItemName(id));
}

bool InsertTableSnapshot(const TTablasMgr &mgr, const TDataSet &tableType, QTextCursor &cursor,
                         int id, TTextStyleSheet &sheet)
{
    if (!mgr.FindTable(id))
        return false;
    InsertTableSnapshot(cursor, TableSnapshotBytes(mgr, tableType, id, sheet), id);
    return true;
}
