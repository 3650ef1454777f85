#include "reporttables.h"

#include "embeddedrefresh.h"
#include "paginator.h"
#include "richtextstyles.h"
#include "tableworkbook.h"
#include "tresulttable.h"
#include "ttablasmgr.h"

#include <QTextLayout>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <cmath>

namespace ReportTables {

namespace {

// Room a cell needs beyond its text: padding and border on both sides, and
// a little air so that neighbouring amounts never touch.
double cellExtra(const QTextTable *table)
{
    const QTextTableFormat format = table->format();
    return 2 * format.cellPadding() + 2 * qMax(0.0, format.border()) + 6;
}

QString cellText(const QTextTableCell &cell)
{
    QTextCursor cursor = cell.firstCursorPosition();
    cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

QFont cellFont(const QTextTableCell &cell)
{
    return cell.firstCursorPosition().charFormat().font();
}

bool rightAligned(const QTextTableCell &cell)
{
    return cell.firstCursorPosition().blockFormat().alignment() & Qt::AlignRight;
}

// The width of one line of text as the document lays it out (design
// metrics on the layout device), so that it is the same on every screen.
double textWidth(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font, TPaginator::LayoutDevice());
    QTextOption option;
    option.setUseDesignMetrics(true);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);
    layout.endLayout();
    return line.naturalTextWidth();
}

// What the columns of a table need: the widest text of each (in the fonts
// the cells have now) and, for the row labels, the widest single word (the
// labels may wrap, the figures never do).
struct Needs {
    QList<double> text;
    double longestWord = 0;
    double pointSize = 8;
};

Needs measure(const QTextTable *table, int firstBodyRow)
{
    Needs needs;
    const int columns = table->columns();
    needs.text = QList<double>(columns, 0.0);
    bool sized = false;
    for (int r = 1; r < table->rows(); ++r) {
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.column() != c || cell.row() != r || cell.columnSpan() > 1)
                continue;
            const QString text = cellText(cell);
            if (text.isEmpty())
                continue;
            const QFont font = cellFont(cell);
            if (!sized && r >= firstBodyRow) {
                needs.pointSize = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / 96.0;
                sized = true;
            }
            needs.text[c] = qMax(needs.text.at(c), textWidth(text, font));
            if (c == 0) {
                for (const QString &word : text.split(u' ', Qt::SkipEmptyParts))
                    needs.longestWord = qMax(needs.longestWord, textWidth(word, font));
            }
        }
    }
    return needs;
}

// The rows after the title that are column headings: no figure in them.
int headingRows(const QTextTable *table, int from)
{
    int r = from;
    while (r < table->rows() - 1 && r < from + 3) {
        bool figures = false;
        for (int c = 0; c < table->columns() && !figures; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            figures = cell.column() == c && rightAligned(cell) && !cellText(cell).isEmpty();
        }
        if (figures)
            break;
        ++r;
    }
    return r - from;
}

// The column-heading rows of a table rendered from result: its first rows
// that hold no figure. Years and months are text in the result table,
// though printed right-aligned like figures. -1 when the rendering does not
// have the result's rows under its title rows.
int resultHeadingRows(const QTextTable *table, int firstBody, const TResultTable &result)
{
    const int rows = result.VisibleRowCount();
    if (table->rows() - firstBody != rows)
        return -1;
    const int columns = result.VisibleColCount();
    int r = 0;
    for (; r < rows - 1 && r < 3; ++r) {
        bool figures = false;
        for (int c = 0; c < columns && !figures; ++c) {
            const TCellValue value = result.GetCell(c, r).Value;
            figures = !value.isEmpty() && !value.isText();
        }
        if (figures)
            break;
    }
    return r;
}

void setWidths(QTextTable *table, const QList<double> &widths)
{
    QTextTableFormat format = table->format();
    QList<QTextLength> lengths;
    for (double w : widths)
        lengths.append(QTextLength(QTextLength::FixedLength, std::floor(w)));
    format.setColumnWidthConstraints(lengths);
    table->setFormat(format);
}

// Gives every cell below the title the type size points.
void setPointSize(QTextTable *table, double points)
{
    QTextCharFormat size;
    size.setFontPointSize(points);
    for (int r = 1; r < table->rows(); ++r) {
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.row() != r || cell.column() != c)
                continue;
            QTextCursor cursor = cell.firstCursorPosition();
            cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(size);
            cursor.mergeBlockCharFormat(size);
        }
    }
}

