/*
 * Collects what the RTF reader produces and writes it into the document through the cursor.
 * Paragraphs outside tables are written as soon as they end. Paragraphs inside a table are held in
 * cells and rows until a paragraph outside the table, a blank end or finish() arrives;
 * flushTable() then builds one column grid for all the held rows and inserts a single QTextTable.
 * Pictures are inserted with only their header read, and their positions are recorded. finish()
 * must come last: it writes any remaining table and then decodes every picture, which depends on
 * no insertion coming after it.
 */
#include "rtftables.h"

#include "embeddedpicture.h"
#include "parallelwork.h"

#include <QAbstractTextDocumentLayout>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>
#include <array>
#include <vector>

namespace {

// Text the structure of a document reserves (block and frame separators,
// object characters) and control characters are not taken from RTF.
QString cleaned(const QString &text)
{
    // A tab is kept; every other control character below 0x20 and the listed code points count as
    // reserved.
    const auto reserved = [](char16_t u) {
        return u == 0xFFFC || (u < 0x20 && u != '\t') || u == 0x2029 || u == 0xFDD0 || u == 0xFDD1;
    };
    // The usual case has nothing reserved, and then the same string comes back without building a
    // copy.
    if (std::none_of(text.cbegin(), text.cend(), [&](QChar c) { return reserved(c.unicode()); }))
        return text;
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // Object characters are dropped and other reserved characters become spaces, so "a",
        // U+0001, "b", U+FFFC, "c" gives "a bc".
        if (u != 0xFFFC)
            out += reserved(u) ? QChar(u' ') : c;
    }
    return out;
}

QString placeholder()
{
    return QStringLiteral("[Imagen]");
}

} // namespace

// Called for \pard. It also leaves table mode, so a paragraph counts as a cell paragraph only when
// \intbl follows again.
void RtfOutput::resetFormat()
{
    m_current.format = QTextBlockFormat();
    m_inTable = false;
}

// Text is cleaned first, and text that is empty after cleaning adds no run.
void RtfOutput::addText(const QString &text, const QTextCharFormat &format)
{
    const QString clean = cleaned(text);
    if (clean.isEmpty())
        return;
    QList<Run> &runs = m_current.runs;
    // Text joins the last run when that run is text with an equal format, so "Hel" then "lo" in
    // one format give the single run "Hello".
    if (!runs.isEmpty() && !runs.last().picture && runs.last().format == format) {
        runs.last().text += clean;
        return;
    }
    Run run;
    run.text = clean;
    run.format = format;
    runs.append(run);
}

void RtfOutput::addPicture(const QByteArray &bytes, QSizeF size, const QTextCharFormat &format)
{
    Run run;
    run.picture = true;
    run.bytes = bytes;
    run.size = size;
    run.format = format;
    m_current.runs.append(run);
}

// A non-explicit end with nothing gathered writes no paragraph. It still closes a pending row and,
// outside a table, writes the gathered table.
void RtfOutput::endParagraph(bool explicitEnd)
{
    if (!explicitEnd && m_current.runs.isEmpty()) {
        if (!m_rowCells.isEmpty())
            endRow();
        if (!m_inTable)
            flushTable();
        return;
    }
    // Inside a table the paragraph only joins the current cell; endCell() or endRow() later puts
    // it in a row.
    if (m_inTable) {
        m_cellParagraphs.append(m_current);
    } else {
        // A paragraph outside a table first closes the pending row and inserts the table, so the
        // table comes before this paragraph in the document.
        if (!m_rowCells.isEmpty() || !m_cellParagraphs.isEmpty())
            endRow();
        flushTable();
        Paragraph paragraph = m_current;
        // A pending \page is used once, as a break before this paragraph.
        if (m_pageBreak)
            paragraph.format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        m_pageBreak = false;
        // The first paragraph merges its format into the block the cursor is in; later ones open
        // new blocks.
        writeParagraph(m_cursor, paragraph, m_needBlock);
        m_needBlock = true;
    }
    m_current.runs.clear();
}

// Text already gathered is ended first, so the break goes before the next paragraph and not before
// the text read so far.
void RtfOutput::pageBreak()
{
    if (!m_current.runs.isEmpty())
        endParagraph(true);
    m_pageBreak = true;
}

