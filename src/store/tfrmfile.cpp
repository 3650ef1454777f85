#include "tfrmfile.h"

#include "archivepassword.h"

#include "errors.h"
#include "messages.h"
#include "planarchive.h"
#include "plancheck.h"
#include "planlock.h"
#include "statusreport.h"
#include "tconfig.h"
#include "tdtm.h"
#include "textfunctions.h"
#include "workingfolder.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <utility>

namespace {

const QString kInvalidFile = QStringLiteral("Archivo no válido");
// A plan of the old Windows engine: the converter (orvconv) makes it current.
const QString kEarlierVersionFile = QStringLiteral(
    "Este plan procede de una versión anterior del programa.\rDebe convertirlo con el conversor de planes "
    "(orvconv) antes de abrirlo.");

// Message boxes of this program break lines with a carriage return; the
// archive layer's messages use line feeds.
QString boxText(QString message)
{
    return message.replace(QLatin1Char('\n'), QLatin1Char('\r'));
}

void letPendingEventsRun()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

bool firstFieldIsKey(const TDataSet &dataSet)
{
    return dataSet.Active() && dataSet.FieldCount() > 0
        && dataSet.Fields(0)->fieldName().startsWith(QLatin1String("Id"));
}

} // namespace

const QString TfrmFile::kTemplateName = QStringLiteral("Defecto.dat");
const QString TfrmFile::kLastFilenameSetting = QStringLiteral("LastFilename");
const QString TfrmFile::kRecentFilesSetting = QStringLiteral("RecentFiles");
const QString TfrmFile::kArchivePasswordSetting = QStringLiteral("ArchivePassword");

TfrmFile::TfrmFile() = default;

TfrmFile::~TfrmFile()
{
    m_modifiedSubscription.reset();
    m_programEnding = true;
    m_raiseEvents = false;
    try {
        ClosePlan();
    } catch (...) {
        // Nothing can be reported while the program ends.
    }
}

void TfrmFile::BindDatabase(Tdtm &dtm)
{
    m_dtm = &dtm;
    // The note beside the working database says whether it holds work not
    // yet saved, for the next start to offer it back after a crash.
    m_modifiedSubscription = dtm.PlanModifiedChanged.subscribe([this](Tdtm &changed) {
        if (m_planOpen)
            WorkingFolder::writePlanNote(m_workingDbPath, m_planPath, changed.PlanModified());
    });
}

void TfrmFile::setStatusReport(IStatusReport *report)
{
    m_status = report;
}

QString TfrmFile::programFolder() const
{
    if (!m_programFolder.isEmpty())
        return m_programFolder;
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}

QString TfrmFile::templatePath() const
{
    return QDir(programFolder()).filePath(kTemplateName);
}

IStatusReport &TfrmFile::status() const
{
    return m_status ? *m_status : IStatusReport::none();
}

void TfrmFile::raise(const Event<TfrmFile> &event)
{
    if (m_raiseEvents)
        event(*this);
}

IMessageBoxes &TfrmFile::messages() const
{
    return m_dtm ? m_dtm->messages() : StandardErrorBoxes::instance();
}

QByteArray TfrmFile::archivePassword() const
{
    if (m_config) {
        const QVariant stored = m_config->ReadLocalValue(kArchivePasswordSetting, QString());
        // An empty value would write plans without encryption; it means the default.
        if (stored.isValid() && !stored.toString().isEmpty())
            return stored.toString().toLatin1();
    }
    return QByteArray(DefaultArchivePassword);
}

// --- opening ---

bool TfrmFile::OpenPlanDialog()
{
    if (!m_dialogs)
        return false;
    const QString startFolder = m_planPath.isEmpty() ? QString() : QFileInfo(m_planPath).absolutePath();
    const QString path = m_dialogs->openPlanFileName(startFolder);
    if (path.isEmpty())
        return false;
    return OpenPlanFile(path);
}

bool TfrmFile::OpenPlanFile(const QString &path)
{
    if (!QFileInfo(path).isFile()) {
        messages().error(QStringLiteral("Archivo no encontrado:") + QLatin1Char('\r') + path);
        return false;
    }
    return OpenPlan(path);
}

