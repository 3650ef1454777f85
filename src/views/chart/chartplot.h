#pragma once
// Internal to the chart renderer: the laid-out plot the series are drawn
// in, and the drawing helpers the kind painters (chartkinds.h) share.

#include "chartgeometry.h"
#include "tchart.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <utility>

// The colours of a chart's frame: texts, grid lines, walls and the zero line.
namespace ChartColors {
inline const QColor Text(0x40, 0x40, 0x40);
inline const QColor Grid(0xd9, 0xd9, 0xd9);
inline const QColor Wall(0xf4, 0xf5, 0xf7);
inline const QColor WallEdge(0xb4, 0xb8, 0xbe);
inline const QColor Axis(0x8c, 0x8c, 0x8c);
} // namespace ChartColors

// The chart's typeface at a size in pixels (rounded, at least 1).
QFont ChartFont(double pixels, bool bold = false);

// Saves the painter's state and restores it when it goes out of scope.
class TPainterStateGuard {
public:
    explicit TPainterStateGuard(QPainter &painter) : m_painter(painter) { m_painter.save(); }
    ~TPainterStateGuard() { m_painter.restore(); }
    TPainterStateGuard(const TPainterStateGuard &) = delete;
    TPainterStateGuard &operator=(const TPainterStateGuard &) = delete;

private:
    QPainter &m_painter;
};

// The laid-out plot: where values and categories fall in the plot box.
struct TPlot {
    const TChart *Chart = nullptr;
    const TProjection *Projection = nullptr;
    TNiceScale Scale;
    bool Horizontal = false; // categories top to bottom, values left to right
    int Categories = 0;
    int DepthRows = 1;       // series drawn one behind the other in 3-D
    double LineWidth = 1;    // width of a hairline at this chart size

    double CategoryLength() const { return Horizontal ? Projection->Height() : Projection->Width(); }
    double ValueLength() const { return Horizontal ? Projection->Width() : Projection->Height(); }
    // Position along the category axis of the centre of category i.
    double CategoryCentre(double i) const { return (i + 0.5) * CategoryLength() / std::max(1, Categories); }
    // Position along the value axis of value v.
    double ValuePos(double v) const { return Scale.Fraction(v) * ValueLength(); }
    // Local (along categories, along values, depth) into the plot box.
    TPoint3 Box(double c, double v, double z) const;
    TPoint3 BoxNormal(double nc, double nv, double nz) const;
    QPointF Map(double c, double v, double z) const { return Projection->Map(Box(c, v, z)); }
    // Depth of a series row: row 0 is the front one. A row begins at its
    // front face, which is the plane its values are measured in (its grid
    // lines lie there, see TAxisChartPainter::PaintRowGrid); margin is the
    // part of the row left empty behind the series.
    double RowFront(int row) const { return row * Projection->Depth() / std::max(1, DepthRows); }
    std::pair<double, double> RowDepth(int row, double margin) const
    {
        const double len = Projection->Depth() / std::max(1, DepthRows);
        return {RowFront(row), RowFront(row) + len * (1 - margin)};
    }

    // The runs of consecutive drawn points of series, each point as
    // (position along the categories, position along the values); a value
    // that is not drawn (NaN) ends a run.
    QList<QList<QPointF>> Runs(const TChartSeries &series) const;
};

// Colour of a face lit from the upper left front.
QColor ShadeFace(const QColor &base, const TPoint3 &boxNormal);

// A band between the points a and b of a run (local category and value
// positions) reaching from depth z0 to z1, lit from whichever side shows:
// the 3-D body of lines and the top of areas.
void PaintBand(QPainter &painter, const TPlot &plot, const QPointF &a, const QPointF &b, double z0, double z1,
               const QColor &color);
