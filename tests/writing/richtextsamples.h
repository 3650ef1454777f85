/*
 * Builds sample content for rich-text tests. Each builder writes through a QTextCursor placed at
 * the start of the document it is given, so it adds content rather than replacing it. redSquareSvg
 * and logoPng supply the picture bytes used by namedObjects and longChapter. smallSnapshot
 * describes a table that tableSnapshot encodes and inserts as one object. draw lays a document out
 * on one tall page and paints it, so two documents can be compared pixel by pixel.
 */
#pragma once
// Small documents holding each feature a chapter can hold, shared by the
// suites of the document codec and of the RTF writer and reader.

#include "embeddedpicture.h"
#include "figurefield.h"
#include "richtextstyles.h"
#include "tablesnapshot.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

namespace Samples {

// A 50 × 30 SVG: a red rectangle filling it and a blue circle of radius 10 at its centre.
// namedObjects and longChapter use it as the vector picture of their chart items.
inline QByteArray redSquareSvg()
{
    return QByteArrayLiteral(
        "<svg xmlns='http://www.w3.org/2000/svg' width='50' height='30' viewBox='0 0 50 30'>"
        "<rect x='0' y='0' width='50' height='30' fill='#ff0000'/>"
        "<circle cx='25' cy='15' r='10' fill='#0000ff'/></svg>");
}

// A small PNG: a blue field with a yellow diagonal.
inline QByteArray logoPng(int width = 40, int height = 20)
{
    // Format_RGB32 has no alpha channel, and the fill below sets every pixel, so the encoded PNG
    // depends only on what is drawn.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(20, 40, 200));
    QPainter painter(&image);
    painter.setPen(QPen(Qt::yellow, 3));
    // The line runs from the top-left corner to (width, height), one pixel past the last one; the
    // painter clips it to the image.
    painter.drawLine(0, 0, width, height);
    // Painting must end before the image is saved, so the saved bytes include the finished line.
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The PNG is encoded into the in-memory buffer, so png holds the whole file's bytes.
    image.save(&buffer, "PNG");
    return png;
}

// Three paragraphs. The first has three runs: a bold 14-point Arial run, a run that is italic,
// underlined, struck out and coloured, and a link. The second is centred, with margins, an indent,
// two tab stops and a line break. The third is justified and starts on a new page.
inline void formattedText(QTextDocument *document)
{
    QTextCursor cursor(document);
    QTextCharFormat bold;
    bold.setFontFamilies({QStringLiteral("Arial")});
    bold.setFontPointSize(14);
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("Plan de negocio "), bold);
    QTextCharFormat mixed;
    mixed.setFontItalic(true);
    mixed.setFontUnderline(true);
    mixed.setFontStrikeOut(true);
    mixed.setForeground(QColor(128, 0, 0));
    mixed.setBackground(QColor(255, 255, 0));
    cursor.insertText(QStringLiteral("año 2026: 1.500 € de inversión"), mixed);
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref(QStringLiteral("https://example.org/plan"));
    link.setForeground(Qt::blue);
    cursor.insertText(QStringLiteral(" enlace"), link);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    centred.setLeftMargin(12);
    centred.setTextIndent(18);
    centred.setTopMargin(6);
    centred.setBottomMargin(4);
    // Two stops: a left tab at 72 and a right tab at 200.
    centred.setTabPositions({QTextOption::Tab(72, QTextOption::LeftTab),
                             QTextOption::Tab(200, QTextOption::RightTab)});
    // The empty character format keeps the second paragraph's text from carrying the link format
    // of the run before it.
    cursor.insertBlock(centred, QTextCharFormat());
    // QChar::LineSeparator breaks the line inside the same block, unlike insertBlock, which starts
    // a new paragraph.
    cursor.insertText(QStringLiteral("Segunda línea\tcon tabulador") + QChar(QChar::LineSeparator)
                      + QStringLiteral("y salto de línea"));
    QTextBlockFormat broken;
    broken.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    broken.setAlignment(Qt::AlignJustify);
    cursor.insertBlock(broken);
    cursor.insertText(QStringLiteral("Página nueva, texto justificado."));
}

