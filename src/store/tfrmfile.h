#pragma once
// TfrmFile: the plan file manager. Opens a plan file into a working
// database, saves it back into the plan file, closes it, and keeps the
// recent-files list.
//
// A plan file is a password-protected ZIP archive holding the plan database
// (PlanArchive). Opening extracts only the database entry, under a fresh name
// of the program's private working folder (WorkingFolder), and connects the
// data module Tdtm to it. Saving disconnects, writes a new archive beside the
// plan and renames it into place, keeping the previous file as ".bak", then
// reconnects and puts every data set back on the row it showed. Closing
// disconnects and deletes the working database. A new plan is the template
// "Defecto.dat" of the program folder, opened and then forgotten by name, so
// that its first save asks for a path.
//
// Other parts follow the plan's life through events with any number of
// listeners (PlanOpened, PlanClosing, PlanClosed, RecentFilesChanged); the
// manager knows none of them. It asks the user through the message boxes of
// its data module (Tdtm::messages), the file dialogs sit behind
// IPlanFileDialogs and the status bar behind IStatusReport, so the manager
// runs without a display.
//
// Unsaved work survives a crash: beside the working database a note names the
// plan and says whether it holds changes not saved (WorkingFolder); at the
// next start OfferRecoveredCopies offers such copies back. While a plan is
// open a lock file beside it (PlanLock) tells other programs; opening a plan
// another live program holds asks first, and so does saving over a plan file
// that changed on disk since it was opened or last saved.
//
// Failures the user caused (missing file, a file that is no plan, a plan of
// another file version) are shown in an error box and leave no plan open;
// nothing on disk changes. A failed save throws EPlanFileError and leaves the
// plan open with all its data and its modified flag as it was before.

#include "event.h"
#include "planlock.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class IMessageBoxes;
class IStatusReport;
class TConfig;
class Tdtm;

// The open and save dialogs of plan files. The real ones are QFileDialogs in
// the shell (QtPlanFileDialogs); tests answer with paths of their own.
class IPlanFileDialogs {
public:
    // Filter and default extension of both dialogs, in the form
    // "description|pattern".
    static constexpr const char *kFilter = "Orvalia|*.orv";
    static constexpr const char *kDefaultExtension = "orv";

    virtual ~IPlanFileDialogs() = default;
    // Asks for an existing plan file, starting in startFolder (may be empty).
    // The chosen path, or empty when cancelled.
    virtual QString openPlanFileName(const QString &startFolder) = 0;
    // Asks where to save the plan; suggestedPath (may be empty) is the file
    // proposed. Asks before overwriting an existing file. The chosen path with
    // the default extension added when it had none, or empty when cancelled.
    virtual QString savePlanFileName(const QString &suggestedPath) = 0;
};

class TfrmFile { // plan file manager (not a form): opens, saves and closes .orv plans
public:
    // Name of the template plan in the program folder.
    static const QString kTemplateName;
    // Per-user settings read and written here.
    static const QString kLastFilenameSetting;     // "LastFilename"
    static const QString kRecentFilesSetting;      // "RecentFiles" (list)
    static const QString kArchivePasswordSetting;  // "ArchivePassword"
    // Longest recent-files list.
    static constexpr int kMaxRecentFiles = 5;

    TfrmFile();
    // Closes a plan still open, deleting its working database. No event is
    // raised then: the listeners may be gone already.
    ~TfrmFile();
    TfrmFile(const TfrmFile &) = delete;
    TfrmFile &operator=(const TfrmFile &) = delete;

