// TfrmMain: creation of the window — commands, menus, toolbars, pages,
// navigation panel and status bar. The commands themselves are in
// tfrmmaincommands.cpp.

#include "tfrmmain.h"
#include "reviewpanel.h"

#include "branding.h"
#include "colorpicker.h"
#include "dataentrypages.h"
#include "helpviewer.h"
#include "icons.h"
#include "navigationpanel.h"
#include "plansession.h"
#include "pricesales.h"
#include "programinfo.h"
#include "qtplanfiledialogs.h"
#include "resultpages.h"
#include "shellopen.h"
#include "tablegroups.h"
#include "tconfig.h"
#include "tconfigformbinder.h"
#include "tdtm.h"
#include "tfrmcheckversion.h"
#include "tfrmfile.h"
#include "tfrmgraficos.h"
#include "tfrmnavegador.h"
#include "tfrmtablas.h"
#include "ttablasmgr.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <utility>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QToolButton>

// Key under which the program version is stored; resetToolbarsOnNewVersion compares it with the
// running version to decide whether the saved toolbar layout may be restored.
const QString TfrmMain::kVersionSetting = QStringLiteral("Version");
// Key of the navigation bar's visibility, written by the "Barra de &navegación" toggle and read at
// start-up with true as the default.
const QString TfrmMain::kNavBarSetting = QStringLiteral("NavBar");
const QString TfrmMain::kShowStartupSetting = QStringLiteral("ShowStartupForm");

namespace {

// Entries of the "Datos" navigation group and of the menu that repeats them;
// the table and chart groups are those of their pages (tablegroups.h).
const char *const kDatosEntries[] = {"Datos básicos", "Productos", "Ventas",   "Gastos",
                                     "Personal",      "Inversiones", "Financiación"};

// Reads the caps lock and num lock lights of the keyboard (Linux LED class
// devices); false when the system does not tell.
bool ledOn(const QString &suffix)
{
    // Each keyboard LED is a directory here; a missing directory gives an empty list, so the
    // function returns false.
    const QDir leds(QStringLiteral("/sys/class/leds"));
    for (const QString &name : leds.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // Only LEDs whose name ends with the suffix count. The suffix "::capslock" matches the
        // caps lock LED of every keyboard.
        if (!name.endsWith(suffix))
            continue;
        QFile brightness(leds.filePath(name + QStringLiteral("/brightness")));
        // A brightness other than "0" means lit. One lit LED is enough for true, and a file that
        // cannot be opened is passed over.
        if (brightness.open(QIODevice::ReadOnly) && brightness.readAll().trimmed() != "0")
            return true;
    }
    return false;
}

} // namespace

// The create* steps must run in this order. Menus look up the actions, toolbars use the page
// button group and the "mnuBarras" menu, pages fill the "Navegador" toolbar, and the navigation
// panel goes into the central layout made by createPages.
TfrmMain::TfrmMain(TConfig &config, const QString &programFolder, QWidget *parent)
    : QMainWindow(parent), m_config(config), m_programFolder(programFolder)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Tarvo Orvalia"));
    setWindowIcon(OrvProgramIcon());
    setDockNestingEnabled(false);

    createActions();
    createMenus();
    createToolBars();
    createPages();
    createNavigation();
    createStatusBar();

    // The toolbars are laid out anew once per program version.
    resetToolbarsOnNewVersion();
    applyBranding();
    // The title is taken after branding, so a branded name becomes the application title.
    m_applicationTitle = windowTitle();
    QApplication::setApplicationDisplayName(QString());
    SetStatusText(QStringLiteral("Bienvenido a") + u' ' + windowTitle());
    // The quick help lines come from a file in the program folder, named by
    // QuickHelpLines::kFileName.
    m_quickHelp.load(QDir(m_programFolder).filePath(QLatin1String(QuickHelpLines::kFileName)));
    // Applied after createStatusBar and createNavigation because setNavigationBarVisible uses the
    // panel and the toggle action.
    setNavigationBarVisible(m_config.ReadLocalValue(kNavBarSetting, true).toBool());
    // Without a plan the pages are disabled before the first is shown, which
    // then says how to begin.
    UpdateCommandStates();
    SelectPage(ContextHelp::Datos, 0);
    setMinimumHeight(kMinHeight);
    setMinimumWidthForNavBar();
    // The date panel is set once, in the short date format of the current locale. It is not
    // updated while the program runs.
    m_dateLabel->setText(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));

    // The window owns the default file dialogs, and m_dialogs points at them. The company name is
    // asked for on each call through the lambda, so it follows the current plan.
    auto dialogs = std::make_unique<QtPlanFileDialogs>(this);
    dialogs->CompanyName = [this] { return CompanyName(); };
    m_ownDialogs = std::move(dialogs);
    m_dialogs = m_ownDialogs.get();

    // Window bounds: restored once built, stored when the window goes.
    m_bounds = std::make_unique<TConfigFormBinder>(m_config, this, objectName());
    // Called once every widget exists, so the restored bounds apply to the finished window.
    m_bounds->Loaded();

    // The keyboard state panel follows the lock keys as they are pressed.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
    updateKeyState();
    // The command states are worked out again now that the dialogs, the bounds and the key panel
    // are in place.
    UpdateCommandStates();
}

