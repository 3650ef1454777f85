// The Word document writer, read back by independent readers: unzip checks
// the package, python-docx reads headings, formats, lists, tables,
// pictures, the page set-up and the document properties, pandoc reads the
// text. The fixture is a small document holding one of each thing the
// report has.

#include "docxtesting.h"

#include "docxwriter.h"
#include "embeddedpicture.h"
#include "figurefield.h"
#include "reportdocument.h"
#include "reportexport.h"
#include "richtextstyles.h"
#include "rtfwriter.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QXmlStreamReader>

namespace {

// EMU of one document pixel (96 per inch).
constexpr qint64 kEmuPerPixel = 9525;
// EMU of one millimetre.
constexpr double kEmuPerMm = 36000.0;

// Paints a solid dark green RGB32 image of the given size and returns it encoded as PNG. The
// picture test calls it again with the same size and compares the result byte for byte with the
// logo stored in the package, so the two encodings of one size are expected to match.
QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Builds an SVG holding one rectangle that fills its whole width and height. The picture test
// therefore finds the fill colour 0x3060c0 at any pixel inside the rendered chart.
QByteArray svg(int width, int height)
{
    return QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='%1' height='%2'>"
                          "<rect width='%1' height='%2' fill='#3060c0'/></svg>")
        .arg(width)
        .arg(height)
        .toUtf8();
}

// Sets the weight explicitly for both bold and plain text, so every run carries a definite weight.
// The default of 10 points matches the fixture's default Arial 10 font.
QTextCharFormat chars(double points = 10, bool bold = false)
{
    QTextCharFormat format;
    format.setFontFamilies({QStringLiteral("Arial")});
    format.setFontPointSize(points);
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    return format;
}

// The heading's size is 16 - 2 * level: 14 pt for level 1, 12 for level 2 and 10 for level 3,
// always bold. That is why the "heading" row of runFormats expects 14.0 and bold. The fixture
// passes entries 0, 1 and 2, and the contents test expects bookmarks _Toc0 to _Toc2 in that order.
void heading(QTextCursor &cursor, const QString &text, int level, int entry, bool newPage)
{
    QTextBlockFormat block;
    block.setHeadingLevel(level);
    block.setProperty(HeadingEntryProperty, entry);
    // Only the chapter asks for this, so only its paragraphs row expects pageBreakBefore.
    if (newPage)
        block.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    // insertBlock starts a new block after the cursor; the text then goes into that new block, not
    // the previous one.
    cursor.insertBlock(block, chars(16 - 2 * level, true));
    cursor.insertText(text);
}

void paragraph(QTextCursor &cursor, const QTextBlockFormat &block = QTextBlockFormat())
{
    // Starts a new block with the given format and plain 10 pt Arial. Callers then insert text or
    // pictures into it.
    cursor.insertBlock(block, chars());
}

// A contents line as the report writes it: indent tabs, the text, the
// dots standing for the leader, a tab and the page.
void contentsLine(QTextCursor &cursor, const QString &text, int level, int page, double rightTab)
{
    // Two left stops at 24 and 48 px are for up to two indent tabs; the last stop is right-aligned
    // at rightTab. The contents test expects exactly one tab stop in the written paragraph, a
    // right stop with a dot leader, so the left stops are not expected in the output.
    QTextBlockFormat block;
    block.setTabPositions({QTextOption::Tab(24, QTextOption::LeftTab), QTextOption::Tab(48, QTextOption::LeftTab),
                           QTextOption::Tab(rightTab, QTextOption::RightTab)});
    cursor.insertBlock(block, chars());
    QTextCharFormat leader = chars();
    // Only the dots carry DotLeaderProperty. For level 2 "Zona" the block text is "\t\tZona
    // ........\t3", but the contents test looks for the paragraph "Zona\t3". The indent tabs, the
    // space and the marked dots are therefore not expected in the written text.
    leader.setProperty(DotLeaderProperty, true);
    cursor.insertText(QString(level, u'\t') + text + u' ', chars());
    cursor.insertText(QStringLiteral("........"), leader);
    cursor.insertText(u'\t' + QString::number(page), chars());
}

// The fixture: a cover line, three levels of headings, formatted text, two
// lists, a table with header rows, pictures, a figure field, special
// characters and the contents.
struct Fixture {
    // Holds the whole fixture; the test writes it twice, once with the report's options and once
    // per page set-up row.
    QTextDocument document;
    // Stays -1 until the constructor finds the block number of the first contents line.
    int contentsFirst = -1;

