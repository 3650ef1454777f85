/*
 * Writes a QTextDocument as RTF. RtfWriter walks the root frame in document order and writes the
 * body into m_body. While it does so it collects fonts, colours and the deepest heading level.
 * run() then builds the font table, colour table, stylesheet and page settings from what was
 * collected and puts them before the body. Charts stored as SVG are rasterised to PNG before the
 * walk and found again by document position. WriteRtf makes one writer per call.
 */
#include "rtfwriter.h"

#include "embeddedpicture.h"
#include "figurefield.h"
#include "rtfcodepage.h"
#include "parallelwork.h"
#include "rtfpng.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QSvgRenderer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <cmath>
#include <vector>

namespace {

// Document pixels are taken at 96 per inch: 15 twips each.
constexpr double TwipsPerPixel = 15.0;
// Width given to tables whose columns are sized in percentages or left to
// the layout: the text width of an A4 page with 2 cm margins.
constexpr int TextWidthTwips = 9637;
// Chart snapshots are rasterised at print resolution.
constexpr double PrintDpi = 300.0;

// Pixels to twips at 15 each and rounded, so 12.5 px gives 188.
int twips(double pixels)
{
    return int(std::lround(pixels * TwipsPerPixel));
}

// A chart snapshot to rasterise: its SVG, its displayed size and the PNG
// made of it at print resolution.
struct VectorPicture {
    QByteArray svg;
    QSizeF shown;
    QSize pixels;
    QByteArray png;
};


class RtfWriter {
public:
    RtfWriter(const QTextDocument &document, const RtfPage &page) : m_document(document), m_page(page)
    {
        // The document's default font is registered first and gets index 0, which \deff0 in the
        // header names.
        m_defaultFont = fontIndex(document.defaultFont().family());
        // This entry stands for the empty first entry that "{\colortbl;" writes, so real colours
        // start at 1.
        m_colors.append(QColor());   // index 0: automatic colour
    }

    QByteArray run()
    {
        // Both steps must come before the header: the walk fills the fonts, colours and heading
        // count that the header lists.
        rasteriseVectors();
        frame(m_document.rootFrame());
        QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0\\deflang3082\n{\\fonttbl";
        for (int i = 0; i < m_fonts.size(); ++i)
            out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 " + escaped(m_fonts.at(i)) + ";}";
        out += "}\n{\\colortbl;";
        for (int i = 1; i < m_colors.size(); ++i) {
            const QColor &c = m_colors.at(i);
            out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green())
                + "\\blue" + QByteArray::number(c.blue()) + ';';
        }
        out += '}';
        // The heading styles, when the document has headings.
        if (m_maxHeading > 0) {
            // Style N is heading level N with outline level N-1, and the paragraphs write the same
            // pair.
            out += "\n{\\stylesheet{\\s0 Normal;}";
            for (int level = 1; level <= m_maxHeading; ++level)
                out += "{\\s" + QByteArray::number(level) + "\\outlinelevel" + QByteArray::number(level - 1)
                    + "\\keepn\\sbasedon0\\snext0 heading " + QByteArray::number(level) + ";}";
            out += '}';
        }
        // Millimetres to twips at 1440 per inch: 210 mm gives 302400 / 25.4 = 11905.5, rounded to
        // 11906.
        const auto mm = [](double millimetres) { return QByteArray::number(std::lround(millimetres * 1440 / 25.4)); };
        out += "\n\\viewkind4\\paperw" + mm(m_page.PaperMm.width()) + "\\paperh" + mm(m_page.PaperMm.height())
            + "\\margl" + mm(m_page.MarginsMm.left()) + "\\margr" + mm(m_page.MarginsMm.right()) + "\\margt"
            + mm(m_page.MarginsMm.top()) + "\\margb" + mm(m_page.MarginsMm.bottom()) + '\n';
        out += m_body;
        out += "}\n";
        return out;
    }

private:
    // An empty family is written as Arial. Fonts keep the order they were first met, and that
    // order is their index.
    int fontIndex(const QString &family)
    {
        const QString name = family.isEmpty() ? QStringLiteral("Arial") : family;
        const qsizetype i = m_fonts.indexOf(name);
        if (i >= 0)
            return int(i);
        m_fonts.append(name);
        return int(m_fonts.size() - 1);
    }

