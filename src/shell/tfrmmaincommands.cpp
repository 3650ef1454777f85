// TfrmMain: page switching, command states, the regeneration of the tables,
// plan commands, recent files, start screen and context help.

#include "tfrmmain.h"
#include "reviewpanel.h"


#include "analysis.h"
#include "enginecommon.h"
#include "dataentrypages.h"
#include "dtmrules.h"
#include "helpviewer.h"
#include "messages.h"
#include "navigationpanel.h"
#include "pendingpage.h"
#include "plansession.h"
#include "pricesales.h"
#include "reportrefresh.h"
#include "startscreen.h"
#include "tablecatalogue.h"
#include "tconfig.h"
#include "tdtm.h"
#include "tfrmfile.h"
#include "tfrmnewplan.h"
#include "tfrmprintdata.h"
#include "tfrmproperties.h"
#include "tfrmredaccion.h"
#include "tfrmreport.h"
#include "tfrmtablas.h"
#include "ttablasmgr.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>

namespace {

// The start hint for the quick-help line, shown by SelectPage on the data page while
// UpdateCommandStates keeps the pages disabled for lack of an open plan.
const char *const kOpenOrCreate =
    "Abra un archivo existente o cree uno nuevo para comenzar a trabajar con el programa.";

} // namespace

void TfrmMain::setSession(PlanSession &session)
{
    // A second call returns here, so the pages, frames, undo commands and subscriptions are built
    // for the first session only.
    if (m_session)
        return;
    // The session's parts are stored before the builders and hooks below, which reach them through
    // these members.
    m_session = &session;
    m_dtm = &session.dtm();
    m_rules = &session.rules();
    m_file = &session.file();
    m_tablas = &session.tables();
    m_prices = &session.prices();
    // From here on the session reports long operations through this window's progress bar, status
    // text and busy cursor.
    session.setStatusReport(this);
    m_file->setConfig(&m_config);
    // Whatever dialogs are set now are handed over here; a later setPlanFileDialogs passes its
    // dialogs straight on, since m_file is set by then.
    m_file->setDialogs(m_dialogs);
    m_file->setProgramFolder(m_programFolder);
    createDataPages();
    createTablesFrame();
    createChartsFrame();
    createWritingFrame();
    createDataUndoCommands();
    // PrepareResults calls this hook when the sales rows need aligning; by default it forwards to
    // the price and sales logic.
    OnAlignSales = [this] { m_prices->SyncSalesWithPrices(); };
    // The new-plan assistant; a dimension chosen in it gets its price rows
    // and the sales rows that go with them.
    OnNewPlanWizard = [this] {
        // What the assistant stores, and the price rows after it, are
        // undone as one step.
        const PlanHistory::Group step(m_dtm->history, QStringLiteral("Asistente"));
        // The assistant runs modally inside the "Asistente" history group opened just above, so
        // its edits and the price rows form one undo step.
        TfrmNewPlan wizard(*m_dtm, *this, this);
        // Only an accepted assistant generates price rows; the command states are refreshed either
        // way, before the history group closes.
        if (wizard.exec() == QDialog::Accepted)
            TfrmNewPlan::GeneratePriceRows(*m_prices);
        UpdateCommandStates();
    };
    OnPrintReport = [this](bool preview) {
        // A fresh report is built on each call, with refresh objects taken from the current data
        // module and table manager.
        TfrmReport report(*m_dtm, *m_tablas, this, m_applicationTitle, this);
        report.SetRefreshObjects(ReportRefreshObjects(*m_dtm, *m_tablas));
        if (preview)
            report.ShowPreview();
        else
            report.PrintWithoutPreview();
    };
    // Subscriptions come after the frames exist, since the Opened, Closing and Generated handlers
    // call into them.
    subscribeToSession();
    // The recent files are read once the file manager has the settings store, and the submenu is
    // then built from them.
    m_file->ReadRecentFiles();
    RebuildRecentMenu();
    // No plan is open at this point unless the session already has one, so this normally disables
    // the plan menus and the navigation.
    UpdateCommandStates();
}

