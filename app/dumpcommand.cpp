#include "dumpcommand.h"

#include "batcherror.h"
#include "errors.h"
#include "planarchive.h"
#include "plancheck.h"
#include "programinfo.h"
#include "sqlitedb.h"
#include "tablesdump.h"
#include "textfunctions.h"
#include "tquery.h"
#include "ttablasmgr.h"
#include "workingfolder.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

namespace DumpCommand {

namespace {

const QString kFileVersion = QStringLiteral("3.0");


// The version row of the plan: Archivo must be the version this program
// opens. Older plans are upgraded by the converter, never here.
void checkFileVersion(SqliteDatabase &db)
{
    // A SQLite file without the version table is not a plan at all.
    if (!db.tableExists(QStringLiteral("Versión")))
        throw EPlanFileError(QStringLiteral("Archivo no válido"));
    TQuery version(&db);
    version.setSQL(QStringLiteral("SELECT Archivo, Programa FROM \"Versión\""));
    version.open();
    const QString archivo = version.eof() ? QString() : version.asString(QStringLiteral("Archivo"));
    const QString programa = version.eof() ? QString() : version.asString(QStringLiteral("Programa"));
    if (archivo != kFileVersion)
        throw EPlanFileError(QStringLiteral("Versión de archivo ORV no válida.\nLa versión de su programa "
                                            "es %1 y el archivo que intenta abrir se creó con la versión %2")
                                 .arg(ProgramVersion(), programa));
}

} // namespace

WorkingPlan::WorkingFiles::~WorkingFiles()
{
    if (path.isEmpty())
        return;
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

WorkingPlan::WorkingPlan(const QString &planPath, const QByteArray &password)
{
    // The archive reader says the same of a missing file; checking first
    // keeps the working folder untouched for a mistyped path.
    if (!QFileInfo(planPath).isFile())
        throw EPlanFileError(QStringLiteral("Archivo no encontrado:\n%1").arg(planPath));

    m_working.path = WorkingFolder::newDatabasePath();
    const PlanArchive::ExtractedDatabase extracted =
        PlanArchive::extractDatabase(planPath, password, m_working.path);
    // Legacy Jet databases are read by the converter only.
    if (extracted.kind != PlanArchive::DatabaseKind::Sqlite)
        throw EPlanFileError(QStringLiteral("Archivo no válido"));

    m_db = std::make_unique<SqliteDatabase>();
    m_db->open(m_working.path);
    PlanCheck::checkPlan(*m_db);
    checkFileVersion(*m_db);
    m_db->execParams(QStringLiteral("UPDATE Empresa SET \"Año\" = ?1 WHERE \"Año\" = 0"),
                     {YearOfDate(QDate::currentDate())});
}

WorkingPlan::~WorkingPlan() = default;

int run(const QString &planPath, const QByteArray &password, QIODevice &out, QIODevice &err,
        const PrepareManager &prepare)
{
    return BatchError::Run(err, [&] {
        WorkingPlan plan(planPath, password);
        TTablasMgr mgr;
        if (prepare)
            prepare(mgr);
        mgr.BuildCatalogue(plan.db());
        mgr.GenerateAll();
        if (!WriteTables(mgr, out)) {
            BatchError::Write(err, QStringLiteral("no se ha podido escribir la salida"));
            return 1;
        }

        const QList<TTablasMgr::GenerationError> &errors = mgr.GenerationErrors();
        if (errors.isEmpty())
            return 0;
        QString message = errors.size() == 1
            ? QStringLiteral("no se ha podido generar una tabla:")
            : QStringLiteral("no se han podido generar %1 tablas:").arg(errors.size());
        for (const TTablasMgr::GenerationError &error : errors)
            message += QStringLiteral("\n%1: %2").arg(error.Title, error.Message);
        BatchError::Write(err, message);
        return 1;
    });
}

} // namespace DumpCommand