    // Register is called on the document before any picture is inserted into it.
    Fixture()
    {
        EmbeddedPicture::Register(&document);
        // Matches the default of chars(), so runs and the document agree on Arial 10.
        document.setDefaultFont(QFont(QStringLiteral("Arial"), 10));
        QTextCursor cursor(&document);
        QTextBlockFormat centred;
        centred.setAlignment(Qt::AlignHCenter);
        // Formats the document's existing first block instead of inserting one, so the cover line
        // is block 0. Its paragraphs row expects style Normal and centre alignment (1).
        cursor.setBlockFormat(centred);
        cursor.insertText(QStringLiteral("Plan de la Panadería"), chars(20, true));

        // Chapter with entry 0; it is the only heading that starts a new page.
        heading(cursor, QStringLiteral("1 Mercado"), 1, 0, true);
        paragraph(cursor);
        // The six runs differ only in format and have no spaces between them. Pandoc is therefore
        // expected to read "Texto negritacursivasubrayadorojo grandeotra letra" as one string.
        cursor.insertText(QStringLiteral("Texto "), chars());
        QTextCharFormat format = chars();
        format.setFontWeight(QFont::Bold);
        cursor.insertText(QStringLiteral("negrita"), format);
        format = chars();
        format.setFontItalic(true);
        cursor.insertText(QStringLiteral("cursiva"), format);
        format = chars();
        format.setFontUnderline(true);
        cursor.insertText(QStringLiteral("subrayado"), format);
        format = chars(14);
        // runFormats expects this colour back as the hex string C01020.
        format.setForeground(QColor(0xC0, 0x10, 0x20));
        cursor.insertText(QStringLiteral("rojo grande"), format);
        format = chars(9);
        // Replaces the font families set by chars(9), so this run alone is expected to read back
        // as Liberation Serif.
        format.setFontFamilies({QStringLiteral("Liberation Serif")});
        cursor.insertText(QStringLiteral("otra letra"), format);

        // The left margin and the first-line indent are set, but the paragraphs test checks only
        // the justified alignment, code 3.
        QTextBlockFormat indented;
        indented.setAlignment(Qt::AlignJustify);
        indented.setLeftMargin(30);
        indented.setTextIndent(12);
        paragraph(cursor, indented);
        cursor.insertText(QStringLiteral("Párrafo sangrado y justificado"), chars());
        QTextBlockFormat right;
        right.setAlignment(Qt::AlignRight);
        paragraph(cursor, right);
        // The ampersand, the angle brackets and the non-ASCII characters must survive being
        // written into XML; both python-docx and pandoc are expected to read them back unchanged.
        cursor.insertText(QStringLiteral("A la derecha: 1.250,50 € <&> «ñ»"), chars());

        heading(cursor, QStringLiteral("1.1 Clientes"), 2, 1, false);
        paragraph(cursor);
        QTextListFormat numbered;
        numbered.setStyle(QTextListFormat::ListDecimal);
        // createList turns the empty block just inserted into the first item of a decimal list.
        cursor.createList(numbered);
        cursor.insertText(QStringLiteral("Primero"), chars());
        // insertBlock() without a format keeps the new block in the same list, so "Segundo" is
        // item 2. Pandoc is expected to show "1.  Primero" and "2.  Segundo".
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("Segundo"), chars());
        QTextBlockFormat plain;
        paragraph(cursor, plain);
        // If the new block is still in the list, it is taken out, so "Entre listas" is expected to
        // read back as not numbered.
        if (QTextList *list = cursor.currentList())
            list->remove(cursor.block());
        cursor.insertText(QStringLiteral("Entre listas"), chars());
        paragraph(cursor);
        QTextListFormat bullets;
        bullets.setStyle(QTextListFormat::ListDisc);
        // A separate disc list with a single item; its row only checks that the item is numbered.
        cursor.createList(bullets);
        cursor.insertText(QStringLiteral("Viñeta"), chars());
        paragraph(cursor, plain);
        // Same step as after the first list, so the next paragraph is plain.
        if (QTextList *list = cursor.currentList())
            list->remove(cursor.block());
        // A figure field shows its figure.
        cursor.insertText(QStringLiteral("Ventas: "), chars());
        // The figure's shown text follows the "Ventas: " run in the same block. The paragraph is
        // expected to read back as "Ventas: 655.934 €".
        FigureField::Insert(cursor, {7, QStringLiteral("Ventas"), 0, 1, QStringLiteral(" €")},
                            QStringLiteral("655.934 €"));

