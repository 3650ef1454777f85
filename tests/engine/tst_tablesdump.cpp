// The table dump: JSON that parses back to the cells of the tables, with
// money as exact text, the listed key order and stable bytes.

#include "celltesting.h"
#include "tablesdump.h"
#include "tresulttable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <limits>

namespace {

// One block, caption column left, header row on top: a row of every kind.
class TinyBlock : public TMyTable {
public:
    // The block is built without a database; its Generate fills every cell itself, so the dump
    // needs no query.
    TinyBlock() : TMyTable(nullptr) {}
    void Generate() override
    {
        // Two value columns and two value rows. With the caption column on the left and the header
        // row on top, the dump shows 3 columns and 3 rows, and Cells[c][r] lands at rows[r + 1][c
        // + 1].
        SetSize(2, 2);
        HeaderRowPos = posTop;
        TitleColPos = posLeft;
        // The quote, the non-ASCII letter and the tab force the dump to escape this text.
        // parsesBack expects it back unchanged, and keyOrderAndStableBytes expects the quote and
        // tab written as \" and \t. alHeading dumps as "a":2 and clSilver as 0xC0C0C0.
        ColTitles[0] = cell(QStringLiteral("Concepto \"año\"\t1"), QString(), alHeading, clSilver);
        ColTitles[1] = cell(QStringLiteral("Importe"), QString(), alHeading, clSilver);
        // Read back at rows[1][0], the caption column of the first value row.
        RowTitles[0].Value = QStringLiteral("Pérdida");
        // A money value gets type "m" and is written as the string "-12.5000", so its four
        // decimals survive exactly instead of passing through a double.
        Cells[0][0] = cell(money("-12.5"), QStringLiteral("###,##0"));
        // A value beyond the 32-bit range, dumped with type "i" at rows[1][2]. parsesBack reads it
        // with toInteger, so all its digits are checked. clSubtotal dumps as "c":2.
        Cells[1][0] = cell(1234567890123LL, QStringLiteral("##,##0"), alNumber, clSubtotal);
        Cells[0][1] = cell(0.25);
        // JSON has no infinity, so the cell keeps type "d" but its value is dumped as null.
        Cells[1][1] = cell(std::numeric_limits<double>::infinity());
    }
};

// Each call builds new tables, so two dumps of separate builds can be compared byte for byte.
std::vector<std::unique_ptr<TResultTable>> tinyTables()
{
    std::vector<std::unique_ptr<TResultTable>> tables;
    auto table = std::make_unique<TResultTable>(nullptr);
    table->Id = 7;
    table->Title = QStringLiteral("Cuenta de Resultados");
    table->IsChart = false;
    table->AddBlock(std::make_unique<TinyBlock>());
    // The table's Generate runs the block's Generate, so it must come after AddBlock; without it
    // the dump would show no cells.
    table->Generate();
    tables.push_back(std::move(table));

    // This table is never generated and has no blocks. Despite its header and total row positions
    // the dump gives it no cells, and its Id of 4 differs from its "pos" of 1.
    auto empty = std::make_unique<TResultTable>(nullptr);
    empty->Id = 4;
    empty->Title = QStringLiteral("Ventas totales");
    empty->IsTable = false;
    empty->HeaderRowPos = posTop;
    empty->TotalRowPos = posBottom;
    tables.push_back(std::move(empty));
    return tables;
}

// One table of one block holding one cell: the text as its value and as
// its format.
std::vector<std::unique_ptr<TResultTable>> oneTextTable(const QString &text)
{
    // A local block type. It keeps the text in m_text because the cell is only filled when the
    // table's Generate calls Generate on it.
    class OneCell : public TMyTable {
    public:
        explicit OneCell(QString text) : TMyTable(nullptr), m_text(std::move(text)) {}
        void Generate() override
        {
            SetSize(1, 1);
            // alText dumps as "a":0, which textBytes expects right after the format.
            Cells[0][0] = cell(m_text, m_text, alText);
        }
        QString m_text;
    };
    std::vector<std::unique_ptr<TResultTable>> tables;
    auto table = std::make_unique<TResultTable>(nullptr);
    table->AddBlock(std::make_unique<OneCell>(text));
    table->Generate();
    tables.push_back(std::move(table));
    return tables;
}

} // namespace

class TestTablesDump : public QObject {
    Q_OBJECT
private slots:
    void parsesBack_data();
    void parsesBack();
    void keyOrderAndStableBytes();
    void textBytes_data();
    void textBytes();
};

// Every check in parsesBack runs on both the indented and the compact output.
void TestTablesDump::parsesBack_data()
{
    QTest::addColumn<bool>("indented");
    QTest::newRow("indented") << true;
    QTest::newRow("compact") << false;
}

