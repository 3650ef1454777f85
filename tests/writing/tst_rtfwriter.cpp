// The RTF writer: its output read back by our reader keeps text, formats,
// tables and pictures; the bytes are plain ASCII with \uN and a Windows-1252
// fallback for every character outside ASCII.

#include "rtfreader.h"
#include "rtfwriter.h"

#include "embeddedpicture.h"
#include "richtextsamples.h"

#include <QBuffer>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace {

// The document written as RTF and read back into a new document.
void readBack(const QTextDocument &source, QTextDocument *target)
{
    // The cursor starts at the beginning of the empty target, so positions given to formatAt on
    // the target count from the start of the read-back text.
    QTextCursor cursor(target);
    ReadRtf(WriteRtf(source), cursor);
}

QTextCharFormat formatAt(QTextDocument *document, int position)
{
    QTextCursor cursor(document);
    // A cursor's char format is that of the character before it, so the cursor goes one past the
    // position to report the character at the position itself; position 0 therefore reads the
    // first character.
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

QString rawText(const QTextDocument &document)
{
    // toRawText keeps paragraph separators (U+2029), which become '\n' so results compare against
    // plain literals; line separators (U+2028) stay as they are, so the tab-and-line-break row can
    // compare its U+2028 directly.
    return document.toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

// Each \pict group of the RTF: its control words and its bytes.
struct WrittenPicture {
    // The control words from just after the opening brace up to the first newline, e.g.
    // \pict\pngblip\picw64...
    QByteArray words;
    // The picture data between that newline and the next closing brace, decoded from hexadecimal.
    QByteArray bytes;
};
QList<WrittenPicture> writtenPictures(const QByteArray &rtf)
{
    QList<WrittenPicture> pictures;
    // Each search starts one past the previous match, so every \pict group is found once, in the
    // order it appears in the RTF.
    for (qsizetype at = rtf.indexOf("{\\pict"); at >= 0; at = rtf.indexOf("{\\pict", at + 1)) {
        const qsizetype wordsEnd = rtf.indexOf('\n', at);
        const qsizetype end = rtf.indexOf('}', wordsEnd);
        // mid(at + 1, ...) drops the '{'; fromHex skips the newline at wordsEnd and any other
        // non-hex character, leaving only the picture's bytes.
        pictures.append({rtf.mid(at + 1, wordsEnd - at - 1),
                         QByteArray::fromHex(rtf.mid(wordsEnd, end - wordsEnd))});
    }
    return pictures;
}

// Encodes the image in memory in the given format, to build test bitmaps of a kind the writer must
// either keep or convert.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A chart snapshot of one colour.
QByteArray plainSvg(const QColor &color)
{
    // The rectangle covers the whole 40×20 canvas, so every pixel of the rasterised picture,
    // corners included, must have the colour.
    return "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20'><rect width='40' height='20' fill='"
        + color.name().toLatin1() + "'/></svg>";
}

} // namespace

// Each slot builds a document, writes it with WriteRtf and checks either the written bytes or what
// ReadRtf rebuilds from them.
class TestRtfWriter : public QObject {
    Q_OBJECT

private slots:
    void asciiWithFallbacks_data();
    void asciiWithFallbacks();
    void formattedTextReadsBack();
    void tableReadsBack();
    void picturesReadBack();
    void bitmapsKeepTheirBytes_data();
    void bitmapsKeepTheirBytes();
    void chartsAtPrintResolutionInOrder();
    void listsBecomeText();
};

void TestRtfWriter::asciiWithFallbacks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("euro") << QStringLiteral("10 €") << QByteArray("10 \\u8364\\'80");
    // ñ is U+00F1 = 241 and ó is U+00F3 = 243; in Windows-1252 their bytes equal their code
    // points, giving \'f1 and \'f3.
    QTest::newRow("accents") << QStringLiteral("año acción") << QByteArray("a\\u241\\'f1o acci\\u243\\'f3n");
    QTest::newRow("outside 1252") << QStringLiteral("α") << QByteArray("\\u945?");
    QTest::newRow("high unit is negative") << QStringLiteral("\uFB01") << QByteArray("\\u-1279?");
    // Braces and backslash are RTF syntax, so each one is written with a backslash in front of it.
    QTest::newRow("braces and backslash") << QStringLiteral("a{b}\\c") << QByteArray("a\\{b\\}\\\\c");
    // A tab becomes \tab and U+2028 becomes \line, each followed by the space that ends the
    // control word rather than a space of the text.
    QTest::newRow("tab and line break") << QStringLiteral("a\tb\u2028c") << QByteArray("a\\tab b\\line c");
}

