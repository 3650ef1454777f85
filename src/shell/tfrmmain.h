#pragma once
// TfrmMain: the program's main window.
//
// Five pages switched only by SelectPage: 0 "Datos" (the page control
// pgcDatos with the seven data-entry pages), 1 "Tablas", 2 "Gráficos",
// 3 "Redacción" and 4 the web page. A navigation panel on the right repeats
// the entries of the menus "Datos", "Tablas" and "Gráficos". Every command is
// one QAction, created once, registered by id (CommandRegistry) and shared by
// menus and toolbars; which commands are enabled is decided in one place,
// UpdateCommandStates, which runs when the plan session raises an event
// (opened, closing, closed, modified, generated, a data set's state) and
// when the page shown changes. It never switches pages.
//
// The window reports long operations through its status bar (IStatusReport:
// progress bar, status text, busy cursor), shows one quick-help line in the
// "Ayuda" toolbar, keeps the recent-files submenu, opens context help (F1),
// and is the only place where the financial tables are regenerated
// (PrepareResults).
//
// The window shows a plan session (PlanSession: data module, rules, file
// manager, table manager, price logic), which exists before the window and
// outlives it (ProgramModules owns both); it is handed over with setSession,
// which also builds the pages that work on it: the seven data-entry pages,
// the table, chart and writing frames. The first activation (Activate)
// offers recovered copies and opens the command-line plan or the start
// screen.

#include "commandregistry.h"
#include "contexthelp.h"
#include "event.h"
#include "quickhelp.h"
#include "statusreport.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TColorPicker;
class TDataEntryPage;
class TFrameTab;
class TPriceSales;
class TfrmTablas;
class TfrmRedaccion;
struct DataEntryContext;
class NavigationPanel;
class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QProgressBar;
class QStackedWidget;
class QTabWidget;
class QToolBar;
class PlanSession;
class TConfig;
class TConfigFormBinder;
class TDtmRules;
class TTablasMgr;
class Tdtm;
class ReviewPanel;
class TfrmFile;
class IPlanFileDialogs;
class HelpViewer;

class TfrmMain : public QMainWindow, public IStatusReport {
    Q_OBJECT
public:
    static constexpr int kMinWidthWithNavBar = 962;
    static constexpr int kMinWidthWithoutNavBar = 797;
    static constexpr int kMinHeight = 550;
    static constexpr int kRecentMenuMax = 5;

    // Window creation: the settings store is not owned and must outlive the
    // window. programFolder holds the data files (quick help, template,
    // sample plan, help pages, Orvidex.ini).
    TfrmMain(TConfig &config, const QString &programFolder, QWidget *parent = nullptr);
    ~TfrmMain() override;

    // The plan session shown (not owned; it must outlive the window). Builds
    // the data-entry pages and the frames over it, subscribes to its events,
    // hands the file manager the settings, dialogs and status bar, and reads
    // the recent files. Called once.
    void setSession(PlanSession &session);
    // The session shown; nullptr before setSession.
    PlanSession *session() const { return m_session; }
    // The plan named on the command line (empty: none).
    void setCommandLinePlan(const QString &path) { m_commandLinePlan = path; }

    // First activation: warns about a small screen, offers recovered copies,
    // then opens the command-line plan, or shows the start screen when the
    // setting "ShowStartupForm" asks for it. Runs once; later calls do
    // nothing.
    void Activate();

    // --- services other parts call ---
    void SetProgress(int percent) override;
    void SetStatusText(const QString &text) override;
    void SetBusy(bool busy) override;
    void ShowQuickHelp(int n);
    // ShowQuickHelp with the tag of a data page (1..7) or of a main page
    // ("Tablas" 8, "Gráficos" 9); nothing for others.
    void ShowPageQuickHelp(int tag);
    void SelectPage(int page, int item);
    void PrepareResults();
    // Enables the commands, menus, pages and navigation for the state of the
    // session and the page shown. Switches no page.
    void UpdateCommandStates();

    // Plan commands.
    bool ConfirmClosePlan();
    void NewPlanCommand();
    // "&Propiedades": the plan properties; after "Aceptar" the tables or
    // charts page shown brings its tables up to date.
    void PropertiesCommand();
    void OpenCommand();
    void OpenPlanCommand(const QString &path);
    void SaveCommand();
    void SaveAsCommand();
    void CloseCommand();
    // The name of the open plan's company; empty without a plan.
    QString CompanyName() const;
    void RebuildRecentMenu();
    void ShowStartScreen();
    void ShowContextHelp();
    void ShowHelpIndex();
    // "Imprimir datos": the data printout of the data page shown.
    void PrintDataCommand();

    // --- state ---
    int currentPage() const;
    int currentDataPage() const;
    QString quickHelpText() const;
    QString statusText() const;
    int progress() const;
    const QuickHelpLines &quickHelpLines() const { return m_quickHelp; }
    // The topic F1 would open now (0: the index).
    int contextHelpTopic() const;
    bool navigationBarVisible() const;
    void setNavigationBarVisible(bool visible);
    // The session's table manager; setSession must have run.
    TTablasMgr &tablasMgr() { return *m_tablas; }
    // The data module; nullptr before setModules.
    Tdtm *dtm() const { return m_dtm; }
    // The "Revisión del plan" panel.
    ReviewPanel *reviewPanel() const { return m_review; }
    NavigationPanel *navigationPanel() const { return m_nav; }
    QTabWidget *pgcDatos() const { return m_pgcDatos; }
    // The table frame; nullptr before setModules.
    TfrmTablas *tablesFrame() const { return m_frmTablas; }
    TFrameTab *chartsFrame() const { return m_frmGraficos; }
    // The writing frame; nullptr before setModules.
    TfrmRedaccion *writingFrame() const { return m_frmRedaccion; }
    // Data-entry page index (0..6); nullptr before setModules.
    TDataEntryPage *dataPage(int index) const;
    // The price and sales logic shared by the pages; nullptr before setSession.
    TPriceSales *priceSales() const { return m_prices; }
    QMenu *recentMenu() const { return m_mnuRecent; }
    QToolBar *toolBar(const QString &objectName) const;
    // The command with that id ("actGuardar"), else the action with that
    // object name among the window's children; nullptr when none.
    QAction *action(const QString &objectName) const;
    const CommandRegistry &commands() const { return m_commands; }
    QString logoPath() const { return m_logoPath; }
    HelpViewer *helpViewer() const;

