#include "tresulttable.h"

#include <algorithm>

TResultTable::TResultTable(SqliteDatabase *db) : Query(db), m_db(db) {}

TResultTable::~TResultTable()
{
    ClearBlocks();
}

void TResultTable::BlocksChanged()
{
    invalidateIndex();
}

void TResultTable::ClearBlocks()
{
    Blocks.clear();
    invalidateIndex();
}

TMyTable *TResultTable::AddBlock(std::unique_ptr<TMyTable> block)
{
    Q_ASSERT(block);
    block->Owner = this;
    Blocks.push_back(std::move(block));
    invalidateIndex();
    return Blocks.back().get();
}

void TResultTable::Generate()
{
    // 1.
    invalidateIndex();
    if (Blocks.empty())
        return;
    for (const auto &block : Blocks)
        block->Generate();
    invalidateIndex();
    // 2.
    const int cols = Blocks.front()->VisibleColCount();
    Header = QList<TCellType>(cols);
    Totals = QList<TCellType>(cols);
    // 3. Column 0 is left for the caption.
    if (SumBlocks) {
        const TMyTable &first = *Blocks.front();
        for (int k = 1; k < cols; ++k) {
            TCellValue sum = 0;
            for (const auto &block : Blocks) {
                if (k >= block->ColTotals.size())
                    continue;
                const TCellValue &value = block->ColTotals[k].Value;
                if (!value.isNumeric())
                    continue;
                if (auto next = sum.tryAdd(value))
                    sum = *next;
            }
            Totals[k].Value = sum;
            if (k < first.ColTotals.size())
                Totals[k].Format = first.ColTotals[k].Format;
        }
    }
    // 4.
    for (TCellType &cell : Header) {
        cell.Align = alText;
        cell.Color = clTotal;
    }
    for (TCellType &cell : Totals) {
        cell.Align = alNumber;
        cell.Color = clTotal;
    }
}

const TResultTable::BlockIndex &TResultTable::blockIndex() const
{
    BlockIndex &index = m_index;
    if (index.valid && index.blocks == Blocks.data() && index.count == Blocks.size())
        return index;
    index.starts.clear();
    index.starts.reserve(Blocks.size());
    int rows = 0;
    for (const auto &block : Blocks) {
        index.starts.push_back(rows);
        rows += block->VisibleRowCount();
    }
    index.rows = rows;
    index.blocks = Blocks.data();
    index.count = Blocks.size();
    index.valid = true;
    return index;
}

const TCellType *TResultTable::RowPlace::CellAt(int col) const
{
    if (Block)
        return Block->CellAt(col, BlockRow);
    if (Own && col >= 0 && col < Own->size())
        return &(*Own)[col];
    return nullptr;
}

TResultTable::RowPlace TResultTable::PlaceOfRow(int row) const
{
    // Rows counted from the first block row: a header or total row on top
    // comes before it.
    int r = row;
    if (HeaderRowPos == posTop)
        --r;
    if (TotalRowPos == posTop)
        --r;
    RowPlace place;
    // The row on top, when there is one.
    if (r == -1) {
        place.Own = HeaderRowPos == posTop ? &Header : &Totals;
        return place;
    }
    if (r < 0)
        return place;
    // The block holding the row, found in the index of block first rows.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const BlockIndex &index = blockIndex();
        // The block that holds r: the last one starting at or before it
        // (blocks without rows start where the next one does); below the
        // blocks, the last block, whose rows say where the blocks end.
        const auto next = std::upper_bound(index.starts.begin(), index.starts.end(), r);
        const size_t i = next == index.starts.begin() ? 0 : size_t(next - index.starts.begin()) - 1;
        const int end = i + 1 < index.starts.size() ? index.starts[i + 1] : index.rows;
        if (!Blocks.empty() && Blocks[i]->VisibleRowCount() != end - index.starts[i]) {
            invalidateIndex(); // a block changed its rows since: count again
            continue;
        }
        if (r > index.rows)
            return place;
        if (r == index.rows) {
            if (HeaderRowPos == posBottom)
                place.Own = &Header;
            else if (TotalRowPos == posBottom)
                place.Own = &Totals;
            return place;
        }
        // The row of that block.
        place.Block = Blocks[i].get();
        place.BlockRow = r - index.starts[i];
        return place;
    }
    return place;
}

TCellType TResultTable::GetCell(int col, int row) const
{
    const TCellType *cell = PlaceOfRow(row).CellAt(col);
    return cell ? *cell : TCellType();
}

int TResultTable::VisibleColCount() const
{
    return Blocks.empty() ? 0 : Blocks.front()->VisibleColCount();
}

int TResultTable::VisibleRowCount() const
{
    int rows = (HeaderRowPos != posNone ? 1 : 0) + (TotalRowPos != posNone ? 1 : 0);
    for (const auto &block : Blocks)
        rows += block->VisibleRowCount();
    return rows;
}

int TResultTable::ColWidth(int col) const
{
    return Blocks.empty() ? 0 : Blocks.front()->ColWidth(col);
}
