// Areas: flat, the area under each series down to zero, see-through; in
// 3-D a slab per series row with its top bands and end walls.

#include "chartkinds.h"

void TAreaPainter::PaintSeries(const TPlot &plot) const
{
    QPainter &painter = m_painter;
    const TChart &chart = *plot.Chart;
    // A projection without depth means a flat chart: one value grid is drawn once for all series
    // here, whereas in 3-D each series row gets its own grid just before its slab.
    const bool flat = plot.Projection->Depth() <= 0;
    const double zero = plot.ValuePos(0);
    if (flat)
        PaintRowGrid(plot, 0);
    // Series are walked from the last to the first, so the rows lying farther back are painted
    // before the nearer ones cover them.
    for (int s = int(chart.Series.size()) - 1; s >= 0; --s) {
        const QColor color = TChart::SeriesColor(s);
        if (!flat)
            PaintRowGrid(plot, s);
        const auto [z0, z1] = plot.RowDepth(s, 0.15);
        for (const auto &run : plot.Runs(chart.Series.at(s))) {
            if (!flat) {
                for (int i = 0; i + 1 < run.size(); ++i)
                    PaintBand(painter, plot, run.at(i), run.at(i + 1), z0, z1, color);
                // The end walls, where they show.
                for (const QPointF &end : {run.first(), run.last()}) {
                    const double nc = &end == &run.first() ? -1 : 1;
                    const TPoint3 n = plot.BoxNormal(nc, 0, 0);
                    // An end wall is drawn only when its outward normal faces the viewer, tested
                    // at the wall's middle: halfway between the value and zero, and halfway
                    // through the slab's depth.
                    if (!plot.Projection->Faces(n, plot.Box(end.x(), (end.y() + zero) / 2, (z0 + z1) / 2)))
                        continue;
                    const QColor fill = ShadeFace(color, n);
                    painter.setBrush(fill);
                    painter.setPen(QPen(fill.darker(112), plot.LineWidth * 0.6));
                    painter.drawPolygon(QPolygonF{plot.Map(end.x(), zero, z0), plot.Map(end.x(), end.y(), z0),
                                                  plot.Map(end.x(), end.y(), z1), plot.Map(end.x(), zero, z1)});
                }
            }
            QPolygonF front;
            front << plot.Map(run.first().x(), zero, z0);
            for (const QPointF &p : run)
                front << plot.Map(p.x(), p.y(), flat ? 0 : z0);
            front << plot.Map(run.last().x(), zero, z0);
            QColor fill = color;
            // Flat areas are made partly see-through (alpha 0.78), so series painted later do not
            // completely hide the ones painted before them.
            if (flat)
                fill.setAlphaF(0.78f);
            painter.setBrush(fill);
            painter.setPen(QPen(color.darker(125), plot.LineWidth * (flat ? 1.6 : 0.8), Qt::SolidLine,
                                Qt::RoundCap, Qt::RoundJoin));
            painter.drawPolygon(front);
        }
    }
}
