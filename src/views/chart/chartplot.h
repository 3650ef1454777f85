#pragma once
// Internal to the chart renderer: the plot being drawn and the painting
// strategies of the series kinds (chartseries.cpp), one per kind.

#include "chartgeometry.h"
#include "tchart.h"

#include <QColor>
#include <QPolygonF>
#include <algorithm>
#include <utility>
#include <vector>

class QPainter;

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
    // lines lie there, see PaintRowGrid); margin is the part of the row
    // left empty behind the series.
    double RowFront(int row) const { return row * Projection->Depth() / std::max(1, DepthRows); }
    std::pair<double, double> RowDepth(int row, double margin) const
    {
        const double len = Projection->Depth() / std::max(1, DepthRows);
        return {RowFront(row), RowFront(row) + len * (1 - margin)};
    }
};

// The value grid lines and the zero line of series row `row`, in the plane
// of the row's front face: each runs from the front edge of the side wall
// (beside its label), along the wall back to the row's depth and across the
// plot. The series painters call it for each row from the back to the
// front, before drawing the row, so that every point is read against lines
// of its own depth. A flat chart has one grid (row 0), drawn before every
// series.
void PaintRowGrid(QPainter &painter, const TPlot &plot, int row);

// One flat face of a solid, in local coordinates (category, value, depth).
struct TFace {
    std::vector<TPoint3> Points;
    TPoint3 Normal;        // outward, local
    bool Gradient = false; // the front of a gradient bar
};

// Colour of a face lit from the upper left front.
QColor ShadeFace(const QColor &base, const TPoint3 &boxNormal);

void PaintBarSeries(QPainter &painter, const TPlot &plot);
void PaintLineSeries(QPainter &painter, const TPlot &plot);
void PaintAreaSeries(QPainter &painter, const TPlot &plot);
void PaintPie(QPainter &painter, const QRectF &rect, const TChart &chart, double lineWidth);
