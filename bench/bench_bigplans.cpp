// bench_bigplans: how the program's costs grow with the size of the plan.
//
//   bench_bigplans [--runs N] [--years 5|1|both] [--keep DIR [--plans-only]] [FACTOR...]
//
// Generates plan files (benchplans.h) of FACTOR × the large plan (50 products
// × 10 segments; default factors 1 2 4 10 20), with sales entered for five
// years and for the first year only, and measures for each, in fresh
// processes so that nothing is warm that a user's first action would find
// cold:
//  - open: the program's window opening the plan file (extract, read every
//    data set, show the pages), and the longest time the window's event loop
//    was held up meanwhile (blocked);
//  - tables: the first switch to "Tablas" after opening (sales brought in line
//    with prices, generation, the first table shown), then switching to the
//    next tab of the group (tab: shown on demand), its table scrolled to the
//    end (scroll), copied to the clipboard (copy: drawn as rich text on
//    demand), back to the first tab (tab again: shown before), and to the
//    income statement's group (group);
//  - generate: the first GenerateAll in a fresh process (cold) and the median
//    of the following ones (warm), on a catalogue built once;
//  - floor: a whole process that extracts the plan file (decrypt, inflate)
//    and reads every row and column of every table once;
//  - dump: the whole `orvalia --dump-tables PLAN` process, with its peak
//    memory.
// Medians of N runs (default 3) where a figure is repeated; the ratios
// dump/floor and size/large are of the same run. The child modes
// (--child-window, --child-generate, --child-floor PLAN) are how the driver
// measures in fresh processes (--child-window PLAN --open-only stops after
// the plan is open, for a closer look at opening). With --plans-only the
// driver writes the plan files into the --keep folder and measures nothing.

#include "benchplans.h"

#include "dumpcommand.h"
#include "messages.h"
#include "programmodules.h"
#include "tconfig.h"
#include "resulttableview.h"
#include "tfrmtablas.h"
#include "ttablasmgr.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <map>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace {

double msSince(const QElapsedTimer &timer) { return double(timer.nsecsElapsed()) / 1e6; }

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// --- child modes: each prints "key=value" lines on standard output ---

// One figure, with a decimal point whatever the locale (the application
// object takes the user's locale, whose decimal comma the driver would not
// read), written out at once so that it reaches the driver even when the
// child ends badly later.
void printFigure(const char *key, double value)
{
    const QByteArray line = QByteArray(key) + '=' + QByteArray::number(value, 'f', 2) + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

// Reads every column of every row of every table through the store's
// statements.
qint64 readEveryRow(SqliteDatabase &db)
{
    QStringList tables;
    {
        SqliteStatement list(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                                "AND name NOT LIKE 'sqlite_%'"));
        while (list.step())
            tables << list.column(0).toString();
    }
    qint64 values = 0;
    for (const QString &table : tables) {
        SqliteStatement rows(db, QStringLiteral("SELECT * FROM \"%1\"").arg(table));
        while (rows.step())
            for (int i = 0; i < rows.columnCount(); ++i)
                values += rows.column(i).isNull() ? 0 : 1;
    }
    return values;
}

int childFloor(const QString &plan)
{
    DumpCommand::WorkingPlan working(plan, QByteArray(DefaultArchivePassword));
    printFigure("values", double(readEveryRow(working.db())));
    return 0;
}

int childGenerate(const QString &plan, int runs)
{
    DumpCommand::WorkingPlan working(plan, QByteArray(DefaultArchivePassword));
    TTablasMgr mgr;
    mgr.BuildCatalogue(working.db());
    QElapsedTimer timer;
    timer.start();
    mgr.GenerateAll();
    printFigure("cold", msSince(timer));
    std::vector<double> warm;
    for (int i = 0; i < std::max(3, runs); ++i) {
        timer.start();
        mgr.GenerateAll();
        warm.push_back(msSince(timer));
    }
    printFigure("warm", median(warm));
    return 0;
}

// Measures the longest gap between ticks of a 5 ms timer: how long the event
// loop was held up.
class LoopWatch : public QObject {
public:
    LoopWatch()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
        m_timer.start();
        m_clock.start();
    }
    void restart()
    {
        m_longest = 0;
        m_last = m_clock.nsecsElapsed();
    }
    // Counts the stretch up to now too.
    double longestMs()
    {
        tick();
        return double(m_longest) / 1e6;
    }

private:
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

class SilentBoxes : public IMessageBoxes {
public:
    MsgResult show(const QString &, const QString &, MsgButtons, MsgIcon) override { return MsgResult::Yes; }
};