        // Level 3 with entry 2; the table follows it directly.
        heading(cursor, QStringLiteral("1.1.1 Zona"), 3, 2, false);
        insertTable(cursor);
        paragraph(cursor);
        // The 40 x 20 bitmap is shown at 80 x 40. The picture test expects the displayed size in
        // the package and the original PNG bytes as image1.png.
        EmbeddedPicture::InsertBitmap(cursor, png(40, 20), QStringLiteral("Logo"), QSizeF(80, 40));
        // Rendered at 300 dpi, a 300 px wide chart becomes 300 / 96 * 300 = 937.5, so 938 pixels.
        // Its 150 px height becomes 468.75, so 469. The picture test expects exactly these.
        EmbeddedPicture::InsertVector(cursor, svg(300, 150), RichText::ChartItemName(7), QSizeF(300, 150));
        // The wide chart gets its own paragraph.
        paragraph(cursor);
        // Wider than the text area of A4 with 2 cm margins (642 pixels).
        EmbeddedPicture::InsertVector(cursor, svg(1000, 250), RichText::ChartItemName(8), QSizeF(1000, 250));

        QTextBlockFormat breakBefore;
        // The contents title starts a new page, so its paragraphs row expects pageBreakBefore.
        breakBefore.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        paragraph(cursor, breakBefore);
        cursor.insertText(QStringLiteral("INDICE DE CONTENIDOS"), chars(16, true));
        // The title's block is the current one, so the next block, inserted by the first
        // contentsLine, has this number. ContentsFirstBlock together with ContentsCount 3 in
        // initTestCase covers exactly the three lines below.
        contentsFirst = cursor.block().blockNumber() + 1;
        // The right stop at 642 px is expected back as 642 * 15 = 9630 twips, since there are 1440
        // twips and 96 px to the inch.
        contentsLine(cursor, QStringLiteral("Mercado"), 0, 2, 642);
        contentsLine(cursor, QStringLiteral("Clientes"), 1, 2, 642);
        contentsLine(cursor, QStringLiteral("Zona"), 2, 3, 642);
    }

    // Title row across the table, a heading row, three body rows; fixed
    // widths, a border, shaded header cells.
    static void insertTable(QTextCursor &cursor)
    {
        // Fixed pixel widths are expected back in EMU: 150 px * 9525 = 1,428,750 for the first
        // column and 762,000 for the others.
        QTextTableFormat format;
        format.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 150),
                                          QTextLength(QTextLength::FixedLength, 80),
                                          QTextLength(QTextLength::FixedLength, 80)});
        format.setBorder(1);
        format.setBorderBrush(Qt::black);
        format.setCellPadding(2);
        // Two header rows: the title row and the year row. The table test expects only rows 0 and
        // 1 to be marked as headers.
        format.setHeaderRowCount(2);
        QTextTable *table = cursor.insertTable(5, 3, format);
        // Row 0 becomes one cell spanning all three columns. The read-back row 0 is expected to
        // hold the title three times, once for each grid column the cell covers.
        table->mergeCells(0, 0, 1, 3);
        // The texts are in row-major order and looked up as r * 3 + c. The two empty strings sit
        // at the positions covered by the merged title cell and are never written.
        const QStringList texts = {QStringLiteral("Cuenta de Resultados"), {}, {},
                                   QStringLiteral("Año"), QStringLiteral("2026"), QStringLiteral("2027"),
                                   QStringLiteral("Ventas"), QStringLiteral("655.934"), QStringLiteral("789.556"),
                                   QStringLiteral("Coste de ventas"), QStringLiteral("284.954"), QStringLiteral("343.121"),
                                   QStringLiteral("Beneficio después de impuestos"), QStringLiteral("-2.807"),
                                   QStringLiteral("31.918")};
        for (int r = 0; r < 5; ++r) {
            for (int c = 0; c < 3; ++c) {
                QTextTableCell cell = table->cellAt(r, c);
                // For a covered position, cellAt returns the merged cell, whose row and column are
                // its origin. Skipping it keeps the title from being written three times into one
                // cell.
                if (cell.row() != r || cell.column() != c)
                    continue;
                if (r < 2) {
                    QTextTableCellFormat shaded = cell.format().toTableCellFormat();
                    // Only header cells are shaded. The table test reads the fill of each row's
                    // first cell and expects D9D9D9 on rows 0 and 1 and no fill elsewhere.
                    shaded.setBackground(QColor(0xD9, 0xD9, 0xD9));
                    cell.setFormat(shaded);
                }
                // 8 pt text, bold in the two header rows.
                cell.firstCursorPosition().insertText(texts.at(r * 3 + c), chars(8, r < 2));
            }
        }
        // insertTable leaves the cursor in the first cell. Moving to the end puts it after the
        // table, so the next paragraph() starts below the table instead of inside it.
        cursor.movePosition(QTextCursor::End);
    }
};

