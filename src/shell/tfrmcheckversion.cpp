/*
 * Runs one update check over HTTP each time the dialog is shown and reports the result in its
 * labels. startCheck builds the request from the configured server and the program file name.
 * readAnswer collects the answer in bounded pieces. replyFinished turns the network outcome into a
 * reason text and hands the decoded answer to finishCheck. finishCheck parses the answer, compares
 * the versions and shows the up-to-date label, the update link or the error reason. A non-null
 * m_reply marks a check in progress, and both the deadline timer and the destructor abort it.
 */
#include "tfrmcheckversion.h"

#include "icons.h"
#include "programinfo.h"
#include "tconfig.h"
#include "versioncheck.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

// An empty program name becomes the running executable's file name, and an empty version becomes
// ProgramVersion(). Links open through QDesktopServices by default.
TfrmCheckVersion::TfrmCheckVersion(TConfig &config, QWidget *parent,
                                   const QString &programFileName,
                                   const QString &runningVersion)
    : QDialog(parent),
      m_config(config),
      m_programFileName(programFileName.isEmpty()
                            ? QFileInfo(QCoreApplication::applicationFilePath()).fileName()
                            : programFileName),
      m_runningVersion(runningVersion.isEmpty() ? ProgramVersion() : runningVersion),
      m_openLink([](const QUrl &url) { return QDesktopServices::openUrl(url); }),
      m_network(new QNetworkAccessManager(this)),
      m_timeoutMs(VersionCheck::TimeoutMs)
{
    setObjectName(QStringLiteral("frmCheckVersion"));
    setWindowTitle(QStringLiteral("Conexión a Internet"));
    setAttribute(Qt::WA_DeleteOnClose);

    m_checkingRow = new QWidget(this);
    auto *checkingLayout = new QHBoxLayout(m_checkingRow);
    checkingLayout->setContentsMargins(0, 0, 0, 0);
    auto *icon = new QLabel(m_checkingRow);
    icon->setPixmap(OrvIcon(QStringLiteral("system-software-update")).pixmap(32, 32));
    auto *checkingText = new QVBoxLayout;
    checkingText->addWidget(
        new QLabel(QStringLiteral("Comprobando si existe una actualización"), m_checkingRow));
    m_progress = new QProgressBar(m_checkingRow);
    m_progress->setObjectName(QStringLiteral("pbProgreso"));
    // The range is 0 to 3. Only 1 while the request runs, 2 once the reply has ended and 0 when
    // the check is done are set.
    m_progress->setRange(0, 3);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    checkingText->addWidget(m_progress);
    checkingLayout->addWidget(icon);
    checkingLayout->addLayout(checkingText, 1);

    auto *versions = new QFormLayout;
    auto *running = new QLabel(m_runningVersion, this);
    running->setObjectName(QStringLiteral("lblVersionPrograma"));
    m_latest = new QLabel(QStringLiteral("Espere..."), this);
    m_latest->setObjectName(QStringLiteral("lblUltimaVersion"));
    // The server's words are shown as they are, never as rich text.
    m_latest->setTextFormat(Qt::PlainText);
    versions->addRow(QStringLiteral("Versión del programa:"), running);
    versions->addRow(QStringLiteral("Última versión disponible:"), m_latest);

    // The "#" target only makes the text a link. openUpdateLink opens m_updateAddress, not the
    // href.
    m_link = new QLabel(
        QStringLiteral("<a href=\"#\" style=\"color:#0000ff; text-decoration:underline\">"
                       "Haga clic aquí para actualizar su programa</a>"),
        this);
    m_link->setObjectName(QStringLiteral("lblActualizar"));
    m_link->setCursor(Qt::PointingHandCursor);
    m_link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    m_link->hide();
    connect(m_link, &QLabel::linkActivated, this, &TfrmCheckVersion::openUpdateLink);
    m_reason = new QLabel(this);
    m_reason->setObjectName(QStringLiteral("lblMotivo"));
    m_reason->setWordWrap(true);
    m_reason->hide();
    m_upToDate = new QLabel(QStringLiteral("No necesita actualizarse"), this);
    m_upToDate->setObjectName(QStringLiteral("lblNoActualizar"));
    m_upToDate->hide();

    m_close = new QPushButton(QStringLiteral("Cerrar"), this);
    m_close->setObjectName(QStringLiteral("btnCerrar"));
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_checkingRow);
    layout->addLayout(versions);
    layout->addWidget(m_reason);
    layout->addWidget(m_link);
    layout->addWidget(m_upToDate);
    layout->addStretch(1);
    layout->addLayout(buttons);
    setMinimumWidth(380);

    // The whole request, answer included, ends within the timeout: a server
    // that sends a byte now and then does not keep the dialog waiting.
    m_deadline = new QTimer(this);
    m_deadline->setSingleShot(true);
    // Aborting makes the reply finish with OperationCanceledError, which replyFinished reports as
    // no answer in time.
    connect(m_deadline, &QTimer::timeout, this, [this] {
        if (m_reply)
            m_reply->abort();
    });
}

TfrmCheckVersion::~TfrmCheckVersion()
{
    // A check still running is aborted when the dialog goes away.
    if (m_reply)
        m_reply->abort();
}

void TfrmCheckVersion::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Let the window paint before the request starts.
    QTimer::singleShot(0, this, &TfrmCheckVersion::startCheck);
}

