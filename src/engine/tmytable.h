#pragma once
// The cell and the block of the financial tables.
//
// TCellType is one cell: its value and display attributes. TMyTable is a
// block: a rectangular sub-table of value cells with row captions, a total
// column, a total row and a header row, normally filled from one query on
// the plan database. Result tables (tresulttable.h) stack blocks top to
// bottom. The table view, the charts, the writing editor and the report read
// cells only through GetCell.
//
// Coordinates: the arrays are indexed as stored (Cells[column][row]); GetCell,
// ColWidth and LookupValue take visible coordinates, in which the caption
// column, the total column, the header row and the total row appear at the
// positions their position codes give.

#include "cellformat.h"
#include "cellvalue.h"
#include "tquery.h"

#include <QList>
#include <QString>

class SqliteDatabase;
class TResultTable;

// Colours of a cell: the table style's total or subtotal colour; any other
// value paints with the style's base colour.
enum : qint32 {
    clTotal = 1,
    clSubtotal = 2,
    clWhite = 0xFFFFFF,
    clSilver = 0xC0C0C0,
};

// Alignment of a cell.
enum : quint8 {
    alText = 0,    // text, left-aligned
    alNumber = 1,  // number, right-aligned
    alHeading = 2, // heading, centred
};

// Position of the optional rows and columns of blocks and result tables.
enum TPosition : quint8 {
    posNone = 0,
    posTop = 1,
    posBottom = 2,
    posLeft = 3,
    posRight = 4,
};

struct TCellType {
    static constexpr int MaxFormatLength = 30;

    TCellValue Value;
    // Display mask for numbers ("###,###,##0"); empty shows Value as its text.
    // At most MaxFormatLength characters: use setFormat to keep to it.
    TCellFormat Format;
    qint32 Color = 0;
    quint8 Align = alText;

    // Stores the mask cut to MaxFormatLength characters.
    void setFormat(const QString &format) { Format = TCellFormat(format.left(MaxFormatLength)); }
    void setFormat(const TCellFormat &format)
    {
        Format = format.length() > MaxFormatLength ? TCellFormat(format.text().left(MaxFormatLength)) : format;
    }

    bool operator==(const TCellType &other) const = default;
};

// A block. The virtual operations are declared in their slot order: Setup,
// ReadRecord, Finish, (the constructor), SetSQL, Generate. Subclasses override
// them; the base versions show the block's query as a plain grid.
class TMyTable { // a block: one rectangular part of a financial table
public:
    // ColCount = RowCount = 0, the four positions posNone, Query on the plan
    // connection db (which must outlive the block).
    explicit TMyTable(SqliteDatabase *db);
    virtual ~TMyTable();
    TMyTable(const TMyTable &) = delete;
    TMyTable &operator=(const TMyTable &) = delete;

    // Sizes the block for the open query: one value column per field, one
    // value row per record, a header row at the top with the field names.
    virtual void Setup();
    // Fills value row CurRow from the current record: each field's text.
    virtual void ReadRecord();
    // ComputeRowTotals, then ComputeColTotals.
    virtual void Finish();
    // Sets the SQL text of Query.
    virtual void SetSQL(const QString &sql);
    // Opens Query, then Setup, ReadRecord for each record (while value
    // rows remain) and Finish; Query is closed afterwards in every case.
    // Query errors (EDatabaseError) and errors of the steps propagate.
    virtual void Generate();

    // Sets ColCount and RowCount and resets every array to its initial cells
    // (see the .cpp); ColWidths all 0. Negative sizes count as 0.
    void SetSize(int cols, int rows);

    // A copy of the cell at a visible column and row; an empty cell when the
    // coordinates fall outside the block's arrays.
    TCellType GetCell(int col, int row) const;
    // The same cell in place; nullptr where GetCell gives an empty cell.
    const TCellType *CellAt(int col, int row) const;
    int VisibleColCount() const;
    int VisibleRowCount() const;
    // ColWidths[col] of a visible column; 0 outside the array.
    int ColWidth(int col) const;

    // For each value row whose first cell is a number: RowTotals[r] = the sum
    // of the row's numeric cells, with the first cell's Format. Rows whose
    // first cell is not a number keep their total cell.
    void ComputeRowTotals();
    // Column sums into ColTotals[1..ColCount] (format of the column's first
    // number; a column without numbers keeps its cell) and, with a total
    // column, the grand total of RowTotals into ColTotals[ColCount + 1].
    // Nothing happens without value rows.
    void ComputeColTotals();

    // Looks among visible rows 0 .. RowCount - 1 for the first whose visible
    // column 0 reads caption once trimmed; on a match stores the value of its
    // visible column col in value and gives true. Without a match value is
    // left unchanged and the result is false.
    bool LookupValue(const QString &caption, int col, TCellValue &value) const;

    TResultTable *Owner = nullptr; // set by TResultTable::AddBlock
    int ColCount = 0;
    int RowCount = 0;
    QList<int> ColWidths;         // ColCount + 2: caption, values, total
    QList<TCellType> ColTitles;   // ColCount + 2: the header row
    QList<TCellType> RowTitles;   // RowCount: row captions
    QList<TCellType> RowTotals;   // RowCount: total-column cells
    QList<QList<TCellType>> Cells; // [column][row], ColCount x RowCount
    QList<TCellType> ColTotals;   // ColCount + 2: the total row
    TPosition HeaderRowPos = posNone; // posNone, posTop or posBottom
    TPosition TotalRowPos = posNone;  // posNone, posTop or posBottom
    TPosition TitleColPos = posNone;  // posNone, posLeft or posRight
    TPosition TotalColPos = posNone;  // posNone, posLeft or posRight
    TQuery Query;
    int CurRow = 0; // value row being filled while records are read

protected:
    SqliteDatabase *Connection() const { return m_db; }

private:
    SqliteDatabase *m_db;
};
