#pragma once
// TChart: the chart component of the program, as plain values.
//
// A chart holds series of points over shared categories, and everything that
// decides how they are drawn: the kind of each series, bar shapes and
// arrangement, the 3-D view, the legend, the grid lines, the title, the mask
// of the value axis and a background picture. FillChartFromTable
// (chartfromtable.h) fills one from a result table and its chart style; the
// chart frame's commands change it; PaintChart (chartpainter.h) draws it on
// any QPainter (a widget, a QImage, SVG, PDF or the printer).

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

// Kind of a series; the numbers are those stored in ChartType.ChartType.
enum class TSeriesKind { Bars = 0, Lines = 1, Areas = 2, Pie = 3, HorizontalBars = 4 };

// Bar shapes; the numbers are those stored in ChartType.BarType.
enum class TBarShape { Rectangle = 0, Pyramid = 1, Cylinder = 3, Arrow = 5, Gradient = 6 };

// Arrangement of several bar series (ChartType.BarStyle): 0 the plain
// placement (each series in its own depth row in 3-D, the rows stepping
// along the categories so that none hides another; side by side in 2-D),
// 1 side by side, 2 stacked (negative values stacked below zero).
enum class TBarArrangement { None = 0, Side = 1, Stacked = 2 };

// Legend position (ChartType.Legend).
enum class TLegendPosition { Left = 0, Right = 1, Top = 2, Bottom = 3 };

// What the values of a chart count, named once on its value axis: euros
// (the axis title "€"), units (the title "unidades") or percent (" %" after
// every label). Plain: no unit shown.
enum class TValueUnit { Plain = 0, Money = 1, Units = 2, Percent = 3 };

// Converts stored codes; unknown codes give the first value of the enum
// (bars, rectangles, plain, left) — TLegendPosition gives Bottom.
TSeriesKind SeriesKindFromCode(int code);
TBarShape BarShapeFromCode(int code);
TBarArrangement BarArrangementFromCode(int code);
TLegendPosition LegendPositionFromCode(int code);

struct TChartSeries {
    QString Title;
    TSeriesKind Kind = TSeriesKind::Bars;
    TBarShape Shape = TBarShape::Rectangle;
    TBarArrangement Arrangement = TBarArrangement::None;
    // One value per category of the chart; NaN marks a point that is not
    // drawn (a value that could not be read as a number).
    QList<double> Values;

    bool IsBar() const { return Kind == TSeriesKind::Bars || Kind == TSeriesKind::HorizontalBars; }
    int PointCount() const; // values that are drawn
};

struct TChart {
    QString Title;
    QColor TitleColor = Qt::black;
    // Mask of the value cells of the table the chart was filled from. The
    // axis does not print through it (masks differ in grouping and
    // decimals): it only tells the unit when ValueUnit is not set.
    QString ValueMask;
    TValueUnit ValueUnit = TValueUnit::Plain;
    // Labels of the categories, left to right (top to bottom for horizontal
    // bars).
    QList<QString> Categories;
    QList<TChartSeries> Series;

    bool LegendVisible = true;
    TLegendPosition Legend = TLegendPosition::Bottom;
    bool Grid = true;
    bool View3D = true;
    // The automatic oblique 3-D view; when false Rotation (270..360),
    // Elevation (270..360) and Perspective (0..100 %) apply.
    bool Orthogonal = true;
    int Rotation = 360;
    int Elevation = 360;
    int Perspective = 15;
    // Drawn stretched inside the back wall; null for none.
    QImage BackImage;

    // Removes every series and category (the title and view stay).
    void Clear();
    bool HasSeries() const { return !Series.isEmpty(); }

    // The unit the value axis names: ValueUnit, or Percent when the mask
    // holds '%'.
    TValueUnit AxisUnit() const;
    // The label of value on the value axis when neighbouring labels differ
    // by step: Spanish grouping and decimal comma whatever the process's
    // locale ("80.000.000", "1,5"), as many decimals as step needs, and
    // " %" after it for a percent axis.
    QString AxisLabel(double value, double step) const;
    // The title of the value axis: "€", "unidades" or empty.
    QString AxisTitle() const;

    // The automatic colour of series (or of the points of a pie) n.
    static QColor SeriesColor(int n);
};
