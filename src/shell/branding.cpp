/*
 * Reads the optional branding INI file beside the program into a Branding, whose defaults stand
 * when the file is absent.
 */
#include "branding.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

Branding Branding::read(const QString &programFolder)
{
    Branding branding;
    const QString path = QDir(programFolder).filePath(QLatin1String(kFileName));
    // A missing path, or a directory of that name, returns the defaults with present false.
    if (!QFileInfo(path).isFile())
        return branding;
    branding.present = true;
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("main"));
    const QString splash = ini.value(QStringLiteral("splash")).toString();
    if (!splash.isEmpty()) {
        // Only a file of the program folder: the name is taken relative to it.
        const QString splashPath = QDir(programFolder).filePath(splash);
        if (QFileInfo(splashPath).isFile())
            branding.splashPath = splashPath;
    }
    branding.name = ini.value(QStringLiteral("name")).toString();
    branding.logoPath = ini.value(QStringLiteral("logo")).toString();
    // Only the key's presence counts: any value, even empty, hides the link.
    branding.hideWebLink = ini.contains(QStringLiteral("hideweblink"));
    return branding;
}
