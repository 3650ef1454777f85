/*
 * Builds a splitter with the page list on the left and a browser on the right, reads the topic map
 * from the help folder and fills the list from it. showTopic and showIndex both end in showPage,
 * which loads the file into the browser, moves the list to that page's row without re-entering the
 * list's handler, and brings the window forward. Clicks on links and on list rows are routed into
 * showPage too, so the list and the browser stay on the same page.
 */
#include "helpviewer.h"

#include "icons.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QRegularExpression>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextStream>
#include <QUrl>

HelpViewer::HelpViewer(const QString &folder, QWidget *parent)
    : QWidget(parent, Qt::Window), m_folder(folder)
{
    setObjectName(QStringLiteral("frmAyuda"));
    setWindowTitle(QStringLiteral("Ayuda de Orvalia"));
    setWindowIcon(OrvIcon(QStringLiteral("help-browser")));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 640);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *splitter = new QSplitter(this);
    m_contents = new QListWidget(splitter);
    m_contents->setObjectName(QStringLiteral("lstTemas"));
    m_browser = new QTextBrowser(splitter);
    m_browser->setObjectName(QStringLiteral("brwAyuda"));
    // With automatic link following off, every click reaches the anchorClicked handler below,
    // which decides between a help page and an outside address.
    m_browser->setOpenLinks(false);
    // Lets relative references inside a page, such as images, resolve against the help folder.
    m_browser->setSearchPaths({m_folder});
    splitter->addWidget(m_contents);
    splitter->addWidget(m_browser);
    // Only the browser grows when the window widens; the list keeps its width.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({240, 660});
    layout->addWidget(splitter);

    connect(m_browser, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) {
        // A link with no scheme (a relative page such as "otra.html#seccion") or a file URL stays
        // in the viewer, reduced to its file name, so the page is looked up in the help folder;
        // any other scheme, such as http or mailto, goes to the system's handler.
        if (url.scheme().isEmpty() || url.isLocalFile())
            showPage(url.isLocalFile() ? QFileInfo(url.toLocalFile()).fileName() : url.path());
        else
            QDesktopServices::openUrl(url);
    });
    // The comparison with currentPage skips a reload when the chosen row is the page already
    // shown.
    connect(m_contents, &QListWidget::currentTextChanged, this, [this] {
        if (QListWidgetItem *item = m_contents->currentItem())
            if (item->data(Qt::UserRole).toString() != currentPage())
                showPage(item->data(Qt::UserRole).toString());
    });

    // Esc and Ctrl+W close the window, as in the system's other help viewers.
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_Escape), QKeySequence(QStringLiteral("Ctrl+W"))})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &QWidget::close);

    // Read before fillContents, which takes its pages from the map; a missing map file gives an
    // empty map and a list holding at most the index.
    m_map = readMap(QDir(m_folder).filePath(QLatin1String(kMapFile)));
    fillContents();
}

// Example: "5101   datos-basicos.html" maps 5101 to "datos-basicos.html". A line with more or
// fewer than two fields, a first field that is not an integer, or a name with a slash is dropped;
// a repeated topic keeps the later line's page, since insert replaces.
QHash<int, QString> HelpViewer::readMap(const QString &path)
{
    QHash<int, QString> map;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return map;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // Splits on runs of blanks, so tabs and several spaces both separate the fields.
        const QStringList parts = line.split(QRegularExpression(QStringLiteral("\\s+")));
        bool ok = false;
        const int topic = parts.value(0).toInt(&ok);
        // Only a plain file name of the help folder.
        if (ok && parts.size() == 2 && !parts.at(1).contains(u'/'))
            map.insert(topic, parts.at(1));
    }
    return map;
}

void HelpViewer::fillContents()
{
    // The index first, then every page of the map in topic order, once.
    QList<int> topics = m_map.keys();
    // Hash keys come in no fixed order, so they are sorted. Example: {5200: b.html, 5101: a.html,
    // 5300: a.html} gives indice.html, a.html, b.html.
    std::sort(topics.begin(), topics.end());
    QStringList pages{QLatin1String(kIndexPage)};
    for (int topic : topics)
        if (!pages.contains(m_map.value(topic)))
            pages.append(m_map.value(topic));
    // Without the dot-matches-everything option '.' stops at a line break, so a title split over
    // lines does not match and the row shows the file name instead.
    static const QRegularExpression titleRe(QStringLiteral("<title>(.*)</title>"),
                                            QRegularExpression::CaseInsensitiveOption);
    for (const QString &page : pages) {
        QFile file(QDir(m_folder).filePath(page));
        // A page that cannot be opened, the index included, gets no row.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString html = QString::fromUtf8(file.readAll());
        const QString title = titleRe.match(html).captured(1).trimmed();
        auto *item = new QListWidgetItem(title.isEmpty() ? page : title, m_contents);
        // The row keeps the file name; showPage and the list handler compare against it, not the
        // title.
        item->setData(Qt::UserRole, page);
    }
}

void HelpViewer::showPage(const QString &fileName)
{
    // Drops a "#anchor" part: "a.html#x" loads "a.html", and only the part before '#' is passed
    // on.
    const QString page = fileName.section(u'#', 0, 0);
    m_browser->setSource(QUrl::fromLocalFile(QDir(m_folder).filePath(page)));
    for (int i = 0; i < m_contents->count(); ++i)
        if (m_contents->item(i)->data(Qt::UserRole).toString() == page) {
            // Blocking the list's signals keeps setCurrentRow from firing the currentTextChanged
            // handler, which would call showPage again.
            const QSignalBlocker block(m_contents);
            m_contents->setCurrentRow(i);
        }
    // Also brings back to the front a window that is already open.
    show();
    raise();
    activateWindow();
}

void HelpViewer::showTopic(int topic)
{
    // A topic missing from the map gives an empty page name, so the index is shown.
    const QString page = pageOf(topic);
    showPage(page.isEmpty() ? QLatin1String(kIndexPage) : page);
}

void HelpViewer::showIndex()
{
    showPage(QLatin1String(kIndexPage));
}

QString HelpViewer::currentPage() const
{
    // The source is the file URL set by showPage; only the name is returned so it compares with
    // the map's file names and the rows' data.
    return QFileInfo(m_browser->source().toLocalFile()).fileName();
}
