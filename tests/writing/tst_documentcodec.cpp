// The stored document format: every feature a chapter can hold survives a
// round trip, decoding is deterministic, and bad bytes give a clear error
// and an empty document.

#include "documentcodec.h"
#include "codecbytes.h"
#include "embeddedpicture.h"
#include "richtextsamples.h"
#include "richtextstyles.h"
#include "tablesnapshot.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <functional>

using Builder = std::function<void(QTextDocument *)>;
// Lets a builder function be a QTest data column, which stores its values as QVariant.
Q_DECLARE_METATYPE(Builder)

class TestDocumentCodec : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void mergedCellKeepsBackground();
    void namedObjectsKeepNamesAndSizes();
    void listsKeepNesting();
    void snapshotKeepsItsBytes();
    void emptyBytesGiveEmptyDocument();
    void badBytes_data();
    void badBytes();
    void everyTruncationIsRefused();
    void seedsAndMutations();
    void expansionBounded_data();
    void expansionBounded();
};

namespace {

// Each pass puts a 1×1 table into the cell of the one before, so depth 2 gives a table inside a
// table, with "dentro" in the innermost cell.
void nestedTables(QTextDocument *document, int depth)
{
    QTextCursor cursor(document);
    for (int i = 0; i < depth; ++i) {
        QTextTable *table = cursor.insertTable(1, 1);
        cursor = table->cellAt(0, 0).firstCursorPosition();
    }
    cursor.insertText(QStringLiteral("dentro"));
}

// After the block "inicio", each new block forces a page break before it, so count blocks give
// count forced breaks.
void pageBreaks(QTextDocument *document, int count)
{
    QTextCursor cursor(document);
    QTextBlockFormat format;
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    cursor.insertText(QStringLiteral("inicio"));
    for (int i = 0; i < count; ++i)
        cursor.insertBlock(format);
}

// A snapshot of rows × columns cells shown times times in one paragraph.
void sharedSnapshot(QTextDocument *document, int rows, int columns, int times)
{
    // Starts from the sample snapshot and replaces its columns and rows with rows × columns cells
    // of "0"; MeasureRows is called after the rows change.
    TableSnapshot::Table t = Samples::smallSnapshot();
    t.ColumnWidths = QList<double>(columns, 20);
    t.Rows.clear();
    for (int r = 0; r < rows; ++r) {
        TableSnapshot::Row row;
        for (int c = 0; c < columns; ++c)
            row.Cells.append(TableSnapshot::Cell{QStringLiteral("0"), 1, 0, TableSnapshot::AlignRight, false, {}});
        t.Rows.append(row);
    }
    t.MeasureRows();
    // The snapshot is encoded once and inserted times times under the same name, so the document
    // shows rows × columns × times snapshot cells, e.g. 100 × 100 × 6 = 60000.
    const QByteArray bytes = TableSnapshot::Encode(t);
    QTextCursor cursor(document);
    for (int i = 0; i < times; ++i)
        TableSnapshot::Insert(cursor, bytes, RichText::TableItemName(9999));
}

} // namespace

void TestDocumentCodec::roundTrip_data()
{
    QTest::addColumn<Builder>("build");
    QTest::newRow("empty") << Builder([](QTextDocument *) {});
    QTest::newRow("formatted text") << Builder(Samples::formattedText);
    QTest::newRow("nested lists") << Builder(Samples::nestedLists);
    QTest::newRow("merged table") << Builder([](QTextDocument *d) { Samples::mergedTable(d); });
    QTest::newRow("named objects") << Builder(Samples::namedObjects);
    QTest::newRow("frame") << Builder(Samples::nestedFrame);
    QTest::newRow("table snapshot") << Builder(Samples::tableSnapshot);
    QTest::newRow("chapter") << Builder([](QTextDocument *d) { Samples::longChapter(d, 3, 2, 2); });
}

