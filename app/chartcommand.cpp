/*
 * Runs the --export-chart command. The id and the output extension are checked before the plan is
 * opened. Then a working copy of the plan is opened, its tables are generated, and the chosen
 * table's chart is filled with the plan's chart styles and written to a file. Exceptions from
 * opening or generating become "Error:" lines with status 1 through BatchError::Run.
 */
#include "chartcommand.h"

#include "batcherror.h"
#include "chart/chartexport.h"
#include "chart/chartfromtable.h"
#include "chart/tchart.h"
#include "dumpcommand.h"
#include "errors.h"
#include "tdataset.h"
#include "tresulttable.h"
#include "ttablasmgr.h"

#include <QIODevice>

namespace ChartCommand {

int run(const QString &id, const QString &outPath, const QString &planPath, const QByteArray &password,
        QIODevice &err)
{
    bool isNumber = false;
    // toInt accepts only a whole integer, so "7" gives 7 while "7a" or an empty id sets isNumber
    // to false.
    const int tableId = id.toInt(&isNumber);
    if (!isNumber) {
        BatchError::Write(err, QStringLiteral("identificador de tabla no válido: \"%1\"").arg(id));
        return 1;
    }
    // Checked before the plan is extracted, so a wrong extension fails without touching the
    // working folder.
    if (!IsChartFilePath(outPath)) {
        BatchError::Write(err, QStringLiteral("formato de archivo no admitido: \"%1\". Use .png, .svg, .pdf o .bmp")
                            .arg(outPath));
        return 1;
    }
    return BatchError::Run(err, [&] {
        DumpCommand::WorkingPlan plan(planPath, password);
        TTablasMgr mgr;
        mgr.BuildCatalogue(plan.db());
        mgr.GenerateAll();
        const TResultTable *table = mgr.FindTable(tableId);
        if (!table) {
            BatchError::Write(err, QStringLiteral("no hay ninguna tabla con el identificador %1").arg(tableId));
            return 1;
        }
        if (!table->IsChart) {
            BatchError::Write(err, QStringLiteral("la tabla %1 \"%2\" no tiene gráfico").arg(tableId).arg(table->Title));
            return 1;
        }
        TDataSet styles(QStringLiteral("tblChartType"), QStringLiteral("ChartType"), &plan.db());
        styles.Open();
        TChart chart;
        FillChartFromTable(*table, styles, chart);
        QString error;
        if (!WriteChartFile(chart, outPath, ChartSnapshotSize.toSize(), &error)) {
            BatchError::Write(err, error);
            return 1;
        }
        return 0;
    });
}

} // namespace ChartCommand
