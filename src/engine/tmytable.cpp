/*
 * Holds a block's cells, fills them from its query and reads them back by visible position.
 * Generate opens the query, Setup sizes the arrays from the field and record counts, ReadRecord
 * fills one value row per record, and Finish adds the row totals and then the column totals.
 * SetSize and Generate tell the owning table that the rows changed, so it counts its rows again.
 * CellAt turns visible coordinates into a place in ColTitles, ColTotals, RowTitles, RowTotals or
 * Cells. Totals add only numeric values.
 */
#include "tmytable.h"

#include "enginecommon.h"
#include "tresulttable.h"

namespace {

TCellType makeCell(const TCellValue &value, const TCellFormat &format, quint8 align, qint32 color)
{
    TCellType cell;
    cell.Value = value;
    cell.Format = format;
    cell.Align = align;
    cell.Color = color;
    return cell;
}

// Initial format of every total cell. ComputeRowTotals and ComputeColTotals replace it with the
// format of the first number they add.
const TCellFormat kCountFormat(QStringLiteral("###,###,##0"));

template<typename T>
const T *at(const QList<T> &list, int index)
{
    // Gives nullptr instead of indexing out of range, so CellAt and ColWidth turn any coordinate
    // outside the arrays into an empty cell or a width of 0.
    return index >= 0 && index < list.size() ? &list[index] : nullptr;
}

} // namespace

TMyTable::TMyTable(SqliteDatabase *db) : Query(db), m_db(db) {}

TMyTable::~TMyTable() = default;

void TMyTable::Setup()
{
    SetSize(Query.fieldCount(), Query.recordCount());
    HeaderRowPos = posTop;
    for (int i = 0; i < ColCount; ++i) {
        ColTitles[i].Value = Query.fieldName(i);
        ColTitles[i].Align = alHeading;
        ColTitles[i].Color = clSilver;
        ColWidths[i] = i == 0 ? 100 : 50;
    }
}

void TMyTable::ReadRecord()
{
    for (int i = 0; i < ColCount; ++i) {
        TCellType &cell = Cells[i][CurRow];
        cell.Value = Query.asString(i);
        cell.Align = alHeading;
        cell.Color = clWhite;
    }
}

void TMyTable::Finish()
{
    ComputeRowTotals();
    ComputeColTotals();
}

void TMyTable::SetSQL(const QString &sql)
{
    Query.setSQL(sql);
}

void TMyTable::Generate()
{
    Query.open();
    // Closes Query when Generate returns or throws, including the early return for a query without
    // records.
    const QueryCloser closer(Query);
    CurRow = 0;
    Setup();
    // Without records Finish is skipped, so the total cells keep the zero values SetSize gave
    // them.
    if (RowCount <= 0) {
        if (Owner)
            Owner->BlocksChanged();
        return;
    }
    // A subclass's ReadRecord may consume several records and step back one;
    // reading stops when the value rows are used up, so that records beyond
    // the rows Setup made are never written outside the block.
    for (Query.first(); !Query.eof() && CurRow < RowCount; Query.next()) {
        ReadRecord();
        ++CurRow;
    }
    Finish();
    if (Owner)
        Owner->BlocksChanged();
}

void TMyTable::SetSize(int cols, int rows)
{
    // A negative count from the query would otherwise size the lists negatively.
    cols = qMax(cols, 0);
    rows = qMax(rows, 0);
    ColCount = cols;
    RowCount = rows;

    const TCellType emptyText = makeCell(QString(), TCellFormat(), alText, clWhite);
    // A list of its own per column, so that filling a column copies nothing.
    Cells.clear();
    Cells.reserve(cols);
    for (int c = 0; c < cols; ++c)
        Cells.emplaceBack(rows, emptyText);
    RowTitles = QList<TCellType>(rows, makeCell(TCellValue(), TCellFormat(), alText, clWhite));
    RowTotals = QList<TCellType>(rows, makeCell(0, kCountFormat, alNumber, clWhite));

    // Index 0 is the caption column, 1..cols the value columns and cols + 1 the total column. This
    // is why ComputeColTotals writes column c into c + 1.
    ColTitles = QList<TCellType>(cols + 2, makeCell(TCellValue(), TCellFormat(), alText, clWhite));
    ColTitles[cols].Align = alNumber;
    ColTitles[cols + 1].Align = alNumber;

    ColTotals = QList<TCellType>(cols + 2, makeCell(0, kCountFormat, alNumber, clSubtotal));
    // The caption cell of the total row has no mask, so its value shows as plain text.
    ColTotals[0].Format.clear();

    ColWidths = QList<int>(cols + 2, 0);
    if (Owner)
        Owner->BlocksChanged();
}

