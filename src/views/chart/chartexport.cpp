/*
 * Turns a chart model into output by drawing it with PaintChart on different painting devices: an
 * SVG generator, a white image, a PDF writer or a printer. WriteChartFile picks the encoder from
 * the path's lower-case extension and builds the whole file in memory before QSaveFile touches the
 * disk. ChartFileTypes is the single list behind the dialog filters, the extension check and the
 * proposed name's extension, which is its first entry. ChartMimeData reuses ChartImage and
 * ChartSvg to offer both a bitmap copy and a vector copy.
 */
#include "chartexport.h"

#include "chartpainter.h"
#include "tchart.h"

#include <QBuffer>
#include <QFileInfo>
#include <QMimeData>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSvgGenerator>
#include <algorithm>

QByteArray ChartSvg(const TChart &chart, QSizeF size, const QString &title)
{
    // The generator writes into this in-memory buffer, and the buffer is read only after the
    // painter has ended.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size.toSize());
    // The view box uses the same numbers as the size, so one SVG unit is one chart pixel and
    // PaintChart needs no scaling.
    generator.setViewBox(QRectF(QPointF(0, 0), size));
    generator.setResolution(96);
    generator.setTitle(title.isEmpty() ? chart.Title : title);
    QPainter painter(&generator);
    PaintChart(painter, QRectF(QPointF(0, 0), size), chart);
    painter.end();
    // The generator gives the size in millimetres, which readers turn into
    // pixels at different resolutions; the chart's size is in pixels.
    QByteArray svg = buffer.data();
    static const QRegularExpression outerSize(QStringLiteral("<svg width=\"[0-9.]+mm\" height=\"[0-9.]+mm\""));
    // Only the first 400 bytes are searched, because the root element's size follows the header.
    // The match is made on text, and its position is turned back into a byte offset below.
    const QString head = QString::fromUtf8(svg.left(400));
    const QRegularExpressionMatch m = outerSize.match(head);
    if (m.hasMatch()) {
        // For a size of 500.4×299.6 the root becomes width="500" height="300", without units.
        const QByteArray pixels = QStringLiteral("<svg width=\"%1\" height=\"%2\"")
                                      .arg(qRound(size.width()))
                                      .arg(qRound(size.height()))
                                      .toUtf8();
        // The offset is the UTF-8 length of the text before the match, so it stays right even if
        // the header holds multibyte characters.
        svg.replace(head.left(m.capturedStart()).toUtf8().size(), m.captured().toUtf8().size(), pixels);
    }
    return svg;
}

QImage ChartImage(const TChart &chart, QSize size)
{
    // The white fill is the background under whatever PaintChart draws.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintChart(painter, QRectF(QPointF(0, 0), QSizeF(size)), chart);
    return image;
}

const QList<TChartFileType> &ChartFileTypes()
{
    // Built once, on the first call. The order is the dialog's order.
    static const QList<TChartFileType> types = {
        {QStringLiteral("png"), QStringLiteral("Imagen PNG (*.png)")},
        {QStringLiteral("svg"), QStringLiteral("Imagen SVG (*.svg)")},
        {QStringLiteral("pdf"), QStringLiteral("Documento PDF (*.pdf)")},
        {QStringLiteral("bmp"), QStringLiteral("Mapa de bits (*.bmp)")},
    };
    return types;
}

QStringList ChartFileFilters()
{
    QStringList filters;
    for (const TChartFileType &type : ChartFileTypes())
        filters.append(type.Filter);
    return filters;
}

bool IsChartFilePath(const QString &path)
{
    // Only the last suffix counts and its case is ignored: "Chart.PNG" matches, "chart.png.txt"
    // does not, and a name without a dot matches no type.
    const QString ext = QFileInfo(path).suffix().toLower();
    for (const TChartFileType &type : ChartFileTypes())
        if (type.Extension == ext)
            return true;
    return false;
}

