#pragma once
// The program's icons, built into the program from data/icons (Tango icon
// theme, public domain), by their theme names ("document-save").

#include <QIcon>
#include <QString>

// The icon in its 16, 22 and 32 pixel drawings; a null icon for an unknown name.
QIcon OrvIcon(const QString &name);
// The program's own icon.
QIcon OrvProgramIcon();
