// Pictures in rich text: bitmaps and vector chart snapshots keep their names
// and displayed sizes, and vector pictures draw.
#include "embeddedpicture.h"
#include "richtextstyles.h"

#include <QBuffer>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

namespace {

// The picture is 50 by 30 and entirely red. The first test reads that natural size back, and the
// third finds red at the middle of any drawn area.
QByteArray redSquareSvg()
{
    return QByteArrayLiteral(
        "<svg xmlns='http://www.w3.org/2000/svg' width='50' height='30' viewBox='0 0 50 30'>"
        "<rect x='0' y='0' width='50' height='30' fill='#ff0000'/></svg>");
}

// Encodes a solid blue image of the given size as PNG bytes in memory, so InsertBitmap receives
// real image data whose natural size equals the size passed in.
QByteArray bluePng(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    // The buffer writes straight into bytes. It must be opened for writing before save, or nothing
    // is stored and an empty array is returned.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class TestEmbeddedPicture : public QObject {
    Q_OBJECT

private slots:
    // The chart is shown at 500 by 300, ten times its natural 50 by 30, so a mix-up of size and
    // naturalSize would show. The bitmap is inserted with no size and reports (0, 0) as its
    // displayed size.
    void itemsKeepNamesAndSizes()
    {
        QTextDocument doc;
        QTextCursor cursor(&doc);
        cursor.insertText(QStringLiteral("Ventas "));
        EmbeddedPicture::InsertVector(cursor, redSquareSvg(), RichText::ChartItemName(12),
                                      QSizeF(500, 300));
        cursor.insertText(QStringLiteral(" y logotipo "));
        QVERIFY(EmbeddedPicture::InsertBitmap(cursor, bluePng(QSize(40, 20)), QStringLiteral("logo")));

        // Items lists the pictures in document order: the chart, inserted first, comes before the
        // logo.
        const auto items = EmbeddedPicture::Items(&doc);
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0].name, QStringLiteral("Grafico12"));
        QVERIFY(items[0].vector);
        QCOMPARE(items[0].size, QSizeF(500, 300));
        QCOMPARE(items[0].naturalSize, QSizeF(50, 30));
        QCOMPARE(items[1].name, QStringLiteral("logo"));
        QVERIFY(!items[1].vector);
        QCOMPARE(items[1].size, QSizeF(0, 0));
        QCOMPARE(items[1].naturalSize, QSizeF(40, 20));

        // SetSize finds the picture by the position Items reported. Reading Items again checks
        // that the new size is kept and the name survives the change.
        EmbeddedPicture::SetSize(&doc, items[0].position, QSizeF(600, 360));
        QCOMPARE(EmbeddedPicture::Items(&doc)[0].size, QSizeF(600, 360));
        QCOMPARE(EmbeddedPicture::Items(&doc)[0].name, QStringLiteral("Grafico12"));
    }

    // Bytes that do not decode as an image make InsertBitmap return false and leave the document
    // without any picture. Rasterise at position 0 then has nothing to draw and gives a null
    // image.
    void notAPictureIsRefused()
    {
        QTextDocument doc;
        QTextCursor cursor(&doc);
        QVERIFY(!EmbeddedPicture::InsertBitmap(cursor, QByteArrayLiteral("no soy una imagen"),
                                               QStringLiteral("x")));
        QVERIFY(EmbeddedPicture::Items(&doc).isEmpty());
        QVERIFY(EmbeddedPicture::Rasterise(&doc, 0, QSize(10, 10)).isNull());
    }

    // The 100 by 60 chart is drawn, so its middle is 50 and 30 pixels from its corner. Rasterising
    // it to 250 by 150 gives an image of exactly that size, with red at the centre (125, 75).
    void vectorPictureDrawsInDocumentAndRasterises()
    {
        QTextDocument doc;
        QTextCursor cursor(&doc);
        EmbeddedPicture::InsertVector(cursor, redSquareSvg(), QStringLiteral("Grafico3"),
                                      QSizeF(100, 60));
        QImage page(200, 100, QImage::Format_RGB32);
        page.fill(Qt::white);
        {
            QPainter painter(&page);
            doc.drawContents(&painter);
        }
        // The object sits after the document margin; its middle is red.
        const QPoint middle(int(doc.documentMargin()) + 50, int(doc.documentMargin()) + 30);
        QCOMPARE(page.pixelColor(middle), QColor(Qt::red));

        const QImage raster = EmbeddedPicture::Rasterise(&doc, 0, QSize(250, 150));
        QCOMPARE(raster.size(), QSize(250, 150));
        QCOMPARE(raster.pixelColor(125, 75), QColor(Qt::red));
    }
};

QTEST_MAIN(TestEmbeddedPicture)
#include "tst_embeddedpicture.moc"
