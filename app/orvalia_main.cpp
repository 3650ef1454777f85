// orvalia: the business plan program.
//
//   orvalia [PLAN]               the program's window, opening PLAN when given
//                                (start-up: splash, main window, data module,
//                                plan file manager; then the event loop)
//   orvalia --dump-tables PLAN   the financial tables of PLAN as JSON on
//                                standard output; no window
//   orvalia --export-pdf OUT PLAN, --export-rtf OUT PLAN
//                                the plan report of PLAN written to OUT; no window
//   orvalia --export-chart ID OUT PLAN  the chart of table ID of PLAN written
//                                to OUT (.png .svg .pdf .bmp); no window
//
// Modes without a window print their errors in Spanish on standard error and
// exit with status 1.

#include "archivepassword.h"
#include "chartcommand.h"
#include "dumpcommand.h"
#include "errors.h"
#include "programinfo.h"
#include "reportcommand.h"
#include "terminationsignals.h"
#include "workingfolder.h"

#include "branding.h"
#include "dtmrules.h"
#include "helpviewer.h"
#include "icons.h"
#include "messages.h"
#include "orvaliaapplication.h"
#include "programfolder.h"
#include "qtmessageboxes.h"
#include "splashscreen.h"
#include "tconfig.h"
#include "tdtm.h"
#include "tfrmfile.h"
#include "tfrmmain.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <memory>

#include <cstdio>
#include <cstring>

namespace {

void setUpApplication()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Tarvo"));
    QCoreApplication::setApplicationName(QStringLiteral("Orvalia"));
    UseProgramLocale();
}

void printLine(const QString &text)
{
    std::fputs((text + u'\n').toUtf8().constData(), stderr);
}

void printError(const QString &message)
{
    printLine(QStringLiteral("Error: ") + message);
}

// Working databases left behind by a program that ended without cleaning up
// are removed at every start.
bool cleanWorkingFolder()
{
    try {
        WorkingFolder::cleanStale();
        return true;
    } catch (const EOrvalia &e) {
        printError(e.message());
        return false;
    }
}

// Where a batch mode may draw: never on a display, or on the offscreen
// platform unless another is asked for.
enum class BatchDrawing { None, OffscreenAlways, OffscreenByDefault };