    int colorIndex(const QColor &color)
    {
        // Colours are compared by opaque RGB, so colours that differ only in alpha share one
        // entry.
        const QColor rgb = color.toRgb();
        for (int i = 1; i < m_colors.size(); ++i) {
            if (m_colors.at(i).rgb() == rgb.rgb())
                return i;
        }
        m_colors.append(rgb);
        return int(m_colors.size() - 1);
    }

    // Text in RTF: ASCII as is, the rest as \uN with its Windows-1252
    // byte (or "?") for readers that do not know \uN.
    static QByteArray escaped(const QString &text)
    {
        QByteArray out;
        out.reserve(text.size());
        for (QChar c : text) {
            const char16_t u = c.unicode();
            if (u == '\\' || u == '{' || u == '}') {
                out += '\\';
                out += char(u);
            } else if (u == '\t') {
                out += "\\tab ";
            } else if (u == 0x2028) {
                out += "\\line ";
            } else if (u >= 0x20 && u < 0x80) {
                out += char(u);
            } else if (u < 0x20) {
                out += ' ';
            } else {
                out += "\\u" + QByteArray::number(qint16(u));
                const unsigned char b = RtfCodePage::ToCp1252(c);
                if (b >= 0x80)
                    out += "\\'" + QByteArray::number(b, 16).rightJustified(2, '0');
                else if (b != 0)
                    out += char(b);
                else
                    out += '?';
            }
        }
        return out;
    }

    // Blocks are written as paragraphs and tables through table(). Other frames are walked
    // recursively, so their content follows inline.
    void frame(QTextFrame *frame)
    {
        for (auto it = frame->begin(); it != frame->end(); ++it) {
            if (const QTextBlock block = it.currentBlock(); block.isValid()) {
                paragraph(block, false, false);
            } else if (QTextFrame *child = it.currentFrame()) {
                if (auto *table = qobject_cast<QTextTable *>(child))
                    this->table(table);
                else
                    this->frame(child);
            }
        }
    }

    // \pard\plain clears any paragraph and character state left from the paragraph before.
    void paragraphFormat(const QTextBlock &block, bool inTable)
    {
        const QTextBlockFormat format = block.blockFormat();
        m_body += "\\pard\\plain";
        if (inTable)
            m_body += "\\intbl";
        // Centre is checked before right and justify, so only one alignment word is written.
        const Qt::Alignment align = format.alignment() & Qt::AlignHorizontal_Mask;
        if (align & Qt::AlignHCenter)
            m_body += "\\qc";
        else if (align & (Qt::AlignRight))
            m_body += "\\qr";
        else if (align & Qt::AlignJustify)
            m_body += "\\qj";
        else
            m_body += "\\ql";
        // Indents are counted in indentWidth steps. With leftMargin 10, indent 1 and indentWidth
        // 40, left is 50 px, written as \li750.
        double left = format.leftMargin() + format.indent() * m_document.indentWidth();
        double first = format.textIndent();
        if (QTextList *list = block.textList()) {
            left += list->format().indent() * m_document.indentWidth();
            first -= 18;
        }
        if (left != 0)
            m_body += "\\li" + QByteArray::number(twips(left));
        if (format.rightMargin() != 0)
            m_body += "\\ri" + QByteArray::number(twips(format.rightMargin()));
        if (first != 0)
            m_body += "\\fi" + QByteArray::number(twips(first));
        if (format.topMargin() != 0)
            m_body += "\\sb" + QByteArray::number(twips(format.topMargin()));
        if (format.bottomMargin() != 0)
            m_body += "\\sa" + QByteArray::number(twips(format.bottomMargin()));
        if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            m_body += "\\pagebb";
        // The heading level is clamped to 0 to 9 and written only outside tables; m_maxHeading
        // decides how many styles the stylesheet gets.
        if (const int level = qBound(0, format.headingLevel(), 9); level > 0 && !inTable) {
            m_body += "\\s" + QByteArray::number(level) + "\\outlinelevel" + QByteArray::number(level - 1) + "\\keepn";
            m_maxHeading = qMax(m_maxHeading, level);
        }
        // The dot leader applies to right tabs only, and only in a block that holds leader-dot
        // fragments.
        const bool leader = hasDotLeader(block);
        for (const QTextOption::Tab &tab : format.tabPositions()) {
            if (tab.type == QTextOption::RightTab && leader)
                m_body += "\\tldot\\tqr";
            else if (tab.type == QTextOption::RightTab)
                m_body += "\\tqr";
            else if (tab.type == QTextOption::CenterTab)
                m_body += "\\tqc";
            else if (tab.type == QTextOption::DelimiterTab)
                m_body += "\\tqdec";
            m_body += "\\tx" + QByteArray::number(twips(tab.position));
        }
        // The trailing space ends the last control word, so the paragraph's text can follow
        // directly.
        m_body += "\\f" + QByteArray::number(m_defaultFont) + ' ';
    }

