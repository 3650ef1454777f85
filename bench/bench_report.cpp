// Benchmark of the plan report written without a window: `orvalia
// --export-pdf` on the sample plan and on a large plan generated here (30
// chapters with written bodies, the 24 tables and 10 charts embedded), and,
// where LibreOffice is installed, LibreOffice converting our RTF of the same
// large report to PDF, measured in the same run.
//
//   bench_report [RUNS] [FOLDER]   (runs: default 3, the best run of each is
//                                   reported; FOLDER: keep the large plan and
//                                   the files written there, to look at them)
//
// Run from the build tree: it uses ../app/orvalia and ../data/Tarvo Moda.orv
// beside its own folder.

#include "archivepassword.h"
#include "documentcodec.h"
#include "embeddedpicture.h"
#include "planarchive.h"
#include "richtextstyles.h"
#include "sqlitedb.h"
#include "ttablasmgr.h"
#include "tresulttable.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <cstdio>

namespace {

const QString kParagraph = QStringLiteral(
    "La empresa presenta en este apartado su análisis con el detalle que una entidad financiera o un inversor "
    "esperan encontrar: hipótesis, cifras, riesgos y medidas previstas. Los importes proceden de las tablas del "
    "plan y se actualizan cada vez que cambian los datos de partida, de modo que el documento refleja siempre "
    "la situación prevista más reciente.");

QByteArray chapterBody(int paragraphs, const QList<int> &tables, const QList<int> &charts)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    for (int i = 0; i < paragraphs; ++i) {
        if (i > 0)
            cursor.insertBlock();
        cursor.insertText(kParagraph);
    }
    // Stale objects: the report regenerates them from the current figures.
    for (int id : tables) {
        cursor.insertBlock();
        QTextTableFormat format;
        RichText::SetItemName(format, RichText::TableItemName(id));
        cursor.insertTable(1, 1, format);
        cursor.movePosition(QTextCursor::End);
    }
    for (int id : charts) {
        cursor.insertBlock();
        EmbeddedPicture::InsertVector(cursor, QByteArrayLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'/>"),
                                      RichText::ChartItemName(id), QSizeF(500, 300));
    }
    return DocumentCodec::Encode(document);
}

// The sample plan with its chapters replaced by 30 written chapters (10
// chapters of three sections) holding the 24 tables and 10 charts.
void makeLargePlan(const QString &sample, const QString &target, const QString &folder)
{
    const QString db = folder + QStringLiteral("/large.db");
    PlanArchive::extractDatabase(sample, QByteArray(DefaultArchivePassword), db);
    SqliteDatabase plan;
    plan.open(db);
    TTablasMgr mgr;
    mgr.BuildCatalogue(plan);
    QList<int> tables, charts;
    for (const auto &table : mgr.Tables()) {
        tables << table->Id;
        if (table->IsChart && charts.size() < 10)
            charts << table->Id;
    }
    plan.exec(QStringLiteral("DELETE FROM \"Capítulo\""));
    int n = 0;
    for (int chapter = 1; chapter <= 10; ++chapter) {
        for (int sub = 0; sub < 3; ++sub, ++n) {
            const QList<int> myTables = tables.mid(n * tables.size() / 30, (n + 1) * tables.size() / 30 - n * tables.size() / 30);
            const QList<int> myCharts = n % 3 == 1 ? charts.mid(n / 3, 1) : QList<int>();
            plan.execParams(QStringLiteral("INSERT INTO \"Capítulo\" (\"Capítulo\", \"SubCapítulo\", \"SubSubCapítulo\", "
                                           "\"Título\", \"TextoRVF\") VALUES (?1, ?2, 0, ?3, ?4)"),
                            {chapter, sub, QStringLiteral("Apartado %1.%2").arg(chapter).arg(sub),
                             chapterBody(4, myTables, myCharts)});
        }
    }
    plan.exec(QStringLiteral("UPDATE \"Empresa\" SET \"Indice\" = 1, \"Figuras\" = 1"));
    plan.close();
    PlanArchive::writeArchive(target, QStringLiteral("20260101000000000.mdb"), db,
                              QByteArray(DefaultArchivePassword), false);
}

// Best wall time in milliseconds of runs of a program; -1 when it fails.
double best(const QString &program, const QStringList &args, int runs)
{
    double fastest = -1;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        QProcess process;
        process.start(program, args);
        if (!process.waitForFinished(600000) || process.exitCode() != 0) {
            std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), process.readAllStandardError().constData());
            return -1;
        }
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (fastest < 0 || ms < fastest)
            fastest = ms;
    }
    return fastest;
}

QString pages(const QString &pdf)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished();
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    return out.section(QStringLiteral("Pages:"), 1).section(u'\n', 0, 0).trimmed();
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? qMax(1, atoi(argv[1])) : 3;
    const QDir build(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
    const QString orvalia = build.filePath(QStringLiteral("app/orvalia"));
    const QString sample = build.filePath(QStringLiteral("data/Tarvo Moda.orv"));
    QTemporaryDir temporary;
    struct Folder {
        QString folder;
        QString filePath(const QString &name) const { return folder + u'/' + name; }
        QString path() const { return folder; }
    } dir{argc > 2 ? QDir(QString::fromLocal8Bit(argv[2])).absolutePath() : temporary.path()};
    QDir().mkpath(dir.path());
    const QString large = dir.filePath(QStringLiteral("grande.orv"));
    makeLargePlan(sample, large, dir.path());

    const QString samplePdf = dir.filePath(QStringLiteral("sample.pdf"));
    const QString largePdf = dir.filePath(QStringLiteral("large.pdf"));
    const QString largeRtf = dir.filePath(QStringLiteral("large.rtf"));
    const double sampleMs = best(orvalia, {QStringLiteral("--export-pdf"), samplePdf, sample}, runs);
    std::printf("--export-pdf sample plan:            %8.1f ms  (%s pages)\n", sampleMs, qPrintable(pages(samplePdf)));
    const double largeMs = best(orvalia, {QStringLiteral("--export-pdf"), largePdf, large}, runs);
    std::printf("--export-pdf large plan:             %8.1f ms  (%s pages)\n", largeMs, qPrintable(pages(largePdf)));
    const double rtfMs = best(orvalia, {QStringLiteral("--export-rtf"), largeRtf, large}, runs);
    std::printf("--export-rtf large plan:             %8.1f ms\n", rtfMs);

    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        std::printf("LibreOffice not installed (scripts/install-deps --bench installs it): no comparison\n");
        return 0;
    }
    const QString profile = QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("lo"));
    // A first start sets up LibreOffice's profile; it is not counted.
    best(soffice, {profile, QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                   QStringLiteral("--outdir"), dir.filePath(QStringLiteral("lo-out")), largeRtf}, 1);
    const double officeMs = best(soffice, {profile, QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                                           QStringLiteral("pdf"), QStringLiteral("--outdir"),
                                           dir.filePath(QStringLiteral("lo-out")), largeRtf}, runs);
    std::printf("LibreOffice RTF -> PDF, large plan:  %8.1f ms  (%s pages)\n", officeMs,
                qPrintable(pages(dir.filePath(QStringLiteral("lo-out/large.pdf")))));
    return 0;
}
