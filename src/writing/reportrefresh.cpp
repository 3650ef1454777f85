#include "reportrefresh.h"

#include "tdtm.h"
#include "ttablasmgr.h"

TRefreshObjects ReportRefreshObjects(Tdtm &dtm, TTablasMgr &tables)
{
    Q_UNUSED(dtm);
    return [&tables](QTextDocument *document, QList<TReportEntry> &tableEntries,
                     QList<TReportEntry> &chartEntries) {
        ListEmbeddedObjects(document, tables, tableEntries, chartEntries);
    };
}
