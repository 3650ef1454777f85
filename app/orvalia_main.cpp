// orvalia: the business plan program. Its modes are listed once, in the
// usage text below (usageText), which --help prints.
//
// The window mode starts the splash, the program's modules and the main
// window, then runs the event loop. Modes without a window print their
// errors in Spanish on standard error and exit with status 1 when a plan or
// file cannot be read or written, 2 when the command line is wrong (an
// unknown option, a missing or extra argument), 0 otherwise.

#include "archivepassword.h"
#include "chartcommand.h"
#include "checkcommand.h"
#include "dumpcommand.h"
#include "errors.h"
#include "programinfo.h"
#include "reportcommand.h"
#include "terminationsignals.h"
#include "workingfolder.h"

#include "branding.h"
#include "helpviewer.h"
#include "icons.h"
#include "messages.h"
#include "orvaliaapplication.h"
#include "programfolder.h"
#include "programmodules.h"
#include "qtmessageboxes.h"
#include "splashscreen.h"
#include "tconfig.h"
#include "tfrmmain.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QFile>
#include <QPointer>
#include <QTimer>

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

// Exit status of a wrong command line.
constexpr int UsageError = 2;

// Every mode of the program, one line each, as --help prints it.
QString usageText()
{
    return QStringLiteral(
        "Uso: orvalia [PLAN]\n"
        "       orvalia OPCIÓN ARGUMENTOS\n"
        "\n"
        "  orvalia [PLAN]                         abre el programa y, si se indica, el plan\n"
        "  orvalia --dump-tables PLAN             escribe las tablas financieras del plan en JSON\n"
        "  orvalia --export-pdf SALIDA PLAN       escribe el informe del plan en PDF\n"
        "  orvalia --export-rtf SALIDA PLAN       escribe el informe del plan en RTF\n"
        "  orvalia --export-docx SALIDA PLAN      escribe el informe del plan como documento de Word (.docx)\n"
        "  orvalia --export-chart ID SALIDA PLAN  escribe el gráfico de la tabla ID (.png, .svg, .pdf o .bmp)\n"
        "  orvalia --check [--json] PLAN          revisa el plan y escribe lo encontrado, en texto o JSON\n"
        "  orvalia --help                         muestra esta ayuda\n"
        "  orvalia --version                      muestra la versión del programa\n"
        "\n"
        "Sin ventana, el programa termina con 0 si todo ha ido bien, 1 si un plan o un archivo\n"
        "no ha podido leerse o escribirse y 2 si la orden no está bien escrita.");
}

// The usage of one mode and where to find the others, on standard error.
int usageError(const QString &usage)
{
    printLine(QStringLiteral("Uso: orvalia ") + usage);
    printLine(QStringLiteral("Escriba «orvalia --help» para ver todas las opciones."));
    return UsageError;
}

// --help and --version: on standard output, exit 0.
int printToStdout(const QString &text)
{
    std::fputs((text + u'\n').toUtf8().constData(), stdout);
    return 0;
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

// After the application exists: the arguments counted (the usage printed
// and UsageError given when they are not count), stale working copies
// removed, standard error opened (1 when either fails); 0 when the mode may
// run.
int startBatch(int count, const QString &usage, QFile &err)
{
    setUpApplication();
    if (QCoreApplication::arguments().size() != count)
        return usageError(usage);
    return cleanWorkingFolder() && err.open(stderr, QIODevice::WriteOnly) ? 0 : 1;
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
    if (const int status = startBatch(3, QStringLiteral("--dump-tables PLAN"), err))
        return status;
    if (!out.open(stdout, QIODevice::WriteOnly))
        return 1;
    return DumpCommand::run(QCoreApplication::arguments().at(2), batchPassword(), out, err);
}

int runExportChart(int argc, char *argv[])
{
    prepareBatch(BatchDrawing::OffscreenAlways);
    QGuiApplication app(argc, argv);
    QFile err;
    if (const int status = startBatch(5, QStringLiteral("--export-chart ID SALIDA PLAN"), err))
        return status;
    const QStringList args = QCoreApplication::arguments();
    return ChartCommand::run(args.at(2), args.at(3), args.at(4), batchPassword(), err);
}

// --export-pdf, --export-rtf and --export-docx OUT PLAN: the report without a
// window (fonts and pictures need a GUI application).
int runExportReport(int argc, char *argv[], ReportCommand::Format format)
{
    prepareBatch(BatchDrawing::OffscreenByDefault);
    QGuiApplication app(argc, argv);
    QFile err;
    const QString option = QCoreApplication::arguments().value(1);
    if (const int status = startBatch(4, option + QStringLiteral(" SALIDA PLAN"), err))
        return status;
    const QStringList args = QCoreApplication::arguments();
    return ReportCommand::run(format, args.at(2), args.at(3), batchPassword(), err);
}

// --check [--json] PLAN: the findings of the plan check (fonts of the
// chapters' pictures need a GUI application, drawn offscreen).
int runCheck(int argc, char *argv[])
{
    const bool json = argc == 4 && std::strcmp(argv[2], "--json") == 0;
    if (!(argc == 3 && std::strncmp(argv[2], "--", 2) != 0) && !json)
        return usageError(QStringLiteral("--check [--json] PLAN"));
    prepareBatch(BatchDrawing::OffscreenAlways);
    QGuiApplication app(argc, argv);
    setUpApplication();
    QFile out;
    QFile err;
    if (!cleanWorkingFolder() || !err.open(stderr, QIODevice::WriteOnly) || !out.open(stdout, QIODevice::WriteOnly))
        return 1;
    return CheckCommand::run(QCoreApplication::arguments().constLast(), batchPassword(),
                             json ? CheckCommand::Format::Json : CheckCommand::Format::Text, out, err);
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
        printLine(usageText());
        return UsageError;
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
        // The plan session and the window over it; they go in reverse when
        // this block is left, the window first, also when an error leaves it.
        ProgramModules modules(config, programFolder, boxes);
        TfrmMain *window = &modules.window();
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
            QObject::connect(splash, &QObject::destroyed, window, [window] { window->show(); });
        else
            window->show();
        result = app.exec();
        if (terminated)
            modules.file().KeepForRecoveryAndForget();
        // Leaving the block, the window goes first (it stores the recent
        // files); then the file manager closes a plan still open.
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
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
        return printToStdout(usageText());
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
        return printToStdout(QStringLiteral("Orvalia ") + ProgramVersion());
    if (argc > 1 && std::strcmp(argv[1], "--dump-tables") == 0)
        return runDumpTables(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--export-pdf") == 0)
        return runExportReport(argc, argv, ReportCommand::Format::Pdf);
    if (argc > 1 && std::strcmp(argv[1], "--export-rtf") == 0)
        return runExportReport(argc, argv, ReportCommand::Format::Rtf);
    if (argc > 1 && std::strcmp(argv[1], "--export-docx") == 0)
        return runExportReport(argc, argv, ReportCommand::Format::Docx);
    if (argc > 1 && std::strcmp(argv[1], "--export-chart") == 0)
        return runExportChart(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--check") == 0)
        return runCheck(argc, argv);
    return runWindow(argc, argv);
}
