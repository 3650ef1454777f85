// Blocks: initial cells, visible layout, row and column totals, caption
// look-up, and the generic query view read from a real plan database.

#include "celltesting.h"
#include "sqlitedb.h"
#include "tmytable.h"

#include <QTemporaryDir>

namespace {

// Position codes of a block layout: header row, total row, caption column,
// total column.
struct Layout {
    // The field order matches the brace lists in getCell_data: header row, total row, caption
    // column, total column.
    TPosition header, totalRow, title, totalCol;
};

// A 2 x 2 block whose every cell holds a label naming the array it comes from:
// C<col><row>, RT<row> (captions), RS<row> (row totals), H<i> (header row),
// T<i> (total row).
void fillLabels(TMyTable &block, const Layout &layout)
{
    // SetSize comes first because it rebuilds every array, so labels set before it would be lost.
    block.SetSize(2, 2);
    block.HeaderRowPos = layout.header;
    block.TotalRowPos = layout.totalRow;
    block.TitleColPos = layout.title;
    block.TotalColPos = layout.totalCol;
    // Cells is indexed [column][row], so C10 is column 1, row 0.
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < 2; ++r)
            block.Cells[c][r].Value = QStringLiteral("C%1%2").arg(c).arg(r);
    for (int r = 0; r < 2; ++r) {
        block.RowTitles[r].Value = QStringLiteral("RT%1").arg(r);
        block.RowTotals[r].Value = QStringLiteral("RS%1").arg(r);
    }
    // The header and total rows hold ColCount + 2 entries, four here, indexed by visible column.
    // All four get a label even when a layout leaves one unused.
    for (int i = 0; i < 4; ++i) {
        block.ColTitles[i].Value = QStringLiteral("H%1").arg(i);
        block.ColTotals[i].Value = QStringLiteral("T%1").arg(i);
    }
}

// A block that sums consecutive records of the same name into one row and
// steps back so that the next group starts where the base loop moves.
class GroupingBlock : public TMyTable {
public:
    using TMyTable::TMyTable;
    // The number of rows Setup gives the block; it must be set before Generate.
    int groups = 0;

    void Setup() override
    {
        // One value column and one row per group; the group name goes in the caption column.
        SetSize(1, groups);
        TitleColPos = posLeft;
    }
    void ReadRecord() override
    {
        const QString name = Query.asString(QStringLiteral("Nombre"));
        qint64 units = 0;
        // Sums Unidades over the run of records sharing the first record's name; the test expects
        // a NULL Unidades to count as 0. The loop stops one record past the group or at the end.
        while (!Query.eof() && Query.asString(QStringLiteral("Nombre")) == name) {
            units += Query.asInteger(QStringLiteral("Unidades"));
            Query.next();
        }
        // Steps back onto the group's last record, so the base loop's move lands on the next
        // group's first record; without it a record would be skipped. In DESC order, the Camisa
        // group reads both Camisa records, stops on Abrigo, and steps back to the second Camisa.
        Query.prior();
        RowTitles[CurRow].Value = name;
        Cells[0][CurRow].Value = units;
    }
};

// A block whose ReadRecord fails on a given record.
class FailingBlock : public TMyTable {
public:
    using TMyTable::TMyTable;
    // failAt is the row at which ReadRecord throws; read counts the rows read before that.
    int failAt = 0;
    int read = 0;

    void ReadRecord() override
    {
        // Thrown before the base read, so only rows below failAt get their values.
        if (CurRow == failAt)
            throw EDatabaseError(QStringLiteral("lectura fallida"));
        TMyTable::ReadRecord();
        ++read;
    }
};

} // namespace

// Lets TPosition serve as a QTest data column.
Q_DECLARE_METATYPE(TPosition)

class TestMyTable : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void setSizeInitialValues_data();
    void setSizeInitialValues();
    void getCell_data();
    void getCell();
    void visibleCounts_data();
    void visibleCounts();
    void rowTotals_data();
    void rowTotals();
    void colTotals();
    void colTotalsWithoutRows();
    void lookupValue_data();
    void lookupValue();

    void genericQueryView();
    void queryWithoutRecords();
    void queryErrorPropagates();
    void queryClosedWhenReadingFails();
    void recordGroupsAndSpareRecords();

private:
    // Declared before m_db, so the directory is created first and removed only after the database
    // is destroyed.
    QTemporaryDir m_dir;
    SqliteDatabase m_db;
};

