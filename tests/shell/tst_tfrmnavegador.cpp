// The web panel over the local funding pages: where links open, the command
// states, the status texts and the page kept between showings.
#include "statusreport.h"
#include "testsupport.h"
#include "tfrmnavegador.h"

#include <QAction>
#include <QDir>
#include <QSet>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

namespace {

// A status sink that keeps every status text in arrival order, so tests can check the first and
// last. Progress and busy calls are ignored.
class RecordingStatus : public IStatusReport {
public:
    QStringList texts;
    void SetStatusText(const QString &text) override { texts.append(text); }
    void SetProgress(int) override {}
    void SetBusy(bool) override {}
};

// The home page shipped in the source tree's data folder, used as the panel's home in most tests.
QString shippedHome()
{
    return QDir(TestSupport::sourceDir()).filePath(QStringLiteral("data/html/home_ayudas_offline.htm"));
}

} // namespace

class TestNavegador : public QObject {
    Q_OBJECT

    struct Panel {
        // status is declared before frame, so it is built before the frame's constructor receives
        // it and destroyed after the frame.
        RecordingStatus status;
        QList<QUrl> outside;
        std::unique_ptr<TfrmNavegador> frame;
        explicit Panel(const QString &home)
            : frame(std::make_unique<TfrmNavegador>(home, status))
        {
            // Every address the panel hands to the outside opener is recorded, and the opener
            // reports success.
            frame->setOutsideOpener([this](const QUrl &url) {
                outside.append(url);
                return true;
            });
        }
        // Looks a command up by its object name and reports whether it is enabled.
        bool enabled(const char *name) const
        {
            return frame->command(QLatin1String(name))->isEnabled();
        }
    };

private slots:
    void commandsInToolbarOrder()
    {
        Panel panel(shippedHome());
        QStringList names, captions;
        for (QAction *a : panel.frame->commands()) {
            names << a->objectName();
            captions << a->text();
        }
        // commands() lists the actions in toolbar order, with Spanish captions.
        QCOMPARE(names, (QStringList{"actBack", "actForward", "actRefresh", "actStop", "actHome",
                                     "actPrint"}));
        QCOMPARE(captions, (QStringList{"Atrás", "Adelante", "Actualizar", "Detener", "Inicio",
                                        "Imprimir"}));
        QCOMPARE(panel.frame->command(QStringLiteral("actStop"))->toolTip(),
                 QStringLiteral("Detener la descarga de la página"));
    }

    void firstShowingOpensHomeAndReportsStatus()
    {
        Panel panel(shippedHome());
        // Nothing is loaded before the first showing.
        QVERIFY(panel.frame->currentPage().isEmpty());
        panel.frame->show();
        QCOMPARE(panel.frame->currentPage(), QUrl::fromLocalFile(shippedHome()));
        QVERIFY(panel.frame->browser()->toPlainText().contains(
            QStringLiteral("Ayudas y financiación para la pequeña empresa")));
        // The first status text is the loading message and the last is "Listo".
        QCOMPARE(panel.status.texts.first(), QStringLiteral("Abriendo página..."));
        QCOMPARE(panel.status.texts.last(), QStringLiteral("Listo"));
        QVERIFY(!panel.enabled("actBack"));
        QVERIFY(!panel.enabled("actForward"));
        QVERIFY(!panel.enabled("actStop"));
        QVERIFY(panel.enabled("actPrint"));
    }

    void historyCommandsFollowNavigation()
    {
        Panel panel(shippedHome());
        panel.frame->show();
        // The relative name resolves against the home page's folder.
        panel.frame->Navigate(QUrl(QStringLiteral("ayudas_financiacion.htm")));
        QVERIFY(panel.frame->currentPage().toString().endsWith(QStringLiteral("ayudas_financiacion.htm")));
        QVERIFY(panel.frame->browser()->toPlainText().contains(QStringLiteral("ENISA")));
        QVERIFY(panel.enabled("actBack"));
        QVERIFY(!panel.enabled("actForward"));
        // Going back returns to home, which disables Back and enables Forward.
        panel.frame->command(QStringLiteral("actBack"))->trigger();
        QCOMPARE(panel.frame->currentPage(), QUrl::fromLocalFile(shippedHome()));
        QVERIFY(!panel.enabled("actBack"));
        QVERIFY(panel.enabled("actForward"));
    }

    void secondShowingKeepsThePage()
    {
        Panel panel(shippedHome());
        panel.frame->show();
        panel.frame->Navigate(QUrl(QStringLiteral("ayudas_empleo.htm")));
        // Hiding and showing again keeps the current page; only Home goes back to the start.
        panel.frame->hide();
        panel.frame->show();
        QVERIFY(panel.frame->currentPage().toString().endsWith(QStringLiteral("ayudas_empleo.htm")));
        panel.frame->command(QStringLiteral("actHome"))->trigger();
        QCOMPARE(panel.frame->currentPage(), QUrl::fromLocalFile(shippedHome()));
    }