void TfrmMain::subscribeToSession()
{
    PlanSession &session = *m_session;
    // Each Subscription is kept in m_sessionEvents for as long as the window lives.
    m_sessionEvents.push_back(session.Opened.subscribe([this](PlanSession &) {
        // The market valuation lists the segments when the segment the user
        // stands on has a market value, else the products.
        if (auto *valuation = m_tablas->TableOf<TValoracion>()) {
            // The hook is installed again on every open and reads the segment table at call time;
            // a closed or empty table gives nullopt.
            valuation->CurrentSegment = [this]() -> std::optional<Money> {
                TDataSet &segments = m_dtm->tblSegmento;
                if (!segments.Active() || segments.IsEmpty())
                    return std::nullopt;
                return segments.FieldByName(u"Valor")->asMoney();
            };
        }
        planOpened();
    }));
    m_sessionEvents.push_back(session.Closing.subscribe([this](PlanSession &) {
        // The writing tree is emptied while the closing plan is still there.
        if (m_frmRedaccion)
            m_frmRedaccion->ClearTree();
    }));
    m_sessionEvents.push_back(session.Closed.subscribe([this](PlanSession &) { planClosed(); }));
    m_sessionEvents.push_back(session.Generated.subscribe([this](PlanSession &) { tablesGenerated(); }));
    m_sessionEvents.push_back(session.ModifiedChanged.subscribe([this](PlanSession &) { UpdateCommandStates(); }));
    // Data-set state changes go through queueCommandStates, while the other events update the
    // states at once.
    m_sessionEvents.push_back(session.DataSetStateChanged.subscribe([this](PlanSession &) { queueCommandStates(); }));
    // This event belongs to the file manager, not the session: any change to the recent list
    // rebuilds the submenu.
    m_sessionEvents.push_back(m_file->RecentFilesChanged.subscribe([this](TfrmFile &) { RebuildRecentMenu(); }));
}

// A plan just opened shows its first data page with the focus in its grid.
void TfrmMain::planOpened()
{
    // The writing tree is built from the new plan before the states and the page are set.
    if (m_frmRedaccion)
        m_frmRedaccion->BuildTree();
    UpdateCommandStates();
    // SelectPage also posts pending edits and recomputes the states; item 0 picks the first data
    // tab.
    SelectPage(ContextHelp::Datos, 0);
    if (TDataEntryPage *first = dataPage(0))
        first->firstGrid()->setFocus();
    ShowQuickHelp(1);
}

// Without a plan only the web page stays usable: any other page gives way to
// the first data page, which then shows how to begin.
void TfrmMain::planClosed()
{
    // The groups are reset so the frames do not keep the closed plan's group.
    if (m_frmTablas)
        m_frmTablas->ResetGroup();
    m_frmGraficos->ResetGroup();
    UpdateCommandStates();
    // For example, closing on the Tablas page moves to data tab 0, while closing on the web page
    // leaves it shown.
    if (currentPage() != ContextHelp::Web)
        SelectPage(ContextHelp::Datos, 0);
}

void TfrmMain::tablesGenerated()
{
    // After a generation, every view that shows figures refreshes, and the writing tree's marks
    // are cleared.
    if (m_frmTablas)
        m_frmTablas->Refresh();
    m_frmGraficos->Refresh();
    if (m_frmRedaccion)
        m_frmRedaccion->UnmarkAllNodes();
    m_review->Refresh();
    UpdateCommandStates();
}

// Data-set events come in bursts (a cascade, a synchronisation of the sales
// rows): the states are computed once when the burst is over.
void TfrmMain::queueCommandStates()
{
    // Example: a burst of ten events. The first sets the flag and posts one queued call, and the
    // other nine return here.
    if (m_statesQueued)
        return;
    m_statesQueued = true;
    // The queued lambda runs from the event loop once the burst is over, with this as context. It
    // clears the flag first, so a later burst queues again.
    QMetaObject::invokeMethod(this, [this] {
        m_statesQueued = false;
        UpdateCommandStates();
    }, Qt::QueuedConnection);
}

void TfrmMain::setPlanFileDialogs(IPlanFileDialogs *dialogs)
{
    // The dialogs are kept for setSession when there is no file manager yet, and passed on at once
    // when there is.
    m_dialogs = dialogs;
    if (m_file)
        m_file->setDialogs(dialogs);
}

