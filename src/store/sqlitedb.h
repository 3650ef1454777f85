#pragma once
// SqliteDatabase: the one connection to a plan database file.
//
// Owns the sqlite3 handle (RAII). Double-quoted string literals are switched
// off for DML and DDL, so that a quoted word is always an identifier. Every
// statement takes its values as bound parameters, never pasted into the SQL.
// Errors throw EDatabaseError with a Spanish description and, on a second
// line, SQLite's own message (describeError). <sqlite3.h> stays out of this
// header.
//
// A plan file comes from anywhere, so every connection is opened defensive:
// SQLITE_DBCONFIG_DEFENSIVE on, the schema untrusted (trusted_schema off),
// extension loading off, and views disabled. A progress
// handler stops any statement that runs longer than the statement time
// limit; it then fails with "la consulta se ha detenido porque tardaba
// demasiado".

#include "errors.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
class PlanEdit;
class PlanHistory;

// The rows a query read: column names, declared types and the values row
// after row.
struct SqliteResult {
    QStringList names;
    QStringList declTypes;
    QList<QVariant> values;
    int rowCount = 0;
};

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
    // True while a transaction is open on the connection.
    bool inTransaction() const;

    // The longest a single statement (one step of it) may run before it is
    // interrupted. No query of a plan comes near it.
    static constexpr qint64 kDefaultStatementTimeLimitMs = 60000;
    void setStatementTimeLimit(qint64 milliseconds);

    // The Spanish text of a SQLite result code, followed by detail (SQLite's
    // own message) on a second line when there is one.
    static QString describeError(int code, const QString &detail);

    struct Private;

    // The result cache: while it is on, the result of each read-only query is
    // kept under its statement text and parameters and handed out again to
    // the next identical query; any write on the connection empties it. The
    // financial tables turn it on for one generation (SqliteResultCacheScope),
    // during which many tables ask the same questions of a plan that does not
    // change; TQuery reads and fills it. A result of more than
    // kMaxCachedValues values is not kept: such reads (every sales row of the
    // plan) are made once per generation, and keeping them would only hold
    // their memory to its end.
    static constexpr qsizetype kMaxCachedValues = 1 << 16;
    bool resultCacheEnabled() const;

    // The undo history of the plan edits made on this connection (owned by
    // the data module); nullptr when edits are not recorded.
    PlanHistory *history() const;
    void setHistory(PlanHistory *history);

    // Applies a changeset made by SqliteChangeRecorder, or its inverse when
    // invert is true (which undoes it). Every row must still be as the
    // changeset left it (inverse) or found it (forward): when one is not, or
    // when a write fails, nothing of the changeset is applied and
    // EDatabaseError is thrown. Runs inside the caller's transaction when one
    // is open.
    void applyChangeset(const QByteArray &changeset, bool invert);
    // The tables a changeset writes, in the order it lists them.
    static QStringList changesetTables(const QByteArray &changeset);

private:
    friend class SqliteStatement;
    friend class SqliteResultCacheScope;
    friend class SqliteReadTransaction;
    friend class SqliteTransaction;
    friend class SqliteSavepoint;
    friend class SqliteChangeRecorder;
    friend class TQuery;
    friend class PlanEdit;

    void setResultCacheEnabled(bool enabled);
    const SqliteResult *cachedResult(const QString &key) const;
    void storeResult(const QString &key, const SqliteResult &result);
    void clearResultCache();
    // Savepoint names unique on this connection, so that nested guards never
    // release each other's savepoints.
    QString nextSavepointName();
    // The plan edits open now on this connection, innermost last.
    std::vector<PlanEdit *> &openPlanEdits();
    // The tables of the main database without a primary key (which a
    // changeset cannot follow), read again when the schema changed.
    const QStringList &tablesWithoutKey();

    // Prepared statements kept for reuse: the financial tables run the same
    // few statements many times over. Taken out while in use.
    sqlite3_stmt *takeCachedStatement(const QString &sql);
    void returnStatement(const QString &sql, sqlite3_stmt *stmt);

    std::unique_ptr<Private> d;
};

