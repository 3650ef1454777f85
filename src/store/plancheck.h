#pragma once
// PlanCheck: the checks a plan database passes before the program reads it.
//
// A plan file may come from anyone, so its database is checked as soon as it
// is opened and before any of its rows is read or written:
//  - its schema holds real tables and plain column indexes only: no view,
//    no trigger, no virtual table, no index on an expression or with a
//    WHERE clause (anything that would run code of the file's making);
//  - every stored value of a numeric column (declared INTEGER, SMALLINT,
//    BYTE, YESNO, CURRENCY or DOUBLE) is a number, and one of an integer
//    column (money included: it holds ten-thousandths) an integer.
//  - every such value lies within what data entry accepts for its column
//    (TField's limits: integers by their size, money and decimals up to a
//    billón of units; infinity never).
// Both throw EInvalidPlan, whose message starts "Archivo no válido: " and
// names what was found ("Archivo no válido: valor no numérico en
// Gasto.Importe", "Archivo no válido: valor fuera de límites en
// Gasto.Importe"). Before them the database's own structure is checked
// (SQLite's quick check): a damaged file throws EInvalidPlan "Archivo
// dañado: " followed by SQLite's first finding.

#include "errors.h"

#include <functional>

class SqliteDatabase;

class EInvalidPlan : public EDatabaseError {
public:
    using EDatabaseError::EDatabaseError;
};

namespace PlanCheck {

// Both checks below. Throws EInvalidPlan, or EDatabaseError when the
// database cannot be read at all. betweenTables, when given, is called after
// the values of each table are checked (the window lets its paint and timer
// messages run there, so that a large plan does not freeze it).
void checkPlan(SqliteDatabase &db, const std::function<void()> &betweenTables = {});

void checkSchema(SqliteDatabase &db);
// SQLite's quick check of the database's structure, or with thorough its
// full integrity check (indexes against their tables too).
void checkIntegrity(SqliteDatabase &db, bool thorough = false);
void checkStoredValues(SqliteDatabase &db, const std::function<void()> &betweenTables = {});

} // namespace PlanCheck
