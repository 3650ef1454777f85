#pragma once
// WorkingFolder: the program's private folder for extracted plan databases.
//
// The root is a folder of the given name ("orvalia-<uid>" unless another is
// given) under a base folder, mode 0700, owned by the current user. The
// program's own root is "trabajo" in Tarvo/Orvalia under the user's state
// folder (UserStateFolder: ~/.local/state), which outlives a restart, so
// that unsaved work survives a power cut. When a folder of that name exists but is a
// symbolic link, is not a folder, belongs to someone else or is open to
// others, it is left alone and a private "orvalia-<uid>-XXXXXX" root is used
// instead: one made at an earlier start when there is one, else a new one.
// Inside the root every running process has its own subfolder, guarded by a
// lock file beside it ("<subfolder>.lock", a QLockFile held for the life of
// the process). Subfolders whose lock is stale, because their process has
// ended without cleaning up (a crash), are removed by removeStale().
//
// Recovery of unsaved work: beside each working database of an open plan the
// file manager keeps a note, "<database>.plan", holding the plan's path on
// its first line and, on its second, "1" while the plan has changes not yet
// saved. Before a stale subfolder is removed, every database whose note says
// it holds unsaved changes is moved, with its note and any journal, into the
// recovery folder "recuperar" of the root, where recoverableCopies() finds it
// at the next start. A program ending on a signal moves its own database
// there the same way (keepForRecovery).
//
// The static functions work on one process-wide instance in the user's
// state folder, made on first use. Earlier versions kept their root in the
// system temporary folder; the first use takes over the unsaved work found
// there (adoptPrevious).

#include <QDateTime>
#include <QList>

#include "errors.h"

#include <QString>
#include <memory>

class QLockFile;

class WorkingFolder {
public:
    // Makes (or reuses) the root under baseFolder and this instance's locked
    // subfolder. Throws EPlanFileError when no private folder can be made.
    // rootName empty means "orvalia-<uid>"; a root name that cannot be used
    // safely gets a private "<rootName>-XXXXXX" beside it instead.
    explicit WorkingFolder(const QString &baseFolder, const QString &rootName = QString());
    // Removes the subfolder with what it still holds and releases the lock.
    ~WorkingFolder();
    WorkingFolder(const WorkingFolder &) = delete;
    WorkingFolder &operator=(const WorkingFolder &) = delete;

    QString rootPath() const;
    QString folderPath() const;

    // A fresh path for a working database: the current local date and time
    // "yyyyMMddhhmmsszzz" + ".mdb" in the subfolder, with "-2", "-3"… before
    // ".mdb" when that name is taken. The file is created empty (mode 0600)
    // to reserve the name; whoever takes the path replaces or deletes it.
    // Throws EPlanFileError when the file cannot be created.
    QString makeDatabasePath() const;

    // Removes the subfolders (and their lock files) of processes that are no
    // longer running, and subfolders without any lock file. Returns how many
    // subfolders were removed.
    int removeStale() const;

    // --- recovery ---
    struct RecoverableCopy {
        QString databasePath;   // in the recovery folder
        QString planPath;       // the plan file it is a working copy of
        QDateTime changed;      // last change of the database
    };
    // Writes the note beside dbPath (best effort: a note that cannot be
    // written only loses the offer to recover). An empty planPath (a new
    // plan never saved) writes no note.
    static void writePlanNote(const QString &dbPath, const QString &planPath, bool modified);
    static void removePlanNote(const QString &dbPath);
    // Moves dbPath with its note and journals into the recovery folder when
    // its note says it holds unsaved changes; true when it was moved.
    bool keepForRecovery(const QString &dbPath) const;
    QString recoveryFolderPath() const;
    // The copies waiting in the recovery folder, oldest first.
    QList<RecoverableCopy> recoverableCopies() const;
    // Deletes a copy with its note and journals.
    static void removeCopy(const QString &dbPath);

    // Takes over the unsaved work a root "orvalia-<uid>" (or one of its
    // private fallbacks) under oldBase holds: copies in its recovery folder
    // and databases with unsaved changes in subfolders of ended processes
    // move, with their notes and journals, into this recovery folder (also
    // across file systems); what they leave behind is removed, and the old
    // root too once empty. Subfolders of running processes and roots that
    // are not private to the user are left alone. Returns how many copies
    // were moved; nothing is left to find a second time.
    int adoptPrevious(const QString &oldBase) const;

    // The process-wide instance: root "trabajo" in Tarvo/Orvalia under
    // UserStateFolder(), after adopting what the system temporary folder
    // holds from earlier versions.
    static WorkingFolder &instance();
    static QString path() { return instance().folderPath(); }
    static QString newDatabasePath() { return instance().makeDatabasePath(); }
    static int cleanStale() { return instance().removeStale(); }

private:
    QString m_root;
    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
};
