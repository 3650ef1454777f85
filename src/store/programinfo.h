#pragma once
// The program on this machine: its version, its locale, and the system
// folders it keeps data in. Nothing here throws.

#include <QString>

// The folder for data shared by all users of the machine: /var/lib when this
// user may write there, otherwise the user's own data folder
// (QStandardPaths::GenericDataLocation, ~/.local/share). Created when
// missing. Callers add their own company and product folders below it.
QString CommonAppDataFolder();
// The user's folder for state that outlives a session but is no document
// nor setting (working copies of open plans, unsaved work kept for
// recovery): $XDG_STATE_HOME when it is an absolute path, else
// ~/.local/state. Not created here. Callers add their own company and
// product folders below it.
QString UserStateFolder();
// The system's temporary folder (QDir::tempPath, which honours TMPDIR),
// without a trailing separator.
QString TempFolder();
// The user's documents folder; the home folder when the system has none.
QString DocumentsFolder();
// The program's version: major.minor.release.build, e.g. "3.0.0.1".
QString ProgramVersion();

// Makes the program's locale the default one: month names, separators and
// the currency follow the system's locale when it is a Spanish one; on any
// other system the program, whose every text is Spanish, uses Spanish (Spain)
// rather than mixing English month names into Spanish tables.
void UseProgramLocale();
