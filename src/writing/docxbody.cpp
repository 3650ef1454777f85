/*
 * Writes the body of a rich-text document as WordprocessingML paragraphs, tables and inline
 * pictures. WriteBlocks first turns every chart snapshot into PNG bytes in parallel, then walks
 * the root frame in document order: each block becomes a w:p with its properties and runs, and
 * each table becomes a w:tbl whose cells recurse into paragraphs, nested tables and frames.
 * Picture bytes, list numberings and the drawing id counter go into the DocxShared state, while
 * hyperlink and image relationships go into the writer's own list. An optional range of contents
 * blocks is written as a TOC field of hyperlinked lines, and headings get bookmarks as the targets
 * of those lines.
 */
#include "docxbody.h"

#include "embeddedpicture.h"
#include "figurefield.h"
#include "parallelwork.h"
#include "reportdocument.h" // HeadingEntryProperty
#include "rtfpng.h"
#include "rtfwriter.h"      // DotLeaderProperty

#include <QBuffer>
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

namespace Docx {

namespace {

// Chart snapshots are rasterised at print resolution.
constexpr double PrintDpi = 300.0;
// The hanging indent of a list item's mark, in document pixels.
constexpr double ListMarkWidth = 18.0;

QString number(qint64 n)
{
    return QString::number(n);
}

// The name in HexRgb form is "#rrggbb", so the '#' is dropped and the digits are upper-cased; pure
// red gives "FF0000". Any alpha is lost.
QString hexColor(const QColor &color)
{
    return color.toRgb().name(QColor::HexRgb).mid(1).toUpper();
}

// <w:name w:val="value"/>
void valElement(QXmlStreamWriter &xml, const QString &name, const QString &value)
{
    xml.writeStartElement(name);
    xml.writeAttribute(QStringLiteral("w:val"), value);
    xml.writeEndElement();
}

// A chart snapshot to rasterise: its SVG, its pixels at print resolution and
// the PNG made of them. Touches no document, so pictures are made in
// parallel.
struct VectorPicture {
    // Document position of the object character this picture stands for; it is the key of
    // m_chartPng and m_chartPixels.
    int position = 0;
    QByteArray svg;
    // Size at print resolution: the shown size times 300/96.
    QSize pixels;
    // Empty until rasterised; it stays empty if rasterising fails, and then the chart is left out
    // of the output.
    QByteArray png;
};


// True if any fragment of the block carries DotLeaderProperty; paragraphProperties then gives the
// block's right tabs a dot leader.
bool hasDotLeader(const QTextBlock &block)
{
    for (auto it = block.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().boolProperty(DotLeaderProperty))
            return true;
    return false;
}

// Only the horizontal bits are kept and tested in the order centre, right, justify; anything else,
// including AlignLeft and AlignAbsolute, becomes "left".
QString alignment(Qt::Alignment align)
{
    align &= Qt::AlignHorizontal_Mask;
    if (align & Qt::AlignHCenter)
        return QStringLiteral("center");
    if (align & Qt::AlignRight)
        return QStringLiteral("right");
    if (align & Qt::AlignJustify)
        return QStringLiteral("both");
    return QStringLiteral("left");
}

// The numbering format and mark of a list style.
void listStyle(const QTextListFormat &format, QString &numFmt, QString &levelText)
{
    // When no suffix is set it defaults to "."; decimal with prefix "(" and suffix ")" gives the
    // level text "(%1)", shown as "(1)".
    const QString prefix = format.numberPrefix();
    const QString suffix = format.hasProperty(QTextFormat::ListNumberSuffix) ? format.numberSuffix()
                                                                              : QStringLiteral(".");
    const auto numbered = [&](const char *kind) {
        numFmt = QString::fromLatin1(kind);
        levelText = prefix + QStringLiteral("%1") + suffix;
    };
    // Circle and square get their own bullet marks; ListDisc and any other style fall to the
    // default bullet.
    switch (format.style()) {
    case QTextListFormat::ListCircle:
        numFmt = QStringLiteral("bullet");
        levelText = QStringLiteral("\u25E6");
        break;
    case QTextListFormat::ListSquare:
        numFmt = QStringLiteral("bullet");
        levelText = QStringLiteral("\u25AA");
        break;
    case QTextListFormat::ListDecimal: numbered("decimal"); break;
    case QTextListFormat::ListLowerAlpha: numbered("lowerLetter"); break;
    case QTextListFormat::ListUpperAlpha: numbered("upperLetter"); break;
    case QTextListFormat::ListLowerRoman: numbered("lowerRoman"); break;
    case QTextListFormat::ListUpperRoman: numbered("upperRoman"); break;
    default:
        numFmt = QStringLiteral("bullet");
        levelText = QStringLiteral("\u2022");
        break;
    }
}

// Text as WordprocessingML allows it: characters XML cannot hold are left
// out.
QString xmlSafe(const QString &text)
{
    // Keeps well-formed surrogate pairs, drops lone surrogates, U+FFFE, U+FFFF and every control
    // character below 0x20 except tab and newline; "a\rb" becomes "ab".
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
        } else if (c.isSurrogate() || c == QChar(0xFFFE) || c == QChar(0xFFFF)) {
            continue;
        } else if (c.unicode() >= 0x20 || c == u'\t' || c == u'\n') {
            out += c;
        }
    }
    return out;
}

} // namespace

// At 96 document pixels per inch and 1440 twips per inch, one pixel is 15 twips; the list mark
// width of 18 px gives 270.
int Twips(double pixels)
{
    return int(std::lround(pixels * 15.0));
}