TfrmMain::~TfrmMain()
{
    // The window hears the session no more; the recent files are kept; the
    // bounds are stored by the binder.
    m_sessionEvents.clear();
    // With a session, the file object is told the program is ending and loses its dialogs before
    // the recent files are written, so it shows no dialog during shutdown.
    if (m_session) {
        m_session->setStatusReport(nullptr);
        m_file->setProgramEnding(true);
        m_file->setDialogs(nullptr);
        m_file->WriteRecentFiles();
    }
    // The pages and the table frame refer to the price logic, the context
    // and the table manager, which are members: they go first. Removing a
    // page's tab changes the current page, whose handler must neither run
    // nor find the pages half deleted.
    if (m_pgcDatos)
        disconnect(m_pgcDatos, nullptr, this, nullptr);
    // The list is emptied before its pages are deleted, so any code that reads m_dataPages during
    // the deletion finds it empty instead of finding deleted pages.
    const QList<TDataEntryPage *> pages = std::exchange(m_dataPages, {});
    qDeleteAll(pages);
    // Deleted by hand and set to null before the members it refers to are destroyed. Later checks
    // of m_frmTablas then see null.
    delete m_frmTablas;
    m_frmTablas = nullptr;
    // Resetting the binder here stores the bounds while the window and its children still exist.
    m_bounds.reset();
    // The help viewer is made without a parent in this file, so no widget owns it and it is
    // deleted here.
    if (m_help)
        delete m_help;
}

// Every command has the window as parent and is registered in m_commands with its context, which
// decides when it is enabled. An empty icon name or shortcut leaves that part unset.
QAction *TfrmMain::makeAction(const QString &name, const QString &text, const QString &icon,
                              const QKeySequence &shortcut, CommandContext context)
{
    auto *action = m_commands.add(name, new QAction(text, this), context);
    if (!icon.isEmpty())
        action->setIcon(OrvIcon(icon));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    // The status tip is the caption without mnemonics or an ellipsis; for example, "&Abrir..."
    // becomes "Abrir".
    action->setStatusTip(QString(text).remove(u'&').remove(QStringLiteral("...")));
    return action;
}

// The command registry is searched first. findChild covers other actions, such as the toolbar
// toggles renamed "actVerPlan" and the like, which belong to toolbars inside the window.
QAction *TfrmMain::action(const QString &objectName) const
{
    if (QAction *command = m_commands.action(objectName))
        return command;
    return findChild<QAction *>(objectName);
}

QToolBar *TfrmMain::toolBar(const QString &objectName) const
{
    return findChild<QToolBar *>(objectName);
}