// The unit line: a row under the title, across the table, without borders,
// in the title's type without its weight.
void addUnitLine(QTextTable *table, const QString &unit)
{
    const QTextTableCell title = table->cellAt(0, 0);
    const QTextTableCellFormat titleFormat = title.format().toTableCellFormat();
    QTextCharFormat chars = title.firstCursorPosition().charFormat();
    const QTextBlockFormat block = title.firstCursorPosition().blockFormat();
    table->insertRows(1, 1);
    if (table->columns() > 1)
        table->mergeCells(1, 0, 1, table->columns());
    QTextTableCell cell = table->cellAt(1, 0);
    cell.setFormat(titleFormat);
    chars.setFontWeight(QFont::Normal);
    chars.setFontItalic(true);
    QTextCursor cursor = cell.firstCursorPosition();
    cursor.setBlockFormat(block);
    cursor.insertText(unit, chars);
}

// Copies the cells of columns from..from+count−1 of table, with its row
// labels and its title and unit rows, into a new table put right after the
// table after.
QTextTable *copyColumns(QTextTable *table, QTextTable *after, int from, int count, int headerRows)
{
    QTextDocument *document = table->document();
    QTextCursor cursor(document);
    cursor.setPosition(after->lastPosition() + 1);
    // An empty line between the parts.
    cursor.insertBlock();
    QTextTableFormat format = table->format();
    format.setProperty(ContinuationProperty, true);
    format.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
    QList<QTextLength> lengths = format.columnWidthConstraints();
    QList<QTextLength> kept;
    kept << lengths.value(0);
    for (int c = from; c < from + count; ++c)
        kept << lengths.value(c);
    format.setColumnWidthConstraints(kept);
    format.setHeaderRowCount(headerRows);
    const int rows = table->rows();
    QTextTable *part = cursor.insertTable(rows, count + 1, format);
    const auto copyCell = [&](const QTextTableCell &source, int row, int column) {
        QTextTableCell target = part->cellAt(row, column);
        target.setFormat(source.format());
        QTextCursor select = source.firstCursorPosition();
        select.setPosition(source.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        QTextCursor into = target.firstCursorPosition();
        into.setBlockFormat(source.firstCursorPosition().blockFormat());
        into.setBlockCharFormat(source.firstCursorPosition().blockCharFormat());
        into.insertFragment(select.selection());
    };
    for (int r = 0; r < rows; ++r) {
        const QTextTableCell first = table->cellAt(r, 0);
        if (first.columnSpan() > 1) {
            // The title and unit rows span the whole part.
            part->mergeCells(r, 0, 1, count + 1);
            QTextTableCell target = part->cellAt(r, 0);
            target.setFormat(first.format());
            QTextCursor into = target.firstCursorPosition();
            into.setBlockFormat(first.firstCursorPosition().blockFormat());
            into.insertText(cellText(first), first.firstCursorPosition().charFormat());
            continue;
        }
        copyCell(first, r, 0);
        for (int c = 0; c < count; ++c) {
            const QTextTableCell cell = table->cellAt(r, from + c);
            if (cell.column() == from + c)
                copyCell(cell, r, c + 1);
        }
    }
    return part;
}

// Sizes the columns of one table, making its type smaller or sharing its
// columns out when it is too wide; true when it had to be fitted.
bool fit(QTextTable *table, double width, int headerRows)
{
    const int columns = table->columns();
    const double extra = cellExtra(table);
    const Needs needs = measure(table, headerRows);
    QList<double> own(columns, 0.0);
    const QList<QTextLength> constraints = table->format().columnWidthConstraints();
    for (int c = 0; c < columns; ++c) {
        const QTextLength length = constraints.value(c);
        own[c] = length.type() == QTextLength::FixedLength ? length.rawValue() : 0;
    }
    const auto total = [](const QList<double> &widths) {
        double sum = 0;
        for (double w : widths)
            sum += w;
        return sum;
    };
    // The content at a scale of the present type; the row labels may wrap
    // down to their longest word (or a third of their width).
    const auto content = [&](double scale, bool wrapLabels) {
        QList<double> widths(columns, 0.0);
        for (int c = 0; c < columns; ++c)
            widths[c] = std::ceil(needs.text.at(c) * scale) + extra;
        if (wrapLabels && columns > 1)
            widths[0] = qMin(widths[0], std::ceil(qMax(needs.longestWord, needs.text.at(0) / 3) * scale) + extra);
        return widths;
    };
    // The table's own layout where it fits, each column at least as wide
    // as its content.
    QList<double> widths = content(1.0, false);
    QList<double> widened = widths;
    for (int c = 0; c < columns; ++c)
        widened[c] = qMax(widened.at(c), own.at(c));
    if (total(widened) <= width) {
        setWidths(table, widened);
        return false;
    }
    if (total(widths) > width)
        widths = content(1.0, true);
    if (total(widths) <= width) {
        // Spare room goes to the row labels.
        widths[0] += width - total(widths);
        widths[0] = qMin(widths[0], std::ceil(needs.text.at(0)) + extra);
        setWidths(table, widths);
        return false;
    }
    // Smaller type, half a point at a time, down to the legible floor.
    double points = needs.pointSize;
    for (double size = std::floor(needs.pointSize * 2) / 2; size >= MinimumPointSize; size -= 0.5) {
        points = size;
        widths = content(size / needs.pointSize, true);
        if (total(widths) <= width)
            break;
    }
    points = qMax(points, MinimumPointSize);
    widths = content(points / needs.pointSize, true);
    if (points < needs.pointSize)
        setPointSize(table, points);
    if (total(widths) <= width) {
        widths[0] = qMin(widths[0] + (width - total(widths)), std::ceil(needs.text.at(0) * points / needs.pointSize) + extra);
        setWidths(table, widths);
        return true;
    }
    // Still too wide at the floor: the value columns shared out over parts
    // of equal size, each beside the row labels.
    double valueWidths = 0;
    for (int c = 1; c < columns; ++c)
        valueWidths = qMax(valueWidths, widths.at(c));
    const int perPart = qMax(1, int((width - widths.at(0)) / qMax(1.0, valueWidths)));
    const int parts = (columns - 1 + perPart - 1) / perPart;
    const int even = (columns - 1 + parts - 1) / parts;
    setWidths(table, widths);
    QTextTable *previous = table;
    for (int from = 1 + even; from < columns; from += even)
        previous = copyColumns(table, previous, from, qMin(even, columns - from), headerRows);
    table->removeColumns(1 + even, columns - 1 - even);
    return true;
}

} // namespace

