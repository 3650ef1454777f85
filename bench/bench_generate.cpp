// bench_generate: how long GenerateAll takes on a large plan, against the
// time it takes just to read the plan once.
//
//   bench_generate [RUNS] [KEEP.db]
//
// Builds a large plan database (the schema and the template, then 50
// products sold in 10 market segments over five entered years, 40 expenses,
// 30 staff rows, 30 investments and 10 loans), then measures, alternating in
// the same run, RUNS times each (default 15, at least 10):
//  - the floor: reading every row and field of every plan table once
//    through TQuery;
//  - GenerateAll on a catalogue built once.
// Prints the medians and their ratio. The aim is GenerateAll within five
// times the floor and under 100 ms. With KEEP.db the generated plan is
// copied there for a closer look.

#include "benchplans.h"
#include "sqlitedb.h"
#include "tquery.h"
#include "ttablasmgr.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Reads every field of every row of every table once; returns a count so
// that nothing is left unread.
qint64 readWholePlan(SqliteDatabase &db, const QStringList &tables)
{
    qint64 fields = 0;
    for (const QString &table : tables) {
        TQuery query(&db);
        query.setSQL(QStringLiteral("SELECT * FROM \"%1\"").arg(table));
        query.open();
        for (query.first(); !query.eof(); query.next())
            for (int i = 0; i < query.fieldCount(); ++i)
                fields += query.value(i).isValid() ? 1 : 0;
        query.close();
    }
    return fields;
}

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
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int runs = std::max(10, args.size() > 1 ? args.at(1).toInt() : 15);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plan.db"));
    SqliteDatabase db;
    try {
        QElapsedTimer build;
        build.start();
        BenchPlans::buildDatabase(path, 1, true);
        db.open(path);
        std::printf("plan built in %.1f ms\n", msSince(build));
        if (args.size() > 2) {
            QFile::remove(args.at(2));
            QFile::copy(path, args.at(2));
        }

        QStringList tables;
        qint64 rows = 0;
        {
            SqliteStatement list(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                                    "AND name NOT LIKE 'sqlite_%' ORDER BY name"));
            while (list.step())
                tables << list.column(0).toString();
        }
        for (const QString &table : tables) {
            SqliteStatement count(db, QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table));
            count.step();
            rows += count.column(0).toLongLong();
        }
        std::printf("plan: %lld rows in %lld tables (%d products x %d segments, %d years of sales, "
                    "%d expenses, %d staff rows, %d investments, %d loans)\n",
                    rows, qint64(tables.size()), BenchPlans::kProducts, BenchPlans::kSegments, 5,
                    BenchPlans::kExpenses, BenchPlans::kStaff, BenchPlans::kInvestments, BenchPlans::kLoans);

        TTablasMgr mgr;
        mgr.BuildCatalogue(db);
        std::vector<double> floorTimes;
        std::vector<double> generateTimes;
        qint64 fields = 0;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer timer;
            timer.start();
            fields = readWholePlan(db, tables);
            floorTimes.push_back(msSince(timer));
            timer.start();
            mgr.GenerateAll();
            generateTimes.push_back(msSince(timer));
        }

        int withBlocks = 0;
        for (const auto &table : mgr.Tables())
            withBlocks += table->BlockCount() > 0 ? 1 : 0;
        const double floor = median(floorTimes);
        const double generate = median(generateTimes);
        std::printf("tables with blocks: %d of %d; tables failed: %lld\n", withBlocks, mgr.TableCount(),
                    qint64(mgr.GenerationErrors().size()));
        std::printf("floor (read every row once through TQuery, %lld non-null fields): median %.2f ms of %d runs\n",
                    fields, floor, runs);
        std::printf("GenerateAll: median %.2f ms of %d runs\n", generate, runs);
        std::printf("ratio GenerateAll / floor: %.2f (aim: at most 5, and GenerateAll under 100 ms)\n",
                    floor > 0 ? generate / floor : 0.0);
    } catch (const EOrvalia &e) {
        std::fprintf(stderr, "bench_generate: %s\n", e.what());
        return 1;
    }
    return 0;
}
