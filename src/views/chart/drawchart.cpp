/*
 * Builds a TChart from a result table and renders it where a chart goes: SVG inside rich text,
 * picture files, clipboard data and the printer. DrawChart resolves the table's style
 * (TChartStyle::OfTable) and turns each block's column totals into one series. The other functions
 * take an already filled TChart and hand it to PaintChart or PaintChartFitted on a different paint
 * device. ChartSvg is shared by the snapshot, file export and clipboard paths.
 */
#include "drawchart.h"

#include "chartpainter.h"
#include "chartstyle.h"
#include "embeddedpicture.h"
#include "richtextstyles.h"
#include "tablerender.h"
#include "tchart.h"
#include "tdtm.h"
#include "tresulttable.h"
#include "ttablasmgr.h"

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
#include <QTextCursor>
#include <cmath>
#include <limits>

namespace {

// The text of the block's total caption. A block whose total row carries no
// caption (a single balance row such as "Cash-Flow mes", whose total caption
// cell holds a number) is named by its first row's caption instead of a
// meaningless "0".
QString seriesTitle(const TMyTable &block)
{
    // With no totals the caption is a default TCellValue, so the fallbacks below decide the title.
    const TCellValue caption = block.ColTotals.isEmpty() ? TCellValue() : block.ColTotals.at(0).Value;
    if (caption.isText() && !caption.text().trimmed().isEmpty())
        return caption.text();
    if (!block.RowTitles.isEmpty() && block.RowTitles.at(0).Value.isText())
        return block.RowTitles.at(0).Value.text();
    // The last resort prints the caption whatever it holds, for example a number when the first
    // row title is not text either.
    return caption.toString();
}

// What the values count, from the first block's totals: a '%' in their mask
// is percent, money cells are euros, whole numbers are units (the sales in
// units are the only counts among the charts).
TValueUnit valueUnit(const TMyTable &block)
{
    // Starts at 1 because ColTotals[0] is the caption. The first cell that is percent-masked,
    // money, integer or double decides, so text cells are skipped and the next column is tried.
    for (int k = 1; k < block.ColTotals.size(); ++k) {
        const TCellType &cell = block.ColTotals.at(k);
        if (cell.Format.text().contains(QLatin1Char('%')))
            return TValueUnit::Percent;
        if (cell.Value.isMoney())
            return TValueUnit::Money;
        if (cell.Value.isInteger())
            return TValueUnit::Units;
        if (cell.Value.isDouble())
            return TValueUnit::Plain;
    }
    return TValueUnit::Plain;
}

} // namespace

void DrawChart(const TResultTable &table, const TChartStyle &style, TChart &chart)
{
    // 1. an empty chart
    chart.Clear();
    // 2. nothing more without blocks
    if (table.BlockCount() == 0)
        return;
    // 3. title, value mask, legend
    chart.Title = table.Title;
    chart.TitleColor = Qt::black;
    const TMyTable &first = *table.Block(0);
    // Column 1 is the first value column; a block holding only its caption cell gives an empty
    // mask.
    chart.ValueMask = first.ColTotals.size() > 1 ? first.ColTotals.at(1).Format : QString();
    chart.ValueUnit = valueUnit(first);
    // Each block becomes one series, so the legend appears only when there are at least two series
    // to tell apart.
    chart.LegendVisible = table.BlockCount() > 1;
    // 4. view, legend position, grid, picture
    chart.View3D = style.View3D;
    chart.Orthogonal = style.Orthogonal;
    chart.Rotation = style.Rotation;
    chart.Elevation = style.Elevation;
    chart.Perspective = style.Perspective;
    chart.Legend = LegendPositionFromCode(style.Legend);
    chart.Grid = style.Grid;
    Tdtm::LoadPictureFromBytes(style.BackImage, style.BackImageExt, chart.BackImage);
    // 5. one series per block
    int categories = 0;
    for (int b = 0; b < table.BlockCount(); ++b) {
        const TMyTable &block = *table.Block(b);
        TChartSeries series;
        series.Kind = SeriesKindFromCode(style.ChartType);
        series.Shape = BarShapeFromCode(style.BarType);
        series.Arrangement = BarArrangementFromCode(style.BarStyle);
        series.Title = seriesTitle(block);
        // Both bounds apply: ColCount caps the columns taken and ColTotals.size() stops reading
        // past the totals. For example, ColCount 12 with 13 totals gives 12 values (k = 1..12).
        for (int k = 1; k <= block.ColCount && k < block.ColTotals.size(); ++k) {
            double value = 0;
            // Unreadable cells and infinities become NaN, so the slot stays aligned with its
            // category but is not drawn (PointCount skips it).
            if (!CellNumber(block.ColTotals.at(k), value) || !std::isfinite(value))
                value = std::numeric_limits<double>::quiet_NaN();
            series.Values.append(value);
        }
        // Blocks may differ in length; the longest one fixes how many categories there are.
        categories = std::max(categories, int(series.Values.size()));
        chart.Series.append(series);
    }
    // Category k takes Header[k], matching value k of every series; a header too short for k gives
    // an empty label.
    for (int k = 1; k <= categories; ++k)
        chart.Categories.append(k < table.Header.size() ? table.Header.at(k).Value.toString() : QString());
}

