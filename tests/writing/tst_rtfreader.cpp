// The RTF reader: a table of RTF snippets and the text and formats they give,
// tables, pictures, reading into the middle of a document, and a smoke run of
// the fuzz corpus inputs and random mutations of them.

#include "rtfreader.h"

#include "embeddedpicture.h"
#include "richtextsamples.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QRandomGenerator>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace {

// Reads the RTF through a cursor at the document's start and turns paragraph separators into '\n'.
// So "a\par b" gives "a\nb", while \line stays U+2028.
QString readText(const QByteArray &rtf, QTextDocument *document)
{
    QTextCursor cursor(document);
    ReadRtf(rtf, cursor);
    // The raw text keeps line separators and non-breaking spaces.
    return document->toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

// charFormat() gives the format of the character before the cursor, so placing it at position + 1
// reads the character at position. For example, position 1 in "abc" reads 'b'.
QTextCharFormat formatAt(QTextDocument *document, int position)
{
    QTextCursor cursor(document);
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

// A \pict group of the sample PNG in hex. picw/pich is the pixel size and picwgoal/pichgoal the
// displayed size in twips, which the tests expect divided by 15. For example, 1200 x 600 gives 80
// x 40.
QByteArray pngRtf(int width, int height, int goalWidth, int goalHeight)
{
    return "{\\pict\\pngblip\\picw" + QByteArray::number(width) + "\\pich" + QByteArray::number(height)
        + "\\picwgoal" + QByteArray::number(goalWidth) + "\\pichgoal" + QByteArray::number(goalHeight) + ' '
        + Samples::logoPng(width, height).toHex() + '}';
}

} // namespace

class TestRtfReader : public QObject {
    Q_OBJECT

private slots:
    void text_data();
    void text();
    void formats_data();
    void formats();
    void paragraphs();
    void tableWithMergedCells();
    void pictureAtDisplayedSize();
    void picturesThatDoNotDecode();
    void naturalSizeInLaidOutDocument();
    void insertsAtCursor();
    void libreOfficeDocuments();
    void seedsAndMutations();
};

void TestRtfReader::text_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::newRow("unicode with fallback") << QByteArray("{\\rtf1\\ansi Precio: 10\\u8364? neto}")
                                           << QStringLiteral("Precio: 10€ neto");
    QTest::newRow("hex byte in 1252") << QByteArray("{\\rtf1\\ansi\\ansicpg1252 m\\'e1s a\\'f1o}")
                                      << QStringLiteral("más año");
    // \ansicpg changes the code page used for \' bytes.
    QTest::newRow("ansicpg 1251") << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'eb\\'e0\\'ed}")
                                  << QStringLiteral("План");
    // \fcharset238 belongs to font f1 only inside its group, so the same byte \'f8 gives a
    // different letter inside and after {\f1 ...}.
    QTest::newRow("font charset 238")
        << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset238 Arial CE;}}\\'e1{\\f1 \\'f8}\\'f8}")
        << QStringLiteral("ářø");
    QTest::newRow("euro byte in 1252") << QByteArray("{\\rtf1\\ansi 5 \\'80}") << QStringLiteral("5 €");
    QTest::newRow("uc2 skips two") << QByteArray("{\\rtf1\\uc2 a\\u225\\'e1\\'e1b}") << QStringLiteral("aáb");
    QTest::newRow("uc0 skips none") << QByteArray("{\\rtf1\\uc0 a\\u225 b}") << QStringLiteral("aáb");
    // The closing brace cuts the three-character fallback short, so "xy" is kept.
    QTest::newRow("fallback ends with group")
        << QByteArray("{\\rtf1 {\\uc3\\u8364}xy}") << QStringLiteral("€xy");
    QTest::newRow("surrogate pair") << QByteArray("{\\rtf1 \\u-10179?\\u-8704?}")
                                    << QString::fromUcs4(U"\U0001F600");
    QTest::newRow("nested groups") << QByteArray("{\\rtf1 a{\\b b{\\i c}d}e}") << QStringLiteral("abcde");
    // Unknown words are dropped along with their numeric parameters, including negative ones.
    QTest::newRow("unknown control words") << QByteArray("{\\rtf1 \\foo12 a\\barbaz b\\zz-3 c}")
                                           << QStringLiteral("abc");
    // A \* destination is skipped whole, nested groups included.
    QTest::newRow("ignorable destination") << QByteArray("{\\rtf1 a{\\*\\xyz oculto {anidado}}b}")
                                           << QStringLiteral("ab");
    QTest::newRow("known skipped destinations")
        << QByteArray("{\\rtf1{\\info{\\title T}}{\\stylesheet{\\s0 Normal;}}{\\header cabecera}a}")
        << QStringLiteral("a");
    // Missing closing braces keep the text read so far.
    QTest::newRow("missing closing braces") << QByteArray("{\\rtf1 {\\b abc") << QStringLiteral("abc");
    // Reading stops once the outermost group closes, so " def" is dropped.
    QTest::newRow("extra closing brace ends") << QByteArray("{\\rtf1 abc}} def") << QStringLiteral("abc");
    QTest::newRow("no rtf header") << QByteArray("solo texto") << QStringLiteral("solo texto");
    QTest::newRow("empty") << QByteArray() << QString();
    // \par becomes '\n' after readText's replace, \line becomes U+2028 and \tab a tab.
    QTest::newRow("par line tab") << QByteArray("{\\rtf1 a\\par b\\line c\\tab d\\par}")
                                  << QStringLiteral("a\nb\u2028c\td");
    QTest::newRow("escaped symbols") << QByteArray("{\\rtf1 \\{x\\}\\\\ a\\~b\\emdash c\\lquote d\\rquote}")
                                     << QStringLiteral("{x}\\ a\u00A0b\u2014c\u2018d\u2019");
    QTest::newRow("line breaks in source are not text") << QByteArray("{\\rtf1 uno\r\ndos}")
                                                        << QStringLiteral("unodos");
    // Only the field's result is text; its instruction is dropped.
    QTest::newRow("field result") << QByteArray("{\\rtf1 {\\field{\\*\\fldinst PAGE}{\\fldrslt 7}} fin}")
                                  << QStringLiteral("7 fin");
    // List markers from \listtext and \pntext stay in the text.
    QTest::newRow("list text") << QByteArray("{\\rtf1{\\listtext\\u8226?\\tab}uno\\par{\\pntext 2.\\tab}dos\\par}")
                               << QStringLiteral("•\tuno\n2.\tdos");
    QTest::newRow("hidden text") << QByteArray("{\\rtf1 a\\v oculto\\v0 b}") << QStringLiteral("ab");
    // \bin3 takes the next three bytes "{}}" as raw data, so they are not counted as braces; the
    // following '}' closes the blob group.
    QTest::newRow("binary data skipped") << QByteArray("{\\rtf1 a{\\*\\blob\\bin3 {}}}b}") << QStringLiteral("ab");
    // A picture group that closes with data too short to use becomes "[Imagen]"; one cut off by
    // the end of input adds nothing.
    QTest::newRow("truncated picture") << QByteArray("{\\rtf1 a{\\pict\\pngblip 89504e470d0a}b}")
                                       << QStringLiteral("a[Imagen]b");
    QTest::newRow("picture cut by end of input") << QByteArray("{\\rtf1 a{\\pict\\pngblip 89504e47")
                                                 << QStringLiteral("a");
    QTest::newRow("metafile placeholder") << QByteArray("{\\rtf1 a{\\pict\\wmetafile8 010009}b}")
                                          << QStringLiteral("a[Imagen]b");
    // The \nonshppict copy is skipped, so the two pictures give one placeholder.
    QTest::newRow("duplicate metafile skipped")
        << QByteArray("{\\rtf1 a{\\*\\shppict{\\pict\\emfblip 01}}{\\nonshppict{\\pict\\wmetafile8 01}}b}")
        << QStringLiteral("a[Imagen]b");
    QTest::newRow("control characters") << QByteArray("{\\rtf1 a\\u10?b\\'00c\\u-1200?d}")
                                        << QStringLiteral("a b c\uFB50d");
    // 5000 levels of nesting with no header still give the text inside.
    QTest::newRow("very deep nesting") << QByteArray(5000, '{') + "x" + QByteArray(5000, '}')
                                       << QStringLiteral("x");
    QTest::newRow("huge numbers")
        << QByteArray("{\\rtf1\\fs99999999999999\\uc99999999999\\uc1 \\u99999999999?x\\li-9999999999 y}")
        << QStringLiteral("\uFFFFxy");
}