void TestTablesDump::parsesBack()
{
    QFETCH(bool, indented);

    const QByteArray json = DumpTables(tinyTables(), indented);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonArray tables = doc.object().value(QStringLiteral("tables")).toArray();
    QCOMPARE(tables.size(), 2);

    const QJsonObject t0 = tables[0].toObject();
    // The default of -1 makes a missing "pos" fail instead of reading as 0.
    QCOMPARE(t0.value(QStringLiteral("pos")).toInt(-1), 0);
    QCOMPARE(t0.value(QStringLiteral("id")).toInt(), 7);
    QCOMPARE(t0.value(QStringLiteral("title")).toString(), QStringLiteral("Cuenta de Resultados"));
    QCOMPARE(t0.value(QStringLiteral("isTable")), QJsonValue(true));
    QCOMPARE(t0.value(QStringLiteral("isChart")), QJsonValue(false));
    QCOMPARE(t0.value(QStringLiteral("cols")).toInt(), 3);
    const QJsonArray rows = t0.value(QStringLiteral("rows")).toArray();
    // Empty cells are written too, so every row has one entry per visible column.
    QCOMPARE(rows.size(), 3);
    for (const QJsonValue &row : rows)
        QCOMPARE(row.toArray().size(), 3);

    const QJsonObject header = rows[0].toArray()[0].toObject();
    QCOMPARE(header.value(QStringLiteral("t")).toString(), QStringLiteral("s"));
    QCOMPARE(header.value(QStringLiteral("v")).toString(), QStringLiteral("Concepto \"año\"\t1"));
    QCOMPARE(header.value(QStringLiteral("a")).toInt(), 2);
    QCOMPARE(header.value(QStringLiteral("c")).toInt(), 0xC0C0C0);

    // ColTitles[2], the header over the second value column, is never set, so the dump gives it
    // type "e" and a null value.
    const QJsonObject emptyHeader = rows[0].toArray()[2].toObject();
    QCOMPARE(emptyHeader.value(QStringLiteral("t")).toString(), QStringLiteral("e"));
    QVERIFY(emptyHeader.value(QStringLiteral("v")).isNull());

    // Cells[0][0], one row down for the header and one column right for the captions.
    const QJsonObject amount = rows[1].toArray()[1].toObject();
    QCOMPARE(amount.value(QStringLiteral("t")).toString(), QStringLiteral("m"));
    // Compared as a JSON string, so a number written here would fail.
    QCOMPARE(amount.value(QStringLiteral("v")), QJsonValue(QStringLiteral("-12.5000")));
    QCOMPARE(amount.value(QStringLiteral("f")).toString(), QStringLiteral("###,##0"));
    // The alignment and color this cell was not given explicitly are dumped as "a":1 and
    // "c":0xFFFFFF.
    QCOMPARE(amount.value(QStringLiteral("a")).toInt(), 1);
    QCOMPARE(amount.value(QStringLiteral("c")).toInt(), 0xFFFFFF);

    const QJsonObject count = rows[1].toArray()[2].toObject();
    QCOMPARE(count.value(QStringLiteral("t")).toString(), QStringLiteral("i"));
    // toInteger reads the full 64-bit value, which toInt could not hold.
    QCOMPARE(count.value(QStringLiteral("v")).toInteger(), 1234567890123LL);
    QCOMPARE(count.value(QStringLiteral("c")).toInt(), 2);

    // Cells[0][1] and Cells[1][1], the second value row.
    const QJsonObject floating = rows[2].toArray()[1].toObject();
    QCOMPARE(floating.value(QStringLiteral("t")).toString(), QStringLiteral("d"));
    QCOMPARE(floating.value(QStringLiteral("v")).toDouble(), 0.25);
    const QJsonObject infinite = rows[2].toArray()[2].toObject();
    QCOMPARE(infinite.value(QStringLiteral("t")).toString(), QStringLiteral("d"));
    QVERIFY(infinite.value(QStringLiteral("v")).isNull());

    QCOMPARE(rows[1].toArray()[0].toObject().value(QStringLiteral("v")).toString(), QStringLiteral("Pérdida"));

    // A table without blocks has no columns and no rows, whatever its rows.
    const QJsonObject t1 = tables[1].toObject();
    // "pos" follows the table's place in the list (1), not its Id (4).
    QCOMPARE(t1.value(QStringLiteral("pos")).toInt(), 1);
    QCOMPARE(t1.value(QStringLiteral("cols")).toInt(-1), 0);
    QCOMPARE(t1.value(QStringLiteral("rows")), QJsonValue(QJsonArray()));
}