void TestMyTable::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The plan database lives in a new temporary directory, so each run starts from a new file.
    m_db.open(m_dir.filePath(QStringLiteral("plan.db")), true);
    // The records cover edge cases: Camisa twice but not adjacent by id, a NULL Unidades for
    // Abrigo, and a NULL Precio for Falda. The generic view shows Precio with four decimals, so
    // 10327972 reads as 1032.7972 and 125000 as 12.5.
    m_db.exec(QStringLiteral(
        "CREATE TABLE Producto (IdProducto INTEGER PRIMARY KEY AUTOINCREMENT, Nombre TEXT(50),"
        " Precio CURRENCY, Unidades INTEGER);"
        "INSERT INTO Producto (Nombre, Precio, Unidades) VALUES ('Camisa', 125000, 3);"
        "INSERT INTO Producto (Nombre, Precio, Unidades) VALUES ('Abrigo', 10327972, NULL);"
        "INSERT INTO Producto (Nombre, Precio, Unidades) VALUES ('Camisa', 99000, 4);"
        "INSERT INTO Producto (Nombre, Precio, Unidades) VALUES ('Falda', NULL, 2);"));
}

void TestMyTable::setSizeInitialValues_data()
{
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("rows");
    QTest::newRow("3 x 2") << 3 << 2;
    QTest::newRow("1 x 1") << 1 << 1;
    // A block with columns but no rows.
    QTest::newRow("no rows") << 12 << 0;
}

void TestMyTable::setSizeInitialValues()
{
    QFETCH(int, cols);
    QFETCH(int, rows);

    TMyTable block(nullptr);
    // A larger first size with a value set in it: the second SetSize must rebuild every array
    // rather than keep the old cells.
    block.SetSize(cols + 1, rows + 1);
    block.Cells[0][0].Value = 5; // a second SetSize starts afresh
    block.SetSize(cols, rows);

    QCOMPARE(block.ColCount, cols);
    QCOMPARE(block.RowCount, rows);
    // The outer list of Cells runs over columns, and each inner list over rows.
    QCOMPARE(block.Cells.size(), cols);
    const QString countFormat = QStringLiteral("###,###,##0");
    for (int c = 0; c < cols; ++c) {
        QCOMPARE(block.Cells[c].size(), rows);
        // Value cells start as an empty string, while row and column titles start with an empty
        // TCellValue.
        for (int r = 0; r < rows; ++r)
            QCOMPARE(block.Cells[c][r], cell(QString(), QString(), alText, clWhite));
    }
    QCOMPARE(block.RowTitles, QList<TCellType>(rows, cell(TCellValue(), QString(), alText, clWhite)));
    // Row totals start at 0 as numbers with the count format.
    QCOMPARE(block.RowTotals, QList<TCellType>(rows, cell(0, countFormat, alNumber, clWhite)));

    // The header row has two entries past the value columns, both number-aligned.
    QCOMPARE(block.ColTitles.size(), cols + 2);
    for (int i = 0; i < cols; ++i)
        QCOMPARE(block.ColTitles[i], cell(TCellValue(), QString(), alText, clWhite));
    QCOMPARE(block.ColTitles[cols], cell(TCellValue(), QString(), alNumber, clWhite));
    QCOMPARE(block.ColTitles[cols + 1], cell(TCellValue(), QString(), alNumber, clWhite));

    QCOMPARE(block.ColTotals.size(), cols + 2);
    // All column totals are subtotal-colored; only entry 0 has no format.
    QCOMPARE(block.ColTotals[0], cell(0, QString(), alNumber, clSubtotal));
    for (int i = 1; i < cols + 2; ++i)
        QCOMPARE(block.ColTotals[i], cell(0, countFormat, alNumber, clSubtotal));

    QCOMPARE(block.ColWidths, QList<int>(cols + 2, 0));
}

