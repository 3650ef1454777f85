/*
 * Puts pictures into rich-text documents and reads them back. A bitmap becomes an image character
 * whose decoded image is a document resource named from the SHA-1 of its bytes. A vector becomes
 * an object character carrying SVG bytes, which VectorHandler draws. VectorHandler keeps recently
 * parsed pictures by their bytes, and it takes the texts of QSvgGenerator output out of the shapes
 * so that they are drawn as real text. Items, PictureFormat, SetSize and Rasterise find a picture
 * by the position of its object character, and PictureFormat is the check the other three rely on.
 */
#include "embeddedpicture.h"

#include "figurefield.h"
#include "richtextstyles.h"
#include "tablesnapshot.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QCache>
#include <QCryptographicHash>
#include <QImageReader>
#include <QMutex>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>
#include <QXmlStreamReader>
#include <algorithm>

#include <memory>

namespace EmbeddedPicture {

namespace {

// An SVG that does not parse gives a default QSizeF, which is invalid (-1 × -1), so callers can
// tell it apart from a real size.
QSizeF svgNaturalSize(const QByteArray &svg)
{
    QSvgRenderer renderer(svg);
    return renderer.isValid() ? QSizeF(renderer.defaultSize()) : QSizeF();
}

// A width or height that was never set reads as 0, so a picture at its natural size gives 0 × 0.
QSizeF displayedSize(const QTextFormat &format)
{
    return QSizeF(format.doubleProperty(QTextFormat::ImageWidth),
                  format.doubleProperty(QTextFormat::ImageHeight));
}

// A text of a picture written by QSvgGenerator (the charts): where and how
// it is written, in the picture's own coordinates.
struct SvgText {
    QTransform transform;
    QPointF position; // of the baseline's start
    QFont font;
    QColor color;
    QString text;
};

// Reads only the first "matrix(a b c d e f)" of the attribute. Any other form, or a count other
// than six numbers, gives the identity. For example, "matrix(1,0,0,1,10,20)" gives a translation
// by (10, 20).
QTransform svgMatrix(QStringView value)
{
    static const QRegularExpression matrix(QStringLiteral("matrix\\(([^)]*)\\)"));
    const QRegularExpressionMatch m = matrix.match(value);
    if (!m.hasMatch())
        return QTransform();
    const QStringList n = m.captured(1).split(QRegularExpression(QStringLiteral("[ ,]+")), Qt::SkipEmptyParts);
    if (n.size() != 6)
        return QTransform();
    return QTransform(n[0].toDouble(), n[1].toDouble(), n[2].toDouble(), n[3].toDouble(), n[4].toDouble(),
                      n[5].toDouble());
}

// Takes the texts out of a picture written by QSvgGenerator and gives them
// back, so that they are drawn as text: the SVG renderer draws texts as
// outlines, which a PDF reader can neither search nor copy. Any other
// picture is left whole and gives no texts.
QList<SvgText> TakeSvgTexts(QByteArray &svg)
{
    QList<SvgText> texts;
    // This is a plain byte search. Only QSvgGenerator output that holds at least one text element
    // is parsed. Anything else keeps its texts inside the SVG.
    if (!svg.contains("<desc>Generated with Qt</desc>") || !svg.contains("<text"))
        return texts;
    QXmlStreamReader xml(svg);
    // A stack with one transform per open g element, above an identity that is never popped. A g
    // without a transform repeats its parent's transform. A child's matrix is multiplied on the
    // left, so it is applied before its parents' matrices.
    QList<QTransform> transforms{QTransform()};
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement && xml.name() == QLatin1String("g")) {
            const QStringView t = xml.attributes().value(QLatin1String("transform"));
            transforms.append(t.isEmpty() ? transforms.last() : svgMatrix(t) * transforms.last());
        } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("g")) {
            // The size check keeps the bottom identity even when end tags outnumber start tags.
            if (transforms.size() > 1)
                transforms.removeLast();
        } else if (token == QXmlStreamReader::StartElement && xml.name() == QLatin1String("text")) {
            const QXmlStreamAttributes a = xml.attributes();
            SvgText text;
            text.transform = transforms.last();
            text.position = QPointF(a.value(QLatin1String("x")).toDouble(), a.value(QLatin1String("y")).toDouble());
            text.font.setFamily(a.value(QLatin1String("font-family")).toString());
            // The size is rounded to whole pixels, with a minimum of 1, so a missing or zero
            // font-size still gives a usable font.
            text.font.setPixelSize(std::max(1, qRound(a.value(QLatin1String("font-size")).toDouble())));
            // Only a numeric weight counts. A word such as "bold" reads as 0, which is not bold.
            text.font.setBold(a.value(QLatin1String("font-weight")).toInt() >= 600);
            text.font.setItalic(a.value(QLatin1String("font-style")) == QLatin1String("italic"));
            text.color = QColor(a.value(QLatin1String("fill")).toString());
            if (a.hasAttribute(QLatin1String("fill-opacity")))
                text.color.setAlphaF(float(a.value(QLatin1String("fill-opacity")).toDouble()));
            // With the reader's default mode, a text element that holds child elements is a read
            // error. In that case the whole picture gives no texts.
            text.text = xml.readElementText();
            texts.append(text);
        }
    }
    // On any parse error the function returns before the removal below, so svg is left whole and
    // its texts stay drawn as outlines.
    if (xml.hasError())
        return {};
    // The lazy match removes each text element separately. The shapes left behind carry no text,
    // so nothing is drawn twice.
    static const QRegularExpression element(QStringLiteral("<text[^>]*>.*?</text>"),
                                            QRegularExpression::DotMatchesEverythingOption);
    svg = QString::fromUtf8(svg).remove(element).toUtf8();
    return texts;
}

