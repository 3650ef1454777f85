// Layout and frame of a chart: title, legend, walls, grid lines and axis
// labels; the series themselves are drawn by chartseries.cpp.

#include "chartpainter.h"

#include "chartplot.h"
#include "numberformat.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace {

const QColor kText(0x40, 0x40, 0x40);
const QColor kGrid(0xd9, 0xd9, 0xd9);
const QColor kWall(0xf4, 0xf5, 0xf7);
const QColor kWallEdge(0xb4, 0xb8, 0xbe);
const QColor kAxis(0x8c, 0x8c, 0x8c);

struct PainterGuard {
    QPainter &p;
    explicit PainterGuard(QPainter &painter) : p(painter) { p.save(); }
    ~PainterGuard() { p.restore(); }
};

QFont chartFont(double pixels, bool bold = false)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(std::max(1, int(std::lround(pixels))));
    font.setBold(bold);
    return font;
}

// One entry of the legend: a series, or a point of a pie.
struct LegendEntry {
    QString text;
    QColor color;
};

QList<LegendEntry> legendEntries(const TChart &chart)
{
    QList<LegendEntry> entries;
    if (chart.Series.isEmpty())
        return entries;
    if (chart.Series.first().Kind == TSeriesKind::Pie) {
        const QList<double> &values = chart.Series.first().Values;
        for (int i = 0; i < values.size() && i < chart.Categories.size(); ++i)
            if (std::isfinite(values.at(i)) && values.at(i) > 0)
                entries.append({chart.Categories.at(i).trimmed(), TChart::SeriesColor(i)});
        return entries;
    }
    for (int s = 0; s < chart.Series.size(); ++s)
        entries.append({chart.Series.at(s).Title.trimmed(), TChart::SeriesColor(s)});
    return entries;
}

