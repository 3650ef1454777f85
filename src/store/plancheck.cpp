#include "plancheck.h"

#include "sqlitedb.h"
#include "tfield.h"

#include <QStringList>

#include <limits>

namespace PlanCheck {

namespace {

[[noreturn]] void invalid(const QString &what)
{
    throw EInvalidPlan(QStringLiteral("Archivo no válido: ") + what);
}

// An identifier written as an SQL identifier: in double quotes, with its own
// double quotes doubled. Names read from the file are never pasted otherwise.
QString quoted(const QString &name)
{
    return u'"' + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + u'"';
}

struct SchemaEntry {
    QString type;
    QString name;
    QString table;
    QString sql;
};

QList<SchemaEntry> schemaEntries(SqliteDatabase &db)
{
    QList<SchemaEntry> entries;
    SqliteStatement stmt(db, QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master"));
    stmt.bind({});
    while (stmt.step())
        entries.append({stmt.column(0).toString(), stmt.column(1).toString(), stmt.column(2).toString(),
                        stmt.column(3).toString()});
    return entries;
}

// An index on plain columns of its table, without a WHERE clause.
bool plainIndex(SqliteDatabase &db, const SchemaEntry &index)
{
    SqliteStatement partial(db, QStringLiteral("SELECT partial FROM pragma_index_list(?1) WHERE name = ?2"));
    partial.bind({index.table, index.name});
    if (!partial.step() || partial.column(0).toLongLong() != 0)
        return false;
    SqliteStatement expressions(db, QStringLiteral("SELECT count(*) FROM pragma_index_xinfo(?1) WHERE cid = -2"));
    expressions.bind({index.name});
    return expressions.step() && expressions.column(0).toLongLong() == 0;
}

bool internalName(const QString &name)
{
    return name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}

bool virtualTable(const SchemaEntry &entry)
{
    return entry.sql.simplified().startsWith(QLatin1String("CREATE VIRTUAL"), Qt::CaseInsensitive);
}

enum class ColumnKind { Other, Integer, Number };

// The values data entry lets a column of the plan's declared type take (the
// limits of TField: integers by their size, money and decimals to a billón
// of units, money stored in ten-thousandths). A stored value beyond them
// comes from a damaged or hostile file, and would carry the plan's figures
// past what they can hold.
struct ColumnRange {
    ColumnKind kind = ColumnKind::Other;
    QString low, high;   // SQL literals
};

ColumnRange rangeOfDeclType(const QString &declType)
{
    const QString word = declType.section(u'(', 0, 0).trimmed().toUpper();
    const auto integer = [](qint64 low, qint64 high) {
        return ColumnRange{ColumnKind::Integer, QString::number(low), QString::number(high)};
    };
    if (word == QLatin1String("INTEGER") || word == QLatin1String("YESNO"))
        return integer(std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    if (word == QLatin1String("SMALLINT"))
        return integer(-32768, 32767);
    if (word == QLatin1String("BYTE"))
        return integer(0, 255);
    if (word == QLatin1String("CURRENCY")) {
        const qint64 raw = qint64(TField::kMaxAmount) * 10000;
        return integer(-raw, raw);
    }
    if (word == QLatin1String("DOUBLE")) {
        const QString max = QString::number(TField::kMaxAmount, 'f', 1);
        return ColumnRange{ColumnKind::Number, u'-' + max, max};
    }
    return ColumnRange();
}

void checkTableValues(SqliteDatabase &db, const QString &table)
{
    struct Column {
        QString name;
        ColumnKind kind;
        ColumnRange range;
    };
    QList<Column> columns;
    {
        SqliteStatement info(db, QStringLiteral("SELECT name, type FROM pragma_table_info(?1)"));
        info.bind({table});
        while (info.step()) {
            const ColumnRange range = rangeOfDeclType(info.column(1).toString());
            if (range.kind != ColumnKind::Other)
                columns.append({info.column(0).toString(), range.kind, range});
        }
    }
    // A number outside the column's range (infinity included).
    const auto outOfRange = [](const Column &column) {
        const QString c = quoted(column.name);
        return QStringLiteral("(typeof(%1) IN ('integer', 'real') AND (%1 < %2 OR %1 > %3))")
            .arg(c, column.range.low, column.range.high);
    };
    if (columns.isEmpty())
        return;
    // First one pass that stops at the first wrong value, if any: a sound
    // plan costs no more than reading each value once.
    QStringList wrong;
    for (const Column &column : std::as_const(columns)) {
        const QString c = quoted(column.name);
        // Without affinity (unary +) values compare by storage class,
        // NULL < numbers < text < blob: only a text or a blob is >= ''.
        wrong << QStringLiteral("+%1 >= ''").arg(c);
        if (column.kind == ColumnKind::Integer)
            wrong << QStringLiteral("typeof(%1) = 'real'").arg(c);
        wrong << outOfRange(column);
    }
    {
        SqliteStatement any(db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM ") + quoted(table)
                                    + QStringLiteral(" WHERE ") + wrong.join(QStringLiteral(" OR "))
                                    + QStringLiteral(")"));
        any.bind({});
        if (!any.step() || any.column(0).toLongLong() == 0)
            return;
    }
    // Then, to name the first column at fault: for every column, how many
    // values are no number, and how many integer columns hold a fraction.
    QStringList counts;
    for (const Column &column : std::as_const(columns)) {
        const QString c = quoted(column.name);
        counts << QStringLiteral("coalesce(sum(typeof(%1) IN ('text', 'blob')), 0)").arg(c);
        counts << (column.kind == ColumnKind::Integer ? QStringLiteral("coalesce(sum(typeof(%1) = 'real'), 0)").arg(c)
                                                      : QStringLiteral("0"));
        counts << QStringLiteral("coalesce(sum(%1), 0)").arg(outOfRange(column));
    }
    SqliteStatement stmt(db, QStringLiteral("SELECT ") + counts.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                                 + quoted(table));
    stmt.bind({});
    if (!stmt.step())
        return;
    for (int i = 0; i < columns.size(); ++i) {
        const QString where = table + u'.' + columns[i].name;
        if (stmt.column(3 * i).toLongLong() > 0)
            invalid(QStringLiteral("valor no numérico en ") + where);
        if (stmt.column(3 * i + 1).toLongLong() > 0)
            invalid(QStringLiteral("valor no entero en ") + where);
        if (stmt.column(3 * i + 2).toLongLong() > 0)
            invalid(QStringLiteral("valor fuera de límites en ") + where);
    }
}

} // namespace

void checkSchema(SqliteDatabase &db)
{
    for (const SchemaEntry &entry : schemaEntries(db)) {
        if (entry.type == QLatin1String("table")) {
            if (virtualTable(entry))
                invalid(QStringLiteral("tabla virtual «%1»").arg(entry.name));
        } else if (entry.type == QLatin1String("index")) {
            // Indexes SQLite makes itself (keys, UNIQUE) have no SQL.
            if (!entry.sql.isEmpty() && !plainIndex(db, entry))
                invalid(QStringLiteral("índice con expresiones «%1»").arg(entry.name));
        } else if (entry.type == QLatin1String("view")) {
            invalid(QStringLiteral("el plan contiene una vista («%1»)").arg(entry.name));
        } else if (entry.type == QLatin1String("trigger")) {
            invalid(QStringLiteral("el plan contiene un disparador («%1»)").arg(entry.name));
        } else {
            invalid(QStringLiteral("objeto desconocido «%1»").arg(entry.name));
        }
    }
}

void checkStoredValues(SqliteDatabase &db, const std::function<void()> &betweenTables)
{
    for (const SchemaEntry &entry : schemaEntries(db)) {
        if (entry.type == QLatin1String("table") && !internalName(entry.name) && !virtualTable(entry)) {
            checkTableValues(db, entry.name);
            if (betweenTables)
                betweenTables();
        }
    }
}

void checkIntegrity(SqliteDatabase &db, bool thorough)
{
    // The first problem found is enough to refuse the file.
    QString result;
    try {
        SqliteStatement check(db, thorough ? QStringLiteral("PRAGMA integrity_check(1)")
                                           : QStringLiteral("PRAGMA quick_check(1)"));
        check.bind({});
        result = check.step() ? check.column(0).toString() : QString();
    } catch (const EDatabaseError &e) {
        result = e.message();   // a file too damaged to be checked at all
    }
    if (result != QLatin1String("ok"))
        throw EInvalidPlan(QStringLiteral("Archivo dañado: ")
                           + (result.isEmpty() ? QStringLiteral("la base de datos no puede comprobarse") : result));
}

void checkPlan(SqliteDatabase &db, const std::function<void()> &betweenTables)
{
    checkIntegrity(db, false);
    checkSchema(db);
    checkStoredValues(db, betweenTables);
}

} // namespace PlanCheck