void TestRtfReader::text()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QTextDocument document;
    QCOMPARE(readText(rtf, &document), text);
}

// position is the character index read through formatAt. An invalid value means the property must
// be absent or false.
void TestRtfReader::formats_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("property");
    QTest::addColumn<QVariant>("value");
    // Shared font and colour tables, still open for each row to finish. Colour 0 is the empty
    // entry, so \cf2 is green and \chcbpat1 is red.
    const QByteArray tables = "{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern Courier New;}}"
                              "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green128\\blue0;}";
    QTest::newRow("bold in group") << QByteArray("{\\rtf1 a{\\b b}c}") << 1 << int(QTextFormat::FontWeight)
                                   << QVariant(int(QFont::Bold));
    // Position 2 is 'c', after the bold group has closed.
    QTest::newRow("bold ends with group") << QByteArray("{\\rtf1 a{\\b b}c}") << 2
                                          << int(QTextFormat::FontWeight) << QVariant();
    QTest::newRow("b0 turns off") << QByteArray("{\\rtf1 \\b a\\b0 c}") << 1 << int(QTextFormat::FontWeight)
                                  << QVariant(int(QFont::Normal));
    QTest::newRow("italic nested") << QByteArray("{\\rtf1 {\\b {\\i x}}}") << 0
                                   << int(QTextFormat::FontItalic) << QVariant(true);
    QTest::newRow("underline") << QByteArray("{\\rtf1 \\ul x}") << 0 << int(QTextFormat::TextUnderlineStyle)
                               << QVariant(int(QTextCharFormat::SingleUnderline));
    QTest::newRow("strike") << QByteArray("{\\rtf1 \\strike x}") << 0 << int(QTextFormat::FontStrikeOut)
                            << QVariant(true);
    QTest::newRow("superscript") << QByteArray("{\\rtf1 x{\\super 2}}") << 1
                                 << int(QTextFormat::TextVerticalAlignment)
                                 << QVariant(int(QTextCharFormat::AlignSuperScript));
    // \fs counts half points: 28 gives 14.0.
    QTest::newRow("font size") << QByteArray("{\\rtf1 \\fs28 x}") << 0 << int(QTextFormat::FontPointSize)
                               << QVariant(14.0);
    QTest::newRow("font from table") << tables + "\\f1 x}" << 0 << int(QTextFormat::FontFamilies)
                                     << QVariant(QStringList{QStringLiteral("Courier New")});
    // Font entries written without their own groups, separated by ';'.
    QTest::newRow("font table without groups") << QByteArray("{\\rtf1{\\fonttbl\\f0 Arial;\\f1 Verdana;}\\f1 x}")
                                               << 0 << int(QTextFormat::FontFamilies)
                                               << QVariant(QStringList{QStringLiteral("Verdana")});
    QTest::newRow("colour") << tables + "\\cf2 x}" << 0 << int(QTextFormat::ForegroundBrush)
                            << QVariant(QBrush(QColor(0, 128, 0)));
    QTest::newRow("background colour") << tables + "\\chcbpat1 x}" << 0 << int(QTextFormat::BackgroundBrush)
                                       << QVariant(QBrush(QColor(255, 0, 0)));
    QTest::newRow("plain resets") << QByteArray("{\\rtf1 \\b\\i a\\plain b}") << 1
                                  << int(QTextFormat::FontItalic) << QVariant();
    // The HYPERLINK instruction becomes the anchor of the field's result text.
    QTest::newRow("hyperlink") << QByteArray("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"https://example.org/a\"}"
                                             "{\\fldrslt enlace}}}")
                               << 0 << int(QTextFormat::AnchorHref)
                               << QVariant(QStringLiteral("https://example.org/a"));
}