// 914400 EMU per inch divided by 96 pixels gives 9525 per pixel; 100 px gives 952500.
qint64 Emu(double pixels)
{
    return std::llround(pixels * 9525.0);
}

// Holds references to the document, the shared package state and the XML writer; all three must
// outlive the writer.
BodyWriter::BodyWriter(const QTextDocument &document, DocxShared &shared, QXmlStreamWriter &xml, PartExtras extras)
    : m_document(document), m_shared(shared), m_xml(xml), m_extras(std::move(extras))
{
}

BodyWriter::~BodyWriter() = default;

// Rasterising comes first because picture() only finds chart PNGs stored by it; a chart met before
// that would be skipped.
void BodyWriter::WriteBlocks()
{
    rasteriseCharts();
    frame(m_document.rootFrame());
}

// A relationship with the same type and target is reused. New ids count from the list size, so the
// third new one is "rId3"; ids are unique only within this writer's list.
QString BodyWriter::relationship(const QString &type, const QString &target, bool external)
{
    for (const Relationship &r : std::as_const(m_relationships))
        if (r.Type == type && r.Target == target)
            return r.Id;
    const QString id = QStringLiteral("rId%1").arg(m_relationships.size() + 1);
    m_relationships.append({id, type, target, external});
    return id;
}

// Scans every block for vector objects, makes the PNGs in parallel, then stores each successful
// result by position for picture().
void BodyWriter::rasteriseCharts()
{
    std::vector<VectorPicture> pictures;
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.objectType() != EmbeddedPicture::VectorObjectType)
                continue;
            // The displayed size comes from the format; when either side is missing or not
            // positive the SVG's default size is used instead, and a chart with an empty size is
            // skipped.
            QSizeF shown(format.doubleProperty(QTextFormat::ImageWidth), format.doubleProperty(QTextFormat::ImageHeight));
            const QByteArray svg = format.property(EmbeddedPicture::SvgDataProperty).toByteArray();
            if (shown.width() <= 0 || shown.height() <= 0)
                shown = QSvgRenderer(svg).defaultSize();
            if (shown.isEmpty())
                continue;
            // One entry per object character: a fragment of adjacent objects sharing one format
            // spans several positions. A 192×96 px chart gives 600×300 pixels.
            for (int i = 0; i < fragment.length(); ++i)
                pictures.push_back({fragment.position() + i, svg, (shown * PrintDpi / 96.0).toSize(), {}});
        }
    }
    // Each task touches only its own vector element, and the vector is not resized while the tasks
    // run.
    ParallelWork::ForEach(int(pictures.size()), [&pictures](int i) {
        VectorPicture &picture = pictures[size_t(i)];
        picture.png = RtfPng::FromSvg(picture.svg, picture.pixels, PrintDpi);
    });
    for (const VectorPicture &picture : pictures) {
        if (picture.png.isEmpty())
            continue;
        m_chartPng.insert(picture.position, picture.png);
        m_chartPixels.insert(picture.position, picture.pixels);
    }
}

// Children come in document order; table frames go to table(), and other frames are flattened into
// the surrounding body by recursion.
void BodyWriter::frame(QTextFrame *frame)
{
    for (auto it = frame->begin(); it != frame->end(); ++it) {
        if (const QTextBlock block = it.currentBlock(); block.isValid()) {
            paragraph(block, false, false);
        } else if (QTextFrame *child = it.currentFrame()) {
            if (auto *table = qobject_cast<QTextTable *>(child)) {
                this->table(table);
            } else {
                this->frame(child);
            }
        }
    }
}

void BodyWriter::paragraph(const QTextBlock &block, bool inTable, bool keepWithNext)
{
    // Index of the block within the contents range. With ContentsFirstBlock 4 and ContentsCount 3,
    // blocks 4, 5 and 6 are contents lines: block 4 opens the field and block 6 closes it. A
    // negative first block means there are no contents, and table paragraphs never count.
    const int line = block.blockNumber() - m_extras.ContentsFirstBlock;
    const bool contents = !inTable && m_extras.ContentsFirstBlock >= 0 && line >= 0 && line < m_extras.ContentsCount;
    m_xml.writeStartElement(QStringLiteral("w:p"));
    paragraphProperties(block, inTable, keepWithNext, contents);
    if (contents && line == 0) {
        // The field: its instruction, then the result shown until the word
        // processor updates it (our own lines).
        const auto fieldChar = [&](const char *type) {
            m_xml.writeStartElement(QStringLiteral("w:r"));
            m_xml.writeStartElement(QStringLiteral("w:fldChar"));
            m_xml.writeAttribute(QStringLiteral("w:fldCharType"), QString::fromLatin1(type));
            m_xml.writeEndElement();
            m_xml.writeEndElement();
        };
        fieldChar("begin");
        m_xml.writeStartElement(QStringLiteral("w:r"));
        m_xml.writeStartElement(QStringLiteral("w:instrText"));
        m_xml.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        m_xml.writeCharacters(QStringLiteral(" TOC \\o \"1-3\" \\h \\z \\u "));
        m_xml.writeEndElement();
        m_xml.writeEndElement();
        fieldChar("separate");
    }
    // A heading is the target of its contents line.
    const QTextBlockFormat format = block.blockFormat();
    // Bookmarks are written only when there are contents lines to point at. A heading entry value
    // of 7 gives bookmark id 7 named "_Toc7".
    const bool target = !inTable && format.hasProperty(HeadingEntryProperty) && m_extras.ContentsCount > 0;
    const QString bookmarkId = number(format.intProperty(HeadingEntryProperty));
    if (target) {
        m_xml.writeStartElement(QStringLiteral("w:bookmarkStart"));
        m_xml.writeAttribute(QStringLiteral("w:id"), bookmarkId);
        m_xml.writeAttribute(QStringLiteral("w:name"), QStringLiteral("_Toc") + bookmarkId);
        m_xml.writeEndElement();
    }
    if (contents)
        contentsLine(block, line);
    else
        runs(block);
    if (target) {
        m_xml.writeStartElement(QStringLiteral("w:bookmarkEnd"));
        m_xml.writeAttribute(QStringLiteral("w:id"), bookmarkId);
        m_xml.writeEndElement();
    }
    // A page break after the block goes in as a final page-break run inside this paragraph.
    if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter) {
        m_xml.writeStartElement(QStringLiteral("w:r"));
        m_xml.writeStartElement(QStringLiteral("w:br"));
        m_xml.writeAttribute(QStringLiteral("w:type"), QStringLiteral("page"));
        m_xml.writeEndElement();
        m_xml.writeEndElement();
    }
    if (contents && line == m_extras.ContentsCount - 1) {
        m_xml.writeStartElement(QStringLiteral("w:r"));
        m_xml.writeStartElement(QStringLiteral("w:fldChar"));
        m_xml.writeAttribute(QStringLiteral("w:fldCharType"), QStringLiteral("end"));
        m_xml.writeEndElement();
        m_xml.writeEndElement();
    }
    // The callback runs once, inside the first paragraph outside a table and before that paragraph
    // closes; paragraphs in table cells are not counted as first.
    if (!inTable && !m_firstParagraphDone) {
        m_firstParagraphDone = true;
        if (m_extras.EndOfFirstParagraph)
            m_extras.EndOfFirstParagraph(m_xml);
    }
    m_xml.writeEndElement(); // w:p
}

