#pragma once
// TQuery: the read-only result of one SQL statement on the plan database,
// read completely into memory when opened.
//
// The financial tables read the plan through it. Money columns (declared
// CURRENCY) hold integer ten-thousandths and are read with asMoney(); for a
// computed column (SUM(Importe)…) the caller says what it is by the accessor
// it uses. Fields are looked up by name (exact, accents included) or index.
// open() throws EDatabaseError on an SQL error; reading an unknown field name
// throws EDatabaseError too, and so does reading a text or bytes value as a
// number ("Archivo no válido: valor no numérico en <column>").

#include "money.h"
#include "sqlitedb.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class TQuery {
public:
    explicit TQuery(SqliteDatabase *db = nullptr);

    void setConnection(SqliteDatabase *db);
    void setSQL(const QString &sql);
    const QString &sql() const;
    // Positional parameters ?1, ?2, … bound when the query is opened.
    void setParams(const QVariantList &params);

    void open();
    void close();
    bool active() const;

    void first();
    void next();
    void prior();
    void last();
    bool eof() const;
    bool bof() const;
    int recordCount() const;
    int recNo() const; // 0-based index of the current record
    // Makes record index (0-based) the current one; an index past the last
    // record moves to eof, a negative one to the first record.
    void setRecNo(int index);

    int fieldCount() const;
    QString fieldName(int index) const;
    int fieldIndex(QStringView name) const; // -1 when there is no such field
    // The column's declared type as written in the schema ("CURRENCY",
    // "INTEGER", "TEXT(50)"…); empty for a computed column.
    QString fieldDeclType(int index) const;

    bool isNull(int index) const;
    QVariant value(int index) const;
    qint64 asInteger(int index) const;  // null reads 0
    double asFloat(int index) const;    // null reads 0
    Money asMoney(int index) const;     // integer ten-thousandths; null reads 0
    QString asString(int index) const;  // the field's text (money as decimal text)

    bool isNull(QStringView name) const;
    QVariant value(QStringView name) const;
    qint64 asInteger(QStringView name) const;
    double asFloat(QStringView name) const;
    Money asMoney(QStringView name) const;
    QString asString(QStringView name) const;

private:
    int requireField(QStringView name) const;
    const QVariant &requireNumber(int index, const QVariant &v) const;

    SqliteDatabase *m_db = nullptr;
    QString m_sql;
    QVariantList m_params;
    QStringList m_names;
    QStringList m_declTypes;
    // The records one after the other, fieldCount() values each.
    QList<QVariant> m_values;
    int m_rowCount = 0;
    int m_cur = 0;
    bool m_active = false;
    bool m_bof = true;
};
