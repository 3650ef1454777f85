/*
 * Builds a whole Word package in memory from a QTextDocument and DocxOptions and returns it as ZIP
 * bytes. WriteDocx writes the body through a BodyWriter, then four header and footer parts through
 * decorationPart, all sharing one DocxShared, so pictures, list numbering and drawing identifiers
 * found anywhere land in the same lists. Only after every BodyWriter has run are the numbering
 * part and the media files built from that shared state. The other parts (styles, settings,
 * properties, content types, relationships) are each one XmlPart written from fixed content or
 * from the options, and the main document's relationships hold the body's own plus one per header,
 * footer and support part.
 */
#include "docxwriter.h"

#include "docxbody.h"
#include "docxpackage.h"

#include <QBuffer>
#include <QTextDocument>
#include <QXmlStreamWriter>

#include <cmath>

namespace {

using namespace Docx;

const QString PackageRelNs = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
const QString ContentTypesNs = QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types");
// Ends with a dot so that each part's suffix can be appended, e.g. "document.main+xml" gives the
// full content type of word/document.xml.
const QString MainType = QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.");

// Takes qint64 so that both int values and the long results of std::lround print without
// narrowing.
QString number(qint64 n)
{
    return QString::number(n);
}

// 1440 twips to the inch over 25.4 mm, rounded to nearest: A4's 210 mm width gives 11905.5,
// written as 11906.
int mmToTwips(double mm)
{
    return int(std::lround(mm * 1440.0 / 25.4));
}

// An XML part written into bytes.
class XmlPart {
public:
    // Members are built in declaration order, so m_bytes exists before the buffer points at it and
    // the buffer before the writer; the declaration start marks the part standalone.
    XmlPart() : m_buffer(&m_bytes), m_xml(&m_buffer)
    {
        m_buffer.open(QIODevice::WriteOnly);
        m_xml.writeStartDocument(QStringLiteral("1.0"), true);
    }
    QXmlStreamWriter &xml() { return m_xml; }
    // Call once, after the part's content: writeEndDocument closes any elements still open, then
    // the bytes the buffer gathered are returned.
    QByteArray finish()
    {
        m_xml.writeEndDocument();
        m_buffer.close();
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    QBuffer m_buffer;
    QXmlStreamWriter m_xml;
};

// The common WordprocessingML shape of an element holding only a w:val attribute, for example
// <w:sz w:val="20"/>.
void valElement(QXmlStreamWriter &xml, const QString &name, const QString &value)
{
    xml.writeStartElement(name);
    xml.writeAttribute(QStringLiteral("w:val"), value);
    xml.writeEndElement();
}

// The namespaces of a part holding WordprocessingML content.
void wordNamespaces(QXmlStreamWriter &xml)
{
    // Written as plain attributes, so it must follow the root start element directly; element
    // names elsewhere carry the w:, r: and wp: prefixes literally.
    xml.writeAttribute(QStringLiteral("xmlns:w"), WordNs);
    xml.writeAttribute(QStringLiteral("xmlns:r"), RelNs);
    xml.writeAttribute(QStringLiteral("xmlns:wp"),
                       QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"));
}

// Serves both the package's own relationships and each part's .rels; TargetMode is added only for
// outside addresses such as links, since an internal target is a path inside the package.
QByteArray relationshipsPart(const QList<Relationship> &relationships)
{
    XmlPart part;
    QXmlStreamWriter &xml = part.xml();
    xml.writeStartElement(QStringLiteral("Relationships"));
    xml.writeDefaultNamespace(PackageRelNs);
    for (const Relationship &r : relationships) {
        xml.writeStartElement(QStringLiteral("Relationship"));
        xml.writeAttribute(QStringLiteral("Id"), r.Id);
        xml.writeAttribute(QStringLiteral("Type"), r.Type);
        xml.writeAttribute(QStringLiteral("Target"), r.Target);
        if (r.External)
            xml.writeAttribute(QStringLiteral("TargetMode"), QStringLiteral("External"));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    return part.finish();
}

// Run properties of the decoration's text.
void decorationRun(QXmlStreamWriter &xml, const DocxOptions &options, const std::function<void()> &content)
{
    // Each decoration run carries its full formatting from DecorationFont and DecorationColor;
    // content is called only after w:rPr is closed, since a run's properties must precede its
    // text.
    const QFont &font = options.DecorationFont;
    xml.writeStartElement(QStringLiteral("w:r"));
    xml.writeStartElement(QStringLiteral("w:rPr"));
    xml.writeStartElement(QStringLiteral("w:rFonts"));
    xml.writeAttribute(QStringLiteral("w:ascii"), font.family());
    xml.writeAttribute(QStringLiteral("w:hAnsi"), font.family());
    xml.writeAttribute(QStringLiteral("w:cs"), font.family());
    xml.writeEndElement();
    if (font.bold())
        xml.writeEmptyElement(QStringLiteral("w:b"));
    if (font.italic())
        xml.writeEmptyElement(QStringLiteral("w:i"));
    // QColor::name gives "#rrggbb"; dropping the '#' and upper-casing gives the bare hex form,
    // e.g. "#1f4e79" becomes "1F4E79".
    valElement(xml, QStringLiteral("w:color"), options.DecorationColor.name(QColor::HexRgb).mid(1).toUpper());
    // Sizes are in half-points: a 9 pt font gives 18. A font sized in pixels reports a pointSizeF
    // of -1, so 8 pt (16) is used instead.
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : 8;
    valElement(xml, QStringLiteral("w:sz"), number(std::lround(points * 2)));
    valElement(xml, QStringLiteral("w:szCs"), number(std::lround(points * 2)));
    xml.writeEndElement();
    content();
    xml.writeEndElement();
}

void decorationText(QXmlStreamWriter &xml, const DocxOptions &options, const QString &text)
{
    decorationRun(xml, options, [&] {
        xml.writeStartElement(QStringLiteral("w:t"));
        // preserve keeps leading and trailing spaces of the text, which the word processor would
        // otherwise trim.
        xml.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        xml.writeCharacters(text);
        xml.writeEndElement();
    });
}

void decorationTab(QXmlStreamWriter &xml, const DocxOptions &options)
{
    decorationRun(xml, options, [&] { xml.writeEmptyElement(QStringLiteral("w:tab")); });
}

// The page number: a PAGE field whose shown result is "1".
void pageField(QXmlStreamWriter &xml, const DocxOptions &options)
{
    // A field takes five runs in this order: begin, instruction, separate, the shown result, end.
    // Each run gets the decoration formatting so the number matches the text beside it; "1" shows
    // until the word processor updates the field.
    const auto fieldChar = [&](const char *type) {
        decorationRun(xml, options, [&] {
            xml.writeStartElement(QStringLiteral("w:fldChar"));
            xml.writeAttribute(QStringLiteral("w:fldCharType"), QString::fromLatin1(type));
            xml.writeEndElement();
        });
    };
    fieldChar("begin");
    decorationRun(xml, options, [&] {
        xml.writeStartElement(QStringLiteral("w:instrText"));
        xml.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        xml.writeCharacters(QStringLiteral(" PAGE "));
        xml.writeEndElement();
    });
    fieldChar("separate");
    decorationText(xml, options, QStringLiteral("1"));
    fieldChar("end");
}

// A paragraph of the automatic decoration: a right tab at the text area's
// right edge, a thin grey rule on the side of the text (bottom for the
// header, top for the footer).
void decorationParagraph(QXmlStreamWriter &xml, int textWidth, const char *ruleSide,
                         const std::function<void()> &content)
{
    xml.writeStartElement(QStringLiteral("w:p"));
    xml.writeStartElement(QStringLiteral("w:pPr"));
    // With ruleSide null no border is written. The border size counts eighths of a point, so 4
    // gives a half-point rule, one point from the text.
    if (ruleSide) {
        xml.writeStartElement(QStringLiteral("w:pBdr"));
        xml.writeStartElement(QStringLiteral("w:") + QString::fromLatin1(ruleSide));
        xml.writeAttribute(QStringLiteral("w:val"), QStringLiteral("single"));
        xml.writeAttribute(QStringLiteral("w:sz"), QStringLiteral("4"));
        xml.writeAttribute(QStringLiteral("w:space"), QStringLiteral("1"));
        xml.writeAttribute(QStringLiteral("w:color"), QStringLiteral("808080"));
        xml.writeEndElement();
        xml.writeEndElement();
    }
    // The right tab at textWidth is what sends content after a w:tab run to the right edge of the
    // text area, such as the right-hand text or the page number.
    xml.writeStartElement(QStringLiteral("w:tabs"));
    xml.writeStartElement(QStringLiteral("w:tab"));
    xml.writeAttribute(QStringLiteral("w:val"), QStringLiteral("right"));
    xml.writeAttribute(QStringLiteral("w:pos"), number(textWidth));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement(); // w:pPr
    content();
    xml.writeEndElement();
}

// A part's XML together with the relationships its own pictures and links need; only the
// custom-document case fills relationships, the others leave it empty.
struct DecorationPart {
    QByteArray xml;
    QList<Relationship> relationships;
};

// A header (header true) or footer part.
DecorationPart decorationPart(bool header, const DocxOptions &options, DocxShared &shared, bool bare)
{
    // Cases are tried in this order: bare gives one empty paragraph; AutoHeader gives left text,
    // tab, then right text in the header or the page number in the footer; a non-empty custom
    // document is written through BodyWriter; otherwise a footer gets only the page number at the
    // right and a header an empty paragraph.
    XmlPart part;
    QXmlStreamWriter &xml = part.xml();
    xml.writeStartElement(header ? QStringLiteral("w:hdr") : QStringLiteral("w:ftr"));
    wordNamespaces(xml);
    DecorationPart result;
    // Example: A4 with 20 mm side margins gives TextWidthPixels of about 642.5, which at 15 twips
    // per pixel puts the right tab near 9638 twips.
    const int textWidth = Twips(shared.TextWidthPixels);
    const QTextDocument *document = header ? options.Header : options.Footer;
    if (bare) {
        xml.writeEmptyElement(QStringLiteral("w:p"));
    } else if (options.AutoHeader) {
        decorationParagraph(xml, textWidth, header ? "bottom" : "top", [&] {
            decorationText(xml, options, header ? options.HeaderLeft : options.FooterLeft);
            decorationTab(xml, options);
            if (header)
                decorationText(xml, options, options.HeaderRight);
            else
                pageField(xml, options);
        });
    } else if (document && !document->isEmpty()) {
        // Only a footer gets extras: BodyWriter calls the hook before closing the custom footer's
        // first top-level paragraph, so the page number joins that line; a header is written
        // plainly.
        PartExtras extras;
        if (!header) {
            // The page number keeps the right end of the footer's first line.
            extras.EndOfFirstParagraph = [&](QXmlStreamWriter &w) {
                decorationTab(w, options);
                pageField(w, options);
            };
        }
        // Uses the package's DocxShared, so pictures and lists in a header or footer join the
        // body's media and numbering instead of starting new lists.
        BodyWriter body(*document, shared, xml, extras);
        body.WriteBlocks();
        result.relationships = body.Relationships();
    } else if (!header) {
        decorationParagraph(xml, textWidth, nullptr, [&] {
            decorationTab(xml, options);
            pageField(xml, options);
        });
    } else {
        xml.writeEmptyElement(QStringLiteral("w:p"));
    }
    xml.writeEndElement();
    result.xml = part.finish();
    return result;
}

// Default run formatting comes from the document's default font: an empty family falls back to
// Arial, a non-positive point size to 10 pt, and sizes are half-points, so 11.5 pt gives 23.
QByteArray stylesPart(const QTextDocument &document)
{
    XmlPart part;
    QXmlStreamWriter &xml = part.xml();
    xml.writeStartElement(QStringLiteral("w:styles"));
    xml.writeAttribute(QStringLiteral("xmlns:w"), WordNs);
    const QFont font = document.defaultFont();
    const QString family = font.family().isEmpty() ? QStringLiteral("Arial") : font.family();
    const QString size = number(std::lround((font.pointSizeF() > 0 ? font.pointSizeF() : 10) * 2));

    xml.writeStartElement(QStringLiteral("w:docDefaults"));
    xml.writeStartElement(QStringLiteral("w:rPrDefault"));
    xml.writeStartElement(QStringLiteral("w:rPr"));
    xml.writeStartElement(QStringLiteral("w:rFonts"));
    for (const char *kind : {"w:ascii", "w:hAnsi", "w:cs", "w:eastAsia"})
        xml.writeAttribute(QString::fromLatin1(kind), family);
    xml.writeEndElement();
    valElement(xml, QStringLiteral("w:sz"), size);
    valElement(xml, QStringLiteral("w:szCs"), size);
    xml.writeStartElement(QStringLiteral("w:lang"));
    // Every run defaults to Spanish (Spain) for proofing unless it sets a language of its own.
    xml.writeAttribute(QStringLiteral("w:val"), QStringLiteral("es-ES"));
    xml.writeEndElement();
    xml.writeEndElement(); // w:rPr
    xml.writeEndElement(); // w:rPrDefault
    xml.writeStartElement(QStringLiteral("w:pPrDefault"));
    xml.writeStartElement(QStringLiteral("w:pPr"));
    xml.writeStartElement(QStringLiteral("w:spacing"));
    xml.writeAttribute(QStringLiteral("w:after"), QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("w:line"), QStringLiteral("240"));
    xml.writeAttribute(QStringLiteral("w:lineRule"), QStringLiteral("auto"));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement(); // w:pPrDefault
    xml.writeEndElement(); // w:docDefaults

    // type, id, name, basedOn, next, extra properties.
    const auto style = [&](const char *type, const QString &id, const QString &name, bool isDefault,
                           const std::function<void()> &properties) {
        // isDefault marks the style as the one used for its type when nothing else is named;
        // properties, when given, writes the style's remaining children after w:name.
        xml.writeStartElement(QStringLiteral("w:style"));
        xml.writeAttribute(QStringLiteral("w:type"), QString::fromLatin1(type));
        if (isDefault)
            xml.writeAttribute(QStringLiteral("w:default"), QStringLiteral("1"));
        xml.writeAttribute(QStringLiteral("w:styleId"), id);
        valElement(xml, QStringLiteral("w:name"), name);
        if (properties)
            properties();
        xml.writeEndElement();
    };
    style("paragraph", QStringLiteral("Normal"), QStringLiteral("Normal"), true,
          [&] { xml.writeEmptyElement(QStringLiteral("w:qFormat")); });
    style("character", QStringLiteral("DefaultParagraphFont"), QStringLiteral("Default Paragraph Font"), true, [&] {
        valElement(xml, QStringLiteral("w:uiPriority"), QStringLiteral("1"));
        xml.writeEmptyElement(QStringLiteral("w:semiHidden"));
    });
    // The default table style has no indentation and zero cell margins on all four sides.
    style("table", QStringLiteral("TableNormal"), QStringLiteral("Normal Table"), true, [&] {
        xml.writeEmptyElement(QStringLiteral("w:semiHidden"));
        xml.writeStartElement(QStringLiteral("w:tblPr"));
        xml.writeStartElement(QStringLiteral("w:tblInd"));
        xml.writeAttribute(QStringLiteral("w:w"), QStringLiteral("0"));
        xml.writeAttribute(QStringLiteral("w:type"), QStringLiteral("dxa"));
        xml.writeEndElement();
        xml.writeStartElement(QStringLiteral("w:tblCellMar"));
        for (const char *side : {"top", "left", "bottom", "right"}) {
            xml.writeStartElement(QStringLiteral("w:") + QString::fromLatin1(side));
            xml.writeAttribute(QStringLiteral("w:w"), QStringLiteral("0"));
            xml.writeAttribute(QStringLiteral("w:type"), QStringLiteral("dxa"));
            xml.writeEndElement();
        }
        xml.writeEndElement();
        xml.writeEndElement();
    });
    style("numbering", QStringLiteral("NoList"), QStringLiteral("No List"), true, [&] {
        xml.writeEmptyElement(QStringLiteral("w:semiHidden"));
    });
    // The word processor's built-in headings: its navigation pane and its
    // table of contents work from their names and outline levels.
    for (int level = 1; level <= 6; ++level) {
        // Ids Heading1 to Heading6 get outline levels 0 to 5, so Heading3 has w:outlineLvl 2;
        // keepNext holds a heading on the page of the paragraph after it and keepLines keeps its
        // own lines together.
        style("paragraph", QStringLiteral("Heading%1").arg(level), QStringLiteral("heading %1").arg(level), false, [&] {
            valElement(xml, QStringLiteral("w:basedOn"), QStringLiteral("Normal"));
            valElement(xml, QStringLiteral("w:next"), QStringLiteral("Normal"));
            valElement(xml, QStringLiteral("w:uiPriority"), QStringLiteral("9"));
            xml.writeEmptyElement(QStringLiteral("w:qFormat"));
            xml.writeStartElement(QStringLiteral("w:pPr"));
            xml.writeEmptyElement(QStringLiteral("w:keepNext"));
            xml.writeEmptyElement(QStringLiteral("w:keepLines"));
            valElement(xml, QStringLiteral("w:outlineLvl"), number(level - 1));
            xml.writeEndElement();
            xml.writeStartElement(QStringLiteral("w:rPr"));
            xml.writeEmptyElement(QStringLiteral("w:b"));
            xml.writeEndElement();
        });
    }
    // The lines of the table of contents, indented by level.
    for (int level = 1; level <= 9; ++level) {
        // Each level is indented 24 pixels more than the one above: TOC1 at 0, TOC3 at 48 pixels,
        // which is 720 twips.
        style("paragraph", QStringLiteral("TOC%1").arg(level), QStringLiteral("toc %1").arg(level), false, [&] {
            valElement(xml, QStringLiteral("w:basedOn"), QStringLiteral("Normal"));
            valElement(xml, QStringLiteral("w:next"), QStringLiteral("Normal"));
            valElement(xml, QStringLiteral("w:uiPriority"), QStringLiteral("39"));
            xml.writeStartElement(QStringLiteral("w:pPr"));
            xml.writeStartElement(QStringLiteral("w:ind"));
            xml.writeAttribute(QStringLiteral("w:left"), number(Twips(24.0 * (level - 1))));
            xml.writeEndElement();
            xml.writeEndElement();
        });
    }
    for (const auto &[id, name] : {std::pair{"Header", "header"}, std::pair{"Footer", "footer"}}) {
        style("paragraph", QString::fromLatin1(id), QString::fromLatin1(name), false, [&] {
            valElement(xml, QStringLiteral("w:basedOn"), QStringLiteral("Normal"));
        });
    }
    // Link runs can name this style for the usual blue, single-underlined look on top of the
    // default paragraph font.
    style("character", QStringLiteral("Hyperlink"), QStringLiteral("Hyperlink"), false, [&] {
        valElement(xml, QStringLiteral("w:basedOn"), QStringLiteral("DefaultParagraphFont"));
        xml.writeStartElement(QStringLiteral("w:rPr"));
        valElement(xml, QStringLiteral("w:color"), QStringLiteral("0563C1"));
        valElement(xml, QStringLiteral("w:u"), QStringLiteral("single"));
        xml.writeEndElement();
    });
    xml.writeEndElement(); // w:styles
    return part.finish();
}

QByteArray numberingPart(const QList<Numbering> &numberings)
{
    XmlPart part;
    QXmlStreamWriter &xml = part.xml();
    // With no lists in any part this is an empty w:numbering, still added to the package and
    // referenced from the document.
    xml.writeStartElement(QStringLiteral("w:numbering"));
    xml.writeAttribute(QStringLiteral("xmlns:w"), WordNs);
    // One definition per list, so that each list counts from its own start.
    for (const Numbering &n : numberings) {
        xml.writeStartElement(QStringLiteral("w:abstractNum"));
        xml.writeAttribute(QStringLiteral("w:abstractNumId"), number(n.NumId));
        valElement(xml, QStringLiteral("w:multiLevelType"), QStringLiteral("singleLevel"));
        xml.writeStartElement(QStringLiteral("w:lvl"));
        xml.writeAttribute(QStringLiteral("w:ilvl"), QStringLiteral("0"));
        valElement(xml, QStringLiteral("w:start"), number(n.Start));
        valElement(xml, QStringLiteral("w:numFmt"), n.Format);
        valElement(xml, QStringLiteral("w:lvlText"), n.LevelText);
        valElement(xml, QStringLiteral("w:lvlJc"), QStringLiteral("left"));
        xml.writeStartElement(QStringLiteral("w:pPr"));
        xml.writeStartElement(QStringLiteral("w:ind"));
        xml.writeAttribute(QStringLiteral("w:left"), number(n.LeftTwips));
        // The label hangs 18 pixels (270 twips) left of the text: with LeftTwips 720 the text
        // starts at 720 twips and the bullet or number at 450.
        xml.writeAttribute(QStringLiteral("w:hanging"), number(Twips(18)));
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeEndElement(); // w:lvl
        xml.writeEndElement(); // w:abstractNum
    }
    for (const Numbering &n : numberings) {
        xml.writeStartElement(QStringLiteral("w:num"));
        xml.writeAttribute(QStringLiteral("w:numId"), number(n.NumId));
        valElement(xml, QStringLiteral("w:abstractNumId"), number(n.NumId));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    return part.finish();
}

QByteArray settingsPart()
{
    XmlPart part;
    QXmlStreamWriter &xml = part.xml();
    xml.writeStartElement(QStringLiteral("w:settings"));
    xml.writeAttribute(QStringLiteral("xmlns:w"), WordNs);
    // The default tab stop is 709 twips, about 1.25 cm.
    valElement(xml, QStringLiteral("w:defaultTabStop"), QStringLiteral("709"));
    xml.writeStartElement(QStringLiteral("w:compat"));
    xml.writeStartElement(QStringLiteral("w:compatSetting"));
    xml.writeAttribute(QStringLiteral("w:name"), QStringLiteral("compatibilityMode"));
    xml.writeAttribute(QStringLiteral("w:uri"), QStringLiteral("http://schemas.microsoft.com/office/word"));
    xml.writeAttribute(QStringLiteral("w:val"), QStringLiteral("15"));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    return part.finish();
}

QByteArray corePart(const DocxOptions &options)
{
    XmlPart part;
    QXmlStreamWriter &xml = part.xml();
    xml.writeStartElement(QStringLiteral("cp:coreProperties"));
    xml.writeAttribute(QStringLiteral("xmlns:cp"),
                       QStringLiteral("http://schemas.openxmlformats.org/package/2006/metadata/core-properties"));
    xml.writeAttribute(QStringLiteral("xmlns:dc"), QStringLiteral("http://purl.org/dc/elements/1.1/"));
    xml.writeAttribute(QStringLiteral("xmlns:dcterms"), QStringLiteral("http://purl.org/dc/terms/"));
    xml.writeAttribute(QStringLiteral("xmlns:xsi"), QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"));
    xml.writeTextElement(QStringLiteral("dc:title"), options.Title);
    xml.writeTextElement(QStringLiteral("dc:subject"), options.Subject);
    xml.writeTextElement(QStringLiteral("dc:creator"), options.Author);
    xml.writeTextElement(QStringLiteral("cp:lastModifiedBy"), options.Author);
    // Without a valid Created the current time is used, so the bytes differ from run to run; both
    // dates get the same stamp, converted to UTC and written with a trailing Z.
    const QDateTime created = options.Created.isValid() ? options.Created : QDateTime::currentDateTimeUtc();
    const QString stamp = created.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
    for (const char *name : {"dcterms:created", "dcterms:modified"}) {
        xml.writeStartElement(QString::fromLatin1(name));
        xml.writeAttribute(QStringLiteral("xsi:type"), QStringLiteral("dcterms:W3CDTF"));
        xml.writeCharacters(stamp);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    return part.finish();
}

QByteArray appPart(const DocxOptions &options)
{
    XmlPart part;
    QXmlStreamWriter &xml = part.xml();
    xml.writeStartElement(QStringLiteral("Properties"));
    xml.writeDefaultNamespace(
        QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/extended-properties"));
    xml.writeTextElement(QStringLiteral("Application"), options.Application);
    xml.writeEndElement();
    return part.finish();
}

QByteArray contentTypesPart()
{
    XmlPart part;
    QXmlStreamWriter &xml = part.xml();
    xml.writeStartElement(QStringLiteral("Types"));
    xml.writeDefaultNamespace(ContentTypesNs);
    const auto byExtension = [&](const QString &extension, const QString &type) {
        xml.writeStartElement(QStringLiteral("Default"));
        xml.writeAttribute(QStringLiteral("Extension"), extension);
        xml.writeAttribute(QStringLiteral("ContentType"), type);
        xml.writeEndElement();
    };
    const auto byName = [&](const QString &name, const QString &type) {
        xml.writeStartElement(QStringLiteral("Override"));
        xml.writeAttribute(QStringLiteral("PartName"), name);
        xml.writeAttribute(QStringLiteral("ContentType"), type);
        xml.writeEndElement();
    };
    // Pictures take their content type from their extension, so only media names ending in png or
    // jpeg are covered; every other part is listed by exact name, which must match the names
    // WriteDocx adds.
    byExtension(QStringLiteral("rels"), QStringLiteral("application/vnd.openxmlformats-package.relationships+xml"));
    byExtension(QStringLiteral("xml"), QStringLiteral("application/xml"));
    byExtension(QStringLiteral("png"), QStringLiteral("image/png"));
    byExtension(QStringLiteral("jpeg"), QStringLiteral("image/jpeg"));
    byName(QStringLiteral("/word/document.xml"), MainType + QStringLiteral("document.main+xml"));
    byName(QStringLiteral("/word/styles.xml"), MainType + QStringLiteral("styles+xml"));
    byName(QStringLiteral("/word/settings.xml"), MainType + QStringLiteral("settings+xml"));
    byName(QStringLiteral("/word/numbering.xml"), MainType + QStringLiteral("numbering+xml"));
    // header2 and footer2 are always listed, as WriteDocx always adds all four decoration parts,
    // even when the first page is not bare.
    for (const char *name : {"/word/header1.xml", "/word/header2.xml"})
        byName(QString::fromLatin1(name), MainType + QStringLiteral("header+xml"));
    for (const char *name : {"/word/footer1.xml", "/word/footer2.xml"})
        byName(QString::fromLatin1(name), MainType + QStringLiteral("footer+xml"));
    byName(QStringLiteral("/docProps/core.xml"), QStringLiteral("application/vnd.openxmlformats-package.core-properties+xml"));
    byName(QStringLiteral("/docProps/app.xml"),
           QStringLiteral("application/vnd.openxmlformats-officedocument.extended-properties+xml"));
    xml.writeEndElement();
    return part.finish();
}

QByteArray packageRelationships()
{
    // These ids belong to _rels/.rels alone; the document's own rIds are numbered separately in
    // word/_rels/document.xml.rels.
    return relationshipsPart({
        {QStringLiteral("rId1"), RelNs + QStringLiteral("/officeDocument"), QStringLiteral("word/document.xml"), false},
        {QStringLiteral("rId2"), QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties"),
         QStringLiteral("docProps/core.xml"), false},
        {QStringLiteral("rId3"), RelNs + QStringLiteral("/extended-properties"), QStringLiteral("docProps/app.xml"), false},
    });
}

// The section: paper, margins, header and footer (the first page's own
// when it is bare).
void sectionProperties(QXmlStreamWriter &xml, const DocxOptions &options, const QStringList &partIds)
{
    // partIds must be in WriteDocx's order: default header, default footer, first header, first
    // footer. The first-page references are written only with BareFirstPage, together with
    // w:titlePg, which makes the first page use them.
    xml.writeStartElement(QStringLiteral("w:sectPr"));
    const auto reference = [&](const char *element, const char *type, const QString &id) {
        xml.writeStartElement(QString::fromLatin1(element));
        xml.writeAttribute(QStringLiteral("w:type"), QString::fromLatin1(type));
        xml.writeAttribute(QStringLiteral("r:id"), id);
        xml.writeEndElement();
    };
    reference("w:headerReference", "default", partIds.at(0));
    if (options.BareFirstPage)
        reference("w:headerReference", "first", partIds.at(2));
    reference("w:footerReference", "default", partIds.at(1));
    if (options.BareFirstPage)
        reference("w:footerReference", "first", partIds.at(3));
    // A4 portrait, 210 by 297 mm, gives 11906 by 16838 twips; the page is marked landscape only
    // when it is wider than tall.
    xml.writeStartElement(QStringLiteral("w:pgSz"));
    xml.writeAttribute(QStringLiteral("w:w"), number(mmToTwips(options.PaperMm.width())));
    xml.writeAttribute(QStringLiteral("w:h"), number(mmToTwips(options.PaperMm.height())));
    if (options.PaperMm.width() > options.PaperMm.height())
        xml.writeAttribute(QStringLiteral("w:orient"), QStringLiteral("landscape"));
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("w:pgMar"));
    xml.writeAttribute(QStringLiteral("w:top"), number(mmToTwips(options.MarginsMm.top())));
    xml.writeAttribute(QStringLiteral("w:right"), number(mmToTwips(options.MarginsMm.right())));
    xml.writeAttribute(QStringLiteral("w:bottom"), number(mmToTwips(options.MarginsMm.bottom())));
    xml.writeAttribute(QStringLiteral("w:left"), number(mmToTwips(options.MarginsMm.left())));
    // Header and footer distances from the page edge below zero are written as 0.
    xml.writeAttribute(QStringLiteral("w:header"), number(mmToTwips(qMax(0.0, options.HeaderFromEdgeMm))));
    xml.writeAttribute(QStringLiteral("w:footer"), number(mmToTwips(qMax(0.0, options.FooterFromEdgeMm))));
    xml.writeAttribute(QStringLiteral("w:gutter"), QStringLiteral("0"));
    xml.writeEndElement();
    if (options.BareFirstPage)
        xml.writeEmptyElement(QStringLiteral("w:titlePg"));
    xml.writeEndElement();
}

} // namespace

QByteArray WriteDocx(const QTextDocument &document, const DocxOptions &options)
{
    DocxShared shared;
    // Text width is paper width less side margins, turned into 96-dpi pixels with a floor of 48
    // (half an inch) so BodyWriter never gets a zero or negative width; A4 with 20 mm margins
    // leaves 170 mm, about 642.5 pixels.
    const double textWidthMm = options.PaperMm.width() - options.MarginsMm.left() - options.MarginsMm.right();
    shared.TextWidthPixels = qMax(48.0, textWidthMm * 96.0 / 25.4);

    // The body.
    XmlPart body;
    QXmlStreamWriter &xml = body.xml();
    xml.writeStartElement(QStringLiteral("w:document"));
    wordNamespaces(xml);
    xml.writeStartElement(QStringLiteral("w:body"));
    PartExtras extras;
    extras.ContentsFirstBlock = options.ContentsFirstBlock;
    // A negative ContentsFirstBlock means no table of contents, and the count is zeroed with it so
    // BodyWriter never sees contents lines without a start.
    extras.ContentsCount = options.ContentsFirstBlock >= 0 ? options.ContentsCount : 0;
    BodyWriter writer(document, shared, xml, extras);
    writer.WriteBlocks();
    // Copied because the header, footer and support relationships are appended below, after the
    // body's own.
    QList<Relationship> relationships = writer.Relationships();

    // The decoration parts, each with its own relationships.
    const DecorationPart header = decorationPart(true, options, shared, false);
    const DecorationPart footer = decorationPart(false, options, shared, false);
    // The first-page parts are built even when BareFirstPage is off; they are then in the package
    // but no section references them.
    const DecorationPart firstHeader = decorationPart(true, options, shared, true);
    const DecorationPart firstFooter = decorationPart(false, options, shared, true);
    QStringList partIds;
    // Ids continue from the count of relationships so far: with 3 body relationships, header1 gets
    // rId4, footer1 rId5, header2 rId6, footer2 rId7, then styles rId8, settings rId9 and
    // numbering rId10.
    const auto addPart = [&](const char *type, const QString &target) {
        const QString id = QStringLiteral("rId%1").arg(relationships.size() + 1);
        relationships.append({id, RelNs + u'/' + QString::fromLatin1(type), target, false});
        return id;
    };
    partIds << addPart("header", QStringLiteral("header1.xml")) << addPart("footer", QStringLiteral("footer1.xml"))
            << addPart("header", QStringLiteral("header2.xml")) << addPart("footer", QStringLiteral("footer2.xml"));
    addPart("styles", QStringLiteral("styles.xml"));
    addPart("settings", QStringLiteral("settings.xml"));
    addPart("numbering", QStringLiteral("numbering.xml"));
    // Written after all block content, so the section properties close w:body as its last child.
    sectionProperties(xml, options, partIds);
    xml.writeEndElement(); // w:body
    xml.writeEndElement(); // w:document

    // Content types go in first, as word processors expect; numbering.xml and the media are built
    // after every BodyWriter has run, so lists and pictures from headers and footers are included.
    DocxPackage package;
    package.Add(QStringLiteral("[Content_Types].xml"), contentTypesPart());
    package.Add(QStringLiteral("_rels/.rels"), packageRelationships());
    package.Add(QStringLiteral("docProps/core.xml"), corePart(options));
    package.Add(QStringLiteral("docProps/app.xml"), appPart(options));
    package.Add(QStringLiteral("word/document.xml"), body.finish());
    package.Add(QStringLiteral("word/_rels/document.xml.rels"), relationshipsPart(relationships));
    package.Add(QStringLiteral("word/styles.xml"), stylesPart(document));
    package.Add(QStringLiteral("word/settings.xml"), settingsPart());
    package.Add(QStringLiteral("word/numbering.xml"), numberingPart(shared.Numberings));
    const std::pair<const char *, const DecorationPart *> parts[] = {
        {"header1.xml", &header}, {"footer1.xml", &footer}, {"header2.xml", &firstHeader}, {"footer2.xml", &firstFooter}};
    for (const auto &[name, part] : parts) {
        package.Add(QStringLiteral("word/") + QString::fromLatin1(name), part->xml);
        // A decoration part gets a .rels file only when its content has relationships; parts
        // without pictures or links need none.
        if (!part->relationships.isEmpty())
            package.Add(QStringLiteral("word/_rels/") + QString::fromLatin1(name) + QStringLiteral(".rels"),
                        relationshipsPart(part->relationships));
    }
    // Media names in shared have the form "media/image1.png" and are stored under word/, e.g.
    // word/media/image1.png.
    for (const auto &[name, bytes] : std::as_const(shared.Media))
        package.Add(QStringLiteral("word/") + name, bytes);
    // The ZIP is made only here; a libzip failure throws EReportError from DocxPackage::Bytes, so
    // no partial package is returned.
    return package.Bytes();
}