void TestRtfReader::formats()
{
    QFETCH(QByteArray, rtf);
    QFETCH(int, position);
    QFETCH(int, property);
    QFETCH(QVariant, value);
    QTextDocument document;
    readText(rtf, &document);
    const QTextCharFormat format = formatAt(&document, position);
    if (!value.isValid())
        QVERIFY2(!format.hasProperty(property) || !format.property(property).toBool(),
                 qPrintable(format.property(property).toString()));
    else
        QCOMPARE(format.property(property), value);
}

// Twips divided by 15: \li720 gives 48, \fi-360 gives -24, \sb120 gives 8 and \tx2880 gives 192.
// \tqr makes the tab stop after it right-aligned.
void TestRtfReader::paragraphs()
{
    QTextDocument document;
    readText("{\\rtf1\\pard\\qc\\li720\\fi-360\\sb120\\tx1440\\tqr\\tx2880 centrado\\par"
             "\\pard\\qj justificado\\page nueva\\par\\pard\\pagebb\\qr derecha\\par}",
             &document);
    // centrado, justificado, nueva and derecha; the final \par adds no empty fifth block.
    QCOMPARE(document.blockCount(), 4);
    const QTextBlockFormat first = document.begin().blockFormat();
    QCOMPARE(first.alignment(), Qt::AlignHCenter);
    QCOMPARE(first.leftMargin(), 48.0);
    QCOMPARE(first.textIndent(), -24.0);
    QCOMPARE(first.topMargin(), 8.0);
    QCOMPARE(first.tabPositions().size(), 2);
    QCOMPARE(first.tabPositions().at(1).type, QTextOption::RightTab);
    QCOMPARE(first.tabPositions().at(1).position, 192.0);
    const QTextBlock second = document.begin().next();
    QCOMPARE(second.blockFormat().alignment(), Qt::AlignJustify);
    QCOMPARE(second.next().text(), QStringLiteral("nueva"));
    QVERIFY(second.next().blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
    // \page starts a new block but keeps the paragraph settings, so "nueva" stays justified.
    QCOMPARE(second.next().blockFormat().alignment(), Qt::AlignJustify);
    QVERIFY(document.lastBlock().blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
    QCOMPARE(document.lastBlock().blockFormat().alignment(), Qt::AlignRight);
}

// Row 0: A | B (merged down) | C; row 1: D over two columns (\clmgf/\clmrg),
// the continuation of B; a green background on A; then text after the table.
void TestRtfReader::tableWithMergedCells()
{
    QTextDocument document;
    readText("{\\rtf1\\ansi{\\colortbl;\\red0\\green160\\blue0;}antes\\par"
             "\\trowd\\trgaph108\\trhdr\\clcbpat1\\clbrdrt\\brdrs\\cellx2000\\clvmgf\\cellx4000\\cellx6000"
             "\\pard\\intbl A\\cell B\\par segunda\\cell C\\cell\\row"
             "\\trowd\\cellx1000\\cellx2000\\clvmrg\\cellx4000\\cellx6000"
             "\\pard\\intbl D\\cell E\\cell\\cell F\\cell\\row"
             "\\pard despu\\'e9s\\par}",
             &document);
    // The table is the first child frame of the root frame.
    QTextTable *table = qobject_cast<QTextTable *>(document.rootFrame()->childFrames().value(0));
    QVERIFY(table);
    QCOMPARE(table->rows(), 2);
    // Each column comes from a distinct edge in either row. Row 0 has 2000, 4000 and 6000, and row
    // 1 has 1000, 2000, 4000 and 6000. So A, which ends at 2000, spans two columns, and \clvmgf's
    // cell covers 2000 to 4000, which is column 2.
    QCOMPARE(table->columns(), 4);   // edges 1000, 2000, 4000, 6000
    const QTextTableCell a = table->cellAt(0, 0);
    QCOMPARE(a.columnSpan(), 2);
    QCOMPARE(a.firstCursorPosition().block().text(), QStringLiteral("A"));
    QCOMPARE(a.format().background().color(), QColor(0, 160, 0));
    // Row 1, column 2 is the \clvmrg cell, so cellAt returns B from row 0, spanning two rows.
    const QTextTableCell b = table->cellAt(1, 2);
    QCOMPARE(b.row(), 0);
    QCOMPARE(b.rowSpan(), 2);
    QCOMPARE(b.firstCursorPosition().block().text(), QStringLiteral("B"));
    // The \par inside B gives it a second block, "segunda".
    QCOMPARE(b.lastCursorPosition().block().text(), QStringLiteral("segunda"));
    QCOMPARE(table->cellAt(1, 0).firstCursorPosition().block().text(), QStringLiteral("D"));
    QCOMPARE(table->cellAt(1, 3).firstCursorPosition().block().text(), QStringLiteral("F"));
    // \trhdr on the first row makes it a header row.
    QCOMPARE(table->format().headerRowCount(), 1);
    // Column 2 spans 4000 - 2000 = 2000 twips, fixed at 2000 / 15 ≈ 133.3.
    QCOMPARE(table->format().columnWidthConstraints().value(2),
             QTextLength(QTextLength::FixedLength, 2000 / 15.0));
    QCOMPARE(document.firstBlock().text(), QStringLiteral("antes"));
    QCOMPARE(document.lastBlock().text(), QStringLiteral("después"));
}

void TestRtfReader::pictureAtDisplayedSize()
{
    QTextDocument document;
    readText("{\\rtf1 logo: " + pngRtf(40, 20, 1200, 600) + " fin}", &document);
    const QList<EmbeddedPicture::Item> items = EmbeddedPicture::Items(&document);
    QCOMPARE(items.size(), 1);
    // The displayed size comes from the goal twips (1200 / 15 = 80, 600 / 15 = 40), and the
    // natural size from the pixels.
    QCOMPARE(items.first().size, QSizeF(80, 40));
    QCOMPARE(items.first().naturalSize, QSizeF(40, 20));
    QCOMPARE(document.toPlainText(), QStringLiteral("logo: \uFFFC fin"));
    const QTextFormat format = EmbeddedPicture::PictureFormat(&document, items.first().position);
    // The picture's format keeps the PNG bytes exactly as read.
    QCOMPARE(format.property(EmbeddedPicture::ImageBytesProperty).toByteArray(), Samples::logoPng(40, 20));
}

// Pictures are checked by their header while reading and decoded at the
// end: one whose data is broken still becomes the placeholder, and the
// pictures around it keep their places; a picture given twice is one image.
void TestRtfReader::picturesThatDoNotDecode()
{
    // Overwrites everything from after the "IDAT" tag up to the last 12 bytes, which are the IEND
    // chunk. The header still looks like PNG, but the image data no longer decodes.
    QByteArray broken = Samples::logoPng(40, 20);
    const qsizetype data = broken.indexOf("IDAT") + 4;
    for (qsizetype i = data; i < broken.size() - 12; ++i)
        broken[i] = char(0x55);
    const QByteArray brokenRtf = "{\\pict\\pngblip " + broken.toHex() + '}';
    QTextDocument document;
    // Qt's PNG reader warns about the broken picture.
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &) {});
    const QString text = readText("{\\rtf1 a" + pngRtf(40, 20, 600, 300) + "b{\\b " + brokenRtf + "}c"
                                      + pngRtf(40, 20, 600, 300) + "d" + brokenRtf + "\\par e"
                                      + pngRtf(40, 20, 0, 0) + "}",
                                  &document);
    qInstallMessageHandler(previous);
    // Positions: a 0, picture 1, b 2, "[Imagen]" 3–10, c 11, picture 12, d 13, "[Imagen]" 14–21,
    // newline 22, e 23, picture 24.
    QCOMPARE(text, QStringLiteral("a\uFFFCb[Imagen]c\uFFFCd[Imagen]\ne\uFFFC"));
    const QList<EmbeddedPicture::Item> items = EmbeddedPicture::Items(&document);
    QCOMPARE(items.size(), 3);
    const QList<int> positions = {1, 12, 24};
    // Goal sizes of 0 give a displayed size of 0 x 0, while the natural size is still the 40 x 20
    // pixels.
    const QList<QSizeF> sizes = {QSizeF(40, 20), QSizeF(40, 20), QSizeF(0, 0)};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(items.at(i).position, positions.at(i));
        QCOMPARE(items.at(i).naturalSize, QSizeF(40, 20));
        QCOMPARE(items.at(i).size, sizes.at(i));
    }
    // Each placeholder in the format of its place.
    QCOMPARE(formatAt(&document, 3).fontWeight(), int(QFont::Bold));
    QCOMPARE(formatAt(&document, 14).fontWeight(), int(QFont::Normal));
}

