/*
 * Turns a result table into a chart snapshot inside rich text. FillChartFromTable fills a TChart,
 * and ChartSvg draws it as SVG. EmbeddedPicture then inserts the SVG at the cursor under the
 * table's chart item name at ChartSnapshotSize.
 */
#include "chartsnapshot.h"

#include "chartexport.h"
#include "chartfromtable.h"
#include "embeddedpicture.h"
#include "richtextstyles.h"
#include "tchart.h"
#include "tresulttable.h"
#include "ttablasmgr.h"

void RenderChart(const TResultTable &table, const TDataSet &chartType, QTextCursor &cursor)
{
    TChart chart;
    FillChartFromTable(table, chartType, chart);
    EmbeddedPicture::InsertVector(cursor, ChartSvg(chart), RichText::ChartItemName(table.Id),
                                  ChartSnapshotSize);
}

bool InsertChart(const TTablasMgr &mgr, const TDataSet &chartType, QTextCursor &cursor, int id)
{
    const TResultTable *table = mgr.FindTable(id);
    if (!table)
        return false;
    RenderChart(*table, chartType, cursor);
    return true;
}
