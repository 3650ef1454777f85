#pragma once
// Internal to the chart renderer: one painter per chart kind.
//
// TChartKindPainter is what every kind shares, the legend; TAxisChartPainter
// adds what the kinds drawn on axes share: the walls of the plot box, the
// value scale, the grid lines, the unit and the value and category labels.
// The kinds themselves draw their series: TBarPainter (every bar shape and
// arrangement), THorizontalBarPainter (the same with the categories down
// the side), TLinePainter, TAreaPainter, and TPiePainter, which has no axes.
//
// A painter draws one chart once: it is made for the painter, the chart and
// the sizes of text and hairlines of that drawing (ChartKindPainter).

#include "chartplot.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <memory>
#include <utility>

class TChartKindPainter {
public:
    TChartKindPainter(QPainter &painter, const TChart &chart, double fontPx, double lineWidth)
        : m_painter(painter), m_chart(chart), m_fontPx(fontPx), m_lineWidth(lineWidth)
    {
    }
    virtual ~TChartKindPainter() = default;

    // Lays the legend out on its side of area, draws it, and takes its room
    // from area. Nothing when the chart hides its legend or has nothing to
    // list.
    void PaintLegend(QRectF &area) const;
    // Draws the chart's body into area (what is left after title and legend).
    virtual void PaintPlot(const QRectF &area) const = 0;

protected:
    // One entry of the legend: a series, or a point of a pie.
    struct LegendEntry {
        QString Text;
        QColor Color;
    };
    // One entry per series, in the series' colours.
    virtual QList<LegendEntry> LegendEntries() const;
    // The mark before an entry's text: a small filled box.
    virtual void PaintLegendMark(const QRectF &box, const QColor &color) const;

    QPainter &m_painter;
    const TChart &m_chart;
    double m_fontPx;    // text size of the labels at this chart size
    double m_lineWidth; // width of a hairline at this chart size
};

class TAxisChartPainter : public TChartKindPainter {
public:
    using TChartKindPainter::TChartKindPainter;

    // Lays out the plot box and its labels in area, then draws walls,
    // category grid, the series (with the value grid of each depth row),
    // the value labels, the unit and the category labels.
    void PaintPlot(const QRectF &area) const override;

protected:
    // Draws the series into the laid-out plot. Each depth row is read
    // against its own value grid: the painter draws PaintRowGrid for each
    // row from the back to the front before the row, or once (row 0)
    // before every series of a flat chart.
    virtual void PaintSeries(const TPlot &plot) const = 0;
    // Lowest and highest value the plot must show over the categories.
    virtual std::pair<double, double> ValueRange(int categories) const;
    // How many rows the series take in depth in 3-D: one per series.
    virtual int DepthRows() const;
    // The part of the plot's width given to depth in the oblique 3-D view.
    virtual double DepthShare(const QRectF &plotArea, int categories, int depthRows) const;
    // True when the categories run down the side and the values across.
    virtual bool CategoriesDown() const { return false; }

    // Lowest and highest value of the series over the categories, zero
    // included; stacked: of the stacks above and below zero.
    std::pair<double, double> SeriesRange(int categories, bool stacked) const;

    // The value grid lines and the zero line of series row `row`, in the
    // plane of the row's front face: each runs from the front edge of the
    // side wall (beside its label), along the wall back to the row's depth
    // and across the plot.
    void PaintRowGrid(const TPlot &plot, int row) const;

private:
    // Where the plot box, the unit and the category labels go.
    struct Layout {
        QRectF PlotArea;
        QRectF UnitRect;
        TCategoryLabels Fit;
    };
    Layout layOut(const QRectF &area, const QFontMetricsF &fm, int categories, double valueWidth,
                  const QString &unit) const;
    void paintWalls(const TPlot &plot) const;
    void paintCategoryGrid(const TPlot &plot) const;
    void paintValueLabels(const TPlot &plot, const QList<QString> &labels) const;
    void paintCategoryLabels(const TPlot &plot, const TCategoryLabels &fit) const;
};

class TBarPainter : public TAxisChartPainter {
public:
    using TAxisChartPainter::TAxisChartPainter;

protected:
    // In 3-D each bar is a solid of flat faces (a box, a pyramid, a
    // many-sided cylinder or an arrow prism), drawn row by row from the
    // back and within a row from the farthest standing point, showing only
    // the faces turned to the viewer, each lit by its direction. Flat, only
    // the front outline is drawn.
    void PaintSeries(const TPlot &plot) const override;
    // Stacked bars reach as far as their stacks above and below zero.
    std::pair<double, double> ValueRange(int categories) const override;
    // Only the plain arrangement puts the series in rows of their own.
    int DepthRows() const override;
    // No deeper than keeps a category's stepped rows within its own slot.
    double DepthShare(const QRectF &plotArea, int categories, int depthRows) const override;
};

class THorizontalBarPainter : public TBarPainter {
public:
    using TBarPainter::TBarPainter;

protected:
    bool CategoriesDown() const override { return true; }
};

class TLinePainter : public TAxisChartPainter {
public:
    using TAxisChartPainter::TAxisChartPainter;

protected:
    // Flat: a line with round points; in 3-D a band per series row with the
    // points on its front edge.
    void PaintSeries(const TPlot &plot) const override;
    // A short stroke of the line's colour.
    void PaintLegendMark(const QRectF &box, const QColor &color) const override;
};

class TAreaPainter : public TAxisChartPainter {
public:
    using TAxisChartPainter::TAxisChartPainter;

protected:
    // The area under each series down to zero; in 3-D a slab per series row
    // with its top bands and end walls.
    void PaintSeries(const TPlot &plot) const override;
};

class TPiePainter : public TChartKindPainter {
public:
    using TChartKindPainter::TChartKindPainter;

    // The first series' positive values as slices from the top, clockwise;
    // in 3-D a tilted disc with its rim.
    void PaintPlot(const QRectF &area) const override;

protected:
    // One entry per slice, named by its category.
    QList<LegendEntry> LegendEntries() const override;
};

// The painter of the chart's kind (the kind of its first series).
std::unique_ptr<TChartKindPainter> ChartKindPainter(TSeriesKind kind, QPainter &painter, const TChart &chart,
                                                    double fontPx, double lineWidth);