void TestMyTable::getCell_data()
{
    QTest::addColumn<TPosition>("header");
    QTest::addColumn<TPosition>("totalRow");
    QTest::addColumn<TPosition>("title");
    QTest::addColumn<TPosition>("totalCol");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("label"); // empty: an empty cell

    struct Case {
        const char *name;
        Layout layout;
        int col, row;
        const char *label;
    };
    // The usual layout has 2 value columns plus the caption and total columns, and 2 value rows
    // plus the header and total rows, so it is 4 x 4 visible. Visible (3, 2) is RS1: column 3 is
    // the total column after the caption and two values, and row 2 is value row 1 after the
    // header.
    const Layout usual{posTop, posBottom, posLeft, posRight};
    // With the total row on top and no header, row 0 holds the totals. With the header at the
    // bottom and totals on top, row 3 is the header. With the total column on the left, the header
    // row starts at the first value column, so (1, 0) gives H0 and (0, 0) is empty.
    const Case cases[] = {
        {"usual: header caption", usual, 0, 0, "H0"},
        {"usual: header of value column", usual, 1, 0, "H1"},
        {"usual: header of total column", usual, 3, 0, "H3"},
        {"usual: row caption", usual, 0, 1, "RT0"},
        {"usual: first value", usual, 1, 1, "C00"},
        {"usual: last value", usual, 2, 2, "C11"},
        {"usual: row total", usual, 3, 2, "RS1"},
        {"usual: total row caption", usual, 0, 3, "T0"},
        {"usual: grand total", usual, 3, 3, "T3"},
        {"usual: column past the header", usual, 4, 0, ""},
        {"usual: row above the table", usual, 1, -1, ""},
        {"total row on top", {posNone, posTop, posLeft, posRight}, 2, 0, "T2"},
        {"total row on top: value", {posNone, posTop, posLeft, posRight}, 1, 1, "C00"},
        {"header at bottom", {posBottom, posTop, posLeft, posRight}, 1, 3, "H1"},
        {"header at bottom: total on top", {posBottom, posTop, posLeft, posRight}, 1, 0, "T1"},
        {"header at bottom: value", {posBottom, posTop, posLeft, posRight}, 2, 2, "C11"},
        {"no caption column: value", {posTop, posNone, posNone, posRight}, 0, 1, "C00"},
        {"no caption column: row total", {posTop, posNone, posNone, posRight}, 2, 1, "RS0"},
        {"caption column right: value", {posTop, posNone, posRight, posNone}, 1, 2, "C11"},
        {"caption column right: caption", {posTop, posNone, posRight, posNone}, 2, 2, "RT1"},
        {"caption column right: header", {posTop, posNone, posRight, posNone}, 2, 0, "H2"},
        {"total column left: row total", {posTop, posNone, posNone, posLeft}, 0, 1, "RS0"},
        {"total column left: value", {posTop, posNone, posNone, posLeft}, 2, 2, "C11"},
        {"total column left: header", {posTop, posNone, posNone, posLeft}, 1, 0, "H0"},
        {"total column left: header left of the arrays", {posTop, posNone, posNone, posLeft}, 0, 0, ""},
        {"bare block", {posNone, posNone, posNone, posNone}, 1, 0, "C10"},
    };
    for (const Case &c : cases)
        QTest::newRow(c.name) << c.layout.header << c.layout.totalRow << c.layout.title
                              << c.layout.totalCol << c.col << c.row << QString::fromLatin1(c.label);
}

void TestMyTable::getCell()
{
    QFETCH(TPosition, header);
    QFETCH(TPosition, totalRow);
    QFETCH(TPosition, title);
    QFETCH(TPosition, totalCol);
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(QString, label);

    TMyTable block(nullptr);
    fillLabels(block, {header, totalRow, title, totalCol});
    const TCellType got = block.GetCell(col, row);
    // An empty label expects a default TCellType, not only an empty value.
    if (label.isEmpty())
        QCOMPARE(got, TCellType());
    else
        QCOMPARE(got.Value, TCellValue(label));
}

void TestMyTable::visibleCounts_data()
{
    QTest::addColumn<TPosition>("header");
    QTest::addColumn<TPosition>("totalRow");
    QTest::addColumn<TPosition>("title");
    QTest::addColumn<TPosition>("totalCol");
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("rows");
    // Each header row, total row, caption column or total column that is present adds one visible
    // row or column to the 2 x 2 values.
    QTest::newRow("bare") << posNone << posNone << posNone << posNone << 2 << 2;
    QTest::newRow("usual") << posTop << posBottom << posLeft << posRight << 4 << 4;
    QTest::newRow("caption and total row on top") << posNone << posTop << posLeft << posNone << 3 << 3;
    QTest::newRow("header at bottom, total column left")
        << posBottom << posNone << posNone << posLeft << 3 << 3;
}