void RtfOutput::writeParagraph(QTextCursor &cursor, const Paragraph &paragraph, bool newBlock)
{
    // newBlock false reuses the cursor's block, either the one at the insertion point or the block
    // right after a table.
    if (newBlock)
        cursor.insertBlock(paragraph.format);
    else
        cursor.mergeBlockFormat(paragraph.format);
    for (const Run &run : paragraph.runs) {
        if (run.picture)
            insertPicture(cursor, run);
        else
            cursor.insertText(run.text, run.format);
    }
}

void RtfOutput::insertPicture(QTextCursor &cursor, const Run &run)
{
    // The position is taken before insertion, so it is where the picture's object character will
    // be.
    const int position = cursor.position();
    const QString resource = run.bytes.isEmpty()
        ? QString()
        : EmbeddedPicture::InsertBitmapUndecoded(cursor, run.bytes, QString(), run.size);
    // Empty bytes, or bytes whose header InsertBitmapUndecoded does not accept, give the
    // placeholder text right away and are never decoded.
    if (resource.isEmpty()) {
        cursor.insertText(placeholder(), run.format);
        return;
    }
    // Pictures that get the same resource name share one entry, so their bytes are decoded only
    // once.
    auto it = m_decodedIndex.constFind(resource);
    if (it == m_decodedIndex.cend()) {
        it = m_decodedIndex.insert(resource, int(m_decoded.size()));
        m_decoded.push_back(Decoded{resource, run.bytes, QImage()});
    }
    // An empty size means natural size; such pictures may need a new layout once their image
    // exists.
    m_pictures.append(PlacedPicture{position, *it, run.size.isEmpty(), run.format});
}

// Pictures are inserted with their header read only; their images are
// decoded here, once reading is over, and become the document's resources.
// Later insertions all went after a picture, so the positions kept still
// hold it. QImage::fromData touches nothing shared and throws nothing.
void RtfOutput::decodePictures()
{
    // Map returns images in the same order as its indexes, so images[i] belongs to m_decoded[i].
    const std::vector<QImage> images = ParallelWork::Map(int(m_decoded.size()), [this](int i) {
        return QImage::fromData(m_decoded[size_t(i)].bytes);
    });
    for (size_t i = 0; i < images.size(); ++i) {
        m_decoded[i].image = images[i];
        // The bytes are no longer needed once decoded and are released here.
        m_decoded[i].bytes.clear();
    }
    QTextDocument *document = m_cursor.document();
    for (const Decoded &d : m_decoded) {
        if (!d.image.isNull())
            document->addResource(QTextDocument::ImageResource, QUrl(d.resource), d.image);
    }
    // A layout already present among the document's direct children means the natural-size
    // pictures were measured without their image.
    const bool laidOut = document->findChild<QAbstractTextDocumentLayout *>(
                             QString(), Qt::FindDirectChildrenOnly) != nullptr;
    // Backwards, so that a placeholder does not move the pictures before it.
    for (qsizetype i = m_pictures.size() - 1; i >= 0; --i) {
        const PlacedPicture &p = m_pictures.at(i);
        // The one object character at the recorded position is selected and replaced by the
        // placeholder text.
        if (m_decoded[size_t(p.decoded)].image.isNull()) {
            QTextCursor picture(document);
            picture.setPosition(p.position);
            picture.setPosition(p.position + 1, QTextCursor::KeepAnchor);
            picture.insertText(placeholder(), p.format);
        } else if (laidOut && p.naturalSize) {
            document->markContentsDirty(p.position, 1);   // laid out before its image was there
        }
    }
    m_pictures.clear();
    m_decoded.clear();
    m_decodedIndex.clear();
}

