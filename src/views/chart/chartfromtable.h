#pragma once
// Filling the chart model (TChart) from a financial result table and the
// table's stored chart style (TChartStyle). Nothing is drawn here: the
// painter (chartpainter.h) draws the model, the export (chartexport.h)
// writes it out.

class TDataSet;
class TResultTable;
struct TChart;
struct TChartStyle;

// Fills chart from table with style, in this order:
// - every series and category is removed;
// - a table without blocks stops there (the chart stays without series);
// - the title is the table's Title in black; the value axis mask is the
//   Format of the first block's ColTotals[1], the unit is read from the
//   first block's totals; the legend shows only with more than one block;
// - 3-D view, projection, legend position and grid lines come from style;
//   the background picture is style's decoded picture (empty or unreadable
//   bytes: no picture);
// - each block gives one series of style.ChartType titled by the text of
//   its ColTotals[0] (its first row's caption when that is no text), with
//   shape BarType and arrangement BarStyle, and one value per column
//   k = 1..ColCount from ColTotals[k]; a value that is no number is left
//   out (NaN). The categories are the table's Header[k].
void FillChartFromTable(const TResultTable &table, const TChartStyle &style, TChart &chart);
// The same with the table's style from the ChartType data set (its defaults
// when it has no row; no row is created and the data set does not move).
void FillChartFromTable(const TResultTable &table, const TDataSet &chartType, TChart &chart);