// Gives a disc list at indent 1 and a decimal list at indent 2 nested under its first item. It
// then returns to the disc list for a second item and ends with a plain paragraph.
inline void nestedLists(QTextDocument *document)
{
    QTextCursor cursor(document);
    cursor.insertText(QStringLiteral("Objetivos:"));
    cursor.insertBlock();
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    bullets.setIndent(1);
    // createList turns the current block, "Vender más", into the first item of the disc list.
    cursor.createList(bullets);
    cursor.insertText(QStringLiteral("Vender más"));
    cursor.insertBlock();
    QTextListFormat numbers;
    numbers.setStyle(QTextListFormat::ListDecimal);
    numbers.setIndent(2);
    // A second createList starts a separate decimal list; its indent of 2 places it under the disc
    // list.
    cursor.createList(numbers);
    cursor.insertText(QStringLiteral("en España"));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("en Portugal"));
    cursor.insertBlock();
    QTextBlockFormat plain;
    // An empty block format takes the new block out of the decimal list, because list membership
    // is held in the block format.
    cursor.setBlockFormat(plain);
    // begin() is "Objetivos:" and its next block is "Vender más", the first disc item, so outer is
    // the disc list.
    QTextList *outer = document->begin().next().textList();
    // Appending the block to the disc list makes "Reducir costes" that list's second item.
    outer->add(cursor.block());
    cursor.insertText(QStringLiteral("Reducir costes"));
    // A fresh block format keeps "Fin." out of the disc list instead of inheriting the list's
    // format.
    cursor.insertBlock(QTextBlockFormat());
    cursor.insertText(QStringLiteral("Fin."));
}

// A 3 × 3 table: a header row, the first two cells of row 1 merged over a
// green background, borders, widths, padding and spacing.
inline QTextTable *mergedTable(QTextDocument *document)
{
    QTextCursor cursor(document);
    cursor.insertText(QStringLiteral("Tabla de ventas"));
    QTextTableFormat format;
    format.setBorder(1.5);
    format.setBorderBrush(QColor(0, 0, 128));
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setCellPadding(3);
    format.setCellSpacing(0);
    format.setHeaderRowCount(1);
    // Column one is fixed at 120, column two takes 30 percent of the width, and column three gets
    // what is left.
    format.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 120),
                                      QTextLength(QTextLength::PercentageLength, 30),
                                      QTextLength(QTextLength::VariableLength, 0)});
    format.setAlignment(Qt::AlignHCenter);
    QTextTable *table = cursor.insertTable(3, 3, format);
    const QStringList texts = {QStringLiteral("Producto"), QStringLiteral("Año 1"),
                               QStringLiteral("Año 2"), QStringLiteral("Camisas"),
                               QStringLiteral("1.200,50 €"), QStringLiteral("1.300 €"),
                               QStringLiteral("Total"), QStringLiteral("2.000"),
                               QStringLiteral("2.100")};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            QTextCursor cell = table->cellAt(r, c).firstCursorPosition();
            QTextCharFormat text;
            if (r == 0)
                text.setFontWeight(QFont::Bold);
            // The texts are stored row by row, so cell (r, c) takes texts[r * 3 + c]; for example,
            // row 1 column 2 gets texts[5], "1.300 €".
            cell.insertText(texts.at(r * 3 + c), text);
        }
    }
    // Joins row 1's first two cells ("Camisas" and "1.200,50 €") into one cell spanning two
    // columns; cellAt(1, 0) then returns the merged cell.
    table->mergeCells(1, 0, 1, 2);
    QTextTableCell merged = table->cellAt(1, 0);
    // Starting from the cell's own format keeps its existing properties while the green fill,
    // border 2 and red top border are added.
    QTextTableCellFormat background = merged.format().toTableCellFormat();
    background.setBackground(QColor(0, 160, 0));
    background.setBorder(2);
    background.setTopBorderBrush(QColor(255, 0, 0));
    merged.setFormat(background);
    // lastCursorPosition is inside the last cell. NextBlock moves to the block after the table, so
    // the text lands outside it.
    QTextCursor after = table->lastCursorPosition();
    after.movePosition(QTextCursor::NextBlock);
    after.insertText(QStringLiteral("Texto tras la tabla."));
    return table;
}

// A table named "Tabla7", a chart snapshot "Grafico12" shown at a size the
// user gave it, and a bitmap logo.
inline void namedObjects(QTextDocument *document)
{
    QTextCursor cursor(document);
    cursor.insertText(QStringLiteral("Cuenta de resultados"));
    QTextTableFormat format;
    format.setBorder(1);
    RichText::SetItemName(format, RichText::TableItemName(7));
    QTextTable *table = cursor.insertTable(2, 2, format);
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("Ventas"));
    table->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("10.000"));
    table->cellAt(1, 0).firstCursorPosition().insertText(QStringLiteral("Gastos"));
    table->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("-4.000"));
    // Same step as in mergedTable: move from the table's last cell to the block after the table.
    cursor = table->lastCursorPosition();
    cursor.movePosition(QTextCursor::NextBlock);
    cursor.insertText(QStringLiteral("Gráfico: "));
    // The 50 × 30 SVG is shown at 320 × 200, the size a user would have set.
    EmbeddedPicture::InsertVector(cursor, redSquareSvg(), RichText::ChartItemName(12),
                                  QSizeF(320, 200));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("Logotipo: "));
    // The 40 × 20 logo is shown at twice its pixel size.
    EmbeddedPicture::InsertBitmap(cursor, logoPng(), QStringLiteral("Logo"), QSizeF(80, 40));
}