bool TfrmFile::NewPlanFromTemplate()
{
    if (!OpenPlanFile(templatePath()))
        return false;   // a plan still open keeps its path
    m_planPath.clear();
    // A plan without a file has nothing to be recovered into.
    WorkingFolder::removePlanNote(m_workingDbPath);
    return true;
}

void TfrmFile::discardWorkingDatabase()
{
    if (!m_workingDbPath.isEmpty()) {
        QFile::remove(m_workingDbPath);
        WorkingFolder::removePlanNote(m_workingDbPath);
    }
    m_workingDbPath.clear();
}

void TfrmFile::failOpen(const QString &text, bool withStatus, const QString &path)
{
    if (m_dtm->Connected())
        m_dtm->Disconnect();
    discardWorkingDatabase();
    m_planPath.clear();
    m_lock.release();
    if (!text.isEmpty())
        messages().error(text);
    if (withStatus)
        status().SetStatus(0, QStringLiteral("Error al abrir el plan:") + QLatin1Char(' ') + path);
    else
        status().SetProgress(100);
}

bool TfrmFile::OpenPlan(const QString &path)
{
    if (!m_dtm)
        throw EPlanFileError(QStringLiteral("No hay base de datos para abrir el plan"));
    letPendingEventsRun();
    BusyScope busy(status());
    const QString planPath = QFileInfo(path).absoluteFilePath();
    // A plan another program holds open is opened only when the user says so.
    if (!isTemplate(planPath) && !PlanLock::confirmOpen(planPath, messages()))
        return false;

    // The plan still open is closed under its own path, so that it, and
    // not the plan being opened, goes to the recent files.
    ClosePlan();
    if (m_dtm->Connected())
        m_dtm->Disconnect();
    m_planPath = planPath;

    status().SetStatus(25, QStringLiteral("Abriendo plan..."));

    // Only the database entry is extracted, straight to a fresh
    // working name of the private working folder.
    m_extractedDbPath.clear();
    PlanArchive::ExtractedDatabase extracted;
    try {
        m_workingDbPath = WorkingFolder::newDatabasePath();
        extracted = PlanArchive::extractDatabase(planPath, archivePassword(), m_workingDbPath);
    } catch (const EPlanFileError &e) {
        // Not an archive, damaged, wrong password, no database entry, or
        // an entry that is no database.
        status().SetProgress(50);
        failOpen(boxText(e.message()), false, planPath);
        return false;
    }
    m_extractedDbPath = extracted.entryName;
    status().SetProgress(50);
    if (extracted.kind == PlanArchive::DatabaseKind::Jet) {
        // Plans of the former database engine are read by the converter only.
        failOpen(kEarlierVersionFile, false, planPath);
        return false;
    }
    if (!connectWorkingDatabase(planPath))
        return false;
    m_stamp = FileStamp::of(planPath);
    return true;
}

bool TfrmFile::connectWorkingDatabase(const QString &planPath)
{
    // Connect: plan check, version check, Programa, every data set.
    bool connected = false;
    try {
        connected = m_dtm->Connect(m_workingDbPath);
    } catch (const EInvalidPlan &e) {
        // A plan database holding something it must not: the box says what.
        failOpen(boxText(e.message()), true, planPath);
        return false;
    } catch (const EDatabaseError &) {
        // A SQLite file that is no plan database.
        failOpen(kInvalidFile, true, planPath);
        return false;
    }
    // A refused version has had its box shown by Connect.
    if (!connected) {
        failOpen(QString(), true, planPath);
        return false;
    }

    try {
        status().SetProgress(75);
        letPendingEventsRun();
        status().SetBusy(true);
        fixEmptyYear();
        // Open from here on: locked against other programs (the template
        // never is), noted for recovery, listed among the recent files, and
        // announced to the listeners.
        m_planOpen = true;
        if (!isTemplate(planPath)) {
            m_lock.acquire(planPath);
            WorkingFolder::writePlanNote(m_workingDbPath, planPath, false);
        }
        AddRecentFile(planPath);
        raise(PlanOpened);
    } catch (...) {
        // No half-open plan is left behind; a listener failing while it is
        // let go cannot hide the first error.
        const bool wasOpen = std::exchange(m_planOpen, false);
        if (wasOpen) {
            try {
                raise(PlanClosing);
            } catch (...) {
            }
        }
        failOpen(QString(), false, planPath);
        if (wasOpen) {
            try {
                raise(PlanClosed);
            } catch (...) {
            }
        }
        throw;
    }
    status().SetStatus(0, QStringLiteral("Listo"));
    return true;
}

