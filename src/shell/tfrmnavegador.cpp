/*
 * Builds a small browser panel around a QTextBrowser whose own link handling is switched off.
 * Every clicked link reaches Navigate, which sends http and https addresses to the outside opener,
 * scrolls or loads local ones through load, and refuses the rest with a status message. The six
 * commands are made once in createCommands and looked up by object name through command. Back and
 * forward follow the browser's availability signals, while stop and print follow m_loading through
 * updateCommandStates. Printing goes through m_print, which by default opens the print dialog.
 */
#include "tfrmnavegador.h"

#include "icons.h"
#include "statusreport.h"

#include <QAction>
#include <QDesktopServices>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextBrowser>
#include <QVBoxLayout>

// The default outside opener returns the result of QDesktopServices::openUrl, and Navigate reports
// a failure in the status bar when that result is false. setOutsideOpener can replace the opener.
TfrmNavegador::TfrmNavegador(const QString &homePage, IStatusReport &status, QWidget *parent)
    : QWidget(parent),
      m_homePage(homePage),
      m_status(status),
      m_openOutside([](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
    setObjectName(QStringLiteral("frmNavegador1"));
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("WebBrowser"));
    // Every link goes through Navigate, which decides where it opens.
    m_browser->setOpenLinks(false);
    m_browser->setOpenExternalLinks(false);
    m_browser->setFrameShape(QFrame::NoFrame);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &TfrmNavegador::Navigate);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);

    // createCommands must run before the connections below, because command searches m_commands
    // and finds nothing while that list is empty.
    createCommands();
    connect(m_browser, &QTextBrowser::backwardAvailable, command(QStringLiteral("actBack")),
            &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, command(QStringLiteral("actForward")),
            &QAction::setEnabled);
    // The default printer ignores its argument, because printPage always prints m_browser.
    // setPagePrinter replaces this printer.
    m_print = [this](QTextBrowser *) { printPage(); };
    // At this point m_loading is false, so the frame starts with stop disabled and print enabled.
    updateCommandStates();
}

void TfrmNavegador::createCommands()
{
    const struct {
        const char *name, *text, *hint, *icon;
    } entries[] = {
        {"actBack", "Atrás", "Ir a la página anterior", "go-previous"},
        {"actForward", "Adelante", "Ir a la página siguiente", "go-next"},
        {"actRefresh", "Actualizar", "Actualizar página", "view-refresh"},
        {"actStop", "Detener", "Detener la descarga de la página", "process-stop"},
        {"actHome", "Inicio", "Volver al principio", "go-home"},
        {"actPrint", "Imprimir", "Imprimir la página actual", "document-print"},
    };
    // Each entry becomes an action owned by the frame and is appended in table order, which is the
    // order commands() returns for the toolbar.
    for (const auto &entry : entries) {
        auto *a = new QAction(OrvIcon(QLatin1String(entry.icon)), QString::fromUtf8(entry.text), this);
        a->setObjectName(QLatin1String(entry.name));
        a->setToolTip(QString::fromUtf8(entry.hint));
        a->setStatusTip(QString::fromUtf8(entry.hint));
        m_commands.append(a);
    }
    connect(command(QStringLiteral("actBack")), &QAction::triggered, m_browser,
            &QTextBrowser::backward);
    connect(command(QStringLiteral("actForward")), &QAction::triggered, m_browser,
            &QTextBrowser::forward);
    connect(command(QStringLiteral("actRefresh")), &QAction::triggered, this, [this] {
        if (!currentPage().isEmpty())
            load(currentPage());
    });
    // Pages load from local files at once; stopping ends the loading state.
    connect(command(QStringLiteral("actStop")), &QAction::triggered, this, [this] {
        m_loading = false;
        updateCommandStates();
    });
    connect(command(QStringLiteral("actHome")), &QAction::triggered, this, &TfrmNavegador::Home);
    connect(command(QStringLiteral("actPrint")), &QAction::triggered, this,
            [this] { m_print(m_browser); });
    // Back and forward stay disabled until the browser's backwardAvailable and forwardAvailable
    // signals, connected in the constructor, turn them on.
    command(QStringLiteral("actBack"))->setEnabled(false);
    command(QStringLiteral("actForward"))->setEnabled(false);
}

QList<QAction *> TfrmNavegador::commands() const
{
    return m_commands;
}

// The search is linear on object name and the first match wins. An unknown name gives nullptr.
QAction *TfrmNavegador::command(const QString &name) const
{
    for (QAction *a : m_commands)
        if (a->objectName() == name)
            return a;
    return nullptr;
}

QUrl TfrmNavegador::currentPage() const
{
    return m_browser->source();
}

void TfrmNavegador::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The source is empty only before the first load, so only the first showing goes home.
    if (currentPage().isEmpty())
        Home();
}

void TfrmNavegador::Home()
{
    // A relative home path is made absolute by QFileInfo against the current working directory,
    // then turned into a file URL.
    load(QUrl::fromLocalFile(QFileInfo(m_homePage).absoluteFilePath()));
}

void TfrmNavegador::Navigate(const QUrl &link)
{
    const QUrl url = currentPage().isEmpty() ? link : currentPage().resolved(link);
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http" || scheme == u"https") {
        if (!m_openOutside(url))
            m_status.SetStatus(0, QStringLiteral("No se ha podido abrir %1 en el navegador")
                                      .arg(url.toDisplayString()));
        return;
    }
    // An empty scheme is left only when no page is shown and the link is relative, so such a link
    // is loaded as given.
    if (scheme == u"file" || scheme.isEmpty()) {
        // A link within the page only scrolls it.
        if (url.adjusted(QUrl::RemoveFragment) == currentPage().adjusted(QUrl::RemoveFragment)
            && url.hasFragment()) {
            m_browser->scrollToAnchor(url.fragment());
            return;
        }
        // A local address that is another file, or the same file without a fragment, is loaded;
        // load then reloads the same page.
        load(url);
        return;
    }
    m_status.SetStatus(0, QStringLiteral("Dirección no admitida: %1").arg(url.toDisplayString()));
}

void TfrmNavegador::load(const QUrl &url)
{
    m_loading = true;
    updateCommandStates();
    m_status.SetStatus(0, QStringLiteral("Abriendo página..."));
    // Setting the same source again would not re-read the file, so refreshing the current page
    // goes through reload.
    if (url == currentPage())
        m_browser->reload();
    else
        m_browser->setSource(url);
    // The fragment is applied after the source is set, so the anchor is looked up in the new
    // document.
    if (url.hasFragment())
        m_browser->scrollToAnchor(url.fragment());
    m_status.SetStatus(100, QStringLiteral("Abriendo página..."));
    m_loading = false;
    updateCommandStates();
    m_status.SetStatus(0, QStringLiteral("Listo"));
}

void TfrmNavegador::updateCommandStates()
{
    // Stop and print are always in opposite states: stop is enabled only while a load is under
    // way, and print only outside one.
    command(QStringLiteral("actStop"))->setEnabled(m_loading);
    command(QStringLiteral("actPrint"))->setEnabled(!m_loading);
}

void TfrmNavegador::printPage()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_browser->documentTitle());
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Imprimir"));
    // The page is printed only when the dialog is accepted. Cancelling prints nothing.
    if (dialog.exec() == QDialog::Accepted)
        m_browser->document()->print(&printer);
}