// Returns an empty path only when the file cannot be opened, which initTestCase and the page test
// turn into a failure. The result of the write itself is not checked.
QString write(const QTextDocument &document, const DocxOptions &options, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(WriteDocx(document, options));
    return path;
}

// Every run of the body's paragraphs, by text.
QJsonObject runWithText(const QJsonObject &read, const QString &text)
{
    // Scans the paragraphs in order and returns the first run whose text matches exactly; an empty
    // object means no run matched.
    for (const QJsonValue &p : read.value(QStringLiteral("paragraphs")).toArray())
        for (const QJsonValue &r : p.toObject().value(QStringLiteral("runs")).toArray())
            if (r.toObject().value(QStringLiteral("text")).toString() == text)
                return r.toObject();
    return {};
}

// Matches the paragraph's whole text, not a part of it, and returns the first match or an empty
// object.
QJsonObject paragraphWithText(const QJsonObject &read, const QString &text)
{
    for (const QJsonValue &p : read.value(QStringLiteral("paragraphs")).toArray())
        if (p.toObject().value(QStringLiteral("text")).toString() == text)
            return p.toObject();
    return {};
}

} // namespace

class TestDocxWriter : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void packageIsSoundAndWellFormed();
    void paragraphs_data();
    void paragraphs();
    void runFormats_data();
    void runFormats();
    void tableKeepsWidthsHeaderRowsAndShading();
    void picturesAreInlineAt300Dpi();
    void contentsAreATocFieldLinkedToTheHeadings();
    void pageSetUpAndDecoration_data();
    void pageSetUpAndDecoration();
    void pandocReadsTheText();
    void documentProperties();

private:
    // Both written files live here; QTemporaryDir deletes them when the test object is destroyed.
    QTemporaryDir m_dir;
    // Built together with the test object, before initTestCase runs, so the document and
    // contentsFirst are ready when it writes.
    Fixture m_fixture;
    QString m_path;      // the fixture written with the report's options
    QJsonObject m_read;  // what python-docx read of it
};

// Writes the fixture once and reads it once; every python-docx test reuses m_read. If no Python
// with python-docx is found, m_read stays empty. The tests that use it begin with
// ORV_REQUIRE_PYTHON_DOCX.
void TestDocxWriter::initTestCase()
{
    QVERIFY(m_dir.isValid());
    DocxOptions options;
    options.Title = QStringLiteral("Plan de empresa 2026-2030");
    // The ampersand here and the angle brackets in the subject have to be escaped in the
    // properties part; documentProperties reads both back.
    options.Author = QStringLiteral("Lucía Tarvo & Cía");
    options.Subject = QStringLiteral("Panadería <artesana>");
    options.ContentsFirstBlock = m_fixture.contentsFirst;
    options.ContentsCount = 3;
    m_path = write(m_fixture.document, options, m_dir.filePath(QStringLiteral("fixture.docx")));
    QVERIFY(!m_path.isEmpty());
    if (!DocxTesting::pythonWithDocx().isEmpty()) {
        QString error;
        m_read = DocxTesting::readDocx(m_path, &error);
        QVERIFY2(!m_read.isEmpty(), qPrintable(error));
    }
}

// Checks the archive with unzip first, then reads each listed part to its end with
// QXmlStreamReader. A missing part fails on its emptiness and a malformed one on hasError, with
// the part's name in the message.
void TestDocxWriter::packageIsSoundAndWellFormed()
{
    ORV_REQUIRE_PROGRAM("unzip", "unzip");
    const QString problems = DocxTesting::unzipProblems(m_path);
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
    for (const char *part : {"[Content_Types].xml", "_rels/.rels", "docProps/core.xml", "docProps/app.xml",
                             "word/document.xml", "word/_rels/document.xml.rels", "word/styles.xml",
                             "word/settings.xml", "word/numbering.xml", "word/header1.xml", "word/footer1.xml"}) {
        const QByteArray xml = DocxTesting::packagePart(m_path, QString::fromLatin1(part));
        QVERIFY2(!xml.isEmpty(), part);
        QXmlStreamReader reader(xml);
        while (!reader.atEnd())
            reader.readNext();
        QVERIFY2(!reader.hasError(), qPrintable(QString::fromLatin1(part) + u": " + reader.errorString()));
    }
    // Every picture is in the package: the logo and two charts.
    QVERIFY(!DocxTesting::packagePart(m_path, QStringLiteral("word/media/image3.png")).isEmpty());
}