bool TfrmFile::isTemplate(const QString &path)
{
    return QFileInfo(path).fileName().compare(kTemplateName, Qt::CaseInsensitive) == 0;
}

// --- recovery after a crash ---

bool TfrmFile::OfferRecoveredCopies()
{
    if (!m_dtm)
        return false;
    const QList<WorkingFolder::RecoverableCopy> copies = WorkingFolder::instance().recoverableCopies();
    for (const WorkingFolder::RecoverableCopy &copy : copies) {
        const QString text = QStringLiteral("Se ha encontrado una copia de «%1» con cambios sin guardar del %2. "
                                            "¿Desea recuperarla?")
                                 .arg(QFileInfo(copy.planPath).fileName(),
                                      copy.changed.toString(QStringLiteral("dd/MM/yyyy hh:mm")));
        if (messages().show(text, QStringLiteral("Recuperar plan"), MsgButtons::YesNo, MsgIcon::Question)
            != MsgResult::Yes) {
            WorkingFolder::removeCopy(copy.databasePath);
            continue;
        }
        // One plan is open at a time: the copies not yet offered wait for
        // the next start.
        return OpenRecoveredCopy(copy.databasePath, copy.planPath);
    }
    return false;
}

bool TfrmFile::OpenRecoveredCopy(const QString &copyPath, const QString &planPath)
{
    if (!m_dtm)
        throw EPlanFileError(QStringLiteral("No hay base de datos para abrir el plan"));
    BusyScope busy(status());
    ClosePlan();
    if (m_dtm->Connected())
        m_dtm->Disconnect();
    m_planPath = QFileInfo(planPath).absoluteFilePath();
    m_extractedDbPath.clear();
    status().SetStatus(50, QStringLiteral("Abriendo plan..."));
    try {
        m_workingDbPath = WorkingFolder::newDatabasePath();
    } catch (const EPlanFileError &e) {
        failOpen(boxText(e.message()), false, m_planPath);
        return false;
    }
    // The copy becomes this process's working database, its journal with it
    // (SQLite finishes or undoes the transaction the crash interrupted).
    for (const char *suffix : {"-journal", "-wal", ""}) {
        const QString from = copyPath + QLatin1String(suffix);
        if (QFileInfo::exists(from) && !QFile::rename(from, m_workingDbPath + QLatin1String(suffix))) {
            QFile::remove(m_workingDbPath + QLatin1String(suffix));
            QFile::rename(from, m_workingDbPath + QLatin1String(suffix));
        }
    }
    WorkingFolder::removeCopy(copyPath);
    if (!connectWorkingDatabase(m_planPath))
        return false;
    // The work recovered has not been saved into the plan file.
    m_dtm->SetPlanModified(true);
    m_stamp = FileStamp::of(m_planPath);
    return true;
}

void TfrmFile::KeepForRecoveryAndForget()
{
    if (!m_planOpen)
        return;
    m_planOpen = false;
    if (m_dtm && m_dtm->Connected())
        m_dtm->Disconnect();
    if (!WorkingFolder::instance().keepForRecovery(m_workingDbPath))
        discardWorkingDatabase();
    m_workingDbPath.clear();
    m_lock.release();
    m_planPath.clear();
}

void TfrmFile::fixEmptyYear()
{
    TDataSet &empresa = m_dtm->tblEmpresa;
    if (!empresa.Active() || empresa.IsEmpty())
        return;
    TField *year = empresa.FieldByName(u"Año");
    if (!year->isNull() && year->asInteger() != 0)
        return;
    empresa.Edit();
    try {
        year->setInteger(YearOfDate(QDate::currentDate()));
        empresa.Post();
    } catch (...) {
        empresa.Cancel();
        throw;
    }
    // Filling in the year is no change of the user's.
    m_dtm->SetPlanModified(false);
}

