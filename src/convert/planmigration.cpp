#include "planmigration.h"

#include "schemaedit.h"
#include "sqlitedb.h"
#include "statusreport.h"

using SchemaEdit::quoted;

namespace PlanMigration {

namespace {

const QString kConverting = QStringLiteral("Convirtiendo...");

// The titles the styles of version 2 carried, with the identifier of the
// financial table each title belongs to (-1: no table style, or no chart
// style, has that title).
struct StyleTitle {
    const char16_t *title;
    int tableStyleId;
    int chartStyleId;
};

const StyleTitle kStyleTitles[] = {
    {u"Previsiones de Ventas Mensuales - Primer Año (en unidades)", 0, 0},
    {u"Previsiones de Ventas Mensuales - Primer Año (en moneda)", 1, 1},
    {u"Previsiones de Ventas Anuales (en unidades)", 2, 2},
    {u"Previsiones de Ventas Anuales (en moneda)", 3, 3},
    {u"Ventas totales", -1, 4},
    {u"Previsiones de Tesorería - Primer Año", 5, 5},
    {u"Previsiones de Tesorería anuales", 6, 6},
    {u"Cuenta de Resultados", 7, -1},
    {u"Balance de Situación", 8, -1},
    {u"Inversiones en Inmovilizado", 9, -1},
    {u"Activo", 10, 10},
    {u"Pasivo", 11, 11},
    {u"Beneficio", 12, 12},
    {u"Necesidades y Fuentes de Financiación", 13, 13},
    {u"Valoración del Mercado", 14, 14},
    {u"Análisis de Ratios", 15, -1},
};

// A chapter text of a "1.0" plan as RTF bytes. Texts stored as text (a memo)
// are written back as 7-bit RTF: characters beyond ASCII become RTF Unicode
// escapes, which carry them whatever code page the RTF declares.
QByteArray rtfBytes(const QVariant &value)
{
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    const QString text = value.toString();
    QByteArray rtf;
    rtf.reserve(text.size());
    for (const QChar ch : text) {
        const ushort code = ch.unicode();
        if (code < 0x80)
            rtf.append(char(code));
        else
            rtf.append("\\u" + QByteArray::number(qint16(code)) + '?');
    }
    return rtf;
}

// Step 11 of "1.0" → "2.0": every chapter's RTF text into TextoRVF.
void convertChapterTexts(SqliteDatabase &db, const TextConverter &convertText)
{
    QList<QPair<QVariant, QByteArray>> converted;
    {
        SqliteStatement select(db, QStringLiteral("SELECT \"IdCapítulo\", \"Texto\", \"TextoRVF\" FROM \"Capítulo\""));
        while (select.step()) {
            const QVariant text = select.column(1);
            converted.append({select.column(0), convertText(text.isValid() ? rtfBytes(text) : QByteArray())});
        }
    }
    for (const auto &[id, document] : converted)
        db.execParams(QStringLiteral("UPDATE \"Capítulo\" SET \"TextoRVF\" = ?1 WHERE \"IdCapítulo\" IS ?2"),
                      {document, id});
}

// Step 12 of "1.0" → "2.0": the picture of the archive becomes the logo of
// the company row.
void storeLogo(SqliteDatabase &db, const Logo &logo)
{
    db.execParams(QStringLiteral("UPDATE \"Empresa\" SET \"Logotipo\" = ?1, \"LogotipoExt\" = ?2 "
                                 "WHERE rowid = (SELECT min(rowid) FROM \"Empresa\")"),
                  {logo.bytes, logo.extension});
}

// Steps 11 and 13 of "2.0" → "3.0": each style takes the identifier of its
// financial table by its title.
void identifyStylesByTitle(SqliteDatabase &db, const QString &table, const QString &key, bool chartStyles)
{
    for (const StyleTitle &row : kStyleTitles) {
        const int id = chartStyles ? row.chartStyleId : row.tableStyleId;
        if (id < 0)
            continue;
        db.execParams(QStringLiteral("UPDATE ") + quoted(table) + QStringLiteral(" SET ") + quoted(key)
                          + QStringLiteral(" = ?1 WHERE \"Title\" = ?2"),
                      {id, QString::fromUtf16(row.title)});
    }
}

} // namespace

FileVersion readVersion(SqliteDatabase &db)
{
    SqliteStatement st(db, QStringLiteral("SELECT \"Archivo\", \"Programa\" FROM \"Versión\" ORDER BY rowid LIMIT 1"));
    if (!st.step())
        throw EDatabaseError(QStringLiteral("La tabla Versión del plan está vacía"));
    return {st.column(0).toString(), st.column(1).toString()};
}

void migrateTo20(SqliteDatabase &db, IStatusReport &status, const TextConverter &convertText, const Logo *logo)
{
    status.SetStatus(30, kConverting);
    // The new columns and the table styles.
    SchemaEdit::addColumns(db, QStringLiteral("Capítulo"), {{QStringLiteral("TextoRVF"), QStringLiteral("OLEOBJECT")}});
    SchemaEdit::addColumns(db, QStringLiteral("ChartType"),
                           {{QStringLiteral("BarType"), QStringLiteral("INTEGER")},
                            {QStringLiteral("BarStyle"), QStringLiteral("INTEGER")},
                            {QStringLiteral("Orthogonal"), QStringLiteral("YESNO")},
                            {QStringLiteral("Rotation"), QStringLiteral("INTEGER")},
                            {QStringLiteral("Elevation"), QStringLiteral("INTEGER")},
                            {QStringLiteral("Perspective"), QStringLiteral("INTEGER")},
                            {QStringLiteral("Legend"), QStringLiteral("INTEGER")},
                            {QStringLiteral("Grid"), QStringLiteral("YESNO")},
                            {QStringLiteral("BackImage"), QStringLiteral("OLEOBJECT")},
                            {QStringLiteral("BackImageExt"), QStringLiteral("TEXT(5)")}});
    SchemaEdit::addColumns(db, QStringLiteral("Empresa"),
                           {{QStringLiteral("MarIzq"), QStringLiteral("INTEGER")},
                            {QStringLiteral("MarDer"), QStringLiteral("INTEGER")},
                            {QStringLiteral("MarSup"), QStringLiteral("INTEGER")},
                            {QStringLiteral("MarInf"), QStringLiteral("INTEGER")},
                            {QStringLiteral("AutoEnc"), QStringLiteral("YESNO")},
                            {QStringLiteral("Encabezado"), QStringLiteral("OLEOBJECT")},
                            {QStringLiteral("Pie"), QStringLiteral("OLEOBJECT")},
                            {QStringLiteral("Indice"), QStringLiteral("YESNO")},
                            {QStringLiteral("Figuras"), QStringLiteral("YESNO")},
                            {QStringLiteral("Logotipo"), QStringLiteral("OLEOBJECT")},
                            {QStringLiteral("LogotipoExt"), QStringLiteral("TEXT(5)")}});
    db.exec(QStringLiteral(
        "CREATE TABLE \"TableType\" (\"IdTableType\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Title\" TEXT(60), "
        "\"Color\" INTEGER, \"ColorTotal\" INTEGER, \"ColorSubtotal\" INTEGER, \"ColorText\" INTEGER, "
        "\"Borders\" YESNO, \"ColorBorders\" INTEGER, \"Font\" TEXT(50), \"Size\" INTEGER, \"Bold\" YESNO, "
        "\"Italic\" YESNO, \"Underline\" YESNO, \"StrikeOut\" YESNO)"));
    status.SetProgress(40);

    // The values of the new columns.
    db.exec(QStringLiteral("UPDATE \"Versión\" SET \"Archivo\" = '2.0'"));
    db.exec(QStringLiteral("UPDATE \"ChartType\" SET \"BarType\" = 0, \"BarStyle\" = 0, \"Orthogonal\" = 1, "
                           "\"Rotation\" = 360, \"Elevation\" = 360, \"Perspective\" = 15, \"Legend\" = 1, \"Grid\" = 1"));
    // The old chart kinds 5 and 6 are bar charts with a bar style.
    db.exec(QStringLiteral("UPDATE \"ChartType\" SET \"ChartType\" = 0, \"BarStyle\" = 2 WHERE \"ChartType\" = 5"));
    db.exec(QStringLiteral("UPDATE \"ChartType\" SET \"ChartType\" = 0, \"BarStyle\" = 1 WHERE \"ChartType\" = 6"));
    db.exec(QStringLiteral("UPDATE \"Empresa\" SET \"MarIzq\" = 20, \"MarDer\" = 20, \"MarSup\" = 20, \"MarInf\" = 20, "
                           "\"AutoEnc\" = 1, \"Indice\" = 1"));

    status.SetStatus(50, QStringLiteral("Convirtiendo texto"));
    convertChapterTexts(db, convertText);
    if (logo)
        storeLogo(db, *logo);
    status.SetProgress(60);

    // What version 2 no longer has.
    db.exec(QStringLiteral("DROP TABLE \"Config\""));
    db.exec(QStringLiteral("DROP TABLE \"Gráfico\""));
    db.exec(QStringLiteral("DROP TABLE \"Tabla\""));
    SchemaEdit::dropColumn(db, QStringLiteral("Capítulo"), QStringLiteral("Texto"));
    SchemaEdit::dropColumn(db, QStringLiteral("Empresa"), QStringLiteral("Logo"));
}

void migrateTo30(SqliteDatabase &db, IStatusReport &status)
{
    status.SetStatus(30, kConverting);
    SchemaEdit::addColumns(db, QStringLiteral("Empresa"), {{QStringLiteral("VentasPor"), QStringLiteral("TEXT(1)")}});
    SchemaEdit::addColumns(db, QStringLiteral("Venta"), {{QStringLiteral("Año"), QStringLiteral("INTEGER")}});
    status.SetProgress(35);

    // Style identifiers stop being assigned automatically; the old ones move
    // out of the way of the financial tables' identifiers.
    SchemaEdit::alterColumnToInteger(db, QStringLiteral("TableType"), QStringLiteral("IdTableType"));
    db.exec(QStringLiteral("UPDATE \"TableType\" SET \"IdTableType\" = \"IdTableType\" + 100"));
    SchemaEdit::addColumns(db, QStringLiteral("TableType"), {{QStringLiteral("AutoWidth"), QStringLiteral("YESNO")}});
    SchemaEdit::alterColumnToInteger(db, QStringLiteral("ChartType"), QStringLiteral("IdChartType"));
    db.exec(QStringLiteral("UPDATE \"ChartType\" SET \"IdChartType\" = \"IdChartType\" + 100"));
    status.SetProgress(40);
    identifyStylesByTitle(db, QStringLiteral("TableType"), QStringLiteral("IdTableType"), false);
    status.SetProgress(45);
    identifyStylesByTitle(db, QStringLiteral("ChartType"), QStringLiteral("IdChartType"), true);
    status.SetProgress(50);

    db.exec(QStringLiteral("UPDATE \"Versión\" SET \"Archivo\" = '3.0'"));
    // Every sales row of a version 2 plan is of plan year 1.
    db.exec(QStringLiteral("UPDATE \"Venta\" SET \"Año\" = 1"));
    db.exec(QStringLiteral("UPDATE \"Empresa\" SET \"VentasPor\" = '1'"));
    status.SetProgress(60);

    // The titles go. A table style table made by an earlier conversion has
    // no constraint on its title; the one of a new version 2 plan has.
    {
        SqliteSavepoint optional(db);
        try {
            SchemaEdit::dropColumnConstraint(db, QStringLiteral("TableType"), QStringLiteral("Title"));
            optional.release();
        } catch (const EDatabaseError &) {
            // Left as it was: the savepoint rolls the attempt back.
        }
    }
    SchemaEdit::dropColumn(db, QStringLiteral("TableType"), QStringLiteral("Title"));
    SchemaEdit::dropColumnConstraint(db, QStringLiteral("ChartType"), QStringLiteral("Title"));
    SchemaEdit::dropColumn(db, QStringLiteral("ChartType"), QStringLiteral("Title"));

    // The column order and indexes the main program expects.
    SchemaEdit::conformToCurrentSchema(db);
}

} // namespace PlanMigration
