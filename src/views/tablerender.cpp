/*
 * Turns a result table and its style into a QTextTable at a cursor, with helpers that read a
 * cell's number and its display text. RenderTable first sets the table's named text style. It then
 * builds the table format, inserts the title row and the cell rows inside one edit block, and
 * moves the caller's cursor past the table. InsertTable looks a table up by id in the manager and
 * renders it with the style read from the TableType data set.
 */
#include "tablerender.h"

#include "numberformat.h"
#include "tresulttable.h"
#include "ttablasmgr.h"

#include <QTextCursor>
#include <QTextTable>
#include <cmath>

bool CellNumber(const TCellType &cell, double &value)
{
    const TCellValue &v = cell.Value;
    // Numeric kinds convert directly. A text is tried in the C form first and then in the default
    // locale's form, so both "1.5" and, in a comma locale, "1,5" read as a number.
    if (v.isNumeric()) {
        value = v.toDouble();
        return true;
    }
    if (v.isText()) {
        bool ok = false;
        const QString text = v.text().trimmed();
        value = text.toDouble(&ok);
        if (!ok)
            value = QLocale().toDouble(text, &ok);
        return ok;
    }
    return false;
}

bool CellDisplayText(const TCellType &cell, QString &text, const QLocale &locale)
{
    const TCellValue &v = cell.Value;
    // No format, an empty value or a blank text shows the value's own text and counts as success,
    // so blank cells never show ERROR.
    if (cell.Format.isEmpty() || v.isEmpty() || (v.isText() && v.text().trimmed().isEmpty())) {
        text = v.toString();
        return true;
    }
    switch (v.kind()) {
    case TCellValue::Kind::Integer:
        text = FormatNumberMask(v.integer(), cell.Format, locale);
        return true;
    case TCellValue::Kind::Money:
        text = FormatNumberMask(v.money(), cell.Format, locale);
        return true;
    case TCellValue::Kind::Double:
        // Infinite or NaN doubles fall through to ERROR instead of reaching the mask.
        if (!std::isfinite(v.floating()))
            break;
        text = FormatNumberMask(v.floating(), cell.Format, locale);
        return true;
    case TCellValue::Kind::Text: {
        double number = 0;
        // A text that does not read as a number also falls through to ERROR.
        if (!CellNumber(cell, number))
            break;
        text = FormatNumberMask(number, cell.Format, locale);
        return true;
    }
    case TCellValue::Kind::Empty:
        break;
    }
    text = QStringLiteral("ERROR");
    return false;
}

int RenderedColumnCount(const TResultTable &table)
{
    if (table.BlockCount() == 0)
        return 0;
    const int c = table.VisibleColCount();
    // Only a zero-width last column is dropped. With 6 visible columns and ColWidth(5) == 0 the
    // table gets 5 columns. Inner zero-width columns stay, and RenderTable leaves them empty.
    return c > 0 && table.ColWidth(c - 1) == 0 ? c - 1 : c;
}

static void hideBorders(QTextTableCellFormat &format)
{
    format.setBorder(0);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_None);
}

int ApplyTableTextStyle(const TResultTable &table, const TTableStyle &style, TTextStyleSheet &sheet)
{
    const int textStyle = FindOrAddTextStyle(sheet, RichText::TableItemName(table.Id));
    TTextStyle &ts = sheet.TextStyles[textStyle];
    ts.Font = style.QtFont();
    ts.Color = WinColorToQColor(style.ColorText);
    // A colour that does not convert to a valid QColor falls back to black.
    if (!ts.Color.isValid())
        ts.Color = Qt::black;
    return textStyle;
}

