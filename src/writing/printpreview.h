#pragma once
// TPrintPreview: the print preview window shared by the plan report and the
// data printout.
//
// Shows the pages of a TPaginator one at a time in a QPrintPreviewWidget,
// and offers the commands both windows have: page navigation, zoom (10 to
// 500 percent in steps of 10, page width, whole page, mouse wheel), printer
// set-up and printing through the print dialog (page range, copies,
// collation). Each command is one action, created here; a window puts the
// ones it offers on its toolbar, in its own order (AddToToolBar).
//
// The printer is the window's own, with its origin at the corner of the
// paper; the paginator's paper follows it (PrinterChanged).

#include <QDialog>
#include <QPrinter>
#include <functional>

class QAction;
class QLabel;
class QPrintPreviewWidget;
class QStatusBar;
class QToolBar;
class IStatusReport;
class TPaginator;

class TPrintPreview : public QDialog {
    Q_OBJECT
public:
    // The commands, by name.
    enum Command {
        cmdFirst, cmdPrior, cmdNext, cmdLast,
        cmdZoomOut, cmdZoomIn, cmdPageWidth, cmdWholePage,
        cmdSetup, cmdPrint, cmdClose,
        cmdCount
    };

    // paginator: the pages shown (not owned; set later with SetPaginator
    // when it does not exist yet).
    explicit TPrintPreview(QWidget *parent = nullptr);
    ~TPrintPreview() override;

    void SetPaginator(TPaginator *paginator) { m_paginator = paginator; }
    QPrinter &Printer() { return m_printer; }
    // The program's printer, shared by every preview window so that the
    // paper and printer chosen once stay chosen; A4 portrait at first.
    static QPrinter &SharedPrinter();
    QAction *CommandAction(Command command) const { return m_actions[command]; }
    QToolBar *ToolBar() const { return m_toolBar; }
    QPrintPreviewWidget *View() const { return m_view; }
    QStatusBar *StatusBar() const { return m_statusBar; }
    // Status panels: page ("Página 1 de 3"), zoom ("Zoom 100%"), state (what
    // the window is doing: "Listo", "Imprimiendo página 2...").
    QLabel *PagePanel() const { return m_pagePanel; }
    QLabel *ZoomPanel() const { return m_zoomPanel; }
    QLabel *StatePanel() const { return m_statePanel; }

    // Takes the place and size of window (its frame, title bar included),
    // maximised when it is, and never beyond the free area of its screen:
    // the status bar stays in sight.
    void PlaceOver(const QWidget *window);
    // A window frame moved, then shrunk, into the available area.
    static QRect FitOnScreen(const QRect &frame, const QRect &available);

    // --- navigation and zoom ---
    int CurrentPage() const;
    int PageCount() const;
    void GoToPage(int page);
    int Zoom() const;            // percent
    void SetZoom(int percent);   // clamped to 10…500
    void ZoomIn();               // +10 while at most 490
    void ZoomOut();              // −10 while at least 20
    void FitPageWidth();
    void FitWholePage();
    // Redraws the pages after the document or the paginator changed, and
    // updates the buttons and the panels.
    void RefreshPages();

    // The page panel's text: "Página %d de %d".
    QString PageText() const;
    QString ZoomText() const;

    // Runs the print dialog (page range 1 to the number of pages, copies,
    // collation) and, if confirmed, prints: all pages, or the range chosen;
    // a selection prints nothing. The job is named jobTitle. Progress goes
    // to the state ("Imprimiendo página %d..."). Gives true when something
    // was sent to the printer.
    bool PrintWithDialog(const QString &jobTitle);

    // Replaces the print dialog (tests): called with the printer, set up
    // as the dialog would show it; gives true to confirm.
    static std::function<bool(QPrinter &, int pageCount)> PrintDialogHook;
    // Replaces the printer set-up dialog (tests).
    static std::function<bool(QPrinter &)> PageSetupHook;

signals:
    void StateChanged(const QString &text);

protected:
    // Puts the commands on the toolbar in the order given; -1 is a separator.
    void AddToToolBar(std::initializer_list<int> commands);
    // The state text (the report's state panel, the main window).
    virtual void ShowState(const QString &text);
    // Told of each page printed (count pages in all); shows "Imprimiendo
    // página %d..." in the state by default.
    virtual void ShowPrintProgress(int page, int count);
    // Called after the printer set-up dialog was confirmed, and after the
    // print dialog changed the printer or the orientation (printing then
    // follows): brings the paginator in line with the printer. By default
    // the paginator takes the printer's paper and orientation and paginates.
    virtual void PrinterChanged();
    // Updates the enabled state of the navigation commands and the panels.
    virtual void UpdateNavigation();
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Once shown (and the window system has put its frame around it), the
    // whole window is brought inside the screen's free area.
    void showEvent(QShowEvent *event) override;

    TPaginator *m_paginator = nullptr;

private:
    void paintPages(QPrinter *printer);
    void keepOnScreen();
    void pageSetup();
    QAction *makeAction(Command command, const QString &text, const QString &hint, const QString &icon);

    QPrinter &m_printer;
    QPrintPreviewWidget *m_view = nullptr;
    QToolBar *m_toolBar = nullptr;
    QStatusBar *m_statusBar = nullptr;
    QAction *m_actions[cmdCount] = {};
    QLabel *m_pagePanel = nullptr;
    QLabel *m_zoomPanel = nullptr;
    QLabel *m_statePanel = nullptr;
};
