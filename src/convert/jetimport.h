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

// Imports the Jet database file at jetPath into db, which must hold no table
// of the same names. Runs in the caller's transaction. Throws EDatabaseError
// "La base de datos del plan está dañada o no se puede leer" when the file
// cannot be read as a Jet database, and SQLite's error when a table cannot be
// written.
void importInto(const QString &jetPath, SqliteDatabase &db);

} // namespace JetImport