void TestMyTable::visibleCounts()
{
    QFETCH(TPosition, header);
    QFETCH(TPosition, totalRow);
    QFETCH(TPosition, title);
    QFETCH(TPosition, totalCol);
    QFETCH(int, cols);
    QFETCH(int, rows);

    TMyTable block(nullptr);
    fillLabels(block, {header, totalRow, title, totalCol});
    QCOMPARE(block.VisibleColCount(), cols);
    QCOMPARE(block.VisibleRowCount(), rows);
}

void TestMyTable::rowTotals_data()
{
    QTest::addColumn<QList<TCellValue>>("values");
    QTest::addColumn<TCellValue>("total");
    QTest::addColumn<QString>("format");

    const QString counts = QStringLiteral("###,###,##0");
    // Numeric cells are summed and text or empty ones skipped. Money with integers stays money
    // (1.5 + 2 + 0.25 = 3.75), and an integer with a double gives a double (1 + 0.5 = 1.5). The
    // total takes the first cell's format. If the first cell is text or empty, the total keeps its
    // initial 0 and count format whatever follows.
    QTest::newRow("integers") << QList<TCellValue>{1, 2, 3} << TCellValue(6) << QStringLiteral("##,##0");
    QTest::newRow("money and integers")
        << QList<TCellValue>{money("1.5"), 2, money("0.25")} << TCellValue(money("3.75"))
        << QStringLiteral("##,##0");
    QTest::newRow("text and empty cells skipped")
        << QList<TCellValue>{1, QStringLiteral("a"), TCellValue(), 0.5} << TCellValue(1.5)
        << QStringLiteral("##,##0");
    QTest::newRow("first cell text: total kept")
        << QList<TCellValue>{QStringLiteral("x"), 5, 6} << TCellValue(0) << counts;
    QTest::newRow("first cell empty: total kept") << QList<TCellValue>{TCellValue(), 5} << TCellValue(0)
                                                  << counts;
}

void TestMyTable::rowTotals()
{
    QFETCH(QList<TCellValue>, values);
    QFETCH(TCellValue, total);
    QFETCH(QString, format);

    TMyTable block(nullptr);
    block.SetSize(int(values.size()), 1);
    for (int c = 0; c < values.size(); ++c) {
        block.Cells[c][0].Value = values[c];
        // Only the first cell has "##,##0", so the expected format shows which cell it came from.
        block.Cells[c][0].Format = c == 0 ? QStringLiteral("##,##0") : QStringLiteral("0.00");
    }
    block.ComputeRowTotals();
    QCOMPARE(block.RowTotals[0].Value, total);
    QCOMPARE(block.RowTotals[0].Format, format);
}

void TestMyTable::colTotals()
{
    // Column 0: text only. Column 1: money below a text, then an integer.
    // Column 2: integers. Row 1 has text first, so its row total stays 0.
    TMyTable block(nullptr);
    block.SetSize(3, 3);
    block.TotalColPos = posRight;
    const QList<QList<TCellValue>> columns = {
        {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
        {QStringLiteral("-"), money("2.5"), 4},
        {1, 2, 3},
    };
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) {
            block.Cells[c][r].Value = columns[c][r];
            block.Cells[c][r].Format = QStringLiteral("f%1%2").arg(c).arg(r);
        }
    // Row totals are set by hand. ComputeColTotals sums them as they stand for the grand total,
    // and row 1 keeps its 0.
    block.RowTotals[0].Value = money("10");
    block.RowTotals[0].Format = QStringLiteral("###,##0");
    block.RowTotals[2].Value = 7;

    block.ComputeColTotals();
    // ColTotals[0] sits under the caption column and keeps its initial 0; the total of value
    // column c is ColTotals[c + 1].
    QCOMPARE(block.ColTotals[0].Value, TCellValue(0));
    // Value column 0 holds only text, so its total keeps its initial cell.
    QCOMPARE(block.ColTotals[1], cell(0, QStringLiteral("###,###,##0"), alNumber, clSubtotal));
    // Unlike a row total, a column that starts with text is still summed: 2.5 + 4 = 6.5 in money,
    // with the format of the first summed cell, f11.
    QCOMPARE(block.ColTotals[2].Value, TCellValue(money("6.5")));
    QCOMPARE(block.ColTotals[2].Format, QStringLiteral("f11"));
    QCOMPARE(block.ColTotals[3].Value, TCellValue(6));
    QCOMPARE(block.ColTotals[3].Format, QStringLiteral("f20"));
    // Grand total: 10 + 0 + 7 in money, with the first row total's format.
    QCOMPARE(block.ColTotals[4].Value, TCellValue(money("17")));
    QCOMPARE(block.ColTotals[4].Format, QStringLiteral("###,##0"));

    // Without a total column the grand total cell is left alone.
    block.TotalColPos = posNone;
    // With no total column the grand total is not recomputed.
    block.ColTotals[4] = cell(QStringLiteral("kept"));
    block.ComputeColTotals();
    QCOMPARE(block.ColTotals[4].Value, TCellValue(QStringLiteral("kept")));
}

