// The --dump-tables mode of orvalia: the JSON of the 24 tables for the built
// template and sample plans, the Spanish message and exit status for plans
// that cannot be opened and for a wrong command line, the failed tables named
// after the dump, and no working database left behind in any case.

#include "archivepassword.h"
#include "dumpcommand.h"
#include "errors.h"
#include "planarchive.h"
#include "programinfo.h"
#include "sqlitedb.h"
#include "tablecatalogue.h"
#include "testsupport.h"
#include "tresulttable.h"
#include "ttablasmgr.h"
#include "workingfolder.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// The default archive password. All plans packed here use it, except WrongPassword, and the
// in-process runs pass it to DumpCommand::run.
const QByteArray kPassword(DefaultArchivePassword);

QString samplePlan() { return TestSupport::dataBuildDir() + QStringLiteral("/Tarvo Moda.orv"); }
// The packed template, opened as a plan by dumpsBuiltPlans.
QString templatePlan() { return TestSupport::dataBuildDir() + QStringLiteral("/Defecto.dat"); }
// The built template database that packTemplate copies and changes.
QString templateDatabase() { return TestSupport::dataBuildDir() + QStringLiteral("/Defecto.db"); }

// exitCode stays -1 and both streams stay empty when the program timed out or ended abnormally.
struct ProgramRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the built program with its temporary folder in tmpDir.
ProgramRun runProgram(const QStringList &args, const QString &tmpDir)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), tmpDir);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(ORVALIA_PROGRAM), args);
    ProgramRun run;
    // A timeout or crash returns before any stream is read.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// Every file below folder, relative to it.
