#include "workingfolder.h"

#include "programinfo.h"
#include "systemerror.h"
#include "terminationsignals.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kLockSuffix = QStringLiteral(".lock");
const QString kNoteSuffix = QStringLiteral(".plan");
const QString kRecoveryFolder = QStringLiteral("recuperar");
// The files that go with a working database, its own name first.
const char *const kCompanions[] = {"", ".plan", "-journal", "-wal", "-shm"};

// The note of a working database: its plan path, and whether it holds
// changes not saved; an empty path when there is no readable note.
QString readNote(const QString &dbPath, bool *modified)
{
    QFile note(dbPath + kNoteSuffix);
    *modified = false;
    if (!note.open(QIODevice::ReadOnly))
        return QString();
    const QStringList lines = QString::fromUtf8(note.read(64 * 1024)).split(QLatin1Char('\n'));
    *modified = lines.size() > 1 && lines.at(1).trimmed() == QLatin1String("1");
    return lines.value(0);
}

[[noreturn]] void folderFailed(const QString &path, int err)
{
    throw EPlanFileError(QStringLiteral("No se puede crear la carpeta de trabajo:\n") + path + QLatin1Char('\n')
                         + SystemErrorText(err));
}

// True when path is a real folder (not a link) of the current user that
// nobody else may enter.
bool isPrivateFolder(const QByteArray &path)
{
    struct stat st;
    if (::lstat(path.constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 0777) == 0700;
}

QString defaultRootName()
{
    return QStringLiteral("orvalia-") + QString::number(::getuid());
}

QString makeRoot(const QString &baseFolder, const QString &rootName)
{
    const QString base = QDir(baseFolder).absolutePath();
    const QString preferred = base + QLatin1Char('/') + rootName;
    const QByteArray native = QFile::encodeName(preferred);
    if (::mkdir(native.constData(), 0700) == 0) {
        // The umask may have taken bits away; the owner needs all three.
        if (::chmod(native.constData(), 0700) != 0)
            folderFailed(preferred, errno);
        return preferred;
    }
    if (errno == EEXIST && isPrivateFolder(native))
        return preferred;

    // Somebody else's folder, a link or an open folder under our name: never
    // use it. A private fallback made at an earlier start is used again, so
    // that its stale work is found and no new folder piles up at every
    // start; else a fresh one is made (mkdtemp creates it with mode 0700).
    const QString prefix = rootName + QLatin1Char('-');
    const QStringList earlier = QDir(base).entryList({prefix + QStringLiteral("??????")},
                                                     QDir::Dirs | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    for (const QString &name : earlier) {
        const QString candidate = base + QLatin1Char('/') + name;
        if (isPrivateFolder(QFile::encodeName(candidate)))
            return candidate;
    }
    QByteArray pattern = QFile::encodeName(preferred + QStringLiteral("-XXXXXX"));
    if (!::mkdtemp(pattern.data()))
        folderFailed(preferred, errno);
    return QFile::decodeName(pattern);
}

// Moves a file, also to another file system (a copy written as a new file
// of the owner only, then the original removed); true when it is at to and
// gone from from.
bool moveFile(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::rename(source.constData(), target.constData()) == 0)
        return true;
    if (errno != EXDEV)
        return false;
    QFile in(from);
    QFile out(to);
    if (!in.open(QIODevice::ReadOnly)
        || !out.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    bool ok = true;
    while (ok && !in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        ok = !chunk.isEmpty() && out.write(chunk) == chunk.size();
    }
    ok = ok && out.flush() && ::fsync(out.handle()) == 0;
    out.close();
    if (!ok) {
        QFile::remove(to);
        return false;
    }
    return QFile::remove(from);
}

std::unique_ptr<QLockFile> newLock(const QString &path)
{
    auto lock = std::make_unique<QLockFile>(path);
    // A lock is stale only when its process has ended, never by age: a
    // plan may stay open for days.
    lock->setStaleLockTime(0);
    return lock;
}

} // namespace

WorkingFolder::WorkingFolder(const QString &baseFolder, const QString &rootName)
    : m_root(makeRoot(baseFolder, rootName.isEmpty() ? defaultRootName() : rootName))
{
    // The lock is taken before the subfolder exists, so a subfolder without
    // a lock file never belongs to a running process.
    const QString pid = QString::number(QCoreApplication::applicationPid());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = pid + QLatin1Char('-')
            + QString::number(QRandomGenerator::global()->generate(), 36);
        const QString folder = m_root + QLatin1Char('/') + name;
        auto lock = newLock(folder + kLockSuffix);
        if (!lock->tryLock(0))
            continue;
        const QByteArray native = QFile::encodeName(folder);
        if (::mkdir(native.constData(), 0700) != 0) {
            const int err = errno;
            if (err == EEXIST)
                continue;   // lock goes out of scope and is released
            folderFailed(folder, err);
        }
        if (::chmod(native.constData(), 0700) != 0)
            folderFailed(folder, errno);
        m_folder = folder;
        m_lock = std::move(lock);
        return;
    }
    throw EPlanFileError(QStringLiteral("No se puede crear la carpeta de trabajo:\n") + m_root);
}

