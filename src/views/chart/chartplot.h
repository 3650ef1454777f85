#pragma once
// Internal to the chart renderer: the plot being drawn and the painting
// strategies of the series kinds (chartseries.cpp), one per kind.

#include "chartgeometry.h"
#include "tchart.h"

#include <QColor>
#include <QPolygonF>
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
};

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
