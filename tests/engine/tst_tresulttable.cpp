// Result tables: cells read through the stacked blocks, and the base
// generation (header and total rows, sums of the blocks' total rows).

#include "celltesting.h"
#include "tresulttable.h"

namespace {

// A block computed from fixed values instead of a query, as the blocks that
// compute from other tables do: a caption column on the left, a total column
// on the right, the given total row position.
class FixedBlock : public TMyTable {
public:
    FixedBlock(QString name, QList<QList<TCellValue>> rows, TPosition totalRow = posNone)
        : TMyTable(nullptr), m_name(std::move(name)), m_rows(std::move(rows)), m_totalRow(totalRow)
    {
    }
    int generated = 0;
    bool fail = false;

    void Generate() override
    {
        ++generated;
        if (fail)
            throw EDatabaseError(QStringLiteral("bloque fallido"));
        SetSize(m_rows.isEmpty() ? 0 : int(m_rows[0].size()), int(m_rows.size()));
        TitleColPos = posLeft;
        TotalColPos = posRight;
        TotalRowPos = m_totalRow;
        for (int r = 0; r < RowCount; ++r) {
            RowTitles[r].Value = QStringLiteral("%1%2").arg(m_name).arg(r);
            for (int c = 0; c < ColCount; ++c) {
                Cells[c][r].Value = m_rows[r][c];
                Cells[c][r].Format = QStringLiteral("%1-format").arg(m_name);
            }
        }
        Finish();
        ColTotals[0].Value = m_name;
    }

private:
    QString m_name;
    QList<QList<TCellValue>> m_rows;
    TPosition m_totalRow;
};

// Table with block A (two rows, total row on top) and block B (one row, no
// total row), a header on top and a total row at the bottom.
class TwoBlockTable : public TResultTable {
public:
    TwoBlockTable() : TResultTable(nullptr) { SumBlocks = true; }
    FixedBlock *a = nullptr;
    FixedBlock *b = nullptr;

    void Generate() override
    {
        ClearBlocks();
        a = static_cast<FixedBlock *>(AddBlock(std::make_unique<FixedBlock>(
            QStringLiteral("A"), QList<QList<TCellValue>>{{1, 2}, {money("0.5"), 4}}, posTop)));
        b = static_cast<FixedBlock *>(AddBlock(std::make_unique<FixedBlock>(
            QStringLiteral("B"), QList<QList<TCellValue>>{{10, QStringLiteral("n/d")}})));
        TResultTable::Generate();
        HeaderRowPos = posTop;
        TotalRowPos = posBottom;
        Header[0].Value = QStringLiteral("Producto");
        Totals[0].Value = QStringLiteral("Totales");
    }
};

// Many blocks of 0 to 3 value rows, some with a total row on top, so that
// rows fall in every place a block can start or end.
class ManyBlockTable : public TResultTable {
public:
    explicit ManyBlockTable(int blocks) : TResultTable(nullptr), m_blocks(blocks) {}
    void Generate() override
    {
        ClearBlocks();
        for (int i = 0; i < m_blocks; ++i) {
            QList<QList<TCellValue>> rows;
            for (int r = 0; r < (i * 7 + m_shift) % 4; ++r)
                rows.append(QList<TCellValue>{i * 100 + r, r});
            AddBlock(std::make_unique<FixedBlock>(QStringLiteral("B%1-").arg(i), rows,
                                                  i % 3 == 0 ? posTop : posNone));
        }
        TResultTable::Generate();
    }
    int m_blocks;
    int m_shift = 0;
};

// GetCell as the table model describes it: the header and total rows, then
// the blocks walked from the first.
TCellType linearCell(const TResultTable &t, int col, int row)
{
    int r = row - (t.HeaderRowPos == posTop ? 1 : 0) - (t.TotalRowPos == posTop ? 1 : 0);
    auto pick = [col](const QList<TCellType> &cells) {
        return col >= 0 && col < cells.size() ? cells[col] : TCellType();
    };
    if (r == -1)
        return pick(t.HeaderRowPos == posTop ? t.Header : t.Totals);
    if (r < 0)
        return TCellType();
    for (const auto &block : t.Blocks) {
        if (r < block->VisibleRowCount())
            return block->GetCell(col, r);
        r -= block->VisibleRowCount();
    }
    if (r == 0 && t.HeaderRowPos == posBottom)
        return pick(t.Header);
    if (r == 0 && t.TotalRowPos == posBottom)
        return pick(t.Totals);
    return TCellType();
}

// Every cell of the table and a row and column beyond on each side, against
// linearCell: through GetCell, and in place along a row looked up once.
void compareWithLinear(const TResultTable &t)
{
    int blockRows = 0;
    for (const auto &block : t.Blocks)
        blockRows += block->VisibleRowCount();
    for (int row = -1; row <= t.VisibleRowCount() + 1; ++row) {
        const TResultTable::RowPlace place = t.PlaceOfRow(row);
        for (int col = -1; col <= t.VisibleColCount(); ++col) {
            const TCellType expected = linearCell(t, col, row);
            const TCellType *inPlace = place.CellAt(col);
            if (!(t.GetCell(col, row) == expected) || !((inPlace ? *inPlace : TCellType()) == expected))
                QFAIL(qPrintable(QStringLiteral("cell %1, %2 of %3 block rows").arg(col).arg(row).arg(blockRows)));
        }
    }
}

} // namespace