// decode(encode(d)) draws like d and encodes to the same bytes.
void TestDocumentCodec::roundTrip()
{
    QFETCH(Builder, build);
    QTextDocument original;
    EmbeddedPicture::Register(&original);
    build(&original);
    const QByteArray bytes = DocumentCodec::Encode(original);

    QTextDocument copy;
    DocumentCodec::Decode(bytes, &copy);
    QCOMPARE(copy.toPlainText(), original.toPlainText());
    QCOMPARE(copy.blockCount(), original.blockCount());
    // Encoding the decoded copy must give back the very same bytes, so nothing is lost or
    // reordered along the way.
    QCOMPARE(DocumentCodec::Encode(copy), bytes);
    const QImage before = Samples::draw(&original);
    const QImage after = Samples::draw(&copy);
    QCOMPARE(after.size(), before.size());
    // Both documents must draw pixel for pixel alike, not just hold the same text.
    QVERIFY(after == before);
}

// What a few stored bytes may make the report lay out is bounded for the
// whole document: table cells (real tables and table snapshots alike, each
// time they are shown), nesting of tables, paragraphs, characters of one
// paragraph and forced page breaks. Beyond a bound the document is refused;
// at the bound it is read.
void TestDocumentCodec::expansionBounded_data()
{
    QTest::addColumn<Builder>("build");
    QTest::addColumn<bool>("refused");
    // Two 160×160 tables give 51200 cells in all and are refused, while one snapshot shown four
    // times gives 40000 and is read, so the cell bound lies between the two.
    QTest::newRow("cells of two tables") << Builder([](QTextDocument *d) {
        QTextCursor cursor(d);
        cursor.insertTable(160, 160);
        cursor.movePosition(QTextCursor::End);
        cursor.insertTable(160, 160);
    }) << true;
    QTest::newRow("one snapshot shown six times")
        << Builder([](QTextDocument *d) { sharedSnapshot(d, 100, 100, 6); }) << true;
    QTest::newRow("one snapshot shown four times")
        << Builder([](QTextDocument *d) { sharedSnapshot(d, 100, 100, 4); }) << false;
    // Eight levels of nesting are read and nine are refused.
    QTest::newRow("nine nested tables") << Builder([](QTextDocument *d) { nestedTables(d, 9); }) << true;
    QTest::newRow("eight nested tables") << Builder([](QTextDocument *d) { nestedTables(d, 8); }) << false;
    QTest::newRow("paragraph past the bound")
        << Builder([](QTextDocument *d) { QTextCursor(d).insertText(QString(100001, u'a')); }) << true;
    QTest::newRow("paragraph at the bound")
        << Builder([](QTextDocument *d) { QTextCursor(d).insertText(QString(100000, u'a')); }) << false;
    // 50000 line breaks make 50001 paragraphs, past the paragraph bound.
    QTest::newRow("too many paragraphs")
        << Builder([](QTextDocument *d) { d->setPlainText(QString(50000, u'\n')); }) << true;
    QTest::newRow("page breaks past the bound") << Builder([](QTextDocument *d) { pageBreaks(d, 1001); }) << true;
    QTest::newRow("page breaks at the bound") << Builder([](QTextDocument *d) { pageBreaks(d, 1000); }) << false;
}

void TestDocumentCodec::expansionBounded()
{
    QFETCH(Builder, build);
    QFETCH(bool, refused);
    QTextDocument original;
    build(&original);
    const QByteArray bytes = DocumentCodec::Encode(original);
    QTextDocument copy;
    // Either the bytes decode and the row must not be a refused one, or EDocumentFormat is thrown
    // saying "demasiado grande" and the copy is left empty.
    try {
        DocumentCodec::Decode(bytes, &copy);
        QVERIFY2(!refused, "a document past a bound was read");
        QCOMPARE(copy.blockCount(), original.blockCount());
    } catch (const EDocumentFormat &e) {
        QVERIFY2(refused, qPrintable(e.message()));
        QVERIFY2(e.message().contains(QStringLiteral("demasiado grande")), qPrintable(e.message()));
        QVERIFY(copy.isEmpty());
    }
}

