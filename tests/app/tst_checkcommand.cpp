// The --check mode of orvalia: findings as text and as JSON on built plans,
// the exit status for plans read, plans that cannot be read and wrong
// command lines, and no working database left behind.

#include "archivepassword.h"
#include "errors.h"
#include "planarchive.h"
#include "sqlitedb.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Path of the built sample plan in the data build folder; only textAndJsonAgree uses it, and it is
// read in place.
QString samplePlan() { return TestSupport::dataBuildDir() + QStringLiteral("/Tarvo Moda.orv"); }

// exitCode stays -1 when the program timed out or did not end normally. Out and err then stay
// empty, so any check against 0, 1 or 2 fails.
struct ProgramRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// TMPDIR is set to tmpDir, so the folder that leftBehind inspects afterwards is the one given to
// the program. The wait is capped at 120000 ms, two minutes.
ProgramRun runProgram(const QStringList &args, const QString &tmpDir)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), tmpDir);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(ORVALIA_PROGRAM), args);
    ProgramRun run;
    // A timeout or a crash returns the run untouched rather than reading the streams of a process
    // that may still be running.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// The built template with sql run on it, packed as a plan in dir.
QString packTemplate(const QTemporaryDir &dir, const QString &sql)
{
    return TestSupport::packTemplatePlan(dir.path(), sql);
}

// Files left in the private working folders below tmp.
QStringList leftBehind(const QString &tmp)
{
    QStringList files;
    // Only the first level of subfolders is searched, and only plain file names are returned. For
    // example tmp/a/x.db is reported as x.db, while a file lying directly in tmp or two levels
    // down is not counted.
    const QFileInfoList dirs = QDir(tmp).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &d : dirs)
        files += QDir(d.filePath()).entryList(QDir::Files);
    return files;
}

} // namespace

// Each slot starts the built program as a separate process and judges it only by exit status,
// standard output and standard error.
class TestCheckCommand : public QObject {
    Q_OBJECT
private slots:
    void textAndJsonAgree();
    void findingOfAChangedPlan_data();
    void findingOfAChangedPlan();
    void exitStatus_data();
    void exitStatus();
};

// The sample plan: the same findings as text lines and as JSON entries.
void TestCheckCommand::textAndJsonAgree()
{
    QTemporaryDir tmp;
    const ProgramRun text = runProgram({QStringLiteral("--check"), samplePlan()}, tmp.path());
    // Both runs share tmp, so the single leftBehind check at the end covers the working folders of
    // both.
    const ProgramRun json = runProgram({QStringLiteral("--check"), QStringLiteral("--json"), samplePlan()}, tmp.path());
    QCOMPARE(text.exitCode, 0);
    QCOMPARE(json.exitCode, 0);
    QVERIFY2(text.err.isEmpty(), text.err.constData());

    // SkipEmptyParts drops the empty piece after the final newline, so output ending in "a\nb\n"
    // gives exactly two lines.
    const QStringList lines = QString::fromUtf8(text.out).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(!lines.isEmpty());
    const QJsonObject root = QJsonDocument::fromJson(json.out).object();
    const QJsonArray findings = root.value(QStringLiteral("findings")).toArray();
    // Line i is matched with JSON entry i, so both outputs must list the same findings in the same
    // order, not just the same number.
    QCOMPARE(findings.size(), lines.size());
    int errors = 0;
    for (int i = 0; i < lines.size(); ++i) {
        // A text line is severity, code and message joined by tabs. A tab inside a message would
        // give more than three fields and fail here.
        const QStringList fields = lines.at(i).split(u'\t');
        QCOMPARE(fields.size(), 3);
        const QJsonObject f = findings.at(i).toObject();
        QCOMPARE(fields.at(0), f.value(QStringLiteral("severity")).toString());
        QCOMPARE(fields.at(1), f.value(QStringLiteral("code")).toString());
        QCOMPARE(fields.at(2), f.value(QStringLiteral("message")).toString());
        // The bool adds 1 only when the severity is exactly "Error"; "Nota" lines add 0.
        errors += fields.at(0) == QLatin1String("Error");
    }
    // The JSON errors field must equal the number of Error lines counted from the text output.
    QCOMPARE(root.value(QStringLiteral("errors")).toInt(), errors);
    QVERIFY(leftBehind(tmp.path()).isEmpty());
}

