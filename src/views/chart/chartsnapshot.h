#pragma once
// The chart snapshot inside rich text: the chart of a financial table,
// filled from the table and its stored style (chartfromtable.h) and drawn as
// a vector picture (chartexport.h) named "Grafico" + the table's Id, which
// the writing editor, the report and the PDF keep sharp at any size.

class QTextCursor;
class TDataSet;
class TResultTable;
class TTablasMgr;

// Inserts the snapshot of table's chart at the cursor: a vector picture
// named "Grafico" + Id of ChartSnapshotSize, drawn with the style from the
// ChartType data set.
void RenderChart(const TResultTable &table, const TDataSet &chartType, QTextCursor &cursor);

// Renders the chart of the first table of the catalogue with identifier id
// at the cursor (RenderChart). Nothing happens when no table has that id.
// Gives true when a table was found.
bool InsertChart(const TTablasMgr &mgr, const TDataSet &chartType, QTextCursor &cursor, int id);