// One prepared statement (RAII: finalized on destruction). Values come back as
// QVariant: qint64 for integers, double, QString, QByteArray for blobs,
// an invalid QVariant for NULL.
class SqliteStatement {
public:
    SqliteStatement(SqliteDatabase &db, const QString &sql); // throws EDatabaseError
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    // Resets the statement and binds ?1, ?2, … in order.
    void bind(const QVariantList &params);
    // Advances to the next row; false when there is none. Throws EDatabaseError.
    bool step();

    int columnCount() const;
    QString columnName(int i) const;
    QString columnDeclType(int i) const;
    QVariant column(int i) const;
    // True when the statement does not write to the database.
    bool readOnly() const;

private:
    SqliteDatabase &m_owner;
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    QString m_sql;
};

// Turns the connection's result cache on for the life of the scope.
class SqliteResultCacheScope {
public:
    explicit SqliteResultCacheScope(SqliteDatabase &db);
    ~SqliteResultCacheScope();
    SqliteResultCacheScope(const SqliteResultCacheScope &) = delete;
    SqliteResultCacheScope &operator=(const SqliteResultCacheScope &) = delete;

private:
    SqliteDatabase &m_db;
    bool m_wasEnabled;
};

// A read transaction over a run of queries (the generation of the financial
// tables): the database is locked and checked once instead of once per
// query. Does nothing when a transaction is already open on the connection.
// commit() ends it and throws EDatabaseError when the commit fails; the
// connection is then out of the transaction all the same (rolled back), so
// that no later write is left inside a transaction that never ends. Leaving
// the scope without commit() commits quietly, and rolls back when that
// fails.
class SqliteReadTransaction {
public:
    explicit SqliteReadTransaction(SqliteDatabase &db);
    ~SqliteReadTransaction();
    SqliteReadTransaction(const SqliteReadTransaction &) = delete;
    SqliteReadTransaction &operator=(const SqliteReadTransaction &) = delete;

    void commit();

private:
    SqliteDatabase *m_db = nullptr;
};

// A write transaction held by a scope: everything the scope writes becomes
// permanent only through commit(); leaving the scope without it (an
// exception half-way through a multi-step edit) rolls every step back, so
// the plan is as it was before. Opened inside another transaction it becomes
// a savepoint of that transaction, so guards nest freely.
// Throws EDatabaseError when the transaction cannot be opened or committed.
class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteDatabase &db);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction &) = delete;
    SqliteTransaction &operator=(const SqliteTransaction &) = delete;

    void commit();
    // Undoes what the scope wrote so far; the guard is then finished.
    void rollback();
    // True when the guard opened the transaction itself (no savepoint).
    bool outermost() const { return m_savepoint.isEmpty(); }

private:
    SqliteDatabase &m_db;
    QString m_savepoint; // empty for an outermost transaction
    bool m_open = false;
};

// A named savepoint held by a scope, for one step of a longer edit that may
// fail on its own without undoing what came before it. release() keeps the
// step; leaving the scope without it rolls the step back.
// Throws EDatabaseError when the savepoint cannot be opened or released.
class SqliteSavepoint {
public:
    explicit SqliteSavepoint(SqliteDatabase &db);
    ~SqliteSavepoint();
    SqliteSavepoint(const SqliteSavepoint &) = delete;
    SqliteSavepoint &operator=(const SqliteSavepoint &) = delete;

    void release();

private:
    SqliteDatabase &m_db;
    QString m_name;
    bool m_open = false;
};

// Records the changes made on the connection to the tables of the main
// database, from construction on, as a changeset (SQLite's session
// extension): the rows inserted, the old and new values of the rows updated,
// the rows deleted, by primary key. Changes undone by a rollback, or made and
// undone again within the recording, leave nothing. Tables without a primary
// key cannot be followed: writes to them are listed by unrecordedTables()
// (SQLite's own bookkeeping tables are not listed). Throws EDatabaseError
// when the recording cannot start or the changeset cannot be made.
class SqliteChangeRecorder {
public:
    explicit SqliteChangeRecorder(SqliteDatabase &db);
    ~SqliteChangeRecorder();
    SqliteChangeRecorder(const SqliteChangeRecorder &) = delete;
    SqliteChangeRecorder &operator=(const SqliteChangeRecorder &) = delete;

    // The changes so far; empty when nothing changed.
    QByteArray changeset() const;
    const QStringList &unrecordedTables() const;

    struct Private;

private:
    std::unique_ptr<Private> d;
};
