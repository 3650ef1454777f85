#pragma once
// WorkingFolder: the program's private folder for extracted plan databases.
//
// The root is "orvalia-<uid>" under the system temporary folder, mode 0700,
// owned by the current user. When a folder of that name exists but is a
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
// The static functions work on one process-wide instance under
// QDir::tempPath(), made on first use.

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
    explicit WorkingFolder(const QString &baseFolder);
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

    // The process-wide instance under QDir::tempPath().
    static WorkingFolder &instance();
    static QString path() { return instance().folderPath(); }
    static QString newDatabasePath() { return instance().makeDatabasePath(); }
    static int cleanStale() { return instance().removeStale(); }

private:
    QString m_root;
    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
};