// A small table snapshot: a title across three columns, a heading row and
// two rows of figures with borders, a coloured cell, an empty cell and a
// second font (bold, italic, underlined, red).
inline TableSnapshot::Table smallSnapshot()
{
    using TableSnapshot::Cell;
    TableSnapshot::Table t;
    t.BorderColor = QColor(0, 0, 128);
    t.ColumnWidths = {120, 70, 80};
    // Font 0 is 8-point plain black Arial; font 1 is 10-point bold, italic, underlined red Arial.
    t.Fonts = {{QStringLiteral("Arial"), 8, false, false, false, QColor(Qt::black)},
               {QStringLiteral("Arial"), 10, true, true, true, QColor(200, 0, 0)}};
    // The default background is an invalid QColor, which is what cells without a fill get.
    const auto cell = [](const char *text, TableSnapshot::Align align, QColor background = {}) {
        return Cell{QString::fromUtf8(text), 1, 0, align, true, background};
    };
    t.Rows = {
        {0, {Cell{QStringLiteral("Cuenta de resultados"), 3, 1, TableSnapshot::AlignCentre, false, {}}}},
        {0, {cell("Concepto", TableSnapshot::AlignCentre), cell("Año 1", TableSnapshot::AlignCentre),
             cell("Año 2", TableSnapshot::AlignCentre)}},
        {0, {cell("Ventas", TableSnapshot::AlignLeft, QColor(230, 240, 255)),
             cell("10.000", TableSnapshot::AlignRight), cell("12.500 €", TableSnapshot::AlignRight)}},
        {0, {cell("Gastos", TableSnapshot::AlignLeft), cell("-4.000", TableSnapshot::AlignRight),
             cell("", TableSnapshot::AlignRight)}},
    };
    t.MeasureRows();
    return t;
}

// Text, the snapshot named "Tabla7" in a paragraph of its own, text.
inline void tableSnapshot(QTextDocument *document)
{
    QTextCursor cursor(document);
    cursor.insertText(QStringLiteral("Antes de la tabla"));
    cursor.insertBlock();
    // The table is encoded to bytes and inserted as one object under the name given by
    // TableItemName(7).
    TableSnapshot::Insert(cursor, TableSnapshot::Encode(smallSnapshot()), RichText::TableItemName(7));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("Después de la tabla"));
}

// A paragraph quoting two figures: the fifth year's sales in euros, and a
// row that no longer exists ("¿cifra?").
inline void figureFields(QTextDocument *document)
{
    // Called before any field is inserted, as longChapter also does.
    EmbeddedPicture::Register(document);
    QTextCursor cursor(document);
    QTextCharFormat text;
    text.setFontFamilies({QStringLiteral("Arial")});
    text.setFontPointSize(11);
    cursor.insertText(QStringLiteral("Alcanzaremos "), text);
    // Setting the cursor's character format makes the field inserted next take Arial 11 like the
    // text around it.
    cursor.setCharFormat(text);
    FigureField::Insert(cursor, {3, QStringLiteral("Totales"), 0, 5, QStringLiteral(" €")},
                        QStringLiteral("1.036.906 €"));
    cursor.insertText(QStringLiteral(" de ventas; el margen es "), text);
    cursor.setCharFormat(text);
    // The field is given FigureField::BrokenText as its shown text instead of a formatted figure.
    FigureField::Insert(cursor, {15, QStringLiteral("Margen bruto"), 1, 2, QStringLiteral(" %")},
                        FigureField::BrokenText);
    cursor.insertText(QStringLiteral("."), text);
}

// Gives a paragraph, then a frame with border 2, padding 5 and a pale blue background that holds a
// paragraph and a 1 × 2 table with text only in its second cell, then a paragraph after the frame.
inline void nestedFrame(QTextDocument *document)
{
    QTextCursor cursor(document);
    cursor.insertText(QStringLiteral("Antes del marco"));
    QTextFrameFormat format;
    format.setBorder(2);
    format.setPadding(5);
    format.setBackground(QColor(230, 230, 255));
    QTextFrame *frame = cursor.insertFrame(format);
    QTextCursor inner = frame->firstCursorPosition();
    inner.insertText(QStringLiteral("Dentro del marco"));
    inner.insertBlock();
    // The table is inserted inside the frame, so it becomes a frame nested in a frame.
    QTextTable *table = inner.insertTable(1, 2);
    table->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("celda"));
    // lastPosition() + 1 is the first position after the frame, so the closing text lands outside
    // it.
    cursor.setPosition(frame->lastPosition() + 1);
    cursor.insertText(QStringLiteral("Después del marco"));
}