void TfrmMain::createActions()
{
    // Archivo
    connect(makeAction("actNuevo", "&Nuevo", "document-new", QKeySequence("Ctrl+U")),
            &QAction::triggered, this, &TfrmMain::NewPlanCommand);
    connect(makeAction("actAbrir", "&Abrir...", "document-open", QKeySequence("Ctrl+A")),
            &QAction::triggered, this, &TfrmMain::OpenCommand);
    connect(makeAction("actGuardar", "&Guardar", "document-save", QKeySequence("Ctrl+G"),
                       CommandContext::ModifiedPlan),
            &QAction::triggered, this, &TfrmMain::SaveCommand);
    connect(makeAction("actGuardarComo", "G&uardar como...", "document-save-as", {}, CommandContext::Plan),
            &QAction::triggered, this, &TfrmMain::SaveAsCommand);
    connect(makeAction("actCerrar", "&Cerrar", {}, {}, CommandContext::Plan), &QAction::triggered, this,
            &TfrmMain::CloseCommand);
    // Shared by preview and print. The command is disabled while the report is made, and it is
    // enabled again whether or not the pending edits were posted.
    const auto print = [this](bool preview) {
        QAction *command = action(preview ? "actVistaPreliminar" : "actImprimir");
        command->setEnabled(false);
        // If the pending edits cannot be posted, nothing is printed. An unset OnPrintReport still
        // lets the results be prepared.
        const bool posted = postPendingEdits();
        if (posted) {
            PrepareResults();
            if (OnPrintReport)
                OnPrintReport(preview);
        }
        command->setEnabled(true);
    };
    connect(makeAction("actVistaPreliminar", "&Vista preliminar", "document-print-preview", {},
                       CommandContext::PrintablePlan),
            &QAction::triggered, this, [print] { print(true); });
    connect(makeAction("actImprimir", "&Imprimir", "document-print", QKeySequence("Ctrl+P"),
                       CommandContext::PrintablePlan),
            &QAction::triggered, this, [print] { print(false); });
    // "Salir" only asks the window to close, so closeEvent can still keep the window open when the
    // plan is not closed.
    connect(makeAction("actSalir", "&Salir", "system-log-out"), &QAction::triggered, this,
            &QWidget::close);

    // Edición: the writing editor's commands; the editor connects and
    // enables them.
    makeAction("actDeshacer", "&Deshacer", "edit-undo", QKeySequence::Undo, CommandContext::Owned);
    makeAction("actRehacer", "&Rehacer", "edit-redo", QKeySequence::Redo, CommandContext::Owned);
    makeAction("actCortar", "Cor&tar", "edit-cut", QKeySequence::Cut, CommandContext::Owned);
    makeAction("actCopiar", "&Copiar", "edit-copy", QKeySequence::Copy, CommandContext::Owned);
    makeAction("actPegar", "&Pegar", "edit-paste", QKeySequence::Paste, CommandContext::Owned);
    makeAction("actSeleccionarTodo", "Seleccionar t&odo", "edit-select-all",
               QKeySequence(QStringLiteral("Ctrl+E")), CommandContext::Owned);

    // Ver
    QAction *navBar = makeAction("actBarraNavegacion", "Barra de &navegación");
    // The toggle is checkable so its check mark can show the bar's state. setNavigationBarVisible
    // also sets the check mark when the state changes elsewhere.
    navBar->setCheckable(true);
    connect(navBar, &QAction::triggered, this, [this](bool on) {
        setNavigationBarVisible(on);
        // Saved on each change and read back by the constructor on the next start.
        m_config.WriteLocalValue(kNavBarSetting, on);
    });

    // Plan
    connect(makeAction("actPropiedades", "&Propiedades", "document-properties", {}, CommandContext::Plan),
            &QAction::triggered, this, &TfrmMain::PropertiesCommand);
    connect(makeAction("actRevision", "Re&visión del plan", "dialog-warning", {}, CommandContext::Plan),
            &QAction::triggered, this,
            [this] { m_review->Open(); });
    QAction *redaccion = makeAction("actRedaccion", "&Redacción", "accessories-text-editor",
                                    QKeySequence("Ctrl+R"), CommandContext::Plan);
    connect(redaccion, &QAction::triggered, this,
            [this] { SelectPage(ContextHelp::Redaccion, -1); });

    // Datos, Tablas, Gráficos: the navigation entries
    for (int i = 0; i < 7; ++i) {
        QAction *a = makeAction(QStringLiteral("actDatos%1").arg(i),
                                QString::fromUtf8(kDatosEntries[i]));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, i] { SelectPage(ContextHelp::Datos, i); });
        m_actDatos.append(a);
    }
    // The table and chart commands count from 1. "actTablas1" takes the caption of group 0 and
    // asks SelectPage for index 1.
    for (int i = 1; i <= TableGroups().size(); ++i) {
        QAction *a = makeAction(QStringLiteral("actTablas%1").arg(i),
                                TableGroups().at(i - 1).CommandCaption());
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, i] { SelectPage(ContextHelp::Tablas, i); });
        m_actTablas.append(a);
    }
    for (int i = 1; i <= ChartGroups().size(); ++i) {
        QAction *a = makeAction(QStringLiteral("actGraficos%1").arg(i),
                                ChartGroups().at(i - 1).CommandCaption());
        a->setCheckable(true);
        connect(a, &QAction::triggered, this,
                [this, i] { SelectPage(ContextHelp::Graficos, i); });
        m_actGraficos.append(a);
    }
    connect(makeAction("actImprimirDatos", "Imprimir datos", "document-print", {}, CommandContext::DataPage),
            &QAction::triggered, this,
            &TfrmMain::PrintDataCommand);

    // Formato: the writing editor's commands.
    makeAction("actFuente", "&Fuente...", "preferences-desktop-font", {}, CommandContext::Owned);
    makeAction("actParrafo", "&Párrafo...", "format-justify-left", {}, CommandContext::Owned);
    makeAction("actTabla", "&Tabla...", "x-office-spreadsheet", {}, CommandContext::Owned);
    makeAction("actPropiedadesTabla", "P&ropiedades de la tabla...", {}, {}, CommandContext::Owned);
    makeAction("actOpcionesOrtografia", "&Opciones de ortografía...", {}, {}, CommandContext::Owned);

    // ?
    connect(makeAction("actAyuda", "A&yuda", "help-browser", QKeySequence(Qt::Key_F1)),
            &QAction::triggered, this, &TfrmMain::ShowContextHelp);
    connect(makeAction("actIndice", "&Indice"), &QAction::triggered, this,
            &TfrmMain::ShowHelpIndex);
    connect(makeAction("actBienvenida", "&Pantalla de bienvenida", "go-home"),
            &QAction::triggered, this, &TfrmMain::ShowStartScreen);
    connect(makeAction("actWeb", "&Orvalia en internet", "internet-web-browser"),
            &QAction::triggered, this,
            [] { ShellOpen(QStringLiteral("https://www.tarvo.es/orvalia/")); });
    connect(makeAction("actSoporte", "&Soporte técnico", "applications-internet"),
            &QAction::triggered, this,
            [] { ShellOpen(QStringLiteral("https://www.tarvo.es/orvalia/soporte/")); });
    // Each use creates a new dialog owned by the window. show() does not block, and showing the
    // dialog is what starts the version request.
    connect(makeAction("actActualizacion", "&Comprobar si existe una actualización",
                       "system-software-update"),
            &QAction::triggered, this, [this] {
                auto *dialog = new TfrmCheckVersion(m_config, this);
                dialog->setModal(true);
                dialog->show();
            });
    connect(makeAction("actAcercaDe", "Acerca de...", "dialog-information"), &QAction::triggered,
            this, [this] {
                // The running version goes into the %1 of the text.
                QMessageBox::about(this, QStringLiteral("Acerca de Orvalia"),
                                   QStringLiteral("<h3>Tarvo Orvalia</h3><p>Versión %1</p>"
                                                  "<p>Plan de negocio para la pequeña empresa."
                                                  "</p><p>Iconos: Tango (dominio público).</p>")
                                       .arg(ProgramVersion()));
            });

    // Principal: "Subvenciones" opens the web page.
    connect(makeAction("actSubvenciones", "Subvenciones", "internet-web-browser"),
            &QAction::triggered, this, [this] { SelectPage(ContextHelp::Web, -1); });

    // Plan: the four page buttons, one of them pressed.
    m_pageButtons = new QActionGroup(this);
    m_pageButtons->setExclusive(true);
    const struct {
        const char *name, *text, *icon;
    } pages[] = {{"actPaginaDatos", "Datos", "x-office-address-book"},
                 {"actPaginaTablas", "Tablas", "x-office-spreadsheet"},
                 {"actPaginaGraficos", "Gráficos", "x-office-presentation"},
                 {"actPaginaRedaccion", "&Redacción", "x-office-document"}};
    // The page numbers 0 to 3 follow the order of the table above: Datos, Tablas, Gráficos,
    // Redacción.
    for (int page = 0; page < 4; ++page) {
        QAction *a = makeAction(QLatin1String(pages[page].name), QString::fromUtf8(pages[page].text),
                                pages[page].icon, {}, CommandContext::Plan);
        a->setCheckable(true);
        m_pageButtons->addAction(a);
        connect(a, &QAction::triggered, this, [this, page] { pageButtonChecked(page); });
    }
}

