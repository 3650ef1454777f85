#include "reportrefresh.h"

#include "embeddedrefresh.h"
#include "tdtm.h"
#include "ttablasmgr.h"

TRefreshObjects ReportRefreshObjects(Tdtm &dtm, TTablasMgr &tables)
{
    return [&dtm, &tables](QTextDocument *document, QList<TReportEntry> &tableEntries,
                           QList<TReportEntry> &chartEntries) {
        // Table text styles ("Tabla" + Id) are added to a sheet of the step's
        // own: the report's text styles stay as the plan's fonts set them.
        TTextStyleSheet sheet;
        QList<EmbeddedObject> refreshedTables, refreshedCharts;
        RefreshEmbeddedObjects(document, tables, dtm.tblTableType, dtm.tblChartType, sheet, &refreshedTables,
                               &refreshedCharts);
        tableEntries.clear();
        chartEntries.clear();
        for (const EmbeddedObject &object : refreshedTables)
            tableEntries.append({object.Title, object.Position, 0});
        for (const EmbeddedObject &object : refreshedCharts)
            chartEntries.append({object.Title, object.Position, 0});
    };
}