// Which pictures longChapter() puts in the places it has for them.
enum PictureKinds { Bitmaps = 1, Charts = 2, BothKinds = Bitmaps | Charts };

// A chapter of about pages pages with tables and pictures spread through it:
// the pictures' places alternate between a bitmap and a chart snapshot.
inline void longChapter(QTextDocument *document, int pages, int tables, int pictures,
                        int kinds = BothKinds)
{
    EmbeddedPicture::Register(document);
    QTextCursor cursor(document);
    const QByteArray png = logoPng(320, 200);
    // 32 paragraphs per page; for example, 3 pages give 96 paragraphs.
    const int paragraphs = pages * 32;
    QTextCharFormat normal;
    normal.setFontFamilies({QStringLiteral("Arial")});
    normal.setFontPointSize(10);
    QTextCharFormat strong = normal;
    strong.setFontWeight(QFont::Bold);
    for (int p = 0; p < paragraphs; ++p) {
        if (p > 0)
            cursor.insertBlock();
        cursor.insertText(QStringLiteral("Párrafo %1. La empresa prevé crecer en el año próximo "
                                         "con una inversión de 25.000 € y ").arg(p), normal);
        cursor.insertText(QStringLiteral("márgenes brutos"), strong);
        cursor.insertText(QStringLiteral(" que mejoran la tesorería mes a mes, según la cuenta "
                                         "de resultados y el balance de situación."), normal);
        // A table follows every paragraph whose index leaves remainder 1 against the spacing
        // paragraphs / tables. With 96 paragraphs and 4 tables the spacing is 24, so tables follow
        // paragraphs 1, 25, 49 and 73.
        if (tables > 0 && p % (paragraphs / tables) == 1) {
            QTextTableFormat format;
            format.setBorder(1);
            format.setCellPadding(2);
            // Table names cycle through 1 to 24 by paragraph index.
            RichText::SetItemName(format, RichText::TableItemName(p % 24 + 1));
            QTextTable *table = cursor.insertTable(8, 6, format);
            for (int r = 0; r < 8; ++r)
                for (int c = 0; c < 6; ++c)
                    table->cellAt(r, c).firstCursorPosition().insertText(
                        r == 0 ? QStringLiteral("Año %1").arg(c) : QString::number(r * 1000.5 + c, 'f', 2));
            cursor = table->lastCursorPosition();
            cursor.movePosition(QTextCursor::NextBlock);
        }
        // A place holds a chart when its group index p / spacing is odd. With 96 paragraphs and 4
        // pictures the places are paragraphs 3, 27, 51 and 75, and they take a bitmap, a chart, a
        // bitmap and a chart.
        const bool chart = pictures > 0 && (p / (paragraphs / pictures)) % 2 == 1;
        // kinds filters the places: with only Bitmaps, the chart places get no picture and no
        // extra block.
        if (pictures > 0 && p % (paragraphs / pictures) == 3 && (kinds & (chart ? Charts : Bitmaps))) {
            cursor.insertBlock();
            if (chart)
                EmbeddedPicture::InsertVector(cursor, redSquareSvg(), RichText::ChartItemName(p % 24 + 1),
                                              QSizeF(500, 300));
            else
                EmbeddedPicture::InsertBitmap(cursor, png, QStringLiteral("Foto%1").arg(p));
        }
    }
}

// The document drawn into an image, for comparing two documents' looks.
inline QImage draw(QTextDocument *document)
{
    // A page 600 wide and 100000 high lets the whole document lay out as one page, so the layout
    // height is the drawing's height.
    document->setPageSize(QSizeF(600, 100000));
    const QSizeF size = document->documentLayout()->documentSize();
    // int() truncates, and the added row covers the fraction; for example, a height of 812.4 gives
    // 813 rows.
    QImage image(QSize(600, int(size.height()) + 1), QImage::Format_RGB32);
    // An RGB32 image starts with undefined pixels, so it is painted white before drawing.
    image.fill(Qt::white);
    QPainter painter(&image);
    document->drawContents(&painter);
    painter.end();
    return image;
}

} // namespace Samples