void TestRtfWriter::asciiWithFallbacks()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, written);
    QTextDocument document;
    QTextCursor(&document).insertText(text);
    const QByteArray rtf = WriteRtf(document);
    QVERIFY2(rtf.contains(written), rtf.constData());
    // Any byte of 0x80 or more fails the test, so characters beyond ASCII may appear only through
    // escapes.
    for (char c : rtf)
        QVERIFY(uchar(c) < 0x80);
    QTextDocument back;
    readBack(document, &back);
    QCOMPARE(rawText(back), text);
}

void TestRtfWriter::formattedTextReadsBack()
{
    QTextDocument source;
    Samples::formattedText(&source);
    QTextDocument back;
    readBack(source, &back);
    QCOMPARE(rawText(back), rawText(source));

    // Offset 0 is the title's first character.
    const QTextCharFormat title = formatAt(&back, 0);
    QCOMPARE(title.fontWeight(), int(QFont::Bold));
    QCOMPARE(title.fontPointSize(), 14.0);
    QCOMPARE(title.fontFamilies().toStringList(), QStringList{QStringLiteral("Arial")});
    // Offset 20 must fall in a run that is italic, underlined and struck out together, dark red on
    // yellow, and not bold.
    const QTextCharFormat mixed = formatAt(&back, 20);
    QVERIFY(mixed.fontItalic() && mixed.fontUnderline() && mixed.fontStrikeOut());
    QVERIFY(mixed.fontWeight() != QFont::Bold);
    QCOMPARE(mixed.foreground().color(), QColor(128, 0, 0));
    QCOMPARE(mixed.background().color(), QColor(255, 255, 0));
    // The link is located by its text, so the check does not depend on where the sample places it.
    const int link = int(rawText(back).indexOf(QStringLiteral("enlace")));
    QCOMPARE(formatAt(&back, link).anchorHref(), QStringLiteral("https://example.org/plan"));

    // The second block is the centred one; its margins, indent and tab stops must come back with
    // exactly the compared values.
    const QTextBlockFormat centred = back.begin().next().blockFormat();
    QCOMPARE(centred.alignment(), Qt::AlignHCenter);
    QCOMPARE(centred.leftMargin(), 12.0);
    QCOMPARE(centred.textIndent(), 18.0);
    QCOMPARE(centred.topMargin(), 6.0);
    QCOMPARE(centred.tabPositions().size(), 2);
    // The second tab stop must keep both its right alignment and its position of 200.
    QCOMPARE(centred.tabPositions().at(1).type, QTextOption::RightTab);
    QCOMPARE(centred.tabPositions().at(1).position, 200.0);
    const QTextBlockFormat broken = back.lastBlock().blockFormat();
    // pageBreakPolicy is a flag set, so the test masks for AlwaysBefore instead of comparing the
    // whole policy.
    QVERIFY(broken.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
    QCOMPARE(broken.alignment(), Qt::AlignJustify);
}

void TestRtfWriter::tableReadsBack()
{
    QTextDocument source;
    Samples::mergedTable(&source);
    QTextDocument back;
    readBack(source, &back);
    QCOMPARE(rawText(back), rawText(source));
    // The table is the first child frame of the root frame; value(0) gives null when there is
    // none, which the next check catches.
    QTextTable *table = qobject_cast<QTextTable *>(back.rootFrame()->childFrames().value(0));
    QVERIFY(table);
    QCOMPARE(table->rows(), 3);
    QCOMPARE(table->columns(), 3);
    // Row 1 starts with a cell spanning two columns; its text is compared with the source's cell
    // rather than a literal.
    const QTextTableCell merged = table->cellAt(1, 0);
    QCOMPARE(merged.columnSpan(), 2);
    QTextTable *original = qobject_cast<QTextTable *>(source.rootFrame()->childFrames().value(0));
    QCOMPARE(merged.firstCursorPosition().block().text(),
             original->cellAt(1, 0).firstCursorPosition().block().text());
    QCOMPARE(merged.format().background().color(), QColor(0, 160, 0));
    // Numbers in cells keep their formatted text with three decimals.
    QCOMPARE(table->cellAt(2, 2).firstCursorPosition().block().text(), QStringLiteral("2.100"));
    QCOMPARE(formatAt(&back, table->cellAt(0, 1).firstPosition()).fontWeight(), int(QFont::Bold));
    QCOMPARE(table->format().headerRowCount(), 1);
    QVERIFY(table->format().border() > 0);
    // 120 px fixed, 30 % of the text width, the rest shared.
    const QList<QTextLength> widths = table->format().columnWidthConstraints();
    QCOMPARE(widths.value(0), QTextLength(QTextLength::FixedLength, 120));
    // 30 % of 9637 is 2891.1, and dividing by 15 twips per 96-dpi pixel gives about 192.7; the
    // read-back width may differ from that by less than one.
    QVERIFY(qAbs(widths.value(1).rawValue() - 9637 * 0.30 / 15) < 1);
    // Text after the table must come back outside it, as the document's last block.
    QCOMPARE(back.lastBlock().text(), QStringLiteral("Texto tras la tabla."));
}

// Chart snapshots come back as bitmaps at print resolution and at the size
// the user gave them; bitmaps keep their original PNG bytes.
void TestRtfWriter::picturesReadBack()
{
    QTextDocument source;
    Samples::namedObjects(&source);
    QTextDocument back;
    readBack(source, &back);
    QCOMPARE(rawText(back), rawText(source));
    const QList<EmbeddedPicture::Item> items = EmbeddedPicture::Items(&back);
    // Two pictures in document order: the chart first, shown at 320×200 while its natural size is
    // 1000×625, the same 1.6 ratio of width to height.
    QCOMPARE(items.size(), 2);
    QCOMPARE(items.at(0).size, QSizeF(320, 200));
    QCOMPARE(items.at(0).naturalSize, QSizeF(1000, 625));
    // Rasterising at 50×30 samples the chart: red near the corner at (2, 2) and blue at the centre
    // (25, 15).
    const QImage chart = EmbeddedPicture::Rasterise(&back, items.at(0).position, QSize(50, 30));
    QCOMPARE(chart.pixelColor(2, 2), QColor(255, 0, 0));
    QCOMPARE(chart.pixelColor(25, 15), QColor(0, 0, 255));
    QCOMPARE(items.at(1).size, QSizeF(80, 40));
    const QTextFormat logo = EmbeddedPicture::PictureFormat(&back, items.at(1).position);
    // The logo's stored bytes must equal the sample PNG byte for byte, not a re-encoding of it.
    QCOMPARE(logo.property(EmbeddedPicture::ImageBytesProperty).toByteArray(), Samples::logoPng());
    QTextTable *table = qobject_cast<QTextTable *>(back.rootFrame()->childFrames().value(0));
    QVERIFY(table);
    // The same sample also holds a table, whose negative three-decimal number must survive the
    // round trip.
    QCOMPARE(table->cellAt(1, 1).firstCursorPosition().block().text(), QStringLiteral("-4.000"));
}

// PNG and JPEG pictures go out as the user's own bytes, with the control
// word of their kind; other kinds are converted to PNG.
void TestRtfWriter::bitmapsKeepTheirBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("kind");
    // original tells whether the written bytes must equal the input; when it is false only the
    // decoded pixels are compared.
    QTest::addColumn<bool>("original");
    QImage photo(64, 48, QImage::Format_RGB32);
    photo.fill(QColor(30, 160, 90));
    // The PNG is 64×48 like the photo, so every row expects the same \picw64\pich48.
    QTest::newRow("PNG") << Samples::logoPng(64, 48) << QByteArray("\\pngblip") << true;
    QTest::newRow("JPEG") << encoded(photo, "JPEG") << QByteArray("\\jpegblip") << true;
    QTest::newRow("BMP") << encoded(photo, "BMP") << QByteArray("\\pngblip") << false;
}

