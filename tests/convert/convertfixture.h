#pragma once
// Plans of the file versions 1.0 and 2.0 for the converter's tests, built at
// test time: the current schema (data/schema.sql), the version's differences
// (data/schema-<v>.sql here), the rows of the sample plan "Tarvo Moda" copied
// column by column where the version has the column, then the version's own
// rows (data/plan-<v>.sql). The result is packed like a plan file, with any
// extra entries asked for.

#include "archivepassword.h"
#include "errors.h"
#include "planarchive.h"
#include "sqlitedb.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTest>

#include <zip.h>

namespace ConvertFixture {

inline QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EOrvalia(QStringLiteral("No se puede leer ") + path);
    return QString::fromUtf8(file.readAll());
}

inline QString testData(const QString &name)
{
    return QStringLiteral(CONVERT_TEST_DATA "/") + name;
}

inline QString samplePlanPath()
{
    return TestSupport::dataBuildDir() + QStringLiteral("/Tarvo Moda.orv");
}

inline QStringList tableNames(SqliteDatabase &db, const QString &schema = QStringLiteral("main"))
{
    QStringList names;
    SqliteStatement st(db, QStringLiteral("SELECT name FROM \"") + schema
                               + QStringLiteral("\".sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'"));
    while (st.step())
        names << st.column(0).toString();
    return names;
}

inline QStringList columnNames(SqliteDatabase &db, const QString &table, const QString &schema = QStringLiteral("main"))
{
    QStringList names;
    SqliteStatement st(db, QStringLiteral("SELECT name FROM pragma_table_info(?1, ?2)"));
    st.bind({table, schema});
    while (st.step())
        names << st.column(0).toString();
    return names;
}

inline QString quote(const QString &name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Builds the database of a plan of version ("1.0" or "2.0") at dbPath.
inline void buildDatabase(const QString &version, const QString &dbPath, const QString &workDir)
{
    const QString samplePath = workDir + QStringLiteral("/sample.db");
    PlanArchive::extractDatabase(samplePlanPath(), DefaultArchivePassword, samplePath);

    SqliteDatabase db;
    db.open(dbPath, true);
    db.exec(readText(TestSupport::sourceDir() + QStringLiteral("/data/schema.sql")));
    db.exec(readText(testData(QStringLiteral("schema-%1.sql").arg(version))));
    db.execParams(QStringLiteral("ATTACH DATABASE ?1 AS sample"), {samplePath});
    const QStringList sampleTables = tableNames(db, QStringLiteral("sample"));
    for (const QString &table : tableNames(db)) {
        if (table == u"Versión" || !sampleTables.contains(table))
            continue;
        const QStringList sampleColumns = columnNames(db, table, QStringLiteral("sample"));
        QStringList common;
        for (const QString &column : columnNames(db, table))
            if (sampleColumns.contains(column))
                common << quote(column);
        const QString list = common.join(QStringLiteral(", "));
        db.exec(QStringLiteral("INSERT INTO main.") + quote(table) + QStringLiteral(" (") + list
                + QStringLiteral(") SELECT ") + list + QStringLiteral(" FROM sample.") + quote(table));
    }
    db.exec(QStringLiteral("DETACH DATABASE sample"));
    db.exec(readText(testData(QStringLiteral("plan-%1.sql").arg(version))));
    db.close();
    QFile::remove(samplePath);
}

struct Entry {
    QString name;
    QByteArray bytes;
};

// Writes a ZIP archive of the entries, each deflated and encrypted under
// password (none when empty).
inline void writeZip(const QString &path, const QList<Entry> &entries, const QByteArray &password = DefaultArchivePassword)
{
    QFile::remove(path);
    int error = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!za)
        throw EOrvalia(QStringLiteral("zip_open"));
    for (const Entry &entry : entries) {
        // libzip reads the buffers when the archive is closed.
        zip_source_t *source = zip_source_buffer(za, entry.bytes.constData(), zip_uint64_t(entry.bytes.size()), 0);
        const zip_int64_t index = zip_file_add(za, entry.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0)
            throw EOrvalia(QStringLiteral("zip_file_add"));
        if (!password.isEmpty())
            zip_file_set_encryption(za, zip_uint64_t(index), ZIP_EM_TRAD_PKWARE, password.constData());
    }
    if (zip_close(za) != 0)
        throw EOrvalia(QStringLiteral("zip_close"));
}

inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A plan file of version ("1.0" or "2.0") at archivePath, its database entry
// named like the old program named it, followed by the extra entries.
inline void buildPlan(const QString &version, const QString &archivePath, const QList<Entry> &extra = {})
{
    const QString dir = QFileInfo(archivePath).absolutePath();
    const QString dbPath = dir + QStringLiteral("/fixture-%1.db").arg(version);
    QFile::remove(dbPath);
    buildDatabase(version, dbPath, dir);
    QList<Entry> entries{{QStringLiteral("20090312101500123.mdb"), fileBytes(dbPath)}};
    entries += extra;
    writeZip(archivePath, entries);
    QFile::remove(dbPath);
}

// The names of the entries of a ZIP archive.
inline QStringList entryNames(const QString &archivePath)
{
    QStringList names;
    int error = 0;
    zip_t *za = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &error);
    if (!za)
        return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i)
        names << QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), 0));
    zip_discard(za);
    return names;
}

// Runs a program; gives its exit code, or -1 when it did not end normally.
inline int run(const QString &program, const QStringList &args, QByteArray *out = nullptr, QByteArray *err = nullptr)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(240000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    if (out)
        *out = process.readAllStandardOutput();
    if (err)
        *err = process.readAllStandardError();
    return process.exitCode();
}

} // namespace ConvertFixture