void TestDocxWriter::paragraphs_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("style");
    // The outline column is read with toInt(-1), so a paragraph without an outline level compares
    // as -1.
    QTest::addColumn<int>("outline"); // -1: none
    // align uses python-docx's alignment numbering.
    QTest::addColumn<int>("align");   // python-docx: 0 left, 1 centre, 2 right, 3 justify
    QTest::addColumn<bool>("pageBreakBefore");
    QTest::addColumn<bool>("numbered");

    QTest::newRow("cover line") << "Plan de la Panadería" << "Normal" << -1 << 1 << false << false;
    QTest::newRow("chapter") << "1 Mercado" << "Heading 1" << 0 << 0 << true << false;
    QTest::newRow("section") << "1.1 Clientes" << "Heading 2" << 1 << 0 << false << false;
    QTest::newRow("subsection") << "1.1.1 Zona" << "Heading 3" << 2 << 0 << false << false;
    QTest::newRow("justified") << "Párrafo sangrado y justificado" << "Normal" << -1 << 3 << false << false;
    QTest::newRow("right, special characters") << "A la derecha: 1.250,50 € <&> «ñ»" << "Normal" << -1 << 2
                                               << false << false;
    QTest::newRow("numbered item") << "Segundo" << "Normal" << -1 << 0 << false << true;
    QTest::newRow("bullet item") << "Viñeta" << "Normal" << -1 << 0 << false << true;
    QTest::newRow("between lists") << "Entre listas" << "Normal" << -1 << 0 << false << false;
    QTest::newRow("figure field") << "Ventas: 655.934 €" << "Normal" << -1 << 0 << false << false;
    QTest::newRow("contents title") << "INDICE DE CONTENIDOS" << "Normal" << -1 << 0 << true << false;
}

// Each row finds the first paragraph with exactly its text, then compares style, outline level,
// alignment, page break and list membership.
void TestDocxWriter::paragraphs()
{
    ORV_REQUIRE_PYTHON_DOCX();
    QFETCH(QString, text);
    QFETCH(QString, style);
    QFETCH(int, outline);
    QFETCH(int, align);
    QFETCH(bool, pageBreakBefore);
    QFETCH(bool, numbered);
    const QJsonObject p = paragraphWithText(m_read, text);
    QVERIFY2(!p.isEmpty(), qPrintable(text));
    QCOMPARE(p.value(QStringLiteral("style")).toString(), style);
    // A missing key yields -1, which is what every non-heading row expects.
    QCOMPARE(p.value(QStringLiteral("outline")).toInt(-1), outline);
    QCOMPARE(p.value(QStringLiteral("align")).toInt(-1), align);
    QCOMPARE(p.value(QStringLiteral("pageBreakBefore")).toBool(), pageBreakBefore);
    QCOMPARE(p.value(QStringLiteral("numbered")).toBool(), numbered);
}

void TestDocxWriter::runFormats_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("underline");
    QTest::addColumn<double>("size");
    QTest::addColumn<QString>("font");
    // An empty string means the run is expected to carry no colour.
    QTest::addColumn<QString>("color"); // empty: none

    QTest::newRow("plain") << "Texto " << false << false << false << 10.0 << "Arial" << "";
    QTest::newRow("bold") << "negrita" << true << false << false << 10.0 << "Arial" << "";
    QTest::newRow("italic") << "cursiva" << false << true << false << 10.0 << "Arial" << "";
    QTest::newRow("underline") << "subrayado" << false << false << true << 10.0 << "Arial" << "";
    QTest::newRow("colour and size") << "rojo grande" << false << false << false << 14.0 << "Arial" << "C01020";
    QTest::newRow("another font") << "otra letra" << false << false << false << 9.0 << "Liberation Serif" << "";
    // The heading's run reads back at 14 pt bold: chars(16 - 2 * 1, true) in heading().
    QTest::newRow("heading") << "1 Mercado" << true << false << false << 14.0 << "Arial" << "";
}

void TestDocxWriter::runFormats()
{
    ORV_REQUIRE_PYTHON_DOCX();
    QFETCH(QString, text);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(bool, underline);
    QFETCH(double, size);
    QFETCH(QString, font);
    QFETCH(QString, color);
    const QJsonObject run = runWithText(m_read, text);
    QVERIFY2(!run.isEmpty(), qPrintable(text));
    QCOMPARE(run.value(QStringLiteral("bold")).toBool(), bold);
    QCOMPARE(run.value(QStringLiteral("italic")).toBool(), italic);
    QCOMPARE(run.value(QStringLiteral("underline")).toBool(), underline);
    // Sizes are compared exactly, as doubles in points.
    QCOMPARE(run.value(QStringLiteral("size")).toDouble(), size);
    QCOMPARE(run.value(QStringLiteral("font")).toString(), font);
    QCOMPARE(run.value(QStringLiteral("color")).toString(), color);
}