void TfrmMain::Activate()
{
    // Only the first call gets past this check.
    if (!m_firstActivation)
        return;
    m_firstActivation = false;
    // The screen is too small for some dialogs.
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // A screen under 750 pixels high is warned about, for example 720 but not 768. The warning
    // needs the session for its message service.
    if (m_session && screen && screen->geometry().height() < 750)
        m_session->messages().warning(QStringLiteral("Su resolución de pantalla actual es menor de 1024x768 "
                                                     "pixeles. Recuerde que en esta resolución no podrá "
                                                     "acceder correctamente a algunas opciones del programa."));
    // Unsaved work of a program that did not end cleanly is offered first.
    if (m_file && m_file->OfferRecoveredCopies()) {
        // When OfferRecoveredCopies returns true, both the command-line plan and the start screen
        // are skipped.
        updateTitle(true);
        UpdateCommandStates();
    } else if (!m_commandLinePlan.isEmpty())
        OpenPlanCommand(m_commandLinePlan);
    else if (m_config.ReadLocalValue(kShowStartupSetting, true).toBool())
        ShowStartScreen();
}

bool TfrmMain::planOpen() const
{
    // False before setSession, since there is no file manager then.
    return m_file && m_file->PlanOpen();
}

bool TfrmMain::PricesChanged() const
{
    // False before setSession; the flag itself is cleared by PrepareResults.
    return m_rules && m_rules->PricesChanged;
}

bool TfrmMain::postPendingEdits()
{
    // Without rules (before setSession) nothing can be pending, so callers go on.
    if (!m_rules)
        return true;
    // The writing page's text is stored first. If that fails, the message is shown and false is
    // returned without posting the data edits.
    if (m_frmRedaccion && planOpen()) {
        try {
            m_frmRedaccion->StorePendingText();
        } catch (const EOrvalia &e) {
            m_session->messages().error(e.message());
            return false;
        }
    }
    // Posting may leave a row unposted, so the result comes from NoPendingEdits rather than from
    // this call.
    m_rules->PostPendingEdits();
    return m_rules->NoPendingEdits();
}

int TfrmMain::currentPage() const
{
    // The index into the stack of five pages, compared with the ContextHelp page numbers.
    return m_pages->currentIndex();
}

int TfrmMain::currentDataPage() const
{
    return m_pgcDatos->currentIndex();
}

TDataEntryPage *TfrmMain::dataPage(int index) const
{
    // An out-of-range index gives nullptr, for example the -1 of a tab widget with no tabs.
    return index >= 0 && index < m_dataPages.size() ? m_dataPages.at(index) : nullptr;
}

int TfrmMain::currentDataPageTag() const
{
    const TDataEntryPage *page = dataPage(currentDataPage());
    // Tag 0 when there is no page; ShowPageQuickHelp ignores it.
    return page ? page->tag() : 0;
}

void TfrmMain::ShowQuickHelp(int n)
{
    m_quickHelpLabel->setText(m_quickHelp.text(n));
}

void TfrmMain::ShowPageQuickHelp(int tag)
{
    // Tags of 0 or below change nothing, so the previous line stays.
    if (tag > 0)
        ShowQuickHelp(tag);
}

int TfrmMain::currentChapterId() const
{
    // Zero without a chapter row; contextHelpTopic passes it on with the other page state.
    if (!m_dtm || !m_dtm->tblCapitulo.Active() || m_dtm->tblCapitulo.IsEmpty())
        return 0;
    return int(m_dtm->tblCapitulo.FieldByName(u"IdCapítulo")->asInteger());
}

int TfrmMain::currentChapterQuickHelp() const
{
    if (!m_dtm || !m_dtm->tblCapitulo.Active() || m_dtm->tblCapitulo.IsEmpty())
        return 0;
    // The chapter row's own quick-help line number, or 0 without a chapter row.
    return int(m_dtm->tblCapitulo.FieldByName(u"AyudaRápida")->asInteger());
}