// Draws texts taken from a picture whose view box is shown in rect.
void DrawSvgTexts(QPainter &painter, const QRectF &rect, const QRectF &viewBox, const QList<SvgText> &texts)
{
    // An empty view box would make the scale below a division by zero.
    if (texts.isEmpty() || viewBox.isEmpty())
        return;
    painter.save();
    // Maps view-box coordinates onto rect. For example, a 400 × 300 view box shown in a 200 × 150
    // rect at (10, 10) is scaled by 0.5, and its corner (400, 300) lands at (210, 160).
    painter.translate(rect.topLeft());
    painter.scale(rect.width() / viewBox.width(), rect.height() / viewBox.height());
    painter.translate(-viewBox.topLeft());
    const QTransform base = painter.transform();
    for (const SvgText &t : texts) {
        // The text's group transform is applied first, then the view-box mapping taken from the
        // painter.
        painter.setTransform(t.transform * base);
        painter.setFont(t.font);
        painter.setPen(t.color);
        painter.drawText(t.position, t.text);
    }
    painter.restore();
}

// Draws vector pictures: the SVG bytes of the object's format, scaled into
// the rectangle the layout gives it.
class VectorHandler : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    using QObject::QObject;

    // Uses the displayed size only when both sides are positive. Otherwise it uses the SVG's
    // natural size. If the SVG is unreadable, it falls back to 1 × 1, so the layout never gets an
    // empty object.
    QSizeF intrinsicSize(QTextDocument *, int, const QTextFormat &format) override
    {
        const QSizeF shown = displayedSize(format);
        if (shown.width() > 0 && shown.height() > 0)
            return shown;
        const QSizeF natural = svgNaturalSize(format.property(SvgDataProperty).toByteArray());
        return natural.isValid() ? natural : QSizeF(1, 1);
    }

    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *, int,
                    const QTextFormat &format) override
    {
        // The shared pointer keeps the picture alive while it is drawn, even if the cache evicts
        // and deletes its entry meanwhile.
        const std::shared_ptr<const VectorPicture> picture =
            cachedPicture(format.property(SvgDataProperty).toByteArray());
        // An SVG that does not load leaves the object's rectangle blank.
        if (!picture->renderer.isValid())
            return;
        picture->renderer.render(painter, rect);
        DrawSvgTexts(*painter, rect, picture->viewBox, picture->texts);
    }

