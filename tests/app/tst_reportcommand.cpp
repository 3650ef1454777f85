// The --export-pdf, --export-rtf and --export-docx modes of orvalia, run as
// the user runs them: the report of the sample plan read back with poppler's
// tools, python-docx, pandoc and unzip, and the exit status and Spanish
// message for a plan that cannot be opened and an output that cannot be
// written.

#include "testsupport.h"
#include "../writing/docxtesting.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The sample plan in the build tree's data folder. Its name contains a space, which is passed as
// one argument because QProcess uses no shell.
QString samplePlan() { return TestSupport::dataBuildDir() + QStringLiteral("/Tarvo Moda.orv"); }

// status stays -1 when the program did not exit normally.
struct Run {
    int status = -1;
    QString err;
};

// Runs the built orvalia with the given arguments, waits up to two minutes and returns its exit
// status and standard error as UTF-8. Standard output is discarded, and the result of the wait is
// not checked.
Run runProgram(const QStringList &args)
{
    QProcess process;
    process.start(QStringLiteral(ORVALIA_PROGRAM), args);
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

// Runs a helper tool for up to a minute and returns only its standard output. A tool that fails
// returns little or nothing, so the failure shows in the caller's later contains checks.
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
    void samplePlanAsDocx();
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
    // pdfinfo pads its labels to one column, so the expected strings carry the padding spaces.
    QVERIFY(info.contains(QStringLiteral("Title:           Plan de empresa 2026-2030")));
    QVERIFY(info.contains(QStringLiteral("Author:          Lucía Tarvo Ferrer")));
    QVERIFY(info.contains(QStringLiteral("A4")));
    // Takes the text after the first "Pages:" up to the end of that line. "Pages:           24"
    // gives 24; a missing field gives 0 and fails the check below.
    const int pages = info.section(QStringLiteral("Pages:"), 1).section(u'\n', 0, 0).trimmed().toInt();
    QVERIFY(pages > 10);
    // Page 1 must name the company and page 2 must show the first chapter heading.
    QVERIFY(tool(QStringLiteral("pdftotext"), {"-f", "1", "-l", "1", out, "-"}).contains(QStringLiteral("Tarvo Moda")));
    QVERIFY(tool(QStringLiteral("pdftotext"), {"-f", "2", "-l", "2", out, "-"}).contains(QStringLiteral("1 Resumen ejecutivo")));
    // The indexes close the document; each contents line points at the page
    // that shows its heading.
    const QString all = tool(QStringLiteral("pdftotext"), {out, "-"});
    QVERIFY(all.contains(QStringLiteral("INDICE DE CONTENIDOS")));
    // A contents line such as "Análisis DAFO ....... 17" captures 17, and that page must then show
    // the numbered heading "5 Análisis DAFO".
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

void TestReportCommand::samplePlanAsDocx()
{
    ORV_REQUIRE_PROGRAM("unzip", "unzip");
    ORV_REQUIRE_PROGRAM("pandoc", "pandoc");
    ORV_REQUIRE_PYTHON_DOCX();
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("plan.docx"));
    const Run run = runProgram({QStringLiteral("--export-docx"), out, samplePlan()});
    QCOMPARE(run.status, 0);
    // A successful DOCX export writes nothing to standard error.
    QCOMPARE(run.err, QString());
    const QString problems = DocxTesting::unzipProblems(out);
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
    QString error;
    const QJsonObject read = DocxTesting::readDocx(out, &error);
    QVERIFY2(!read.isEmpty(), qPrintable(error));

    // The plan's properties.
    const QJsonObject core = read.value(QStringLiteral("core")).toObject();
    QCOMPARE(core.value(QStringLiteral("title")).toString(), QStringLiteral("Plan de empresa 2026-2030"));
    QCOMPARE(core.value(QStringLiteral("author")).toString(), QStringLiteral("Lucía Tarvo Ferrer"));
    // Headings in the word processor's heading styles, by level.
    QHash<QString, QString> styles;
    for (const QJsonValue &p : read.value(QStringLiteral("paragraphs")).toArray())
        styles.insert(p.toObject().value(QStringLiteral("text")).toString(),
                      p.toObject().value(QStringLiteral("style")).toString());
    QCOMPARE(styles.value(QStringLiteral("1 Resumen ejecutivo")), QStringLiteral("Heading 1"));
    QCOMPARE(styles.value(QStringLiteral("5 Análisis DAFO")), QStringLiteral("Heading 1"));
    int sections = 0;
    for (auto it = styles.cbegin(); it != styles.cend(); ++it)
        sections += it.value() == QLatin1String("Heading 2") && it.key().contains(QRegularExpression(QStringLiteral("^\\d+\\.\\d+ ")));
    QVERIFY(sections > 3);
    // The contents: a TOC field whose lines carry the pages.
    bool tocField = false;
    for (const QJsonValue &i : read.value(QStringLiteral("instructions")).toArray())
        tocField = tocField || i.toString().trimmed().startsWith(QStringLiteral("TOC "));
    QVERIFY(tocField);
    // QHash::key returns the text of some paragraph styled "toc 1", or an empty string if there is
    // none. That text must end in a tab followed by the page number.
    QVERIFY(styles.key(QStringLiteral("toc 1")).contains(QRegularExpression(QStringLiteral("\\t\\d+$"))));

    // The results table with the plan's figures; every table inside the
    // margins of A4 with the plan's margins.
    const QJsonObject section = read.value(QStringLiteral("section")).toObject();
    // The usable width is the page width minus the left and right margins, in whatever unit the
    // section object reports.
    const double textWidth = section.value(QStringLiteral("width")).toDouble() - section.value(QStringLiteral("left")).toDouble()
        - section.value(QStringLiteral("right")).toDouble();
    QStringList sales, profit;
    int tables = 0;
    for (const QJsonValue &t : read.value(QStringLiteral("tables")).toArray()) {
        ++tables;
        double width = 0;
        for (const QJsonValue &c : t.toObject().value(QStringLiteral("cols")).toArray())
            width += c.toDouble();
        // One unit of slack allows for rounding in the column widths.
        QVERIFY2(width <= textWidth + 1, qPrintable(QStringLiteral("tabla %1: %2 > %3").arg(tables).arg(width).arg(textWidth)));
        const QJsonArray rows = t.toObject().value(QStringLiteral("rows")).toArray();
        // A table of two or more rows must mark its first row as a header; a single-row table is
        // exempt.
        QVERIFY(rows.size() < 2 || rows.first().toObject().value(QStringLiteral("header")).toBool());
        for (const QJsonValue &r : rows) {
            QStringList cells;
            for (const QJsonValue &c : r.toObject().value(QStringLiteral("cells")).toArray())
                cells << c.toString();
            // Only rows of exactly six cells are taken, and the first two figures after the label
            // are compared below.
            if (cells.value(0) == QLatin1String("Ventas") && cells.size() == 6)
                sales = cells;
            if (cells.value(0) == QStringLiteral("Beneficio después de impuestos") && cells.size() == 6)
                profit = cells;
        }
    }
    QVERIFY(tables > 5);
    QCOMPARE(sales.mid(1, 2), (QStringList{QStringLiteral("655.934"), QStringLiteral("789.556")}));
    // Amounts use a dot as the thousands separator; the profit of the first year is negative.
    QCOMPARE(profit.mid(1, 2), (QStringList{QStringLiteral("-2.807"), QStringLiteral("31.918")}));

    // As many pictures as the RTF of the same report holds (charts, logo).
    const QString rtfPath = dir.filePath(QStringLiteral("plan.rtf"));
    QCOMPARE(runProgram({QStringLiteral("--export-rtf"), rtfPath, samplePlan()}).status, 0);
    QFile rtf(rtfPath);
    QVERIFY(rtf.open(QIODevice::ReadOnly));
    // Counts the "{\pict" groups of an RTF export of the same plan; the DOCX must hold the same
    // number of pictures.
    const int rtfPictures = int(rtf.readAll().count("{\\pict"));
    QVERIFY(rtfPictures > 0);
    QCOMPARE(read.value(QStringLiteral("pictures")).toArray().size(), rtfPictures);

    // Pandoc reads the text with the figures.
    const QString text = DocxTesting::pandocText(out);
    for (const char *expected : {"Tarvo Moda", "Resumen ejecutivo", "Cuenta de Resultados", "655.934", "31.918",
                                 "Importes en euros"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
}

void TestReportCommand::failures_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("plan");
    QTest::addColumn<QString>("message");
    // "%1" in out and plan is replaced with the temporary folder in failures(). The folder-missing
    // rows use the sample plan's absolute path instead.
    QTest::newRow("no such plan") << "--export-pdf" << "%1/x.pdf" << "%1/missing.orv"
                                  << "Error: Archivo no encontrado";
    QTest::newRow("not a plan") << "--export-rtf" << "%1/x.rtf" << "%1/not-a-plan.orv" << "Error: Archivo no válido";
    QTest::newRow("pdf folder missing") << "--export-pdf" << "%1/no/such/folder/x.pdf" << samplePlan()
                                        << "Error: No se puede escribir el archivo";
    QTest::newRow("rtf folder missing") << "--export-rtf" << "%1/no/such/folder/x.rtf" << samplePlan()
                                        << "Error: No se puede escribir el archivo";
    QTest::newRow("docx folder missing") << "--export-docx" << "%1/no/such/folder/x.docx" << samplePlan()
                                         << "Error: No se puede escribir el archivo";
    QTest::newRow("docx not a plan") << "--export-docx" << "%1/x.docx" << "%1/not-a-plan.orv"
                                     << "Error: Archivo no válido";
    // A chapter whose stored text cannot be read stops the report, naming
    // the chapter, instead of a report with that chapter silently empty.
    QTest::newRow("pdf unreadable chapter") << "--export-pdf" << "%1/x.pdf" << "%1/plan.orv"
                                            << "El texto del capítulo 1 ";
    QTest::newRow("rtf unreadable chapter") << "--export-rtf" << "%1/x.rtf" << "%1/plan.orv"
                                            << "El texto del capítulo 1 ";
    QTest::newRow("docx unreadable chapter") << "--export-docx" << "%1/x.docx" << "%1/plan.orv"
                                             << "El texto del capítulo 1 ";
}

void TestReportCommand::failures()
{
    QFETCH(QString, option);
    QFETCH(QString, out);
    QFETCH(QString, plan);
    QFETCH(QString, message);
    QTemporaryDir dir;
    // The junk file serves the "not a plan" rows.
    QFile junk(dir.filePath(QStringLiteral("not-a-plan.orv")));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("esto no es un plan");
    junk.close();
    // The UPDATE overwrites the stored text of chapter 1 (subchapter 0, subsubchapter 0) with a
    // blob that the unreadable-chapter rows, which open "%1/plan.orv", expect the export to
    // reject.
    TestSupport::packTemplatePlan(dir.path(), QStringLiteral(
        "UPDATE \"Capítulo\" SET TextoRVF = X'4F5256444F43FFFF0000000000112233445566778899' WHERE \"Capítulo\" = 1 "
        "AND \"SubCapítulo\" = 0 AND \"SubSubCapítulo\" = 0"));
    const QString outPath = out.arg(dir.path());
    // arg is applied only to templated plan paths; the sample plan's path contains no "%".
    const Run run = runProgram({option, outPath, plan.contains(u'%') ? plan.arg(dir.path()) : plan});
    // Each failure must exit with status 1.
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // A failed export must leave no output file behind, not even a partial one.
    QVERIFY(!QFile::exists(outPath));
}

QTEST_MAIN(TestReportCommand)
#include "tst_reportcommand.moc"
