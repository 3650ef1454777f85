#pragma once
// TResultTable: one of the 24 financial tables of the catalogue.
//
// A result table is made of blocks (TMyTable) stacked top to bottom, with its
// own header row and total row. Concrete tables override Generate: they clear
// their blocks, create and add new ones, call the base Generate, and then
// write their own Header and Totals texts and positions.

#include "tablerole.h"
#include "tmytable.h"

#include <QList>
#include <QString>
#include <memory>
#include <type_traits>
#include <vector>

class SqliteDatabase;
struct TTableInputs;

class TResultTable {
public:
    // Empty title, no blocks, positions posNone, SumBlocks false, IsTable and
    // IsChart true, ChartKind and ChartMultiBar 0; Query on the plan
    // connection db (which must outlive the table).
    explicit TResultTable(SqliteDatabase *db);
    virtual ~TResultTable();
    TResultTable(const TResultTable &) = delete;
    TResultTable &operator=(const TResultTable &) = delete;

    // Base step: generates every block top to bottom, sizes Header and Totals
    // to the first block's visible columns (fresh cells), sums the blocks'
    // total rows into Totals when SumBlocks, and gives the header cells
    // alignment 0 and the total cells alignment 1, both colour 1. Does nothing
    // without blocks. A block's error propagates.
    virtual void Generate();

    // The role the table fills (tablerole.h); None for a table nobody reads.
    // A class that fills a role states it as ClassRole and returns it here,
    // and no class outside its own family returns it: readers that find a
    // table by its role take it for that class (TableInRole).
    virtual TTableRole Role() const { return TTableRole::None; }
    // What the table reads of the engine and the other tables of its
    // catalogue (tableinputs.h); nullptr for a table that reads neither.
    virtual const TTableInputs *TableInputs() const { return nullptr; }

    // Frees every block.
    void ClearBlocks();
    // Appends the block below the others, takes ownership and sets its
    // Owner; gives the block back for further set-up.
    TMyTable *AddBlock(std::unique_ptr<TMyTable> block);
    int BlockCount() const { return int(Blocks.size()); }
    TMyTable *Block(int index) const { return Blocks.at(size_t(index)).get(); }
    // The blocks' rows changed: GetCell counts them anew. Blocks call it
    // themselves when sized or generated (SetSize, TMyTable::Generate).
    void BlocksChanged();

    // A copy of the cell at a visible column and row: the header and total
    // rows of the table, else the cell of the block that holds the row; an
    // empty cell outside the table. The block is found by a binary search in
    // an index of the first row of each block, made on first use and made
    // again when blocks are added, cleared, sized or generated, when the
    // list of blocks is resized, or when the block found no longer has the
    // rows the index says. Whoever changes a block's row positions by hand
    // afterwards calls BlocksChanged.
    TCellType GetCell(int col, int row) const;

    // Where the cells of one visible row are kept: a row of a block, one of
    // the table's own rows (Header or Totals), or nothing (a row outside the
    // table). Valid until the table or its blocks change.
    struct RowPlace {
        const TMyTable *Block = nullptr;
        int BlockRow = 0;                     // visible row within Block
        const QList<TCellType> *Own = nullptr; // Header or Totals
        // The cell GetCell gives at visible column col of the row, in place;
        // nullptr where GetCell gives an empty cell.
        const TCellType *CellAt(int col) const;
    };
    // The row GetCell reads at visible row row, looked up once for a walk
    // along the row.
    RowPlace PlaceOfRow(int row) const;

    // The first block's visible columns; 0 without blocks.
    int VisibleColCount() const;
    // The blocks' visible rows plus the table's header and total rows.
    int VisibleRowCount() const;
    // The first block's width of a visible column; 0 without blocks.
    int ColWidth(int col) const;

    quint8 Id = 0;
    QString Title;
    TPosition HeaderRowPos = posNone; // posNone or posTop
    TPosition TotalRowPos = posNone;  // posNone, posTop or posBottom
    bool SumBlocks = false;
    std::vector<std::unique_ptr<TMyTable>> Blocks; // owned, top to bottom
    QList<TCellType> Header; // one cell per visible column
    QList<TCellType> Totals; // one cell per visible column
    bool IsTable = true;
    bool IsChart = true;
    quint8 ChartKind = 0;     // 0 bars, 1 lines, 2 areas, 3 pie, 4 horizontal bars
    quint8 ChartMultiBar = 0; // 0 none, 2 stacked
    TQuery Query;             // enumerates the blocks in subclasses

protected:
    SqliteDatabase *Connection() const { return m_db; }

private:
    // The first visible row of each block, counted from the first block's
    // first row, and the rows of all blocks.
    struct BlockIndex {
        const void *blocks = nullptr; // Blocks.data() when made
        size_t count = 0;             // Blocks.size() when made
        std::vector<int> starts;
        int rows = 0;
        bool valid = false;
    };
    const BlockIndex &blockIndex() const;
    void invalidateIndex() const { m_index.valid = false; }

    SqliteDatabase *m_db;
    mutable BlockIndex m_index;
};

// table as the class T that fills role T::ClassRole; nullptr when table is
// nullptr or fills another role.
template <class T, class Table>
auto TableInRole(Table *table) -> std::conditional_t<std::is_const_v<Table>, const T *, T *>
{
    static_assert(T::ClassRole != TTableRole::None, "T fills no role");
    using Result = std::conditional_t<std::is_const_v<Table>, const T *, T *>;
    return table && table->Role() == T::ClassRole ? static_cast<Result>(table) : nullptr;
}