// Every command named here must already have been made by createActions, since action() looks each
// one up by its object name.
void TfrmMain::createMenus()
{
    QMenuBar *bar = menuBar();
    QMenu *archivo = bar->addMenu(QStringLiteral("Archivo"));
    archivo->setObjectName(QStringLiteral("mnuArchivo"));
    archivo->addAction(action("actNuevo"));
    archivo->addAction(action("actAbrir"));
    m_mnuRecent = archivo->addMenu(QStringLiteral("A&brir reciente"));
    m_mnuRecent->setObjectName(QStringLiteral("mnuAbrirReciente"));
    m_mnuRecent->setIcon(OrvIcon(QStringLiteral("document-open")));
    archivo->addSeparator();
    archivo->addAction(action("actGuardar"));
    archivo->addAction(action("actGuardarComo"));
    archivo->addAction(action("actCerrar"));
    archivo->addSeparator();
    archivo->addAction(action("actVistaPreliminar"));
    archivo->addAction(action("actImprimir"));
    archivo->addSeparator();
    archivo->addAction(action("actSalir"));

    m_mnuEdicion = bar->addMenu(QStringLiteral("&Edición"));
    m_mnuEdicion->setObjectName(QStringLiteral("mnuEdicion"));
    // An empty name in the list stands for a separator. The same convention is used for the
    // "&Formato" menu and the "Principal" toolbar.
    for (const char *name : {"actDeshacer", "actRehacer", "", "actCortar", "actCopiar",
                             "actPegar", "", "actSeleccionarTodo"}) {
        if (*name)
            m_mnuEdicion->addAction(action(QLatin1String(name)));
        else
            m_mnuEdicion->addSeparator();
    }

    QMenu *ver = bar->addMenu(QStringLiteral("&Ver"));
    ver->setObjectName(QStringLiteral("mnuVer"));
    ver->addAction(action("actBarraNavegacion"));
    QMenu *barras = ver->addMenu(QStringLiteral("&Barras de botones"));
    barras->setObjectName(QStringLiteral("mnuBarras"));
    barras->setProperty("toolbarToggles", true);

    m_mnuPlan = bar->addMenu(QStringLiteral("&Plan"));
    m_mnuPlan->setObjectName(QStringLiteral("mnuPlan"));
    m_mnuPlan->addAction(action("actPropiedades"));
    m_mnuPlan->addAction(action("actRedaccion"));
    m_mnuPlan->addAction(action("actRevision"));

    m_mnuDatos = bar->addMenu(QStringLiteral("&Datos"));
    m_mnuDatos->setObjectName(QStringLiteral("mnuDatos"));
    // The menu holds the same action objects as the navigation commands, so the check marks and
    // enabled states are shared.
    m_mnuDatos->addActions(m_actDatos);
    m_mnuDatos->addSeparator();
    m_mnuDatos->addAction(action("actImprimirDatos"));
    m_mnuTablas = bar->addMenu(QStringLiteral("&Tablas"));
    m_mnuTablas->setObjectName(QStringLiteral("mnuTablas"));
    m_mnuTablas->addActions(m_actTablas);
    m_mnuGraficos = bar->addMenu(QStringLiteral("&Gráficos"));
    m_mnuGraficos->setObjectName(QStringLiteral("mnuGraficos"));
    m_mnuGraficos->addActions(m_actGraficos);

    m_mnuFormato = bar->addMenu(QStringLiteral("&Formato"));
    m_mnuFormato->setObjectName(QStringLiteral("mnuFormato"));
    for (const char *name : {"actFuente", "actParrafo", "actTabla", "actPropiedadesTabla", "",
                             "actOpcionesOrtografia"}) {
        if (*name)
            m_mnuFormato->addAction(action(QLatin1String(name)));
        else
            m_mnuFormato->addSeparator();
    }

    QMenu *ayuda = bar->addMenu(QStringLiteral("&?"));
    ayuda->setObjectName(QStringLiteral("mnuAyuda"));
    ayuda->addAction(action("actAyuda"));
    ayuda->addAction(action("actIndice"));
    ayuda->addAction(action("actBienvenida"));
    ayuda->addSeparator();
    ayuda->addAction(action("actWeb"));
    ayuda->addAction(action("actSoporte"));
    ayuda->addAction(action("actActualizacion"));
    ayuda->addSeparator();
    ayuda->addAction(action("actAcercaDe"));
}