// Lays the legend out on its side of area, draws it, and takes its room
// from area.
void paintLegend(QPainter &painter, QRectF &area, const TChart &chart, double fontPx, double lw)
{
    const QList<LegendEntry> entries = legendEntries(chart);
    if (!chart.LegendVisible || entries.isEmpty())
        return;
    const QFont font = chartFont(fontPx);
    const QFontMetricsF fm(font, painter.device());
    const double mark = fontPx * 0.85, gap = fontPx * 0.45, spacing = fontPx * 1.4, line = fm.height() * 1.15;
    const bool lines = chart.Series.first().Kind == TSeriesKind::Lines;
    painter.setFont(font);
    auto drawEntry = [&](const LegendEntry &e, QPointF at, double textWidth) {
        const QRectF box(at.x(), at.y() + (line - mark) / 2, mark, mark);
        if (lines) {
            painter.setPen(QPen(e.color, lw * 2.2, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(QPointF(box.left() - mark * 0.3, box.center().y()),
                             QPointF(box.right() + mark * 0.3, box.center().y()));
        } else {
            painter.setPen(QPen(e.color.darker(130), lw * 0.6));
            painter.setBrush(e.color);
            painter.drawRect(box);
        }
        painter.setPen(kText);
        const QString text = fm.elidedText(e.text, Qt::ElideRight, textWidth);
        painter.drawText(QRectF(box.right() + gap, at.y(), textWidth + 1, line), Qt::AlignLeft | Qt::AlignVCenter,
                         text);
    };

    if (chart.Legend == TLegendPosition::Left || chart.Legend == TLegendPosition::Right) {
        double textWidth = 0;
        for (const LegendEntry &e : entries)
            textWidth = std::max(textWidth, fm.horizontalAdvance(e.text));
        textWidth = std::min(textWidth, area.width() * 0.3);
        const double width = mark + gap + textWidth;
        const double height = line * entries.size();
        const double x = chart.Legend == TLegendPosition::Left ? area.left() + spacing / 2
                                                               : area.right() - width - spacing / 2;
        double y = area.center().y() - std::min(height, area.height()) / 2;
        for (const LegendEntry &e : entries) {
            if (y + line > area.bottom() + 0.5)
                break;
            drawEntry(e, QPointF(x, y), textWidth);
            y += line;
        }
        if (chart.Legend == TLegendPosition::Left)
            area.setLeft(area.left() + width + spacing);
        else
            area.setRight(area.right() - width - spacing);
        return;
    }

    // Top or bottom: entries flow in centred rows.
    const double maxText = area.width() * 0.8;
    QList<QList<int>> rows(1);
    QList<double> rowWidths(1, 0.0);
    for (int i = 0; i < entries.size(); ++i) {
        const double w = mark + gap + std::min(maxText, fm.horizontalAdvance(entries.at(i).text));
        const double add = rows.last().isEmpty() ? w : w + spacing;
        if (!rows.last().isEmpty() && rowWidths.last() + add > area.width()) {
            rows.append(QList<int>());
            rowWidths.append(0);
        }
        rowWidths.last() += rows.last().isEmpty() ? w : w + spacing;
        rows.last().append(i);
    }
    // At most about a third of the height: the entries that do not fit are
    // left out rather than squeezing the plot away.
    const int maxRows = std::max(1, int(area.height() * 0.3 / line));
    if (rows.size() > maxRows) {
        rows.resize(maxRows);
        rowWidths.resize(maxRows);
    }
    const double height = line * rows.size() + fontPx * 0.4;
    double y = chart.Legend == TLegendPosition::Top ? area.top() : area.bottom() - height + fontPx * 0.4;
    for (int r = 0; r < rows.size(); ++r) {
        double x = area.center().x() - rowWidths.at(r) / 2;
        for (int i : rows.at(r)) {
            const double tw = std::min(maxText, fm.horizontalAdvance(entries.at(i).text));
            drawEntry(entries.at(i), QPointF(x, y), tw);
            x += mark + gap + tw + spacing;
        }
        y += line;
    }
    if (chart.Legend == TLegendPosition::Top)
        area.setTop(area.top() + height);
    else
        area.setBottom(area.bottom() - height);
}

// Lowest and highest value the plot must show, by arrangement.
std::pair<double, double> valueRange(const TChart &chart, int categories)
{
    double low = 0, high = 0;
    const bool stacked = chart.Series.first().IsBar()
                         && chart.Series.first().Arrangement == TBarArrangement::Stacked;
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
        low = std::min(low, down);
        high = std::max(high, up);
    }
    return {low, high};
}

void paintWalls(QPainter &painter, const TPlot &plot, const QImage &picture)
{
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
        if (QTransform::quadToQuad(corners, back, toWall)) {
            const PainterGuard guard(painter);
            painter.setTransform(toWall, true);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QPointF(0, 0), picture);
        }
    }
    if (d > 0) {
        painter.setBrush(kWall);
        painter.setPen(QPen(kWallEdge, plot.LineWidth * 0.8));
        const QPolygonF left{pr.Map(0, 0, 0), pr.Map(0, 0, d), pr.Map(0, h, d), pr.Map(0, h, 0)};
        const QPolygonF floor{pr.Map(0, 0, 0), pr.Map(w, 0, 0), pr.Map(w, 0, d), pr.Map(0, 0, d)};
        painter.drawPolygon(plot.Horizontal ? floor : left);
        painter.drawPolygon(plot.Horizontal ? left : floor);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kWallEdge, plot.LineWidth * 0.8));
    painter.drawPolygon(back);
}

// Grid lines of the categories, across the floor (the left wall for
// horizontal bars) and up the back wall. Value grid lines belong to the
// series rows (PaintRowGrid).
void paintCategoryGrid(QPainter &painter, const TPlot &plot)
{
    if (!plot.Chart->Grid)
        return;
    const double d = plot.Projection->Depth();
    const double vlen = plot.ValueLength();
    painter.setPen(QPen(kGrid, plot.LineWidth * 0.8));
    painter.setBrush(Qt::NoBrush);
    for (int i = 0; i < plot.Categories; ++i) {
        const double c = plot.CategoryCentre(i);
        QPolygonF path{plot.Map(c, 0, 0), plot.Map(c, 0, d), plot.Map(c, vlen, d)};
        if (d <= 0)
            path = {plot.Map(c, 0, 0), plot.Map(c, vlen, 0)};
        painter.drawPolyline(path);
    }
}

} // namespace

void PaintRowGrid(QPainter &painter, const TPlot &plot, int row)
{
    const double z = plot.Projection->Depth() > 0 ? plot.RowFront(row) : 0;
    const double clen = plot.CategoryLength();
    // The wall edge is at the first category end for columns and at the
    // last (the floor) for horizontal bars.
    const double wall = plot.Horizontal ? clen : 0, far = plot.Horizontal ? 0 : clen;
    auto line = [&](double v) {
        QPolygonF path{plot.Map(wall, v, 0)};
        if (z > 0)
            path << plot.Map(wall, v, z);
        path << plot.Map(far, v, z);
        painter.drawPolyline(path);
    };
    const PainterGuard guard(painter);
    painter.setBrush(Qt::NoBrush);
    if (plot.Chart->Grid) {
        painter.setPen(QPen(kGrid, plot.LineWidth * 0.8));
        for (double t : plot.Scale.Ticks())
            if (t != 0)
                line(plot.ValuePos(t));
    }
    painter.setPen(QPen(kAxis, plot.LineWidth * (plot.Scale.Min < 0 ? 1.2 : 0.9)));
    line(plot.ValuePos(0));
}

