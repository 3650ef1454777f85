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
// Both throw EInvalidPlan, whose message starts "Archivo no válido: " and
// names what was found ("Archivo no válido: valor no numérico en
// Gasto.Importe").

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
void checkStoredValues(SqliteDatabase &db, const std::function<void()> &betweenTables = {});

} // namespace PlanCheck
