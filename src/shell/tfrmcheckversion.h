#pragma once
// TfrmCheckVersion: the dialog "Conexión a Internet" that asks the update
// server which version of the program is the latest.
//
// Each time the dialog is shown it sends one GET request for the version
// file of this program (VersionCheck::RequestUrl) to the server named by the
// setting "UpdateServer", and shows the latest version with either the
// update link or "No necesita actualizarse". Any failure (no connection, a
// server error, an answer that is not two lines, no complete answer within
// 15 s, an answer over 4 KiB) shows "ERROR". While the request runs the
// dialog stays responsive with "Cerrar" disabled. The answer is shown as
// plain text. The update link opens only an http or https address on the
// configured server's host, through the system's browser.

#include <QDialog>
#include <QNetworkReply>
#include <QPointer>
#include <QUrl>
#include <functional>

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QProgressBar;
class QPushButton;
class QTimer;
class TConfig;

class TfrmCheckVersion : public QDialog {
    Q_OBJECT
public:
    // Opens a web address outside the program; the system's browser by default.
    using LinkOpener = std::function<bool(const QUrl &)>;

    // programFileName and runningVersion default to this program's.
    TfrmCheckVersion(TConfig &config, QWidget *parent = nullptr,
                     const QString &programFileName = QString(),
                     const QString &runningVersion = QString());
    ~TfrmCheckVersion() override;

    void setLinkOpener(LinkOpener opener) { m_openLink = std::move(opener); }
    // How long the request may take (VersionCheck::TimeoutMs by default).
    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }
    // True while the request runs.
    bool checking() const { return m_reply != nullptr; }
    // The address the update link opens; empty while it is hidden.
    QUrl updateAddress() const { return m_updateAddress; }

signals:
    // The check ended, in any way.
    void checkFinished();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void startCheck();
    void readAnswer();
    void replyFinished();
    // reason: what failed, shown under the "ERROR" (connection, server,
    // answer); an answer that cannot be read says so.
    void finishCheck(bool ok, const QString &answer, const QString &reason = QString());
    void openUpdateLink();

    TConfig &m_config;
    QString m_programFileName;
    QString m_runningVersion;
    LinkOpener m_openLink;
    QNetworkAccessManager *m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    bool m_answerTooLong = false;
    QByteArray m_answer;
    QTimer *m_deadline = nullptr;
    QString m_server;
    int m_timeoutMs;
    QUrl m_updateAddress;

    QWidget *m_checkingRow = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_latest = nullptr;
    QLabel *m_link = nullptr;
    QLabel *m_upToDate = nullptr;
    QLabel *m_reason = nullptr;
    QPushButton *m_close = nullptr;
};
