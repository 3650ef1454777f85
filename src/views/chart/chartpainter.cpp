// The chart's frame (white ground, title) and the painter of its kind
// (chartkinds.h) for the legend and the body.

#include "chartpainter.h"

#include "chartkinds.h"

#include <QFontMetricsF>
#include <algorithm>

// Sets up the frame every chart shares and hands the rest to the painter of its kind. Sizes come
// from the smaller of the width and 1.6 times the height: a 672 × 420 rect gives a font of 16,
// clamped to 15, and a hairline of 1.4. The title takes its line off the top, the legend takes its
// side, and the plot gets what remains. A chart without series, or with less than 20 px left, gets
// only the ground and the title.
void PaintChart(QPainter &painter, const QRectF &rect, const TChart &chart)
{
    const TPainterStateGuard guard(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.fillRect(rect, Qt::white);

    const double size = std::min(rect.width(), rect.height() * 1.6);
    const double fontPx = std::clamp(size / 42.0, 9.0, 15.0);
    const double lw = std::clamp(size / 480.0, 0.8, 2.0);
    QRectF area = rect.adjusted(fontPx * 0.8, fontPx * 0.6, -fontPx * 0.8, -fontPx * 0.6);

    if (!chart.Title.isEmpty()) {
        const QFont font = ChartFont(fontPx * 1.3, true);
        painter.setFont(font);
        painter.setPen(chart.TitleColor);
        const QFontMetricsF fm(font, painter.device());
        const QString title = fm.elidedText(chart.Title, Qt::ElideRight, area.width());
        painter.drawText(QRectF(area.left(), area.top(), area.width(), fm.height()), Qt::AlignCenter, title);
        area.setTop(area.top() + fm.height() + fontPx * 0.6);
    }
    if (!chart.HasSeries() || area.width() < 20 || area.height() < 20)
        return;
    const auto kind = ChartKindPainter(chart.Series.first().Kind, painter, chart, fontPx, lw);
    kind->PaintLegend(area);
    kind->PaintPlot(area);
}

void PaintChartFitted(QPainter &painter, const QRectF &target, const TChart &chart, const QSizeF &logicalSize)
{
    if (logicalSize.isEmpty() || target.isEmpty())
        return;
    // The smaller ratio makes both sides fit, and the translation centres the scaled rect: a 600 ×
    // 300 layout in an 800 × 800 target scales by 4/3 and sits 200 below the top.
    const double scale = std::min(target.width() / logicalSize.width(), target.height() / logicalSize.height());
    const TPainterStateGuard guard(painter);
    painter.translate(target.center().x() - logicalSize.width() * scale / 2,
                      target.center().y() - logicalSize.height() * scale / 2);
    painter.scale(scale, scale);
    PaintChart(painter, QRectF(QPointF(0, 0), logicalSize), chart);
}
