/*
 * Turns one result table into answers for Qt item views, working out each cell's text, font,
 * colour, alignment and background only when asked, with nothing stored per cell. The constructor
 * resolves fonts, colours and alignments once from the style sheet. Look joins them with the cell
 * read from the table, and data answers every role through Look. Each reader first checks
 * current(): once the manager's revision moves, the model gives empty looks, zero widths and a
 * null table instead of reading m_table.
 */
#include "resulttablemodel.h"

#include "tablerender.h"
#include "tresulttable.h"
#include "ttablasmgr.h"

#include <QBrush>
#include <QFontMetrics>
#include <QHash>

#include <cmath>

// Overwrites the font and colour on every call, so a sheet that already holds the name (for id 7,
// "Tabla7") is updated rather than given a duplicate.
int SetTableTextStyle(TTextStyleSheet &sheet, int tableId, const TTableStyle &style)
{
    const int index = FindOrAddTextStyle(sheet, RichText::TableItemName(tableId));
    TTextStyle &ts = sheet.TextStyles[index];
    ts.Font = style.QtFont();
    ts.Color = WinColorToQColor(style.ColorText);
    if (!ts.Color.isValid())
        ts.Color = Qt::black;
    return index;
}

namespace {

// Keeps only the horizontal bits so callers can add their own vertical flag; an index outside the
// paragraph styles gives fallback.
Qt::Alignment paraAlignment(const TTextStyleSheet &sheet, int para, Qt::Alignment fallback)
{
    if (para < 0 || para >= sheet.ParaStyles.size())
        return fallback;
    return sheet.ParaStyles.at(para).Alignment & Qt::AlignHorizontal_Mask;
}

} // namespace

TResultTableModel::TResultTableModel(const TTablasMgr &mgr, const TResultTable &table,
                                     const TTableStyle &style, TTextStyleSheet &sheet,
                                     const QLocale &locale, QObject *parent)
    : QAbstractTableModel(parent), m_mgr(mgr), m_table(table), m_revision(mgr.Revision()),
      m_style(style), m_locale(locale)
{
    const int textStyle = SetTableTextStyle(sheet, table.Id, style);
    m_font = sheet.TextStyles.at(textStyle).Font;
    m_color = sheet.TextStyles.at(textStyle).Color;
    if (!sheet.TextStyles.isEmpty()) {
        m_errorFont = sheet.TextStyles.first().Font;
        m_errorColor = sheet.TextStyles.first().Color;
    }
    // Headings, numbers, texts and unformattable cells take paragraph styles 1, 2, 3 and 0, with
    // the standard sheet's alignments as fallback when the sheet is shorter.
    m_centred = paraAlignment(sheet, psCentered, Qt::AlignHCenter);
    m_right = paraAlignment(sheet, psRight, Qt::AlignRight);
    m_left = paraAlignment(sheet, psLeft, Qt::AlignLeft);
    m_normal = paraAlignment(sheet, psNormal, Qt::AlignLeft);
    m_columns = RenderedColumnCount(table);
    // One row more than the table's visible rows, for the title; without columns there are no
    // rows. Both sizes are fixed here and never recomputed.
    m_rows = m_columns > 0 ? table.VisibleRowCount() + 1 : 0;
}

bool TResultTableModel::current() const
{
    // The revision is taken at construction; any change means m_table may no longer be valid, so
    // every reader checks this first.
    return m_mgr.Revision() == m_revision;
}

const TResultTable *TResultTableModel::Table() const
{
    return current() ? &m_table : nullptr;
}

TResultTableModel::CellLook TResultTableModel::Look(int row, int column) const
{
    CellLook look;
    if (!current() || row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        return look;
    look.font = m_font;
    look.color = m_color;
    if (row == 0) {
        // The title row: the title, centred, without background.
        look.alignment = m_centred;
        if (column == 0)
            look.text = m_table.Title;
        return look;
    }
    // A hidden column gets the table font but neither text nor background.
    if (m_table.ColWidth(column) == 0)
        return look;
    // Model row r reads table row r - 1 because of the title: model row 1 is table row 0.
    const TCellType cell = m_table.GetCell(column, row - 1);
    look.background = WinColorToQColor(m_style.ColorOfMark(cell.Color));
    if (CellDisplayText(cell, look.text, m_locale)) {
        look.alignment = cell.Align == alHeading ? m_centred : cell.Align == alNumber ? m_right : m_left;
    } else {
        // A cell that cannot be formatted takes paragraph style 0's alignment and text style 0,
        // and is flagged as an error.
        look.alignment = m_normal;
        look.font = m_errorFont;
        look.color = m_errorColor;
        look.error = true;
    }
    return look;
}

int TResultTableModel::TextWidth(int column) const
{
    if (!current() || column < 0 || column >= m_columns || m_table.ColWidth(column) == 0)
        return 0;
    // Formatting every number of a big table costs more than showing it.
    // Numbers of one mask are widest at their largest or their most negative
    // value (digits share one width), so only those two are formatted per
    // mask; every other text is measured once however often it appears.
    struct Extremes {
        TCellType low, high;
    };
    // numbers holds, per format mask, the cells with the smallest and largest value; texts caches
    // each measured string's advance.
    QHash<QString, Extremes> numbers; // by mask
    QHash<QString, int> texts;        // measured texts
    const QFontMetrics metrics(m_font);
    const QFontMetrics errorMetrics(m_errorFont);
    int width = 0;
    const auto measure = [&](const TCellType &cell) {
        QString text;
        const bool ok = CellDisplayText(cell, text, m_locale);
        if (text.isEmpty())
            return;
        const QString key = ok ? text : QStringLiteral("\n") + text; // "ERROR" has a font of its own
        auto found = texts.constFind(key);
        if (found == texts.constEnd())
            found = texts.insert(key, (ok ? metrics : errorMetrics).horizontalAdvance(text));
        width = std::max(width, found.value());
    };
    // Runs over table rows 0 to VisibleRowCount - 1, so the title never counts towards the width.
    for (int row = 0; row + 1 < m_rows; ++row) {
        const TCellType cell = m_table.GetCell(column, row);
        const TCellValue &v = cell.Value;
        if (cell.Format.isEmpty() || !v.isNumeric() || !std::isfinite(v.toDouble())) {
            measure(cell);
            continue;
        }
        // The first cell of a mask seeds both extremes; later ones replace low when smaller or
        // high when larger. For 5, -120 and 3400 under one mask, only -120 and 3400 are formatted.
        auto found = numbers.find(cell.Format);
        if (found == numbers.end()) {
            numbers.insert(cell.Format, {cell, cell});
        } else if (v.toDouble() < found->low.Value.toDouble()) {
            found->low = cell;
        } else if (v.toDouble() > found->high.Value.toDouble()) {
            found->high = cell;
        }
    }
    for (const Extremes &extremes : std::as_const(numbers)) {
        measure(extremes.low);
        measure(extremes.high);
    }
    return width;
}

int TResultTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int TResultTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant TResultTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return Look(index.row(), index.column()).text;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Look(index.row(), index.column()).alignment | Qt::AlignVCenter);
    case Qt::FontRole:
        return Look(index.row(), index.column()).font;
    case Qt::ForegroundRole:
        return QBrush(Look(index.row(), index.column()).color);
    case Qt::BackgroundRole: {
        const QColor background = Look(index.row(), index.column()).background;
        return background.isValid() ? QVariant(QBrush(background)) : QVariant();
    }
    default:
        return QVariant();
    }
}
