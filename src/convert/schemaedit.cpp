#include "schemaedit.h"

#include "sqlitedb.h"
#include "tdatasetvalues.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

// Resources of a static library are registered by hand, once.
static void initConvertResources()
{
    // A function-local static is initialised once, even with concurrent callers, so the resources
    // are registered a single time before ":/convert/schema.sql" is opened.
    static const bool done = [] {
        Q_INIT_RESOURCE(convert);
        return true;
    }();
    (void)done;
}

namespace SchemaEdit {

namespace {

// One column as PRAGMA table_info reports it.
struct ColumnInfo {
    QString name;
    QString type;
    bool notNull = false;
    QVariant defaultValue;
    int keyPosition = 0;   // 0 when the column is not part of the key
    // Types compare case-insensitively, so "integer" equals "INTEGER"; every other field must
    // match exactly.
    bool operator==(const ColumnInfo &o) const
    {
        return name == o.name && type.compare(o.type, Qt::CaseInsensitive) == 0 && notNull == o.notNull
            && defaultValue == o.defaultValue && keyPosition == o.keyPosition;
    }
};

struct TableShape {
    QList<ColumnInfo> columns;
    bool autoIncrement = false;
    bool operator==(const TableShape &o) const
    {
        // QList equality is positional, so the same columns in another order make the shapes
        // differ and force a rebuild.
        return columns == o.columns && autoIncrement == o.autoIncrement;
    }
};

QString tableSql(SqliteDatabase &db, const QString &table)
{
    SqliteStatement st(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1"));
    st.bind({table});
    if (!st.step())
        throw EDatabaseError(QStringLiteral("No existe la tabla ") + table);
    return st.column(0).toString();
}

TableShape shapeOf(SqliteDatabase &db, const QString &table)
{
    TableShape shape;
    static const QRegularExpression autoIncrement(QStringLiteral("\\bAUTOINCREMENT\\b"),
                                                  QRegularExpression::CaseInsensitiveOption);
    shape.autoIncrement = autoIncrement.match(tableSql(db, table)).hasMatch();
    SqliteStatement st(db, QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?1)"));
    st.bind({table});
    while (st.step())
        shape.columns.append({st.column(0).toString(), st.column(1).toString(), st.column(2).toLongLong() != 0,
                              st.column(3), int(st.column(4).toLongLong())});
    return shape;
}

QStringList columnNames(const TableShape &shape)
{
    QStringList names;
    for (const ColumnInfo &c : shape.columns)
        names << c.name;
    return names;
}

// The statements that create the table's indexes (not those SQLite makes
// for its own constraints).
QStringList indexStatements(SqliteDatabase &db, const QString &table)
{
    QStringList statements;
    // Indexes SQLite creates for UNIQUE or PRIMARY KEY constraints have no sql, so they are left
    // out; rowid order replays them in creation order.
    SqliteStatement st(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ?1 "
                                          "AND sql IS NOT NULL ORDER BY rowid"));
    st.bind({table});
    while (st.step())
        statements << st.column(0).toString();
    return statements;
}

// Replaces the table by a new one made with createSql (which must create a
// table named "table"), copying the values of the columns both have.
void rebuild(SqliteDatabase &db, const QString &table, const QString &createSql, const QStringList &keptIndexes)
{
    // The old names must be read before the rename, because shapeOf throws once the table no
    // longer exists under its name.
    const QStringList oldColumns = columnNames(shapeOf(db, table));
    const QString aside = table + QStringLiteral("__anterior");
    // A renamed table takes its indexes with it, and they go with the DROP below. The kept
    // statements are run only after that DROP, so their names are free again.
    db.exec(QStringLiteral("ALTER TABLE ") + quoted(table) + QStringLiteral(" RENAME TO ") + quoted(aside));
    db.exec(createSql);
    QStringList common;
    // Only columns found in both tables by name are copied. Old (a, b, c) and new (a, c, d) copy a
    // and c; d gets its default and b's values are lost.
    for (const QString &name : columnNames(shapeOf(db, table)))
        if (oldColumns.contains(name))
            common << quoted(name);
    const QString list = common.join(QStringLiteral(", "));
    db.exec(QStringLiteral("INSERT INTO ") + quoted(table) + QStringLiteral(" (") + list + QStringLiteral(") SELECT ")
            + list + QStringLiteral(" FROM ") + quoted(aside));
    db.exec(QStringLiteral("DROP TABLE ") + quoted(aside));
    for (const QString &index : keptIndexes)
        db.exec(index);
}

// The tables and indexes of the current schema, read from a database made
// with it in memory.
struct SchemaObject {
    QString name, table, sql;
};

QList<SchemaObject> schemaObjects(SqliteDatabase &db, const QString &type)
{
    QList<SchemaObject> objects;
    // The backslash escapes "_", which LIKE otherwise treats as a wildcard, so only names starting
    // with "sqlite_" are skipped.
    SqliteStatement st(db, QStringLiteral("SELECT name, tbl_name, sql FROM sqlite_master WHERE type = ?1 "
                                          "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' AND sql IS NOT NULL "
                                          "ORDER BY rowid"));
    st.bind({type});
    while (st.step())
        objects.append({st.column(0).toString(), st.column(1).toString(), st.column(2).toString()});
    return objects;
}

bool hasObject(SqliteDatabase &db, const QString &type, const QString &name)
{
    SqliteStatement st(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = ?1 AND name = ?2"));
    st.bind({type, name});
    return st.step();
}

} // namespace

QString quoted(const QString &name)
{
    return DataSetValues::quoteIdent(name);
}

void addColumns(SqliteDatabase &db, const QString &table, const QList<ColumnDef> &columns)
{
    // One statement per column; the type text of column.second is appended as given, after a
    // space.
    for (const ColumnDef &column : columns)
        db.exec(QStringLiteral("ALTER TABLE ") + quoted(table) + QStringLiteral(" ADD COLUMN ") + quoted(column.first)
                + u' ' + column.second);
}

void dropColumn(SqliteDatabase &db, const QString &table, const QString &column)
{
    db.exec(QStringLiteral("ALTER TABLE ") + quoted(table) + QStringLiteral(" DROP COLUMN ") + quoted(column));
}

void dropColumnConstraint(SqliteDatabase &db, const QString &table, const QString &column)
{
    // Read before any index is dropped; the same shape later gives the rebuilt definition.
    const TableShape shape = shapeOf(db, table);   // throws when there is no such table
    QStringList created;          // indexes made by CREATE INDEX
    bool inDefinition = false;    // a UNIQUE written into the table's definition
    {
        SqliteStatement list(db, QStringLiteral("SELECT name, origin FROM pragma_index_list(?1)"));
        list.bind({table});
        while (list.step()) {
            const QString index = list.column(0).toString();
            const QString origin = list.column(1).toString();
            if (origin == u"pk")
                continue;
            SqliteStatement info(db, QStringLiteral("SELECT name FROM pragma_index_info(?1)"));
            info.bind({index});
            QStringList indexed;
            while (info.step())
                indexed << info.column(0).toString();
            // Only indexes on exactly this one column count; an index on this column together with
            // others is kept.
            if (indexed != QStringList{column})
                continue;
            if (origin == u"c")
                created << index;
            else
                inDefinition = true;
        }
    }
    for (const QString &index : created)
        db.exec(QStringLiteral("DROP INDEX ") + quoted(index));
    if (!inDefinition)
        return;
    // Only a rebuild without the constraint removes it.
    QStringList defs;
    // The new definition carries each column's name, type and NOT NULL, with PRIMARY KEY on the
    // column at key position 1.
    for (const ColumnInfo &c : shape.columns) {
        QString def = quoted(c.name) + u' ' + c.type;
        if (c.keyPosition == 1)
            def += shape.autoIncrement ? QStringLiteral(" PRIMARY KEY AUTOINCREMENT") : QStringLiteral(" PRIMARY KEY");
        if (c.notNull)
            def += QStringLiteral(" NOT NULL");
        defs << def;
    }
    // indexStatements runs before rebuild starts, so it returns the CREATE INDEX statements that
    // remain after the drops above.
    rebuild(db, table,
            QStringLiteral("CREATE TABLE ") + quoted(table) + QStringLiteral(" (") + defs.join(QStringLiteral(", ")) + u')',
            indexStatements(db, table));
}

void alterColumnToInteger(SqliteDatabase &db, const QString &table, const QString &column)
{
    const TableShape shape = shapeOf(db, table);
    if (!columnNames(shape).contains(column))
        throw EDatabaseError(QStringLiteral("No existe la columna ") + column + QStringLiteral(" en la tabla ") + table);
    QStringList defs;
    for (const ColumnInfo &c : shape.columns) {
        const bool altered = c.name == column;
        // Altering the key column Id of an AUTOINCREMENT table gives "Id" INTEGER PRIMARY KEY.
        // Altering any other column keeps AUTOINCREMENT on Id.
        QString def = quoted(c.name) + u' ' + (altered ? QStringLiteral("INTEGER") : c.type);
        if (c.keyPosition == 1)
            def += (shape.autoIncrement && !altered) ? QStringLiteral(" PRIMARY KEY AUTOINCREMENT")
                                                     : QStringLiteral(" PRIMARY KEY");
        if (c.notNull)
            def += QStringLiteral(" NOT NULL");
        defs << def;
    }
    rebuild(db, table,
            QStringLiteral("CREATE TABLE ") + quoted(table) + QStringLiteral(" (") + defs.join(QStringLiteral(", ")) + u')',
            indexStatements(db, table));
}

QString currentSchemaSql()
{
    initConvertResources();
    QFile file(QStringLiteral(":/convert/schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw EDatabaseError(QStringLiteral("No se encuentra el esquema de los planes"));
    return QString::fromUtf8(file.readAll());
}

void conformToCurrentSchema(SqliteDatabase &db)
{
    SqliteDatabase schema;
    schema.open(QStringLiteral(":memory:"), true);
    schema.exec(currentSchemaSql());

    for (const SchemaObject &table : schemaObjects(schema, QStringLiteral("table"))) {
        if (!hasObject(db, QStringLiteral("table"), table.name))
            throw EDatabaseError(QStringLiteral("Falta la tabla ") + table.name + QStringLiteral(" en el plan"));
        // Equal shapes need no change; the comparison covers column order, case-insensitive types,
        // NOT NULL, defaults, key positions and AUTOINCREMENT.
        if (shapeOf(db, table.name) == shapeOf(schema, table.name))
            continue;
        // The table's own indexes go with it; the schema's are made below.
        rebuild(db, table.name, table.sql, {});
    }
    // Indexes are matched by name only. This step also recreates the indexes that a rebuild above
    // dropped along with the old table.
    for (const SchemaObject &index : schemaObjects(schema, QStringLiteral("index")))
        if (!hasObject(db, QStringLiteral("index"), index.name))
            db.exec(index.sql);
}

} // namespace SchemaEdit
