// bench_chapter: how long opening a chapter takes on the writing page right
// after the financial tables were generated again.
//
//   bench_chapter [PLAN.db|PLAN.orv] [RUNS]
//
// Opens the plan (a plan database such as the large plan bench_generate
// keeps with its KEEP.db argument, or a plan archive; by default the built
// sample plan), generates its tables and writes into its first chapter a
// body of a few paragraphs with 10 embedded tables and 5 embedded charts.
// The first showing turns its tables into snapshot objects. Then, RUNS times
// (default 15): another chapter is shown, the tables are generated again
// and the chapters unmarked (not timed), and the time to show the first
// chapter is measured: loading its body, regenerating its 15 objects and
// drawing the editor; storing the fresh figures when the user leaves the
// chapter is timed apart. This is done with the same
// figures (tables whose cells did not change are kept), after the user
// changed the expenses (the objects that show expenses are rebuilt) or the
// first month's units sold (nearly every object rebuilt), and with changed
// units sold in a plan not marked modified. Prints the
// median and the slowest run of each; the aim is under 200 ms. Then the
// steps on their own, the rendering of the same objects as tables, and the
// building of all 15 objects afresh as the editor shows them.

#include "archivepassword.h"
#include "chart/chartsnapshot.h"
#include "documentcodec.h"
#include "embeddedrefresh.h"
#include "dtmrules.h"
#include "planarchive.h"
#include "tablerender.h"
#include "tablesnapshotbuild.h"
#include "tdtm.h"
#include "tfrmredaccion.h"
#include "tresulttable.h"
#include "ttablasmgr.h"
#include "writingedit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The tables and the charts of the catalogue, each identifier once.
void objectIds(const TTablasMgr &mgr, QList<int> &tables, QList<int> &charts)
{
    for (int pos = 0; pos < mgr.TableCount(); ++pos) {
        const TResultTable *t = mgr.Table(pos);
        if (t->IsTable && !tables.contains(t->Id))
            tables << t->Id;
        if (t->IsChart && !charts.contains(t->Id))
            charts << t->Id;
    }
}