void BodyWriter::paragraphProperties(const QTextBlock &block, bool inTable, bool keepWithNext, bool contentsLine)
{
    const QTextBlockFormat format = block.blockFormat();
    m_xml.writeStartElement(QStringLiteral("w:pPr"));
    // Heading levels are clamped to 0..6 and ignored inside tables, where 0 means a body
    // paragraph.
    const int heading = inTable ? 0 : qBound(0, format.headingLevel(), 6);
    int contentsLevel = 0;
    if (contentsLine) {
        const QString text = block.text();
        // The contents level is the number of leading tabs: "\t\tMétodos" has level 2 and gets
        // style TOC3. Levels above 8 all use TOC9.
        while (contentsLevel < text.size() && text.at(contentsLevel) == u'\t')
            ++contentsLevel;
        valElement(m_xml, QStringLiteral("w:pStyle"), QStringLiteral("TOC%1").arg(qMin(contentsLevel, 8) + 1));
    } else if (heading > 0) {
        valElement(m_xml, QStringLiteral("w:pStyle"), QStringLiteral("Heading%1").arg(heading));
    }
    if (keepWithNext)
        m_xml.writeEmptyElement(QStringLiteral("w:keepNext"));
    if (!inTable && (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore))
        m_xml.writeEmptyElement(QStringLiteral("w:pageBreakBefore"));
    QTextList *list = block.textList();
    if (list) {
        m_xml.writeStartElement(QStringLiteral("w:numPr"));
        // Every list item is written at level 0; each QTextList has its own numbering instead of
        // nested levels.
        valElement(m_xml, QStringLiteral("w:ilvl"), QStringLiteral("0"));
        valElement(m_xml, QStringLiteral("w:numId"), number(numberingOf(list)));
        m_xml.writeEndElement();
    }
    // Tab stops; the index lines' right tab gets its dot leader. A contents
    // line is indented by its style, not by leading tabs.
    const bool leader = hasDotLeader(block);
    QList<QTextOption::Tab> tabs = format.tabPositions();
    // On a contents line only right tabs are kept; the style provides the indent that the leading
    // tabs gave.
    if (contentsLine)
        tabs.removeIf([](const QTextOption::Tab &tab) { return tab.type != QTextOption::RightTab; });
    if (!tabs.isEmpty()) {
        m_xml.writeStartElement(QStringLiteral("w:tabs"));
        for (const QTextOption::Tab &tab : std::as_const(tabs)) {
            m_xml.writeStartElement(QStringLiteral("w:tab"));
            QString kind = QStringLiteral("left");
            if (tab.type == QTextOption::RightTab)
                kind = QStringLiteral("right");
            else if (tab.type == QTextOption::CenterTab)
                kind = QStringLiteral("center");
            else if (tab.type == QTextOption::DelimiterTab)
                kind = QStringLiteral("decimal");
            m_xml.writeAttribute(QStringLiteral("w:val"), kind);
            if (leader && tab.type == QTextOption::RightTab)
                m_xml.writeAttribute(QStringLiteral("w:leader"), QStringLiteral("dot"));
            m_xml.writeAttribute(QStringLiteral("w:pos"), number(Twips(tab.position)));
            m_xml.writeEndElement();
        }
        m_xml.writeEndElement();
    }
    // Spacing is written when either margin is set, and in table cells even when both are zero.
    // Negative margins are written as 0.
    if (format.topMargin() != 0 || format.bottomMargin() != 0 || inTable) {
        m_xml.writeStartElement(QStringLiteral("w:spacing"));
        m_xml.writeAttribute(QStringLiteral("w:before"), number(Twips(qMax(0.0, format.topMargin()))));
        m_xml.writeAttribute(QStringLiteral("w:after"), number(Twips(qMax(0.0, format.bottomMargin()))));
        m_xml.writeEndElement();
    }
    // The left indent adds block indent steps to the left margin; a list item adds at least one
    // more step and hangs its mark. With indentWidth 40, list indent 1 and no text indent: left 40
    // px (600 twips), first -18, written as hanging 270.
    double left = format.leftMargin() + format.indent() * m_document.indentWidth();
    double first = format.textIndent();
    if (list) {
        left += qMax(1, list->format().indent()) * m_document.indentWidth();
        first -= ListMarkWidth;
    }
    // A contents line takes its indentation from its TOC style only.
    if (!contentsLine && (left != 0 || first != 0 || format.rightMargin() != 0)) {
        m_xml.writeStartElement(QStringLiteral("w:ind"));
        m_xml.writeAttribute(QStringLiteral("w:left"), number(Twips(left)));
        m_xml.writeAttribute(QStringLiteral("w:right"), number(Twips(format.rightMargin())));
        if (first < 0)
            m_xml.writeAttribute(QStringLiteral("w:hanging"), number(Twips(-first)));
        else if (first > 0)
            m_xml.writeAttribute(QStringLiteral("w:firstLine"), number(Twips(first)));
        m_xml.writeEndElement();
    }
    valElement(m_xml, QStringLiteral("w:jc"), alignment(format.alignment()));
    // The outline level is zero-based: Heading1 gets level 0.
    if (heading > 0)
        valElement(m_xml, QStringLiteral("w:outlineLvl"), number(heading - 1));
    m_xml.writeEndElement(); // w:pPr
}