class TestResultTable : public QObject {
    Q_OBJECT
private slots:
    void getCell_data();
    void getCell();
    void getCellOfManyBlocks_data();
    void getCellOfManyBlocks();
    void sumsOfBlocks();
    void withoutBlocks();
    void withoutSumBlocks();
    void blockFailurePropagates();
};

void TestResultTable::getCell_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<TCellValue>("value");

    // Rows: 0 header, 1 A's total row, 2-3 A's values, 4 B's value, 5 totals.
    QTest::newRow("header caption") << 0 << 0 << TCellValue(QStringLiteral("Producto"));
    QTest::newRow("block A total row") << 0 << 1 << TCellValue(QStringLiteral("A"));
    QTest::newRow("block A column total") << 1 << 1 << TCellValue(money("1.5"));
    QTest::newRow("block A grand total") << 3 << 1 << TCellValue(money("7.5"));
    QTest::newRow("block A caption") << 0 << 2 << TCellValue(QStringLiteral("A0"));
    QTest::newRow("block A value") << 2 << 3 << TCellValue(4);
    QTest::newRow("block A row total") << 3 << 3 << TCellValue(money("4.5"));
    QTest::newRow("block B caption") << 0 << 4 << TCellValue(QStringLiteral("B0"));
    QTest::newRow("block B text value") << 2 << 4 << TCellValue(QStringLiteral("n/d"));
    QTest::newRow("block B row total") << 3 << 4 << TCellValue(10);
    QTest::newRow("totals caption") << 0 << 5 << TCellValue(QStringLiteral("Totales"));
    QTest::newRow("past the last row") << 0 << 6 << TCellValue();
    QTest::newRow("past the last column") << 4 << 0 << TCellValue();
}

void TestResultTable::getCell()
{
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(TCellValue, value);

    TwoBlockTable table;
    table.Generate();
    QCOMPARE(table.VisibleColCount(), 4);
    QCOMPARE(table.VisibleRowCount(), 6);
    QCOMPARE(table.GetCell(col, row).Value, value);
}

void TestResultTable::getCellOfManyBlocks_data()
{
    QTest::addColumn<int>("header");
    QTest::addColumn<int>("totals");
    QTest::newRow("header on top, totals at the bottom") << int(posTop) << int(posBottom);
    QTest::newRow("both on top") << int(posTop) << int(posTop);
    QTest::newRow("none") << int(posNone) << int(posNone);
    QTest::newRow("header at the bottom") << int(posBottom) << int(posNone);
}

