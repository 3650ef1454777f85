/*
 * Builds a plan archive for tests from the built template database: it copies the template into
 * folder as work.db, runs sql on the copy, and packs that copy as plan.orv under the default
 * archive password.
 */
#include "testsupport.h"

#include "archivepassword.h"
#include "errors.h"
#include "planarchive.h"
#include "sqlitedb.h"

#include <QDir>
#include <QFile>

namespace TestSupport {

QString sourceDir() { return QStringLiteral(ORV_SOURCE_DIR); }
QString dataBuildDir() { return QStringLiteral(ORV_DATA_BUILD_DIR); }

QString packTemplatePlan(const QString &folder, const QString &sql)
{
    const QString templateDb = dataBuildDir() + QStringLiteral("/Defecto.db");
    const QString db = QDir(folder).filePath(QStringLiteral("work.db"));
    // QFile::copy will not overwrite an existing file, so a work.db left over from an earlier call
    // is removed first.
    QFile::remove(db);
    if (!QFile::copy(templateDb, db))
        throw EOrvalia(QStringLiteral("No se pudo copiar ") + templateDb);
    QFile::setPermissions(db, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    {
        SqliteDatabase conn;
        conn.open(db);
        conn.exec(sql);
    }
    const QString plan = QDir(folder).filePath(QStringLiteral("plan.orv"));
    PlanArchive::writeArchive(plan, QStringLiteral("20240105093000123.mdb"), db, QByteArray(DefaultArchivePassword),
                              false);
    return plan;
}

} // namespace TestSupport