// Checks the one table: column widths in EMU, then each row's cell texts, header flag, cantSplit
// flag and first-cell fill.
void TestDocxWriter::tableKeepsWidthsHeaderRowsAndShading()
{
    ORV_REQUIRE_PYTHON_DOCX();
    const QJsonArray tables = m_read.value(QStringLiteral("tables")).toArray();
    QCOMPARE(tables.size(), 1);
    const QJsonObject table = tables.first().toObject();
    // The columns as wide as in the document.
    const QJsonArray cols = table.value(QStringLiteral("cols")).toArray();
    QCOMPARE(cols.size(), 3);
    // Cast to qint64 before comparing, because the width arrives as a JSON double.
    QCOMPARE(qint64(cols.at(0).toDouble()), 150 * kEmuPerPixel);
    QCOMPARE(qint64(cols.at(1).toDouble()), 80 * kEmuPerPixel);
    QCOMPARE(qint64(cols.at(2).toDouble()), 80 * kEmuPerPixel);
    const QJsonArray rows = table.value(QStringLiteral("rows")).toArray();
    QCOMPARE(rows.size(), 5);
    const QList<QStringList> cells = {
        {QStringLiteral("Cuenta de Resultados"), QStringLiteral("Cuenta de Resultados"), QStringLiteral("Cuenta de Resultados")},
        {QStringLiteral("Año"), QStringLiteral("2026"), QStringLiteral("2027")},
        {QStringLiteral("Ventas"), QStringLiteral("655.934"), QStringLiteral("789.556")},
        {QStringLiteral("Coste de ventas"), QStringLiteral("284.954"), QStringLiteral("343.121")},
        {QStringLiteral("Beneficio después de impuestos"), QStringLiteral("-2.807"), QStringLiteral("31.918")}};
    for (int r = 0; r < rows.size(); ++r) {
        const QJsonObject row = rows.at(r).toObject();
        QStringList texts;
        for (const QJsonValue &cell : row.value(QStringLiteral("cells")).toArray())
            texts << cell.toString();
        QCOMPARE(texts, cells.at(r));
        // The title and the heading row repeat on every page; no row breaks.
        QCOMPARE(row.value(QStringLiteral("header")).toBool(), r < 2);
        QVERIFY(row.value(QStringLiteral("cantSplit")).toBool());
        // Only the first cell's fill is compared; in row 0 that is the merged title cell.
        const QString fill = row.value(QStringLiteral("fills")).toArray().first().toString();
        QCOMPARE(fill, r < 2 ? QStringLiteral("D9D9D9") : QString());
    }
}

// python-docx supplies the displayed sizes; the media parts are read straight from the package.
void TestDocxWriter::picturesAreInlineAt300Dpi()
{
    ORV_REQUIRE_PYTHON_DOCX();
    ORV_REQUIRE_PROGRAM("unzip", "unzip");
    const QJsonArray pictures = m_read.value(QStringLiteral("pictures")).toArray();
    QCOMPARE(pictures.size(), 3);
    // Divides EMU by 9525 with integer division, so a size is truncated to whole pixels. That is
    // why the narrowed chart is allowed a one-pixel error.
    const auto size = [&](int i) {
        const QJsonObject p = pictures.at(i).toObject();
        return QSize(int(qint64(p.value(QStringLiteral("width")).toDouble()) / kEmuPerPixel),
                     int(qint64(p.value(QStringLiteral("height")).toDouble()) / kEmuPerPixel));
    };
    // At their displayed size; the wide chart narrowed to the text area of
    // A4 with 2 cm margins (170 mm), keeping its proportions.
    QCOMPARE(size(0), QSize(80, 40));
    QCOMPARE(size(1), QSize(300, 150));
    // 170 mm * 96 / 25.4 is about 642.5 px. The 1000 x 250 chart keeps its 4:1 ratio, so its
    // height is expected near 160.6 px.
    const double textWidth = 170.0 * 96 / 25.4;
    QVERIFY(qAbs(size(2).width() - textWidth) <= 1);
    QVERIFY(qAbs(size(2).height() - textWidth / 4) <= 1);
    // The logo keeps its own bytes; the charts are PNG at 300 dpi.
    QCOMPARE(DocxTesting::packagePart(m_path, QStringLiteral("word/media/image1.png")), png(40, 20));
    const QImage chart = QImage::fromData(DocxTesting::packagePart(m_path, QStringLiteral("word/media/image2.png")));
    // A 300 x 150 px chart at 300 dpi: 937.5 and 468.75, rounded to 938 x 469.
    QCOMPARE(chart.size(), QSize(938, 469));
    // Pixel (400, 200) lies inside the 938 x 469 image, where the rectangle's fill is expected.
    QCOMPARE(QColor(chart.pixel(400, 200)), QColor(0x30, 0x60, 0xC0));
}

