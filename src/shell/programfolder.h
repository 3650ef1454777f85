#pragma once
// The folder of the program's data files (quick help, template, sample plan,
// help pages, table designs, branding file), found from the folder of the
// program's binary so that a build tree, an installation under any prefix
// and an unpacked package all work: the binary's own folder when the data
// lie beside it, else "../data" of a build tree, else "../share/orvalia" of
// an installation (/usr/bin/orvalia reads /usr/share/orvalia). The binary's
// folder when none holds the template "Defecto.dat".

#include <QString>

QString ProgramDataFolder();
// The same for a program whose binary lies in programFolder.
QString ProgramDataFolder(const QString &programFolder);
