#include "planlock.h"

#include "messages.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace {

QString userName()
{
    const QByteArray user = qgetenv("USER");
    return user.isEmpty() ? QString::number(::getuid()) : QString::fromLocal8Bit(user);
}

QString hostName() { return QSysInfo::machineHostName(); }

qint64 ownPid() { return QCoreApplication::applicationPid(); }

bool readHolder(const QString &lockPath, PlanLock::Holder *holder)
{
    QFile file(lockPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QStringList lines = QString::fromUtf8(file.read(4096)).split(QLatin1Char('\n'));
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
    QFile file(lockPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    const QString text = userName() + QLatin1Char('\n') + hostName() + QLatin1Char('\n')
                         + QString::number(ownPid()) + QLatin1Char('\n');
    if (file.write(text.toUtf8()) < 0)
        return;
    m_planPath = planPath;
    m_lockPath = lockPath;
}

void PlanLock::release()
{
    if (m_lockPath.isEmpty())
        return;
    Holder holder;
    if (readHolder(m_lockPath, &holder) && holder.pid == ownPid() && holder.host == hostName())
        QFile::remove(m_lockPath);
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

bool PlanLock::confirmOpen(const QString &planPath)
{
    Holder holder;
    if (!heldByOther(planPath, &holder))
        return true;
    const QString text = QStringLiteral("El plan «%1» está abierto en otra ventana (usuario %2, equipo %3, proceso "
                                        "%4). Si los dos lo guardan, se perderán los cambios de uno de ellos.\r"
                                        "¿Desea abrirlo de todos modos?")
                             .arg(QFileInfo(planPath).fileName(), holder.user, holder.host)
                             .arg(holder.pid);
    return ShowMessageBox(text, QStringLiteral("Plan en uso"), MsgButtons::YesNo, MsgIcon::Warning)
        == MsgResult::Yes;
}