WorkingFolder::~WorkingFolder()
{
    QDir(m_folder).removeRecursively();
    m_lock->unlock();
}

QString WorkingFolder::rootPath() const
{
    return m_root;
}

QString WorkingFolder::folderPath() const
{
    return m_folder;
}

QString WorkingFolder::makeDatabasePath() const
{
    const QString stem = m_folder + QLatin1Char('/')
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
    for (int n = 1;; ++n) {
        const QString suffix = n == 1 ? QString() : QLatin1Char('-') + QString::number(n);
        const QString path = stem + suffix + QStringLiteral(".mdb");
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            TerminationSignals::registerBatchFile(path);
            TerminationSignals::registerBatchFile(path + QStringLiteral("-journal"));
            return path;
        }
        if (errno != EEXIST)
            throw EPlanFileError(QStringLiteral("No se puede crear el archivo:\n") + path + QLatin1Char('\n')
                                 + SystemErrorText(errno));
    }
}

int WorkingFolder::removeStale() const
{
    const QDir root(m_root);
    const QString ownName = QDir(m_folder).dirName();
    int removed = 0;
    const QStringList folders = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
    for (const QString &name : folders) {
        if (name == ownName || name == kRecoveryFolder)
            continue;
        const QString folder = root.filePath(name);
        const QString lockPath = folder + kLockSuffix;
        if (!QFile::exists(lockPath)) {
            for (const QString &db : QDir(folder).entryList({QStringLiteral("*.mdb")}, QDir::Files))
                keepForRecovery(QDir(folder).filePath(db));
            if (QDir(folder).removeRecursively())
                ++removed;
            continue;
        }
        // Taking the lock succeeds only when its process has ended.
        auto lock = newLock(lockPath);
        if (!lock->tryLock(0))
            continue;
        // Unsaved work of the dead process is kept to be offered back.
        const QStringList databases = QDir(folder).entryList({QStringLiteral("*.mdb")}, QDir::Files);
        for (const QString &db : databases)
            keepForRecovery(QDir(folder).filePath(db));
        if (QDir(folder).removeRecursively())
            ++removed;
        lock->unlock();
    }
    // Lock files left without their folder.
    const QStringList locks = root.entryList({QStringLiteral("*") + kLockSuffix}, QDir::Files | QDir::Hidden);
    for (const QString &name : locks) {
        const QString folder = root.filePath(name.chopped(kLockSuffix.size()));
        if (QFileInfo::exists(folder) || folder == m_folder)
            continue;
        auto lock = newLock(root.filePath(name));
        if (lock->tryLock(0))
            lock->unlock();
    }
    return removed;
}