void TfrmMain::SelectPage(int page, int item)
{
    // A row that cannot be posted keeps the current page.
    if (m_dtm && !postPendingEdits()) {
        // On refusal the page buttons are put back: buttons 0..3 match pages 0..3, so the current
        // one is checked again, and on the web page all are unchecked.
        const int current = currentPage();
        if (current >= 0 && current < 4)
            m_pageButtons->actions().at(current)->setChecked(true);
        else
            for (QAction *a : m_pageButtons->actions())
                a->setChecked(false);
        return;
    }
    // Leaving a navigation group clears the selection in it.
    if (page != m_nav->activeGroup())
        m_nav->clearSelection(m_nav->activeGroup());
    m_pages->setCurrentIndex(page);
    // Only pages 0..2 have a navigation group; the writing and web pages get -1.
    m_nav->setActiveGroup(page <= ContextHelp::Graficos ? page : -1);
    // The tables, charts and writing pages show current figures.
    if (page >= ContextHelp::Tablas && page <= ContextHelp::Redaccion)
        PrepareResults();
    // Repaints are held while the page, buttons and quick help change, and allowed again before
    // the menu checks and command states.
    setUpdatesEnabled(false);
    switch (page) {
    case ContextHelp::Datos: {
        m_pageButtons->actions().at(0)->setChecked(true);
        m_nav->setExpanded(0, true);
        if (item >= 0 && item < m_pgcDatos->count()) {
            const QSignalBlocker block(m_pgcDatos);
            m_pgcDatos->setCurrentIndex(item);
        }
        m_nav->selectEntry(0, currentDataPage());
        // UpdateCommandStates disables m_pages without a plan, so the start hint is shown instead
        // of the page's help.
        if (m_pages->isEnabled())
            ShowPageQuickHelp(currentDataPageTag());
        else
            m_quickHelpLabel->setText(QString::fromUtf8(kOpenOrCreate));
        break;
    }
    case ContextHelp::Tablas:
    case ContextHelp::Graficos: {
        // The cast gives both branches of the conditional one type, TFrameTab.
        TFrameTab *frame = page == ContextHelp::Tablas ? static_cast<TFrameTab *>(m_frmTablas)
                                                       : m_frmGraficos;
        m_pageButtons->actions().at(page)->setChecked(true);
        m_nav->setExpanded(page, true);
        // The page's own line first; the frame then shows its group's line.
        ShowPageQuickHelp(page == ContextHelp::Tablas ? 8 : 9);
        if (frame) {
            // After SelectGroup, the navigation marks the group the frame reports, which need not
            // be item (for example item -1 from a page button).
            frame->SelectGroup(item);
            m_nav->selectEntry(page, frame->CurrentGroup());
        }
        if (page == ContextHelp::Tablas)
            showTableColor();
        break;
    }
    case ContextHelp::Redaccion:
        m_pageButtons->actions().at(3)->setChecked(true);
        if (m_frmRedaccion && planOpen()) {
            // The tree is rebuilt only when the chapters changed; the flag is cleared here, so the
            // next visit only refreshes the chapter.
            if (m_rules->ChaptersChanged) {
                m_frmRedaccion->RebuildTree();
                m_rules->ChaptersChanged = false;
            }
            m_frmRedaccion->RefreshCurrentChapter();
        }
        ShowQuickHelp(currentChapterQuickHelp());
        break;
    default:
        for (QAction *a : m_pageButtons->actions())
            a->setChecked(false);
        // The web page: no page button is checked, and a fixed quick-help line is shown.
        ShowQuickHelp(51);
        break;
    }
    // A page not built yet has no features to describe.
    if (PendingPageNote::on(m_pages->currentWidget()))
        m_quickHelpLabel->setText(PendingPageNote::text());
    setContextToolBars(page);
    setUpdatesEnabled(true);
    checkMenuEntry(page);
    // The states come last, after the page is shown, so the page-dependent commands follow it.
    UpdateCommandStates();
}