// Writes each fragment of the block as runs; the order of the checks decides a fragment that is
// both: leader dots, then pictures, figure fields, links and plain text.
void BodyWriter::runs(const QTextBlock &block)
{
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        const QString text = fragment.text();
        // The dots standing for a tab leader: the word processor draws it.
        if (format.boolProperty(DotLeaderProperty))
            continue;
        if (format.isImageFormat() || format.objectType() == EmbeddedPicture::VectorObjectType) {
            // One picture per object character in the fragment.
            for (int i = 0; i < text.size(); ++i)
                picture(fragment.position() + i);
            continue;
        }
        if (FigureField::IsField(format)) {
            // A figure field is written as the figure it shows, once per object.
            for (int i = 0; i < text.size(); ++i)
                run(FigureField::TextOf(format), format);
            continue;
        }
        if (format.isAnchor() && !format.anchorHref().isEmpty()) {
            const QString href = format.anchorHref();
            m_xml.writeStartElement(QStringLiteral("w:hyperlink"));
            // "#name" links to a bookmark in the document; any other target becomes an external
            // relationship.
            if (href.startsWith(u'#'))
                m_xml.writeAttribute(QStringLiteral("w:anchor"), href.mid(1));
            else
                m_xml.writeAttribute(QStringLiteral("r:id"), relationship(RelTypeLink, href, true));
            run(text, format);
            m_xml.writeEndElement();
            continue;
        }
        // Other objects (a table snapshot left unexpanded) have no text.
        QString plain = text;
        // Object characters not handled above carry no text, so they are removed; a fragment that
        // was only objects writes nothing.
        plain.remove(QChar::ObjectReplacementCharacter);
        if (!plain.isEmpty())
            run(plain, format);
    }
}

// Rebuilds a contents entry as a hyperlink to the "_Toc" bookmark numbered by the line index.
// Leader fragments are skipped, so the word processor draws the dots from the tab's leader.
void BodyWriter::contentsLine(const QTextBlock &block, int line)
{
    // The entry's text (after its indent tabs, without the leader) and its
    // page (after the last tab), in the character format of its start.
    QString text;
    QTextCharFormat format;
    bool first = true;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (first)
            format = fragment.charFormat();
        first = false;
        if (!fragment.charFormat().boolProperty(DotLeaderProperty))
            text += fragment.text();
    }
    // For "\t\tIntroducción\t12" the two leading tabs are skipped, the last tab splits the text:
    // title "Introducción", page "12". With no tab after the indent the whole rest is the title
    // and no page run is written.
    qsizetype start = 0;
    while (start < text.size() && text.at(start) == u'\t')
        ++start;
    const qsizetype tab = text.lastIndexOf(u'\t');
    const QString title = (tab > start ? text.mid(start, tab - start) : text.mid(start)).trimmed();
    const QString page = tab > start ? text.mid(tab + 1).trimmed() : QString();
    m_xml.writeStartElement(QStringLiteral("w:hyperlink"));
    m_xml.writeAttribute(QStringLiteral("w:anchor"), QStringLiteral("_Toc%1").arg(line));
    m_xml.writeAttribute(QStringLiteral("w:history"), QStringLiteral("1"));
    run(title, format);
    if (!page.isEmpty())
        run(u'\t' + page, format);
    m_xml.writeEndElement();
}

