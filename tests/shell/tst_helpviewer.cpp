/*
 * Checks the help window against the help pages built into the data folder, and the map that ties
 * topic numbers to pages. The topic list is assembled from the same ContextHelp rules the main
 * window uses. Each topic must have a page with a title and real text, and showing the topic must
 * load that page. Other tests cover reading a hand-written map, falling back to the index for a
 * topic with no page, and closing the window with its keys.
 */
#include "contexthelp.h"
#include "helpviewer.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

// The help window and the pages shipped with the program.
class TestHelpViewer : public QObject {
    Q_OBJECT

private slots:
    void everyTopicHasAPage_data();
    void everyTopicHasAPage();
    void readMap();
    void unknownTopicShowsIndex();
    void closeKeys_data();
    void closeKeys();
};

static QString helpFolder()
{
    return TestSupport::dataBuildDir() + "/help";
}

void TestHelpViewer::everyTopicHasAPage_data()
{
    QTest::addColumn<int>("topic");
    QList<int> topics{101, 102, 103, 104};
    for (int i = 0; i < 7; ++i)
        topics << ContextHelp::dataPageContext(i);
    for (int g = 1; g <= 8; ++g)
        topics << 5200 + g;
    for (int g = 1; g <= 6; ++g)
        topics << 5300 + g;
    // Every chapter of the template's outline, through the chapter rule.
    for (int id = 1; id <= 52; ++id)
        if (!topics.contains(5400 + ContextHelp::chapterTopic(id)))
            topics << 5400 + ContextHelp::chapterTopic(id);
    topics << 5501 << 5502 << 5503;
    for (int topic : topics)
        QTest::newRow(QByteArray::number(topic).constData()) << topic;
}

void TestHelpViewer::everyTopicHasAPage()
{
    QFETCH(int, topic);
    HelpViewer viewer(helpFolder());
    const QString page = viewer.pageOf(topic);
    QVERIFY2(!page.isEmpty(), "topic without a page");
    QFile file(QDir(helpFolder()).filePath(page));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(page));
    const QString html = QString::fromUtf8(file.readAll());
    QVERIFY(html.contains(QLatin1String("<title>")));
    // Real content: several paragraphs of text once the markup is gone.
    QString text = html;
    // Tags are removed with a plain regular expression, and the 400-character floor then counts
    // only the visible text.
    text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    QVERIFY2(text.simplified().size() > 400, qPrintable(page));
    viewer.showTopic(topic);
    QCOMPARE(viewer.currentPage(), page);
    QVERIFY(!viewer.browser()->toPlainText().trimmed().isEmpty());
}

void TestHelpViewer::readMap()
{
    QTemporaryDir dir;
    QFile map(dir.filePath("mapa.txt"));
    QVERIFY(map.open(QIODevice::WriteOnly));
    // Only two lines may survive. The comment, the blank line, a line with a third word, a
    // non-numeric key and a path into the parent folder are all dropped. Topics 5101 and 5104 may
    // share a.html.
    map.write("# topics\n5101   a.html\n\n5102 b.html extra\nx c.html\n5103 ../d.html\n5104 a.html\n");
    map.close();
    const QHash<int, QString> read = HelpViewer::readMap(map.fileName());
    QCOMPARE(read.size(), 2);
    QCOMPARE(read.value(5101), QStringLiteral("a.html"));
    QCOMPARE(read.value(5104), QStringLiteral("a.html"));
}

void TestHelpViewer::unknownTopicShowsIndex()
{
    HelpViewer viewer(helpFolder());
    // A topic with no entry in the map shows the index page instead of an empty browser.
    viewer.showTopic(6400);
    QCOMPARE(viewer.currentPage(), QStringLiteral("indice.html"));
    QVERIFY(viewer.browser()->toPlainText().contains(QStringLiteral("Orvalia")));
}

void TestHelpViewer::closeKeys_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("Esc") << QKeySequence(Qt::Key_Escape);
    QTest::newRow("Ctrl+W") << QKeySequence(QStringLiteral("Ctrl+W"));
}

void TestHelpViewer::closeKeys()
{
    QFETCH(QKeySequence, keys);
    // The QPointer goes null if closing deletes the viewer. Both the check and the delete stay
    // valid either way, since deleting a null pointer does nothing.
    QPointer<HelpViewer> viewer = new HelpViewer(helpFolder());
    viewer->showIndex();
    QVERIFY(QTest::qWaitForWindowActive(viewer));
    QTest::keySequence(viewer->browser(), keys);
    QVERIFY(!viewer || !viewer->isVisible());
    delete viewer;
}

QTEST_MAIN(TestHelpViewer)
#include "tst_helpviewer.moc"