QString UnitLine(int id, const QString &title)
{
    return TableUnitLine(id, title);
}

QList<QTextTable *> FinancialTables(QTextDocument *document)
{
    QList<QTextTable *> tables;
    std::function<void(QTextFrame *)> walk = [&](QTextFrame *frame) {
        for (QTextFrame *child : frame->childFrames()) {
            auto *table = qobject_cast<QTextTable *>(child);
            char kind = 0;
            if (table && EmbeddedObjectId(RichText::ItemName(table->format()), &kind) >= 0 && kind == 'T') {
                tables << table;
                continue;
            }
            walk(child);
        }
    };
    walk(document->rootFrame());
    return tables;
}

int PrepareReportTables(QTextDocument *document, const TTablasMgr &tables, double width)
{
    int fitted = 0;
    QList<QPointer<QTextTable>> found;
    for (QTextTable *table : FinancialTables(document))
        found << table;
    for (const QPointer<QTextTable> &table : std::as_const(found)) {
        if (!table || table->rows() < 2 || table->format().property(ContinuationProperty).toBool())
            continue;
        const int id = EmbeddedObjectId(RichText::ItemName(table->format()));
        const TResultTable *result = tables.FindTable(id);
        int firstBody = 1;
        // A table rendered by the program has its title in a merged first row.
        if (result && table->cellAt(0, 0).columnSpan() == table->columns()) {
            const QString unit = UnitLine(id, result->Title);
            if (!unit.isEmpty()) {
                addUnitLine(table, unit);
                firstBody = 2;
            }
        } else {
            firstBody = 0;
        }
        const int fromResult = result && firstBody > 0 ? resultHeadingRows(table, firstBody, *result) : -1;
        const int headerRows = firstBody + (fromResult >= 0 ? fromResult : headingRows(table, firstBody));
        QTextTableFormat format = table->format();
        format.setHeaderRowCount(qMin(headerRows, table->rows() - 1));
        table->setFormat(format);
        if (fit(table, width, qMin(headerRows, table->rows() - 1)))
            ++fitted;
    }
    return fitted;
}

} // namespace ReportTables