void TfrmMain::createToolBars()
{
    // Every toolbar gets 22-pixel icons and can be moved. The "Plan" bar then raises its icons to
    // 32 pixels, and "Ayuda" is fixed in place.
    const auto makeBar = [this](const char *name, const QString &title) {
        auto *bar = new QToolBar(title, this);
        bar->setObjectName(QLatin1String(name));
        bar->setIconSize(QSize(22, 22));
        bar->setMovable(true);
        return bar;
    };

    m_tbPlan = makeBar("tbPlan", QStringLiteral("Plan"));
    m_tbPlan->setIconSize(QSize(32, 32));
    m_tbPlan->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_tbPlan->addActions(m_pageButtons->actions());
    // A button only exists once its action has been added, so the minimum width is set after
    // addActions.
    for (QAction *a : m_pageButtons->actions())
        if (QWidget *button = m_tbPlan->widgetForAction(a))
            button->setMinimumWidth(72);

    m_tbPrincipal = makeBar("tbPrincipal", QStringLiteral("Principal"));
    m_tbPrincipal->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const char *name : {"actNuevo", "actAbrir", "actGuardar", "", "actPropiedades", "",
                             "actVistaPreliminar", "actImprimir", "", "actRevision", "actSubvenciones",
                             "actAyuda"}) {
        if (*name)
            m_tbPrincipal->addAction(action(QLatin1String(name)));
        else
            m_tbPrincipal->addSeparator();
    }

    addToolBar(Qt::TopToolBarArea, m_tbPlan);
    addToolBar(Qt::TopToolBarArea, m_tbPrincipal);

    // Context toolbars: their commands belong to the frames of their pages.
    m_tbTablas = makeBar("tbTablas", QStringLiteral("Tablas"));
    m_tbGraficos = makeBar("tbGraficos", QStringLiteral("Gráficos"));
    m_tbProcesador = makeBar("tbProcesador", QStringLiteral("Procesador"));
    m_tbNavegador = makeBar("tbNavegador", QStringLiteral("Navegador"));
    // The context toolbars start hidden. Their toggle actions are hidden too, so they are shown
    // only by the code that picks a page, not from the toolbar menu.
    for (QToolBar *bar : {m_tbTablas, m_tbGraficos, m_tbProcesador, m_tbNavegador}) {
        addToolBar(Qt::TopToolBarArea, bar);
        bar->toggleViewAction()->setVisible(false);
        bar->hide();
    }

    // The break puts the "Ayuda" strip on a row of its own under the other toolbars.
    addToolBarBreak(Qt::TopToolBarArea);
    m_tbAyuda = makeBar("tbAyuda", QStringLiteral("Ayuda"));
    m_tbAyuda->setMovable(false);
    auto *strip = new QWidget(m_tbAyuda);
    auto *stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(4, 1, 4, 1);
    auto *info = new QLabel(strip);
    info->setPixmap(OrvIcon(QStringLiteral("dialog-information")).pixmap(16, 16));
    m_quickHelpLabel = new QLabel(strip);
    m_quickHelpLabel->setObjectName(QStringLiteral("lblAyudaRapida"));
    // An Ignored width lets long quick help text be cut off instead of widening the window.
    m_quickHelpLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_quickHelpLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    stripLayout->addWidget(info);
    stripLayout->addWidget(m_quickHelpLabel, 1);
    strip->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_tbAyuda->addWidget(strip);
    addToolBar(Qt::TopToolBarArea, m_tbAyuda);

    // The toggles of "&Barras de botones": "&Plan", "P&rincipal", "&Ayuda";
    // they follow their toolbars whichever way these are shown or hidden.
    QMenu *barras = findChild<QMenu *>(QStringLiteral("mnuBarras"));
    const struct {
        QToolBar *bar;
        const char *name, *text;
    } toggles[] = {{m_tbPlan, "actVerPlan", "&Plan"},
                   {m_tbPrincipal, "actVerPrincipal", "P&rincipal"},
                   {m_tbAyuda, "actVerAyuda", "&Ayuda"}};
    for (const auto &t : toggles) {
        // Each toolbar's own toggle action is renamed and relabelled. Qt keeps its check mark in
        // step with the bar's visibility.
        QAction *toggle = t.bar->toggleViewAction();
        toggle->setObjectName(QLatin1String(t.name));
        toggle->setText(QString::fromUtf8(t.text));
        barras->addAction(toggle);
    }
}