    // The mark of a list item as text: a bullet, or the item's number.
    static QString listMark(QTextList *list, const QTextBlock &block)
    {
        // Bullet styles get a fixed character; numbered styles get the text QTextList gives for
        // this item.
        switch (list->format().style()) {
        case QTextListFormat::ListDisc: return QStringLiteral("\u2022");
        case QTextListFormat::ListCircle: return QStringLiteral("\u25E6");
        case QTextListFormat::ListSquare: return QStringLiteral("\u25AA");
        default: return list->itemText(block);
        }
    }

    // The last paragraph of a cell ends with \cell instead of \par, which closes the cell.
    void paragraph(const QTextBlock &block, bool inTable, bool lastInCell)
    {
        paragraphFormat(block, inTable);
        if (QTextList *list = block.textList())
            m_body += "{" + escaped(listMark(list, block)) + "\\tab}";
        for (auto it = block.begin(); !it.atEnd(); ++it)
            fragment(it.fragment());
        m_body += lastInCell ? "\\cell\n" : "\\par\n";
        // A break after the paragraph is written as \page following it.
        if (block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter)
            m_body += "\\page\n";
    }

    QByteArray characterFormat(const QTextCharFormat &format)
    {
        QByteArray out;
        // The first of the fontFamilies is used, or the FontFamily property when that list is
        // empty; an empty family uses the default font.
        const QStringList families = format.fontFamilies().toStringList();
        const QString family = families.isEmpty() ? format.stringProperty(QTextFormat::FontFamily)
                                                   : families.first();
        out += "\\f" + QByteArray::number(family.isEmpty() ? m_defaultFont : fontIndex(family));
        // \fs counts half-points, so 10.5 pt gives \fs21. With no size set, the document font's
        // size is used, or 10 when that has none.
        double points = format.fontPointSize();
        if (points <= 0)
            points = m_document.defaultFont().pointSizeF() > 0 ? m_document.defaultFont().pointSizeF() : 10;
        out += "\\fs" + QByteArray::number(int(std::lround(points * 2)));
        // Only weights above Medium are written as bold.
        if (format.fontWeight() > QFont::Medium)
            out += "\\b";
        if (format.fontItalic())
            out += "\\i";
        if (format.fontUnderline())
            out += "\\ul";
        if (format.fontStrikeOut())
            out += "\\strike";
        if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
            out += "\\super";
        else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
            out += "\\sub";
        // Colours are written only when a brush is set and has a style, so unset colours stay
        // automatic.
        if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
            out += "\\cf" + QByteArray::number(colorIndex(format.foreground().color()));
        if (format.hasProperty(QTextFormat::BackgroundBrush) && format.background().style() != Qt::NoBrush)
            out += "\\chcbpat" + QByteArray::number(colorIndex(format.background().color()));
        return out;
    }

