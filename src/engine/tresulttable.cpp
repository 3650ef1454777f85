#include "tresulttable.h"

TResultTable::TResultTable(SqliteDatabase *db) : Query(db), m_db(db) {}

TResultTable::~TResultTable()
{
    ClearBlocks();
}

void TResultTable::ClearBlocks()
{
    Blocks.clear();
}

TMyTable *TResultTable::AddBlock(std::unique_ptr<TMyTable> block)
{
    Q_ASSERT(block);
    block->Owner = this;
    Blocks.push_back(std::move(block));
    return Blocks.back().get();
}

void TResultTable::Generate()
{
    // 1.
    if (Blocks.empty())
        return;
    for (const auto &block : Blocks)
        block->Generate();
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

TCellType TResultTable::GetCell(int col, int row) const
{
    // 1.
    int r = row;
    if (HeaderRowPos == posTop)
        --r;
    if (TotalRowPos == posTop)
        --r;
    auto pick = [col](const QList<TCellType> &cells) {
        return col >= 0 && col < cells.size() ? cells[col] : TCellType();
    };
    // 2.
    if (r == -1)
        return pick(HeaderRowPos == posTop ? Header : Totals);
    if (r < 0)
        return TCellType();
    // 3.
    int blockRows = 0;
    for (const auto &block : Blocks)
        blockRows += block->VisibleRowCount();
    if (r > blockRows)
        return TCellType();
    if (r == blockRows) {
        if (HeaderRowPos == posBottom)
            return pick(Header);
        if (TotalRowPos == posBottom)
            return pick(Totals);
        return TCellType();
    }
    // 4.
    for (const auto &block : Blocks) {
        const int rows = block->VisibleRowCount();
        if (r < rows)
            return block->GetCell(col, r);
        r -= rows;
    }
    return TCellType();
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