namespace {

// A part of a file name: control characters (tabs, line ends) made spaces,
// the characters a file name cannot hold made "-", spaces collapsed.
QString fileNamePart(const QString &text)
{
    static const QRegularExpression control(QStringLiteral("[\\x00-\\x1f\\x7f]"));
    static const QRegularExpression refused(QStringLiteral("[/\\\\:*?\"<>|]"));
    // Control characters are replaced before simplified(), so "A/B<tab>C" gives "A-B C".
    return QString(text).replace(control, QStringLiteral(" ")).replace(refused, QStringLiteral("-")).simplified();
}

bool onlyDots(const QString &part)
{
    // An empty part also counts, because all_of is true on an empty range, so an empty part is
    // dropped too.
    return std::all_of(part.cbegin(), part.cend(), [](QChar c) { return c == u'.' || c == u' '; });
}

} // namespace

QString ProposedChartFileName(const QString &company, const QString &chartTitle)
{
    QStringList parts;
    // Company first, then title. Skipped parts leave no separator behind.
    for (const QString &text : {company, chartTitle}) {
        const QString part = fileNamePart(text);
        if (!onlyDots(part))
            parts.append(part);
    }
    QString name = parts.join(QStringLiteral(" - "));
    // "… S.A." gives "… S.A.png", not two dots before the extension.
    while (name.endsWith(u'.') || name.endsWith(u' '))
        name.chop(1);
    if (name.isEmpty())
        name = QStringLiteral("Gráfico");
    return name + QLatin1Char('.') + ChartFileTypes().first().Extension;
}

bool WriteChartFile(const TChart &chart, const QString &path, QSize size, QString *error)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    // Every failure goes through here: error is set only when the caller passed a pointer.
    auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    QByteArray bytes;
    if (ext == QLatin1String("svg")) {
        bytes = ChartSvg(chart, QSizeF(size));
    } else if (ext == QLatin1String("png") || ext == QLatin1String("bmp")) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImage image = ChartImage(chart, size);
        if (ext == QLatin1String("bmp"))
            image = image.convertToFormat(QImage::Format_RGB32);
        // The format name is the extension in upper case, "PNG" or "BMP".
        if (!image.save(&buffer, ext.toUpper().toLatin1().constData()))
            return fail(QStringLiteral("No se pudo crear la imagen del gráfico"));
    } else if (ext == QLatin1String("pdf")) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setTitle(chart.Title);
        pdf.setCreator(QStringLiteral("Orvalia"));
        pdf.setResolution(96);
        // One page of the chart's size, in points.
        pdf.setPageSize(QPageSize(QSizeF(size) * 72.0 / 96.0, QPageSize::Point, QString(),
                                  QPageSize::ExactMatch));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&pdf);
        PaintChartFitted(painter, QRectF(QPointF(0, 0), QSizeF(pdf.width(), pdf.height())), chart, QSizeF(size));
        // The PDF is finished when the painter ends, which must happen before the bytes are used.
        painter.end();
    } else {
        // The message shows the suffix as written in the path, not lower-cased.
        return fail(QStringLiteral("Formato de archivo no admitido: \"%1\". Use .png, .svg, .pdf o .bmp")
                        .arg(QFileInfo(path).suffix()));
    }
    QSaveFile file(path);
    // QSaveFile replaces path only on commit. A failed open or a short write leaves any old file
    // unchanged.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return fail(QStringLiteral("No se puede escribir el archivo:\n%1").arg(path));
    return true;
}

QMimeData *ChartMimeData(const TChart &chart, QSize size)
{
    // Created without a parent and returned to the caller, who owns it.
    auto *mime = new QMimeData;
    const QImage image = ChartImage(chart, size);
    // The bitmap is offered both as the platform image and as explicit PNG bytes, next to the SVG.
    mime->setImageData(image);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    mime->setData(QStringLiteral("image/png"), png);
    mime->setData(QStringLiteral("image/svg+xml"), ChartSvg(chart, QSizeF(size)));
    return mime;
}

void PrintChart(const TChart &chart, QPrinter &printer, QSizeF size)
{
    printer.setDocName(chart.Title);
    QPainter painter(&printer);
    // Only the size of the printable area is used; the fitted chart starts at the painter's
    // origin.
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    PaintChartFitted(painter, QRectF(QPointF(0, 0), page.size()), chart, size);
}