void TfrmMain::createPages()
{
    auto *central = new QWidget(this);
    auto *layout = new QHBoxLayout(central);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(4);

    // The stack's pages are added in this order: 0 Datos, 1 Tablas, 2 Gráficos, 3 the writing
    // page, 4 the web page.
    m_pages = new QStackedWidget(central);
    m_pages->setObjectName(QStringLiteral("pgcMain"));

    // 0 Datos: the seven data-entry pages arrive with the data module
    // (createDataPages).
    m_pgcDatos = new QTabWidget(m_pages);
    m_pgcDatos->setObjectName(QStringLiteral("pgcDatos"));
    m_pgcDatos->setDocumentMode(false);
    // dataPageChanged is disconnected again by the destructor before the pages are deleted.
    connect(m_pgcDatos, &QTabWidget::currentChanged, this, &TfrmMain::dataPageChanged);
    m_pages->addWidget(m_pgcDatos);

    // 1 Tablas: the table frame arrives with the data module and the table
    // manager (createTablesFrame).
    m_tablasPage = new QWidget(m_pages);
    m_tablasPage->setObjectName(QStringLiteral("pagTablas"));
    auto *tablasLayout = new QVBoxLayout(m_tablasPage);
    tablasLayout->setContentsMargins(0, 0, 0, 0);
    m_pages->addWidget(m_tablasPage);
    // The charts page starts as a plain page. createChartsFrame later swaps in the real frame at
    // the same index.
    m_frmGraficos = CreateChartsPage(m_pages);
    m_pages->addWidget(m_frmGraficos);
    m_pages->addWidget(CreateWritingPage(m_pages));
    auto *web = new TfrmNavegador(
        QDir(m_programFolder).filePath(QStringLiteral("html/home_ayudas_offline.htm")), *this,
        m_pages);
    // The web page's commands go on the "Navegador" toolbar, which createToolBars must already
    // have made.
    m_tbNavegador->addActions(web->commands());
    m_pages->addWidget(web);

    layout->addWidget(m_pages, 1);
    setCentralWidget(central);
}

void TfrmMain::createDataPages()
{
    // The context needs the data module, the rules and the price logic, so this can only run once
    // those members are set.
    m_dataContext = std::make_unique<DataEntryContext>(
        DataEntryContext{*m_dtm, *m_rules, *this, *m_prices});
    // Signals are blocked while the tabs are added and the first one is selected. Otherwise adding
    // the first tab, which changes the current index from -1 to 0, would call dataPageChanged
    // while the pages were half built. The blocker is released at the end of the function.
    const QSignalBlocker block(m_pgcDatos);
    for (int i = 0; i < DataEntryPageCount; ++i) {
        TDataEntryPage *page = CreateDataEntryPage(i, *m_dataContext, m_pgcDatos);
        m_dataPages.append(page);
        m_pgcDatos->addTab(page, page->caption());
    }
    m_pgcDatos->setCurrentIndex(0);
}

void TfrmMain::createTablesFrame()
{
    m_frmTablas = new TfrmTablas(*m_dtm, *m_tablas, m_tablasPage);
    m_frmTablas->setObjectName(QStringLiteral("frmTablas1"));
    m_tablasPage->layout()->addWidget(m_frmTablas);
    m_frmTablas->SetStatusReport(this);
    m_frmTablas->ShowQuickHelp = [this](int line) { ShowQuickHelp(line); };
    // The help viewer is created on first use and then shared with the charts frame, which creates
    // it in the same way.
    m_frmTablas->ShowHelp = [this](int context) {
        if (!m_help)
            m_help = new HelpViewer(QDir(m_programFolder).filePath(QStringLiteral("help")));
        m_help->showTopic(context);
    };
    m_frmTablas->PrepareResults = [this] { PrepareResults(); };
    m_frmTablas->SetDesignsFile(QDir(m_programFolder).filePath(QStringLiteral("DiseñoTabla.xml")));

    // The frame's commands on the "Tablas" toolbar and at the end of the
    // "&Tablas" menu; the colour item sets the background of the table shown.
    const QList<QAction *> commands = m_frmTablas->Actions();
    // The icons are paired with the frame's commands by position: print, table, font, copy.
    const char *const icons[] = {"document-print", "x-office-spreadsheet",
                                 "preferences-desktop-font", "edit-copy"};
    for (int i = 0; i < commands.size(); ++i)
        commands.at(i)->setIcon(OrvIcon(QLatin1String(icons[i])));
    m_tbTablas->addActions(commands);
    // The pointer is kept in m_tableColor so showTableColor can update the picker.
    auto *color = m_tableColor = new TColorPicker(true, m_tbTablas);
    color->setObjectName(QStringLiteral("cmbColorTabla"));
    color->setToolTip(QStringLiteral("Color de fondo de la tabla"));
    m_tbTablas->addWidget(color);
    // A picked colour becomes the base colour of the table shown. Nothing happens once the table
    // frame is gone.
    connect(color, &TColorPicker::ColorPicked, this, [this](qint32 value) {
        if (m_frmTablas)
            m_frmTablas->SetStyleColor(TColorKind::Base, value);
    });
    // Changing the table tab updates the picker to the new table's background.
    connect(m_frmTablas->TabControl(), &QTabBar::currentChanged, this,
            &TfrmMain::showTableColor);
    m_mnuTablas->addSeparator();
    m_mnuTablas->addActions(m_frmTablas->MenuActions());
}