void TestDocumentCodec::mergedCellKeepsBackground()
{
    QTextDocument original;
    Samples::mergedTable(&original);
    QTextDocument copy;
    DocumentCodec::Decode(DocumentCodec::Encode(original), &copy);
    // The merged table is the first child frame of the root frame.
    QTextTable *table = qobject_cast<QTextTable *>(copy.rootFrame()->childFrames().value(0));
    QVERIFY(table);
    QCOMPARE(table->rows(), 3);
    QCOMPARE(table->columns(), 3);
    // Asking for cell (1, 1) gives the merged cell, which starts at column 0 and spans two
    // columns, so both its span and its formats survived.
    const QTextTableCell merged = table->cellAt(1, 1);
    QCOMPARE(merged.column(), 0);
    QCOMPARE(merged.columnSpan(), 2);
    QCOMPARE(merged.format().background().color(), QColor(0, 160, 0));
    QCOMPARE(merged.format().toTableCellFormat().topBorderBrush().color(), QColor(255, 0, 0));
    QCOMPARE(table->cellAt(1, 2).firstCursorPosition().block().text(), QStringLiteral("1.300 €"));
    const QTextTableFormat format = table->format();
    QCOMPARE(format.headerRowCount(), 1);
    QCOMPARE(format.border(), 1.5);
    QCOMPARE(format.borderBrush().color(), QColor(0, 0, 128));
    QCOMPARE(format.columnWidthConstraints().value(1),
             QTextLength(QTextLength::PercentageLength, 30));
    QCOMPARE(format.cellPadding(), 3.0);
}

void TestDocumentCodec::namedObjectsKeepNamesAndSizes()
{
    QTextDocument original;
    Samples::namedObjects(&original);
    QTextDocument copy;
    DocumentCodec::Decode(DocumentCodec::Encode(original), &copy);

    QTextTable *table = RichText::FindTable(&copy, QStringLiteral("Tabla7"));
    QVERIFY(table);
    QCOMPARE(table->cellAt(1, 1).firstCursorPosition().block().text(), QStringLiteral("-4.000"));

    const QList<EmbeddedPicture::Item> items = EmbeddedPicture::Items(&copy);
    QCOMPARE(items.size(), 2);
    QCOMPARE(items.at(0).name, QStringLiteral("Grafico12"));
    QVERIFY(items.at(0).vector);
    // size is the size the picture is shown at and naturalSize is its own, e.g. 320×200 shown from
    // a 50×30 drawing.
    QCOMPARE(items.at(0).size, QSizeF(320, 200));
    QCOMPARE(items.at(0).naturalSize, QSizeF(50, 30));
    QCOMPARE(items.at(1).name, QStringLiteral("Logo"));
    QCOMPARE(items.at(1).size, QSizeF(80, 40));
    QCOMPARE(items.at(1).naturalSize, QSizeF(40, 20));
    const QTextFormat logo = EmbeddedPicture::PictureFormat(&copy, items.at(1).position);
    QCOMPARE(logo.property(EmbeddedPicture::ImageBytesProperty).toByteArray(), Samples::logoPng());
    // The vector snapshot is drawn by its handler, the bitmap from its resource.
    const QImage chart = EmbeddedPicture::Rasterise(&copy, items.at(0).position, QSize(50, 30));
    QCOMPARE(chart.pixelColor(2, 2), QColor(255, 0, 0));
    const QImage bitmap = EmbeddedPicture::Rasterise(&copy, items.at(1).position, QSize(40, 20));
    QCOMPARE(bitmap.pixelColor(30, 5), QColor(20, 40, 200));
}