void TestDocxWriter::contentsAreATocFieldLinkedToTheHeadings()
{
    ORV_REQUIRE_PYTHON_DOCX();
    // Field instructions are trimmed before comparing, so surrounding spaces in the written
    // instruction do not matter.
    const QJsonArray instructions = m_read.value(QStringLiteral("instructions")).toArray();
    QStringList fields;
    for (const QJsonValue &i : instructions)
        fields << i.toString().trimmed();
    // The whole field list is joined into the failure message to show what was actually found.
    QVERIFY2(fields.contains(QStringLiteral("TOC \\o \"1-3\" \\h \\z \\u")), qPrintable(fields.join(u'|')));
    // Our lines are the field's shown result: text, a right tab with a dot
    // leader, the page; indented by level through the contents styles.
    const QList<std::tuple<QString, QString>> lines = {{QStringLiteral("Mercado\t2"), QStringLiteral("toc 1")},
                                                       {QStringLiteral("Clientes\t2"), QStringLiteral("toc 2")},
                                                       {QStringLiteral("Zona\t3"), QStringLiteral("toc 3")}};
    for (const auto &[text, style] : lines) {
        const QJsonObject p = paragraphWithText(m_read, text);
        QVERIFY2(!p.isEmpty(), qPrintable(text));
        QCOMPARE(p.value(QStringLiteral("style")).toString(), style);
        const QJsonArray tabs = p.value(QStringLiteral("tabs")).toArray();
        QCOMPARE(tabs.size(), 1);
        QCOMPARE(tabs.first().toObject().value(QStringLiteral("val")).toString(), QStringLiteral("right"));
        QCOMPARE(tabs.first().toObject().value(QStringLiteral("leader")).toString(), QStringLiteral("dot"));
        // 642 px * 15 twips per pixel = 9630.
        QCOMPARE(tabs.first().toObject().value(QStringLiteral("pos")).toInt(), 642 * 15);
    }
    // Each line leads to its heading's bookmark.
    const auto strings = [&](const char *key) {
        QStringList list;
        for (const QJsonValue &v : m_read.value(QLatin1String(key)).toArray())
            list << v.toString();
        return list;
    };
    const QStringList targets = {QStringLiteral("_Toc0"), QStringLiteral("_Toc1"), QStringLiteral("_Toc2")};
    // Bookmarks and hyperlink anchors must be the same three names in the same order, so each line
    // links to the heading with the matching entry.
    QCOMPARE(strings("bookmarks"), targets);
    QCOMPARE(strings("anchors"), targets);
}

void TestDocxWriter::pageSetUpAndDecoration_data()
{
    QTest::addColumn<QSizeF>("paper");
    QTest::addColumn<QMarginsF>("margins");
    QTest::addColumn<bool>("autoHeader");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("footer");

    // QMarginsF is left, top, right, bottom, so this row asks for 20 mm left, 25 top, 15 right and
    // 30 bottom. The expected header and footer join the left and right parts with a tab, and the
    // footer's page number reads as 1.
    QTest::newRow("A4, automatic header") << QSizeF(210, 297) << QMarginsF(20, 25, 15, 30) << true
                                          << "Plan 2027\tPanadería Sol" << "Sevilla\t1";
    // 279.4 is wider than 215.9, so this row expects landscape orientation (1). With AutoHeader
    // off, the header and footer come from the separate documents instead of the left and right
    // texts.
    QTest::newRow("letter landscape, plan's own header")
        << QSizeF(279.4, 215.9) << QMarginsF(10, 12, 10, 14) << false << "Cabecera propia" << "Pie propio\t1";
}

