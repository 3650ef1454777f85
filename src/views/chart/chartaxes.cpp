// What the chart kinds drawn on axes share: the layout of the plot box and
// its labels, the walls, the grid lines, the unit and the labels of values
// and categories. The series are drawn by each kind (PaintSeries).

#include "chartkinds.h"

#include <QFontMetricsF>
#include <QtMath>
#include <cmath>

// In stacked mode, positives and negatives of a category are summed apart, so the range spans the
// tallest stack up and the deepest down; otherwise each value counts alone. low and high start at
// 0, so zero is always inside. Example: values 3, -2 and 4 give [-2, 7] stacked and [-2, 4]
// unstacked. Missing and non-finite values are skipped.
std::pair<double, double> TAxisChartPainter::SeriesRange(int categories, bool stacked) const
{
    const TChart &chart = m_chart;
    double low = 0, high = 0;
    for (int i = 0; i < categories; ++i) {
        double up = 0, down = 0;
        for (const TChartSeries &s : chart.Series) {
            if (i >= s.Values.size() || !std::isfinite(s.Values.at(i)))
                continue;
            const double v = s.Values.at(i);
            if (stacked)
                (v >= 0 ? up : down) += v;
            else {
                low = std::min(low, v);
                high = std::max(high, v);
            }
        }
        // Unstacked, up and down stay 0, so these two lines change nothing.
        low = std::min(low, down);
        high = std::max(high, up);
    }
    return {low, high};
}

std::pair<double, double> TAxisChartPainter::ValueRange(int categories) const
{
    return SeriesRange(categories, false);
}

// A chart without series still gets one depth row.
int TAxisChartPainter::DepthRows() const
{
    return std::max(1, int(m_chart.Series.size()));
}

double TAxisChartPainter::DepthShare(const QRectF &, int, int depthRows) const
{
    // Depth grows by 0.02 per row from 0.07 and is capped at 0.15: 2 rows give 0.11, 4 or more
    // give 0.15, and a flat chart gets none.
    return m_chart.View3D ? std::min(0.15, 0.07 + 0.02 * depthRows) : 0;
}

void TAxisChartPainter::paintWalls(const TPlot &plot) const
{
    QPainter &painter = m_painter;
    const QImage &picture = m_chart.BackImage;
    const TProjection &pr = *plot.Projection;
    const double w = pr.Width(), h = pr.Height(), d = pr.Depth();
    const QPolygonF back{pr.Map(0, 0, d), pr.Map(w, 0, d), pr.Map(w, h, d), pr.Map(0, h, d)};
    painter.setBrush(Qt::white);
    painter.setPen(Qt::NoPen);
    painter.drawPolygon(back);
    if (!picture.isNull()) {
        // Stretched inside the back wall.
        QTransform toWall;
        // The picture's corners in the order of the wall's: bottom left,
        // bottom right, top right, top left.
        const double iw = picture.width(), ih = picture.height();
        const QPolygonF corners{{0, ih}, {iw, ih}, {iw, 0}, {0, 0}};
        // quadToQuad maps the picture's rectangle onto the projected back wall, which is a general
        // quadrilateral in perspective; when no such mapping exists, the picture is skipped.
        if (QTransform::quadToQuad(corners, back, toWall)) {
            const TPainterStateGuard guard(painter);
            painter.setTransform(toWall, true);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QPointF(0, 0), picture);
        }
    }
    // Side walls exist only with depth. The wall that carries the category grid (the floor for
    // columns, the left wall for horizontal bars) is drawn second, over the other.
    if (d > 0) {
        painter.setBrush(ChartColors::Wall);
        painter.setPen(QPen(ChartColors::WallEdge, plot.LineWidth * 0.8));
        const QPolygonF left{pr.Map(0, 0, 0), pr.Map(0, 0, d), pr.Map(0, h, d), pr.Map(0, h, 0)};
        const QPolygonF floor{pr.Map(0, 0, 0), pr.Map(w, 0, 0), pr.Map(w, 0, d), pr.Map(0, 0, d)};
        painter.drawPolygon(plot.Horizontal ? floor : left);
        painter.drawPolygon(plot.Horizontal ? left : floor);
    }
    // The back wall's outline is drawn last, on top of the picture and the side walls.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ChartColors::WallEdge, plot.LineWidth * 0.8));
    painter.drawPolygon(back);
}

