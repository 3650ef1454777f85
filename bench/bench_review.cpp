// bench_review: how long the plan check ("Revisión del plan") takes on the
// large plan, once its tables are generated.
//
//   bench_review [RUNS] [FACTOR...]
//
// Builds the large benchmark plan (benchplans.h: FACTOR × 50 products × 10
// segments with five years of sales, 40 expenses, 30 staff rows, 30
// investments, 10 loans and the template's chapters; default factor 1),
// generates its tables once, then measures RUNS times (default 15, at least
// 10):
//  - check: PlanReview::Review on the generated tables, the data and the
//    chapters read beforehand (what the window runs after a generation),
//    with one more chapter quoting 50 amounts in euros, so that every cell
//    of every table is compared;
//  - check with chapters: the chapters read and decoded as well (what
//    `orvalia --check` runs after generating).
// Prints the medians and the number of findings. The aim is the check
// under 50 ms on the large plan.

#include "benchplans.h"
#include "planreview.h"
#include "reviewchapters.h"
#include "sqlitedb.h"
#include "ttablasmgr.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double msSince(const QElapsedTimer &timer) { return double(timer.nsecsElapsed()) / 1e6; }

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the chapters' pictures need fonts
    const QStringList args = app.arguments();
    const int runs = std::max(10, args.size() > 1 ? args.at(1).toInt() : 15);
    std::vector<int> factors;
    for (int i = 2; i < args.size(); ++i)
        factors.push_back(std::max(1, args.at(i).toInt()));
    if (factors.empty())
        factors = {1};

    try {
        for (const int factor : factors) {
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("plan.db"));
            BenchPlans::buildDatabase(path, factor, true);
            SqliteDatabase db;
            db.open(path);
            TTablasMgr mgr;
            mgr.BuildCatalogue(db);
            QElapsedTimer timer;
            timer.start();
            mgr.GenerateAll();
            const double generate = msSince(timer);

            // The template's chapters quote no amounts; one more chapter
            // quoting 50 makes the check walk every cell of every table.
            QList<PlanReview::Chapter> chapters = ReviewChapters::Read(db);
            PlanReview::Chapter quoting;
            quoting.id = 1000000;
            quoting.title = QStringLiteral("Cifras");
            for (int i = 1; i <= 50; ++i)
                quoting.text += QStringLiteral("Una cifra de %1 €. ").arg(i * 7919 + 1000);
            chapters.append(quoting);
            std::vector<double> check, withChapters;
            qsizetype findings = 0;
            for (int i = 0; i < runs; ++i) {
                timer.start();
                findings = PlanReview::Review(mgr, db, chapters).size();
                check.push_back(msSince(timer));
                timer.start();
                PlanReview::Review(mgr, db, ReviewChapters::Read(db));
                withChapters.push_back(msSince(timer));
            }
            std::printf("factor %d (%d products x %d segments, five years of sales): GenerateAll %.1f ms, "
                        "%lld findings, %lld chapters\n",
                        factor, factor * BenchPlans::kProducts, BenchPlans::kSegments, generate, qint64(findings),
                        qint64(chapters.size()));
            std::printf("  check: median %.2f ms of %d runs (aim: under 50 ms)\n", median(check), runs);
            std::printf("  check with chapters read: median %.2f ms of %d runs\n", median(withChapters), runs);
        }
    } catch (const EOrvalia &e) {
        std::fprintf(stderr, "bench_review: %s\n", e.what());
        return 1;
    }
    return 0;
}