void TfrmMain::setContextToolBars(int page)
{
    // A context toolbar shows only on its page, and only once its frame has
    // put commands on it.
    const QList<QPair<QToolBar *, int>> bars = {{m_tbTablas, ContextHelp::Tablas},
                                                {m_tbGraficos, ContextHelp::Graficos},
                                                {m_tbProcesador, ContextHelp::Redaccion},
                                                {m_tbNavegador, ContextHelp::Web}};
    for (const auto &[bar, onPage] : bars) {
        // The "onPage" property is set even when the bar stays hidden for having no actions.
        bar->setProperty("onPage", page == onPage);
        // For example, on the Gráficos page the charts bar shows only if its frame has added
        // commands, and the other three bars are hidden.
        bar->setVisible(page == onPage && !bar->actions().isEmpty());
    }
    m_mnuFormato->setEnabled(page == ContextHelp::Redaccion);
    // The data printout command is marked as belonging to the page only while the data page is
    // shown.
    action("actImprimirDatos")->setProperty("onPage", page == ContextHelp::Datos);
}

void TfrmMain::checkMenuEntry(int page)
{
    const QList<QAction *> *menus[] = {&m_actDatos, &m_actTablas, &m_actGraficos};
    for (int group = 0; group < 3; ++group) {
        const int selected = m_nav->selectedEntry(group);
        // Data menu item i matches navigation entry i, while table and chart items start at entry
        // 1. On Gráficos with entry 3 selected, chart item 2 is checked; every group other than
        // page is unchecked.
        const int first = group == 0 ? 0 : 1;
        for (int i = 0; i < menus[group]->size(); ++i)
            menus[group]->at(i)->setChecked(group == page && i + first == selected);
    }
}

void TfrmMain::navigationClicked(int group, int tag)
{
    // Navigation group numbers are page numbers, and tag is the item within the page.
    SelectPage(group, tag);
}

void TfrmMain::pageButtonChecked(int page)
{
    // Item -1 fails the tab range check, so the data tab stays as it is, and the frames pick the
    // group for -1 themselves.
    SelectPage(page, -1);
}

void TfrmMain::dataPageChanged(int index)
{
    // Tab changes are ignored while another page is shown, and SelectPage blocks the signal while
    // it switches tabs.
    if (currentPage() != ContextHelp::Datos)
        return;
    m_nav->selectEntry(0, index);
    checkMenuEntry(ContextHelp::Datos);
    if (m_pages->isEnabled())
        ShowPageQuickHelp(currentDataPageTag());
    UpdateCommandStates();
}

void TfrmMain::PrepareResults()
{
    if (!planOpen())
        return;
    // The sales rows in line with the prices (of the sales year in use).
    if (m_prices && m_prices->SalesNeedSync()) {
        // If no hook is set, no alignment is done but the flag is still cleared.
        if (OnAlignSales)
            OnAlignSales();
        m_rules->PricesChanged = false;
    }
    // The tables made again when the plan changed; the frames refresh when
    // the session raises Generated.
    if (m_session->TablesStale()) {
        // The pages are hidden during generation, and ShowAgain's destructor shows them again when
        // the block ends, even by an exception.
        m_pages->hide();
        struct ShowAgain {
            QWidget *w;
            ~ShowAgain() { w->show(); }
        } showAgain{m_pages};
        // The window stays busy for the rest of the block.
        BusyScope busy(*this);
        m_session->GenerateIfStale();
    }
}

void TfrmMain::UpdateCommandStates()
{
    const bool open = planOpen();
    const int page = currentPage();
    // Without a plan the pages are disabled, except the web page.
    m_pages->setEnabled(open || page == ContextHelp::Web);

    // Printing goes through Qt's print dialog, which can always print to a
    // PDF file, so a missing printer does not disable it.
    CommandState state;
    state.planOpen = open;
    state.planModified = m_file && m_file->IsPlanModified();
    // The report commands stay enabled only while OnPrintReport is set.
    state.canPrintReport = bool(OnPrintReport);
    state.page = page;
    state.dataPageTag = currentDataPageTag();
    // The registry enables each command from this one state.
    m_commands.Update(state);

    // Review findings left from a closed plan are cleared.
    if (!open && !m_review->Findings().isEmpty())
        m_review->Clear();
    for (QMenu *menu : {m_mnuDatos, m_mnuTablas, m_mnuGraficos, m_mnuPlan})
        menu->setEnabled(open);
    m_nav->setEnabled(open);
    // The writing editor's commands work on the writing page only.
    if (m_frmRedaccion) {
        // The writing frame enables its editor commands only on the writing page with a plan open.
        m_frmRedaccion->UpdateCommandStates(open && page == ContextHelp::Redaccion);
    } else {
        // Without a writing frame, every entry of the edit and format menus stays disabled.
        for (QAction *a : m_mnuEdicion->actions())
            a->setEnabled(false);
        for (QAction *a : m_mnuFormato->actions())
            a->setEnabled(false);
    }
}