    void linksOpenWhereTheyBelong_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("outside");
        QTest::addColumn<bool>("staysOnHome");
        // Per these rows: http and https go once to the outside opener and the panel stays on
        // home. mailto and javascript reach neither the opener nor the panel, and a relative link
        // loads inside the panel.
        QTest::newRow("https") << "https://www.enisa.es" << true << true;
        QTest::newRow("http") << "http://www.ico.es/" << true << true;
        QTest::newRow("mailto refused") << "mailto:info@example.com" << false << true;
        QTest::newRow("javascript refused") << "javascript:alert(1)" << false << true;
        QTest::newRow("local page") << "ayudas_europa.htm" << false << false;
    }
    void linksOpenWhereTheyBelong()
    {
        QFETCH(QString, link);
        QFETCH(bool, outside);
        QFETCH(bool, staysOnHome);
        Panel panel(shippedHome());
        panel.frame->show();
        // Emitting anchorClicked directly stands for the user clicking the link.
        emit panel.frame->browser()->anchorClicked(QUrl(link));
        QCOMPARE(panel.outside.size(), outside ? 1 : 0);
        if (outside)
            QCOMPARE(panel.outside.first(), QUrl(link));
        QCOMPARE(panel.frame->currentPage() == QUrl::fromLocalFile(shippedHome()), staysOnHome);
    }

    void everyLocalLinkLeadsToAShippedPage()
    {
        // The guide's own links between its pages must all resolve.
        const QDir html(QFileInfo(shippedHome()).absolutePath());
        // Each shipped page is opened in its own panel. Every href without a scheme must name an
        // existing file in the html folder, and every other href must be https.
        for (const QString &name : html.entryList({QStringLiteral("*.htm")})) {
            Panel panel(html.filePath(name));
            panel.frame->show();
            QFile file(html.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            // Captures the quoted value of each href attribute.
            static const QRegularExpression href(QStringLiteral("href=\"([^\"]+)\""));
            for (auto it = href.globalMatch(text); it.hasNext();) {
                const QUrl link(it.next().captured(1));
                if (link.scheme().isEmpty())
                    QVERIFY2(QFile::exists(html.filePath(link.path())), qPrintable(name + ": " + link.path()));
                else
                    QVERIFY2(link.scheme() == u"https", qPrintable(name + ": " + link.toString()));
            }
        }
    }

    // The regional page names every autonomous community and both
    // autonomous cities, each with a secure address of its own.
    void regionalPageCoversEveryRegion()
    {
        QFile file(QDir(QFileInfo(shippedHome()).absolutePath()).filePath(QStringLiteral("ayudas_regionales.htm")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        // Matches rows whose first cell is the region name, then a skipped second cell, then a
        // cell beginning with an https link. Any other row is not counted, so it shows up as a
        // mismatch below.
        static const QRegularExpression row(QStringLiteral("<tr><td>([^<]+)</td><td>[^<]+</td><td><a href=\"(https://[^\"]+)\">"));
        QStringList regions;
        QSet<QString> addresses;
        for (auto it = row.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            regions << m.captured(1);
            addresses << m.captured(2);
        }
        const QStringList expected{"Andalucía", "Aragón", "Canarias", "Cantabria", "Castilla-La Mancha",
                                   "Castilla y León", "Cataluña", "Comunidad de Madrid",
                                   "Comunidad Foral de Navarra", "Comunitat Valenciana", "Extremadura",
                                   "Galicia", "Illes Balears", "La Rioja", "País Vasco",
                                   "Principado de Asturias", "Región de Murcia", "Ceuta", "Melilla"};
        // The region list is compared in order. Equal set size means no two regions share an
        // address.
        QCOMPARE(regions, expected);
        QCOMPARE(addresses.size(), expected.size());
    }

    void printGoesThroughThePrinter()
    {
        Panel panel(shippedHome());
        panel.frame->show();
        QString printed;
        // The page printer is replaced by a lambda that records the document title. This shows the
        // command hands the panel's browser to the printer without printing anything.
        panel.frame->setPagePrinter([&](QTextBrowser *b) { printed = b->documentTitle(); });
        panel.frame->command(QStringLiteral("actPrint"))->trigger();
        QCOMPARE(printed, QStringLiteral("Ayudas y financiación para la pequeña empresa"));
    }
};

QTEST_MAIN(TestNavegador)
#include "tst_tfrmnavegador.moc"