    // Set by the data-entry rules' owners; cleared here and by the writing page.
    bool PricesChanged() const;
    // Brings the sales rows in line with the price rows; PrepareResults
    // calls it when prices changed or the sales rows do not match the price
    // rows. setSession sets it to the price and sales logic's
    // SyncSalesWithPrices.
    std::function<void()> OnAlignSales;
    // Print or preview the plan report; while unset, both commands stay
    // disabled.
    std::function<void(bool preview)> OnPrintReport;
    // The new-plan wizard, run after a new plan was opened from the template.
    std::function<void()> OnNewPlanWizard;
    // The plan file dialogs used by the file manager; owned by the window
    // unless replaced (tests answer with their own).
    void setPlanFileDialogs(IPlanFileDialogs *dialogs);

    // Program version for which the toolbars were last laid out ("Version").
    static const QString kVersionSetting;
    static const QString kNavBarSetting;
    static const QString kShowStartupSetting;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createActions();
    void subscribeToSession();
    void planOpened();
    void planClosed();
    void tablesGenerated();
    void queueCommandStates();
    void createMenus();
    void createToolBars();
    void createPages();
    void createDataPages();
    void createTablesFrame();
    void createChartsFrame();
    void createWritingFrame();
    // "Deshacer"/"Rehacer" of the plan's data edits (tfrmmainundo.cpp).
    void createDataUndoCommands();
    void applyDataHistory(bool undo);
    void updateDataUndoStates();
    void createStatusBar();
    void createNavigation();
    void resetToolbarsOnNewVersion();
    void applyBranding();
    void setMinimumWidthForNavBar();
    void updateTitle(bool withPlanName);
    void updateKeyState();
    void navigationClicked(int group, int tag);
    void dataPageChanged(int index);
    void pageButtonChecked(int page);
    void checkMenuEntry(int page);
    void setContextToolBars(int page);
    int currentChapterQuickHelp() const;
    int currentChapterId() const;
    int currentDataPageTag() const;
    void showTableColor();
    bool postPendingEdits();
    void rememberSavedPlan();
    bool planOpen() const;
    QAction *makeAction(const QString &name, const QString &text, const QString &icon = QString(),
                        const QKeySequence &shortcut = QKeySequence(),
                        CommandContext context = CommandContext::Always);

    TConfig &m_config;
    QString m_programFolder;
    std::unique_ptr<TConfigFormBinder> m_bounds;
    CommandRegistry m_commands;
    PlanSession *m_session = nullptr;
    std::vector<Subscription> m_sessionEvents;
    bool m_statesQueued = false;
    TTablasMgr *m_tablas = nullptr;
    std::unique_ptr<IPlanFileDialogs> m_ownDialogs;
    IPlanFileDialogs *m_dialogs = nullptr;
    Tdtm *m_dtm = nullptr;
    ReviewPanel *m_review = nullptr;
    TDtmRules *m_rules = nullptr;
    TfrmFile *m_file = nullptr;
    TPriceSales *m_prices = nullptr;
    std::unique_ptr<DataEntryContext> m_dataContext;

    bool m_firstActivation = true;
    QString m_commandLinePlan;
    QString m_logoPath;
    QString m_applicationTitle;
    QuickHelpLines m_quickHelp;
    int m_busy = 0;

    // widgets
    QStackedWidget *m_pages = nullptr;
    QTabWidget *m_pgcDatos = nullptr;
    QWidget *m_tablasPage = nullptr;    // holds the table frame
    TfrmTablas *m_frmTablas = nullptr;
    TFrameTab *m_frmGraficos = nullptr;
    TColorPicker *m_tableColor = nullptr;
    TfrmRedaccion *m_frmRedaccion = nullptr;
    QList<TDataEntryPage *> m_dataPages;
    NavigationPanel *m_nav = nullptr;
    QLabel *m_quickHelpLabel = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_statusLabel = nullptr;
    QLabel *m_dateLabel = nullptr;
    QLabel *m_keyLabel = nullptr;
    QMenu *m_mnuRecent = nullptr;
    QMenu *m_mnuEdicion = nullptr;
    QMenu *m_mnuPlan = nullptr;
    QMenu *m_mnuDatos = nullptr;
    QMenu *m_mnuTablas = nullptr;
    QMenu *m_mnuGraficos = nullptr;
    QMenu *m_mnuFormato = nullptr;
    QToolBar *m_tbPrincipal = nullptr;
    QToolBar *m_tbPlan = nullptr;
    QToolBar *m_tbAyuda = nullptr;
    QToolBar *m_tbTablas = nullptr;
    QToolBar *m_tbGraficos = nullptr;
    QToolBar *m_tbProcesador = nullptr;
    QToolBar *m_tbNavegador = nullptr;
    QPointer<HelpViewer> m_help;
    Subscription m_historyState, m_historyChange;

    // actions of the page menus: index = navigation tag
    QList<QAction *> m_actDatos, m_actTablas, m_actGraficos;
    QActionGroup *m_pageButtons = nullptr;
};
