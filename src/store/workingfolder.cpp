#include "workingfolder.h"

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

[[noreturn]] void folderFailed(const QString &path, int err)
{
    throw EPlanFileError(QStringLiteral("No se puede crear la carpeta de trabajo:\n") + path + QLatin1Char('\n')
                         + QString::fromLocal8Bit(std::strerror(err)));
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

QString makeRoot(const QString &baseFolder)
{
    const QString base = QDir(baseFolder).absolutePath();
    const QString preferred = base + QStringLiteral("/orvalia-") + QString::number(::getuid());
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
    // use it; make a fresh one (mkdtemp creates it with mode 0700).
    QByteArray pattern = QFile::encodeName(preferred + QStringLiteral("-XXXXXX"));
    if (!::mkdtemp(pattern.data()))
        folderFailed(preferred, errno);
    return QFile::decodeName(pattern);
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

WorkingFolder::WorkingFolder(const QString &baseFolder)
    : m_root(makeRoot(baseFolder))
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
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0) {
            const int err = errno;
            if (err == EEXIST)
                continue;   // lock goes out of scope and is released
            folderFailed(folder, err);
        }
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
            return path;
        }
        if (errno != EEXIST)
            throw EPlanFileError(QStringLiteral("No se puede crear el archivo:\n") + path + QLatin1Char('\n')
                                 + QString::fromLocal8Bit(std::strerror(errno)));
    }
}

int WorkingFolder::removeStale() const
{
    const QDir root(m_root);
    const QString ownName = QDir(m_folder).dirName();
    int removed = 0;
    const QStringList folders = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
    for (const QString &name : folders) {
        if (name == ownName)
            continue;
        const QString folder = root.filePath(name);
        const QString lockPath = folder + kLockSuffix;
        if (!QFile::exists(lockPath)) {
            if (QDir(folder).removeRecursively())
                ++removed;
            continue;
        }
        // Taking the lock succeeds only when its process has ended.
        auto lock = newLock(lockPath);
        if (!lock->tryLock(0))
            continue;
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

WorkingFolder &WorkingFolder::instance()
{
    static WorkingFolder folder(QDir::tempPath());
    return folder;
}