// With no rows, both computations leave the column totals as they were. The grand total at
// ColTotals[3] (two columns plus one) keeps "kept" even with a total column on the right.
void TestMyTable::colTotalsWithoutRows()
{
    TMyTable block(nullptr);
    block.SetSize(2, 0);
    block.TotalColPos = posRight;
    block.ColTotals[3].Value = QStringLiteral("kept");
    block.ComputeColTotals();
    block.ComputeRowTotals();
    QCOMPARE(block.ColTotals[3].Value, TCellValue(QStringLiteral("kept")));
    QCOMPARE(block.ColTotals[1].Value, TCellValue(0));
}

void TestMyTable::lookupValue_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("col");
    QTest::addColumn<bool>("found");
    QTest::addColumn<TCellValue>("value");

    // Captions match after the block's captions are trimmed, but the wanted caption is not
    // trimmed, and the first matching row wins. Column 0 is the caption column, so column c reads
    // Cells[c - 1]: row 1, column 2 gives Cells[1][1], which is 20 in money. With no match the
    // output stays at -99.
    QTest::newRow("caption with spaces") << QStringLiteral("Beneficio de explotación") << 2 << true
                                         << TCellValue(money("20"));
    QTest::newRow("first of equal captions") << QStringLiteral("Ventas") << 1 << true << TCellValue(1);
    QTest::newRow("caption column itself") << QStringLiteral("Ventas") << 0 << true
                                           << TCellValue(QStringLiteral("Ventas"));
    QTest::newRow("last row") << QStringLiteral("Impuestos") << 3 << true << TCellValue(0);
    QTest::newRow("no match") << QStringLiteral("Beneficio") << 1 << false << TCellValue(-99);
    QTest::newRow("spaces in the wanted caption") << QStringLiteral(" Ventas") << 1 << false
                                                  << TCellValue(-99);
}

void TestMyTable::lookupValue()
{
    QFETCH(QString, caption);
    QFETCH(int, col);
    QFETCH(bool, found);
    QFETCH(TCellValue, value);

    // A block with a caption column and no header or total row, like the
    // income statement's.
    TMyTable block(nullptr);
    block.SetSize(3, 4);
    block.TitleColPos = posLeft;
    const QStringList captions = {QStringLiteral("Ventas"), QStringLiteral("  Beneficio de explotación  "),
                                  QStringLiteral("Ventas"), QStringLiteral("Impuestos")};
    for (int r = 0; r < 4; ++r) {
        block.RowTitles[r].Value = captions[r];
        block.Cells[0][r].Value = r + 1;
        // Gives 10, 20, 30 and 40 in whole money units, so row 1 equals money("20").
        block.Cells[1][r].Value = Money::fromUnits(10 * (r + 1));
    }
    // Only the last row gets a value in column 2.
    block.Cells[2][3].Value = 0;

    // Preset so a failed look-up shows the output untouched.
    TCellValue out = -99;
    QCOMPARE(block.LookupValue(caption, col, out), found);
    QCOMPARE(out, value);
}

