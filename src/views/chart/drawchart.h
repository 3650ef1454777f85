#pragma once
// The chart of a financial table: filling a TChart from the table and its
// style (DrawChart), the chart snapshot inside rich text (RenderChart,
// InsertChart), and the chart as a picture file or clipboard data.

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>

class QMimeData;
class QPrinter;
class QTextCursor;
class TDataSet;
class TResultTable;
class TTablasMgr;
struct TChart;
struct TChartStyle;

// The logical size of chart snapshots and exported charts of no window.
inline constexpr QSizeF ChartSnapshotSize(500, 300);

// Fills chart from table with style:
// 1. every series and category is removed;
// 2. a table without blocks stops there (the chart stays without series);
// 3. the title is the table's Title in black; the value axis mask is the
//    Format of the first block's ColTotals[1]; the legend shows only with
//    more than one block;
// 4. 3-D view, projection, legend position and grid lines come from style;
//    the background picture is decoded from BackImage/BackImageExt (empty or
//    unreadable bytes: no picture);
// 5. each block gives one series of style.ChartType titled by the text of
//    its ColTotals[0], with shape BarType and arrangement BarStyle, and one
//    value per column k = 1..ColCount from ColTotals[k]; a value that is no
//    number is left out (NaN). The categories are the table's Header[k].
void DrawChart(const TResultTable &table, const TChartStyle &style, TChart &chart);
// The same with the table's style from the ChartType data set (its defaults
// when it has no row; no row is created and the data set does not move).
void DrawChart(const TResultTable &table, const TDataSet &chartType, TChart &chart);

// The chart drawn at size as SVG (a vector picture).
QByteArray ChartSvg(const TChart &chart, QSizeF size = ChartSnapshotSize, const QString &title = QString());
// The chart drawn into a white image of size pixels.
QImage ChartImage(const TChart &chart, QSize size);

// Inserts the snapshot of table's chart at the cursor: a vector picture
// named "Grafico" + Id of ChartSnapshotSize, drawn with the style from the
// ChartType data set.
void RenderChart(const TResultTable &table, const TDataSet &chartType, QTextCursor &cursor);

// Renders the chart of the first table of the catalogue with identifier id
// at the cursor (RenderChart). Nothing happens when no table has that id.
// Gives true when a table was found.
bool InsertChart(const TTablasMgr &mgr, const TDataSet &chartType, QTextCursor &cursor, int id);

// Writes the chart to path at size in the format of its extension: ".bmp"
// and ".png" (bitmaps on white), ".svg", ".pdf" (one page of the chart's
// size). Gives false with a Spanish message in error for an unknown
// extension or a file that cannot be written.
bool WriteChartFile(const TChart &chart, const QString &path, QSize size, QString *error = nullptr);

// Clipboard data of the chart: a bitmap (image/png and the platform image)
// and the SVG ("image/svg+xml"). The caller owns it.
QMimeData *ChartMimeData(const TChart &chart, QSize size);

// Prints the chart on one page of printer, fitted to the printable area and
// centred, keeping its proportions (laid out at size).
void PrintChart(const TChart &chart, QPrinter &printer, QSizeF size);
