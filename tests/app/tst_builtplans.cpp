// The template plan Defecto.dat and the sample plan Tarvo Moda.orv as built:
// plan archives with one database entry named like a working database,
// encrypted under the default archive password, readable by unzip; and the
// packing step of the build tool.

#include "archivepassword.h"
#include "planarchive.h"
#include "sqlitedb.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The archive password as bytes, given both to unzip on its command line and to PlanArchive.
const QByteArray kPassword(DefaultArchivePassword);
// Names of the single database entry: exactly seventeen digits followed by .mdb.
const QRegularExpression kEntryName(QStringLiteral("^\\d{17}\\.mdb$"));

struct ToolRun {
    // Stays -1 when the tool does not finish in time or does not exit normally, so every check for
    // 0 fails.
    int exitCode = -1;
    QByteArray out;
};

// Runs a program with the given environment, waits at most 60 seconds and keeps only its standard
// output.
ToolRun runTool(const QString &program, const QStringList &args,
                const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, args);
    ToolRun run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    return run;
}

// An unreadable file yields an empty byte array.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Row count of a table, with its name in double quotes so that names such as Inversión work; -1
// when the query gives no row.
qint64 count(SqliteDatabase &db, const QString &table)
{
    SqliteStatement stmt(db, QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table));
    return stmt.step() ? stmt.column(0).toLongLong() : -1;
}

} // namespace

class TestBuiltPlans : public QObject {
    Q_OBJECT

private slots:
    void extractWithUnzip_data();
    void extractWithUnzip();
    void holdTheirContent_data();
    void holdTheirContent();
    void packingStep_data();
    void packingStep();
};

// Both built plans, taken from the build's data directory.
void TestBuiltPlans::extractWithUnzip_data()
{
    QTest::addColumn<QString>("plan");
    QTest::newRow("template") << TestSupport::dataBuildDir() + QStringLiteral("/Defecto.dat");
    QTest::newRow("sample") << TestSupport::dataBuildDir() + QStringLiteral("/Tarvo Moda.orv");
}

void TestBuiltPlans::extractWithUnzip()
{
    QFETCH(QString, plan);
    ORV_REQUIRE_PROGRAM("unzip", "unzip");
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));

    // unzip -Z1 lists entry names one per line, so exactly one non-empty line must come back.
    const ToolRun list = runTool(unzip, {QStringLiteral("-Z1"), plan});
    QCOMPARE(list.exitCode, 0);
    const QStringList entries = QString::fromUtf8(list.out).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(entries.size(), 1);
    QVERIFY2(kEntryName.match(entries.first()).hasMatch(), qPrintable(entries.first()));

    // -p writes the decrypted entry to standard output, which must begin with the 16-byte SQLite
    // header, its text and a trailing zero byte.
    const ToolRun extracted = runTool(unzip, {QStringLiteral("-P"), QString::fromLatin1(kPassword),
                                              QStringLiteral("-p"), plan});
    QCOMPARE(extracted.exitCode, 0);
    QVERIFY(extracted.out.startsWith(QByteArray("SQLite format 3", 16)));

    // The program's own reader gets the same database.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString db = dir.filePath(QStringLiteral("plan.db"));
    // The program's own extractor must give the same bytes under the same entry name.
    const PlanArchive::ExtractedDatabase info = PlanArchive::extractDatabase(plan, kPassword, db);
    QCOMPARE(info.entryName, entries.first());
    QCOMPARE(readAll(db), extracted.out);

    // The entry is encrypted: another password does not read it.
    const ToolRun wrong = runTool(unzip, {QStringLiteral("-P"), QStringLiteral("otra01"),
                                          QStringLiteral("-p"), plan});
    // A different password must make unzip fail and give no database header.
    QVERIFY(wrong.exitCode != 0);
    QVERIFY(!wrong.out.startsWith("SQLite format 3"));
}

void TestBuiltPlans::holdTheirContent_data()
{
    QTest::addColumn<QString>("plan");
    QTest::addColumn<bool>("sample");
    QTest::newRow("template") << TestSupport::dataBuildDir() + QStringLiteral("/Defecto.dat") << false;
    QTest::newRow("sample") << TestSupport::dataBuildDir() + QStringLiteral("/Tarvo Moda.orv") << true;
}