// A table snapshot comes back with its name, bytes and size; a document
// holding one is stored as format 2, one without as format 1, which the
// program has always read.
void TestDocumentCodec::snapshotKeepsItsBytes()
{
    QTextDocument original;
    Samples::tableSnapshot(&original);
    const QByteArray bytes = DocumentCodec::Encode(original);
    // Byte 8 follows the 8-byte magic and holds the format number.
    QCOMPARE(int(bytes.at(8)), 2);
    QTextDocument copy;
    DocumentCodec::Decode(bytes, &copy);
    const QList<TableSnapshot::Item> items = TableSnapshot::Items(&copy);
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first().name, QStringLiteral("Tabla7"));
    QCOMPARE(items.first().bytes, TableSnapshot::Encode(Samples::smallSnapshot()));
    QTextCursor cursor(&copy);
    // QTextCursor::charFormat gives the format of the character before the cursor, so position + 1
    // reads the snapshot's own object character.
    cursor.setPosition(items.first().position + 1);
    QCOMPARE(cursor.charFormat().objectType(), int(TableSnapshot::ObjectType));
    QCOMPARE(QSizeF(cursor.charFormat().doubleProperty(QTextFormat::ImageWidth),
                    cursor.charFormat().doubleProperty(QTextFormat::ImageHeight)),
             Samples::smallSnapshot().Size());

    QTextDocument plain;
    Samples::namedObjects(&plain);
    QCOMPARE(int(DocumentCodec::Encode(plain).at(8)), 1);
}

void TestDocumentCodec::listsKeepNesting()
{
    QTextDocument original;
    Samples::nestedLists(&original);
    QTextDocument copy;
    DocumentCodec::Decode(DocumentCodec::Encode(original), &copy);
    // The outer list starts at the second block; the third and fourth blocks are the two items of
    // the inner list, and the fifth is back in the outer list.
    QTextBlock block = copy.begin().next();
    QTextList *outer = block.textList();
    QVERIFY(outer);
    QCOMPARE(outer->format().style(), QTextListFormat::ListDisc);
    QTextList *inner = block.next().textList();
    QVERIFY(inner && inner != outer);
    QCOMPARE(inner->format().style(), QTextListFormat::ListDecimal);
    QCOMPARE(inner->count(), 2);
    QCOMPARE(block.next().next().next().textList(), outer);
    QCOMPARE(outer->count(), 2);
    QCOMPARE(inner->itemText(block.next().next()), QStringLiteral("2."));
}

void TestDocumentCodec::emptyBytesGiveEmptyDocument()
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("texto anterior"));
    // Empty bytes are not an error: they clear whatever text the document held.
    DocumentCodec::Decode(QByteArray(), &document);
    QVERIFY(document.isEmpty());
}

void TestDocumentCodec::badBytes_data()
{
    QTextDocument source;
    Samples::namedObjects(&source);
    const QByteArray good = DocumentCodec::Encode(source);

    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    const QString notDocument = QStringLiteral("no es un documento");
    // Neither plain text nor RTF starts with the magic, so both are "no es un documento".
    QTest::newRow("plain text") << QByteArray("Hola, esto es texto.") << notDocument;
    QTest::newRow("rtf") << QByteArray("{\\rtf1\\ansi Hola}") << notDocument;
    // The first 8 bytes are exactly the magic, so a header is there but cut short.
    QTest::newRow("magic only") << good.left(8) << QStringLiteral("incompleto");
    QTest::newRow("half") << good.left(good.size() / 2) << QStringLiteral("incompleto");
    QByteArray flipped = good;
    // Flipping one bit of a byte 30 from the end changes the data without shortening it, which
    // must be reported as damage.
    flipped[good.size() - 30] = char(flipped[good.size() - 30] ^ 0x20);
    QTest::newRow("changed byte") << flipped << QStringLiteral("dañado");
    // Extra bytes after the document are damage, not a shorter document with trailing junk.
    QTest::newRow("trailing bytes") << good + QByteArray("xx") << QStringLiteral("dañado");
    QByteArray newer = good;
    newer[8] = char(4); // 3 is the version of documents with figure fields
    QTest::newRow("newer version") << newer << QStringLiteral("versión más reciente");
}

void TestDocumentCodec::badBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QTextDocument document;
    document.setPlainText(QStringLiteral("texto anterior"));
    try {
        DocumentCodec::Decode(bytes, &document);
        QFAIL("no error");
    } catch (const EDocumentFormat &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
    // Even after a refusal the document is left empty, and an empty QTextDocument has one block.
    QVERIFY(document.isEmpty());
    QCOMPARE(document.blockCount(), 1);
}