// Reading into a document that is laid out (pasting into the editor): a
// picture without a displayed size is laid out at its natural size once its
// image is decoded.
void TestRtfReader::naturalSizeInLaidOutDocument()
{
    QTextDocument document;
    // Asking for the layout creates it, so the document is laid out while the RTF is read into it.
    document.documentLayout();
    document.setPlainText(QStringLiteral("antes"));
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    const QByteArray tall = "{\\pict\\pngblip " + Samples::logoPng(30, 150).toHex() + '}';
    ReadRtf("{\\rtf1 \\par " + tall + "}", cursor);
    QCOMPARE(document.blockCount(), 2);
    const QRectF block = document.documentLayout()->blockBoundingRect(document.lastBlock());
    // A block at least 150 high shows that the picture took its 150-pixel natural height once
    // decoded.
    QVERIFY2(block.height() >= 150, qPrintable(QString::number(block.height())));
}

// Pasting: the RTF goes where the cursor is, the text around it stays.
void TestRtfReader::insertsAtCursor()
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("antes después"));
    QTextCursor cursor(&document);
    // Position 6 is just after "antes ".
    cursor.setPosition(6);
    ReadRtf("{\\rtf1 {\\b uno}\\par dos }", cursor);
    QCOMPARE(document.toPlainText(), QStringLiteral("antes uno\ndos después"));
    // Six characters before, plus "uno", '\n' and "dos " (the space before '}' is kept), puts the
    // cursor at 14, right before "después".
    QCOMPARE(cursor.position(), 14);
}