const TCellType *TMyTable::CellAt(int col, int row) const
{
    // The value row, counted without the rows placed at the top.
    int r = row;
    // Example: with only the header on top, visible row 0 gives r = -1 (the header) and visible
    // row 1 gives value row 0.
    if (HeaderRowPos == posTop)
        --r;
    if (TotalRowPos == posTop)
        --r;
    // The array column: value rows skip a caption column on the left;
    // every row skips a total column on the left.
    int c = col;
    // Only value rows keep their captions outside Cells, in RowTitles. Example: with a caption
    // column on the left and no total column, visible column 0 of a value row gives c = -1
    // (RowTitles), and column 1 gives Cells[0].
    if (TitleColPos == posLeft && r >= 0 && r < RowCount)
        --c;
    if (TotalColPos == posLeft)
        --c;

    const TCellType *cell = nullptr;
    if (r == -1) {
        // The row above the values.
        cell = at(HeaderRowPos == posTop ? ColTitles : ColTotals, c);
    } else if (r >= RowCount) {
        // The row below the values.
        cell = at(HeaderRowPos == posBottom ? ColTitles : ColTotals, c);
    } else if (r >= 0) {
        // A value row.
        if (c == -1)
            cell = at(TitleColPos == posLeft ? RowTitles : RowTotals, r);
        else if (c >= ColCount)
            cell = at(TitleColPos == posRight ? RowTitles : RowTotals, r);
        else if (c >= 0)
            cell = at(Cells[c], r);
    }
    return cell;
}

TCellType TMyTable::GetCell(int col, int row) const
{
    const TCellType *cell = CellAt(col, row);
    return cell ? *cell : TCellType();
}

int TMyTable::VisibleColCount() const
{
    return ColCount + (TitleColPos != posNone ? 1 : 0) + (TotalColPos != posNone ? 1 : 0);
}

int TMyTable::VisibleRowCount() const
{
    return RowCount + (HeaderRowPos != posNone ? 1 : 0) + (TotalRowPos != posNone ? 1 : 0);
}

int TMyTable::ColWidth(int col) const
{
    const int *width = at(ColWidths, col);
    return width ? *width : 0;
}

void TMyTable::ComputeRowTotals()
{
    if (ColCount <= 0)
        return;
    for (int r = 0; r < RowCount; ++r) {
        const TCellType &first = Cells[0][r];
        // A row starting with text keeps the total cell SetSize gave it.
        if (!first.Value.isNumeric())
            continue;
        TCellValue total = first.Value;
        for (int c = 1; c < ColCount; ++c) {
            const TCellValue &value = Cells[c][r].Value;
            if (!value.isNumeric())
                continue;
            // When tryAdd gives no result, that cell is left out and the running sum is kept.
            if (auto sum = total.tryAdd(value))
                total = *sum;
        }
        RowTotals[r].Value = total;
        RowTotals[r].Format = first.Format;
    }
}

void TMyTable::ComputeColTotals()
{
    if (RowCount <= 0)
        return;
    // Column sums.
    for (int c = 0; c < ColCount; ++c) {
        std::optional<TCellValue> sum;
        for (int r = 0; r < RowCount; ++r) {
            const TCellType &cell = Cells[c][r];
            if (!cell.Value.isNumeric())
                continue;
            if (!sum) {
                sum = cell.Value;
                // The column total takes the format of the column's first numeric cell.
                ColTotals[c + 1].Format = cell.Format;
            } else if (auto next = sum->tryAdd(cell.Value)) {
                sum = *next;
            }
        }
        if (sum)
            ColTotals[c + 1].Value = *sum;
    }
    // The grand total of the total column.
    if (TotalColPos != posNone) {
        // The earlier RowCount check guarantees that RowTotals[0] exists.
        TCellValue total = RowTotals[0].Value;
        for (int r = 1; r < RowCount; ++r) {
            if (auto next = total.tryAdd(RowTotals[r].Value))
                total = *next;
        }
        ColTotals[ColCount + 1].Value = total;
        ColTotals[ColCount + 1].Format = RowTotals[0].Format;
    }
}

bool TMyTable::LookupValue(const QString &caption, int col, TCellValue &value) const
{
    for (int r = 0; r < RowCount; ++r) {
        // The first matching row wins; later rows with the same caption are never read.
        if (GetCell(0, r).Value.toString().trimmed() == caption) {
            value = GetCell(col, r).Value;
            return true;
        }
    }
    return false;
}