// Grid lines of the categories, across the floor (the left wall for
// horizontal bars) and up the back wall. Value grid lines belong to the
// series rows (PaintRowGrid).
void TAxisChartPainter::paintCategoryGrid(const TPlot &plot) const
{
    QPainter &painter = m_painter;
    if (!plot.Chart->Grid)
        return;
    const double d = plot.Projection->Depth();
    const double vlen = plot.ValueLength();
    painter.setPen(QPen(ChartColors::Grid, plot.LineWidth * 0.8));
    painter.setBrush(Qt::NoBrush);
    for (int i = 0; i < plot.Categories; ++i) {
        const double c = plot.CategoryCentre(i);
        // In 3-D each category line runs from the front of the floor to its back, then up the back
        // wall to the full value length; flat, it is a single line across the plot.
        QPolygonF path{plot.Map(c, 0, 0), plot.Map(c, 0, d), plot.Map(c, vlen, d)};
        if (d <= 0)
            path = {plot.Map(c, 0, 0), plot.Map(c, vlen, 0)};
        painter.drawPolyline(path);
    }
}

void TAxisChartPainter::PaintRowGrid(const TPlot &plot, int row) const
{
    QPainter &painter = m_painter;
    // The value lines are placed at the front of the given series row, so each row's grid lies
    // just in front of it; a flat chart uses depth 0.
    const double z = plot.Projection->Depth() > 0 ? plot.RowFront(row) : 0;
    const double clen = plot.CategoryLength();
    // The wall edge is at the first category end for columns and at the
    // last (the floor) for horizontal bars.
    const double wall = plot.Horizontal ? clen : 0, far = plot.Horizontal ? 0 : clen;
    // Each value line starts at the wall edge at depth 0, goes back to depth z only when z is
    // positive, then runs across to the far category end.
    auto line = [&](double v) {
        QPolygonF path{plot.Map(wall, v, 0)};
        if (z > 0)
            path << plot.Map(wall, v, z);
        path << plot.Map(far, v, z);
        painter.drawPolyline(path);
    };
    const TPainterStateGuard guard(painter);
    painter.setBrush(Qt::NoBrush);
    if (plot.Chart->Grid) {
        painter.setPen(QPen(ChartColors::Grid, plot.LineWidth * 0.8));
        // The zero tick is skipped here because it is drawn next in the axis colour, heavier (1.2
        // instead of 0.9 line widths) when the scale reaches below zero.
        for (double t : plot.Scale.Ticks())
            if (t != 0)
                line(plot.ValuePos(t));
    }
    painter.setPen(QPen(ChartColors::Axis, plot.LineWidth * (plot.Scale.Min < 0 ? 1.2 : 0.9)));
    line(plot.ValuePos(0));
}

void TAxisChartPainter::paintValueLabels(const TPlot &plot, const QList<QString> &labels) const
{
    QPainter &painter = m_painter;
    const double fontPx = m_fontPx;
    const QList<double> ticks = plot.Scale.Ticks();
    const double gap = fontPx * 0.5;
    painter.setPen(ChartColors::Text);
    for (int i = 0; i < ticks.size(); ++i) {
        // labels holds one string per tick, because PaintPlot builds it from the same scale's
        // Ticks().
        const QPointF at = plot.Map(0, plot.ValuePos(ticks.at(i)), 0);
        if (plot.Horizontal) {
            // Below the front edge of the floor, centred on the tick.
            const QPointF base = plot.Projection->Map(plot.ValuePos(ticks.at(i)), 0, 0);
            painter.drawText(QRectF(base.x() - 200, base.y() + gap * 0.6, 400, fontPx * 1.4),
                             Qt::AlignHCenter | Qt::AlignTop, labels.at(i));
        } else {
            // The wide box only anchors the text: with right alignment, the label ends gap pixels
            // to the left of its tick, centred on it vertically.
            painter.drawText(QRectF(at.x() - 1000 - gap, at.y() - fontPx, 1000, fontPx * 2),
                             Qt::AlignRight | Qt::AlignVCenter, labels.at(i));
        }
    }
}

