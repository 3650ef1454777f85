/*
 * Finds the program's data folder by looking for the template "Defecto.dat" beside the binary,
 * then in "../data", then in "../share/orvalia", and falls back to the binary's own folder.
 */
#include "programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString ProgramDataFolder()
{
    return ProgramDataFolder(QCoreApplication::applicationDirPath());
}

QString ProgramDataFolder(const QString &programFolder)
{
    const QDir program(programFolder);
    for (const QString &candidate : {QStringLiteral("."), QStringLiteral("../data"),
                                     QStringLiteral("../share/orvalia")}) {
        const QString folder = QDir::cleanPath(program.filePath(candidate));
        if (QFileInfo(QDir(folder).filePath(QStringLiteral("Defecto.dat"))).isFile())
            return folder;
    }
    return program.absolutePath();
}