namespace {

// The control words of tables.
enum class TableWord {
    InTable, RowDefaults, RowGap, HeaderRow, CellRight, CellBackground, VerticalFirst, VerticalMerged,
    HorizontalMerged, HorizontalFirst, CellBorder, Cell, NestedCell, Row, NestedRow,
};

// Must stay sorted by name with no name twice, and the count must match the entries: RtfLookup
// searches this table by halves.
constexpr std::array<RtfKeyword<TableWord>, 18> TableWords{{
    {"cell", TableWord::Cell},
    {"cellx", TableWord::CellRight},
    {"clbrdrb", TableWord::CellBorder},
    {"clbrdrl", TableWord::CellBorder},
    {"clbrdrr", TableWord::CellBorder},
    {"clbrdrt", TableWord::CellBorder},
    {"clcbpat", TableWord::CellBackground},
    {"clmgf", TableWord::HorizontalFirst},
    {"clmrg", TableWord::HorizontalMerged},
    {"clvmgf", TableWord::VerticalFirst},
    {"clvmrg", TableWord::VerticalMerged},
    {"intbl", TableWord::InTable},
    {"nestcell", TableWord::NestedCell},
    {"nestrow", TableWord::NestedRow},
    {"row", TableWord::Row},
    {"trgaph", TableWord::RowGap},
    {"trhdr", TableWord::HeaderRow},
    {"trowd", TableWord::RowDefaults},
}};
static_assert(RtfKeywordsSorted(TableWords));

} // namespace

// Cell words build up in m_nextDef until \cellx gives it a right edge and adds it to the row's
// definitions. For example, \clcbpat2\clbrdrt\cellx1440 adds one cell ending at 1440 twips with
// colour 2 and a border.
bool RtfOutput::tableWord(const RtfToken &token, const QList<QColor> &colors)
{
    const TableWord *word = RtfLookup(TableWords, token.word);
    if (!word)
        return false;
    switch (*word) {
    case TableWord::InTable:
        m_inTable = true;
        break;
    // \trowd starts a new row definition. Rows without their own \trowd reuse the definitions left
    // from the one before.
    case TableWord::RowDefaults:
        m_defs.clear();
        m_nextDef = CellDef();
        m_rowHeader = false;
        m_rowGap = 0;
        break;
    case TableWord::RowGap:
        // The gap is kept within 0 to 2000 twips; flushTable() uses it as cell padding.
        m_rowGap = qBound(0, token.value, 2000);
        break;
    case TableWord::HeaderRow:
        m_rowHeader = true;
        break;
    // The edge is clamped into 0 to 1000000. A definition beyond MaxColumns is dropped, but
    // m_nextDef is still reset so it does not carry over to a later cell.
    case TableWord::CellRight:
        m_nextDef.right = qBound(0, token.value, 1000000);
        if (m_defs.size() < MaxColumns)
            m_defs.append(m_nextDef);
        m_nextDef = CellDef();
        break;
    // An index outside the colour table gives an invalid QColor, which flushTable() reads as no
    // background.
    case TableWord::CellBackground:
        m_nextDef.background = colors.value(token.value);
        break;
    case TableWord::VerticalFirst:
        m_nextDef.verticalFirst = true;
        break;
    case TableWord::VerticalMerged:
        m_nextDef.verticalMerged = true;
        break;
    case TableWord::HorizontalMerged:
        m_nextDef.horizontalMerged = true;
        break;
    // The first cell of a horizontal merge is placed like any cell; only the cells merged into it
    // need a mark.
    case TableWord::HorizontalFirst:
        break;
    case TableWord::CellBorder:
        m_nextDef.border = true;
        break;
    case TableWord::Cell:
        endCell();
        break;
    // Nested cells and rows only end a paragraph, so a nested table's text stays, paragraph by
    // paragraph, inside the outer cell.
    case TableWord::NestedCell:
    case TableWord::NestedRow:
        endParagraph(true);
        break;
    case TableWord::Row:
        endRow();
        break;
    }
    return true;
}

// The current paragraph always closes the cell, even when empty, so an empty cell still holds one
// paragraph.
void RtfOutput::endCell()
{
    m_cellParagraphs.append(m_current);
    m_current.runs.clear();
    // Cells past MaxColumns in a row are dropped together with their text.
    if (m_rowCells.size() < MaxColumns)
        m_rowCells.append(Cell{m_cellParagraphs});
    m_cellParagraphs.clear();
}