// The tables page after opening: the first switch to "Tablas" (sales
// brought in line with prices, generation, the first table shown and
// painted), the next tab of the group (a table not shown before), that table
// scrolled to its end and painted there, then copied to the clipboard, back
// to the first tab (shown before), and another group.
void measureTablesPage(TfrmMain &window)
{
    QElapsedTimer timer;
    TfrmTablas *page = nullptr;
    // Handles what the step posted, painting the window once.
    const auto shown = [&] {
        QCoreApplication::processEvents();
        page = window.tablesFrame();
    };
    timer.start();
    window.SelectPage(1, -1);
    shown();
    printFigure("tables", msSince(timer));
    if (!page)
        return;
    QTabBar *tabs = page->TabControl();
    if (tabs->count() > 1) {
        timer.start();
        tabs->setCurrentIndex(1);
        shown();
        printFigure("tab", msSince(timer));
        timer.start();
        page->RichView()->scrollToBottom();
        shown();
        printFigure("scroll", msSince(timer));
        timer.start();
        page->CopyTable();
        printFigure("copy", msSince(timer));
        timer.start();
        tabs->setCurrentIndex(0);
        shown();
        printFigure("tabagain", msSince(timer));
    }
    timer.start();
    window.SelectPage(1, 3);
    shown();
    printFigure("group", msSince(timer));
}

// The window opening the plan (and going through the tables page unless
// openOnly), on settings of a private folder.
void measureWindowChild(const QString &plan, bool openOnly, IMessageBoxes &boxes)
{
    QTemporaryDir settings;
    TConfig config(TConfig::Locations{settings.filePath("user.ini"), settings.filePath("data"),
                                      settings.filePath("machine"), settings.path()});
    SetupMainConfig(config);
    config.WriteLocalValue(TfrmMain::kShowStartupSetting, false);
    // The window goes before the file manager it stores the recent files
    // through (ProgramModules destroys them in that order).
    ProgramModules modules(config, QStringLiteral(ORV_BINARY_DIR "/data"), boxes);
    TfrmMain &window = modules.window();
    TfrmFile &file = modules.file();
    window.resize(1200, 800);
    window.show();
    window.Activate();
    QCoreApplication::processEvents();

    LoopWatch watch;
    QElapsedTimer timer;
    bool opened = false;
    watch.restart();
    timer.start();
    QTimer::singleShot(0, &window, [&] {
        window.OpenPlanCommand(plan);
        opened = true;
    });
    while (!opened || window.statusText() != QStringLiteral("Listo"))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    QCoreApplication::processEvents();
    printFigure("open", msSince(timer));
    printFigure("blocked", watch.longestMs());
    if (!openOnly)
        measureTablesPage(window);
    window.close();
    file.ClosePlan();
}

int childWindow(const QString &plan, bool openOnly)
{
    SilentBoxes boxes;
    SetMessageBoxes(&boxes);
    measureWindowChild(plan, openOnly, boxes);
    SetMessageBoxes(nullptr);
    return 0;
}

// --- the driver ---

struct Outcome {
    double ms = 0;
    double maxRssMb = 0;
    std::map<std::string, double> values;
    bool ok = false;
};

// Runs program with args, standard output into a pipe; the wall time, the
// peak memory and the key=value lines it printed.
Outcome runProcess(const QString &program, const QStringList &args, bool readValues = true)
{
    Outcome outcome;
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return outcome;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<QByteArray> storage{program.toLocal8Bit()};
    for (const QString &arg : args)
        storage.push_back(arg.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return outcome;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    QByteArray output;
    char buffer[65536];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        if (readValues)
            output.append(buffer, n);
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    outcome.ms = msSince(timer);
    outcome.maxRssMb = double(usage.ru_maxrss) / 1024.0;
    outcome.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    for (const QByteArray &line : output.split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0)
            outcome.values[line.left(eq).toStdString()] = line.mid(eq + 1).toDouble();
    }
    return outcome;
}

struct Row {
    int factor = 1;
    double open = 0, blocked = 0, tables = 0, tab = 0, tabAgain = 0, group = 0, scroll = 0, copy = 0;
    double cold = 0, warm = 0;
    double floor = 0, dump = 0, dumpRss = 0;
    bool ok = true;
};

// The window's figures: medians of runs fresh processes, each opening the
// plan and going through the tables page.
bool measureWindow(const QString &self, const QString &plan, int runs, Row &row)
{
    std::map<std::string, std::vector<double>> figures;
    bool ok = true;
    for (int i = 0; i < runs; ++i) {
        const Outcome window = runProcess(self, {QStringLiteral("--child-window"), plan});
        ok = ok && window.ok;
        for (const auto &[key, value] : window.values)
            figures[key].push_back(value);
    }
    const auto figure = [&figures](const char *key) { return median(figures[key]); };
    row.open = figure("open");
    row.blocked = figure("blocked");
    row.tables = figure("tables");
    row.tab = figure("tab");
    row.tabAgain = figure("tabagain");
    row.group = figure("group");
    row.scroll = figure("scroll");
    row.copy = figure("copy");
    return ok;
}