    // --- wiring (once, by the plan session) ---
    // The data module whose connection and company data set (tblEmpresa) the
    // manager works on, and whose message boxes it asks through. Not owned;
    // must outlive the manager.
    void BindDatabase(Tdtm &dtm);
    Tdtm *database() const { return m_dtm; }
    // Not owned; nullptr reports to nobody.
    void setStatusReport(IStatusReport *report);
    // Not owned; without dialogs OpenPlanDialog and SavePlanAs do nothing.
    void setDialogs(IPlanFileDialogs *dialogs) { m_dialogs = dialogs; }
    // The settings store for "LastFilename" and "ArchivePassword". Not owned;
    // without one nothing is stored and the default password is used.
    void setConfig(TConfig *config) { m_config = config; }
    // The folder holding the template; QCoreApplication::applicationDirPath()
    // until set.
    void setProgramFolder(const QString &folder) { m_programFolder = folder; }
    QString programFolder() const;
    QString templatePath() const;
    // Set while the program ends: AddRecentFile then leaves the menu alone.
    void setProgramEnding(bool ending) { m_programEnding = ending; }
    bool programEnding() const { return m_programEnding; }

    // --- plan-lifecycle events ---
    // A plan was opened: connected, every data set open, PlanOpen true. A
    // listener that throws makes the open fail: PlanClosing and PlanClosed
    // follow, no plan is left open, and the exception goes on.
    Event<TfrmFile> PlanOpened;
    // The open plan is about to close (also when a save could not reconnect
    // it): PlanOpen still true; its data sets are open except after such a
    // failed save.
    Event<TfrmFile> PlanClosing;
    // The plan has closed: PlanOpen false, disconnected, its working
    // database gone.
    Event<TfrmFile> PlanClosed;
    // The recent-files list changed (not while the program ends).
    Event<TfrmFile> RecentFilesChanged;

    // --- operations ---
    // Runs the open dialog and opens the chosen plan. True when a plan was
    // opened; false when cancelled or the open failed (the error was shown).
    bool OpenPlanDialog();
    // Opens the plan file at path (OpenPlan). A path that is not a file shows
    // "Archivo no encontrado:" CR path and changes nothing: a plan already
    // open stays open. True when the plan was opened.
    bool OpenPlanFile(const QString &path);
    // Opens the template of the program folder as a new, unnamed plan.
    bool NewPlanFromTemplate();
    // Saves the open plan into PlanPath (into the file a symbolic link names);
    // a plan without a path runs SavePlanAs. Does nothing when no plan is
    // open. When the file changed on disk since it was opened or last saved,
    // asks first; "No" saves nothing. Throws EPlanFileError when the plan
    // file cannot be written: the plan stays open, on the same rows, with its
    // modified flag as before, and the file on disk (and its ".bak") as it was.
    void SavePlan();
    // Asks for a path and saves there. Cancelled: nothing happens. A failed
    // save keeps the plan's previous path and throws as SavePlan.
    void SavePlanAs();
    // Closes the open plan: raises PlanClosing, disconnects, deletes the
    // working database, adds the plan to the recent files and raises
    // PlanClosed. Does nothing when no plan is open.
    void ClosePlan();
    // Opens the plan file at path, closing a plan still open first (which goes
    // to the recent files under its own path). Reports through the status
    // report: "Abriendo plan..." 25, 50, 75, "Listo" 0. A file that is no
    // readable plan shows an error box ("Archivo no válido", or the version
    // box of Tdtm::Connect followed by the status "Error al abrir el plan: "
    // path) and leaves no plan open and no working database behind. An empty
    // Empresa.Año becomes the current year without marking the plan modified.
    // A working folder that cannot be made shows its own error box the same
    // way. True when the plan is open. A listener of PlanOpened that throws,
    // or a failed post of the year, passes its exception on and leaves no
    // plan open.
    // A plan that another live program holds open (its lock file) is opened
    // only when the user answers "Sí" to the warning; "No" changes nothing.
    // A plan database that fails the plan check shows "Archivo no válido: "
    // and what was found.
    bool OpenPlan(const QString &path);

