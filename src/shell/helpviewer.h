#pragma once
// HelpViewer: the program's help window over the HTML pages of the help
// folder (data/help beside the program).
//
// The folder holds "mapa.txt", one line per topic: the topic number, blanks,
// the page's file name ("5101 datos-basicos.html"; lines starting with '#'
// are comments), and "indice.html", the index. Several topics may share a
// page. The window shows a list of the pages on the left (by their titles)
// and the page on the right; links between pages work, links to outside
// addresses open in the system's browser. Esc and Ctrl+W close the window.

#include <QHash>
#include <QString>
#include <QWidget>

class QListWidget;
class QTextBrowser;

class HelpViewer : public QWidget {
    Q_OBJECT
public:
    static constexpr const char *kMapFile = "mapa.txt";
    static constexpr const char *kIndexPage = "indice.html";

    explicit HelpViewer(const QString &folder, QWidget *parent = nullptr);

    // The topic's page; the index when the topic has none. Shows the window.
    void showTopic(int topic);
    void showIndex();

    // The page of a topic (file name), empty when the map has none.
    QString pageOf(int topic) const { return m_map.value(topic); }
    const QHash<int, QString> &map() const { return m_map; }
    // The file shown now (file name only).
    QString currentPage() const;
    QTextBrowser *browser() const { return m_browser; }

    // Reads a map file; unreadable lines are skipped.
    static QHash<int, QString> readMap(const QString &path);

private:
    void showPage(const QString &fileName);
    void fillContents();

    QString m_folder;
    QHash<int, QString> m_map;
    QListWidget *m_contents;
    QTextBrowser *m_browser;
};