void RtfOutput::endRow()
{
    // Text left after the last \cell of a row becomes one more cell.
    if (!m_cellParagraphs.isEmpty() || !m_current.runs.isEmpty())
        endCell();
    if (m_rowCells.isEmpty())
        return;
    // A row that would push the table past MaxCells is dropped whole. The row's cells are still
    // cleared so the next row starts empty.
    if (m_cellCount + m_rowCells.size() <= MaxCells) {
        Row row;
        // The definitions are copied as they stand at \row, so a later \trowd does not change rows
        // already gathered.
        row.defs = m_defs;
        row.cells = m_rowCells;
        row.header = m_rowHeader;
        row.gap = m_rowGap;
        m_cellCount += int(m_rowCells.size());
        m_rows.append(row);
    }
    m_rowCells.clear();
}

// The order matters: the table must be inserted before decodePictures() uses the recorded picture
// positions.
void RtfOutput::finish()
{
    if (!m_rowCells.isEmpty() || !m_cellParagraphs.isEmpty())
        endRow();
    flushTable();
    decodePictures();
}

namespace {

struct Placed {
    int row, column, rowSpan, columnSpan;
    int cell;   // index into the row's cells; -1 for none
};

} // namespace

// Lays the gathered rows on one column grid made of every cell's right edge,
// then inserts the table and fills its cells.
void RtfOutput::flushTable()
{
    if (m_rows.isEmpty())
        return;
    // Right edges of each row's cells; a row without \cellx gets even ones.
    QList<QList<int>> rights;
    // Each right edge is kept per row and also in edges. A missing definition puts the edge 1440
    // twips past the one before. An edge not beyond the previous one is pushed 1 twip past it, so
    // defs 1440, 1440 give 1440, 1441.
    std::vector<int> edges;
    for (const Row &row : std::as_const(m_rows)) {
        QList<int> r;
        int last = 0;
        for (qsizetype i = 0; i < row.cells.size(); ++i) {
            int right = i < row.defs.size() ? row.defs.at(i).right : last + 1440;
            if (right <= last)
                right = last + 1;
            r.append(right);
            edges.push_back(right);
            last = right;
        }
        rights.append(r);
    }
    // The sorted edges are merged: an edge more than 20 twips past the last kept one starts a new
    // column. For example, 1440, 1450, 2880 give the grid 1440, 2880.
    std::sort(edges.begin(), edges.end());
    std::vector<int> grid;
    for (int e : edges) {
        if (grid.empty() || e - grid.back() > 20)
            grid.push_back(e);
    }
    // The grid holds at most MaxColumns edges. Edges beyond that fall into the last column through
    // columnOf.
    if (grid.size() > size_t(MaxColumns))
        grid.resize(MaxColumns);
    const int columns = int(grid.size());
    const int rows = int(m_rows.size());
    // Returns the first column whose edge lies no more than 20 twips before twips, and the last
    // column when none does.
    auto columnOf = [&](int twips) {
        for (int c = 0; c < columns; ++c) {
            if (grid[size_t(c)] + 20 >= twips)
                return c;
        }
        return columns - 1;
    };

    // owner holds, for each row and column, the index in placed of the cell that covers it, or -1
    // when free.
    std::vector<int> owner(size_t(rows) * size_t(columns), -1);
    QList<Placed> placed;
    bool borders = false;
    for (int r = 0; r < rows; ++r) {
        const Row &row = m_rows.at(r);
        int previous = -1;
        int left = 0;
        for (qsizetype i = 0; i < row.cells.size(); ++i) {
            const int right = rights.at(r).at(i);
            // Adding 21 to the left edge moves a cell that starts on a grid edge into the next
            // column. With grid 1440, 2880 and left 1440, 1461 passes 1440 + 20, so the cell
            // starts in column 1.
            const int first = std::min(columnOf(left + 21), columns - 1);
            // last is never before first, so every cell spans at least one column.
            const int last = std::max(first, columnOf(right));
            left = right;
            const CellDef def = row.defs.value(i);
            borders = borders || def.border;
            // A start column already taken in this row, by an earlier cell or a vertical merge,
            // drops this cell and its text.
            if (owner[size_t(r) * size_t(columns) + size_t(first)] >= 0)
                continue;
            // \clmrg widens the cell placed just before it in this row when it ends right where
            // this one starts. This cell's own paragraphs are not written.
            if (def.horizontalMerged && previous >= 0) {
                Placed &p = placed[previous];
                if (p.row == r && p.rowSpan == 1 && p.column + p.columnSpan == first) {
                    for (int c = first; c <= last; ++c)
                        owner[size_t(r) * size_t(columns) + size_t(c)] = previous;
                    p.columnSpan = last - p.column + 1;
                    continue;
                }
            }
            // \clvmrg lengthens the cell above only when it covers exactly the same columns and
            // its span ends at the row above. Otherwise the cell is placed on its own below.
            if (def.verticalMerged && r > 0) {
                const int above = owner[size_t(r - 1) * size_t(columns) + size_t(first)];
                if (above >= 0) {
                    Placed &p = placed[above];
                    if (p.column == first && p.column + p.columnSpan - 1 == last && p.row + p.rowSpan == r) {
                        bool free = true;
                        for (int c = first; c <= last; ++c)
                            free = free && owner[size_t(r) * size_t(columns) + size_t(c)] < 0;
                        if (free) {
                            for (int c = first; c <= last; ++c)
                                owner[size_t(r) * size_t(columns) + size_t(c)] = above;
                            ++p.rowSpan;
                            continue;
                        }
                    }
                }
            }
            // An ordinary cell is placed only when all its columns are free in this row; otherwise
            // it is dropped.
            bool free = true;
            for (int c = first; c <= last; ++c)
                free = free && owner[size_t(r) * size_t(columns) + size_t(c)] < 0;
            if (!free)
                continue;
            for (int c = first; c <= last; ++c)
                owner[size_t(r) * size_t(columns) + size_t(c)] = int(placed.size());
            previous = int(placed.size());
            placed.append(Placed{r, first, 1, last - first + 1, int(i)});
        }
    }

    QTextTableFormat format;
    QList<QTextLength> widths;
    // Each column width is the gap between its edge and the previous one, at 15 twips per pixel.
    // Grid 1440, 2880 gives two columns of 96 pixels.
    for (int c = 0; c < columns; ++c)
        widths.append(QTextLength(QTextLength::FixedLength,
                                  (grid[size_t(c)] - (c ? grid[size_t(c - 1)] : 0)) / 15.0));
    format.setColumnWidthConstraints(widths);
    // The padding comes from the first row's \trgaph alone, and the table has a border when any
    // cell had a border word.
    format.setCellPadding(m_rows.first().gap / 15.0);
    format.setCellSpacing(0);
    format.setBorder(borders ? 1 : 0);
    format.setBorderBrush(QColor(Qt::black));
    format.setBorderStyle(borders ? QTextFrameFormat::BorderStyle_Solid : QTextFrameFormat::BorderStyle_None);
    format.setBorderCollapse(true);
    // Only the unbroken run of \trhdr rows at the top counts as header rows.
    int header = 0;
    while (header < rows && m_rows.at(header).header)
        ++header;
    format.setHeaderRowCount(header);

    // Spans are merged before any cell is filled, so cellAt(row, column) of a placed cell is its
    // merged cell.
    QTextTable *table = m_cursor.insertTable(rows, columns, format);
    for (const Placed &p : std::as_const(placed)) {
        if (p.rowSpan > 1 || p.columnSpan > 1)
            table->mergeCells(p.row, p.column, p.rowSpan, p.columnSpan);
    }
    for (const Placed &p : std::as_const(placed)) {
        QTextTableCell cell = table->cellAt(p.row, p.column);
        const CellDef def = m_rows.at(p.row).defs.value(p.cell);
        // The cell's background is set through its format, and only when the \clcbpat index named
        // a colour.
        if (def.background.isValid()) {
            QTextCharFormat cellFormat = cell.format();
            cellFormat.setBackground(def.background);
            cell.setFormat(cellFormat);
        }
        // The first paragraph of a cell goes into the block every new cell already has; the rest
        // open new blocks.
        QTextCursor inside = cell.firstCursorPosition();
        const QList<Paragraph> &paragraphs = m_rows.at(p.row).cells.at(p.cell).paragraphs;
        for (qsizetype i = 0; i < paragraphs.size(); ++i)
            writeParagraph(inside, paragraphs.at(i), i > 0);
    }
    // The cursor moves to the block right after the table. m_needBlock is then false, so the next
    // paragraph reuses that block instead of leaving an empty one.
    m_cursor.setPosition(table->lastPosition() + 1);
    m_needBlock = false;
    m_rows.clear();
    m_cellCount = 0;
}
