/*
 * Keeps the pictures of documents built from plan data tied to bytes the plan holds. A marked
 * transparent 1 × 1 image stands for missing pictures, image resources are copied by name from one
 * document to another, and SVG bytes are rewritten without any <image> element that links outside
 * them. SafeImageBytes chooses, from the bytes alone, between passing them through, refusing them
 * and that SVG rewrite.
 */
#include "planresources.h"

#include "embeddedpicture.h"

#include <QBuffer>
#include <QImageReader>
#include <QSet>
#include <QTextDocument>
#include <QTextFormat>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace PlanResources {

namespace {

// Stored as image text so that IsPlaceholder tells the placeholder from a genuine 1 × 1 picture.
const QString kPlaceholderKey = QStringLiteral("orvalia-placeholder");

bool isImageElement(const QXmlStreamReader &xml)
{
    // Compares the local name, so a prefixed element such as svg:image matches too.
    return xml.name() == QLatin1String("image");
}

// An <image> whose links all stay inside the picture's own bytes.
bool selfContained(const QXmlStreamAttributes &attributes)
{
    // Every attribute whose local name is href is checked, so xlink:href counts as well; an
    // <image> with no href at all counts as self-contained.
    for (const QXmlStreamAttribute &attribute : attributes) {
        if (attribute.name() != QLatin1String("href"))
            continue;
        // Surrounding spaces and the case of the scheme are ignored.
        if (!attribute.value().trimmed().startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
            return false;
    }
    return true;
}

} // namespace

QImage Placeholder()
{
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setText(kPlaceholderKey, QStringLiteral("1"));
    return image;
}

bool IsPlaceholder(const QImage &image)
{
    return image.size() == QSize(1, 1) && image.text(kPlaceholderKey) == QLatin1String("1");
}

void CopyPictures(const QTextDocument &from, QTextDocument *to)
{
    QSet<QString> done;
    const QList<QTextFormat> formats = from.allFormats();
    for (const QTextFormat &format : formats) {
        if (!format.isImageFormat())
            continue;
        const QString name = format.stringProperty(QTextFormat::ImageName);
        // Each name is handled once even when several formats use it; formats without a name are
        // skipped.
        if (name.isEmpty() || done.contains(name))
            continue;
        done.insert(name);
        QImage image = from.resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
        // A name the source cannot give as an image still gets a resource in the target, the
        // placeholder.
        if (image.isNull())
            image = Placeholder();
        to->addResource(QTextDocument::ImageResource, QUrl(name), image);
    }
}

QByteArray WithoutExternalReferences(const QByteArray &svg)
{
    // Most pictures (the program's own charts) carry no <image> at all.
    if (!svg.contains("image"))
        return svg;
    // Only bytes containing the word image somewhere reach this parse; all others came back
    // unchanged and unparsed.
    QXmlStreamReader xml(svg);
    bool external = false;
    // The first pass stops at the first outside link; when there is none it reads to the end, so
    // malformed bytes are caught by the error check below.
    while (!xml.atEnd() && !external) {
        if (xml.readNext() == QXmlStreamReader::StartElement && isImageElement(xml)
            && !selfContained(xml.attributes()))
            external = true;
    }
    if (xml.hasError())
        return QByteArray();
    if (!external)
        return svg;

    // Written again without the outside links, and without any document type
    // declaration (its entities were expanded by the reader).
    QByteArray out;
    QXmlStreamWriter writer(&out);
    xml.clear();
    xml.addData(svg);
    // Depth inside a dropped <image>: for <image><title/></image> it goes 1, 2, 1, 0, so the
    // element's children are dropped with it.
    int skipping = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (skipping > 0) {
            if (token == QXmlStreamReader::StartElement)
                ++skipping;
            else if (token == QXmlStreamReader::EndElement)
                --skipping;
            continue;
        }
        if (token == QXmlStreamReader::StartElement && isImageElement(xml) && !selfContained(xml.attributes())) {
            skipping = 1;
            continue;
        }
        if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference)
            continue;
        writer.writeCurrentToken(xml);
    }
    // The second pass reads the whole input, so an error after the first outside link also empties
    // the result.
    if (xml.hasError())
        return QByteArray();
    return out;
}

QByteArray SafeImageBytes(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return bytes;
    if (bytes.startsWith("\x1f\x8b"))
        return QByteArray();   // gzip: a compressed SVG cannot be checked cheaply
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray kind = QImageReader::imageFormat(&buffer).toLower();
    // The first 4096 bytes are also searched for an svg tag, with or without a namespace prefix,
    // for SVG the format probe does not name.
    if (kind.startsWith("svg") || bytes.left(4096).contains("<svg") || bytes.left(4096).contains(":svg"))
        return WithoutExternalReferences(bytes);
    return bytes;
}

} // namespace PlanResources