void BodyWriter::runProperties(const QTextCharFormat &format)
{
    m_xml.writeStartElement(QStringLiteral("w:rPr"));
    // Family comes from the format's family list, then its single family property, then the
    // document's default font; the same name is set for ASCII, high-ANSI and complex scripts.
    const QStringList families = format.fontFamilies().toStringList();
    QString family = families.isEmpty() ? format.stringProperty(QTextFormat::FontFamily) : families.first();
    if (family.isEmpty())
        family = m_document.defaultFont().family();
    if (!family.isEmpty()) {
        m_xml.writeStartElement(QStringLiteral("w:rFonts"));
        m_xml.writeAttribute(QStringLiteral("w:ascii"), family);
        m_xml.writeAttribute(QStringLiteral("w:hAnsi"), family);
        m_xml.writeAttribute(QStringLiteral("w:cs"), family);
        m_xml.writeEndElement();
    }
    // Bold is written for any weight above Medium, so DemiBold and heavier.
    if (format.fontWeight() > QFont::Medium)
        m_xml.writeEmptyElement(QStringLiteral("w:b"));
    if (format.fontItalic())
        m_xml.writeEmptyElement(QStringLiteral("w:i"));
    if (format.fontStrikeOut())
        m_xml.writeEmptyElement(QStringLiteral("w:strike"));
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
        valElement(m_xml, QStringLiteral("w:color"), hexColor(format.foreground().color()));
    // Sizes are in half-points, at least 2: 10.5 pt gives 21. A format without a size uses the
    // document's default font size, or 10 pt if that has none.
    double points = format.fontPointSize();
    if (points <= 0)
        points = m_document.defaultFont().pointSizeF() > 0 ? m_document.defaultFont().pointSizeF() : 10;
    const QString halfPoints = number(qMax(2, int(std::lround(points * 2))));
    valElement(m_xml, QStringLiteral("w:sz"), halfPoints);
    valElement(m_xml, QStringLiteral("w:szCs"), halfPoints);
    // Any underline style is written as a single underline.
    if (format.fontUnderline() || format.underlineStyle() != QTextCharFormat::NoUnderline)
        valElement(m_xml, QStringLiteral("w:u"), QStringLiteral("single"));
    if (format.hasProperty(QTextFormat::BackgroundBrush) && format.background().style() != Qt::NoBrush) {
        m_xml.writeStartElement(QStringLiteral("w:shd"));
        m_xml.writeAttribute(QStringLiteral("w:val"), QStringLiteral("clear"));
        m_xml.writeAttribute(QStringLiteral("w:color"), QStringLiteral("auto"));
        m_xml.writeAttribute(QStringLiteral("w:fill"), hexColor(format.background().color()));
        m_xml.writeEndElement();
    }
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        valElement(m_xml, QStringLiteral("w:vertAlign"), QStringLiteral("superscript"));
    else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        valElement(m_xml, QStringLiteral("w:vertAlign"), QStringLiteral("subscript"));
    m_xml.writeEndElement();
}

// Writes one run with the format's properties; an empty text still writes a run holding only its
// properties.
void BodyWriter::run(const QString &text, const QTextCharFormat &format)
{
    m_xml.writeStartElement(QStringLiteral("w:r"));
    runProperties(format);
    // Tabs and line breaks are elements of their own between pieces of text.
    QString piece;
    const auto flush = [&] {
        if (piece.isEmpty())
            return;
        m_xml.writeStartElement(QStringLiteral("w:t"));
        m_xml.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        m_xml.writeCharacters(piece);
        m_xml.writeEndElement();
        piece.clear();
    };
    // Text is filtered by xmlSafe first. "a\tb" gives text "a", a tab element and text "b"; a
    // newline or U+2028 gives a line break element.
    for (const QChar c : xmlSafe(text)) {
        if (c == u'\t') {
            flush();
            m_xml.writeEmptyElement(QStringLiteral("w:tab"));
        } else if (c == QChar::LineSeparator || c == u'\n') {
            flush();
            m_xml.writeEmptyElement(QStringLiteral("w:br"));
        } else {
            piece += c;
        }
    }
    flush();
    m_xml.writeEndElement();
}