namespace {

void paintValueLabels(QPainter &painter, const TPlot &plot, const QList<QString> &labels, double fontPx)
{
    const QList<double> ticks = plot.Scale.Ticks();
    const double gap = fontPx * 0.5;
    painter.setPen(kText);
    for (int i = 0; i < ticks.size(); ++i) {
        const QPointF at = plot.Map(0, plot.ValuePos(ticks.at(i)), 0);
        if (plot.Horizontal) {
            // Below the front edge of the floor, centred on the tick.
            const QPointF base = plot.Projection->Map(plot.ValuePos(ticks.at(i)), 0, 0);
            painter.drawText(QRectF(base.x() - 200, base.y() + gap * 0.6, 400, fontPx * 1.4),
                             Qt::AlignHCenter | Qt::AlignTop, labels.at(i));
        } else {
            painter.drawText(QRectF(at.x() - 1000 - gap, at.y() - fontPx, 1000, fontPx * 2),
                             Qt::AlignRight | Qt::AlignVCenter, labels.at(i));
        }
    }
}

void paintCategoryLabels(QPainter &painter, const TPlot &plot, const TCategoryLabels &fit, double fontPx)
{
    const QList<QString> &labels = plot.Chart->Categories;
    const double gap = fontPx * 0.5;
    painter.setPen(kText);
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
            const PainterGuard guard(painter);
            painter.translate(at.x(), at.y() + gap * 0.6);
            painter.rotate(-fit.Angle);
            painter.drawText(QRectF(-1000, -fontPx * 0.2, 1000, fontPx * 1.4), Qt::AlignRight | Qt::AlignTop,
                             text);
        }
    }
}