// A chapter body with 10 tables and 5 charts between paragraphs.
QByteArray chapterBody(const TTablasMgr &mgr, Tdtm &dtm)
{
    QList<int> tables, charts;
    objectIds(mgr, tables, charts);
    QTextDocument document;
    TTextStyleSheet sheet = TfrmRedaccion::BaseStyleSheet();
    QTextCursor cursor(&document);
    for (int i = 0; i < 15; ++i) {
        cursor.insertText(QStringLiteral("Párrafo %1 del capítulo, con el comentario de las cifras "
                                         "que siguen y de su evolución en los cinco años del plan.")
                              .arg(i + 1));
        cursor.insertBlock();
        if (i % 3 == 2)
            InsertChart(mgr, dtm.tblChartType, cursor, charts.at((i / 3) % charts.size()));
        else
            InsertTable(mgr, dtm.tblTableType, cursor, tables.at(i % tables.size()), sheet);
        cursor.insertBlock();
    }
    return DocumentCodec::Encode(document);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString plan = argc > 1 ? QString::fromLocal8Bit(argv[1])
                            : QStringLiteral(ORV_SOURCE_DIR "/build/data/Tarvo Moda.orv");
    const int runs = argc > 2 ? std::max(3, atoi(argv[2])) : 15;

    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("plan.db"));
    if (plan.endsWith(QLatin1String(".orv")))
        PlanArchive::extractDatabase(plan, QByteArray(DefaultArchivePassword), db);
    else
        QFile::copy(plan, db);
    Tdtm dtm;
    if (!dtm.Connect(db)) {
        std::fprintf(stderr, "bench_chapter: cannot open %s\n", qPrintable(plan));
        return 1;
    }
    TDtmRules rules(dtm);
    TTablasMgr mgr;
    mgr.BuildCatalogue(dtm.adocMain);
    mgr.GenerateAll();

    TDataSet &chapters = dtm.tblCapitulo;
    chapters.First();
    const qint64 first = chapters.FieldByName(u"IdCapítulo")->asInteger();
    chapters.Next();
    const qint64 other = chapters.FieldByName(u"IdCapítulo")->asInteger();
    chapters.First();
    chapters.Edit();
    chapters.FieldByName(u"TextoRVF")->setBlob(chapterBody(mgr, dtm));
    chapters.Post();

    TfrmRedaccion frame(dtm, rules, mgr);
    frame.resize(1000, 700);
    frame.show();
    frame.BuildTree();
    // The first showing turns the rendered tables into snapshot objects and
    // stores the chapter (as with any chapter written before).
    frame.SelectChapter(first);
    QApplication::processEvents();
    // After a regeneration with the same figures; after the user changed the
    // expenses or the units sold (the plan is then modified); and with changed
    // units sold in a plan not marked modified (a plan whose stored chapters
    // are out of date). In every case the chapter keeps its fresh figures
    // when the user leaves it: that is timed too.
    struct Case {
        const char *name;
        const char *change;
        bool edited;
    };
    const Case cases[] = {
        {"same figures", nullptr, false},
        {"expenses changed by the user", "UPDATE \"Gasto\" SET \"Importe\" = \"Importe\" + 1", true},
        {"units sold changed by the user", "UPDATE \"Venta\" SET \"Mes1\" = \"Mes1\" + 1", true},
        {"units sold changed, plan not modified", "UPDATE \"Venta\" SET \"Mes1\" = \"Mes1\" + 1", false},
    };
    for (const Case &c : cases) {
        std::vector<double> times, drawing, leaving;
        for (int r = 0; r < runs; ++r) {
            QElapsedTimer leave;
            leave.start();
            frame.SelectChapter(other);
            if (r > 0)
                leaving.push_back(double(leave.nsecsElapsed()) / 1e6);
            if (c.change)
                dtm.adocMain.exec(QString::fromUtf8(c.change));
            dtm.SetPlanModified(c.edited);
            mgr.GenerateAll();
            frame.UnmarkAllNodes();
            QElapsedTimer timer;
            timer.start();
            frame.SelectChapter(first);
            const qint64 selected = timer.nsecsElapsed();
            // what the user waits for: the editor drawn
            frame.Editor()->viewport()->repaint();
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
            drawing.push_back(double(timer.nsecsElapsed() - selected) / 1e6);
        }
        std::printf("opening a chapter with 10 tables and 5 charts after a regeneration (%s): "
                    "median %.1f ms, slowest %.1f ms (%d runs; drawing the editor %.1f ms; "
                    "leaving the chapter %.1f ms)\n",
                    c.name, median(times), *std::max_element(times.begin(), times.end()), runs,
                    median(drawing), median(leaving));
    }
    dtm.SetPlanModified(false);

    // Where the time goes: the steps of the opening on their own.
    std::vector<double> decode, refresh, encode, store;
    const QByteArray body = chapters.Locate(u"IdCapítulo", first)
                                ? chapters.FieldByName(u"TextoRVF")->asBlob()
                                : QByteArray();
    TTextStyleSheet sheet = TfrmRedaccion::BaseStyleSheet();
    for (int r = 0; r < runs; ++r) {
        QTextDocument document;
        QElapsedTimer timer;
        timer.start();
        DocumentCodec::Decode(body, &document);
        decode.push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        RefreshEmbeddedObjects(&document, mgr, dtm.tblTableType, dtm.tblChartType, sheet, nullptr, nullptr,
                               EmbeddedOutput::Snapshots);
        refresh.push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        const QByteArray bytes = DocumentCodec::Encode(document);
        encode.push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        chapters.Edit();
        chapters.FieldByName(u"TextoRVF")->setBlob(bytes);
        chapters.Post();
        store.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    // Rendering the same objects as tables into an empty document, for
    // comparison (three times at most: it is slow on a large plan).
    std::vector<double> render;
    for (int r = 0; r < std::min(runs, 3); ++r) {
        QElapsedTimer timer;
        timer.start();
        chapterBody(mgr, dtm);
        render.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    // The 15 objects built afresh as the editor shows them (what a refresh
    // costs when every object changed).
    std::vector<double> build, buildCharts;
    QList<int> tables, charts;
    objectIds(mgr, tables, charts);
    for (int r = 0; r < runs; ++r) {
        QTextDocument document;
        QTextCursor cursor(&document);
        QElapsedTimer timer;
        timer.start();
        qint64 chartTime = 0;
        for (int i = 0; i < 15; ++i) {
            if (i % 3 == 2) {
                QElapsedTimer chartTimer;
                chartTimer.start();
                InsertChart(mgr, dtm.tblChartType, cursor, charts.at((i / 3) % charts.size()));
                chartTime += chartTimer.nsecsElapsed();
            } else {
                InsertTableSnapshot(mgr, dtm.tblTableType, cursor, tables.at(i % tables.size()), sheet);
            }
        }
        build.push_back(double(timer.nsecsElapsed()) / 1e6);
        buildCharts.push_back(double(chartTime) / 1e6);
    }
    std::printf("rendering the body afresh with its encoding: %.1f ms\n", median(render));
    std::printf("building its 10 table snapshots and 5 charts afresh: %.1f ms (the charts %.1f ms)\n",
                median(build), median(buildCharts));
    std::printf("steps (medians): decode %.1f ms, refresh %.1f ms, encode %.1f ms, store %.1f ms "
                "(body %lld bytes)\n",
                median(decode), median(refresh), median(encode), median(store),
                qint64(body.size()));
    return 0;
}