// --- closing ---

void TfrmFile::ClosePlan()
{
    if (!m_planOpen)
        return;
    status().SetStatusText(QStringLiteral("Cerrando plan..."));
    // The listeners let go of the plan while its data can still be read.
    raise(PlanClosing);
    m_planOpen = false;
    if (m_dtm && m_dtm->Connected())
        m_dtm->Disconnect();
    discardWorkingDatabase();
    m_lock.release();
    // The plan goes to the recent files under its own path.
    const QString path = m_planPath;
    m_planPath.clear();
    if (!path.isEmpty())
        AddRecentFile(QFileInfo(path).absoluteFilePath());
    status().SetStatusText(QStringLiteral("Plan cerrado"));
    raise(PlanClosed);
}

bool TfrmFile::IsPlanModified() const
{
    return m_planOpen && m_dtm && m_dtm->PlanModified();
}

QString TfrmFile::PlanNameOf(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const int point = int(name.indexOf(QLatin1Char('.')));
    return point < 0 ? name : LeftStr(name, point);
}

// --- saving ---

void TfrmFile::SavePlanAs()
{
    if (!m_planOpen || !m_dialogs)
        return;
    const QString chosen = m_dialogs->savePlanFileName(m_planPath);
    if (chosen.isEmpty())
        return;
    const QString previous = m_planPath;
    m_planPath = QFileInfo(chosen).absoluteFilePath();
    try {
        SavePlan();
    } catch (...) {
        // The plan was not saved there: the next Save asks again.
        m_planPath = previous;
        throw;
    }
    if (m_planPath != previous && m_stamp.path == m_planPath) {
        // Saved under the new name: the lock follows the plan.
        m_lock.release();
        m_lock.acquire(m_planPath);
    }
}

void TfrmFile::writePlanFile()
{
    // A plan opened through a symbolic link is saved into the file the link
    // names, so that the link stays a link.
    const QFileInfo info(m_planPath);
    const QString target = info.isSymLink() && !info.canonicalFilePath().isEmpty() ? info.canonicalFilePath()
                                                                                 : m_planPath;
    PlanArchive::writeArchive(target, QFileInfo(m_workingDbPath).fileName(), m_workingDbPath,
                              archivePassword(), true);
}

TfrmFile::FileStamp TfrmFile::FileStamp::of(const QString &path)
{
    const QFileInfo info(path);
    FileStamp stamp;
    stamp.path = path;
    if (info.exists()) {
        stamp.exists = true;
        stamp.size = info.size();
        stamp.modified = info.lastModified();
    }
    return stamp;
}

bool TfrmFile::confirmOverwriteChanged()
{
    if (m_stamp.path != m_planPath)
        return true;   // a new name: the save dialog asked about it
    const FileStamp now = FileStamp::of(m_planPath);
    if (!now.exists || (now.size == m_stamp.size && now.modified == m_stamp.modified))
        return true;
    const QString text = QStringLiteral("El archivo «%1» ha cambiado en el disco desde que se abrió o se guardó "
                                        "por última vez; quizá lo ha guardado otra ventana u otro programa.\r"
                                        "¿Desea sobrescribirlo?")
                             .arg(QFileInfo(m_planPath).fileName());
    return messages().show(text, QStringLiteral("Guardar plan"), MsgButtons::YesNo, MsgIcon::Warning)
        == MsgResult::Yes;
}

