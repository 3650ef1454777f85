#include "planlock.h"

#include "messages.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString userName()
{
    const QByteArray user = qgetenv("USER");
    return user.isEmpty() ? QString::number(::getuid()) : QString::fromLocal8Bit(user);
}

QString hostName() { return QSysInfo::machineHostName(); }

qint64 ownPid() { return QCoreApplication::applicationPid(); }

QByteArray nativePath(const QString &path) { return QFile::encodeName(path); }

// True when path names a regular file itself (not a link, a folder, a
// device or a pipe).
bool isRegularFile(const QString &path)
{
    struct stat st;
    return ::lstat(nativePath(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// The first bytes of the lock file at lockPath. A link, a pipe or anything
// but a regular file is never opened through: a lock planted beside a plan
// must not make the program read or wait on another file.
QByteArray readLockBytes(const QString &lockPath)
{
    const int fd = ::open(nativePath(lockPath).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return QByteArray();
    QByteArray bytes;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        bytes.resize(4096);
        const ssize_t n = ::read(fd, bytes.data(), size_t(bytes.size()));
        bytes.resize(n > 0 ? qsizetype(n) : 0);
    }
    ::close(fd);
    return bytes;
}

bool readHolder(const QString &lockPath, PlanLock::Holder *holder)
{
    const QStringList lines = QString::fromUtf8(readLockBytes(lockPath)).split(QLatin1Char('\n'));
    if (lines.size() < 3)
        return false;
    holder->user = lines.at(0);
    holder->host = lines.at(1);
    bool ok = false;
    holder->pid = lines.at(2).trimmed().toLongLong(&ok);
    return ok && holder->pid > 0;
}

bool processRuns(qint64 pid)
{
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

} // namespace

QString PlanLock::lockPathOf(const QString &planPath)
{
    const QFileInfo info(planPath);
    return info.absolutePath() + QStringLiteral("/.~lock.") + info.fileName() + QLatin1Char('#');
}

void PlanLock::acquire(const QString &planPath)
{
    release();
    const QString lockPath = lockPathOf(planPath);
    const QByteArray native = nativePath(lockPath);
    // A lock left by another process is replaced only when it is a regular
    // file; a link, a folder or a pipe under the lock's name is left alone
    // and the plan opens without a lock. The new lock is created, never
    // opened through an existing name, so no link can make it overwrite
    // another file.
    struct stat st;
    if (::lstat(native.constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode) || ::unlink(native.constData()) != 0)
            return;
    }
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    const QByteArray text = (userName() + QLatin1Char('\n') + hostName() + QLatin1Char('\n')
                             + QString::number(ownPid()) + QLatin1Char('\n')).toUtf8();
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == ssize_t(text.size());
    ::close(fd);
    if (!written) {
        ::unlink(native.constData());
        return;
    }
    m_planPath = planPath;
    m_lockPath = lockPath;
}

void PlanLock::release()
{
    if (m_lockPath.isEmpty())
        return;
    Holder holder;
    if (isRegularFile(m_lockPath) && readHolder(m_lockPath, &holder) && holder.pid == ownPid()
        && holder.host == hostName())
        ::unlink(nativePath(m_lockPath).constData());
    m_lockPath.clear();
    m_planPath.clear();
}

bool PlanLock::heldByOther(const QString &planPath, Holder *holder)
{
    if (!readHolder(lockPathOf(planPath), holder))
        return false;
    if (holder->host != hostName())
        return true;
    return holder->pid != ownPid() && processRuns(holder->pid);
}

bool PlanLock::confirmOpen(const QString &planPath, IMessageBoxes &boxes)
{
    Holder holder;
    if (!heldByOther(planPath, &holder))
        return true;
    const QString text = QStringLiteral("El plan «%1» está abierto en otra ventana (usuario %2, equipo %3, proceso "
                                        "%4). Si los dos lo guardan, se perderán los cambios de uno de ellos.\r"
                                        "¿Desea abrirlo de todos modos?")
                             .arg(QFileInfo(planPath).fileName(), holder.user, holder.host)
                             .arg(holder.pid);
    return boxes.show(text, QStringLiteral("Plan en uso"), MsgButtons::YesNo, MsgIcon::Warning)
        == MsgResult::Yes;
}