void TestRtfWriter::bitmapsKeepTheirBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, kind);
    QFETCH(bool, original);
    QTextDocument source;
    QTextCursor cursor(&source);
    // Shown at 128×96 while the image is 64×48: \picw and \pich take the image's pixels, and the
    // goal sizes take the shown size in twips, 128 × 15 = 1920 and 96 × 15 = 1440.
    QVERIFY(EmbeddedPicture::InsertBitmap(cursor, bytes, QStringLiteral("Foto"), QSizeF(128, 96)));
    const QList<WrittenPicture> pictures = writtenPictures(WriteRtf(source));
    QCOMPARE(pictures.size(), 1);
    QVERIFY2(pictures.first().words.startsWith(QByteArray("\\pict" + kind + "\\picw64\\pich48\\picwgoal1920\\pichgoal1440")),
             pictures.first().words.constData());
    if (original)
        QCOMPARE(pictures.first().bytes, bytes);
    // Converting both decoded images to RGB32 makes the comparison about pixel values alone,
    // whatever format each decoder returns.
    QCOMPARE(QImage::fromData(pictures.first().bytes).convertToFormat(QImage::Format_RGB32),
             QImage::fromData(bytes).convertToFormat(QImage::Format_RGB32));
}

// Chart snapshots are drawn at 300 dpi of their displayed size (several at
// once) and each lands where its chart is.
void TestRtfWriter::chartsAtPrintResolutionInOrder()
{
    // Nine charts of different colours, so a picture placed where another chart belongs shows up
    // as a wrong colour.
    const QList<QColor> colors = {Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta, Qt::yellow,
                                  Qt::gray, Qt::darkRed, Qt::darkGreen};
    QTextDocument source;
    QTextCursor cursor(&source);
    for (int i = 0; i < colors.size(); ++i) {
        cursor.insertText(QStringLiteral("Gráfico %1: ").arg(i));
        // Chart i gets the item name for number i + 1 and a width growing by 8 px, from 96 to 160,
        // so each picture also has a different size.
        EmbeddedPicture::InsertVector(cursor, plainSvg(colors.at(i)), RichText::ChartItemName(i + 1),
                                      QSizeF(96 + 8 * i, 48));
        cursor.insertBlock();
    }
    const QByteArray rtf = WriteRtf(source);
    const QList<WrittenPicture> pictures = writtenPictures(rtf);
    QCOMPARE(pictures.size(), colors.size());
    for (int i = 0; i < colors.size(); ++i) {
        // At 300 dpi a 96-dpi size scales by 300/96: for i = 1, 104 × 300 / 96 = 325 px wide, and
        // the height of 48 gives 150.
        const QSize pixels((96 + 8 * i) * 300 / 96, 150);
        // Goal sizes are in twips, 15 per 96-dpi pixel: for i = 1, 104 × 15 = 1560, and 48 × 15 =
        // 720 for every chart.
        const QByteArray words = "\\pict\\pngblip\\picw" + QByteArray::number(pixels.width())
            + "\\pich150\\picwgoal" + QByteArray::number((96 + 8 * i) * 15) + "\\pichgoal720";
        QVERIFY2(pictures.at(i).words.startsWith(words), pictures.at(i).words.constData());
        const QImage image = QImage::fromData(pictures.at(i).bytes, "PNG");
        QCOMPARE(image.size(), pixels);
        // 11811 dots per metre is 300 dpi, as 300 / 0.0254 ≈ 11811.02.
        QCOMPARE(image.dotsPerMeterX(), 11811);
        QCOMPARE(image.pixelColor(pixels.width() / 2, 75), colors.at(i));
        // The corner pixel shows that the drawing fills the whole bitmap, with no margin.
        QCOMPARE(image.pixelColor(0, 0), colors.at(i));
    }
    QTextDocument back;
    QTextCursor into(&back);
    ReadRtf(rtf, into);
    // Read back, the text between the charts must be unchanged.
    QCOMPARE(rawText(back), rawText(source));
}

void TestRtfWriter::listsBecomeText()
{
    QTextDocument source;
    Samples::nestedLists(&source);
    QTextDocument back;
    readBack(source, &back);
    // List markers become literal text followed by a tab: a bullet for the outer items and 1., 2.
    // for the nested numbered ones.
    QCOMPARE(rawText(back), QStringLiteral("Objetivos:\n\u2022\tVender más\n1.\ten España\n2.\ten Portugal\n"
                                           "\u2022\tReducir costes\nFin."));
    const QTextBlock inner = back.begin().next().next();
    // The third block is the first numbered item; its left margin must exceed the bullet item's,
    // so the nesting stays visible as indentation.
    QVERIFY(inner.blockFormat().leftMargin() > back.begin().next().blockFormat().leftMargin());
}

QTEST_MAIN(TestRtfWriter)
#include "tst_rtfwriter.moc"
