#include "shellopen.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

namespace {

// A file to run rather than to hand to its default application: executable
// and, by its contents, a program or a script. A document that merely carries
// the executable bit (as on some mounted disks) is opened, never run.
bool isProgramFile(const QFileInfo &file)
{
    if (!file.isFile() || !file.isExecutable())
        return false;
    const QMimeType type =
        QMimeDatabase().mimeTypeForFile(file.absoluteFilePath(), QMimeDatabase::MatchContent);
    return type.inherits(QStringLiteral("application/x-executable"))
           || type.inherits(QStringLiteral("application/x-sharedlib"))
           || type.inherits(QStringLiteral("application/x-shellscript"));
}

bool startProgram(const QString &program, const QString &parameters)
{
    return QProcess::startDetached(program, QProcess::splitCommand(parameters));
}

} // namespace

bool ShellOpen(const QString &target, const QString &parameters)
{
    if (target.trimmed().isEmpty())
        return false;
    // An address has a scheme of two or more letters ("http:", "mailto:");
    // a path never does on this system.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    const QFileInfo file(target);
    if (!file.exists() && scheme.match(target).hasMatch()) {
        const QUrl url(target, QUrl::StrictMode);
        return url.isValid() && QDesktopServices::openUrl(url);
    }
    if (file.exists()) {
        if (isProgramFile(file))
            return startProgram(file.absoluteFilePath(), parameters);
        return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
    }
    // A program named without its folder is looked up on the search path.
    if (!target.contains(u'/')) {
        const QString program = QStandardPaths::findExecutable(target);
        if (!program.isEmpty())
            return startProgram(program, parameters);
    }
    return false;
}