// QJsonObject keeps its keys sorted once parsed, so key order and exact bytes can only be checked
// on the raw output.
void TestTablesDump::keyOrderAndStableBytes()
{
    const QByteArray compact = DumpTables(tinyTables(), false);
    // Table keys come in the order pos, id, title, isTable, isChart, cols, rows, and each cell
    // starts with t and then v.
    QVERIFY(compact.startsWith(
        "{\"tables\":[{\"pos\":0,\"id\":7,\"title\":\"Cuenta de Resultados\",\"isTable\":true,"
        "\"isChart\":false,\"cols\":3,\"rows\":[[{\"t\":\"s\",\"v\":\"Concepto \\\"año\\\"\\t1\","));
    // Cell keys run t, v, f, a, c. 16777215 is 0xFFFFFF.
    QVERIFY(compact.contains("{\"t\":\"m\",\"v\":\"-12.5000\",\"f\":\"###,##0\",\"a\":1,\"c\":16777215}"));
    // The dump ends with the block-less table.
    QVERIFY(compact.endsWith(",\"cols\":0,\"rows\":[]}]}"));
    QVERIFY(!compact.contains('\n'));
    // A second dump from newly built tables must give the same bytes.
    QCOMPARE(DumpTables(tinyTables(), false), compact);

    const QByteArray indented = DumpTables(tinyTables(), true);
    // Both forms must parse to the same document, so indenting adds only whitespace.
    QCOMPARE(QJsonDocument::fromJson(indented), QJsonDocument::fromJson(compact));
    // One key per line and one table row per line.
    const QList<QByteArray> lines = indented.split('\n');
    // Six spaces of indent is the key depth of a table object. Only the first table has 3 columns.
    QCOMPARE(lines.count("      \"cols\": 3,"), 1);
    // Each table row is written on one line that starts with its first cell. The empty rows array
    // of the second table adds no line, so three lines are expected.
    int rowLines = 0;
    for (const QByteArray &line : lines)
        if (line.startsWith("        [{\"t\""))
            ++rowLines;
    QCOMPARE(rowLines, 3);
}

void TestTablesDump::textBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("json"); // the string as the dump writes it
    QTest::newRow("plain") << QStringLiteral("Ventas 2025") << QByteArray("\"Ventas 2025\"");
    // A null QString is written as the empty string "".
    QTest::newRow("empty") << QString() << QByteArray("\"\"");
    QTest::newRow("quote and backslash") << QStringLiteral("a\"b\\c") << QByteArray("\"a\\\"b\\\\c\"");
    // These five controls get their two-character escapes.
    QTest::newRow("named escapes") << QStringLiteral("\b\f\n\r\t") << QByteArray("\"\\b\\f\\n\\r\\t\"");
    QTest::newRow("other controls") << QString(QChar(0x01)) + QChar(0x1F) << QByteArray("\"\\u0001\\u001f\"");
    QTest::newRow("two-byte letters") << QStringLiteral("Año ñ") << QByteArray("\"A\xc3\xb1o \xc3\xb1\"");
    QTest::newRow("three-byte sign") << QStringLiteral("5 €") << QByteArray("\"5 \xe2\x82\xac\"");
    // The two UTF-16 surrogates that QString holds for this character are written as one four-byte
    // UTF-8 sequence.
    QTest::newRow("surrogate pair") << QString::fromUtf8("x\xf0\x9f\x98\x80") << QByteArray("\"x\xf0\x9f\x98\x80\"");
    // Long texts with escapes at both ends: one whose room (six bytes a
    // character at most) fits the 64 KiB output buffer only once the buffer
    // is emptied, one longer than the buffer takes at once.
    for (const int length : {10915, 30000}) {
        const QString middle(length, QLatin1Char('m'));
        // The filler is ASCII, so its Latin-1 bytes are its UTF-8 bytes. The tab and quote are
        // escaped, and ñ is written as UTF-8.
        QTest::addRow("%d characters", length) << QStringLiteral("\t") + middle + QStringLiteral("ñ\"")
                                               << "\"\\t" + middle.toLatin1() + "\xc3\xb1\\\"\"";
    }
}

void TestTablesDump::textBytes()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, json);
    // The same text as the value and as the format of the cell: the value
    // is written into the output buffer, the format encoded apart once.
    const QByteArray dump = DumpTables(oneTextTable(text), false);
    // The value and the format must be written with the same bytes, followed by alText as "a":0.
    const QByteArray expected = "\"t\":\"s\",\"v\":" + json + ",\"f\":" + json + ",\"a\":0,";
    // On failure the first 200 bytes of the dump are printed.
    QVERIFY2(dump.contains(expected), dump.left(200).constData());
    const QJsonDocument doc = QJsonDocument::fromJson(dump);
    const QJsonObject c = doc.object()[QStringLiteral("tables")][0][QStringLiteral("rows")][0][0].toObject();
    // QString compares a null and an empty string as equal, so the "empty" row passes after the
    // round trip.
    QCOMPARE(c.value(QStringLiteral("v")).toString(), text);
    QCOMPARE(c.value(QStringLiteral("f")).toString(), text);
}

// Runs on a QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(TestTablesDump)
#include "tst_tablesdump.moc"
