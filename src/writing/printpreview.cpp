/*
 * A print preview dialog that draws a paginator's pages into a QPrintPreviewWidget over one
 * printer shared by every instance. It also offers toolbar actions for navigation, zoom, page
 * set-up and closing, and a status bar with page, zoom and state panels. Qt asks for pages through
 * paintRequested, which reaches paintPages, and each navigation or zoom change ends in
 * UpdateNavigation, which re-enables the actions and rewrites the panels. Page set-up and printing
 * run a Qt dialog or a static hook instead, then restore full-page mode and, when the paper
 * changed, let PrinterChanged repaginate. Until SetPaginator is called nothing is painted and
 * PrintWithDialog returns false.
 */
#include "printpreview.h"

#include "paginator.h"

#include <QAction>
#include <QApplication>
#include <QGraphicsView>
#include <QIcon>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

// Empty by default, in which case the real Qt dialogs are shown; when set, the hook runs in place
// of the dialog and its return value stands for the dialog being accepted.
std::function<bool(QPrinter &, int)> TPrintPreview::PrintDialogHook;
std::function<bool(QPrinter &)> TPrintPreview::PageSetupHook;

namespace {
// Zoom limits in percent; ZoomIn and ZoomOut only take a step when its result stays within 10 to
// 500.
constexpr int kZoomStep = 10;
constexpr int kZoomMin = 10;
constexpr int kZoomMax = 500;
} // namespace

// Every dialog binds m_printer to this one object, so a change made through one preview is seen by
// the next.
QPrinter &TPrintPreview::SharedPrinter()
{
    // Freed with the application, before Qt's own parts go.
    static QPrinter *printer = [] {
        auto *p = new QPrinter(QPrinter::HighResolution);
        p->setPageSize(QPageSize(QPageSize::A4));
        p->setPageOrientation(QPageLayout::Portrait);
        // The routine captures nothing and reads the static itself, which holds p by the time the
        // application runs post routines; it is registered once because the initialiser runs once.
        qAddPostRoutine([] { delete printer; });
        return p;
    }();
    return *printer;
}

// m_printer is a reference bound in the initialiser list, before the preview widget below is given
// its address.
TPrintPreview::TPrintPreview(QWidget *parent) : QDialog(parent), m_printer(SharedPrinter())
{
    // The paginator places the margins: the printer's page is the whole paper.
    m_printer.setFullPage(true);

    m_toolBar = new QToolBar(this);
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toolBar->setContextMenuPolicy(Qt::PreventContextMenu);

    // The widget paints on m_printer; paintRequested regenerates the pages on each update and
    // previewChanged keeps the buttons and panels in step.
    m_view = new QPrintPreviewWidget(&m_printer, this);
    m_view->setViewMode(QPrintPreviewWidget::SinglePageView);
    connect(m_view, &QPrintPreviewWidget::paintRequested, this, &TPrintPreview::paintPages);
    connect(m_view, &QPrintPreviewWidget::previewChanged, this, &TPrintPreview::UpdateNavigation);
    // Wheel events reach the inner graphics view's viewport, not the preview widget, so the filter
    // goes there; when no such child is found the wheel is left alone.
    if (auto *graphics = m_view->findChild<QGraphicsView *>())
        graphics->viewport()->installEventFilter(this);

    m_statusBar = new QStatusBar(this);
    m_statusBar->setSizeGripEnabled(false);
    m_pagePanel = new QLabel(this);
    m_zoomPanel = new QLabel(this);
    m_statePanel = new QLabel(QStringLiteral("Listo"), this);
    m_pagePanel->setMinimumWidth(140);
    m_zoomPanel->setMinimumWidth(100);
    m_statusBar->addWidget(m_pagePanel);
    m_statusBar->addWidget(m_zoomPanel);
    // The state panel takes the stretch, so it fills whatever width the page and zoom panels
    // leave.
    m_statusBar->addWidget(m_statePanel, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_statusBar);

    // Actions are only created and connected here; a window puts them on the toolbar with
    // AddToToolBar. The navigation lambdas go through GoToPage, which clamps, so Prior on page 1
    // stays on page 1.
    connect(makeAction(cmdFirst, QStringLiteral("Primera página"), QString(), QStringLiteral("go-first")),
            &QAction::triggered, this, [this] { GoToPage(1); });
    connect(makeAction(cmdPrior, QStringLiteral("Página anterior"), QString(), QStringLiteral("go-previous")),
            &QAction::triggered, this, [this] { GoToPage(CurrentPage() - 1); });
    connect(makeAction(cmdNext, QStringLiteral("Página siguiente"), QString(), QStringLiteral("go-next")),
            &QAction::triggered, this, [this] { GoToPage(CurrentPage() + 1); });
    connect(makeAction(cmdLast, QStringLiteral("Última página"), QString(), QStringLiteral("go-last")),
            &QAction::triggered, this, [this] { GoToPage(PageCount()); });
    connect(makeAction(cmdZoomOut, QStringLiteral("Reducir"), QString(), QStringLiteral("zoom-out")),
            &QAction::triggered, this, &TPrintPreview::ZoomOut);
    connect(makeAction(cmdZoomIn, QStringLiteral("Ampliar"), QString(), QStringLiteral("zoom-in")),
            &QAction::triggered, this, &TPrintPreview::ZoomIn);
    connect(makeAction(cmdPageWidth, QStringLiteral("Ancho de página"), QString(),
                       QStringLiteral("zoom-fit-width")),
            &QAction::triggered, this, &TPrintPreview::FitPageWidth);
    connect(makeAction(cmdWholePage, QStringLiteral("Página completa"), QString(),
                       QStringLiteral("zoom-fit-best")),
            &QAction::triggered, this, &TPrintPreview::FitWholePage);
    connect(makeAction(cmdSetup, QStringLiteral("Configurar impresión"), QString(),
                       QStringLiteral("document-page-setup")),
            &QAction::triggered, this, &TPrintPreview::pageSetup);
    makeAction(cmdPrint, QStringLiteral("Imprimir"), QString(), QStringLiteral("document-print"));
    connect(makeAction(cmdClose, QStringLiteral("Cerrar"), QString(), QStringLiteral("window-close")),
            &QAction::triggered, this, &QDialog::reject);
}

