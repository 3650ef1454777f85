#pragma once
// SqliteDatabase: the one connection to a plan database file.
//
// Owns the sqlite3 handle (RAII). Double-quoted string literals are switched
// off for DML and DDL, so that a quoted word is always an identifier. Every
// statement takes its values as bound parameters, never pasted into the SQL.
// Errors throw EDatabaseError with SQLite's message. <sqlite3.h> stays out of
// this header.

#include "errors.h"

#include <QString>
#include <QVariant>
#include <memory>

struct sqlite3;

class SqliteDatabase {
public:
    SqliteDatabase();
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase &) = delete;
    SqliteDatabase &operator=(const SqliteDatabase &) = delete;

    // Opens (or, with create, creates) the database file. Throws EDatabaseError.
    void open(const QString &path, bool create = false);
    void close();
    bool isOpen() const;
    QString path() const;

    // Runs one or more statements without parameters (DDL, transactions).
    void exec(const QString &sql);
    // Runs one statement with positional parameters ?1, ?2, … bound in order;
    // returns the number of rows changed.
    int execParams(const QString &sql, const QVariantList &params);
    qint64 lastInsertRowId() const;
    bool tableExists(const QString &table) const;

    sqlite3 *handle() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