private:
    // A vector picture ready to draw: its shapes, and its texts apart.
    struct VectorPicture {
        mutable QSvgRenderer renderer; // render() is not const
        QRectF viewBox;
        QList<SvgText> texts;
    };

    // The pictures of this document drawn lately, by their bytes: drawing a
    // chart again (scrolling, typing beside it) parses its SVG once. The
    // lock guards the cache only; parsing runs outside it.
    std::shared_ptr<const VectorPicture> cachedPicture(const QByteArray &svg)
    {
        {
            QMutexLocker lock(&m_mutex);
            // QCache::object returns a pointer to the stored shared pointer. It is copied out
            // while the lock is still held.
            if (const auto *found = m_cache.object(svg))
                return *found;
        }
        // When two threads miss at once, both parse the picture. The later insert replaces the
        // earlier entry, and each caller keeps its own copy.
        auto picture = std::make_shared<VectorPicture>();
        QByteArray shapes = svg;
        picture->texts = TakeSvgTexts(shapes);
        picture->renderer.load(shapes);
        picture->viewBox = picture->renderer.viewBoxF();
        QMutexLocker lock(&m_mutex);
        // The cache takes ownership of the new shared pointer and deletes it on eviction.
        m_cache.insert(svg, new std::shared_ptr<const VectorPicture>(picture));
        return picture;
    }

    // Each entry costs 1, so at most 32 pictures are kept. A 33rd distinct picture evicts the
    // least recently used one.
    QCache<QByteArray, std::shared_ptr<const VectorPicture>> m_cache{32};
    QMutex m_mutex;
};

// Equal bytes give an equal name, so the same picture inserted twice shares one resource. The name
// is "orvimg:" followed by 40 hex digits.
QString resourceName(const QByteArray &bytes)
{
    return QStringLiteral("orvimg:")
        + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

bool isPicture(const QTextCharFormat &format)
{
    return format.isImageFormat() || format.objectType() == VectorObjectType;
}

} // namespace

void Register(QTextDocument *document)
{
    // These two registrations run on every call. The vector handler below is installed only once
    // per layout.
    TableSnapshot::Register(document);
    FigureField::Register(document);
    QAbstractTextDocumentLayout *layout = document->documentLayout();
    if (layout->handlerForObject(VectorObjectType))
        return;
    // The layout becomes the handler's parent and so owns it.
    layout->registerHandler(VectorObjectType, new VectorHandler(layout));
}

void InsertVector(QTextCursor &cursor, const QByteArray &svg, const QString &name, QSizeF size)
{
    // Registering first ensures the new object has a handler when it is laid out.
    Register(cursor.document());
    QTextCharFormat format;
    format.setObjectType(VectorObjectType);
    format.setProperty(SvgDataProperty, svg);
    format.setProperty(QTextFormat::ImageWidth, size.width());
    format.setProperty(QTextFormat::ImageHeight, size.height());
    format.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    RichText::SetItemName(format, name);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
}

namespace {

// Inserts the image character of a bitmap whose resource is url, keeping its
// original bytes and its displayed size (none: the natural size).
void insertBitmapFormat(QTextCursor &cursor, const QString &url, const QByteArray &bytes,
                        const QString &name, QSizeF size)
{
    QTextImageFormat format;
    format.setName(url);
    format.setProperty(ImageBytesProperty, bytes);
    // A size with any side of 0 or less is not stored, so the picture shows at its natural size.
    if (size.width() > 0 && size.height() > 0) {
        format.setWidth(size.width());
        format.setHeight(size.height());
    }
    format.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    RichText::SetItemName(format, name);
    cursor.insertImage(format);
}

} // namespace