// RTF written by LibreOffice Writer 7.4 (style sheet, \\*\\ destinations,
// Word-style table rows): text, formats, the merged cell and its background.
void TestRtfReader::libreOfficeDocuments()
{
    auto read = [](const QString &name, QTextDocument *document) {
        // The files are read from the source tree's test data folder.
        QFile file(QStringLiteral(ORV_SOURCE_DIR "/tests/writing/data/") + name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        readText(file.readAll(), document);
    };
    QTextDocument formatted;
    read(QStringLiteral("libreoffice_formatted.rtf"), &formatted);
    QCOMPARE(formatted.blockCount(), 3);
    QCOMPARE(formatted.firstBlock().text(),
             QStringLiteral("Plan de negocio año 2026: 1.500 € de inversión enlace"));
    QCOMPARE(formatAt(&formatted, 0).fontWeight(), int(QFont::Bold));
    QCOMPARE(formatAt(&formatted, 0).fontPointSize(), 14.0);
    // Position 20 falls on a struck-out stretch of the first line.
    QVERIFY(formatAt(&formatted, 20).fontStrikeOut());
    QCOMPARE(formatted.firstBlock().next().blockFormat().alignment(), Qt::AlignHCenter);
    QCOMPARE(formatted.lastBlock().text(), QStringLiteral("Página nueva, texto justificado."));

    QTextDocument tables;
    read(QStringLiteral("libreoffice_table.rtf"), &tables);
    QTextTable *table = qobject_cast<QTextTable *>(tables.rootFrame()->childFrames().value(0));
    QVERIFY(table);
    QCOMPARE(table->rows(), 3);
    QCOMPARE(table->columns(), 3);
    QCOMPARE(table->cellAt(1, 0).columnSpan(), 2);
    QCOMPARE(table->cellAt(1, 0).format().background().color(), QColor(0, 160, 0));
    QCOMPARE(table->cellAt(0, 2).firstCursorPosition().block().text(), QStringLiteral("Año 2"));
    QCOMPARE(tables.lastBlock().text(), QStringLiteral("Texto tras la tabla."));
}

// The fuzz corpus inputs and a few thousand random mutations of them are read
// without a crash (sanitizer builds make this a memory check too).
void TestRtfReader::seedsAndMutations()
{
    QList<QByteArray> seeds;
    const QDir folder(QStringLiteral(ORV_SOURCE_DIR "/fuzz/seeds/rtf"));
    for (const QString &name : folder.entryList(QDir::Files)) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        seeds.append(file.readAll());
    }
    // At least six seeds must be found, so a missing or empty folder fails here rather than
    // running no inputs.
    QVERIFY(seeds.size() >= 6);
    // Broken pictures make Qt's image readers warn; those warnings are noise here.
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &) {});
    // A fixed seed gives the same mutations on every run, so a failure can be repeated.
    QRandomGenerator random(19);
    for (int i = 0; i < 3000; ++i) {
        // The 3000 inputs cycle through the seeds by i % seeds.size().
        QByteArray input = seeds.at(i % seeds.size());
        // One to eight edits per input; they stop early if the input becomes empty.
        const int edits = 1 + int(random.bounded(8));
        for (int e = 0; e < edits && !input.isEmpty(); ++e) {
            const qsizetype at = random.bounded(int(input.size()));
            // Four kinds of edit: overwrite one byte with any value, delete 0–15 bytes, insert one
            // character chosen from the first 30 of a string of RTF syntax, or insert up to 24
            // bytes copied from elsewhere in the same input.
            switch (random.bounded(4)) {
            case 0: input[at] = char(random.bounded(256)); break;
            case 1: input.remove(at, random.bounded(16)); break;
            case 2: input.insert(at, "{\\*\\u-\\'{}\\bin9\\cell\\row\\trowd\\cellx" [random.bounded(30)]); break;
            default: input.insert(at, input.mid(random.bounded(int(input.size())), 24)); break;
            }
        }
        QTextDocument document;
        QTextCursor cursor(&document);
        ReadRtf(input, cursor);
        // A QTextDocument always counts at least one character, so this holds for any input that
        // is read without a crash.
        QVERIFY(document.characterCount() >= 1);
    }
    qInstallMessageHandler(previous);
}

QTEST_MAIN(TestRtfReader)
#include "tst_rtfreader.moc"