// The template changed by a statement gives the finding of that change.
void TestCheckCommand::findingOfAChangedPlan_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("line");
    // The expense refers to the group inserted just before it, and that group's name appears in
    // parentheses in the expected message.
    QTest::newRow("expense of 0")
        << "INSERT INTO GrupoGasto (IdGrupoGasto, Nombre) VALUES (90, 'Seguros'); "
           "INSERT INTO Gasto (IdGrupoGasto, IdPeriodicidad, Nombre, Importe, IVA, PlazoPago) "
           "VALUES (90, 1, 'Seguro del local', 0, 0, 0);"
        << "Nota\tGASTO_CERO\tEl gasto «Seguro del local» (Seguros) tiene un importe de 0 €";
    // The investment is stored with Amortización 0, the case the expected
    // INVERSION_SIN_AMORTIZACION line names.
    QTest::newRow("investment without depreciation")
        << "INSERT INTO Inversión (IdTipoInversión, Concepto, Importe, IVA, Mes, FormaPago, Amortización) "
           "VALUES (1, 'Horno', 80000000, 0, 1, 1, 0);"
        << "Nota\tINVERSION_SIN_AMORTIZACION\tLa inversión «Horno» no tiene porcentaje de amortización";
}

void TestCheckCommand::findingOfAChangedPlan()
{
    QFETCH(QString, sql);
    QFETCH(QString, line);
    QTemporaryDir tmp;
    // The changed plan is packed inside tmp, the same folder passed as TMPDIR.
    const ProgramRun run = runProgram({QStringLiteral("--check"), packTemplate(tmp, sql)}, tmp.path());
    // Status 0 even with a finding, so a Nota does not make the check fail.
    QCOMPARE(run.exitCode, 0);
    // contains compares whole lines, so severity, code and message must all match exactly, not as
    // a prefix.
    QVERIFY2(QString::fromUtf8(run.out).split(u'\n').contains(line), run.out.constData());
}

void TestCheckCommand::exitStatus_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // A path that does not exist gives status 1, the same as a file that exists but is not a plan.
    QTest::newRow("missing plan") << QStringList{"--check", "/no/such/plan.orv"} << 1
                                  << "Error: Archivo no encontrado:";
    // The program's own executable serves as an existing file that cannot be read as a plan.
    QTest::newRow("not a plan") << QStringList{"--check", QStringLiteral(ORVALIA_PROGRAM)} << 1
                                << "Error: Archivo no válido";
    // Status 2 is used for no plan, more than one plan or an unknown option, and each case prints
    // the same usage line.
    QTest::newRow("no plan") << QStringList{"--check"} << 2 << "Uso: orvalia --check [--json] PLAN";
    QTest::newRow("only --json") << QStringList{"--check", "--json"} << 2 << "Uso: orvalia --check [--json] PLAN";
    QTest::newRow("unknown option") << QStringList{"--check", "--xml", "plan.orv"} << 2
                                    << "Uso: orvalia --check [--json] PLAN";
    QTest::newRow("two plans") << QStringList{"--check", "a.orv", "b.orv"} << 2 << "Uso: orvalia --check [--json] PLAN";
}

void TestCheckCommand::exitStatus()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QTemporaryDir tmp;
    const ProgramRun run = runProgram(args, tmp.path());
    QCOMPARE(run.exitCode, exitCode);
    // Standard output stays empty in every case. Standard error is compared only as a prefix, so
    // the path after "Archivo no encontrado:" is not checked.
    QVERIFY(run.out.isEmpty());
    QVERIFY2(QString::fromUtf8(run.err).startsWith(message), run.err.constData());
    // Even a refused plan or command line must leave no file in the working folders below tmp.
    QVERIFY(leftBehind(tmp.path()).isEmpty());
}

// The tests need no GUI objects, because the program only runs as a child process.
QTEST_GUILESS_MAIN(TestCheckCommand)
#include "tst_checkcommand.moc"