void TAxisChartPainter::paintCategoryLabels(const TPlot &plot, const TCategoryLabels &fit) const
{
    QPainter &painter = m_painter;
    const double fontPx = m_fontPx;
    const QList<QString> &labels = plot.Chart->Categories;
    const double gap = fontPx * 0.5;
    painter.setPen(ChartColors::Text);
    // Only every fit.Every-th category is labelled, so dense categories do not overlap; counting
    // from 0, the first category is always labelled.
    for (int i = 0; i < plot.Categories && i < labels.size(); i += fit.Every) {
        const QString text = labels.at(i).trimmed();
        const QPointF at = plot.Map(plot.CategoryCentre(i), 0, 0);
        if (plot.Horizontal) {
            painter.drawText(QRectF(at.x() - 1000 - gap, at.y() - fontPx, 1000, fontPx * 2),
                             Qt::AlignRight | Qt::AlignVCenter, text);
        } else if (fit.Angle == 0) {
            painter.drawText(QRectF(at.x() - 500, at.y() + gap * 0.6, 1000, fontPx * 1.4),
                             Qt::AlignHCenter | Qt::AlignTop, text);
        } else {
            // The painter is rotated about a point just below the tick. Because the text is
            // right-aligned in a box that ends at 0, each slanted label ends at its own tick.
            const TPainterStateGuard guard(painter);
            painter.translate(at.x(), at.y() + gap * 0.6);
            painter.rotate(-fit.Angle);
            painter.drawText(QRectF(-1000, -fontPx * 0.2, 1000, fontPx * 1.4), Qt::AlignRight | Qt::AlignTop,
                             text);
        }
    }
}

// The space of the labels is taken from area before the plot box is laid
// out: values beside (or below) the plot, categories below (or beside) it,
// the unit above the value labels (or under their right end when the
// categories run down the side).
TAxisChartPainter::Layout TAxisChartPainter::layOut(const QRectF &area, const QFontMetricsF &fm, int categories,
                                                    double valueWidth, const QString &unit) const
{
    const TChart &chart = m_chart;
    const double fontPx = m_fontPx;
    const bool horizontal = CategoriesDown();
    const double gap = fontPx * 0.6;
    Layout layout;
    QRectF &plotArea = layout.PlotArea;
    // Half a font height is kept above the plot, and 0.8 font heights on the right for the
    // overhang of the last label.
    plotArea = area.adjusted(0, fontPx * 0.5, -fontPx * 0.8, 0);
    if (!unit.isEmpty()) {
        if (horizontal) {
            layout.UnitRect = QRectF(area.left(), area.bottom() - fm.height(), area.width() - fontPx * 0.8, fm.height());
            plotArea.setBottom(plotArea.bottom() - fm.height());
        } else {
            layout.UnitRect = QRectF(area.left(), area.top(), area.width(), fm.height());
            plotArea.setTop(plotArea.top() + fm.height());
        }
    }
    TCategoryLabels &fit = layout.Fit;
    if (horizontal) {
        double catWidth = 0;
        for (const QString &c : chart.Categories)
            catWidth = std::max(catWidth, fm.horizontalAdvance(c.trimmed()));
        // The category column is capped at 30% of the width, so long names cannot squeeze the plot
        // away.
        catWidth = std::min(catWidth, area.width() * 0.3);
        plotArea.setLeft(plotArea.left() + catWidth + gap);
        plotArea.setBottom(plotArea.bottom() - fm.height() - gap);
        // Half the widest value label is kept free on the right, since the last tick's label is
        // centred on the plot's right end.
        plotArea.setRight(plotArea.right() - valueWidth / 2);
        const double slot = plotArea.height() / std::max(1, categories);
        // Labels are thinned to fit the slot height. For example, a font 14 px high with 6 px
        // slots gives ceil(15.4 / 6) = 3, so every third category is labelled.
        fit.Every = std::max(1, int(std::ceil(fm.height() * 1.1 / std::max(1.0, slot))));
    } else {
        plotArea.setLeft(plotArea.left() + valueWidth + gap);
        // The real depth is only known once the plot area is fixed, so in 3-D a tenth of the width
        // is assumed for it when fitting the category labels.
        const double depthGuess = chart.View3D ? plotArea.width() * 0.1 : 0;
        fit = TCategoryLabels::Fit(chart.Categories, fm, (plotArea.width() - depthGuess) / std::max(1, categories));
        plotArea.setBottom(plotArea.bottom() - fit.Height - gap);
    }
    return layout;
}