void TfrmFile::SavePlan()
{
    if (!m_planOpen)
        return;
    // A plan without a file asks where it goes.
    if (m_planPath.isEmpty()) {
        SavePlanAs();
        return;
    }
    // A file changed by someone else since it was read is overwritten only
    // when the user says so.
    if (!confirmOverwriteChanged())
        return;
    status().SetStatus(25, QStringLiteral("Guardando plan..."));
    BusyScope busy(status());
    const bool wasModified = m_dtm->PlanModified();
    // The database file is complete and closed while it is packed; every
    // data set's row is remembered for afterwards.
    RememberKeys();
    m_dtm->Disconnect();
    status().SetProgress(50);

    // The archive goes to a temporary file beside the plan and is renamed
    // into place, the previous file kept as ".bak"; a failure leaves both as
    // they were.
    std::exception_ptr writeFailure;
    try {
        writePlanFile();
        status().SetProgress(75);
    } catch (...) {
        writeFailure = std::current_exception();
    }

    // Reconnect whatever happened above.
    QString reconnectError;
    try {
        if (!m_dtm->Connect(m_workingDbPath))
            reconnectError = QStringLiteral("Versión de archivo ORV no válida.");
    } catch (const EOrvalia &e) {
        reconnectError = e.message();
    }
    if (!reconnectError.isEmpty()) {
        // The plan cannot be worked on any more. When its file was not
        // written, the working database is kept: it is the only copy left.
        RestoreKeys();
        status().SetStatus(0, QString());
        const bool keepDatabase = bool(writeFailure);
        const QString dbPath = m_workingDbPath;
        raise(PlanClosing);
        m_planOpen = false;
        if (m_dtm->Connected())
            m_dtm->Disconnect();
        if (keepDatabase)
            m_workingDbPath.clear();
        else
            discardWorkingDatabase();
        m_planPath.clear();
        QString text = QStringLiteral("No se puede volver a abrir el plan:\r") + boxText(reconnectError);
        if (keepDatabase)
            text += QStringLiteral("\rLos datos del plan siguen en el archivo:\r") + dbPath;
        raise(PlanClosed);
        throw EPlanFileError(text);
    }

    status().SetProgress(100);
    RestoreKeys();
    if (writeFailure) {
        // The plan is still as unsaved as before the attempt.
        m_dtm->SetPlanModified(wasModified);
        status().SetStatus(0, QStringLiteral("Listo"));
        std::rethrow_exception(writeFailure);
    }
    m_stamp = FileStamp::of(m_planPath);
    WorkingFolder::writePlanNote(m_workingDbPath, m_planPath, false);
    status().SetStatus(0, QStringLiteral("Plan guardado"));
}

void TfrmFile::RememberKeys()
{
    m_savedKeys.clear();
    if (!m_dtm)
        return;
    for (TDataSet *dataSet : m_dtm->dataSets()) {
        dataSet->DisableControls();
        qint32 key = 0;
        if (firstFieldIsKey(*dataSet) && !dataSet->Fields(0)->isNull())
            key = qint32(dataSet->Fields(0)->asInteger());
        m_savedKeys.append(key);
    }
}

void TfrmFile::RestoreKeys()
{
    if (!m_dtm)
        return;
    const auto &dataSets = m_dtm->dataSets();
    // In the connection's order, so that a master is back on its row before
    // its details look for theirs.
    for (size_t i = 0; i < dataSets.size() && qsizetype(i) < m_savedKeys.size(); ++i) {
        TDataSet *dataSet = dataSets[i];
        const qint32 key = m_savedKeys.at(qsizetype(i));
        if (key == 0 || !firstFieldIsKey(*dataSet))
            continue;
        try {
            dataSet->Locate(dataSet->Fields(0)->fieldName(), QVariant(key));
        } catch (const EOrvalia &) {
            // A row that cannot be reached is left; the data set stays where it is.
        }
    }
    if (!m_savedKeys.isEmpty()) {
        for (TDataSet *dataSet : dataSets)
            dataSet->EnableControls();
    }
    m_savedKeys.clear();
}

// --- recent files ---

void TfrmFile::AddRecentFile(const QString &path)
{
    if (QFileInfo(path).fileName().compare(kTemplateName, Qt::CaseInsensitive) == 0)
        return;
    if (m_config)
        m_config->WriteLocalValue(kLastFilenameSetting, path);
    m_recentFiles.removeAll(path);
    m_recentFiles.prepend(path);
    while (m_recentFiles.size() > kMaxRecentFiles)
        m_recentFiles.removeLast();
    if (!m_programEnding)
        raise(RecentFilesChanged);
}

void TfrmFile::ReadRecentFiles()
{
    if (m_config)
        m_config->ReadStringList(kRecentFilesSetting, m_recentFiles, true);
}

void TfrmFile::WriteRecentFiles()
{
    if (m_config)
        m_config->WriteStringList(kRecentFilesSetting, m_recentFiles, true);
}