void BodyWriter::picture(int position)
{
    // An invalid format means there is no picture at this position and nothing is written.
    const QTextFormat format = EmbeddedPicture::PictureFormat(&m_document, position);
    if (!format.isValid())
        return;
    QSizeF shown(format.doubleProperty(QTextFormat::ImageWidth), format.doubleProperty(QTextFormat::ImageHeight));
    QByteArray bytes;
    QString extension = QStringLiteral("png");
    if (format.toCharFormat().objectType() == EmbeddedPicture::VectorObjectType) {
        // A chart without PNG bytes is left out. Its size falls back to the rasterised pixels
        // scaled back by 96/300 to document pixels.
        bytes = m_chartPng.value(position);
        if (bytes.isEmpty())
            return;
        if (shown.width() <= 0 || shown.height() <= 0)
            shown = QSizeF(m_chartPixels.value(position)) * 96.0 / PrintDpi;
    } else {
        // PNG and JPEG go out as the user's own bytes; other kinds as PNG.
        const QByteArray original = format.property(EmbeddedPicture::ImageBytesProperty).toByteArray();
        // The image is taken from the document's resource first and decoded from the stored bytes
        // if that fails; with neither there is no picture.
        QImage image = m_document.resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name())).value<QImage>();
        if (image.isNull())
            image = QImage::fromData(original);
        if (image.isNull())
            return;
        // Stored bytes beginning with the PNG signature or the JPEG start marker are written as
        // they are; anything else is re-encoded as PNG from the image.
        if (original.startsWith("\x89PNG\r\n\x1a\n")) {
            bytes = original;
        } else if (original.startsWith("\xFF\xD8\xFF")) {
            bytes = original;
            extension = QStringLiteral("jpeg");
        } else {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
        }
        if (shown.width() <= 0 || shown.height() <= 0)
            shown = QSizeF(image.size());
    }
    if (shown.isEmpty())
        return;
    // Never wider than the text area: a word processor would push it out
    // of the margins.
    if (shown.width() > m_shared.TextWidthPixels)
        shown = QSizeF(m_shared.TextWidthPixels, shown.height() * m_shared.TextWidthPixels / shown.width());

    // Media names are numbered from the shared list, so they stay unique across every part that
    // shares it: image1.png, image2.png and so on.
    const QString media = QStringLiteral("media/image%1.%2").arg(m_shared.Media.size() + 1).arg(extension);
    m_shared.Media.append({media, bytes});
    const QString rid = relationship(RelTypeImage, media, false);
    // Drawing ids come from the shared counter, one per picture written; the same id is used for
    // docPr and for the picture's non-visual properties.
    const QString id = number(m_shared.NextDrawingId++);
    const QString cx = number(Emu(shown.width()));
    const QString cy = number(Emu(shown.height()));
    const QString name = QStringLiteral("Imagen %1").arg(id);
    const QString a = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/main");
    const QString pic = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/picture");

    m_xml.writeStartElement(QStringLiteral("w:r"));
    m_xml.writeStartElement(QStringLiteral("w:drawing"));
    // An inline drawing with no distance from the text; its extent and the shape's extent both
    // hold the size in EMU, and the blip refers to the image through the relationship id.
    m_xml.writeStartElement(QStringLiteral("wp:inline"));
    for (const char *side : {"distT", "distB", "distL", "distR"})
        m_xml.writeAttribute(QString::fromLatin1(side), QStringLiteral("0"));
    m_xml.writeStartElement(QStringLiteral("wp:extent"));
    m_xml.writeAttribute(QStringLiteral("cx"), cx);
    m_xml.writeAttribute(QStringLiteral("cy"), cy);
    m_xml.writeEndElement();
    m_xml.writeStartElement(QStringLiteral("wp:docPr"));
    m_xml.writeAttribute(QStringLiteral("id"), id);
    m_xml.writeAttribute(QStringLiteral("name"), name);
    m_xml.writeEndElement();
    m_xml.writeStartElement(QStringLiteral("wp:cNvGraphicFramePr"));
    m_xml.writeStartElement(QStringLiteral("a:graphicFrameLocks"));
    m_xml.writeAttribute(QStringLiteral("xmlns:a"), a);
    m_xml.writeAttribute(QStringLiteral("noChangeAspect"), QStringLiteral("1"));
    m_xml.writeEndElement();
    m_xml.writeEndElement();
    m_xml.writeStartElement(QStringLiteral("a:graphic"));
    m_xml.writeAttribute(QStringLiteral("xmlns:a"), a);
    m_xml.writeStartElement(QStringLiteral("a:graphicData"));
    m_xml.writeAttribute(QStringLiteral("uri"), pic);
    m_xml.writeStartElement(QStringLiteral("pic:pic"));
    m_xml.writeAttribute(QStringLiteral("xmlns:pic"), pic);
    m_xml.writeStartElement(QStringLiteral("pic:nvPicPr"));
    m_xml.writeStartElement(QStringLiteral("pic:cNvPr"));
    m_xml.writeAttribute(QStringLiteral("id"), id);
    // The picture name is the media file name without its folder, such as "image1.png".
    m_xml.writeAttribute(QStringLiteral("name"), media.section(u'/', 1));
    m_xml.writeEndElement();
    m_xml.writeEmptyElement(QStringLiteral("pic:cNvPicPr"));
    m_xml.writeEndElement(); // pic:nvPicPr
    m_xml.writeStartElement(QStringLiteral("pic:blipFill"));
    m_xml.writeStartElement(QStringLiteral("a:blip"));
    m_xml.writeAttribute(QStringLiteral("r:embed"), rid);
    m_xml.writeEndElement();
    m_xml.writeStartElement(QStringLiteral("a:stretch"));
    m_xml.writeEmptyElement(QStringLiteral("a:fillRect"));
    m_xml.writeEndElement();
    m_xml.writeEndElement(); // pic:blipFill
    m_xml.writeStartElement(QStringLiteral("pic:spPr"));
    m_xml.writeStartElement(QStringLiteral("a:xfrm"));
    m_xml.writeStartElement(QStringLiteral("a:off"));
    m_xml.writeAttribute(QStringLiteral("x"), QStringLiteral("0"));
    m_xml.writeAttribute(QStringLiteral("y"), QStringLiteral("0"));
    m_xml.writeEndElement();
    m_xml.writeStartElement(QStringLiteral("a:ext"));
    m_xml.writeAttribute(QStringLiteral("cx"), cx);
    m_xml.writeAttribute(QStringLiteral("cy"), cy);
    m_xml.writeEndElement();
    m_xml.writeEndElement(); // a:xfrm
    m_xml.writeStartElement(QStringLiteral("a:prstGeom"));
    m_xml.writeAttribute(QStringLiteral("prst"), QStringLiteral("rect"));
    m_xml.writeEmptyElement(QStringLiteral("a:avLst"));
    m_xml.writeEndElement();
    m_xml.writeEndElement(); // pic:spPr
    m_xml.writeEndElement(); // pic:pic
    m_xml.writeEndElement(); // a:graphicData
    m_xml.writeEndElement(); // a:graphic
    m_xml.writeEndElement(); // wp:inline
    m_xml.writeEndElement(); // w:drawing
    m_xml.writeEndElement(); // w:r
}

// One numbering per QTextList, cached in m_lists so every item of a list shares it. NumId is one
// more than the shared list's size, so ids stay unique across parts; the left indent uses the same
// at-least-one-step rule as paragraphProperties.
int BodyWriter::numberingOf(QTextList *list)
{
    if (const auto it = m_lists.constFind(list); it != m_lists.cend())
        return *it;
    Numbering numbering;
    numbering.NumId = int(m_shared.Numberings.size()) + 1;
    listStyle(list->format(), numbering.Format, numbering.LevelText);
    numbering.Start = 1;
    numbering.LeftTwips = Twips(qMax(1, list->format().indent()) * m_document.indentWidth());
    m_shared.Numberings.append(numbering);
    m_lists.insert(list, numbering.NumId);
    return numbering.NumId;
}

