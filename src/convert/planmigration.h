#pragma once
// PlanMigration: the two upgrade steps of a plan database, "1.0" → "2.0" and
// "2.0" → "3.0", as the converter runs them on the extracted copy of a plan.
//
// Each step is the fixed sequence of schema and data changes of its version,
// in the order the file format history made them, with the progress and
// status texts the converter window shows. Older plans were changed with Jet
// statements; here every one is its SQLite equivalent (SchemaEdit). The
// "2.0" → "3.0" step ends with the database in exactly the shape of the
// current schema.
//
// The functions do not open a transaction: the caller holds one around the
// whole step, so that a failing statement leaves nothing changed. They throw
// EDatabaseError with SQLite's message.

#include "errors.h"

#include <QByteArray>
#include <QString>
#include <functional>

class IStatusReport;
class SqliteDatabase;

namespace PlanMigration {

// The version a plan file records in Versión.Archivo.
inline constexpr char kVersion10[] = "1.0";
inline constexpr char kVersion20[] = "2.0";
inline constexpr char kVersion30[] = "3.0";

// A picture found beside the database in a "1.0" plan archive: it becomes the
// company's logo.
struct Logo {
    QByteArray bytes;
    QString extension;   // with the dot, in lower case: ".jpg"
};

// Turns one chapter text of a "1.0" plan (RTF) into the stored document
// format of TextoRVF.
using TextConverter = std::function<QByteArray(const QByteArray &rtf)>;

// Versión.Archivo and Versión.Programa of the first row of Versión. Throws
// EDatabaseError when the table or its row is missing.
struct FileVersion {
    QString archivo;
    QString programa;
};
FileVersion readVersion(SqliteDatabase &db);

// "1.0" → "2.0": the chapter texts move from RTF in Texto to stored documents
// in TextoRVF (through convertText), chart styles get the new chart options
// (old chart kinds 5 and 6 become bar charts), the company gets margins,
// header, footer and contents options and, when logo is given, its logo;
// the table styles table is created; Config, Gráfico, Tabla, Capítulo.Texto
// and Empresa.Logo go.
void migrateTo20(SqliteDatabase &db, IStatusReport &status, const TextConverter &convertText, const Logo *logo);

// "2.0" → "3.0": sales rows get a plan year (1) and the company the sales
// entry mode "1"; table and chart styles take the identifier of their
// financial table, found by title (a title not in the list keeps its old
// identifier + 100), and lose their titles.
void migrateTo30(SqliteDatabase &db, IStatusReport &status);

} // namespace PlanMigration
