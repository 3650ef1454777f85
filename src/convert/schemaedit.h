#pragma once
// SchemaEdit: changes of a plan database's tables that the converter makes
// while it upgrades a plan, written as SQLite statements.
//
// The older plan formats were changed with Jet statements SQLite lacks:
// several columns in one ADD COLUMN, ALTER COLUMN, DROP CONSTRAINT. Each
// function here is the SQLite equivalent of one such statement. Names are
// always quoted as identifiers; nothing of the plan's content enters the SQL
// text. Every function throws EDatabaseError with SQLite's message; the
// caller runs them inside one SqliteTransaction, so that a failure leaves
// the database as it was.

#include "errors.h"

#include <QList>
#include <QPair>
#include <QString>

class SqliteDatabase;

namespace SchemaEdit {

// A column as a table definition spells it: name and declared type.
using ColumnDef = QPair<QString, QString>;

// The name written as a quoted SQL identifier ("Año", "a""b").
QString quoted(const QString &name);

// "ALTER TABLE t ADD COLUMN a T1, b T2, …": one ADD COLUMN per column, in
// order.
void addColumns(SqliteDatabase &db, const QString &table, const QList<ColumnDef> &columns);

// "ALTER TABLE t DROP COLUMN c".
void dropColumn(SqliteDatabase &db, const QString &table, const QString &column);

// "ALTER TABLE t DROP CONSTRAINT c" for a constraint on the column of that
// name: drops every index of the table made on that column alone. Throws
// when the table does not exist; a table without such an index is left as
// it is.
void dropColumnConstraint(SqliteDatabase &db, const QString &table, const QString &column);

// "ALTER TABLE t ALTER COLUMN c INTEGER": the column becomes a plain
// INTEGER; when it is the table's key it becomes an INTEGER PRIMARY KEY
// whose values are no longer assigned automatically (no AUTOINCREMENT). The
// table is rebuilt with its rows and indexes.
void alterColumnToInteger(SqliteDatabase &db, const QString &table, const QString &column);

// Brings every table of the current plan schema (the schema the main program
// checks) into exactly its shape: a table whose columns, declared types, key
// or automatic numbering differ from the schema is rebuilt in the schema's
// column order, keeping the values of the columns of the same name; the
// schema's indexes that are missing are created. Tables the schema does not
// know are left alone. Throws EDatabaseError naming a table of the schema
// that the database lacks.
void conformToCurrentSchema(SqliteDatabase &db);

// The statements of the current plan schema.
QString currentSchemaSql();

} // namespace SchemaEdit
