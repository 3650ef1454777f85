#include "programinfo.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

QString CommonAppDataFolder()
{
    // Shared data (dictionaries, the custom dictionary) belongs in /var/lib,
    // which only an administrator may write to; a user who cannot write
    // there keeps that data in their own data folder.
    const QFileInfo shared(QStringLiteral("/var/lib"));
    QString folder = shared.isDir() && shared.isWritable()
                         ? shared.absoluteFilePath()
                         : QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/.local/share");
    QDir().mkpath(folder);
    return folder;
}

QString UserStateFolder()
{
    // The XDG base directory rules ignore a relative path.
    const QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!state.isEmpty() && QDir::isAbsolutePath(state))
        return QDir::cleanPath(state);
    return QDir::cleanPath(QDir::homePath() + QStringLiteral("/.local/state"));
}

QString TempFolder()
{
    QString folder = QDir::tempPath();
    while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\')))
        folder.chop(1);
    return folder;
}

QString DocumentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QString ProgramVersion()
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(ORV_VERSION_MAJOR)
        .arg(ORV_VERSION_MINOR)
        .arg(ORV_VERSION_PATCH)
        .arg(ORV_VERSION_TWEAK);
}

void UseProgramLocale()
{
    if (QLocale::system().language() != QLocale::Spanish)
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
}
