#pragma once
// JetImport: reads a plan database of the old Windows engine (a Jet file,
// "Standard Jet DB") into a SQLite database, through mdbtools' library.
//
// Every user table (not the engine's own MSys tables) becomes a table of the
// same name and columns, with the declared types of the plan schema and the
// values of the storage conventions: money as a count of ten-thousandths,
// yes/no as 0/1, dates as text "yyyy-MM-dd hh:mm:ss", memo text as text,
// binary objects as blobs; empty values are NULL. An automatic number column
// becomes the table's INTEGER PRIMARY KEY AUTOINCREMENT. Numbers are read
// from their stored bytes, never through formatted text, so that neither
// rounding nor the locale's decimal comma can change a figure.
//
// The imported tables keep the plan's version; the converter migrates them
// afterwards (PlanMigration) or, for a version "3.0" plan, brings them into
// the current schema's shape (SchemaEdit::conformToCurrentSchema).

#include "errors.h"

#include <QString>

class SqliteDatabase;

namespace JetImport {

// Imports the Jet database file at jetPath into a new SQLite database at
// sqlitePath (an empty or missing file), in one transaction. The Jet file is
// untrusted input and the library reading it was not written for hostile
// files: the import runs in a child process with limits on its time and
// memory, so that a file that makes the library crash, loop or eat memory
// ends only that process. Throws EDatabaseError "La base de datos del plan
// está dañada o no se puede leer" when the file cannot be read as a Jet
// database or the child process fails, and SQLite's error when a table
// cannot be written; sqlitePath may then hold a partial database, which the
// caller deletes.
void importFile(const QString &jetPath, const QString &sqlitePath);

// The text of a Jet date (days since 30 December 1899, the fraction the time
// of day) as stored: "yyyy-MM-dd hh:mm:ss"; empty for a value outside the
// years 1 to 9999.
QString dateText(double days);

} // namespace JetImport