// Cutting a document anywhere is reported, never taken for a shorter document.
void TestDocumentCodec::everyTruncationIsRefused()
{
    QTextDocument source;
    Samples::mergedTable(&source);
    const QByteArray good = DocumentCodec::Encode(source);
    // Every prefix from 1 byte up to one byte short of the whole is decoded and must be refused.
    for (qsizetype n = 1; n < good.size(); ++n) {
        QTextDocument document;
        QVERIFY_THROWS_EXCEPTION(EDocumentFormat, DocumentCodec::Decode(good.left(n), &document));
        QVERIFY(document.isEmpty());
    }
}

namespace {

// A payload with a valid header and checksum, as the fuzz target frames it.
QByteArray framed(const QByteArray &payload)
{
    // The header is the 8-byte magic, version 1, a zero byte, the payload length and its CRC32: 8
    // + 1 + 1 + 4 + 4 = 18 bytes.
    ByteWriter out;
    out.raw(QByteArrayLiteral("ORVDOC\r\n"));
    out.u8(1);
    out.u8(0);
    out.u32(quint32(payload.size()));
    out.u32(Crc32(payload));
    out.raw(payload);
    return out.data();
}

} // namespace

// The fuzz corpus inputs and random mutations of them, framed with a valid
// checksum so that they reach the payload decoder: each either decodes to a
// document that re-encodes stably, or is refused with an empty document.
void TestDocumentCodec::seedsAndMutations()
{
    QList<QByteArray> seeds;
    const QDir folder(QStringLiteral(ORV_SOURCE_DIR "/fuzz/seeds/codec"));
    for (const QString &name : folder.entryList({QStringLiteral("*.orvdoc")}, QDir::Files)) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Dropping the first 18 bytes strips the seed's header, which framed() writes again around
        // the mutated payload.
        seeds.append(file.readAll().mid(18));
    }
    QVERIFY(seeds.size() >= 5);
    // The decoder's warnings on broken input are silenced for the loop and the previous handler is
    // put back after it.
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &) {});
    // A fixed seed makes each run try the same mutations.
    QRandomGenerator random(19);
    int decoded = 0;
    for (int i = 0; i < 3000; ++i) {
        QByteArray payload = seeds.at(i % seeds.size());
        // The first seeds.size() passes decode the seeds unchanged; later passes make 1 to 4
        // edits, since bounded(4) gives 0 to 3.
        const int edits = i < seeds.size() ? 0 : 1 + int(random.bounded(4));
        for (int e = 0; e < edits && !payload.isEmpty(); ++e) {
            const qsizetype at = random.bounded(int(payload.size()));
            switch (random.bounded(3)) {
            // An edit overwrites one byte, removes 0 to 7 bytes, or inserts a copy of up to 12
            // bytes from elsewhere in the payload.
            case 0: payload[at] = char(random.bounded(256)); break;
            case 1: payload.remove(at, random.bounded(8)); break;
            default: payload.insert(at, payload.mid(random.bounded(int(payload.size())), 12)); break;
            }
        }
        QTextDocument document;
        try {
            DocumentCodec::Decode(framed(payload), &document);
        } catch (const EDocumentFormat &) {
            // A refused payload must leave the document empty, the same rule the other error tests
            // check.
            QVERIFY(document.isEmpty());
            continue;
        }
        ++decoded;
        // A payload that was accepted must re-encode stably: encode, decode and encode again give
        // the same bytes.
        const QByteArray again = DocumentCodec::Encode(document);
        QTextDocument copy;
        DocumentCodec::Decode(again, &copy);
        QCOMPARE(DocumentCodec::Encode(copy), again);
    }
    qInstallMessageHandler(previous);
    // At least as many payloads must decode as there are seeds, so the loop does not pass merely
    // by refusing everything.
    QVERIFY(decoded >= seeds.size());
}

QTEST_MAIN(TestDocumentCodec)
#include "tst_documentcodec.moc"
