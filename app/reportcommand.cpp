/*
 * Writes a plan's report as PDF, RTF or Word without a window. run opens the plan file into a
 * working database, connects a Tdtm to it, builds and generates the table catalogue, then builds a
 * TReport on A4 portrait paper. It hands that report to the writer for the chosen format. All of
 * this runs inside BatchError::Run, which is given err.
 */
#include "reportcommand.h"

#include "batcherror.h"
#include "docxreport.h"
#include "dumpcommand.h"
#include "errors.h"
#include "reportdocument.h"
#include "reportexport.h"
#include "reportrefresh.h"
#include "tdtm.h"
#include "ttablasmgr.h"

#include <QIODevice>
#include <QPageLayout>
#include <QPageSize>

namespace ReportCommand {

int run(Format format, const QString &outPath, const QString &planPath, const QByteArray &password,
        QIODevice &err)
{
    return BatchError::Run(err, [&] {
        // The plan as the program opens it: its database extracted and
        // checked, then connected to a data module of its own.
        DumpCommand::WorkingPlan plan(planPath, password);
        Tdtm dtm;
        // Every later step reads through dtm, so a plan that does not connect stops here with a
        // Spanish message.
        if (!dtm.Connect(plan.workingPath()))
            throw EPlanFileError(QStringLiteral("Archivo no válido"));
        TTablasMgr tables;
        tables.BuildCatalogue(dtm.adocMain);
        // Generating before the report is built is what gives its embedded tables and charts the
        // plan's current figures.
        tables.GenerateAll();

        TReport report(dtm, tables);
        report.SetRefreshObjects(ReportRefreshObjects(dtm, tables));
        // QMarginsF() gives zero margins on every side.
        report.Build(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        switch (format) {
        case Format::Pdf:
            WritePdf(report.Paginator(), ReportPdfInfo(report.Plan()), outPath, {}, report.Navigation());
            break;
        case Format::Rtf:
            WriteReportRtf(*report.Document(), outPath, &report.Paginator().PageLayout());
            break;
        case Format::Docx:
            WriteReportDocx(report, outPath);
            break;
        }
        // Reached only when the writer returned without throwing.
        dtm.Disconnect();
        return 0;
    });
}

} // namespace ReportCommand