// Before a batch mode creates its application: it never leaves a working
// copy behind, also when ended by a signal or by a reader that closed its
// pipe; a mode that draws needs fonts but no display, and Qt's own notes
// (such as a missing runtime folder) are not for the user.
void prepareBatch(BatchDrawing drawing)
{
    TerminationSignals::installBatchCleanup();
    if (drawing == BatchDrawing::OffscreenAlways
        || (drawing == BatchDrawing::OffscreenByDefault && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (drawing != BatchDrawing::None)
        QLoggingCategory::setFilterRules(QStringLiteral("default.warning=false"));
}

// After the application exists: the arguments counted (usage printed when
// they are not count), stale working copies removed, standard error opened.
bool startBatch(int count, const QString &usage, QFile &err)
{
    setUpApplication();
    if (QCoreApplication::arguments().size() != count) {
        printLine(QStringLiteral("Uso: orvalia ") + usage);
        return false;
    }
    return cleanWorkingFolder() && err.open(stderr, QIODevice::WriteOnly);
}

// The archive password is a setting of the program; until the settings are
// read in the batch modes, plans are read under its default.
QByteArray batchPassword()
{
    return QByteArray(DefaultArchivePassword);
}

int runDumpTables(int argc, char *argv[])
{
    prepareBatch(BatchDrawing::None);
    QCoreApplication app(argc, argv);
    QFile out;
    QFile err;
    if (!startBatch(3, QStringLiteral("--dump-tables PLAN"), err) || !out.open(stdout, QIODevice::WriteOnly))
        return 1;
    return DumpCommand::run(QCoreApplication::arguments().at(2), batchPassword(), out, err);
}

int runExportChart(int argc, char *argv[])
{
    prepareBatch(BatchDrawing::OffscreenAlways);
    QGuiApplication app(argc, argv);
    QFile err;
    if (!startBatch(5, QStringLiteral("--export-chart ID SALIDA PLAN"), err))
        return 1;
    const QStringList args = QCoreApplication::arguments();
    return ChartCommand::run(args.at(2), args.at(3), args.at(4), batchPassword(), err);
}

// --export-pdf OUT PLAN and --export-rtf OUT PLAN: the report without a
// window (fonts and pictures need a GUI application).
int runExportReport(int argc, char *argv[], ReportCommand::Format format)
{
    prepareBatch(BatchDrawing::OffscreenByDefault);
    QGuiApplication app(argc, argv);
    QFile err;
    const QString option = QCoreApplication::arguments().value(1);
    if (!startBatch(4, option + QStringLiteral(" SALIDA PLAN"), err))
        return 1;
    const QStringList args = QCoreApplication::arguments();
    return ReportCommand::run(format, args.at(2), args.at(3), batchPassword(), err);
}

// Options of the window mode used by developers to take pictures of the
// window: --screenshot FILE saves the window (or, with --start-screen, the
// start screen) to FILE once it has settled and ends the program; --page P
// and --item I choose the page shown first.
struct WindowOptions {
    QString plan;
    QString screenshot;
    int page = -1;
    int item = -1;
    bool startScreen = false;
    bool help = false;
};

bool parseWindowOptions(const QStringList &args, WindowOptions &options)
{
    for (int i = 1; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        const bool hasValue = i + 1 < args.size();
        if (arg == QLatin1String("--screenshot") && hasValue)
            options.screenshot = args.at(++i);
        else if (arg == QLatin1String("--page") && hasValue)
            options.page = args.at(++i).toInt();
        else if (arg == QLatin1String("--item") && hasValue)
            options.item = args.at(++i).toInt();
        else if (arg == QLatin1String("--start-screen"))
            options.startScreen = true;
        else if (arg == QLatin1String("--help-topic"))
            options.help = true;
        else if (arg.startsWith(QLatin1String("--")) || !options.plan.isEmpty())
            return false;
        else
            options.plan = arg;
    }
    return true;
}

void scheduleScreenshot(TfrmMain &window, const WindowOptions &options)
{
    QTimer::singleShot(1500, &window, [&window, options] {
        if (options.page >= 0)
            window.SelectPage(options.page, options.item);
        QTimer::singleShot(700, &window, [&window, options] {
            QWidget *shot = &window;
            if (options.help) {
                window.ShowContextHelp();
                shot = window.helpViewer();
            }
            QTimer::singleShot(300, &window, [shot, options] {
                shot->grab().save(options.screenshot);
                QCoreApplication::exit(0);
            });
        });
    });
}

// The program with its main window, opening the plan given as the only
// argument.
int runWindow(int argc, char *argv[])
{
    // A wrong command line is told before any window system is reached.
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    WindowOptions options;
    if (!parseWindowOptions(args, options)) {
        printLine(QStringLiteral("Uso: orvalia [PLAN] | orvalia --dump-tables PLAN"));
        return 1;
    }

    OrvaliaApplication app(argc, argv);
    setUpApplication();
    app.installSpanishTranslations();
    QApplication::setWindowIcon(OrvProgramIcon());
    QtMessageBoxes boxes;
    SetMessageBoxes(&boxes);
    if (!cleanWorkingFolder())
        return 1;

    const QString programFolder = ProgramDataFolder();
    const Branding branding = Branding::read(programFolder);
    // The splash deletes itself when it closes; one still open when the
    // program ends (ended early by a signal) is deleted below.
    QPointer<SplashScreen> splash = new SplashScreen(branding.splashPath);
    if (options.screenshot.isEmpty()) {
        splash->show();
        app.processEvents();
    }
    QApplication::setApplicationDisplayName(QString());

    int result = 0;
    try {
        TConfig config;
        SetupMainConfig(config);
        // Creation order: the main window, the data module (with its rules),
        // the plan file manager.
        auto window = std::make_unique<TfrmMain>(config, programFolder);
        Tdtm dtm;
        TDtmRules rules(dtm);
        TfrmFile file;
        // The window's pages observe the data module: the window goes first,
        // also when an error leaves this block.
        struct WindowFirst {
            std::unique_ptr<TfrmMain> &window;
            ~WindowFirst() { window.reset(); }
        } windowFirst{window};
        window->setModules(dtm, rules, file);
        // Ended by the system: no questions; unsaved work waits for the next
        // start. The plan is let go once the event loop has ended, never in
        // the middle of an operation that lets events run.
        bool terminated = false;
        TerminationSignals::onTerminate(&app, [&terminated] {
            terminated = true;
            QCoreApplication::exit(0);
        });
        window->setCommandLinePlan(options.plan);
        if (!options.screenshot.isEmpty()) {
            splash->close();
            if (options.startScreen) {
                config.WriteLocalValue(TfrmMain::kShowStartupSetting, true);
                QTimer::singleShot(1500, [&options] {
                    for (QWidget *w : QApplication::topLevelWidgets())
                        if (w->objectName() == QLatin1String("frmStartup") && w->isVisible()) {
                            w->grab().save(options.screenshot);
                            QCoreApplication::exit(0);
                        }
                });
            } else {
                scheduleScreenshot(*window, options);
            }
        }
        // The splash first, then the window (and over it the start screen).
        if (splash->isVisible())
            QObject::connect(splash, &QObject::destroyed, window.get(), [&window] { window->show(); });
        else
            window->show();
        result = app.exec();
        if (terminated)
            file.KeepForRecoveryAndForget();
        // The window goes first: it stores the recent files; then the file
        // manager closes a plan still open.
        window.reset();
    } catch (...) {
        OrvaliaApplication::showCurrentException();
        result = 1;
    }
    delete splash.data();
    SetMessageBoxes(nullptr);
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && std::strcmp(argv[1], "--dump-tables") == 0)
        return runDumpTables(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--export-pdf") == 0)
        return runExportReport(argc, argv, ReportCommand::Format::Pdf);
    if (argc > 1 && std::strcmp(argv[1], "--export-rtf") == 0)
        return runExportReport(argc, argv, ReportCommand::Format::Rtf);
    if (argc > 1 && std::strcmp(argv[1], "--export-chart") == 0)
        return runExportChart(argc, argv);
    return runWindow(argc, argv);
}