void RenderTable(const TResultTable &table, QTextCursor &cursor, const TTableStyle &style,
                 TTextStyleSheet &sheet, const QLocale &locale)
{
    // 1. The table's text style takes the style's font.
    const int textStyle = ApplyTableTextStyle(table, style, sheet);

    // 2.-3. Nothing without blocks; the last column is dropped when hidden.
    const int cols = RenderedColumnCount(table);
    if (cols <= 0)
        return;
    // One extra row holds the title: 10 visible rows give an 11-row table.
    const int rows = table.VisibleRowCount() + 1;

    // 4. The table item: automatic width, adjacent cells sharing borders
    //    when borders are drawn.
    QTextTableFormat tf;
    tf.setCellSpacing(0);
    tf.setCellPadding(2);
    tf.setMargin(0);
    // Collapsed borders only when there are borders to draw: without them
    // the table looks the same, and Qt lays a collapsed table out several
    // times more slowly.
    tf.setBorderCollapse(style.Borders);
    tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    if (style.Borders) {
        tf.setBorder(1);
        tf.setBorderBrush(WinColorToQColor(style.ColorBorders));
    } else {
        tf.setBorder(0);
    }
    QList<QTextLength> widths;
    for (int k = 0; k < cols; ++k) {
        // A default QTextLength leaves the width to Qt's layout. Otherwise the table's ColWidth is
        // used as a fixed length.
        widths.append(style.AutoWidth ? QTextLength()
                                      : QTextLength(QTextLength::FixedLength, table.ColWidth(k)));
    }
    tf.setColumnWidthConstraints(widths);
    RichText::SetItemName(tf, RichText::TableItemName(table.Id));

    const QTextCharFormat cellText = sheet.CharFormat(textStyle);
    // One edit block: the document is laid out once, not after every cell.
    cursor.beginEditBlock();
    QTextTable *item = cursor.insertTable(rows, cols, tf);

    // 5. Title row: one cell across the table, centred, without borders.
    if (cols > 1)
        item->mergeCells(0, 0, 1, cols);
    {
        QTextTableCell cell = item->cellAt(0, 0);
        QTextTableCellFormat cf = cell.format().toTableCellFormat();
        hideBorders(cf);
        cell.setFormat(cf);
        QTextCursor c = cell.firstCursorPosition();
        c.setBlockFormat(sheet.BlockFormat(psCentered));
        c.insertText(table.Title, cellText);
    }

    // 6. The cells of the visible rows.
    const int visibleRows = table.VisibleRowCount();
    for (int k = 0; k < cols; ++k) {
        // Zero-width columns keep their cells but get no border, background or text.
        if (table.ColWidth(k) == 0)
            continue;
        for (int r = 0; r < visibleRows; ++r) {
            const TCellType x = table.GetCell(k, r);
            QTextTableCell cell = item->cellAt(r + 1, k);
            QTextTableCellFormat cf = cell.format().toTableCellFormat();
            if (style.Borders) {
                cf.setBorder(1);
                cf.setBorderBrush(WinColorToQColor(style.ColorBorders));
                cf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            } else {
                hideBorders(cf);
            }
            const QColor background = WinColorToQColor(style.ColorOfMark(x.Color));
            if (background.isValid())
                cf.setBackground(background);
            cell.setFormat(cf);

            // alHeading centres, alNumber aligns right, and every other alignment goes left.
            const int para = x.Align == alHeading ? psCentered
                             : x.Align == alNumber ? psRight
                                                   : psLeft;
            QString text;
            QTextCursor c = cell.firstCursorPosition();
            if (CellDisplayText(x, text, locale)) {
                c.setBlockFormat(sheet.BlockFormat(para));
                c.insertText(text, cellText);
            } else {
                // On failure the "ERROR" text uses paragraph style psNormal and text style 0, not
                // the table's own style.
                c.setBlockFormat(sheet.BlockFormat(psNormal));
                c.insertText(text, sheet.CharFormat(0));
            }
        }
    }
    cursor.endEditBlock();
    // 7. Continue after the table.
    cursor = item->lastCursorPosition();
    cursor.movePosition(QTextCursor::NextBlock);
}

bool InsertTable(const TTablasMgr &mgr, const TDataSet &tableType, QTextCursor &cursor, int id,
                 TTextStyleSheet &sheet)
{
    const TResultTable *table = mgr.FindTable(id);
    if (!table)
        return false;
    // The style is read per id from tableType; the locale is the default one.
    RenderTable(*table, cursor, TTableStyle::OfTable(tableType, id), sheet);
    return true;
}