void paintPlot(QPainter &painter, const QRectF &area, const TChart &chart, double fontPx, double lw)
{
    int categories = int(chart.Categories.size());
    for (const TChartSeries &s : chart.Series)
        categories = std::max(categories, int(s.Values.size()));
    const TChartSeries &first = chart.Series.first();
    const bool horizontal = first.Kind == TSeriesKind::HorizontalBars;
    const QFont font = chartFont(fontPx);
    painter.setFont(font);
    const QFontMetricsF fm(font, painter.device());

    const auto [low, high] = valueRange(chart, categories);
    const double valueRoom = horizontal ? area.width() : area.height();
    const int maxTicks = std::clamp(int(valueRoom / (horizontal ? fontPx * 7 : fontPx * 3.2)), 2, 10);
    const TNiceScale scale = TNiceScale::Of(low, high, maxTicks);
    QList<QString> valueLabels;
    double valueWidth = 0;
    for (double t : scale.Ticks()) {
        valueLabels.append(chart.AxisLabel(t, scale.Step));
        valueWidth = std::max(valueWidth, fm.horizontalAdvance(valueLabels.last()));
    }

    // Room for the labels: values beside (or below) the plot, categories
    // below (or beside) it.
    const double gap = fontPx * 0.6;
    QRectF plotArea = area.adjusted(0, fontPx * 0.5, -fontPx * 0.8, 0);
    // The unit, named once: above the value labels, or under the right end
    // of them for horizontal bars.
    const QString unit = chart.AxisTitle();
    QRectF unitRect;
    if (!unit.isEmpty()) {
        if (horizontal) {
            unitRect = QRectF(area.left(), area.bottom() - fm.height(), area.width() - fontPx * 0.8, fm.height());
            plotArea.setBottom(plotArea.bottom() - fm.height());
        } else {
            unitRect = QRectF(area.left(), area.top(), area.width(), fm.height());
            plotArea.setTop(plotArea.top() + fm.height());
        }
    }
    TCategoryLabels fit;
    if (horizontal) {
        double catWidth = 0;
        for (const QString &c : chart.Categories)
            catWidth = std::max(catWidth, fm.horizontalAdvance(c.trimmed()));
        catWidth = std::min(catWidth, area.width() * 0.3);
        plotArea.setLeft(plotArea.left() + catWidth + gap);
        plotArea.setBottom(plotArea.bottom() - fm.height() - gap);
        plotArea.setRight(plotArea.right() - valueWidth / 2);
        const double slot = plotArea.height() / std::max(1, categories);
        fit.Every = std::max(1, int(std::ceil(fm.height() * 1.1 / std::max(1.0, slot))));
    } else {
        plotArea.setLeft(plotArea.left() + valueWidth + gap);
        const double depthGuess = chart.View3D ? plotArea.width() * 0.1 : 0;
        fit = TCategoryLabels::Fit(chart.Categories, fm, (plotArea.width() - depthGuess) / std::max(1, categories));
        plotArea.setBottom(plotArea.bottom() - fit.Height - gap);
    }

    TPlot plot;
    plot.Chart = &chart;
    plot.Scale = scale;
    plot.Horizontal = horizontal;
    plot.Categories = categories;
    plot.LineWidth = lw;
    const bool rows = (first.IsBar() && first.Arrangement == TBarArrangement::None) || !first.IsBar();
    plot.DepthRows = rows ? std::max(1, int(chart.Series.size())) : 1;
    double depthShare = chart.View3D ? std::min(0.15, 0.07 + 0.02 * plot.DepthRows) : 0;
    if (first.IsBar() && plot.DepthRows > 1 && plotArea.width() > 0) {
        // Bar rows step aside by a bar's width each (chartseries.cpp): no
        // deeper than keeps a category's rows within its own slot.
        const double slot = (horizontal ? plotArea.height() : plotArea.width()) / std::max(1, categories);
        depthShare = std::min(depthShare, 0.72 * slot / M_SQRT1_2 / plotArea.width());
    }
    const TProjection projection(plotArea, depthShare, chart.View3D, chart.Orthogonal, chart.Rotation,
                                 chart.Elevation, chart.Perspective);
    plot.Projection = &projection;

    paintWalls(painter, plot, chart.BackImage);
    paintCategoryGrid(painter, plot);
    switch (first.Kind) {
    case TSeriesKind::Lines:
        PaintLineSeries(painter, plot);
        break;
    case TSeriesKind::Areas:
        PaintAreaSeries(painter, plot);
        break;
    default:
        PaintBarSeries(painter, plot);
        break;
    }
    painter.setFont(font);
    paintValueLabels(painter, plot, valueLabels, fontPx);
    if (!unit.isEmpty()) {
        painter.setPen(kText);
        painter.drawText(unitRect, (horizontal ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, unit);
    }
    paintCategoryLabels(painter, plot, fit, fontPx);
}

} // namespace

void PaintChart(QPainter &painter, const QRectF &rect, const TChart &chart)
{
    const PainterGuard guard(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.fillRect(rect, Qt::white);

    const double size = std::min(rect.width(), rect.height() * 1.6);
    const double fontPx = std::clamp(size / 42.0, 9.0, 15.0);
    const double lw = std::clamp(size / 480.0, 0.8, 2.0);
    QRectF area = rect.adjusted(fontPx * 0.8, fontPx * 0.6, -fontPx * 0.8, -fontPx * 0.6);

    if (!chart.Title.isEmpty()) {
        const QFont font = chartFont(fontPx * 1.3, true);
        painter.setFont(font);
        painter.setPen(chart.TitleColor);
        const QFontMetricsF fm(font, painter.device());
        const QString title = fm.elidedText(chart.Title, Qt::ElideRight, area.width());
        painter.drawText(QRectF(area.left(), area.top(), area.width(), fm.height()), Qt::AlignCenter, title);
        area.setTop(area.top() + fm.height() + fontPx * 0.6);
    }
    if (!chart.HasSeries() || area.width() < 20 || area.height() < 20)
        return;
    paintLegend(painter, area, chart, fontPx, lw);
    if (chart.Series.first().Kind == TSeriesKind::Pie)
        PaintPie(painter, area, chart, lw);
    else
        paintPlot(painter, area, chart, fontPx, lw);
}

void PaintChartFitted(QPainter &painter, const QRectF &target, const TChart &chart, const QSizeF &logicalSize)
{
    if (logicalSize.isEmpty() || target.isEmpty())
        return;
    const double scale = std::min(target.width() / logicalSize.width(), target.height() / logicalSize.height());
    const PainterGuard guard(painter);
    painter.translate(target.center().x() - logicalSize.width() * scale / 2,
                      target.center().y() - logicalSize.height() * scale / 2);
    painter.scale(scale, scale);
    PaintChart(painter, QRectF(QPointF(0, 0), logicalSize), chart);
}