void WorkingFolder::writePlanNote(const QString &dbPath, const QString &planPath, bool modified)
{
    if (dbPath.isEmpty())
        return;
    if (planPath.isEmpty()) {
        removePlanNote(dbPath);
        return;
    }
    QFile note(dbPath + kNoteSuffix);
    if (!note.open(QIODevice::WriteOnly | QIODevice::Truncate, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return;
    note.write((planPath + QLatin1Char('\n') + (modified ? u'1' : u'0') + QLatin1Char('\n')).toUtf8());
}

void WorkingFolder::removePlanNote(const QString &dbPath)
{
    if (!dbPath.isEmpty())
        QFile::remove(dbPath + kNoteSuffix);
}

QString WorkingFolder::recoveryFolderPath() const
{
    return m_root + QLatin1Char('/') + kRecoveryFolder;
}

bool WorkingFolder::keepForRecovery(const QString &dbPath) const
{
    bool modified = false;
    if (readNote(dbPath, &modified).isEmpty() || !modified)
        return false;
    const QString folder = recoveryFolderPath();
    const QByteArray native = QFile::encodeName(folder);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    if (!isPrivateFolder(native))
        return false;
    const QString target = folder + QLatin1Char('/') + QFileInfo(dbPath).fileName();
    if (QFileInfo::exists(target))
        return false;
    // The database goes last: a copy found in the recovery folder is whole.
    for (const char *suffix : {".plan", "-journal", "-wal", "-shm"}) {
        const QString from = dbPath + QLatin1String(suffix);
        if (QFileInfo::exists(from))
            moveFile(from, target + QLatin1String(suffix));
    }
    if (!moveFile(dbPath, target)) {
        // Back where it was, so that nothing is left half moved.
        for (const char *suffix : {".plan", "-journal", "-wal", "-shm"}) {
            if (QFileInfo::exists(target + QLatin1String(suffix)))
                moveFile(target + QLatin1String(suffix), dbPath + QLatin1String(suffix));
        }
        return false;
    }
    return true;
}

QList<WorkingFolder::RecoverableCopy> WorkingFolder::recoverableCopies() const
{
    QList<RecoverableCopy> copies;
    const QDir folder(recoveryFolderPath());
    if (!isPrivateFolder(QFile::encodeName(folder.path())))
        return copies;
    const QFileInfoList databases = folder.entryInfoList({QStringLiteral("*.mdb")}, QDir::Files, QDir::Time | QDir::Reversed);
    for (const QFileInfo &db : databases) {
        bool modified = false;
        const QString plan = readNote(db.filePath(), &modified);
        if (plan.isEmpty() || !modified) {
            removeCopy(db.filePath());
            continue;
        }
        copies.append({db.filePath(), plan, db.lastModified()});
    }
    return copies;
}

void WorkingFolder::removeCopy(const QString &dbPath)
{
    for (const char *suffix : kCompanions)
        QFile::remove(dbPath + QLatin1String(suffix));
}

int WorkingFolder::adoptPrevious(const QString &oldBase) const
{
    const QDir base(QDir(oldBase).absolutePath());
    const QString name = defaultRootName();
    QStringList roots = base.entryList({name + QStringLiteral("-??????")},
                                       QDir::Dirs | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    roots.prepend(name);
    int moved = 0;
    for (const QString &rootName : std::as_const(roots)) {
        const QString oldRoot = base.filePath(rootName);
        if (oldRoot == m_root || !isPrivateFolder(QFile::encodeName(oldRoot)))
            continue;
        {
            // The old root's own cleaning first: the unsaved work of ended
            // processes goes to its recovery folder, their subfolders go.
            const WorkingFolder previous(base.path(), rootName);
            previous.removeStale();
            const QDir recovery(previous.recoveryFolderPath());
            if (isPrivateFolder(QFile::encodeName(recovery.path()))) {
                for (const QString &db : recovery.entryList({QStringLiteral("*.mdb")}, QDir::Files)) {
                    const QString path = recovery.filePath(db);
                    bool modified = false;
                    if (readNote(path, &modified).isEmpty() || !modified)
                        removeCopy(path);   // nothing unsaved in it
                    else if (keepForRecovery(path))
                        ++moved;
                }
                QDir().rmdir(recovery.path());
            }
        }
        // Empty unless a program of an earlier version still runs there.
        QDir().rmdir(oldRoot);
    }
    return moved;
}

WorkingFolder &WorkingFolder::instance()
{
    static WorkingFolder folder = []() -> WorkingFolder {
        const QString base = UserStateFolder() + QStringLiteral("/Tarvo/Orvalia");
        if (QDir().mkpath(base) && QFileInfo(base).isWritable())
            return WorkingFolder(base, QStringLiteral("trabajo"));
        // A home that cannot be written still lets plans be opened.
        return WorkingFolder(QDir::tempPath());
    }();
    static const int adopted = folder.adoptPrevious(QDir::tempPath());
    Q_UNUSED(adopted);
    return folder;
}
