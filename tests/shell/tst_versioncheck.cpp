// The update check: its rules on their own, and the dialog against a small
// HTTP server started by the test on a free port of this machine.
#include "tconfig.h"
#include "tfrmcheckversion.h"
#include "versioncheck.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Answers every request with body (HTTP 200), or with status; with silent it
// accepts the connection and never answers; with drip it sends the answer
// one byte every 100 ms; with endless it sends chunks of an answer without
// end as fast as they are taken. Records the request lines; "{server}" in
// body stands for the server's own address.
class TinyHttpServer : public QObject {
public:
    // Text of a 200 answer; "{server}" in it is replaced per request.
    QByteArray body;
    int status = 200;
    bool silent = false;
    bool drip = false;
    bool endless = false;
    qint64 sent = 0;   // body bytes written by the endless answer
    // The first line of each request received.
    QList<QByteArray> requests;

    TinyHttpServer()
    {
        // Port 0 lets the system pick a free port; address() reads the chosen one back.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // Drains every pending connection on each signal.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
                // Each socket deletes itself once the client disconnects.
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString address() const
    {
        return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
    }

private:
    void answer(QTcpSocket *socket)
    {
        // Every readyRead records the text up to its first CRLF, such as "GET
        // /versiones/orvalia.txt HTTP/1.1".
        const QByteArray request = socket->readAll();
        requests.append(request.left(request.indexOf("\r\n")));
        if (silent)
            return;
        const QByteArray text = QByteArray(body).replace("{server}", address().toUtf8());
        if (drip) {
            // Announces 100000 bytes but sends one every 100 ms, so the full answer would take
            // about 10000 s. The timer is parented to the socket and goes with it.
            socket->write("HTTP/1.1 200 X\r\nContent-Type: text/plain\r\nContent-Length: 100000\r\n\r\n");
            auto *timer = new QTimer(socket);
            connect(timer, &QTimer::timeout, socket, [socket] { socket->write("2"); });
            timer->start(100);
            return;
        }
        if (endless) {
            socket->write("HTTP/1.1 200 X\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\n\r\n");
            const auto more = [this, socket] {
                // A further 64 KiB chunk is written only while less than 256 KiB wait unsent and
                // no more than 64 MiB have gone out. Each bytesWritten then asks for the next
                // chunk, so sent tracks roughly what the client took in. The size line is hex:
                // 65536 is "10000".
                if (socket->bytesToWrite() > 256 * 1024 || sent > 64 * 1024 * 1024)
                    return;
                const QByteArray chunk(64 * 1024, 'x');
                socket->write(QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n");
                sent += chunk.size();
            };
            connect(socket, &QTcpSocket::bytesWritten, socket, more);
            more();
            return;
        }
        // An ordinary answer with an exact Content-Length, after which the server closes the
        // connection.
        socket->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: text/plain\r\n"
                      "Content-Length: " + QByteArray::number(text.size())
                      + "\r\nConnection: close\r\n\r\n" + text);
        socket->disconnectFromHost();
    }
    QTcpServer m_server;
};

} // namespace