namespace {

// The column widths of a table in twips: fixed widths as they are,
// percentages of the text area, the rest sharing what is left.
QList<int> columnWidths(const QTextTable *table, double textWidth)
{
    // With a 600 px text area and constraints Fixed 100, Percentage 25 and two variable columns:
    // 100 and 150 px, then (600 - 250) / 2 = 175 each, giving 1500, 2250, 2625 and 2625 twips.
    // Columns without a constraint count as variable, and each share is at least 48 px.
    const QList<QTextLength> constraints = table->format().columnWidthConstraints();
    const int columns = table->columns();
    QList<double> widths(columns, 0.0);
    double used = 0;
    int variable = 0;
    for (int c = 0; c < columns; ++c) {
        const QTextLength length = constraints.value(c);
        if (length.type() == QTextLength::FixedLength)
            widths[c] = length.rawValue();
        else if (length.type() == QTextLength::PercentageLength)
            widths[c] = length.rawValue() * textWidth / 100.0;
        else
            ++variable;
        used += widths[c];
    }
    const double share = variable ? qMax(48.0, (textWidth - used) / variable) : 0;
    QList<int> twips;
    for (int c = 0; c < columns; ++c)
        twips.append(Twips(widths.at(c) > 0 ? widths.at(c) : share));
    return twips;
}

void border(QXmlStreamWriter &xml, const char *side, double width, const QBrush &brush)
{
    xml.writeStartElement(QStringLiteral("w:") + QString::fromLatin1(side));
    // A side with no width or no brush is written as "nil". Width 1 px gives size 6 in eighths of
    // a point, clamped to 2..96.
    if (width <= 0 || brush.style() == Qt::NoBrush) {
        xml.writeAttribute(QStringLiteral("w:val"), QStringLiteral("nil"));
    } else {
        xml.writeAttribute(QStringLiteral("w:val"), QStringLiteral("single"));
        // Eighths of a point: a document pixel is three quarters of a point.
        xml.writeAttribute(QStringLiteral("w:sz"), number(qBound(2, int(std::lround(width * 6)), 96)));
        xml.writeAttribute(QStringLiteral("w:space"), QStringLiteral("0"));
        xml.writeAttribute(QStringLiteral("w:color"), hexColor(brush.color()));
    }
    xml.writeEndElement();
}

} // namespace

void BodyWriter::table(QTextTable *table)
{
    const QTextTableFormat format = table->format();
    // Widths are in twips and the table width is their sum; the fixed layout makes the word
    // processor keep these widths.
    const QList<int> widths = columnWidths(table, m_shared.TextWidthPixels);
    int total = 0;
    for (int w : widths)
        total += w;
    // The table's cell padding becomes one margin used on all four sides of every cell.
    const int padding = Twips(qMax(0.0, format.cellPadding()));

    m_xml.writeStartElement(QStringLiteral("w:tbl"));
    m_xml.writeStartElement(QStringLiteral("w:tblPr"));
    m_xml.writeStartElement(QStringLiteral("w:tblW"));
    m_xml.writeAttribute(QStringLiteral("w:w"), number(total));
    m_xml.writeAttribute(QStringLiteral("w:type"), QStringLiteral("dxa"));
    m_xml.writeEndElement();
    if (format.alignment() & Qt::AlignHCenter)
        valElement(m_xml, QStringLiteral("w:jc"), QStringLiteral("center"));
    m_xml.writeStartElement(QStringLiteral("w:tblInd"));
    m_xml.writeAttribute(QStringLiteral("w:w"), QStringLiteral("0"));
    m_xml.writeAttribute(QStringLiteral("w:type"), QStringLiteral("dxa"));
    m_xml.writeEndElement();
    m_xml.writeStartElement(QStringLiteral("w:tblLayout"));
    m_xml.writeAttribute(QStringLiteral("w:type"), QStringLiteral("fixed"));
    m_xml.writeEndElement();
    m_xml.writeStartElement(QStringLiteral("w:tblCellMar"));
    for (const char *side : {"top", "left", "bottom", "right"}) {
        m_xml.writeStartElement(QStringLiteral("w:") + QString::fromLatin1(side));
        m_xml.writeAttribute(QStringLiteral("w:w"), number(padding));
        m_xml.writeAttribute(QStringLiteral("w:type"), QStringLiteral("dxa"));
        m_xml.writeEndElement();
    }
    m_xml.writeEndElement(); // w:tblCellMar
    m_xml.writeEndElement(); // w:tblPr
    m_xml.writeStartElement(QStringLiteral("w:tblGrid"));
    for (int w : widths) {
        m_xml.writeStartElement(QStringLiteral("w:gridCol"));
        m_xml.writeAttribute(QStringLiteral("w:w"), number(w));
        m_xml.writeEndElement();
    }
    m_xml.writeEndElement();

    // The header rows repeat on every page; they and the first two rows
    // under them stay on one page (keep-with-next on their paragraphs).
    const int header = qMin(format.headerRowCount(), table->rows());
    // With 1 header row in 10 rows, keptRows is 2, so rows 0 and 1 keep with the next row and row
    // 2 stays with them. The limit rows - 1 keeps the last row from being kept with anything;
    // without header rows no row is kept.
    const int keptRows = header > 0 ? qMin(table->rows() - 1, header + 1) : -1;
    for (int r = 0; r < table->rows(); ++r) {
        m_xml.writeStartElement(QStringLiteral("w:tr"));
        m_xml.writeStartElement(QStringLiteral("w:trPr"));
        m_xml.writeEmptyElement(QStringLiteral("w:cantSplit"));
        if (r < header)
            m_xml.writeEmptyElement(QStringLiteral("w:tblHeader"));
        m_xml.writeEndElement();
        // The column advances past the cell's span; at a row covered by a cell spanning rows from
        // above, cellAt returns that cell, and cell() writes its merge continuation.
        for (int c = 0; c < table->columns();) {
            const QTextTableCell cell = table->cellAt(r, c);
            this->cell(table, cell, r, r < keptRows);
            c = cell.column() + qMax(1, cell.columnSpan());
        }
        m_xml.writeEndElement(); // w:tr
    }
    m_xml.writeEndElement(); // w:tbl
}

