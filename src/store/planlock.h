#pragma once
// PlanLock: the small lock file beside a plan open in a window, so that a
// second program opening the same plan knows it is in use.
//
// The lock of "/x/Mi plan.orv" is "/x/.~lock.Mi plan.orv#", a text file of
// three lines: the user's name, the host's name and the process id. A lock
// is live when its process runs on this host, or when it was written on
// another host (whose processes cannot be seen from here). A lock that
// cannot be written (a read-only folder) is no error: the plan opens all
// the same, without one.

#include <QString>

class IMessageBoxes;

class PlanLock {
public:
    PlanLock() = default;
    ~PlanLock() { release(); }
    PlanLock(const PlanLock &) = delete;
    PlanLock &operator=(const PlanLock &) = delete;

    // Writes the lock of planPath for this process (replacing any other),
    // releasing the one held before.
    void acquire(const QString &planPath);
    // Removes the lock file when it is still this process's.
    void release();
    QString planPath() const { return m_planPath; }

    static QString lockPathOf(const QString &planPath);

    struct Holder {
        QString user, host;
        qint64 pid = 0;
    };
    // The live holder of planPath other than this process; false when none.
    static bool heldByOther(const QString &planPath, Holder *holder);
    // When another live process holds planPath, warns through boxes and asks
    // whether to open it anyway ("Sí" opens); true when the plan may be opened.
    static bool confirmOpen(const QString &planPath, IMessageBoxes &boxes);

private:
    QString m_planPath;
    QString m_lockPath;
};