TPrintPreview::~TPrintPreview() = default;

// Shrinks the frame to the available size, then shifts it back inside. Example: frame at 1800,100
// sized 400×300 on a 1920×1080 area has right edge 2199, so moveRight(1919) puts its left at 1520.
// Because the size was bounded first, the left/top moves cannot push it out again. An invalid area
// returns the frame untouched.
QRect TPrintPreview::FitOnScreen(const QRect &frame, const QRect &available)
{
    if (!available.isValid())
        return frame;
    QRect fitted(frame.topLeft(), frame.size().boundedTo(available.size()));
    if (fitted.right() > available.right())
        fitted.moveRight(available.right());
    if (fitted.bottom() > available.bottom())
        fitted.moveBottom(available.bottom());
    if (fitted.left() < available.left())
        fitted.moveLeft(available.left());
    if (fitted.top() < available.top())
        fitted.moveTop(available.top());
    return fitted;
}

// setGeometry takes the client area, so the fitted outer rectangle is shrunk by the window's own
// frame margins. Example: outer 0,0 1000×800 and inner 8,31 984×761 give margins 8,31,8,8, and the
// result is again 8,31 984×761. A window with no screen falls back to the primary one; with no
// screen at all the frame is used unfitted.
void TPrintPreview::PlaceOver(const QWidget *window)
{
    if (!window)
        return;
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    // The window's frame is taken for this one's: the same decorations
    // surround both, so the inner area is inset by the same margins.
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    setGeometry(FitOnScreen(outer, available) - frame);
    if (window->isMaximized())
        setWindowState(windowState() | Qt::WindowMaximized);
}

// keepOnScreen runs now and again from the event loop, once the frame margins are known.
void TPrintPreview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    keepOnScreen();
    // The frame may be known only once the window system has mapped it.
    QTimer::singleShot(0, this, &TPrintPreview::keepOnScreen);
}

// Maximised, full-screen and hidden windows are left as they are, and a frame already inside the
// area is not touched, so a placed window stays where it is.
void TPrintPreview::keepOnScreen()
{
    if (!isVisible() || isMaximized() || isFullScreen() || !screen())
        return;
    const QRect available = screen()->availableGeometry();
    const QRect outer = frameGeometry();
    if (available.contains(outer))
        return;
    const QRect fitted = FitOnScreen(outer, available);
    const QRect inner = geometry();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    setGeometry(fitted - frame);
}

