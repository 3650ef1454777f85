// The plot's mapping into the plot box and the helpers the series painters
// share: face shading, runs of points and the bands of 3-D lines and areas.

#include "chartplot.h"

#include <cmath>

// Maps chart coordinates into the projected plot box and supplies the parts that series painters
// share. Box and BoxNormal swap the axes of horizontal plots, turning category position c into
// Height − c and values into x, so painters can work in (category, value, depth) either way.
// ShadeFace lightens or darkens a colour by how its normal meets a fixed light, Runs splits a
// series at non-finite values, and PaintBand uses both to draw one lit quad. ChartFont returns the
// font at a pixel size of at least 1.
QFont ChartFont(double pixels, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(std::max(1, int(std::lround(pixels))));
    font.setBold(bold);
    return font;
}

TPoint3 TPlot::Box(double c, double v, double z) const
{
    if (Horizontal)
        return {v, Projection->Height() - c, z};
    return {c, v, z};
}

TPoint3 TPlot::BoxNormal(double nc, double nv, double nz) const
{
    if (Horizontal)
        return {nv, -nc, nz};
    return {nc, nv, nz};
}

QColor ShadeFace(const QColor &base, const TPoint3 &n)
{
    // Light from the upper left front; the front face keeps its colour.
    const double lx = -0.3, ly = 0.8, lz = -0.55;
    const double len = std::sqrt(n.X * n.X + n.Y * n.Y + n.Z * n.Z);
    const double dot = len > 0 ? (n.X * lx + n.Y * ly + n.Z * lz) / len : 0;
    // f is 1 where the normal meets the light at 0.55. A face turned straight to the light (dot
    // near 1) gets f 1.18 and is blended about 40% toward white; a face turned away (dot −1) keeps
    // 0.38 of its colour.
    const double f = 1 + 0.4 * (dot - 0.55);
    if (f <= 1)
        return QColor::fromRgbF(float(base.redF() * f), float(base.greenF() * f), float(base.blueF() * f),
                                base.alphaF());
    const double w = std::min(1.0, (f - 1) * 2.2);
    return QColor::fromRgbF(float(base.redF() + (1 - base.redF()) * w),
                            float(base.greenF() + (1 - base.greenF()) * w),
                            float(base.blueF() + (1 - base.blueF()) * w), base.alphaF());
}

QList<QList<QPointF>> TPlot::Runs(const TChartSeries &series) const
{
    QList<QList<QPointF>> runs(1);
    // Only the first Categories values are read; any further values are ignored.
    for (int i = 0; i < Categories && i < series.Values.size(); ++i) {
        const double v = series.Values.at(i);
        if (!std::isfinite(v)) {
            if (!runs.last().isEmpty())
                runs.append(QList<QPointF>());
            continue;
        }
        runs.last().append(QPointF(CategoryCentre(i), ValuePos(v)));
    }
    if (runs.last().isEmpty())
        runs.removeLast();
    return runs;
}

void PaintBand(QPainter &painter, const TPlot &plot, const QPointF &a, const QPointF &b, double z0, double z1,
               const QColor &color)
{
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    // n is perpendicular to a→b in the category–value plane. If the face it marks does not face
    // the viewer at the band's centre, the other side is the one that shows, so the normal flips
    // and the shading follows that side.
    TPoint3 n{-dy, dx, 0};
    const TPoint3 c{(a.x() + b.x()) / 2, (a.y() + b.y()) / 2, (z0 + z1) / 2};
    if (!plot.Projection->Faces(plot.BoxNormal(n.X, n.Y, n.Z), plot.Box(c.X, c.Y, c.Z)))
        n = {dy, -dx, 0};
    const QColor fill = ShadeFace(color, plot.BoxNormal(n.X, n.Y, n.Z));
    const QPolygonF poly{plot.Map(a.x(), a.y(), z0), plot.Map(b.x(), b.y(), z0), plot.Map(b.x(), b.y(), z1),
                         plot.Map(a.x(), a.y(), z1)};
    painter.setBrush(fill);
    painter.setPen(QPen(fill.darker(112), plot.LineWidth * 0.6));
    painter.drawPolygon(poly);
}