void TfrmMain::createChartsFrame()
{
    // The chart frame takes the place of the empty "Gráficos" page.
    auto *frame = new TfrmGraficos(*m_dtm, *m_tablas, m_pages);
    frame->setObjectName(QStringLiteral("frmGraficos1"));
    // Inserting at the placeholder's index pushes the placeholder up one place before it is
    // removed. For example, placeholder at 2: the frame goes in at 2, the placeholder moves to 3
    // and is removed, and the frame keeps page index 2.
    const int index = m_pages->indexOf(m_frmGraficos);
    m_pages->insertWidget(index, frame);
    m_pages->removeWidget(m_frmGraficos);
    // removeWidget does not delete the widget, so the placeholder is deleted here.
    delete m_frmGraficos;
    m_frmGraficos = frame;
    frame->ShowQuickHelp = [this](int line) { ShowQuickHelp(line); };
    frame->ShowHelp = [this](int context) {
        if (!m_help)
            m_help = new HelpViewer(QDir(m_programFolder).filePath(QStringLiteral("help")));
        m_help->showTopic(context);
    };
    frame->PrepareResults = [this] { PrepareResults(); };

    // The frame's commands on the "Gráficos" toolbar and at the end of the
    // "&Gráficos" menu.
    frame->actPrint->setIcon(OrvIcon(QStringLiteral("document-print")));
    frame->actExport->setIcon(OrvIcon(QStringLiteral("document-save-as")));
    frame->actCopy->setIcon(OrvIcon(QStringLiteral("edit-copy")));
    // The same action objects are put on the toolbar and in the menu, so both always show the same
    // enabled state.
    m_tbGraficos->addActions(frame->Actions());
    m_mnuGraficos->addSeparator();
    m_mnuGraficos->addActions(frame->Actions());
}

void TfrmMain::showTableColor()
{
    // The colour item shows the background of the table shown.
    if (m_tableColor && m_frmTablas && m_frmTablas->CurrentResultTable())
        m_tableColor->SetColor(m_frmTablas->CurrentStyle().Color);
}

void TfrmMain::createNavigation()
{
    m_nav = new NavigationPanel(centralWidget());
    // The entries use the same numbers as their commands: the Datos entries count from 0, and the
    // table and chart entries count from 1.
    QList<QPair<QString, int>> datos, tablas, graficos;
    for (int i = 0; i < 7; ++i)
        datos.append({QString::fromUtf8(kDatosEntries[i]), i});
    for (int i = 1; i <= TableGroups().size(); ++i)
        tablas.append({TableGroups().at(i - 1).Caption, i});
    for (int i = 1; i <= ChartGroups().size(); ++i)
        graficos.append({ChartGroups().at(i - 1).Caption, i});
    m_nav->addGroup(QStringLiteral("Datos"), datos, OrvIcon(QStringLiteral("x-office-address-book")));
    m_nav->addGroup(QStringLiteral("Tablas"), tablas, OrvIcon(QStringLiteral("x-office-spreadsheet")));
    m_nav->addGroup(QStringLiteral("Gráficos"), graficos,
                    OrvIcon(QStringLiteral("x-office-presentation")));
    connect(m_nav, &NavigationPanel::entryClicked, this, &TfrmMain::navigationClicked);
    // The cast relies on createPages having given the central widget its horizontal layout. The
    // panel is added after the page stack, so it sits to the stack's right.
    static_cast<QHBoxLayout *>(centralWidget()->layout())->addWidget(m_nav);
}

void TfrmMain::createStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setSizeGripEnabled(true);
    m_progress = new QProgressBar(bar);
    m_progress->setObjectName(QStringLiteral("prgStatus"));
    m_progress->setFixedWidth(120);
    // The range 0 to 100 matches the clamping in SetProgress.
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progress->setMaximumHeight(16);
    m_statusLabel = new QLabel(bar);
    m_statusLabel->setObjectName(QStringLiteral("lblStatus"));
    m_statusLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_dateLabel = new QLabel(bar);
    m_dateLabel->setFixedWidth(70);
    m_dateLabel->setAlignment(Qt::AlignCenter);
    m_keyLabel = new QLabel(bar);
    m_keyLabel->setMinimumWidth(70);
    m_keyLabel->setAlignment(Qt::AlignCenter);
    bar->addWidget(m_progress);
    bar->addWidget(m_statusLabel, 1);
    bar->addPermanentWidget(m_dateLabel);
    bar->addPermanentWidget(m_keyLabel);
    m_review = new ReviewPanel(*this);
}