void TAxisChartPainter::PaintPlot(const QRectF &area) const
{
    QPainter &painter = m_painter;
    const TChart &chart = m_chart;
    const double fontPx = m_fontPx;
    // The category count is the longest of the label list and every series, so values beyond the
    // last label still get a slot.
    int categories = int(chart.Categories.size());
    for (const TChartSeries &s : chart.Series)
        categories = std::max(categories, int(s.Values.size()));
    const bool horizontal = CategoriesDown();
    const QFont font = ChartFont(fontPx);
    painter.setFont(font);
    const QFontMetricsF fm(font, painter.device());

    const auto [low, high] = ValueRange(categories);
    const double valueRoom = horizontal ? area.width() : area.height();
    // The tick count comes from the room available, one tick per 7 font sizes across or 3.2 up,
    // held within 2 to 10. For example, 300 px of height with a 12 px font gives int(7.8) = 7.
    const int maxTicks = std::clamp(int(valueRoom / (horizontal ? fontPx * 7 : fontPx * 3.2)), 2, 10);
    const TNiceScale scale = TNiceScale::Of(low, high, maxTicks);
    QList<QString> valueLabels;
    double valueWidth = 0;
    // The labels are formatted with the scale's step and measured before the layout, because the
    // widest of them sets the value margin.
    for (double t : scale.Ticks()) {
        valueLabels.append(chart.AxisLabel(t, scale.Step));
        valueWidth = std::max(valueWidth, fm.horizontalAdvance(valueLabels.last()));
    }
    // The unit, named once.
    const QString unit = chart.AxisTitle();
    const Layout layout = layOut(area, fm, categories, valueWidth, unit);

    TPlot plot;
    plot.Chart = &chart;
    plot.Scale = scale;
    plot.Horizontal = horizontal;
    plot.Categories = categories;
    plot.LineWidth = m_lineWidth;
    plot.DepthRows = DepthRows();
    // DepthShare gets the plot area as laid out, since the bar painter limits depth by the width
    // of a category slot.
    const double depthShare = DepthShare(layout.PlotArea, categories, plot.DepthRows);
    const TProjection projection(layout.PlotArea, depthShare, chart.View3D, chart.Orthogonal, chart.Rotation,
                                 chart.Elevation, chart.Perspective);
    plot.Projection = &projection;

    // The order is the stacking order: walls, then the category grid, then the series (which draw
    // each row's value grid), then the labels on top. The font is set again before the labels are
    // drawn.
    paintWalls(plot);
    paintCategoryGrid(plot);
    PaintSeries(plot);
    painter.setFont(font);
    paintValueLabels(plot, valueLabels);
    if (!unit.isEmpty()) {
        painter.setPen(ChartColors::Text);
        painter.drawText(layout.UnitRect, (horizontal ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, unit);
    }
    paintCategoryLabels(plot, layout.Fit);
}
