#pragma once
// TfrmNavegador: the web page of the main window, a small browser over the
// local pages of funding and support resources shipped with the program.
//
// Local pages open in the panel; http and https addresses open in the
// system's browser (the outside opener); any other address is refused with
// a status message. The six commands (actBack, actForward, actRefresh,
// actStop, actHome, actPrint) belong to the frame and are placed on the main
// window's browser toolbar. The first time the panel is shown it goes to
// the start page; later showings keep the page last visited.

#include <QUrl>
#include <QWidget>
#include <functional>

class IStatusReport;
class QAction;
class QTextBrowser;

class TfrmNavegador : public QWidget {
    Q_OBJECT
public:
    using OutsideOpener = std::function<bool(const QUrl &)>;
    using PagePrinter = std::function<void(QTextBrowser *)>;

    // homePage: the local start page (a file path). status receives
    // "Abriendo página..." with the progress and "Listo".
    TfrmNavegador(const QString &homePage, IStatusReport &status, QWidget *parent = nullptr);

    // The commands in toolbar order.
    QList<QAction *> commands() const;
    QAction *command(const QString &name) const;
    QTextBrowser *browser() const { return m_browser; }
    QUrl currentPage() const;

    // Where http and https addresses go: the system's browser by default.
    void setOutsideOpener(OutsideOpener opener) { m_openOutside = std::move(opener); }
    // How a page is printed: the print dialog by default.
    void setPagePrinter(PagePrinter printer) { m_print = std::move(printer); }

    // Follows a link or an address typed by the program (see the file comment).
    void Navigate(const QUrl &url);
    void Home();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createCommands();
    void load(const QUrl &url);
    void updateCommandStates();
    void printPage();

    QString m_homePage;
    IStatusReport &m_status;
    QTextBrowser *m_browser = nullptr;
    QList<QAction *> m_commands;
    bool m_loading = false;
    OutsideOpener m_openOutside;
    PagePrinter m_print;
};