void TfrmMain::resetToolbarsOnNewVersion()
{
    const QString stored = m_config.ReadLocalValue(kVersionSetting, QString()).toString();
    const QByteArray layout = m_config.ReadLocalValue(QStringLiteral("Bars"), QString())
                                  .toString().toLatin1();
    // Any difference from the running version, including an empty stored value on the first run,
    // drops the saved layout and stores the running version. An empty saved layout leaves the
    // designed one in place.
    if (stored != ProgramVersion()) {
        // The designed layout stands: the saved one is dropped.
        m_config.WriteLocalValue(QStringLiteral("Bars"), QString());
        m_config.WriteLocalValue(kVersionSetting, ProgramVersion());
    } else if (!layout.isEmpty()) {
        // The layout is stored as Base64 text by closeEvent and decoded here before it is
        // restored.
        restoreState(QByteArray::fromBase64(layout));
    }
}

void TfrmMain::applyBranding()
{
    const Branding branding = Branding::read(m_programFolder);
    // Without a branding file in the program folder, the title, logo and web command stay as they
    // were built.
    if (!branding.present)
        return;
    if (!branding.name.isEmpty())
        setWindowTitle(branding.name);
    m_logoPath = branding.logoPath;
    if (branding.hideWebLink)
        action("actWeb")->setVisible(false);
}

void TfrmMain::setMinimumWidthForNavBar()
{
    // isHidden tests only whether the panel was hidden, so the right width is chosen even before
    // the window is first shown.
    setMinimumWidth(m_nav && !m_nav->isHidden() ? kMinWidthWithNavBar : kMinWidthWithoutNavBar);
}

bool TfrmMain::navigationBarVisible() const
{
    return m_nav && !m_nav->isHidden();
}

void TfrmMain::setNavigationBarVisible(bool visible)
{
    m_nav->setVisible(visible);
    action("actBarraNavegacion")->setChecked(visible);
    setMinimumWidthForNavBar();
}

void TfrmMain::SetProgress(int percent)
{
    // Values outside 0 to 100 are clamped. repaint draws at once, so progress shows during long
    // work that does not return to the event loop.
    m_progress->setValue(qBound(0, percent, 100));
    m_progress->repaint();
}

void TfrmMain::SetStatusText(const QString &text)
{
    m_statusLabel->setText(text);
    // The whole status bar is repainted at once, for the same reason as in SetProgress.
    statusBar()->repaint();
}

void TfrmMain::SetBusy(bool busy)
{
    // m_busy works as an on/off flag, not a counter. A second SetBusy(true) pushes no second
    // cursor, and one SetBusy(false) restores it.
    if (busy && m_busy == 0) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_busy = 1;
    } else if (!busy && m_busy != 0) {
        QApplication::restoreOverrideCursor();
        m_busy = 0;
    }
}

QString TfrmMain::statusText() const
{
    return m_statusLabel->text();
}

int TfrmMain::progress() const
{
    return m_progress->value();
}

QString TfrmMain::quickHelpText() const
{
    return m_quickHelpLabel->text();
}

void TfrmMain::updateKeyState()
{
    QStringList keys;
    if (ledOn(QStringLiteral("::capslock")))
        keys << QStringLiteral("MAY");
    if (ledOn(QStringLiteral("::numlock")))
        keys << QStringLiteral("NUM");
    // The panel shows "MAY" and "NUM" joined by a space, or nothing when neither light is on or
    // the system does not report them.
    m_keyLabel->setText(keys.join(u' '));
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    // The state is read again when a lock key is released, and when the program becomes active
    // again, since the lock keys may have been pressed in another program.
    if (event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_CapsLock || key == Qt::Key_NumLock)
            updateKeyState();
    } else if (event->type() == QEvent::ApplicationActivate) {
        updateKeyState();
    }
    // The filter only watches. Every event goes on to its normal handling.
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // A refused close keeps the window open and saves nothing.
    if (!ConfirmClosePlan()) {
        event->ignore();
        return;
    }
    // The toolbar layout is saved as Base64 text, which resetToolbarsOnNewVersion restores on the
    // next start with the same version.
    m_config.WriteLocalValue(QStringLiteral("Bars"), QString::fromLatin1(saveState().toBase64()));
    if (m_file)
        m_file->WriteRecentFiles();
    // Quitting quits: the help window, a window of its own, goes too.
    if (m_help)
        m_help->close();
    event->accept();
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // A zero-length timer runs Activate after the show event is done and the window is on screen,
    // for as long as m_firstActivation is set.
    if (m_firstActivation)
        QTimer::singleShot(0, this, &TfrmMain::Activate);
}