QStringList filesBelow(const QString &folder)
{
    QStringList files;
    // Hidden and system entries are included, so a leftover dot-file still counts as left behind.
    // Empty folders are not listed, so an emptied folder passes.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    return files;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // False when the file cannot be opened or when fewer bytes than given were written. An empty
    // array writes zero bytes and counts as success.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A copy of the built template database with sql run on it, packed as a plan.
QString packTemplate(const QTemporaryDir &dir, const QString &sql, const QByteArray &password)
{
    const QString db = dir.filePath(QStringLiteral("work.db"));
    // QFile::copy does not overwrite an existing file, so a second call with the same dir fails
    // and throws.
    if (!QFile::copy(templateDatabase(), db))
        throw EOrvalia(QStringLiteral("No se pudo copiar ") + templateDatabase());
    // Owner read and write are set so that the copy can be opened and changed below, whatever
    // permissions the source file had.
    QFile::setPermissions(db, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // An empty sql packs the template unchanged; WrongPassword relies on this.
    if (!sql.isEmpty()) {
        // The connection is limited to this block, so it is destroyed before writeArchive reads
        // the file.
        SqliteDatabase conn;
        conn.open(db);
        conn.exec(sql);
    }
    const QString plan = dir.filePath(QStringLiteral("plan.orv"));
    // Always writes plan.orv in dir, so one dir holds one packed plan.
    PlanArchive::writeArchive(plan, QStringLiteral("20240105093000123.mdb"), db, password, false);
    return plan;
}

// Each kind is a file that must not open as a plan. refusesBadPlans_data pairs each kind with the
// message expected on standard error.
enum class BadPlan {
    Missing,
    Text,
    Empty,
    ZipWithoutDatabase,
    WrongPassword,
    JetDatabase,
    SqliteWithoutVersion,
    OldVersion,
    TextInMoney,
    TriggerOnUpdate,
};

QString makeBadPlan(BadPlan kind, const QTemporaryDir &dir)
{
    const QString plan = dir.filePath(QStringLiteral("plan.orv"));
    // plan and entry have fixed names in dir, so each bad plan needs a fresh dir.
    const QString entry = dir.filePath(QStringLiteral("entry"));
    switch (kind) {
    case BadPlan::Missing:
        // Only a path is returned and no file is made; the missing-file message is expected to
        // quote this path.
        return dir.filePath(QStringLiteral("no existe.orv"));
    case BadPlan::Text:
        writeFile(plan, "Esto no es un archivo ZIP.\n");
        return plan;
    case BadPlan::Empty:
        writeFile(plan, QByteArray());
        return plan;
    case BadPlan::ZipWithoutDatabase:
        // A readable archive whose only entry is text, so the archive opens but holds no database.
        writeFile(entry, "notas del plan");
        PlanArchive::writeArchive(plan, QStringLiteral("notas.txt"), entry, kPassword, false);
        return plan;
    case BadPlan::WrongPassword:
        // The unchanged template, packed with a password other than kPassword.
        return packTemplate(dir, QString(), QByteArrayLiteral("otra01"));
    case BadPlan::JetDatabase: {
        // A 4096-byte zeroed buffer with "Standard Jet DB" written over bytes 4 to 18, so the size
        // stays 4096, stored under the same entry name as a real plan.
        QByteArray jet(4096, '\0');
        jet.replace(4, 15, "Standard Jet DB");
        writeFile(entry, jet);
        PlanArchive::writeArchive(plan, QStringLiteral("20240105093000123.mdb"), entry, kPassword, false);
        return plan;
    }
    case BadPlan::SqliteWithoutVersion: {
        {
            // The inner block ends the connection before the file is packed.
            SqliteDatabase db;
            db.open(entry, true);
            // A valid SQLite file that holds only a Notas table, so it has none of the template's
            // tables such as Versión.
            db.exec(QStringLiteral("CREATE TABLE Notas (Texto TEXT); INSERT INTO Notas VALUES ('x');"));
        }
        PlanArchive::writeArchive(plan, QStringLiteral("20240105093000123.mdb"), entry, kPassword, false);
        return plan;
    }
    case BadPlan::OldVersion:
        return packTemplate(dir,
                            QStringLiteral("UPDATE \"Versión\" SET Archivo = '2.0', Programa = '2.0.3.1'"),
                            kPassword);
    case BadPlan::TextInMoney:
        // Importe gets the text 'texto'. SQLite stores it as text, so the database stays valid and
        // only the plan's own checks can refuse it.
        return packTemplate(dir,
                            QStringLiteral("INSERT INTO GrupoGasto (Nombre) VALUES ('Local');"
                                           "INSERT INTO Gasto (IdGrupoGasto, IdPeriodicidad, Nombre, Importe) "
                                           "VALUES (1, 2, 'Alquiler', 'texto')"),
                            kPassword);
    case BadPlan::TriggerOnUpdate:
        // Fired by the program's own update of the plan's year.
        return packTemplate(dir,
                            QStringLiteral("CREATE TRIGGER Bucle AFTER UPDATE ON Empresa BEGIN "
                                           "UPDATE Empresa SET Nombre = Nombre || 'x'; END"),
                            kPassword);
    }
    // Returned only for a value outside the listed kinds.
    return plan;
}

// The plan's first month and year as stored.
QPair<int, int> planStart(const QString &plan)
{
    // Destruction runs in reverse order, so stmt and conn are destroyed before dir removes the
    // extracted file.
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("plan.db"));
    PlanArchive::extractDatabase(plan, kPassword, db);
    SqliteDatabase conn;
    conn.open(db);
    SqliteStatement stmt(conn, QStringLiteral("SELECT Mes, \"Año\" FROM Empresa"));
    // Only the first Empresa row is read; a plan without one throws.
    if (!stmt.step())
        throw EOrvalia(QStringLiteral("Sin fila de empresa"));
    // These are the stored values, so for the template the year would be 0. This is why only the
    // sample row uses planStart.
    return {stmt.column(0).toInt(), stmt.column(1).toInt()};
}

// A table whose generation fails after it was created.
class FailingTable : public TResultTable {
public:
    using TResultTable::TResultTable;
    // Each replaced table throws the same database error, so the expected messages end with this
    // text.
    void Generate() override { throw EDatabaseError(QStringLiteral("no such column: Importe")); }
};

} // namespace

// Some slots run the program as a child process with its own TMPDIR, and others call
// DumpCommand::run in this process and write to buffers.
class TestDumpCommand : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void dumpsBuiltPlans_data();
    void dumpsBuiltPlans();
    void programPrintsWhatTheCommandWrites();
    void refusesBadPlans_data();
    void refusesBadPlans();
    void refusesWrongCommandLine_data();
    void refusesWrongCommandLine();
    void namesFailedTablesAfterTheDump_data();
    void namesFailedTablesAfterTheDump();
    void removesStaleWorkingFolders();
    void removesWorkingCopyOnClosedPipe();
};