Row measure(const QString &self, const QString &orvalia, const QString &plan, int factor, int runs)
{
    Row row;
    row.factor = factor;
    const bool windowOk = measureWindow(self, plan, runs, row);
    const Outcome generate =
        runProcess(self, {QStringLiteral("--child-generate"), plan, QString::number(runs)});
    row.cold = generate.values.count("cold") ? generate.values.at("cold") : 0;
    row.warm = generate.values.count("warm") ? generate.values.at("warm") : 0;
    row.ok = windowOk && generate.ok;
    std::vector<double> floors, dumps;
    for (int i = 0; i < runs; ++i) {
        const Outcome floor = runProcess(self, {QStringLiteral("--child-floor"), plan});
        const Outcome dump = runProcess(orvalia, {QStringLiteral("--dump-tables"), plan}, false);
        row.ok = row.ok && floor.ok && dump.ok;
        floors.push_back(floor.ms);
        dumps.push_back(dump.ms);
        row.dumpRss = std::max(row.dumpRss, dump.maxRssMb);
    }
    row.floor = median(floors);
    row.dump = median(dumps);
    return row;
}

void printHeader(const char *title)
{
    std::printf("\n%s (times in ms; medians)\n", title);
    std::printf("| size | open | blocked | tables first | tab | tab again | group | scroll | copy | generate cold "
                "| generate warm | floor | dump | dump/floor | dump/large | dump peak MB |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    std::fflush(stdout);
}

// One row as soon as it is measured; large is the dump time of the first size.
void printRow(const Row &r, double large)
{
    std::printf("| %dx%s | %.0f | %.0f | %.0f | %.1f | %.1f | %.1f | %.1f | %.0f | %.1f | %.1f | %.0f | %.0f | %.2f "
                "| %.2f | %.0f |\n",
                r.factor, r.ok ? "" : " (failed)", r.open, r.blocked, r.tables, r.tab, r.tabAgain, r.group, r.scroll,
                r.copy, r.cold, r.warm,
                r.floor, r.dump, r.floor > 0 ? r.dump / r.floor : 0.0, large > 0 ? r.dump / large : 0.0, r.dumpRss);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    try {
        if (args.size() >= 3 && args.at(1) == u"--child-window") {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            QApplication app(argc, argv);
            return childWindow(args.at(2), args.size() > 3 && args.at(3) == u"--open-only");
        }
        if (args.size() >= 3 && args.at(1).startsWith(u"--child-")) {
            QCoreApplication app(argc, argv);
            if (args.at(1) == u"--child-floor")
                return childFloor(args.at(2));
            if (args.at(1) == u"--child-generate")
                return childGenerate(args.at(2), args.size() > 3 ? args.at(3).toInt() : 5);
            return 2;
        }
    } catch (const EOrvalia &e) {
        std::fprintf(stderr, "bench_bigplans: %s\n", qPrintable(e.message()));
        return 1;
    }

    QCoreApplication app(argc, argv);
    // The table's figures with a decimal point too, whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    int runs = 3;
    QString years = QStringLiteral("both");
    QString keep;
    bool plansOnly = false;
    std::vector<int> factors;
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i) == u"--runs" && i + 1 < args.size())
            runs = std::max(1, args.at(++i).toInt());
        else if (args.at(i) == u"--years" && i + 1 < args.size())
            years = args.at(++i);
        else if (args.at(i) == u"--keep" && i + 1 < args.size())
            keep = args.at(++i);
        else if (args.at(i) == u"--plans-only")
            plansOnly = true;
        else
            factors.push_back(std::max(1, args.at(i).toInt()));
    }
    if (factors.empty())
        factors = {1, 2, 4, 10, 20};
    const QString self = QCoreApplication::applicationFilePath();
    const QString orvalia = QStringLiteral(ORV_BINARY_DIR "/app/orvalia");

    QTemporaryDir temporary;
    const QString dir = keep.isEmpty() ? temporary.path() : keep;
    QDir().mkpath(dir);
    try {
        for (const bool fiveYears : {true, false}) {
            if ((fiveYears && years == u"1") || (!fiveYears && years == u"5"))
                continue;
            printHeader(fiveYears ? "Sales entered for five years" : "Sales entered for the first year");
            double large = 0;
            for (const int factor : factors) {
                const QString base = QStringLiteral("%1/plan-%2x-%3y").arg(dir).arg(factor).arg(fiveYears ? 5 : 1);
                BenchPlans::buildDatabase(base + ".db", factor, fiveYears);
                BenchPlans::writePlanFile(base + ".db", base + ".orv");
                QFile::remove(base + ".db");
                if (plansOnly)
                    continue;
                const Row row = measure(self, orvalia, base + ".orv", factor, runs);
                if (large == 0)
                    large = row.dump;
                printRow(row, large);
            }
        }
    } catch (const EOrvalia &e) {
        std::fprintf(stderr, "bench_bigplans: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