void TfrmMain::updateTitle(bool withPlanName)
{
    const QString name = m_file ? m_file->PlanName() : QString();
    // The title is "title - name" only when asked for and a name exists; otherwise it is just the
    // program title.
    setWindowTitle(withPlanName && !name.isEmpty() ? m_applicationTitle + QStringLiteral(" - ") + name
                                                   : m_applicationTitle);
}

bool TfrmMain::ConfirmClosePlan()
{
    if (!planOpen())
        return true;
    // Edits that cannot be posted cancel the close before the session asks to save.
    if (!postPendingEdits())
        return false;
    return m_session->ConfirmClose();
}

void TfrmMain::NewPlanCommand()
{
    if (!m_file || !ConfirmClosePlan())
        return;
    // The old plan is closed before the template is opened.
    m_file->ClosePlan();
    m_file->NewPlanFromTemplate();
    // A template with an analysis dimension gets its price combinations.
    if (m_file->PlanOpen() && m_prices->Dimension() != QLatin1String("G"))
        m_prices->GenerateCombinations(m_dtm->tblPrecio);
    // A plan from the template is shown without a name in the title.
    updateTitle(false);
    UpdateCommandStates();
    // The assistant runs only when the template actually opened.
    if (m_file->PlanOpen() && OnNewPlanWizard)
        OnNewPlanWizard();
}

void TfrmMain::PropertiesCommand()
{
    if (!planOpen())
        return;
    TfrmProperties properties(*m_dtm, this);
    // The help viewer is created on first use, the same way as in ShowContextHelp.
    properties.setHelpOpener([this](int topic) {
        if (!m_help)
            m_help = new HelpViewer(QDir(m_programFolder).filePath(QStringLiteral("help")));
        m_help->showTopic(topic);
    });
    if (properties.exec() != QDialog::Accepted)
        return;
    // Only the tables and charts pages are brought up to date now; the writing page catches up
    // through SelectPage.
    const int page = currentPage();
    if (page == ContextHelp::Tablas || page == ContextHelp::Graficos)
        PrepareResults();
    UpdateCommandStates();
}

void TfrmMain::OpenCommand()
{
    if (!m_file || !ConfirmClosePlan())
        return;
    m_file->OpenPlanDialog();
    updateTitle(true);
    UpdateCommandStates();
}

void TfrmMain::OpenPlanCommand(const QString &path)
{
    if (!m_file || !ConfirmClosePlan())
        return;
    m_file->OpenPlanFile(path);
    updateTitle(true);
    UpdateCommandStates();
}

void TfrmMain::SaveCommand()
{
    // Saving asks nothing: it only needs the pending edits posted.
    if (!m_file || !postPendingEdits())
        return;
    m_file->SavePlan();
    rememberSavedPlan();
    updateTitle(true);
    UpdateCommandStates();
}

void TfrmMain::SaveAsCommand()
{
    if (!m_file || !postPendingEdits())
        return;
    m_file->SavePlanAs();
    rememberSavedPlan();
    updateTitle(true);
    UpdateCommandStates();
}

QString TfrmMain::CompanyName() const
{
    // Empty without a plan or a company row; otherwise the name without surrounding spaces.
    if (!planOpen() || !m_dtm->tblEmpresa.Active() || m_dtm->tblEmpresa.IsEmpty())
        return QString();
    return m_dtm->tblEmpresa.FieldByName(u"Nombre")->asString().trimmed();
}

// A plan saved under a name (a new one, or "Guardar como") is offered at
// once in "Abrir reciente", not only after it is closed.
void TfrmMain::rememberSavedPlan()
{
    // The absolute path is stored, and only when the plan has a path.
    if (m_file->PlanOpen() && !m_file->PlanPath().isEmpty())
        m_file->AddRecentFile(QFileInfo(m_file->PlanPath()).absoluteFilePath());
}

