// The --export-pdf and --export-rtf modes of orvalia, run as the user runs
// them: the report of the sample plan read back with poppler's tools, and
// the exit status and Spanish message for a plan that cannot be opened and
// an output that cannot be written.

#include "testsupport.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString samplePlan() { return TestSupport::dataBuildDir() + QStringLiteral("/Tarvo Moda.orv"); }

struct Run {
    int status = -1;
    QString err;
};

Run runProgram(const QStringList &args)
{
    QProcess process;
    process.start(QStringLiteral(ORVALIA_PROGRAM), args);
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

QString tool(const QString &name, const QStringList &args)
{
    QProcess process;
    process.start(name, args);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class TestReportCommand : public QObject {
    Q_OBJECT

private slots:
    void samplePlanAsPdf();
    void samplePlanAsRtf();
    void failures_data();
    void failures();
};

void TestReportCommand::samplePlanAsPdf()
{
    ORV_REQUIRE_PROGRAM("pdfinfo", "poppler-utils");
    ORV_REQUIRE_PROGRAM("pdftotext", "poppler-utils");
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("plan.pdf"));
    const Run run = runProgram({QStringLiteral("--export-pdf"), out, samplePlan()});
    QCOMPARE(run.status, 0);
    const QString info = tool(QStringLiteral("pdfinfo"), {out});
    QVERIFY(info.contains(QStringLiteral("Title:           Plan de empresa 2026-2030")));
    QVERIFY(info.contains(QStringLiteral("Author:          Lucía Tarvo Ferrer")));
    QVERIFY(info.contains(QStringLiteral("A4")));
    const int pages = info.section(QStringLiteral("Pages:"), 1).section(u'\n', 0, 0).trimmed().toInt();
    QVERIFY(pages > 10);
    QVERIFY(tool(QStringLiteral("pdftotext"), {"-f", "1", "-l", "1", out, "-"}).contains(QStringLiteral("Tarvo Moda")));
    QVERIFY(tool(QStringLiteral("pdftotext"), {"-f", "2", "-l", "2", out, "-"}).contains(QStringLiteral("1 Resumen ejecutivo")));
    // The indexes close the document; each contents line points at the page
    // that shows its heading.
    const QString all = tool(QStringLiteral("pdftotext"), {out, "-"});
    QVERIFY(all.contains(QStringLiteral("INDICE DE CONTENIDOS")));
    const QRegularExpression line(QStringLiteral("Análisis DAFO \\.+ *(\\d+)"));
    const QRegularExpressionMatch match = line.match(all);
    QVERIFY(match.hasMatch());
    const QString page = match.captured(1);
    QVERIFY(tool(QStringLiteral("pdftotext"), {"-f", page, "-l", page, out, "-"}).contains(QStringLiteral("5 Análisis DAFO")));
}

void TestReportCommand::samplePlanAsRtf()
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("plan.rtf"));
    const Run run = runProgram({QStringLiteral("--export-rtf"), out, samplePlan()});
    QCOMPARE(run.status, 0);
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray rtf = file.readAll();
    QVERIFY(rtf.startsWith("{\\rtf1"));
    QVERIFY(rtf.contains("Resumen ejecutivo"));
    QVERIFY(rtf.contains("INDICE DE CONTENIDOS"));
}

void TestReportCommand::failures_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("plan");
    QTest::addColumn<QString>("message");
    QTest::newRow("no such plan") << "--export-pdf" << "%1/x.pdf" << "%1/missing.orv"
                                  << "Error: Archivo no encontrado";
    QTest::newRow("not a plan") << "--export-rtf" << "%1/x.rtf" << "%1/not-a-plan.orv" << "Error: Archivo no válido";
    QTest::newRow("pdf folder missing") << "--export-pdf" << "%1/no/such/folder/x.pdf" << samplePlan()
                                        << "Error: No se puede escribir el archivo";
    QTest::newRow("rtf folder missing") << "--export-rtf" << "%1/no/such/folder/x.rtf" << samplePlan()
                                        << "Error: No se puede escribir el archivo";
    // A chapter whose stored text cannot be read stops the report, naming
    // the chapter, instead of a report with that chapter silently empty.
    QTest::newRow("pdf unreadable chapter") << "--export-pdf" << "%1/x.pdf" << "%1/plan.orv"
                                            << "El texto del capítulo 1 ";
    QTest::newRow("rtf unreadable chapter") << "--export-rtf" << "%1/x.rtf" << "%1/plan.orv"
                                            << "El texto del capítulo 1 ";
}

void TestReportCommand::failures()
{
    QFETCH(QString, option);
    QFETCH(QString, out);
    QFETCH(QString, plan);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QFile junk(dir.filePath(QStringLiteral("not-a-plan.orv")));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("esto no es un plan");
    junk.close();
    TestSupport::packTemplatePlan(dir.path(), QStringLiteral(
        "UPDATE \"Capítulo\" SET TextoRVF = X'4F5256444F43FFFF0000000000112233445566778899' WHERE \"Capítulo\" = 1 "
        "AND \"SubCapítulo\" = 0 AND \"SubSubCapítulo\" = 0"));
    const QString outPath = out.arg(dir.path());
    const Run run = runProgram({option, outPath, plan.contains(u'%') ? plan.arg(dir.path()) : plan});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY(!QFile::exists(outPath));
}

QTEST_MAIN(TestReportCommand)
#include "tst_reportcommand.moc"