void TestDumpCommand::initTestCase()
{
    // The in-process runs use the locale the program itself uses.
    UseProgramLocale();
    // Both built plans must exist; a missing one fails every case at once instead of each row
    // failing on its own.
    QVERIFY2(QFile::exists(samplePlan()), qPrintable(samplePlan()));
    QVERIFY2(QFile::exists(templatePlan()), qPrintable(templatePlan()));
}

void TestDumpCommand::dumpsBuiltPlans_data()
{
    QTest::addColumn<QString>("plan");
    QTest::addColumn<int>("startMonth");
    QTest::addColumn<int>("startYear");
    QTest::addColumn<bool>("hasSales");

    // The expected start comes from the sample plan itself, so the test follows whatever month and
    // year were stored when it was built.
    const QPair<int, int> sample = planStart(samplePlan());
    QTest::newRow("sample") << samplePlan() << sample.first << sample.second << true;
    // The template's year 0 becomes the current year when the plan is opened.
    QTest::newRow("template") << templatePlan() << 1 << QDate::currentDate().year() << false;
}

void TestDumpCommand::dumpsBuiltPlans()
{
    QFETCH(QString, plan);
    QFETCH(int, startMonth);
    QFETCH(int, startYear);
    QFETCH(bool, hasSales);

    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    // The plan is opened by the program and not extracted here, so the template's year 0 is turned
    // into the current year before the dump.
    const ProgramRun run = runProgram({QStringLiteral("--dump-tables"), plan}, tmp.path());
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    // No file may remain anywhere below tmp after a successful dump; empty folders are allowed.
    QCOMPARE(filesBelow(tmp.path()), QStringList());

    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(run.out, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonArray tables = doc.object().value(QStringLiteral("tables")).toArray();
    // The catalogue built for the same start month and year gives the expected id and title at
    // each position.
    const QList<TCatalogueEntry> catalogue = CatalogueEntries(startMonth, startYear);
    // Exactly CatalogueSize tables, in catalogue order, as the pos check below confirms.
    QCOMPARE(tables.size(), CatalogueSize);
    for (int i = 0; i < tables.size(); ++i) {
        const QJsonObject table = tables.at(i).toObject();
        // toInt(-1) makes a missing or non-numeric field compare as -1, so it cannot match a real
        // position or id.
        QCOMPARE(table.value(QStringLiteral("pos")).toInt(-1), i);
        QCOMPARE(table.value(QStringLiteral("id")).toInt(-1), int(catalogue.at(i).Id));
        QCOMPARE(table.value(QStringLiteral("title")).toString(), catalogue.at(i).Title);
        const int cols = table.value(QStringLiteral("cols")).toInt(-1);
        const QJsonArray rows = table.value(QStringLiteral("rows")).toArray();
        // A table with no columns must have no rows. Otherwise every row must have exactly cols
        // cells.
        if (cols == 0)
            QCOMPARE(rows.size(), 0);
        for (const QJsonValue &row : rows)
            QCOMPARE(row.toArray().size(), cols);
        // A plan without sales has no blocks in its sales tables.
        if (!hasSales && i <= 12)
            QCOMPARE(cols, 0);
    }
}

void TestDumpCommand::programPrintsWhatTheCommandWrites()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    // The child process must succeed before its output is compared with the in-process run.
    const ProgramRun run = runProgram({QStringLiteral("--dump-tables"), samplePlan()}, tmp.path());
    QCOMPARE(run.exitCode, 0);

    QBuffer out;
    QBuffer err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    // The same command run in this process must produce, byte for byte, what the program printed,
    // and write nothing to err.
    QCOMPARE(DumpCommand::run(samplePlan(), kPassword, out, err), 0);
    QCOMPARE(err.data(), QByteArray());
    QCOMPARE(run.out, out.data());
    // The output ends with the closing brace of the JSON followed by a single newline.
    QVERIFY(run.out.endsWith("}\n"));
    // In this process the leftovers are looked for in WorkingFolder::path(), not in tmp.
    QCOMPARE(QDir(WorkingFolder::path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestDumpCommand::refusesBadPlans_data()
{
    QTest::addColumn<BadPlan>("kind");
    QTest::addColumn<QString>("message"); // "%1" is the plan's path

    const QString invalid = QStringLiteral("Archivo no válido");
    // Only this message carries "%1", which refusesBadPlans replaces with the plan's path.
    QTest::newRow("missing file") << BadPlan::Missing << QStringLiteral("Archivo no encontrado:\n%1");
    QTest::newRow("not a ZIP archive") << BadPlan::Text << invalid;
    QTest::newRow("empty file") << BadPlan::Empty << invalid;
    QTest::newRow("ZIP without a database") << BadPlan::ZipWithoutDatabase << invalid;
    QTest::newRow("other password") << BadPlan::WrongPassword << invalid;
    QTest::newRow("legacy Jet database") << BadPlan::JetDatabase << invalid;
    QTest::newRow("SQLite database that is no plan") << BadPlan::SqliteWithoutVersion << invalid;
    QTest::newRow("text in a money column")
        << BadPlan::TextInMoney << QStringLiteral("Archivo no válido: valor no numérico en Gasto.Importe");
    QTest::newRow("trigger")
        << BadPlan::TriggerOnUpdate << QStringLiteral("Archivo no válido: el plan contiene un disparador («Bucle»)");
    // A two-line message: the running ProgramVersion() and then the program value that OldVersion
    // wrote.
    QTest::newRow("file version 2.0")
        << BadPlan::OldVersion
        << QStringLiteral("Versión de archivo ORV no válida.\nLa versión de su programa es ")
               + ProgramVersion()
               + QStringLiteral(" y el archivo que intenta abrir se creó con la versión 2.0.3.1");
}

void TestDumpCommand::refusesBadPlans()
{
    QFETCH(BadPlan, kind);
    QFETCH(QString, message);

    QTemporaryDir dir;
    QTemporaryDir tmp;
    QVERIFY(dir.isValid() && tmp.isValid());
    const QString plan = makeBadPlan(kind, dir);
    // The file's bytes are read before the run to show later that the program left it unchanged. A
    // missing plan reads as an empty array.
    const QByteArray planBytes = [&] {
        QFile f(plan);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    const ProgramRun run = runProgram({QStringLiteral("--dump-tables"), plan}, tmp.path());
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QByteArray());
    // Messages without "%1" are compared exactly as written.
    const QString expected = message.contains(QLatin1String("%1")) ? message.arg(plan) : message;
    // All of standard error is compared, "Error: " plus the message plus one newline. Any newline
    // inside the message stays as it is.
    QCOMPARE(QString::fromUtf8(run.err), QStringLiteral("Error: ") + expected + u'\n');
    // The extracted database is gone, and the plan file is as it was.
    QCOMPARE(filesBelow(tmp.path()), QStringList());
    // Skipped for the missing plan, which has no file to compare.
    if (kind != BadPlan::Missing) {
        QFile f(plan);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), planBytes);
    }
}

void TestDumpCommand::refusesWrongCommandLine_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");

    // The dump usage is two lines, the second pointing to --help. Each row compares only a prefix
    // of standard error.
    const QString dumpUsage = QStringLiteral("Uso: orvalia --dump-tables PLAN\n"
                                             "Escriba «orvalia --help» para ver todas las opciones.\n");
    QTest::newRow("no plan") << QStringList{QStringLiteral("--dump-tables")} << dumpUsage;
    QTest::newRow("two plans") << QStringList{QStringLiteral("--dump-tables"), samplePlan(), samplePlan()}
                               << dumpUsage;
    // "--dump" is not taken as short for --dump-tables, so it gets the general usage.
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--dump"), samplePlan()}
                                    << QStringLiteral("Uso: orvalia [PLAN]\n");
}

