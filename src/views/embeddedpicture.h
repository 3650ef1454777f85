#pragma once
// Pictures inside the program's rich-text documents.
//
// Two kinds share one representation so that the writing editor, the report,
// the document codec and the RTF writer treat them alike:
// - a bitmap picture (a logo, a picture the user inserted): a QTextImageFormat
//   whose image is a resource of the document, kept as the file's original
//   bytes under the resource name;
// - a vector picture (a chart snapshot "Grafico" + Id): a text object of type
//   VectorObjectType that carries SVG bytes in SvgDataProperty and is drawn
//   by a handler registered on the document, so that print and PDF stay
//   sharp.
// Both carry their item name (RichText::ItemNameProperty) and their displayed
// width and height in the document's pixels (QTextFormat::ImageWidth and
// ImageHeight; 0 means the natural size), and both sit vertically centred on
// their text line.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QTextFormat>

class QPainter;
class QTextCursor;
class QTextDocument;

namespace EmbeddedPicture {

inline constexpr int VectorObjectType = QTextFormat::UserObject + 1;
inline constexpr int SvgDataProperty = QTextFormat::UserProperty + 10;
// Original bytes of a bitmap picture (PNG, JPEG…), so that saving never
// re-encodes what the user inserted.
inline constexpr int ImageBytesProperty = QTextFormat::UserProperty + 11;

// Installs the drawing handlers of vector pictures, of table snapshots
// (tablesnapshot.h) and of figure fields (figurefield.h) on the document's
// layout. Call it for every document that may hold one (idempotent; the codec, the editor and the report do).
// The handlers belong to the document and keep what they parsed lately.
void Register(QTextDocument *document);

// Inserts a vector picture at the cursor.
void InsertVector(QTextCursor &cursor, const QByteArray &svg, const QString &name, QSizeF size);
// Inserts a bitmap picture from its file bytes; size empty = natural size.
// False when the bytes are no picture Qt can read.
bool InsertBitmap(QTextCursor &cursor, const QByteArray &bytes, const QString &name,
                  QSizeF size = QSizeF());
// Inserts a bitmap picture as InsertBitmap does but without decoding it, for
// readers of many or large pictures: only the bytes' header is checked. The
// caller adds the image resource under the returned name once it has decoded
// the bytes (QTextDocument::addResource). Empty, and nothing inserted, when
// the header is no picture Qt can read.
QString InsertBitmapUndecoded(QTextCursor &cursor, const QByteArray &bytes, const QString &name,
                              QSizeF size = QSizeF());

// One picture of a document, in document order.
struct Item {
    int position = 0;      // document position of the object character
    QString name;          // item name; empty for none
    QSizeF size;           // displayed size; 0 × 0 for the natural size
    QSizeF naturalSize;    // size of the picture itself
    bool vector = false;
};
QList<Item> Items(const QTextDocument *document);

// Gives the picture at position a displayed size (0 × 0: natural size).
void SetSize(QTextDocument *document, int position, QSizeF size);

// The picture at position drawn into an image of pixelSize (for the RTF
// writer, which stores pictures as PNG). A null image when there is none.
QImage Rasterise(const QTextDocument *document, int position, QSize pixelSize);

// The format of the object character at position; invalid when the position
// holds no picture.
QTextFormat PictureFormat(const QTextDocument *document, int position);

} // namespace EmbeddedPicture
