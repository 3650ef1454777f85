// bench_charts: how long drawing a chart takes.
//
//   bench_charts [PLAN.db|PLAN.orv] [RUNS] [OUTDIR]
//
// Opens the plan (a plan database such as the large plan bench_generate
// keeps with its KEEP.db argument, or a plan archive; by default the built
// sample plan), generates its tables, and for every chart of the catalogue
// measures RUNS times (default 30) FillChartFromTable from the table and its style
// followed by PaintChart into a 500 × 300 image, in 2-D and in 3-D. Prints
// the median per chart and over all charts, in processor time of the thread
// (so that other work on a busy machine does not count). With OUTDIR the images are
// saved there as PNG for a look.

#include "archivepassword.h"
#include "chart/chartpainter.h"
#include "chart/chartstyle.h"
#include "chart/chartfromtable.h"
#include "chart/tchart.h"
#include "planarchive.h"
#include "tdtm.h"
#include "tresulttable.h"
#include "ttablasmgr.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <vector>

namespace {

// Processor time of this thread in milliseconds.
double threadMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString plan = argc > 1 ? QString::fromLocal8Bit(argv[1])
                            : QStringLiteral(ORV_SOURCE_DIR "/build/data/Tarvo Moda.orv");
    const int runs = argc > 2 ? std::max(3, atoi(argv[2])) : 30;
    const QString outDir = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();

    QTemporaryDir dir;
    if (plan.endsWith(QLatin1String(".orv"))) {
        const QString db = dir.filePath(QStringLiteral("plan.db"));
        PlanArchive::extractDatabase(plan, QByteArray(DefaultArchivePassword), db);
        plan = db;
    } else {
        // Work on a copy: showing charts adds no rows, but the plan is left alone.
        const QString copy = dir.filePath(QStringLiteral("plan.db"));
        QFile::copy(plan, copy);
        plan = copy;
    }
    Tdtm dtm;
    if (!dtm.Connect(plan)) {
        std::fprintf(stderr, "bench_charts: cannot open %s\n", qPrintable(plan));
        return 1;
    }
    TTablasMgr mgr;
    mgr.BuildCatalogue(dtm.adocMain);
    mgr.GenerateAll();

    std::vector<double> all;
    QImage image(500, 300, QImage::Format_ARGB32_Premultiplied);
    for (int pos = 0; pos < mgr.TableCount(); ++pos) {
        const TResultTable *table = mgr.Table(pos);
        if (!table || !table->IsChart)
            continue;
        for (const bool view3D : {false, true}) {
            TChartStyle style = TChartStyle::OfTable(dtm.tblChartType, *table);
            style.View3D = view3D;
            std::vector<double> times;
            TChart chart;
            for (int r = 0; r < runs; ++r) {
                const double start = threadMs();
                FillChartFromTable(*table, style, chart);
                image.fill(Qt::white);
                QPainter painter(&image);
                PaintChart(painter, QRectF(0, 0, 500, 300), chart);
                painter.end();
                times.push_back(threadMs() - start);
            }
            const double m = median(times);
            all.push_back(m);
            std::printf("%2d %-60s %s  %6.2f ms  (%d series)\n", pos, qPrintable(table->Title.left(60)),
                        view3D ? "3-D" : "2-D", m, int(chart.Series.size()));
            if (!outDir.isEmpty())
                image.save(QDir(outDir).filePath(QStringLiteral("chart%1-%2.png").arg(pos).arg(view3D ? "3d" : "2d")));
        }
    }
    std::printf("median over %d charts: %.2f ms, slowest %.2f ms\n", int(all.size()), median(all),
                all.empty() ? 0.0 : *std::max_element(all.begin(), all.end()));
    return 0;
}
