/*
 * Runs the --check command: a working copy of the plan is opened, all its tables are generated,
 * and the plan review's findings are written to out as text or JSON.
 */
#include "checkcommand.h"

#include "batcherror.h"
#include "dumpcommand.h"
#include "errors.h"
#include "planreview.h"
#include "reviewchapters.h"
#include "ttablasmgr.h"

#include <QIODevice>

namespace CheckCommand {

int run(const QString &planPath, const QByteArray &password, Format format, QIODevice &out, QIODevice &err)
{
    return BatchError::Run(err, [&] {
        DumpCommand::WorkingPlan plan(planPath, password);
        TTablasMgr mgr;
        mgr.BuildCatalogue(plan.db());
        mgr.GenerateAll();
        const QList<PlanReview::Finding> findings =
            PlanReview::Review(mgr, plan.db(), ReviewChapters::Read(plan.db()));
        const QByteArray bytes =
            format == Format::Json ? PlanReview::ToJson(findings) : PlanReview::ToText(findings).toUtf8();
        // A short write counts as a failure and gives status 1.
        if (out.write(bytes) != bytes.size()) {
            BatchError::Write(err, QStringLiteral("no se ha podido escribir la salida"));
            return 1;
        }
        // Tables that could not be generated are only warned about on err, after the findings, and
        // the status stays 0.
        for (const TTablasMgr::GenerationError &error : mgr.GenerationErrors())
            err.write(QStringLiteral("Aviso: no se ha podido generar «%1» (%2); la revisión no la incluye\n")
                          .arg(error.Title, error.Message)
                          .toUtf8());
        return 0;
    });
}

} // namespace CheckCommand