void TestBuiltPlans::holdTheirContent()
{
    QFETCH(QString, plan);
    QFETCH(bool, sample);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("plan.db"));
    PlanArchive::extractDatabase(plan, kPassword, path);
    // The template must equal the separately built Defecto.db byte for byte; the sample is checked
    // by its content instead.
    if (!sample) {
        // The packed template is the template database the schema tests check.
        QCOMPARE(readAll(path), readAll(TestSupport::dataBuildDir() + QStringLiteral("/Defecto.db")));
        return;
    }

    SqliteDatabase db;
    db.open(path);
    SqliteDatabase templateDb;
    templateDb.open(TestSupport::dataBuildDir() + QStringLiteral("/Defecto.db"));
    {
        SqliteStatement version(db, QStringLiteral("SELECT Archivo FROM \"Versión\""));
        QVERIFY(version.step());
        QCOMPARE(version.column(0).toString(), QStringLiteral("3.0"));
        // A second step() returning false proves that the table holds exactly one row; the same
        // holds for Empresa below.
        QVERIFY(!version.step());
        SqliteStatement empresa(db, QStringLiteral("SELECT Nombre, \"Año\" FROM Empresa"));
        QVERIFY(empresa.step());
        QVERIFY(!empresa.column(0).toString().isEmpty());
        QVERIFY(empresa.column(1).toInt() > 0);
        QVERIFY(!empresa.step());
    }
    // The sample's data on top of the template's fixed rows.
    for (const char *table : {"Producto", "Precio", "Venta", "Gasto", "Personal", "Inversión", "Financiación"})
        QVERIFY2(count(db, QString::fromUtf8(table)) > 0, table);
    // The fixed tables must hold exactly as many rows as in the template.
    for (const char *table : {"Periodicidad", "TipoFinanciación", "TipoInversión", "TableType", "ChartType", "Font"})
        QCOMPARE(count(db, QString::fromUtf8(table)), count(templateDb, QString::fromUtf8(table)));
}

void TestBuiltPlans::packingStep_data()
{
    QTest::addColumn<QByteArray>("secondSource");
    QTest::addColumn<QString>("epoch");
    QTest::addColumn<QString>("entry"); // empty: any working database name

    // Each row gives the second SQL script; the first script always creates T and inserts x.
    QTest::newRow("build time") << QByteArray("INSERT INTO \"T\" VALUES ('y');") << QString() << QString();
    // 2024-01-05 09:30:00 UTC.
    QTest::newRow("reproducible") << QByteArray("INSERT INTO \"T\" VALUES ('y');")
                                  << QStringLiteral("1704447000") << QStringLiteral("20240105093000000.mdb");
    // Inserting into Nada fails because no script creates that table.
    QTest::newRow("failing source") << QByteArray("INSERT INTO \"Nada\" VALUES (1);") << QString() << QString();
}

void TestBuiltPlans::packingStep()
{
    QFETCH(QByteArray, secondSource);
    QFETCH(QString, epoch);
    QFETCH(QString, entry);
    // A row is expected to fail exactly when its script names Nada.
    const bool succeeds = !secondSource.contains("Nada");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    auto write = [](const QString &path, const QByteArray &bytes) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    const QString first = dir.filePath(QStringLiteral("a.sql"));
    const QString second = dir.filePath(QStringLiteral("b.sql"));
    QVERIFY(write(first, "CREATE TABLE \"T\" (\"A\" TEXT); INSERT INTO \"T\" VALUES ('x');"));
    QVERIFY(write(second, secondSource));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The caller's SOURCE_DATE_EPOCH is removed so that only the reproducible row sets one; in
    // that row the entry name must equal the expected one.
    env.remove(QStringLiteral("SOURCE_DATE_EPOCH"));
    if (!epoch.isEmpty())
        env.insert(QStringLiteral("SOURCE_DATE_EPOCH"), epoch);
    const QString out = dir.filePath(QStringLiteral("plan.orv"));
    // The scripts are passed in the order a, b.
    const ToolRun run = runTool(QStringLiteral(ORV_MKPLAN),
                                {QStringLiteral("--archive"), QStringLiteral("--out"), out, first, second}, env);
    QCOMPARE(run.exitCode == 0, succeeds);

    // Only the finished archive is left, never a temporary file.
    QStringList expected = {QStringLiteral("a.sql"), QStringLiteral("b.sql")};
    if (succeeds)
        expected << QStringLiteral("plan.orv");
    // The listing, sorted by name, must hold only the scripts, plus plan.orv on success; a failed
    // run leaves neither the archive nor any other file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name), expected);
    if (!succeeds)
        return;

    // Both group and others must be able to read the finished archive.
    QCOMPARE(QFile::permissions(out) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
             QFileDevice::ReadGroup | QFileDevice::ReadOther);
    const QString db = dir.filePath(QStringLiteral("out.db"));
    const PlanArchive::ExtractedDatabase info = PlanArchive::extractDatabase(out, kPassword, db);
    QVERIFY2(kEntryName.match(info.entryName).hasMatch(), qPrintable(info.entryName));
    if (!entry.isEmpty())
        QCOMPARE(info.entryName, entry);
    SqliteDatabase conn;
    conn.open(db);
    SqliteStatement stmt(conn, QStringLiteral("SELECT group_concat(\"A\") FROM \"T\""));
    QVERIFY(stmt.step());
    // x,y needs the row of each script, in the order the scripts ran.
    QCOMPARE(stmt.column(0).toString(), QStringLiteral("x,y"));
}

// These tests run without a GUI application object.
QTEST_GUILESS_MAIN(TestBuiltPlans)
#include "tst_builtplans.moc"