class TestVersionCheck : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Rebuilt by init() before each test, over the same temporary folder.
    std::unique_ptr<TConfig> m_config;

    // Runs the dialog for version running against the server (or address)
    // and waits for the check to end.
    std::unique_ptr<TfrmCheckVersion> runCheck(const QString &server, const QString &running,
                                               int timeoutMs = 15000)
    {
        // The server address is stored in the configuration before the dialog is built.
        m_config->WriteLocalValue(QLatin1String(VersionCheck::ServerSetting), server);
        auto dialog = std::make_unique<TfrmCheckVersion>(*m_config, nullptr,
                                                         QStringLiteral("orvalia"), running);
        // Deleting on close is turned off so the unique_ptr stays the dialog's only owner.
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        dialog->setTimeout(timeoutMs);
        QSignalSpy finished(dialog.get(), &TfrmCheckVersion::checkFinished);
        dialog->show();
        // QVERIFY returns from its enclosing function, which here must return a value. Wrapping it
        // in a lambda lets a timeout record a failure and still return the dialog.
        [&] { QVERIFY(finished.wait(timeoutMs + 5000)); }();
        return dialog;
    }
    static QString latest(const TfrmCheckVersion &d)
    {
        return d.findChild<QLabel *>(QStringLiteral("lblUltimaVersion"))->text();
    }
    static QString reason(const TfrmCheckVersion &d)
    {
        const auto *label = d.findChild<QLabel *>(QStringLiteral("lblMotivo"));
        // Empty when the reason label is hidden in the dialog.
        return label->isVisibleTo(&d) ? label->text() : QString();
    }
    static bool linkShown(const TfrmCheckVersion &d)
    {
        return d.findChild<QLabel *>(QStringLiteral("lblActualizar"))->isVisibleTo(&d);
    }
    static bool upToDateShown(const TfrmCheckVersion &d)
    {
        return d.findChild<QLabel *>(QStringLiteral("lblNoActualizar"))->isVisibleTo(&d);
    }
    static bool closeEnabled(const TfrmCheckVersion &d)
    {
        return d.findChild<QPushButton *>(QStringLiteral("btnCerrar"))->isEnabled();
    }