void DrawChart(const TResultTable &table, const TDataSet &chartType, TChart &chart)
{
    DrawChart(table, TChartStyle::OfTable(chartType, table), chart);
}

QByteArray ChartSvg(const TChart &chart, QSizeF size, const QString &title)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size.toSize());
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
    // Only the first 400 bytes are searched, since the root element comes first. The head is
    // decoded from UTF-8, so the match offset is re-encoded below to get a byte offset into svg.
    const QString head = QString::fromUtf8(svg.left(400));
    const QRegularExpressionMatch m = outerSize.match(head);
    if (m.hasMatch()) {
        const QByteArray pixels = QStringLiteral("<svg width=\"%1\" height=\"%2\"")
                                      .arg(qRound(size.width()))
                                      .arg(qRound(size.height()))
                                      .toUtf8();
        // A 500×300 chart gets width="500" height="300". The byte offset is the UTF-8 length of
        // the text before the match, and the length is the UTF-8 size of the matched size
        // attributes.
        svg.replace(head.left(m.capturedStart()).toUtf8().size(), m.captured().toUtf8().size(), pixels);
    }
    return svg;
}

QImage ChartImage(const TChart &chart, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is filled white first; areas PaintChart leaves
    // untouched come out white.
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintChart(painter, QRectF(QPointF(0, 0), QSizeF(size)), chart);
    return image;
}

void RenderChart(const TResultTable &table, const TDataSet &chartType, QTextCursor &cursor)
{
    TChart chart;
    // The data-set overload only reads the style: no row is created and the data set does not
    // move.
    DrawChart(table, chartType, chart);
    EmbeddedPicture::InsertVector(cursor, ChartSvg(chart), RichText::ChartItemName(table.Id),
                                  ChartSnapshotSize);
}

bool InsertChart(const TTablasMgr &mgr, const TDataSet &chartType, QTextCursor &cursor, int id)
{
    const TResultTable *table = mgr.FindTable(id);
    if (!table)
        return false;
    RenderChart(*table, chartType, cursor);
    return true;
}

bool WriteChartFile(const TChart &chart, const QString &path, QSize size, QString *error)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    // Stores the message only when the caller passed an error pointer and always gives false, so
    // each failure path is a single return.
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
        // The Qt format name is the upper-case extension, "PNG" or "BMP".
        if (!image.save(&buffer, ext.toUpper().toLatin1().constData()))
            return fail(QStringLiteral("No se pudo crear la imagen del gráfico"));
    } else if (ext == QLatin1String("pdf")) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setTitle(chart.Title);
        pdf.setCreator(QStringLiteral("Orvalia"));
        // At 96 dpi one device unit is one chart pixel. The page size below scales pixels by 72/96
        // into points, so a 500×300 chart becomes a 375×225 point page with no margins.
        pdf.setResolution(96);
        // One page of the chart's size, in points.
        pdf.setPageSize(QPageSize(QSizeF(size) * 72.0 / 96.0, QPageSize::Point, QString(),
                                  QPageSize::ExactMatch));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&pdf);
        // The chart is laid out at size and fitted into the whole page in device units.
        PaintChartFitted(painter, QRectF(QPointF(0, 0), QSizeF(pdf.width(), pdf.height())), chart, QSizeF(size));
        painter.end();
    } else {
        return fail(QStringLiteral("Formato de archivo no admitido: \"%1\". Use .png, .svg, .pdf o .bmp")
                        .arg(QFileInfo(path).suffix()));
    }
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failed export
    // leaves an existing file at path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return fail(QStringLiteral("No se puede escribir el archivo:\n%1").arg(path));
    return true;
}

QMimeData *ChartMimeData(const TChart &chart, QSize size)
{
    auto *mime = new QMimeData;
    const QImage image = ChartImage(chart, size);
    // The same bitmap goes in as the platform image and as explicit PNG bytes, with the SVG beside
    // them; each receiver takes a format it reads.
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
    // The printable area's size in device pixels; the painter's origin is the top-left of that
    // area, so only the size is used.
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    PaintChartFitted(painter, QRectF(QPointF(0, 0), page.size()), chart, size);
}