void TestMyTable::genericQueryView()
{
    TMyTable block(&m_db);
    // With no overrides, the base Generate sizes the block from the query, one column per field
    // and one row per record. It puts the header row on top with the field names, aliases
    // included, as captions.
    block.SetSQL(QStringLiteral("SELECT Nombre AS Producto, Precio, Unidades FROM Producto ORDER BY IdProducto"));
    block.Generate();

    // The query is closed once Generate returns.
    QVERIFY(!block.Query.active());
    QCOMPARE(block.ColCount, 3);
    QCOMPARE(block.RowCount, 4);
    QCOMPARE(block.HeaderRowPos, posTop);
    // Five widths for three columns; the two extra entries stay 0.
    QCOMPARE(block.ColWidths, (QList<int>{100, 50, 50, 0, 0}));
    const QStringList labels = {QStringLiteral("Producto"), QStringLiteral("Precio"), QStringLiteral("Unidades")};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(block.ColTitles[i], cell(labels[i], QString(), alHeading, clSilver));
        QCOMPARE(block.GetCell(i, 0).Value, TCellValue(labels[i]));
    }
    // Every field is shown as text, aligned as a heading on white. Abrigo's NULL Unidades becomes
    // an empty string.
    const QStringList row1 = {QStringLiteral("Abrigo"), QStringLiteral("1032.7972"), QString()};
    for (int i = 0; i < 3; ++i)
        QCOMPARE(block.Cells[i][1], cell(row1[i], QString(), alHeading, clWhite));
    // Visible row 1 is record 0 under the header, so Camisa's 125000 reads 12.5. Visible row 4 is
    // record 3, Falda, with 2 units.
    QCOMPARE(block.GetCell(1, 1).Value, TCellValue(QStringLiteral("12.5")));
    QCOMPARE(block.GetCell(2, 4).Value, TCellValue(QStringLiteral("2")));
    // Text cells give no totals.
    QCOMPARE(block.RowTotals[0].Value, TCellValue(0));
    QCOMPARE(block.ColTotals[2].Value, TCellValue(0));
}

void TestMyTable::queryWithoutRecords()
{
    TMyTable block(&m_db);
    block.SetSQL(QStringLiteral("SELECT Nombre FROM Producto WHERE Unidades > 100"));
    block.Generate();
    // The query is closed even with no records, and the header row still gives one visible row.
    QVERIFY(!block.Query.active());
    QCOMPARE(block.ColCount, 1);
    QCOMPARE(block.RowCount, 0);
    QCOMPARE(block.VisibleRowCount(), 1);
}

void TestMyTable::queryErrorPropagates()
{
    TMyTable block(&m_db);
    block.SetSQL(QStringLiteral("SELECT Nada FROM Producto"));
    // An unknown column makes Generate throw EDatabaseError, and the query is still closed.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, block.Generate());
    QVERIFY(!block.Query.active());
}

void TestMyTable::queryClosedWhenReadingFails()
{
    FailingBlock block(&m_db);
    // By id the records are Camisa, Abrigo, Camisa, Falda, so rows 0 and 1 are read and the third
    // read throws.
    block.failAt = 2;
    block.SetSQL(QStringLiteral("SELECT Nombre FROM Producto ORDER BY IdProducto"));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, block.Generate());
    // The query is closed even when ReadRecord throws.
    QVERIFY(!block.Query.active());
    QCOMPARE(block.read, 2);
    QCOMPARE(block.Cells[0][1].Value, TCellValue(QStringLiteral("Abrigo")));
}

void TestMyTable::recordGroupsAndSpareRecords()
{
    // Camisa (3 + 4), Abrigo (null reads 0), Falda (2).
    GroupingBlock block(&m_db);
    block.groups = 3;
    // DESC order puts Falda first, then the two Camisa records side by side, then Abrigo.
    block.SetSQL(QStringLiteral("SELECT Nombre, Unidades FROM Producto ORDER BY Nombre DESC"));
    block.Generate();
    // CurRow ends at the number of rows filled.
    QCOMPARE(block.CurRow, 3);
    QCOMPARE(block.RowTitles[0].Value, TCellValue(QStringLiteral("Falda")));
    QCOMPARE(block.Cells[0][0].Value, TCellValue(2));
    QCOMPARE(block.Cells[0][1].Value, TCellValue(7));
    QCOMPARE(block.Cells[0][2].Value, TCellValue(0));
    // Generate also computes the column totals: 2 + 7 + 0 = 9 lands in ColTotals[1], since entry 0
    // is under the caption column.
    QCOMPARE(block.ColTotals[1].Value, TCellValue(9));

    // Records left over once the rows are used up are not read.
    block.groups = 2;
    // Falda and Camisa fill the two rows, so CurRow is 2 and the total is still 2 + 7 = 9.
    block.Generate();
    QCOMPARE(block.CurRow, 2);
    QCOMPARE(block.ColTotals[1].Value, TCellValue(9));
    // The query is closed even with records left over.
    QVERIFY(!block.Query.active());
}

// Runs on a QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(TestMyTable)
#include "tst_tmytable.moc"