    // At start-up: offers, one after the other and oldest first, the working
    // copies with unsaved changes that a program which did not end cleanly
    // left behind ("Se ha encontrado una copia de «plan.orv» con cambios sin
    // guardar del 17/12/2026 10:42. ¿Desea recuperarla?"). A copy declined is
    // deleted; the first accepted is opened as its plan, marked modified,
    // and the copies not yet offered wait for the next start. True when a
    // copy was opened.
    bool OfferRecoveredCopies();
    // Opens the working copy copyPath (moved into this program's working
    // folder) as the plan planPath, marked modified.
    bool OpenRecoveredCopy(const QString &copyPath, const QString &planPath);
    // The program ends on a signal: the open plan is forgotten without a
    // question, its working database kept for the next start when it holds
    // unsaved changes (and deleted otherwise). Raises no event.
    void KeepForRecoveryAndForget();

    // A plan is open and its modified flag is set.
    bool IsPlanModified() const;
    // The file name of PlanPath up to its first point ("Mi plan" of
    // "/x/Mi plan.orv"); empty for a plan without a path.
    QString PlanName() const { return PlanNameOf(m_planPath); }
    static QString PlanNameOf(const QString &path);

    // Remember, for every data set of the connection whose first field is a
    // key ("Id…"), the key of its current row, and disable its controls;
    // RestoreKeys moves each one back onto that row where it still exists,
    // enables the controls again and forgets the keys.
    void RememberKeys();
    void RestoreKeys();

    // Puts path at the head of the recent files (without duplicates, at most
    // kMaxRecentFiles) and stores it as "LastFilename"; then raises
    // RecentFilesChanged unless the program is ending. The template
    // ("Defecto.dat", any case) is ignored.
    void AddRecentFile(const QString &path);
    const QStringList &RecentFileList() const { return m_recentFiles; }
    void setRecentFileList(const QStringList &list) { m_recentFiles = list; }
    // The list as the per-user string list "RecentFiles" of the settings
    // store; reading leaves the list as it is when nothing is stored.
    void ReadRecentFiles();
    void WriteRecentFiles();

    // The archive password: the per-user setting "ArchivePassword", else the
    // program's default.
    QByteArray archivePassword() const;

    // --- state ---
    // Path of the open plan file; empty when no plan is open or the plan is
    // new and not yet saved.
    const QString &PlanPath() const { return m_planPath; }
    // The working database of the open plan; empty when none.
    const QString &WorkingDbPath() const { return m_workingDbPath; }
    // The name of the database entry found by the last extraction, as the
    // archive stores it (never used as a path); empty when none was found.
    const QString &ExtractedDbPath() const { return m_extractedDbPath; }
    bool PlanOpen() const { return m_planOpen; }
    // Keys remembered by RememberKeys, one per data set of the connection
    // (0 where none); empty outside a save.
    const QList<qint32> &SavedKeys() const { return m_savedKeys; }

private:
    IStatusReport &status() const;
    IMessageBoxes &messages() const;
    void raise(const Event<TfrmFile> &event);
    void discardWorkingDatabase();
    void failOpen(const QString &boxText, bool withStatus, const QString &path);
    void fixEmptyYear();
    void writePlanFile();
    bool connectWorkingDatabase(const QString &planPath);
    bool confirmOverwriteChanged();
    static bool isTemplate(const QString &path);

    // Size and time of a plan file as last read or written by this program.
    struct FileStamp {
        QString path;
        bool exists = false;
        qint64 size = -1;
        QDateTime modified;
        static FileStamp of(const QString &path);
    };

    Tdtm *m_dtm = nullptr;
    IStatusReport *m_status = nullptr;
    IPlanFileDialogs *m_dialogs = nullptr;
    TConfig *m_config = nullptr;
    QString m_programFolder;
    bool m_programEnding = false;
    bool m_raiseEvents = true;
    Subscription m_modifiedSubscription;

    QString m_planPath;
    QString m_workingDbPath;
    QString m_extractedDbPath;
    bool m_planOpen = false;
    QList<qint32> m_savedKeys;
    QStringList m_recentFiles;
    PlanLock m_lock;
    FileStamp m_stamp;
};