void TfrmCheckVersion::startCheck()
{
    // A second show while a check is running does not start another request.
    if (m_reply)
        return;
    // The labels go back to their waiting state so a repeated check shows no leftovers. Close
    // stays disabled until finishCheck.
    m_close->setEnabled(false);
    m_checkingRow->show();
    m_link->hide();
    m_upToDate->hide();
    m_latest->setText(QStringLiteral("Espere..."));
    m_reason->hide();
    m_updateAddress.clear();
    m_progress->setValue(1);

    // The server comes from the local setting, or from the default server when the setting is
    // absent.
    m_server = m_config
                   .ReadLocalValue(QLatin1String(VersionCheck::ServerSetting),
                                   QString::fromLatin1(VersionCheck::DefaultServer))
                   .toString();
    QNetworkRequest request(VersionCheck::RequestUrl(m_server, m_programFileName));
    request.setRawHeader("Accept", "text/plain, */*");
    // The transfer timeout catches a stalled transfer, and the deadline timer started below limits
    // the total time.
    request.setTransferTimeout(m_timeoutMs);
    m_answerTooLong = false;
    m_answer.clear();
    m_reply = m_network->get(request);
    // The answer is taken as it comes, so that no more than a version file
    // is ever held: the reply's own buffer is kept as small.
    m_reply->setReadBufferSize(VersionCheck::MaxAnswerBytes + 1);
    connect(m_reply, &QNetworkReply::readyRead, this, &TfrmCheckVersion::readAnswer);
    connect(m_reply, &QNetworkReply::finished, this, &TfrmCheckVersion::replyFinished);
    m_deadline->start(m_timeoutMs);
}

void TfrmCheckVersion::readAnswer()
{
    if (!m_reply || m_answerTooLong)
        return;
    // At most the room left plus one byte is read. With a limit of 100 and 60 bytes held, up to 41
    // more are read, so the limit can be passed by one byte only, which is enough to detect an
    // answer that is too long.
    m_answer += m_reply->read(VersionCheck::MaxAnswerBytes + 1 - m_answer.size());
    // An answer larger than a version file is not read on.
    if (m_answer.size() > VersionCheck::MaxAnswerBytes) {
        m_answerTooLong = true;
        m_reply->abort();
    }
}

void TfrmCheckVersion::replyFinished()
{
    // m_reply is cleared first so that readAnswer and the deadline find no reply, and a later
    // startCheck can begin a new request.
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    if (!reply)
        return;
    // The reply is deleted later because this slot runs from its own finished signal.
    reply->deleteLater();
    m_deadline->stop();
    if (reply->error() == QNetworkReply::NoError && !m_answerTooLong) {
        // The last bytes of the answer.
        m_answer += reply->read(VersionCheck::MaxAnswerBytes + 1 - m_answer.size());
        m_answerTooLong = m_answer.size() > VersionCheck::MaxAnswerBytes;
    }
    const bool ok = reply->error() == QNetworkReply::NoError && !m_answerTooLong;
    QString reason;
    if (m_answerTooLong) {
        reason = QStringLiteral("La respuesta del servidor de actualizaciones no es válida.");
    } else if (!ok) {
        // Status 0 means no HTTP status arrived, so the generic message without a code is used.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        switch (reply->error()) {
        case QNetworkReply::TimeoutError:
        // The deadline timer and the destructor both abort the reply, which gives
        // OperationCanceledError, so a cancel is reported as a timeout.
        case QNetworkReply::OperationCanceledError:
            reason = QStringLiteral("El servidor de actualizaciones no ha respondido a tiempo.");
            break;
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::RemoteHostClosedError:
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::UnknownNetworkError:
        case QNetworkReply::ProxyConnectionRefusedError:
        case QNetworkReply::ProxyNotFoundError:
        case QNetworkReply::ProxyTimeoutError:
            reason = QStringLiteral("No se ha podido conectar con el servidor de actualizaciones. "
                                    "Compruebe su conexión a Internet.");
            break;
        default:
            reason = status > 0 ? QStringLiteral("El servidor de actualizaciones ha respondido con un "
                                                 "error (HTTP %1).").arg(status)
                                : QStringLiteral("El servidor de actualizaciones ha respondido con un error.");
            break;
        }
    }
    // The answer is decoded as UTF-8 only on success. On failure an empty text is passed together
    // with the reason.
    finishCheck(ok, ok ? QString::fromUtf8(m_answer) : QString(), reason);
}

void TfrmCheckVersion::finishCheck(bool ok, const QString &text, const QString &reason)
{
    m_progress->setValue(2);
    // Finding no reason, for example after a successful reply whose text does not parse, falls
    // back to the generic invalid-answer message.
    const VersionCheck::Answer answer = ok ? VersionCheck::ReadAnswer(text) : VersionCheck::Answer();
    if (answer.valid) {
        m_latest->setText(answer.latestVersion);
        if (!VersionCheck::NeedsUpdate(m_runningVersion, answer.latestVersion)) {
            m_upToDate->show();
        } else if (VersionCheck::IsUpdateAddress(answer.updateAddress, m_server)) {
            m_updateAddress = QUrl(answer.updateAddress);
            m_link->show();
        }
    } else {
        m_latest->setText(QStringLiteral("ERROR"));
        m_reason->setText(!reason.isEmpty() ? reason
                                            : QStringLiteral("La respuesta del servidor de actualizaciones "
                                                             "no es válida."));
        m_reason->show();
    }
    m_checkingRow->hide();
    m_close->setEnabled(true);
    m_progress->setValue(0);
    // The signal comes after the labels and the close button are in their final state.
    emit checkFinished();
}

void TfrmCheckVersion::openUpdateLink()
{
    // The address is checked again against the current server at click time before it is opened.
    if (m_updateAddress.isValid() && VersionCheck::IsUpdateAddress(m_updateAddress.toString(), m_server))
        m_openLink(m_updateAddress);
}
