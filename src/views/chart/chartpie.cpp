// The pie: the first series' positive values as slices, flat or as a tilted
// disc with its rim.

#include "chartkinds.h"

#include <QPainterPath>
#include <QtMath>
#include <cmath>

// Draws a pie from the first series only, leaving out values that are NaN, infinite or not above
// zero. LegendEntries applies the same filter and colours by index, so each slice and its legend
// entry share SeriesColor(i); it stops at the shorter of values and categories, while PaintPlot
// takes every value. PaintPlot builds the slices in Qt angles (degrees counter-clockwise from
// three o'clock), starting at 90 with negative spans. In 3-D it paints the rim before the tops so
// that the tops cover it.
QList<TChartKindPainter::LegendEntry> TPiePainter::LegendEntries() const
{
    QList<LegendEntry> entries;
    const QList<double> &values = m_chart.Series.first().Values;
    for (int i = 0; i < values.size() && i < m_chart.Categories.size(); ++i)
        if (std::isfinite(values.at(i)) && values.at(i) > 0)
            entries.append({m_chart.Categories.at(i).trimmed(), TChart::SeriesColor(i)});
    return entries;
}

void TPiePainter::PaintPlot(const QRectF &rect) const
{
    QPainter &painter = m_painter;
    const TChart &chart = m_chart;
    const double lineWidth = m_lineWidth;
    if (chart.Series.isEmpty())
        return;
    const QList<double> &values = chart.Series.first().Values;
    double total = 0;
    for (double v : values)
        if (std::isfinite(v) && v > 0)
            total += v;
    // With no positive value there is nothing to share out, and this check also keeps total from
    // being zero in the divisions below.
    if (total <= 0)
        return;
    const bool solid = chart.View3D;
    const double ratio = !solid ? 1.0
                         : chart.Orthogonal
                             ? 0.55
                             : std::clamp(std::sin(qDegreesToRadians(double(360 - chart.Elevation) + 25)), 0.3, 1.0);
    // side is the disc's width, limited so that its squashed height fits (with room for the rim in
    // 3-D); thick, the rim's height, is 10% of side, and the top ellipse is raised by half of it
    // so that top and rim together are centred.
    const double side = std::min(rect.width(), rect.height() / ratio * (solid ? 0.85 : 1.0)) * 0.92;
    const double thick = solid ? side * 0.1 : 0;
    const QRectF top(rect.center().x() - side / 2, rect.center().y() - side * ratio / 2 - thick / 2, side,
                     side * ratio);
    const QRectF bottom = top.translated(0, thick);

    // Slices start at the top and go clockwise.
    struct Slice {
        double start, span;
        QColor color;
    };
    QList<Slice> slices;
    double angle = 90;
    for (int i = 0; i < values.size(); ++i) {
        const double v = values.at(i);
        if (!std::isfinite(v) || v <= 0)
            continue;
        const double span = -360.0 * v / total;
        slices.append({angle, span, TChart::SeriesColor(i)});
        angle += span;
    }
    if (solid) {
        // The rim: the parts of each slice's edge on the front half.
        for (const Slice &s : slices) {
            // The rim shows only for angles 180 to 360, the lower, front half of the ellipse.
            // Turns −1 to 1 catch slices that lie outside 0 to 360: a slice from −30 to 90 meets
            // −180 to 0 (the −1 turn) in −30 to 0.
            double a0 = s.start + s.span, a1 = s.start; // a0 < a1
            auto norm = [](double a) { return std::fmod(std::fmod(a, 360) + 360, 360); };
            for (int turn = -1; turn <= 1; ++turn) {
                const double lo = std::max(a0, 180.0 + 360 * turn), hi = std::min(a1, 360.0 + 360 * turn);
                if (hi <= lo)
                    continue;
                QPainterPath rim;
                rim.arcMoveTo(top, norm(lo));
                // Each piece runs along the top ellipse from lo to hi and back along the bottom
                // one, enclosing the visible strip of the side.
                rim.arcTo(top, norm(lo), hi - lo);
                rim.arcTo(bottom, norm(hi), -(hi - lo));
                rim.closeSubpath();
                const QColor fill = s.color.darker(135);
                painter.setBrush(fill);
                painter.setPen(QPen(fill, lineWidth * 0.5));
                painter.drawPath(rim);
            }
        }
    }
    painter.setPen(QPen(Qt::white, lineWidth * 1.2));
    for (const Slice &s : slices) {
        painter.setBrush(s.color);
        // drawPie takes angles in sixteenths of a degree, hence the factor of 16.
        painter.drawPie(top, int(std::lround(s.start * 16)), int(std::lround(s.span * 16)));
    }
}