void TestDumpCommand::refusesWrongCommandLine()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);

    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const ProgramRun run = runProgram(args, tmp.path());
    // Status 2 with empty standard output for every wrong command line, as in the other modes.
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(QString::fromUtf8(run.err).startsWith(message), run.err.constData());
}

void TestDumpCommand::namesFailedTablesAfterTheDump_data()
{
    QTest::addColumn<QList<int>>("failing");
    QTest::addColumn<QString>("message");

    // Tables that no later table reads, so that the others generate as usual.
    QTest::newRow("one table") << QList<int>{23}
                               << QStringLiteral("Error: no se ha podido generar una tabla:\n"
                                                 "Análisis de Ratios: no such column: Importe\n");
    // Failures are listed after the count, one line per table in position order, each as the
    // title, a colon and the exception text. One table and two tables use different wording.
    QTest::newRow("two tables") << QList<int>{12, 23}
                                << QStringLiteral("Error: no se han podido generar 2 tablas:\n"
                                                  "Ventas totales: no such column: Importe\n"
                                                  "Análisis de Ratios: no such column: Importe\n");
}

void TestDumpCommand::namesFailedTablesAfterTheDump()
{
    QFETCH(QList<int>, failing);
    QFETCH(QString, message);

    QBuffer out;
    QBuffer err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    // The callback gets the manager before generation and replaces the factory at each failing
    // position with one that builds a FailingTable.
    const int status = DumpCommand::run(samplePlan(), kPassword, out, err, [&](TTablasMgr &mgr) {
        for (int pos : failing)
            mgr.SetFactory(pos, [](SqliteDatabase *db, const TCatalogueEntry &) {
                return std::make_unique<FailingTable>(db);
            });
    });
    // Status 1 even though the dump itself is written.
    QCOMPARE(status, 1);
    QCOMPARE(QString::fromUtf8(err.data()), message);

    // Every table is still dumped, the failed ones included.
    const QJsonArray tables = QJsonDocument::fromJson(out.data()).object().value(QStringLiteral("tables")).toArray();
    // The failed positions are still present in the JSON, so the table count does not change.
    QCOMPARE(tables.size(), CatalogueSize);
    QCOMPARE(QDir(WorkingFolder::path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestDumpCommand::removesStaleWorkingFolders()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    // The working folder of a program that ended without cleaning up: no
    // lock file, a working database still inside.
    const QString root = tmp.filePath(QStringLiteral("orvalia-%1").arg(::getuid()));
    QVERIFY(QDir().mkpath(root + QStringLiteral("/left-behind")));
    // Owner-only read, write and search (mode 0700) on the root.
    QVERIFY(QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                            | QFileDevice::ExeOwner));
    // Only a header string is written; the file does not have to be a full database to count as
    // left behind.
    QVERIFY(writeFile(root + QStringLiteral("/left-behind/20240105093000123.mdb"), "SQLite format 3"));

    const ProgramRun run = runProgram({QStringLiteral("--dump-tables"), samplePlan()}, tmp.path());
    QCOMPARE(run.exitCode, 0);
    // The stale subfolder must be removed entirely, not just emptied, and no file may remain below
    // tmp.
    QVERIFY(!QFileInfo::exists(root + QStringLiteral("/left-behind")));
    QCOMPARE(filesBelow(tmp.path()), QStringList());
}

// A reader that stops reading early (a pipe into head) leaves no working
// copy behind: the closed pipe is a write error, not the end of the program.
void TestDumpCommand::removesWorkingCopyOnClosedPipe()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    QProcess shell;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), tmp.path());
    shell.setProcessEnvironment(env);
    // The program path and the plan are passed to the script as $0 and $1 and quoted there, so a
    // space in a path stays one argument.
    shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("\"$0\" --dump-tables \"$1\" | head -c 10"),
                                       QStringLiteral(ORVALIA_PROGRAM), samplePlan()});
    // head exits after 10 bytes and closes the pipe while the program is still writing.
    QVERIFY(shell.waitForFinished(120000));
    // Exactly 10 bytes arrive, which shows the pipe was cut early. Even so, nothing may remain
    // below tmp.
    QCOMPARE(shell.readAllStandardOutput().size(), 10);
    QCOMPARE(filesBelow(tmp.path()), QStringList());
}

// Runs without GUI objects, both for the child processes and for the in-process DumpCommand calls.
QTEST_GUILESS_MAIN(TestDumpCommand)
#include "tst_dumpcommand.moc"