void TestResultTable::getCellOfManyBlocks()
{
    QFETCH(int, header);
    QFETCH(int, totals);
    ManyBlockTable table(150);
    table.Generate();
    table.HeaderRowPos = TPosition(header);
    table.TotalRowPos = TPosition(totals);
    compareWithLinear(table);

    // Generated again with other block sizes: the cells follow.
    table.m_shift = 1;
    table.Generate();
    compareWithLinear(table);
    // A block resized on its own, and blocks added afterwards.
    table.Block(40)->SetSize(2, 9);
    compareWithLinear(table);
    table.Block(41)->TotalRowPos = table.Block(41)->TotalRowPos == posTop ? posNone : posTop;
    table.BlocksChanged();
    compareWithLinear(table);
    table.AddBlock(std::make_unique<FixedBlock>(QStringLiteral("extra"), QList<QList<TCellValue>>{{1, 2}}))->Generate();
    compareWithLinear(table);
}

void TestResultTable::sumsOfBlocks()
{
    TwoBlockTable table;
    table.Generate();
    QCOMPARE(table.a->Owner, &table);
    QCOMPARE(table.b->Owner, &table);
    QCOMPARE(table.Header.size(), 4);
    QCOMPARE(table.Totals.size(), 4);

    // Column 1: A's 1.5 (money) + B's 10. Column 2: A's 6 + B's 0 (B's column
    // holds text only). Column 3: A's 7.5 + B's 10.
    QCOMPARE(table.Totals[1], cell(money("11.5"), QStringLiteral("A-format"), alNumber, clTotal));
    QCOMPARE(table.Totals[2], cell(6, QStringLiteral("A-format"), alNumber, clTotal));
    QCOMPARE(table.Totals[3], cell(money("17.5"), QStringLiteral("A-format"), alNumber, clTotal));
    QCOMPARE(table.Totals[0].Value, TCellValue(QStringLiteral("Totales")));
    for (const TCellType &c : std::as_const(table.Header)) {
        QCOMPARE(c.Align, alText);
        QCOMPARE(c.Color, clTotal);
    }
    QCOMPARE(table.Header[1].Value, TCellValue());

    // A second generation starts from fresh blocks and fresh rows.
    table.Header[2].Value = QStringLiteral("old");
    table.Generate();
    QCOMPARE(table.BlockCount(), 2);
    QCOMPARE(table.Header[2].Value, TCellValue());
    QCOMPARE(table.Totals[1].Value, TCellValue(money("11.5")));
}

void TestResultTable::withoutBlocks()
{
    TResultTable table(nullptr);
    QVERIFY(table.IsTable);
    QVERIFY(table.IsChart);
    QCOMPARE(table.HeaderRowPos, posNone);
    table.Generate();
    QCOMPARE(table.VisibleColCount(), 0);
    QCOMPARE(table.VisibleRowCount(), 0);
    QCOMPARE(table.ColWidth(0), 0);
    QVERIFY(table.Header.isEmpty());
    QCOMPARE(table.GetCell(0, 0), TCellType());
}

void TestResultTable::withoutSumBlocks()
{
    TResultTable table(nullptr);
    table.AddBlock(std::make_unique<FixedBlock>(QStringLiteral("A"), QList<QList<TCellValue>>{{1, 2}}));
    table.Generate();
    QCOMPARE(table.Totals.size(), 4);
    QCOMPARE(table.Totals[1], cell(TCellValue(), QString(), alNumber, clTotal));
    QCOMPARE(table.VisibleRowCount(), 1);
    QCOMPARE(table.GetCell(3, 0).Value, TCellValue(3));
}

void TestResultTable::blockFailurePropagates()
{
    TResultTable table(nullptr);
    auto *first = static_cast<FixedBlock *>(
        table.AddBlock(std::make_unique<FixedBlock>(QStringLiteral("A"), QList<QList<TCellValue>>{{1}})));
    auto *second = static_cast<FixedBlock *>(
        table.AddBlock(std::make_unique<FixedBlock>(QStringLiteral("B"), QList<QList<TCellValue>>{{2}})));
    auto *third = static_cast<FixedBlock *>(
        table.AddBlock(std::make_unique<FixedBlock>(QStringLiteral("C"), QList<QList<TCellValue>>{{3}})));
    second->fail = true;
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, table.Generate());
    QCOMPARE(first->generated, 1);
    QCOMPARE(third->generated, 0);

    table.ClearBlocks();
    QCOMPARE(table.BlockCount(), 0);
    QCOMPARE(table.VisibleColCount(), 0);
}

QTEST_GUILESS_MAIN(TestResultTable)
#include "tst_tresulttable.moc"
