#pragma once
// PlanSettings: the plan's own settings that have no column in the plan
// tables (the discount rate of the return-on-investment table, the report's
// options), kept as key/value rows in the plan table "AjustePlan".
//
// The table is made the first time a setting is written, never when one is
// read: a plan saved before any setting existed has no such table, reads
// every setting at its default and stays byte for byte as it was until the
// user changes one. Writing a setting back to its default removes its row.
// Values are stored as text: numbers in the C locale ("0.1"), flags as "1"
// and "0", so that the file reads the same on every machine.
//
// These functions only read and write the database; the caller marks the
// plan modified (and the tables stale when a figure depends on the setting).
// Every write runs inside one SqliteTransaction. Errors of the connection
// throw EDatabaseError; a stored value that is not a number where one is
// expected throws EInvalidPlan ("Archivo no válido: AjustePlan.<clave>…").

#include <QString>

class SqliteDatabase;

namespace PlanSettings {

// The name of the settings table.
inline constexpr const char *kTable = "AjustePlan";

// The keys in use, each with its default, in one place.
// Yearly discount rate of the net present value, as a fraction (0.10 = 10 %).
inline constexpr const char *kDiscountRate = "TasaDescuento";
inline constexpr double kDefaultDiscountRate = 0.10;
// Report: the contents before the first chapter instead of at the end.
inline constexpr const char *kReportContentsFirst = "InformeIndiceAlPrincipio";
// Report: chapters (and their sub-chapters) with no text are left out.
inline constexpr const char *kReportSkipEmptyChapters = "InformeOmitirCapitulosVacios";
// Report: the plan check's findings as an annex at the end.
inline constexpr const char *kReportReviewAnnex = "InformeAnexoRevision";

// The stored text of key, or an empty (null) QString when the plan has no
// such setting.
QString text(SqliteDatabase &db, const QString &key);
// Stores value under key; a null value removes the row.
void setText(SqliteDatabase &db, const QString &key, const QString &value);

// Typed access. A missing setting gives the default; writing the default
// removes the row.
double number(SqliteDatabase &db, const QString &key, double defaultValue);
void setNumber(SqliteDatabase &db, const QString &key, double value, double defaultValue);
bool flag(SqliteDatabase &db, const QString &key, bool defaultValue = false);
void setFlag(SqliteDatabase &db, const QString &key, bool value, bool defaultValue = false);

} // namespace PlanSettings
