// The program's command line: --help lists every mode, --version names the
// version, and a wrong command line gives the usage on standard error with
// exit status 2, before any plan or window is touched.

#include "programinfo.h"

#include <QProcess>
#include <QTest>

namespace {

// Unlike the other program tests, the output is decoded here as UTF-8 QString, so comparisons are
// made on text. exitCode stays -1 on a timeout or a crash.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// No TMPDIR is set, and the wait is capped at 60000 ms.
Run runProgram(const QStringList &args)
{
    QProcess process;
    process.start(QStringLiteral(ORVALIA_PROGRAM), args);
    Run run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void helpListsEveryMode();
    void versionNamesTheProgramVersion();
    void wrongCommandLineIsAUsageError_data();
    void wrongCommandLineIsAUsageError();
};

void TestCommandLine::helpListsEveryMode()
{
    // Both spellings must give the same output and status.
    for (const QString &option : {QStringLiteral("--help"), QStringLiteral("-h")}) {
        const Run run = runProgram({option});
        QCOMPARE(run.exitCode, 0);
        // Help is written only to standard output and ends with status 0.
        QCOMPARE(run.err, QString());
        QVERIFY2(run.out.startsWith(QStringLiteral("Uso: orvalia")), qPrintable(run.out));
        // Each synopsis only has to appear somewhere in the help text; their order is not checked.
        for (const char *mode : {"orvalia [PLAN]", "--dump-tables PLAN", "--export-pdf SALIDA PLAN",
                                 "--export-rtf SALIDA PLAN", "--export-docx SALIDA PLAN",
                                 "--export-chart ID SALIDA PLAN",
                                 "--check [--json] PLAN", "--help", "--version"})
            QVERIFY2(run.out.contains(QLatin1String(mode)), mode);
    }
}

void TestCommandLine::versionNamesTheProgramVersion()
{
    const Run run = runProgram({QStringLiteral("--version")});
    QCOMPARE(run.exitCode, 0);
    // The whole of standard output is compared: "Orvalia", a space, ProgramVersion() and one
    // newline, nothing more.
    QCOMPARE(run.out, QStringLiteral("Orvalia ") + ProgramVersion() + u'\n');
    QCOMPARE(run.err, QString());
}

void TestCommandLine::wrongCommandLineIsAUsageError_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("usage");

    // An unrecognised first argument or two plan paths give the general usage line, not a mode's
    // usage.
    QTest::newRow("unknown option") << QStringList{"--exportar", "plan.orv"} << "Uso: orvalia [PLAN]\n";
    QTest::newRow("two plans") << QStringList{"a.orv", "b.orv"} << "Uso: orvalia [PLAN]\n";
    // --help followed by anything else is a wrong command line, not a request for help.
    QTest::newRow("help with more") << QStringList{"--help", "plan.orv"} << "Uso: orvalia [PLAN]\n";
    // Once a mode is recognised, its own usage line is printed, whether arguments are missing or
    // extra.
    QTest::newRow("pdf without plan") << QStringList{"--export-pdf", "a.pdf"}
                                      << "Uso: orvalia --export-pdf SALIDA PLAN\n";
    QTest::newRow("rtf without output") << QStringList{"--export-rtf"} << "Uso: orvalia --export-rtf SALIDA PLAN\n";
    QTest::newRow("docx with an extra argument") << QStringList{"--export-docx", "a.docx", "plan.orv", "otro.orv"}
                                                 << "Uso: orvalia --export-docx SALIDA PLAN\n";
    QTest::newRow("chart without id") << QStringList{"--export-chart", "a.png", "plan.orv"}
                                      << "Uso: orvalia --export-chart ID SALIDA PLAN\n";
    QTest::newRow("dump with two plans") << QStringList{"--dump-tables", "a.orv", "b.orv"}
                                         << "Uso: orvalia --dump-tables PLAN\n";
    QTest::newRow("check with an option") << QStringList{"--check", "--xml", "plan.orv"}
                                          << "Uso: orvalia --check [--json] PLAN\n";
}

void TestCommandLine::wrongCommandLineIsAUsageError()
{
    QFETCH(QStringList, args);
    QFETCH(QString, usage);
    const Run run = runProgram(args);
    // Status 2 with nothing on standard output marks a usage error in every row.
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QString());
    // Only the start of standard error is fixed, so any lines after the usage are not checked.
    QVERIFY2(run.err.startsWith(usage), qPrintable(run.err));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
