/*
 * Stores plan settings as text rows of one key/value table. The number and flag functions turn a
 * missing row into the caller's default and turn a default value into a deleted row. Every typed
 * call goes through text or setText, so the table check and the transaction are handled in one
 * place.
 */
#include "plansettings.h"

#include "plancheck.h"
#include "sqlitedb.h"

#include <cmath>

namespace PlanSettings {

namespace {

const QString &tableName()
{
    // Built once, on first use, from kTable and shared by every later call.
    static const QString name = QString::fromUtf8(kTable);
    return name;
}

// Makes the settings table on the first write. Plain columns and the key's
// own index only, so that the plan passes the schema check of any version.
void ensureTable(SqliteDatabase &db)
{
    if (!db.tableExists(tableName()))
        db.exec(QStringLiteral("CREATE TABLE AjustePlan (Clave TEXT(50) NOT NULL PRIMARY KEY, Valor TEXT)"));
}

} // namespace

QString text(SqliteDatabase &db, const QString &key)
{
    if (!db.tableExists(tableName()))
        return {};
    SqliteStatement stmt(db, QStringLiteral("SELECT Valor FROM AjustePlan WHERE Clave = ?1"));
    stmt.bind({key});
    if (!stmt.step())
        return {};
    const QVariant value = stmt.column(0);
    // A row whose value is NULL counts as no setting.
    return value.isValid() ? value.toString() : QString();
}

void setText(SqliteDatabase &db, const QString &key, const QString &value)
{
    // Removing a setting from a plan that has never had the table returns here, so the table is
    // not created only to stay empty.
    if (value.isNull() && !db.tableExists(tableName()))
        return;
    SqliteTransaction transaction(db);
    // The new table and its first row are committed together by the same transaction.
    ensureTable(db);
    if (value.isNull())
        db.execParams(QStringLiteral("DELETE FROM AjustePlan WHERE Clave = ?1"), {key});
    else
        db.execParams(QStringLiteral("INSERT OR REPLACE INTO AjustePlan (Clave, Valor) VALUES (?1, ?2)"),
                      {key, value});
    transaction.commit();
}

double number(SqliteDatabase &db, const QString &key, double defaultValue)
{
    const QString stored = text(db, key);
    if (stored.isNull())
        return defaultValue;
    bool ok = false;
    const double value = stored.toDouble(&ok); // C locale: QString::toDouble
    // Text such as "abc", or a value that parses to inf or nan, throws EInvalidPlan instead of
    // falling back to the default.
    if (!ok || !std::isfinite(value))
        throw EInvalidPlan(QStringLiteral("Archivo no válido: valor no numérico en AjustePlan.") + key);
    return value;
}

void setNumber(SqliteDatabase &db, const QString &key, double value, double defaultValue)
{
    // The comparison is exact: 0.1 against a default of 0.1 deletes the row. Seventeen significant
    // digits let the stored text parse back to the same double.
    setText(db, key, value == defaultValue ? QString() : QString::number(value, 'g', 17));
}

bool flag(SqliteDatabase &db, const QString &key, bool defaultValue)
{
    const QString stored = text(db, key);
    if (stored.isNull())
        return defaultValue;
    // Only "1" is true. "0", or any other text, gives false whatever the default is.
    return stored == QLatin1String("1");
}

void setFlag(SqliteDatabase &db, const QString &key, bool value, bool defaultValue)
{
    setText(db, key, value == defaultValue ? QString() : QString(value ? QLatin1String("1") : QLatin1String("0")));
}

} // namespace PlanSettings
