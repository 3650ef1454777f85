#pragma once
// PaintChart: draws a TChart on any QPainter.
//
// The chart fills rect: white background, the title on top, the legend on
// its side, then the plot — walls, grid lines and axis labels around the
// series (bars, lines or areas), or a pie; legend and plot are drawn by the
// painter of the chart's kind (chartkinds.h). Drawing is antialiased; the
// painter's state is restored afterwards. Sizes of texts and lines follow
// the size of rect, so that the same chart reads well from 500 × 300 up;
// on a printer, draw into a logical rectangle through the painter's window
// (see PaintChartFitted).

#include <QRectF>

// The revision of the drawing: raised whenever a chart drawn from the same
// model looks different, so that stored chart pictures are drawn again.
inline constexpr int ChartDrawingRevision = 2;

class QPainter;
struct TChart;

void PaintChart(QPainter &painter, const QRectF &rect, const TChart &chart);

// Draws the chart laid out at logicalSize, scaled uniformly to fit target
// and centred in it (the printer, the clipboard, PDF pages).
void PaintChartFitted(QPainter &painter, const QRectF &target, const TChart &chart,
                      const QSizeF &logicalSize);
