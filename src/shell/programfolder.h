#pragma once
// The folder of the program's data files (quick help, template, sample plan,
// help pages, branding file): the program's own folder when they lie beside
// it, else "../data" of a build tree, else "../share/orvalia" of an
// installation.

#include <QString>

QString ProgramDataFolder();