    // Reports whether any fragment of the block carries DotLeaderProperty.
    static bool hasDotLeader(const QTextBlock &block)
    {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().boolProperty(DotLeaderProperty))
                return true;
        return false;
    }

    void fragment(const QTextFragment &fragment)
    {
        const QTextCharFormat format = fragment.charFormat();
        const QString text = fragment.text();
        // The dots standing for a tab leader: the reader draws the leader.
        if (format.boolProperty(DotLeaderProperty))
            return;
        // A picture fragment holds one object character per picture, so each position is written
        // as its own picture.
        if (format.isImageFormat() || format.objectType() == EmbeddedPicture::VectorObjectType) {
            for (int i = 0; i < text.size(); ++i)
                picture(fragment.position() + i);
            return;
        }
        if (FigureField::IsField(format)) {
            // A figure field is written as the figure it shows, once per object.
            for (int i = 0; i < text.size(); ++i)
                m_body += '{' + characterFormat(format) + ' ' + escaped(FigureField::TextOf(format)) + '}';
            return;
        }
        // A hyperlink wraps the run in a field whose instruction is HYPERLINK with the address and
        // whose result is the run.
        const bool link = format.isAnchor() && !format.anchorHref().isEmpty();
        if (link)
            m_body += "{\\field{\\*\\fldinst HYPERLINK \"" + escaped(format.anchorHref()) + "\"}{\\fldrslt";
        m_body += '{' + characterFormat(format) + ' ' + escaped(text) + '}';
        if (link)
            m_body += "}}";
    }

    // Every chart snapshot of the document rasterised at once, in parallel:
    // drawing and compressing print-sized pictures is most of the writing.
    void rasteriseVectors()
    {
        // Every block of the document is scanned, including blocks inside tables and frames.
        for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                const QTextCharFormat format = fragment.charFormat();
                if (format.objectType() != EmbeddedPicture::VectorObjectType)
                    continue;
                VectorPicture picture;
                picture.svg = format.property(EmbeddedPicture::SvgDataProperty).toByteArray();
                picture.shown = QSizeF(format.doubleProperty(QTextFormat::ImageWidth),
                                       format.doubleProperty(QTextFormat::ImageHeight));
                // A missing width or height falls back to the SVG's own default size. A picture
                // still empty is skipped, and picture() then writes nothing for it.
                if (picture.shown.width() <= 0 || picture.shown.height() <= 0)
                    picture.shown = QSvgRenderer(picture.svg).defaultSize();
                if (picture.shown.isEmpty())
                    continue;
                // Pixels at 300 per inch: a chart shown at 192 x 96 px is drawn at 600 x 300.
                picture.pixels = (picture.shown * PrintDpi / 96.0).toSize();
                // Each object character gets its own entry and a position in m_vectorAt.
                for (int i = 0; i < fragment.length(); ++i) {
                    m_vectorAt.insert(fragment.position() + i, int(m_vectors.size()));
                    m_vectors.push_back(picture);
                }
            }
        }
        // Each entry's PNG is made by RtfPng::FromSvg. Entries are handed out through
        // ParallelWork::ForEach, and each call writes only its own entry.
        ParallelWork::ForEach(int(m_vectors.size()), [this](int i) {
            VectorPicture &picture = m_vectors[size_t(i)];
            picture.png = RtfPng::FromSvg(picture.svg, picture.pixels, PrintDpi);
        });
    }

    void picture(int position)
    {
        // An invalid format writes nothing for this position.
        const QTextFormat format = EmbeddedPicture::PictureFormat(&m_document, position);
        if (!format.isValid())
            return;
        QSizeF shown(format.doubleProperty(QTextFormat::ImageWidth),
                     format.doubleProperty(QTextFormat::ImageHeight));
        const bool vector = format.toCharFormat().objectType() == EmbeddedPicture::VectorObjectType;
        const char *kind = "\\pngblip";
        QByteArray bytes;
        QSize pixels;
        // A chart whose PNG came out empty writes nothing.
        if (vector) {
            const auto it = m_vectorAt.constFind(position);
            if (it == m_vectorAt.cend() || m_vectors[size_t(*it)].png.isEmpty())
                return;
            const VectorPicture &picture = m_vectors[size_t(*it)];
            bytes = picture.png;
            pixels = picture.pixels;
            shown = picture.shown;
        } else {
            // PNG and JPEG go out as the user's own bytes; other kinds as PNG.
            const QByteArray original = format.property(EmbeddedPicture::ImageBytesProperty).toByteArray();
            // The document's decoded resource comes first, then the stored original bytes; an
            // image neither yields is left out.
            QImage image = m_document.resource(QTextDocument::ImageResource,
                                               QUrl(format.toImageFormat().name())).value<QImage>();
            if (image.isNull())
                image = QImage::fromData(original);
            if (image.isNull())
                return;
            pixels = image.size();
            // Bytes with a PNG or JPEG start are written unchanged, and the blip kind follows
            // them. Any other kind is re-encoded as PNG.
            if (original.startsWith("\x89PNG\r\n\x1a\n")) {
                bytes = original;
            } else if (original.startsWith("\xFF\xD8\xFF")) {
                bytes = original;
                kind = "\\jpegblip";
            } else {
                bytes = pngOf(image);
            }
            // Without a displayed size, the image's pixel size is taken as pixels.
            if (shown.width() <= 0 || shown.height() <= 0)
                shown = QSizeF(image.size());
        }
        // \picw and \pich carry the bitmap's pixels; \picwgoal and \pichgoal carry the shown size
        // in twips.
        m_body += "{\\pict";
        m_body += kind;
        m_body += "\\picw" + QByteArray::number(pixels.width()) + "\\pich"
            + QByteArray::number(pixels.height()) + "\\picwgoal" + QByteArray::number(twips(shown.width()))
            + "\\pichgoal" + QByteArray::number(twips(shown.height())) + '\n';
        appendHex(bytes);
        m_body += '}';
    }

    // The bytes in hexadecimal, 64 bytes (128 digits) a line.
    void appendHex(const QByteArray &bytes)
    {
        static constexpr char Digits[] = "0123456789abcdef";
        // m_body is grown once to its final size and then filled: two digits per byte and one
        // newline per line. For 130 bytes that is 260 + 3, with newlines after bytes 64, 128 and
        // 130.
        const qsizetype start = m_body.size();
        const qsizetype lines = (bytes.size() + 63) / 64;
        m_body.resize(start + bytes.size() * 2 + lines);
        char *out = m_body.data() + start;
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const auto b = static_cast<unsigned char>(bytes.at(i));
            *out++ = Digits[b >> 4];
            *out++ = Digits[b & 15];
            if (i % 64 == 63 || i + 1 == bytes.size())
                *out++ = '\n';
        }
    }

    // Writes the image as PNG into a memory buffer.
    static QByteArray pngOf(const QImage &image)
    {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return png;
    }

    // Returns the cumulative right edge of each column in twips.
    QList<int> columnEdges(QTextTable *table)
    {
        const QTextTableFormat format = table->format();
        const QList<QTextLength> widths = format.columnWidthConstraints();
        const int columns = table->columns();
        QList<double> twipsOf(columns, 0.0);
        double used = 0;
        int variable = 0;
        // Fixed widths are pixels at 15 twips each, and percentages are shares of TextWidthTwips.
        // Other widths share what is left, at least 720 twips each.
        for (int c = 0; c < columns; ++c) {
            const QTextLength length = widths.value(c);
            if (length.type() == QTextLength::FixedLength)
                twipsOf[c] = length.rawValue() * TwipsPerPixel;
            else if (length.type() == QTextLength::PercentageLength)
                twipsOf[c] = length.rawValue() * TextWidthTwips / 100.0;
            else
                ++variable;
            used += twipsOf[c];
        }
        const double share = variable ? qMax(720.0, (TextWidthTwips - used) / variable) : 0;
        QList<int> edges;
        double edge = 0;
        // For example, fixed 100 px, 50% and one variable column give 1500, 4818.5 and 9637 -
        // 6318.5 = 3318.5, which yields the edges 1500, 6319 and 9637.
        for (int c = 0; c < columns; ++c) {
            edge += twipsOf[c] > 0 ? twipsOf[c] : share;
            edges.append(int(std::lround(edge)));
        }
        return edges;
    }

    // No width or no brush writes nothing; a thin border still gets at least 1 twip.
    QByteArray border(const char *side, double width, const QBrush &brush)
    {
        if (width <= 0 || brush.style() == Qt::NoBrush)
            return QByteArray();
        return QByteArray("\\clbrdr") + side + "\\brdrs\\brdrw" + QByteArray::number(qMax(1, twips(width)))
            + "\\brdrcf" + QByteArray::number(colorIndex(brush.color()));
    }

    void table(QTextTable *table)
    {
        const QTextTableFormat format = table->format();
        const QList<int> edges = columnEdges(table);
        const double tableBorder = format.border();
        const QBrush tableBrush = format.borderBrush().style() == Qt::NoBrush ? QBrush(Qt::black)
                                                                             : format.borderBrush();
        // Each row repeats its full definition: padding as \trgaph, header mark, centring, then
        // one cell definition per visible cell.
        for (int r = 0; r < table->rows(); ++r) {
            m_body += "\\trowd\\trgaph" + QByteArray::number(twips(qMax(0.0, format.cellPadding())))
                + "\\trleft0";
            if (r < format.headerRowCount())
                m_body += "\\trhdr";
            if (format.alignment() & Qt::AlignHCenter)
                m_body += "\\trqc";
            QList<QTextTableCell> cells;
            // cellAt gives the spanning cell, so a horizontal span is written once and c skips
            // past its columns.
            for (int c = 0; c < table->columns();) {
                const QTextTableCell cell = table->cellAt(r, c);
                const QTextTableCellFormat cf = cell.format().toTableCellFormat();
                // A cell that spans rows is marked first in its own row and merged in the rows
                // below.
                if (cell.rowSpan() > 1)
                    m_body += cell.row() == r ? "\\clvmgf" : "\\clvmrg";
                const double w = cf.hasProperty(QTextFormat::TableCellTopBorder) ? cf.topBorder() : tableBorder;
                auto sideBrush = [&](int property) {
                    return cf.hasProperty(property) ? cf.brushProperty(property) : tableBrush;
                };
                m_body += border("t", w, sideBrush(QTextFormat::TableCellTopBorderBrush));
                m_body += border("l", w, sideBrush(QTextFormat::TableCellLeftBorderBrush));
                m_body += border("b", w, sideBrush(QTextFormat::TableCellBottomBorderBrush));
                m_body += border("r", w, sideBrush(QTextFormat::TableCellRightBorderBrush));
                if (cf.background().style() != Qt::NoBrush)
                    m_body += "\\clcbpat" + QByteArray::number(colorIndex(cf.background().color()));
                // The cell's right edge is the edge of the last column it covers.
                const int last = cell.column() + cell.columnSpan() - 1;
                m_body += "\\cellx" + QByteArray::number(edges.value(last));
                cells.append(cell);
                c = last + 1;
            }
            m_body += '\n';
            for (const QTextTableCell &cell : std::as_const(cells)) {
                // In rows below its first, a vertically spanning cell writes only an empty cell;
                // its content went out with its first row.
                if (cell.row() != r) {
                    m_body += "\\pard\\plain\\intbl\\cell\n";
                    continue;
                }
                cellContent(cell);
            }
            m_body += "\\row\n";
        }
    }

    // The paragraphs of a cell; a table nested in a cell is written as its
    // cells' paragraphs.
    void cellContent(const QTextTableCell &cell)
    {
        // Blocks are taken from the cell's first position to its last, so the blocks of a nested
        // table come out as plain paragraphs of this cell.
        QList<QTextBlock> blocks;
        for (QTextBlock b = cell.firstCursorPosition().block();
             b.isValid() && b.position() <= cell.lastCursorPosition().position(); b = b.next())
            blocks.append(b);
        for (int i = 0; i < blocks.size(); ++i)
            paragraph(blocks.at(i), true, i == blocks.size() - 1);
        // A cell with no blocks still writes \cell, so the row keeps its number of cells.
        if (blocks.isEmpty())
            m_body += "\\pard\\plain\\intbl\\cell\n";
    }

    const QTextDocument &m_document;
    QStringList m_fonts;
    QList<QColor> m_colors;
    int m_defaultFont = 0;
    QByteArray m_body;
    RtfPage m_page;
    int m_maxHeading = 0; // deepest heading level met
    std::vector<VectorPicture> m_vectors;
    QHash<int, int> m_vectorAt;   // document position -> index in m_vectors
};

} // namespace

// A new writer per call starts with empty font and colour tables.
QByteArray WriteRtf(const QTextDocument &document, const RtfPage &page)
{
    return RtfWriter(document, page).run();
}