// Writes one grid cell of the given row; for a cell spanning rows from above, only the merge
// marker and an empty paragraph are written.
void BodyWriter::cell(QTextTable *table, const QTextTableCell &cell, int row, bool keepWithNext)
{
    const QTextTableFormat tableFormat = table->format();
    const QTextTableCellFormat format = cell.format().toTableCellFormat();
    const QList<int> widths = columnWidths(table, m_shared.TextWidthPixels);
    int width = 0;
    // The cell's width is the sum of the widths of the columns it spans.
    for (int c = cell.column(); c < cell.column() + cell.columnSpan(); ++c)
        width += widths.value(c);

    m_xml.writeStartElement(QStringLiteral("w:tc"));
    m_xml.writeStartElement(QStringLiteral("w:tcPr"));
    m_xml.writeStartElement(QStringLiteral("w:tcW"));
    m_xml.writeAttribute(QStringLiteral("w:w"), number(width));
    m_xml.writeAttribute(QStringLiteral("w:type"), QStringLiteral("dxa"));
    m_xml.writeEndElement();
    if (cell.columnSpan() > 1)
        valElement(m_xml, QStringLiteral("w:gridSpan"), number(cell.columnSpan()));
    // The cell's first row restarts the vertical merge; a w:vMerge without a value continues it in
    // the covered rows.
    if (cell.rowSpan() > 1) {
        m_xml.writeStartElement(QStringLiteral("w:vMerge"));
        if (cell.row() == row)
            m_xml.writeAttribute(QStringLiteral("w:val"), QStringLiteral("restart"));
        m_xml.writeEndElement();
    }
    const double tableBorder = tableFormat.border();
    // A table without a border brush draws its borders in black; a brush set on one side of the
    // cell replaces the table's for that side.
    const QBrush tableBrush = tableFormat.borderBrush().style() == Qt::NoBrush ? QBrush(Qt::black)
                                                                              : tableFormat.borderBrush();
    const double borderWidth = format.hasProperty(QTextFormat::TableCellTopBorder) ? format.topBorder() : tableBorder;
    const auto sideBrush = [&](int property) {
        return format.hasProperty(property) ? format.brushProperty(property) : tableBrush;
    };
    m_xml.writeStartElement(QStringLiteral("w:tcBorders"));
    border(m_xml, "top", borderWidth, sideBrush(QTextFormat::TableCellTopBorderBrush));
    border(m_xml, "left", borderWidth, sideBrush(QTextFormat::TableCellLeftBorderBrush));
    border(m_xml, "bottom", borderWidth, sideBrush(QTextFormat::TableCellBottomBorderBrush));
    border(m_xml, "right", borderWidth, sideBrush(QTextFormat::TableCellRightBorderBrush));
    m_xml.writeEndElement();
    if (format.background().style() != Qt::NoBrush) {
        m_xml.writeStartElement(QStringLiteral("w:shd"));
        m_xml.writeAttribute(QStringLiteral("w:val"), QStringLiteral("clear"));
        m_xml.writeAttribute(QStringLiteral("w:color"), QStringLiteral("auto"));
        m_xml.writeAttribute(QStringLiteral("w:fill"), hexColor(format.background().color()));
        m_xml.writeEndElement();
    }
    const Qt::Alignment vertical = format.verticalAlignment() == QTextCharFormat::AlignMiddle ? Qt::AlignVCenter
        : format.verticalAlignment() == QTextCharFormat::AlignBottom                          ? Qt::AlignBottom
                                                                                              : Qt::AlignTop;
    if (vertical != Qt::AlignTop)
        valElement(m_xml, QStringLiteral("w:vAlign"), vertical == Qt::AlignVCenter ? QStringLiteral("center")
                                                                                    : QStringLiteral("bottom"));
    m_xml.writeEndElement(); // w:tcPr

    // The covered part of a merged cell holds one empty paragraph; a cell
    // must end with a paragraph, also after a nested table.
    bool endsWithParagraph = false;
    // Content is written only in the cell's own first row. Paragraphs inherit keep-with-next from
    // the row; after a nested table, or in a covered or empty cell, an empty paragraph closes the
    // cell.
    if (cell.row() == row) {
        for (auto it = cell.begin(); !it.atEnd(); ++it) {
            if (const QTextBlock block = it.currentBlock(); block.isValid()) {
                paragraph(block, true, keepWithNext);
                endsWithParagraph = true;
            } else if (auto *nested = qobject_cast<QTextTable *>(it.currentFrame())) {
                this->table(nested);
                endsWithParagraph = false;
            } else if (QTextFrame *frame = it.currentFrame()) {
                this->frame(frame);
                endsWithParagraph = true;
            }
        }
    }
    if (!endsWithParagraph)
        m_xml.writeEmptyElement(QStringLiteral("w:p"));
    m_xml.writeEndElement(); // w:tc
}

} // namespace Docx