private slots:
    void init()
    {
        // Every configuration location sits inside the temporary folder, so the values the tests
        // write stay there.
        TConfig::Locations l;
        l.userNativeFile = m_dir.filePath(QStringLiteral("user/Orvalia.conf"));
        l.userDataFolder = m_dir.filePath(QStringLiteral("data"));
        l.machineFolder = m_dir.filePath(QStringLiteral("machine"));
        l.programFolder = m_dir.filePath(QStringLiteral("program"));
        m_config = std::make_unique<TConfig>(l);
    }

    void numericVersion_data()
    {
        QTest::addColumn<QString>("dotted");
        QTest::addColumn<int>("number");
        QTest::newRow("four parts") << "2.1.3.45" << 2010345;
        QTest::newRow("two-digit minor") << "2.10" << 210;
        QTest::newRow("single digits") << "2.1.3.9" << 2010309;
        QTest::newRow("two-digit build") << "2.1.3.10" << 2010310;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("too long for the integer") << "12.34.56.78.90.12" << 0;
        QTest::newRow("not digits") << "2.x" << 0;
        QTest::newRow("signed part") << "2.-1" << 0;
    }
    void numericVersion()
    {
        QFETCH(QString, dotted);
        QFETCH(int, number);
        QCOMPARE(VersionCheck::NumericVersion(dotted), number);
    }

    void requestPath_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("path");
        // The name goes under "/versiones/" with ".txt" added. A trailing ".exe" of any case is
        // replaced once, so "a.exe.exe" gives "a.exe.txt", and the rest of the name keeps its
        // case.
        QTest::newRow("plain") << "orvalia" << "/versiones/orvalia.txt";
        QTest::newRow("exe any case") << "Orvalia.EXE" << "/versiones/Orvalia.txt";
        QTest::newRow("first exe only") << "a.exe.exe" << "/versiones/a.exe.txt";
    }
    void requestPath()
    {
        QFETCH(QString, file);
        QFETCH(QString, path);
        QCOMPARE(VersionCheck::RequestPath(file), path);
    }

    void answers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        // A valid answer has exactly two lines, the version then the address; a final line break
        // and CRLF endings are accepted.
        QTest::newRow("two lines") << "2.1.3.46\nhttps://x/a" << true;
        QTest::newRow("two lines, final break") << "2.1.3.46\r\nhttps://x/a\r\n" << true;
        QTest::newRow("one line") << "2.1.3.46" << false;
        QTest::newRow("three lines") << "2.1.3.46\nhttps://x/a\notra" << false;
        QTest::newRow("empty") << "" << false;
    }
    void answers()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(VersionCheck::ReadAnswer(text).valid, valid);
    }

    // The dialog against the server: the answer decides what it shows.
    void dialogShowsAnswer_data()
    {
        QTest::addColumn<QString>("running");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("link");
        QTest::addColumn<bool>("upToDate");
        // "{server}" becomes the test server's address, so the link points at the configured host.
        QTest::newRow("newer build") << "2.1.3.45" << QByteArray("2.1.3.46\r\n{server}/orv\r\n")
                                     << "2.1.3.46" << true << false;
        QTest::newRow("same version") << "2.1.3.45" << QByteArray("2.1.3.45\r\n{server}/orv\r\n")
                                      << "2.1.3.45" << false << true;
        // Numbers decide, not text: 2010309 is below 2010310, though "9" sorts after "1".
        QTest::newRow("9 against 10") << "2.1.3.9" << QByteArray("2.1.3.10\n{server}/orv\n")
                                      << "2.1.3.10" << true << false;
        // Only the configured server's own host is offered.
        QTest::newRow("another host") << "2.1.3.45" << QByteArray("2.1.3.46\nhttps://descargas.example/orv\n")
                                      << "2.1.3.46" << false << false;
        QTest::newRow("host behind a user name")
            << "2.1.3.45" << QByteArray("2.1.3.46\nhttp://127.0.0.1@evil.invalid/orv\n") << "2.1.3.46" << false
            << false;
        // Markup is shown as the text it is, and loads nothing.
        QTest::newRow("markup") << "2.1.3.45" << QByteArray("<img src=\"/etc/x.png\">3.0\n{server}/orv\n")
                                << "<img src=\"/etc/x.png\">3.0" << false << true;
        QTest::newRow("one line") << "2.1.3.45" << QByteArray("2.1.3.46\n") << "ERROR" << false << false;
        QTest::newRow("three lines") << "2.1.3.45" << QByteArray("2.1.3.46\nhttps://a.example/\nmás\n")
                                     << "ERROR" << false << false;
        QTest::newRow("address not on the web") << "2.1.3.45" << QByteArray("2.1.3.46\nfile:///etc/passwd\n")
                                                << "2.1.3.46" << false << false;
        // A 20000-byte body with no line break must end as ERROR.
        QTest::newRow("answer too large") << "2.1.3.45" << QByteArray(20000, 'x') << "ERROR" << false << false;
    }
    void dialogShowsAnswer()
    {
        QFETCH(QString, running);
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        QFETCH(bool, link);
        QFETCH(bool, upToDate);
        TinyHttpServer server;
        server.body = body;
        auto dialog = runCheck(server.address(), running);
        // value(0) is empty if no request came, so a missing request fails as a mismatch.
        QCOMPARE(server.requests.value(0), QByteArray("GET /versiones/orvalia.txt HTTP/1.1"));
        QCOMPARE(latest(*dialog), shown);
        // an answer that cannot be read is named as such
        QCOMPARE(reason(*dialog).contains(QStringLiteral("respuesta")), shown == QStringLiteral("ERROR"));
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("lblUltimaVersion"))->textFormat(), Qt::PlainText);
        QCOMPARE(linkShown(*dialog), link);
        QCOMPARE(upToDateShown(*dialog), upToDate);
        QVERIFY(closeEnabled(*dialog));
    }

    void linkOpensTheUpdateAddress()
    {
        TinyHttpServer server;
        server.body = "2.1.3.46\n{server}/orv\n";
        auto dialog = runCheck(server.address(), QStringLiteral("2.1.3.45"));
        QList<QUrl> opened;
        // The opener is swapped in after the check. Emitting the link with "#" must open the
        // address from the server's answer, not the link's own target.
        dialog->setLinkOpener([&](const QUrl &url) {
            opened.append(url);
            return true;
        });
        emit dialog->findChild<QLabel *>(QStringLiteral("lblActualizar"))->linkActivated(QStringLiteral("#"));
        QCOMPARE(opened, QList<QUrl>{QUrl(server.address() + QStringLiteral("/orv"))});
    }

    // A server that sends its answer a byte at a time, or an answer without
    // end, ends the check with "ERROR" within the timeout, having read
    // little of it.
    void slowOrEndlessAnswerEnds()
    {
        {
            TinyHttpServer server;
            server.drip = true;
            QElapsedTimer clock;
            clock.start();
            // With a 1000 ms timeout, finishing in under 4000 ms shows the timeout bounds the
            // whole slow answer, not just its first byte.
            auto dialog = runCheck(server.address(), QStringLiteral("2.1.3.45"), 1000);
            QCOMPARE(latest(*dialog), QStringLiteral("ERROR"));
            QVERIFY(clock.elapsed() < 4000);
            QVERIFY(closeEnabled(*dialog));
        }
        {
            TinyHttpServer server;
            server.endless = true;
            // The endless server writes only as the dialog reads. Under 8 MiB sent in up to 10 s
            // shows the dialog gave up on the oversized answer early.
            auto dialog = runCheck(server.address(), QStringLiteral("2.1.3.45"), 10000);
            QCOMPARE(latest(*dialog), QStringLiteral("ERROR"));
            QVERIFY2(server.sent < 8 * 1024 * 1024, qPrintable(QString::number(server.sent)));
        }
    }

    void serverErrorNoServerAndSilentServerShowError()
    {
        {
            TinyHttpServer server;
            server.status = 404;
            auto dialog = runCheck(server.address(), QStringLiteral("2.1.3.45"));
            QCOMPARE(latest(*dialog), QStringLiteral("ERROR"));
            QCOMPARE(reason(*dialog), QStringLiteral("El servidor de actualizaciones ha respondido con un error (HTTP 404)."));
            QVERIFY(closeEnabled(*dialog));
        }
        {
            // A port nobody listens on: the server just closed.
            QString address;
            {
                // The server is destroyed at the end of this block, so the saved address points at
                // a port nobody listens on.
                TinyHttpServer gone;
                address = gone.address();
            }
            auto dialog = runCheck(address, QStringLiteral("2.1.3.45"));
            QCOMPARE(latest(*dialog), QStringLiteral("ERROR"));
            QVERIFY2(reason(*dialog).startsWith(QStringLiteral("No se ha podido conectar")), qPrintable(reason(*dialog)));
            QVERIFY(closeEnabled(*dialog));
        }
        {
            TinyHttpServer server;
            server.silent = true;
            // A 300 ms timeout ends the wait on the silent server quickly.
            auto dialog = runCheck(server.address(), QStringLiteral("2.1.3.45"), 300);
            QCOMPARE(latest(*dialog), QStringLiteral("ERROR"));
            QCOMPARE(reason(*dialog), QStringLiteral("El servidor de actualizaciones no ha respondido a tiempo."));
            QVERIFY(!linkShown(*dialog));
            QVERIFY(closeEnabled(*dialog));
        }
    }

    void closeDisabledWhileChecking()
    {
        TinyHttpServer server;
        server.silent = true;
        m_config->WriteLocalValue(QLatin1String(VersionCheck::ServerSetting), server.address());
        TfrmCheckVersion dialog(*m_config, nullptr, QStringLiteral("orvalia"),
                                QStringLiteral("2.1.3.45"));
        dialog.setAttribute(Qt::WA_DeleteOnClose, false);
        // A long timeout keeps the check running; QTRY_VERIFY polls until checking() turns true.
        dialog.setTimeout(60000);
        dialog.show();
        QTRY_VERIFY(dialog.checking());
        QVERIFY(!closeEnabled(dialog));
        // While checking, the dialog shows "Espere..." in place of a version.
        QCOMPARE(latest(dialog), QStringLiteral("Espere..."));
    }
};

QTEST_MAIN(TestVersionCheck)
#include "tst_versioncheck.moc"