bool InsertBitmap(QTextCursor &cursor, const QByteArray &bytes, const QString &name, QSizeF size)
{
    // Decodes the whole picture. On failure nothing is inserted and no resource is added.
    QImage image = QImage::fromData(bytes);
    if (image.isNull())
        return false;
    const QString url = resourceName(bytes);
    // Adding the same bytes again replaces the resource with an equal image under the same name.
    cursor.document()->addResource(QTextDocument::ImageResource, QUrl(url), image);
    insertBitmapFormat(cursor, url, bytes, name, size);
    return true;
}

QString InsertBitmapUndecoded(QTextCursor &cursor, const QByteArray &bytes, const QString &name, QSizeF size)
{
    QBuffer buffer;
    buffer.setData(bytes);
    // The reader checks only the header. A size it cannot tell from the header counts as
    // unreadable.
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!reader.canRead() || reader.size().isEmpty())
        return QString();
    const QString url = resourceName(bytes);
    // Until the caller adds the resource, this format names an image the document does not hold.
    insertBitmapFormat(cursor, url, bytes, name, size);
    return url;
}

QList<Item> Items(const QTextDocument *document)
{
    QList<Item> items;
    RichText::ForEachCharacter(document, isPicture, [&](int position, const QTextCharFormat &format) {
        Item item;
        item.position = position;
        item.name = RichText::ItemName(format);
        item.size = displayedSize(format);
        item.vector = format.objectType() == VectorObjectType;
        if (item.vector) {
            // Parses the SVG again, bypassing the handler's cache.
            item.naturalSize = svgNaturalSize(format.property(SvgDataProperty).toByteArray());
        } else {
            const QVariant resource =
                document->resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()));
            // A bitmap whose resource has not been added yet gives a null image, so its natural
            // size is 0 × 0.
            item.naturalSize = resource.value<QImage>().size();
        }
        items.append(item);
    });
    return items;
}

QTextFormat PictureFormat(const QTextDocument *document, int position)
{
    // The document's last character is its final paragraph separator. With text "ab" the count is
    // 3, so only positions 0 and 1 are accepted.
    if (position < 0 || position + 1 >= document->characterCount())
        return QTextFormat();
    // QTextCursor needs a non-const document; the cursor here only reads.
    QTextCursor cursor(const_cast<QTextDocument *>(document));
    cursor.setPosition(position);
    cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
    // Selecting exactly one character lets charFormat return that character's own format.
    if (cursor.selectedText() != QString(QChar::ObjectReplacementCharacter))
        return QTextFormat();
    const QTextCharFormat format = cursor.charFormat();
    return isPicture(format) ? QTextFormat(format) : QTextFormat();
}

void SetSize(QTextDocument *document, int position, QSizeF size)
{
    const QTextFormat old = PictureFormat(document, position);
    if (!old.isValid())
        return;
    QTextCharFormat format = old.toCharFormat();
    format.setProperty(QTextFormat::ImageWidth, size.width());
    format.setProperty(QTextFormat::ImageHeight, size.height());
    QTextCursor cursor(document);
    cursor.setPosition(position);
    cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
    // Replaces the character's whole format. That is why every old property is copied into format
    // first.
    cursor.setCharFormat(format);
}

QImage Rasterise(const QTextDocument *document, int position, QSize pixelSize)
{
    const QTextFormat format = PictureFormat(document, position);
    // An empty pixelSize would give an image with no pixels.
    if (!format.isValid() || pixelSize.isEmpty())
        return QImage();
    QImage image(pixelSize, QImage::Format_ARGB32_Premultiplied);
    // Transparent parts of a picture come out white.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (format.toCharFormat().objectType() == VectorObjectType) {
        // A fresh renderer draws the SVG stretched to pixelSize, with its texts left in the SVG.
        QSvgRenderer renderer(format.property(SvgDataProperty).toByteArray());
        if (renderer.isValid())
            renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixelSize)));
    } else {
        // A resource that is not in the document gives a null image, which leaves the result
        // white.
        const QImage picture = document->resource(QTextDocument::ImageResource,
                                                  QUrl(format.toImageFormat().name()))
                                   .value<QImage>();
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(pixelSize)), picture);
    }
    return image;
}

} // namespace EmbeddedPicture

#include "embeddedpicture.moc"
