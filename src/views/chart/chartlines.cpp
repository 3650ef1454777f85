// Lines: flat, a stroke through round points; in 3-D a band per series row.

#include "chartkinds.h"

// Draws line series. The legend mark is a round-capped stroke that reaches 30% of the box width
// past each side. The series are drawn as polylines with white-filled points, or in 3-D as bands.
// PaintSeries walks the series from last to first, so in 3-D the rows farther back are drawn first
// and the nearer rows cover them; each row's grid is drawn just before that row. Points come from
// TPlot::Runs, so a NaN value breaks a line instead of bridging it.
void TLinePainter::PaintLegendMark(const QRectF &box, const QColor &color) const
{
    const double mark = box.width();
    m_painter.setPen(QPen(color, m_lineWidth * 2.2, Qt::SolidLine, Qt::RoundCap));
    m_painter.drawLine(QPointF(box.left() - mark * 0.3, box.center().y()),
                       QPointF(box.right() + mark * 0.3, box.center().y()));
}

void TLinePainter::PaintSeries(const TPlot &plot) const
{
    QPainter &painter = m_painter;
    const TChart &chart = *plot.Chart;
    // A projection without depth means the flat view, where the single grid of row 0 is drawn once
    // before any series.
    const bool flat = plot.Projection->Depth() <= 0;
    if (flat)
        PaintRowGrid(plot, 0);
    // Back rows first.
    for (int s = int(chart.Series.size()) - 1; s >= 0; --s) {
        const QColor color = TChart::SeriesColor(s);
        const auto runs = plot.Runs(chart.Series.at(s));
        if (!flat)
            PaintRowGrid(plot, s);
        if (flat) {
            painter.setPen(QPen(color, plot.LineWidth * 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(Qt::NoBrush);
            for (const auto &run : runs) {
                QPolygonF line;
                for (const QPointF &p : run)
                    line << plot.Map(p.x(), p.y(), 0);
                painter.drawPolyline(line);
            }
            painter.setPen(QPen(color, plot.LineWidth * 1.6));
            painter.setBrush(Qt::white);
            const double r = plot.LineWidth * 2.6;
            for (const auto &run : runs)
                for (const QPointF &p : run)
                    painter.drawEllipse(plot.Map(p.x(), p.y(), 0), r, r);
            continue;
        }
        // The band fills the front 60% of the row's depth, and its points sit on the front face
        // z0.
        const auto [z0, z1] = plot.RowDepth(s, 0.4);
        for (const auto &run : runs)
            for (int i = 0; i + 1 < run.size(); ++i)
                PaintBand(painter, plot, run.at(i), run.at(i + 1), z0, z1, color);
        // The points themselves, on the front edge of the band: where the
        // values are read against the row's grid.
        painter.setPen(QPen(color, plot.LineWidth * 1.2));
        painter.setBrush(Qt::white);
        const double r = plot.LineWidth * 2.2;
        for (const auto &run : runs)
            for (const QPointF &p : run)
                painter.drawEllipse(plot.Map(p.x(), p.y(), z0), r, r);
    }
}