// The tooltip falls back to the text when hint is empty; the action is a child of the dialog and
// stored by command for CommandAction and UpdateNavigation.
QAction *TPrintPreview::makeAction(Command command, const QString &text, const QString &hint,
                                   const QString &icon)
{
    auto *action = new QAction(QIcon::fromTheme(icon), text, this);
    action->setToolTip(hint.isEmpty() ? text : hint);
    action->setStatusTip(hint);
    m_actions[command] = action;
    return action;
}

// Each value is a Command id; any negative value inserts a separator.
void TPrintPreview::AddToToolBar(std::initializer_list<int> commands)
{
    for (int command : commands) {
        if (command < 0)
            m_toolBar->addSeparator();
        else
            m_toolBar->addAction(m_actions[command]);
    }
}

// The preview always receives every page, 1 to the paginator's count; with no paginator it stays
// blank.
void TPrintPreview::paintPages(QPrinter *printer)
{
    if (m_paginator)
        m_paginator->PrintPages(*printer, 1, m_paginator->PageCount());
}

int TPrintPreview::CurrentPage() const
{
    return m_view->currentPage();
}

int TPrintPreview::PageCount() const
{
    return m_view->pageCount();
}

// Clamped to 1..count, with qMax keeping the bound valid when there are no pages. Example: 0 gives
// 1, 7 of 5 gives 5, any page of an empty preview gives 1.
void TPrintPreview::GoToPage(int page)
{
    m_view->setCurrentPage(qBound(1, page, qMax(1, PageCount())));
    UpdateNavigation();
}

// The factor as a rounded percent: 1.2345 reads as 123.
int TPrintPreview::Zoom() const
{
    return int(std::lround(m_view->zoomFactor() * 100));
}

// Out-of-range requests are clamped: 5 becomes 10 percent, 800 becomes 500.
void TPrintPreview::SetZoom(int percent)
{
    m_view->setZoomMode(QPrintPreviewWidget::CustomZoom);
    m_view->setZoomFactor(qBound(kZoomMin, percent, kZoomMax) / 100.0);
    UpdateNavigation();
}

// Steps keep any offset left by a fitted zoom: 137 goes to 147, while 495 stays put because 505
// would pass the maximum.
void TPrintPreview::ZoomIn()
{
    const int zoom = Zoom();
    if (zoom <= kZoomMax - kZoomStep)
        SetZoom(zoom + kZoomStep);
}

// 15 stays put because 5 would fall below the minimum.
void TPrintPreview::ZoomOut()
{
    const int zoom = Zoom();
    if (zoom >= kZoomMin + kZoomStep)
        SetZoom(zoom - kZoomStep);
}

// The zoom panel then shows the percent the fit produced.
void TPrintPreview::FitPageWidth()
{
    m_view->fitToWidth();
    UpdateNavigation();
}

void TPrintPreview::FitWholePage()
{
    m_view->fitInView();
    UpdateNavigation();
}