void TestDocxWriter::pageSetUpAndDecoration()
{
    ORV_REQUIRE_PYTHON_DOCX();
    QFETCH(QSizeF, paper);
    QFETCH(QMarginsF, margins);
    QFETCH(bool, autoHeader);
    QFETCH(QString, header);
    QFETCH(QString, footer);
    // Both separate documents and all the automatic texts are set for every row; only AutoHeader
    // decides which ones are expected in the output.
    QTextDocument ownHeader;
    QTextCursor(&ownHeader).insertText(QStringLiteral("Cabecera propia"));
    QTextDocument ownFooter;
    QTextCursor(&ownFooter).insertText(QStringLiteral("Pie propio"));
    DocxOptions options;
    options.PaperMm = paper;
    options.MarginsMm = margins;
    options.AutoHeader = autoHeader;
    options.HeaderLeft = QStringLiteral("Plan 2027");
    options.HeaderRight = QStringLiteral("Panadería Sol");
    options.FooterLeft = QStringLiteral("Sevilla");
    options.Header = &ownHeader;
    options.Footer = &ownFooter;
    options.HeaderFromEdgeMm = 8;
    options.FooterFromEdgeMm = 9;
    // Writes to its own file and reads it here, independent of m_read. An empty path from write
    // shows up as an empty section, and the reader's error is reported.
    const QString path = write(m_fixture.document, options, m_dir.filePath(QStringLiteral("page.docx")));
    QString error;
    const QJsonObject section = DocxTesting::readDocx(path, &error).value(QStringLiteral("section")).toObject();
    QVERIFY2(!section.isEmpty(), qPrintable(error));
    // Converts EMU to millimetres. Every page measure is allowed 0.1 mm of rounding.
    const auto mm = [&](const char *key) { return section.value(QLatin1String(key)).toDouble() / kEmuPerMm; };
    QVERIFY(qAbs(mm("width") - paper.width()) < 0.1);
    QVERIFY(qAbs(mm("height") - paper.height()) < 0.1);
    QCOMPARE(section.value(QStringLiteral("orientation")).toInt(), paper.width() > paper.height() ? 1 : 0);
    QVERIFY(qAbs(mm("left") - margins.left()) < 0.1);
    QVERIFY(qAbs(mm("top") - margins.top()) < 0.1);
    QVERIFY(qAbs(mm("right") - margins.right()) < 0.1);
    QVERIFY(qAbs(mm("bottom") - margins.bottom()) < 0.1);
    QVERIFY(qAbs(mm("headerDistance") - 8) < 0.1);
    QVERIFY(qAbs(mm("footerDistance") - 9) < 0.1);
    // The cover has neither; every other page has both, and the page
    // number is a PAGE field.
    QVERIFY(section.value(QStringLiteral("differentFirst")).toBool());
    // The cover page gets a separate first-page header and footer, which are expected to be empty.
    QCOMPARE(section.value(QStringLiteral("firstHeader")).toString(), QString());
    QCOMPARE(section.value(QStringLiteral("firstFooter")).toString(), QString());
    QCOMPARE(section.value(QStringLiteral("header")).toString(), header);
    QCOMPARE(section.value(QStringLiteral("footer")).toString(), footer);
    // The spaces around PAGE make the check match a field instruction, not the word inside other
    // text.
    QVERIFY(section.value(QStringLiteral("footerXml")).toString().contains(QStringLiteral(" PAGE ")));
}

// Needs only pandoc, not python-docx, and reads the file written in initTestCase.
void TestDocxWriter::pandocReadsTheText()
{
    ORV_REQUIRE_PROGRAM("pandoc", "pandoc");
    const QString text = DocxTesting::pandocText(m_path);
    // Each expected string is searched anywhere in pandoc's plain text. The list items are
    // expected as pandoc's "1.  " numbering, with two spaces.
    for (const char *expected : {"Plan de la Panadería", "Texto negritacursivasubrayadorojo grandeotra letra",
                                 "A la derecha: 1.250,50 € <&> «ñ»", "1.  Primero", "2.  Segundo", "Viñeta",
                                 "Ventas: 655.934 €", "Beneficio después de impuestos", "789.556", "-2.807"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(QString::fromUtf8(expected) + u'\n' + text));
    // Pandoc sees the headings as headings, by level.
    const QString markdown = DocxTesting::pandocText(m_path, QStringLiteral("markdown"));
    // Each heading's level is expected from the number of #. The \** allows pandoc's bold markers
    // before the heading text, and the dots are escaped for the regular expression.
    for (const char *expected : {"^# \\**1 Mercado", "^## \\**1\\.1 Clientes", "^### \\**1\\.1\\.1 Zona"})
        QVERIFY2(markdown.contains(QRegularExpression(QLatin1String(expected), QRegularExpression::MultilineOption)),
                 qPrintable(markdown));
}

// Compares the core properties read back by python-docx with the options set in initTestCase,
// special characters included.
void TestDocxWriter::documentProperties()
{
    ORV_REQUIRE_PYTHON_DOCX();
    const QJsonObject core = m_read.value(QStringLiteral("core")).toObject();
    QCOMPARE(core.value(QStringLiteral("title")).toString(), QStringLiteral("Plan de empresa 2026-2030"));
    QCOMPARE(core.value(QStringLiteral("author")).toString(), QStringLiteral("Lucía Tarvo & Cía"));
    QCOMPARE(core.value(QStringLiteral("subject")).toString(), QStringLiteral("Panadería <artesana>"));
}

QTEST_MAIN(TestDocxWriter)
#include "tst_docxwriter.moc"
