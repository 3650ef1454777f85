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
#include <QSvgRenderer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

#include <memory>

namespace EmbeddedPicture {

namespace {

QSizeF svgNaturalSize(const QByteArray &svg)
{
    QSvgRenderer renderer(svg);
    return renderer.isValid() ? QSizeF(renderer.defaultSize()) : QSizeF();
}

QSizeF displayedSize(const QTextFormat &format)
{
    return QSizeF(format.doubleProperty(QTextFormat::ImageWidth),
                  format.doubleProperty(QTextFormat::ImageHeight));
}

// Draws vector pictures: the SVG bytes of the object's format, scaled into
// the rectangle the layout gives it.
class VectorHandler : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    using QObject::QObject;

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
        const std::shared_ptr<QSvgRenderer> renderer =
            cachedRenderer(format.property(SvgDataProperty).toByteArray());
        if (renderer->isValid())
            renderer->render(painter, rect);
    }

private:
    // Renderers of the pictures drawn lately, by their bytes: drawing a
    // chart again (scrolling, typing beside it) parses its SVG once.
    static std::shared_ptr<QSvgRenderer> cachedRenderer(const QByteArray &svg)
    {
        static QCache<QByteArray, std::shared_ptr<QSvgRenderer>> cache(32);
        static QMutex mutex;
        QMutexLocker lock(&mutex);
        if (const auto *found = cache.object(svg))
            return *found;
        auto renderer = std::make_shared<QSvgRenderer>(svg);
        cache.insert(svg, new std::shared_ptr<QSvgRenderer>(renderer));
        return renderer;
    }
};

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
    TableSnapshot::Register(document);
    FigureField::Register(document);
    QAbstractTextDocumentLayout *layout = document->documentLayout();
    if (layout->handlerForObject(VectorObjectType))
        return;
    layout->registerHandler(VectorObjectType, new VectorHandler(layout));
}

void InsertVector(QTextCursor &cursor, const QByteArray &svg, const QString &name, QSizeF size)
{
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
    QImage image = QImage::fromData(bytes);
    if (image.isNull())
        return false;
    const QString url = resourceName(bytes);
    cursor.document()->addResource(QTextDocument::ImageResource, QUrl(url), image);
    insertBitmapFormat(cursor, url, bytes, name, size);
    return true;
}

QString InsertBitmapUndecoded(QTextCursor &cursor, const QByteArray &bytes, const QString &name, QSizeF size)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!reader.canRead() || reader.size().isEmpty())
        return QString();
    const QString url = resourceName(bytes);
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
            item.naturalSize = svgNaturalSize(format.property(SvgDataProperty).toByteArray());
        } else {
            const QVariant resource =
                document->resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()));
            item.naturalSize = resource.value<QImage>().size();
        }
        items.append(item);
    });
    return items;
}

QTextFormat PictureFormat(const QTextDocument *document, int position)
{
    if (position < 0 || position + 1 >= document->characterCount())
        return QTextFormat();
    QTextCursor cursor(const_cast<QTextDocument *>(document));
    cursor.setPosition(position);
    cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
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
    cursor.setCharFormat(format);
}

QImage Rasterise(const QTextDocument *document, int position, QSize pixelSize)
{
    const QTextFormat format = PictureFormat(document, position);
    if (!format.isValid() || pixelSize.isEmpty())
        return QImage();
    QImage image(pixelSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (format.toCharFormat().objectType() == VectorObjectType) {
        QSvgRenderer renderer(format.property(SvgDataProperty).toByteArray());
        if (renderer.isValid())
            renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixelSize)));
    } else {
        const QImage picture = document->resource(QTextDocument::ImageResource,
                                                  QUrl(format.toImageFormat().name()))
                                   .value<QImage>();
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(pixelSize)), picture);
    }
    return image;
}

} // namespace EmbeddedPicture

#include "embeddedpicture.moc"