// Every wheel event on the viewport is consumed, so the wheel never scrolls; one event is one step
// whatever its delta, and a purely horizontal one does nothing.
bool TPrintPreview::eventFilter(QObject *watched, QEvent *event)
{
    // The wheel zooms by one step per notch.
    if (event->type() == QEvent::Wheel) {
        const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
        if (delta > 0)
            ZoomIn();
        else if (delta < 0)
            ZoomOut();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// updatePreview makes the widget emit paintRequested again, which redraws through paintPages.
void TPrintPreview::RefreshPages()
{
    m_view->updatePreview();
    UpdateNavigation();
}

QString TPrintPreview::PageText() const
{
    return QStringLiteral("Página %1 de %2").arg(CurrentPage()).arg(PageCount());
}

QString TPrintPreview::ZoomText() const
{
    return QStringLiteral("Zoom %1%").arg(Zoom());
}

// With one page or none all four navigation actions are disabled; First and Prior share one
// condition, as do Next and Last.
void TPrintPreview::UpdateNavigation()
{
    const int page = CurrentPage();
    const int count = PageCount();
    m_actions[cmdFirst]->setEnabled(page > 1);
    m_actions[cmdPrior]->setEnabled(page > 1);
    m_actions[cmdNext]->setEnabled(page < count);
    m_actions[cmdLast]->setEnabled(page < count);
    m_pagePanel->setText(PageText());
    m_zoomPanel->setText(ZoomText());
}

void TPrintPreview::ShowState(const QString &text)
{
    m_statePanel->setText(text);
    emit StateChanged(text);
}

// The total is ignored here; overrides receive it.
void TPrintPreview::ShowPrintProgress(int page, int)
{
    ShowState(QStringLiteral("Imprimiendo página %1...").arg(page));
}

// Only the paper size and orientation are taken from the printer; the paginator's margins and
// other layout settings stay. The paginator then paginates again.
void TPrintPreview::PrinterChanged()
{
    if (!m_paginator)
        return;
    QPageLayout layout = m_paginator->PageLayout();
    layout.setPageSize(m_printer.pageLayout().pageSize());
    layout.setOrientation(m_printer.pageLayout().orientation());
    m_paginator->SetPageLayout(layout);
    m_paginator->Paginate();
}

// The cursor guard restores the cursor on every exit from the scope, including an exception from
// PrinterChanged or RefreshPages.
void TPrintPreview::pageSetup()
{
    bool confirmed = false;
    if (PageSetupHook) {
        confirmed = PageSetupHook(m_printer);
    } else {
        QPageSetupDialog dialog(&m_printer, this);
        confirmed = dialog.exec() == QDialog::Accepted;
    }
    if (!confirmed)
        return;
    // Full page is set again after the dialog, since the paginator places the margins itself.
    m_printer.setFullPage(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    PrinterChanged();
    RefreshPages();
}

// Printer name, orientation and paper are kept before the dialog so that a change made in it can
// be detected afterwards. The dialog opens on all pages, 1 to the current count.
bool TPrintPreview::PrintWithDialog(const QString &jobTitle)
{
    if (!m_paginator)
        return false;
    const QString printerName = m_printer.printerName();
    const QPageLayout::Orientation orientation = m_printer.pageLayout().orientation();
    const QPageSize paper = m_printer.pageLayout().pageSize();
    int count = m_paginator->PageCount();
    m_printer.setPrintRange(QPrinter::AllPages);
    m_printer.setFromTo(1, count);
    bool confirmed = false;
    if (PrintDialogHook) {
        confirmed = PrintDialogHook(m_printer, count);
    } else {
        QPrintDialog dialog(&m_printer, this);
        dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCollateCopies
                          | QAbstractPrintDialog::PrintToFile);
        dialog.setMinMax(1, count);
        confirmed = dialog.exec() == QDialog::Accepted;
    }
    if (!confirmed)
        return false;
    m_printer.setFullPage(true);
    // Another printer, paper or orientation: the pages are made again.
    if (m_printer.printerName() != printerName || m_printer.pageLayout().orientation() != orientation
        || !m_printer.pageLayout().pageSize().isEquivalentTo(paper)) {
        PrinterChanged();
        count = m_paginator->PageCount();
    }
    // A selection prints nothing. A page range is clamped to the pages there are, and a "to" of
    // zero or less means the last page. Example: 12 pages and a range of 3 to 20 print 3 to 12.
    int from = 1;
    int to = count;
    switch (m_printer.printRange()) {
    case QPrinter::Selection:
        return false;
    case QPrinter::PageRange:
        from = qMax(1, m_printer.fromPage());
        to = qMin(count, m_printer.toPage() > 0 ? m_printer.toPage() : count);
        break;
    default:
        break;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    m_printer.setDocName(jobTitle);
    // A printer that makes the copies itself is sent one.
    const int copies = m_printer.supportsMultipleCopies() ? 1 : m_printer.copyCount();
    ShowState(QStringLiteral("Imprimiendo..."));
    // The progress callback gets the count after any repagination; the result is the paginator's
    // own answer.
    const bool printed = m_paginator->PrintPages(m_printer, from, to, copies, m_printer.collateCopies(),
                                                 [this, count](int page) {
        ShowPrintProgress(page, count);
    });
    return printed;
}
