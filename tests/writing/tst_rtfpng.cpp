// The PNG encoder of rasterised pictures: what it writes decodes, with Qt's
// own PNG reader, to the same pixels and density; formats other than RGB32
// are taken as their opaque colours.

#include "rtfpng.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QTest>

namespace {

QImage noise(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, 0xFF000000u | random.bounded(0x1000000u));
    return image;
}

QImage chart(QImage::Format format)
{
    QImage image(640, 400, format);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 6; ++i)
        painter.fillRect(QRectF(40 + i * 95, 380 - i * 50, 60, i * 50), QColor::fromHsv(i * 50, 200, 220));
    painter.setPen(QPen(Qt::black, 3));
    painter.drawLine(20, 390, 630, 30);
    painter.drawText(QRectF(0, 0, 640, 40), Qt::AlignCenter, QStringLiteral("Ventas 2026 (€)"));
    return image;
}

} // namespace

class TestRtfPng : public QObject {
    Q_OBJECT

private slots:
    void decodesToSamePixels_data();
    void decodesToSamePixels();
    void nullImageGivesNothing();
};

void TestRtfPng::decodesToSamePixels_data()
{
    QTest::addColumn<QImage>("image");
    QTest::newRow("one pixel") << noise(1, 1);
    QTest::newRow("odd sizes, every byte value") << noise(37, 13);
    QTest::newRow("tall and narrow") << noise(2, 300);
    QTest::newRow("chart") << chart(QImage::Format_RGB32);
    QTest::newRow("chart, premultiplied") << chart(QImage::Format_ARGB32_Premultiplied);
    QTest::newRow("chart, 24 bits") << chart(QImage::Format_RGB888);
    QTest::newRow("grey") << chart(QImage::Format_RGB32).convertToFormat(QImage::Format_Grayscale8);
    // Plain fields: the stream is almost all copies, and its end falls on
    // every bit position as the width changes.
    for (const QColor &color : {QColor(Qt::black), QColor(Qt::white), QColor(200, 16, 16)}) {
        for (int width : {1, 2, 3, 85, 86, 87, 88, 449, 450, 451, 1562}) {
            QImage plain(width, 150, QImage::Format_RGB32);
            plain.fill(color);
            QTest::addRow("%s, %d wide", qPrintable(color.name()), width) << plain;
        }
    }
}

void TestRtfPng::decodesToSamePixels()
{
    QFETCH(QImage, image);
    image.setDotsPerMeterX(11811);   // 300 dpi
    image.setDotsPerMeterY(3937);    // 100 dpi
    const QByteArray png = RtfPng::Encode(image);
    QVERIFY(png.startsWith("\x89PNG\r\n\x1a\n"));
    QImage back;
    QVERIFY(back.loadFromData(png, "PNG"));
    QCOMPARE(back.size(), image.size());
    QCOMPARE(back.convertToFormat(QImage::Format_RGB32), image.convertToFormat(QImage::Format_RGB32));
    QCOMPARE(back.dotsPerMeterX(), 11811);
    QCOMPARE(back.dotsPerMeterY(), 3937);
}

void TestRtfPng::nullImageGivesNothing()
{
    QVERIFY(RtfPng::Encode(QImage()).isEmpty());
}

QTEST_MAIN(TestRtfPng)
#include "tst_rtfpng.moc"
