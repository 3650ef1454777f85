#include "checkcommand.h"

#include "dumpcommand.h"
#include "errors.h"
#include "planreview.h"
#include "reviewchapters.h"
#include "ttablasmgr.h"

#include <QIODevice>

namespace CheckCommand {

namespace {

void writeError(QIODevice &err, const QString &message)
{
    err.write(QStringLiteral("Error: %1\n").arg(message).toUtf8());
}

} // namespace

int run(const QString &planPath, const QByteArray &password, Format format, QIODevice &out, QIODevice &err)
{
    try {
        DumpCommand::WorkingPlan plan(planPath, password);
        TTablasMgr mgr;
        mgr.BuildCatalogue(plan.db());
        mgr.GenerateAll();
        const QList<PlanReview::Finding> findings =
            PlanReview::Review(mgr, plan.db(), ReviewChapters::Read(plan.db()));
        const QByteArray bytes =
            format == Format::Json ? PlanReview::ToJson(findings) : PlanReview::ToText(findings).toUtf8();
        if (out.write(bytes) != bytes.size()) {
            writeError(err, QStringLiteral("no se ha podido escribir la salida"));
            return 1;
        }
        for (const TTablasMgr::GenerationError &error : mgr.GenerationErrors())
            err.write(QStringLiteral("Aviso: no se ha podido generar «%1» (%2); la revisión no la incluye\n")
                          .arg(error.Title, error.Message)
                          .toUtf8());
        return 0;
    } catch (const EOrvalia &e) {
        writeError(err, e.message());
        return 1;
    } catch (const std::exception &e) {
        writeError(err, QString::fromLocal8Bit(e.what()));
        return 1;
    }
}

} // namespace CheckCommand