void TfrmMain::CloseCommand()
{
    if (!m_file || !ConfirmClosePlan())
        return;
    m_file->ClosePlan();
    updateTitle(false);
    UpdateCommandStates();
}

void TfrmMain::RebuildRecentMenu()
{
    // The menu is emptied before the guard, so without a file manager it stays empty and enabled.
    m_mnuRecent->clear();
    if (!m_file)
        return;
    const QStringList list = m_file->RecentFileList();
    for (int i = 0; i < list.size(); ++i) {
        const QString path = list.at(i);
        // Entry i gets the accelerator i+1 ("&1 ", "&2 " …) followed by the plan's name; the full
        // path goes in the tips.
        QAction *entry = m_mnuRecent->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(
            TfrmFile::PlanNameOf(path)));
        entry->setToolTip(path);
        entry->setStatusTip(path);
        // The path is captured by value, so each entry opens its own file.
        connect(entry, &QAction::triggered, this, [this, path] { OpenPlanCommand(path); });
    }
    m_mnuRecent->setEnabled(!list.isEmpty());
}

void TfrmMain::ShowStartScreen()
{
    StartScreen screen(this);
    screen.setLogo(m_logoPath);
    const QString last = m_config.ReadLocalValue(TfrmFile::kLastFilenameSetting, QString()).toString();
    // "Last plan" is offered only when the stored path names an existing file.
    screen.setLastPlanAvailable(!last.isEmpty() && QFileInfo(last).isFile());
    // The checkbox starts checked, and its final state is written back below; unchecking it stops
    // Activate from showing the screen.
    screen.setShowAtStart(true);
    screen.exec();
    m_config.WriteLocalValue(kShowStartupSetting, screen.showAtStart());
    switch (screen.choice()) {
    case StartScreen::Choice::New:
        NewPlanCommand();
        break;
    case StartScreen::Choice::Open:
        OpenCommand();
        break;
    case StartScreen::Choice::Last:
        OpenPlanCommand(last);
        break;
    case StartScreen::Choice::Sample:
        // The sample plan is read from the program folder.
        OpenPlanCommand(QDir(m_programFolder).filePath(QStringLiteral("Tarvo Moda.orv")));
        break;
    case StartScreen::Choice::None:
        break;
    }
}

int TfrmMain::contextHelpTopic() const
{
    // Without a table frame, group 0 is passed for the tables.
    return ContextHelp::topicFor(currentPage(), currentDataPage(),
                                 m_frmTablas ? m_frmTablas->CurrentGroup() : 0,
                                 m_frmGraficos->CurrentGroup(), currentChapterId());
}

void TfrmMain::ShowContextHelp()
{
    const int topic = contextHelpTopic();
    // Topic 0 means no specific topic, so the index is opened.
    if (topic == 0) {
        ShowHelpIndex();
        return;
    }
    // The viewer sits in a QPointer, which turns null if the viewer is deleted, so it is created
    // again on the next request.
    if (!m_help)
        m_help = new HelpViewer(QDir(m_programFolder).filePath(QStringLiteral("help")));
    m_help->showTopic(topic);
}

void TfrmMain::ShowHelpIndex()
{
    if (!m_help)
        m_help = new HelpViewer(QDir(m_programFolder).filePath(QStringLiteral("help")));
    m_help->showIndex();
}

HelpViewer *TfrmMain::helpViewer() const
{
    return m_help;
}

void TfrmMain::PrintDataCommand()
{
    const int tag = currentDataPageTag();
    // A plan, the data page, a tag above 0 and posted edits are all needed; edits are posted only
    // when the other checks pass.
    if (!planOpen() || currentPage() != ContextHelp::Datos || tag <= 0 || !postPendingEdits())
        return;
    // The printout takes as its caption the navigation entry of the current data tab.
    TfrmPrintData printout(*m_dtm, tag, m_nav->entryCaption(0, currentDataPage()), m_applicationTitle, this);
    printout.exec();
}
