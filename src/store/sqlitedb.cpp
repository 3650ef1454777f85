/*
 * Implements the plan connection on SQLite and the helpers that share it: a prepared-statement
 * pool, a result cache, transaction and savepoint guards, and change recording through the session
 * extension. SqliteStatement takes a statement from the connection's idle pool or prepares a new
 * one, and hands it back on destruction only while the connection still has the same handle.
 * Writes empty the result cache: exec() always, step() for a statement that is not read-only, and
 * rollbacks and applyChangeset() too. The Private block holds the handle, the clock the progress
 * handler reads, both caches, the savepoint counter and the list of keyless tables; close()
 * empties all of these except the counter. Top-level write guards begin with BEGIN IMMEDIATE,
 * while guards opened inside a transaction become numbered savepoints.
 */
#include "sqlitedb.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>

// The session extension (changesets) is part of Debian's library; its
// declarations are only visible with these two defined.
#ifndef SQLITE_ENABLE_SESSION
#define SQLITE_ENABLE_SESSION
#endif
#ifndef SQLITE_ENABLE_PREUPDATE_HOOK
#define SQLITE_ENABLE_PREUPDATE_HOOK
#endif
#include <sqlite3.h>

// State shared by the connection and its friend classes; open() passes its address to the progress
// handler, and that address stays fixed for as long as the connection object lives.
struct SqliteDatabase::Private {
    sqlite3 *db = nullptr;
    QString path;
    // The time the running statement started; the progress handler stops
    // it once it has run for longer than statementTimeLimitMs.
    QElapsedTimer statementClock;
    qint64 statementTimeLimitMs = SqliteDatabase::kDefaultStatementTimeLimitMs;
    // Keyed by the exact SQL text. returnStatement() keeps at most one idle copy per text and at
    // most 200 in all.
    QHash<QString, sqlite3_stmt *> idleStatements;
    bool resultCacheEnabled = false;
    // Keyed by whatever key the caller passes to storeResult(); close() and any write clear it.
    QHash<QString, SqliteResult> results;
    // Only ever increases, and close() does not reset it, so savepoint names stay unique for the
    // connection's whole life.
    quint64 savepointCounter = 0;
    std::vector<PlanEdit *> openPlanEdits;
    PlanHistory *history = nullptr;
    // The tables without a primary key and the schema version they were
    // read at (-1: not read on this connection yet).
    QStringList tablesWithoutKey;
    qint64 keysSchemaVersion = -1;
};

namespace {

// Called by SQLite every few thousand steps of a statement: a statement
// that has run for longer than the connection allows is interrupted. The
// clock runs only while step() or exec() runs one.
int progressHandler(void *context)
{
    // The context is the Private registered in open(). Between statements the clock is invalid, so
    // the handler returns 0. A nonzero return makes SQLite stop the statement with
    // SQLITE_INTERRUPT. With the default 60000 ms limit, a step that reaches 60001 ms is stopped
    // at the next callback, at most 10000 instructions later.
    const auto *p = static_cast<const SqliteDatabase::Private *>(context);
    return p->statementClock.isValid() && p->statementClock.elapsed() > p->statementTimeLimitMs ? 1 : 0;
}

// A null handle means no message can be read, so the failure is reported as lack of memory.
// Otherwise the connection's last extended code and message go through describeError().
[[noreturn]] void fail(sqlite3 *db, const QString &what)
{
    if (!db)
        throw EDatabaseError(what + QStringLiteral(": no hay memoria suficiente"));
    throw EDatabaseError(what + QStringLiteral(": ")
                         + SqliteDatabase::describeError(sqlite3_extended_errcode(db),
                                                         QString::fromUtf8(sqlite3_errmsg(db))));
}

// Binds a QVariant to parameter index (1-based). Money is bound by the caller
// as its integer count of ten-thousandths.
void bindValue(sqlite3 *db, sqlite3_stmt *stmt, int index, const QVariant &value)
{
    int rc = SQLITE_OK;
    // An invalid QVariant and a null one of any type are both bound as SQL NULL.
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(stmt, index);
    } else {
        // Every integer-like type, bool included, goes in as a 64-bit integer, so true is stored
        // as 1.
        switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::UChar:
            rc = sqlite3_bind_int64(stmt, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, because bytes is a local that is
            // destroyed at the end of this case.
            rc = sqlite3_bind_blob64(stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                     SQLITE_TRANSIENT);
            break;
        }
        default: {
            // Any other type, QString included, is bound as the UTF-8 text that
            // QVariant::toString() gives.
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text64(stmt, index, text.constData(), sqlite3_uint64(text.size()),
                                     SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
        }
    }
    // For example, a parameter index past the statement's parameter count fails here, so passing
    // three values to a statement that has only ?1 and ?2 throws on the third.
    if (rc != SQLITE_OK)
        fail(db, QStringLiteral("Error al asignar un parámetro"));
}

} // namespace

// A pooled statement is reused only when its SQL text matches exactly, so two texts that differ
// only in spacing are prepared separately.
SqliteStatement::SqliteStatement(SqliteDatabase &db, const QString &sql)
    : m_owner(db), m_db(db.handle()), m_sql(sql)
{
    if (!m_db)
        throw EDatabaseError(QStringLiteral("La base de datos del plan no está abierta"));
    m_stmt = db.takeCachedStatement(sql);
    if (m_stmt)
        return;
    const QByteArray utf8 = sql.toUtf8();
    // SQLITE_PREPARE_PERSISTENT tells SQLite the statement will be kept for a long time, which
    // suits the pool. Finalizing a null statement does nothing.
    if (sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &m_stmt,
                           nullptr) != SQLITE_OK) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        fail(m_db, QStringLiteral("Error en la consulta"));
    }
}

// m_db is the handle seen at construction. After close(), or after a reopen, handle() is null or
// different, so the statement is finalized on the spot instead of being pooled.
SqliteStatement::~SqliteStatement()
{
    // A statement of a connection that was closed or reopened meanwhile is
    // not the connection's to keep.
    if (m_stmt && m_owner.handle() == m_db)
        m_owner.returnStatement(m_sql, m_stmt);
    else
        sqlite3_finalize(m_stmt);
}

void SqliteStatement::bind(const QVariantList &params)
{
    // The reset restarts a statement that was stepped before. Clearing the bindings makes any
    // parameter missing from params NULL, not its old value: bind({1}) after bind({1, 2}) leaves
    // ?2 NULL.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    for (int i = 0; i < params.size(); ++i)
        bindValue(m_db, m_stmt, i + 1, params[i]);
}

bool SqliteStatement::step()
{
    // The cache is emptied before a writing statement runs, so no later read can be served a
    // result from before the write.
    if (!sqlite3_stmt_readonly(m_stmt))
        m_owner.clearResultCache();
    // The clock runs only across this single step, so the time limit applies to each step
    // separately, not to the whole iteration.
    m_owner.d->statementClock.start();
    const int rc = sqlite3_step(m_stmt);
    m_owner.d->statementClock.invalidate();
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // fail() never returns, so no value is needed after it.
    fail(m_db, QStringLiteral("Error al ejecutar la consulta"));
}

bool SqliteStatement::readOnly() const { return sqlite3_stmt_readonly(m_stmt) != 0; }

int SqliteStatement::columnCount() const { return sqlite3_column_count(m_stmt); }

QString SqliteStatement::columnName(int i) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, i));
}

QString SqliteStatement::columnDeclType(int i) const
{
    const char *t = sqlite3_column_decltype(m_stmt, i);
    return t ? QString::fromUtf8(t) : QString();
}

// Valid only after step() returned true. Text and blob lengths come from sqlite3_column_bytes, so
// embedded zero bytes are kept.
QVariant SqliteStatement::column(int i) const
{
    switch (sqlite3_column_type(m_stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, i));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, i)),
                                          sqlite3_column_bytes(m_stmt, i)));
    case SQLITE_BLOB: {
        const void *data = sqlite3_column_blob(m_stmt, i);
        return QVariant(QByteArray(static_cast<const char *>(data), sqlite3_column_bytes(m_stmt, i)));
    }
    default:
        // SQL NULL becomes an invalid QVariant, which bindValue() binds back as NULL.
        return QVariant();
    }
}

SqliteDatabase::SqliteDatabase() : d(std::make_unique<Private>()) {}

SqliteDatabase::~SqliteDatabase() { close(); }

// Any connection already open is closed first, dropping its pooled statements and caches. Without
// create, a missing file is refused here, so the message can name the path.
void SqliteDatabase::open(const QString &path, bool create)
{
    close();
    if (!create && !QFileInfo::exists(path))
        throw EDatabaseError(QStringLiteral("No se encuentra la base de datos: ") + path);
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    sqlite3 *db = nullptr;
    // On failure SQLite usually still returns a handle that carries the error, and that handle
    // must be closed. It is null only when allocation failed.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr) != SQLITE_OK) {
        const QString detail = db ? describeError(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)))
                                  : QStringLiteral("no hay memoria suficiente");
        sqlite3_close(db);
        throw EDatabaseError(QStringLiteral("No se puede abrir la base de datos: ") + detail);
    }
    // A double-quoted word is always an identifier, never a string literal.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    // A plan file comes from anywhere: nothing stored in it may run code or
    // damage the file through the program's own statements. Defensive mode
    // forbids writing the schema and pages directly; an untrusted schema
    // may call no function with side effects; no extension can be loaded;
    // views do not run at all. A plan has neither views nor triggers, and the
    // plan check (PlanCheck) refuses files that hold any.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    // With extended codes on, errors arrive as, for example, SQLITE_IOERR_READ (266);
    // describeError() masks them to their primary code (10, SQLITE_IOERR).
    sqlite3_extended_result_codes(db, 1);
    // The handler is called every 10000 virtual-machine instructions of a running statement.
    sqlite3_progress_handler(db, 10000, progressHandler, d.get());
    // The handle is stored only after every setting is in place, so an earlier throw leaves the
    // object closed.
    d->db = db;
    d->path = path;
    // A file that is not a database is only noticed on the first read.
    try {
        // If this probe fails (for example SQLITE_NOTADB for a text file), close() runs first, so
        // the object is never left holding a connection that cannot read.
        exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (const EDatabaseError &) {
        close();
        throw;
    }
}

void SqliteDatabase::setStatementTimeLimit(qint64 milliseconds)
{
    // The handler reads the limit on every callback, so a change takes effect even for a statement
    // already running. A limit of 0 stops any step that has run longer than one millisecond.
    d->statementTimeLimitMs = milliseconds;
}

QString SqliteDatabase::describeError(int code, const QString &detail)
{
    QString text;
    // Only the low byte, the primary result code, chooses the text; the extended part still shows
    // in SQLite's own message.
    switch (code & 0xff) {
    case SQLITE_CORRUPT:
        text = QStringLiteral("el archivo del plan está dañado");
        break;
    case SQLITE_NOTADB:
        text = QStringLiteral("el archivo no es una base de datos de plan");
        break;
    case SQLITE_INTERRUPT:
        text = QStringLiteral("la consulta se ha detenido porque tardaba demasiado");
        break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        text = QStringLiteral("la base de datos del plan está ocupada por otra operación");
        break;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        text = QStringLiteral("no se permite escribir en la base de datos del plan");
        break;
    case SQLITE_FULL:
        text = QStringLiteral("no queda espacio en el disco");
        break;
    case SQLITE_IOERR:
        text = QStringLiteral("error de lectura o escritura en el disco");
        break;
    case SQLITE_CANTOPEN:
        text = QStringLiteral("no se puede abrir el archivo");
        break;
    case SQLITE_CONSTRAINT:
        text = QStringLiteral("un dato no cumple las reglas del plan");
        break;
    case SQLITE_NOMEM:
        text = QStringLiteral("no hay memoria suficiente");
        break;
    case SQLITE_TOOBIG:
        text = QStringLiteral("un dato es demasiado grande");
        break;
    case SQLITE_MISMATCH:
        text = QStringLiteral("un dato no es del tipo esperado");
        break;
    default:
        // Errors with no code of their own are recognised by the start of SQLite's English
        // message.
        if (detail.startsWith(QLatin1String("no such table")) || detail.startsWith(QLatin1String("no such column")))
            text = QStringLiteral("falta una tabla o una columna en la base de datos del plan");
        else
            text = QStringLiteral("error en la base de datos del plan");
        break;
    }
    // For example, describeError(SQLITE_FULL, QString()) returns only "no queda espacio en el
    // disco", with no second line.
    return detail.isEmpty() ? text : text + u'\n' + detail;
}

sqlite3_stmt *SqliteDatabase::takeCachedStatement(const QString &sql)
{
    // take() removes the statement from the pool, so two SqliteStatement objects alive with the
    // same SQL never share one handle. A miss returns nullptr.
    return d->idleStatements.take(sql);
}

void SqliteDatabase::returnStatement(const QString &sql, sqlite3_stmt *stmt)
{
    // The reset releases whatever the statement still held from its last run, and clearing the
    // bindings drops its values, so an idle statement keeps no data behind.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    // Only one idle copy of a statement is kept, and only a bounded number.
    if (d->idleStatements.contains(sql) || d->idleStatements.size() >= 200) {
        sqlite3_finalize(stmt);
        return;
    }
    d->idleStatements.insert(sql, stmt);
}

void SqliteDatabase::setResultCacheEnabled(bool enabled)
{
    d->resultCacheEnabled = enabled;
    // Turning the cache off also drops what it held, so memory is released at once and no result
    // survives to a later period with the cache on.
    if (!enabled)
        d->results.clear();
}

bool SqliteDatabase::resultCacheEnabled() const { return d->resultCacheEnabled; }

const SqliteResult *SqliteDatabase::cachedResult(const QString &key) const
{
    const auto it = d->results.constFind(key);
    // The pointer belongs to the hash: it is valid only until the next store or clear, either of
    // which may invalidate it.
    return it == d->results.constEnd() ? nullptr : &it.value();
}

void SqliteDatabase::storeResult(const QString &key, const SqliteResult &result)
{
    // kMaxCachedValues counts cells, not rows: 7000 rows of 10 columns make 70000 values, above
    // 65536, so that result is not kept. Nothing is stored while the cache is off.
    if (d->resultCacheEnabled && result.values.size() <= kMaxCachedValues)
        d->results.insert(key, result);
}

void SqliteDatabase::clearResultCache() { d->results.clear(); }

// The previous state is saved so that nested scopes restore it: an inner scope ending inside an
// outer one leaves the cache on.
SqliteResultCacheScope::SqliteResultCacheScope(SqliteDatabase &db)
    : m_db(db), m_wasEnabled(db.resultCacheEnabled())
{
    db.setResultCacheEnabled(true);
}

SqliteResultCacheScope::~SqliteResultCacheScope() { m_db.setResultCacheEnabled(m_wasEnabled); }

SqliteReadTransaction::SqliteReadTransaction(SqliteDatabase &db)
{
    // When the connection is closed or a transaction is already open, m_db stays null, and
    // commit() and the destructor then do nothing. A plain BEGIN takes no lock until the first
    // read.
    if (db.isOpen() && !db.inTransaction()) {
        db.exec(QStringLiteral("BEGIN"));
        m_db = &db;
    }
}

SqliteReadTransaction::~SqliteReadTransaction()
{
    try {
        commit();
    } catch (...) {
        // Leaving the scope reports nothing; the connection is out of the
        // transaction all the same.
    }
}

void SqliteReadTransaction::commit()
{
    // The exchange makes commit() run at most once; the destructor after an explicit commit()
    // finds m_db null.
    SqliteDatabase *db = std::exchange(m_db, nullptr);
    if (!db || !db->isOpen() || !db->inTransaction())
        return;
    char *error = nullptr;
    // Calling sqlite3_exec directly, not exec(), leaves the result cache intact on success.
    const int rc = sqlite3_exec(db->handle(), "COMMIT", nullptr, nullptr, &error);
    if (rc == SQLITE_OK)
        return;
    const QString detail =
        SqliteDatabase::describeError(sqlite3_extended_errcode(db->handle()), QString::fromUtf8(error ? error : ""));
    sqlite3_free(error);
    // A transaction left open would swallow every later write of the
    // connection until the plan is closed, and lose them then.
    if (db->inTransaction())
        sqlite3_exec(db->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    db->clearResultCache();
    throw EDatabaseError(QStringLiteral("Error al terminar la lectura del plan: ") + detail);
}

QString SqliteDatabase::nextSavepointName()
{
    // The counter is incremented first, so the names run orv_sp1, orv_sp2, and so on.
    return QStringLiteral("orv_sp%1").arg(++d->savepointCounter);
}

std::vector<PlanEdit *> &SqliteDatabase::openPlanEdits() { return d->openPlanEdits; }

PlanHistory *SqliteDatabase::history() const { return d->history; }

void SqliteDatabase::setHistory(PlanHistory *history) { d->history = history; }

// SQLite's autocommit flag is off exactly while a transaction is open. A closed connection gives
// false.
bool SqliteDatabase::inTransaction() const { return d->db && !sqlite3_get_autocommit(d->db); }

SqliteTransaction::SqliteTransaction(SqliteDatabase &db) : m_db(db)
{
    if (!db.isOpen())
        throw EDatabaseError(QStringLiteral("No hay ninguna base de datos abierta"));
    // At top level, BEGIN IMMEDIATE takes the write lock at once, so a busy database fails here,
    // before any step has run. Inside any open transaction, including a SqliteReadTransaction's,
    // the guard becomes a savepoint instead.
    if (sqlite3_get_autocommit(db.handle())) {
        db.exec(QStringLiteral("BEGIN IMMEDIATE"));
    } else {
        m_savepoint = db.nextSavepointName();
        db.exec(QStringLiteral("SAVEPOINT ") + m_savepoint);
    }
    // m_open is set only after the BEGIN or SAVEPOINT succeeded; if it throws, the constructor
    // fails and there is nothing to roll back.
    m_open = true;
}

SqliteTransaction::~SqliteTransaction()
{
    if (m_open) {
        try {
            rollback();
        } catch (...) {
            // A destructor must not throw; the connection reports the
            // failure on its next statement.
        }
    }
}

void SqliteTransaction::commit()
{
    if (!m_open)
        return;
    if (m_savepoint.isEmpty())
        m_db.exec(QStringLiteral("COMMIT"));
    else
        m_db.exec(QStringLiteral("RELEASE ") + m_savepoint);
    // m_open is cleared only after the commit succeeded, so a failed COMMIT or RELEASE is still
    // rolled back by the destructor.
    m_open = false;
}

void SqliteTransaction::rollback()
{
    if (!m_open)
        return;
    // m_open is cleared before anything can throw, so a failed rollback is not tried again by the
    // destructor.
    m_open = false;
    if (!m_db.isOpen())
        return;
    if (m_savepoint.isEmpty()) {
        // The transaction may already have ended, for example after an outer rollback, and a
        // ROLLBACK with none open would fail.
        if (!sqlite3_get_autocommit(m_db.handle()))
            m_db.exec(QStringLiteral("ROLLBACK"));
    } else {
        // ROLLBACK TO undoes the steps but keeps the savepoint open; the RELEASE then removes it,
        // and the outer transaction carries on without it.
        m_db.exec(QStringLiteral("ROLLBACK TO ") + m_savepoint + QStringLiteral("; RELEASE ")
                  + m_savepoint);
    }
    m_db.clearResultCache();
}

// If the SAVEPOINT statement throws, the object is never constructed, so its destructor does not
// run.
SqliteSavepoint::SqliteSavepoint(SqliteDatabase &db) : m_db(db), m_name(db.nextSavepointName())
{
    db.exec(QStringLiteral("SAVEPOINT ") + m_name);
    m_open = true;
}

SqliteSavepoint::~SqliteSavepoint()
{
    // A closed connection has nothing left to roll back.
    if (!m_open || !m_db.isOpen())
        return;
    try {
        m_db.exec(QStringLiteral("ROLLBACK TO ") + m_name + QStringLiteral("; RELEASE ") + m_name);
        m_db.clearResultCache();
    } catch (...) {
        // see ~SqliteTransaction
    }
}

void SqliteSavepoint::release()
{
    if (!m_open)
        return;
    // Inside a transaction, RELEASE keeps the step as part of that transaction. With no
    // transaction open, the SAVEPOINT began one, so releasing it commits.
    m_db.exec(QStringLiteral("RELEASE ") + m_name);
    m_open = false;
}

void SqliteDatabase::close()
{
    // Pooled statements are finalized first. sqlite3_close_v2 then delays the real close until
    // statements still held by live SqliteStatement objects are finalized, which their destructors
    // do because the handle no longer matches.
    for (sqlite3_stmt *stmt : std::as_const(d->idleStatements))
        sqlite3_finalize(stmt);
    d->idleStatements.clear();
    d->results.clear();
    d->tablesWithoutKey.clear();
    // Resetting to -1 means the next connection reads its keyless tables again.
    d->keysSchemaVersion = -1;
    if (d->db) {
        sqlite3_close_v2(d->db);
        d->db = nullptr;
    }
    d->path.clear();
}

bool SqliteDatabase::isOpen() const { return d->db != nullptr; }

QString SqliteDatabase::path() const { return d->path; }

sqlite3 *SqliteDatabase::handle() const { return d->db; }

void SqliteDatabase::exec(const QString &sql)
{
    // The cache is cleared before anything else, because the text may hold any statements.
    // Statements separated by semicolons run in order, and sqlite3_exec stops at the first error.
    clearResultCache();
    if (!d->db)
        throw EDatabaseError(QStringLiteral("La base de datos del plan no está abierta"));
    char *error = nullptr;
    d->statementClock.start();
    const int rc = sqlite3_exec(d->db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    d->statementClock.invalidate();
    if (rc != SQLITE_OK) {
        const QString detail = QString::fromUtf8(error ? error : "");
        sqlite3_free(error);
        throw EDatabaseError(QStringLiteral("Error al ejecutar la sentencia: ")
                             + describeError(sqlite3_extended_errcode(d->db), detail));
    }
}

int SqliteDatabase::execParams(const QString &sql, const QVariantList &params)
{
    SqliteStatement stmt(*this, sql);
    stmt.bind(params);
    // Every row is stepped through and discarded, so a writing statement runs to completion.
    while (stmt.step()) {
    }
    // sqlite3_changes counts the rows of the last completed INSERT, UPDATE or DELETE on the
    // connection, so for any other statement it reports what an earlier write left.
    return sqlite3_changes(d->db);
}

qint64 SqliteDatabase::lastInsertRowId() const
{
    // Also 0 on an open connection where no row has been inserted yet.
    return d->db ? sqlite3_last_insert_rowid(d->db) : 0;
}

bool SqliteDatabase::tableExists(const QString &table) const
{
    if (!d->db)
        return false;
    // The const_cast is there because borrowing a pooled statement changes the pool; the query
    // itself only reads.
    SqliteStatement stmt(const_cast<SqliteDatabase &>(*this),
                         QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1"));
    stmt.bind({table});
    return stmt.step();
}

// --- changesets ---

const QStringList &SqliteDatabase::tablesWithoutKey()
{
    SqliteStatement version(*this, QStringLiteral("PRAGMA schema_version"));
    version.bind({});
    // SQLite changes schema_version with every schema change. A missing row reads as 0, and the
    // stored -1 never matches, so the first call always reads the tables.
    const qint64 current = version.step() ? version.column(0).toLongLong() : 0;
    if (current == d->keysSchemaVersion)
        return d->tablesWithoutKey;
    QStringList tables;
    {
        SqliteStatement list(*this, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                                   "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"));
        list.bind({});
        while (list.step())
            tables << list.column(0).toString();
    }
    QStringList withoutKey;
    for (const QString &table : std::as_const(tables)) {
        SqliteStatement columns(*this, QStringLiteral("SELECT count(*) FROM pragma_table_info(?1) WHERE pk > 0"));
        columns.bind({table});
        // A table whose count returns no row is treated as having a key.
        if (columns.step() && columns.column(0).toLongLong() == 0)
            withoutKey << table;
    }
    d->tablesWithoutKey = withoutKey;
    d->keysSchemaVersion = current;
    return d->tablesWithoutKey;
}

// The address of this block is the table filter's context, so it must stay fixed; the unique_ptr
// keeps it in place.
struct SqliteChangeRecorder::Private {
    sqlite3_session *session = nullptr;
    sqlite3 *db = nullptr;
    QStringList withoutKey;
    QStringList unrecorded;
};

namespace {

// Called by the session the first time a table is written: a table the
// changeset cannot follow is noted instead of being ignored unseen.
int recordTable(void *context, const char *table)
{
    auto *p = static_cast<SqliteChangeRecorder::Private *>(context);
    const QString name = QString::fromUtf8(table);
    // Internal tables such as sqlite_sequence are neither recorded nor listed as unrecorded.
    if (name.startsWith(QLatin1String("sqlite_")))
        return 0;
    // A return of 0 leaves the table out of the changeset; the contains() check stops a table from
    // being listed twice.
    if (p->withoutKey.contains(name)) {
        if (!p->unrecorded.contains(name))
            p->unrecorded << name;
        return 0;
    }
    return 1;
}

// A changeset applied for undo or redo must find every row as it expects;
// anything else stops it whole.
int abortOnConflict(void *context, int, sqlite3_changeset_iter *)
{
    *static_cast<bool *>(context) = true;
    // Aborting undoes everything this apply call had written. The flag lets the caller tell a
    // conflict from a plain write error. The kind of conflict is not examined.
    return SQLITE_CHANGESET_ABORT;
}

} // namespace

SqliteChangeRecorder::SqliteChangeRecorder(SqliteDatabase &db) : d(std::make_unique<Private>())
{
    if (!db.isOpen())
        throw EDatabaseError(QStringLiteral("La base de datos del plan no está abierta"));
    d->db = db.handle();
    // A snapshot taken once: a table whose key changes during the recording is still judged by
    // this list.
    d->withoutKey = db.tablesWithoutKey();
    // Only the main database is recorded; attached databases are not.
    if (sqlite3session_create(d->db, "main", &d->session) != SQLITE_OK)
        fail(d->db, QStringLiteral("No se pueden registrar los cambios del plan"));
    // The filter is installed before the attach, so it applies to every table from the first write
    // on.
    sqlite3session_table_filter(d->session, recordTable, d.get());
    if (sqlite3session_attach(d->session, nullptr) != SQLITE_OK) {
        // The session is freed and the pointer cleared before fail() throws, so the destructor
        // finds nothing to delete.
        sqlite3session_delete(d->session);
        d->session = nullptr;
        fail(d->db, QStringLiteral("No se pueden registrar los cambios del plan"));
    }
}

SqliteChangeRecorder::~SqliteChangeRecorder()
{
    if (d->session)
        sqlite3session_delete(d->session);
}

QByteArray SqliteChangeRecorder::changeset() const
{
    // An empty session gives an empty array without asking SQLite to build anything.
    if (!d->session || sqlite3session_isempty(d->session))
        return QByteArray();
    int size = 0;
    void *bytes = nullptr;
    const int rc = sqlite3session_changeset(d->session, &size, &bytes);
    if (rc != SQLITE_OK) {
        sqlite3_free(bytes);
        // The session's own result code is used here; the connection's last error message belongs
        // to whatever statement ran before.
        throw EDatabaseError(QStringLiteral("No se pueden registrar los cambios del plan: ")
                             + SqliteDatabase::describeError(rc, QString()));
    }
    // The bytes are copied into the QByteArray before SQLite's buffer is freed.
    QByteArray changes(static_cast<const char *>(bytes), size);
    sqlite3_free(bytes);
    return changes;
}

const QStringList &SqliteChangeRecorder::unrecordedTables() const { return d->unrecorded; }

void SqliteDatabase::applyChangeset(const QByteArray &changeset, bool invert)
{
    if (!d->db)
        throw EDatabaseError(QStringLiteral("La base de datos del plan no está abierta"));
    // An empty changeset changes nothing and leaves the result cache as it is.
    if (changeset.isEmpty())
        return;
    QByteArray changes = changeset;
    if (invert) {
        int size = 0;
        void *bytes = nullptr;
        // The inverse swaps each insert with a delete and each update's old and new values;
        // applying it undoes the original.
        const int rc = sqlite3changeset_invert(int(changeset.size()), const_cast<char *>(changeset.constData()),
                                               &size, &bytes);
        if (rc != SQLITE_OK) {
            sqlite3_free(bytes);
            throw EDatabaseError(QStringLiteral("No se puede deshacer el cambio: ") + describeError(rc, QString()));
        }
        changes = QByteArray(static_cast<const char *>(bytes), size);
        sqlite3_free(bytes);
    }
    clearResultCache();
    bool conflict = false;
    // The clock runs over the whole apply, so a large changeset counts against the limit as one
    // statement.
    d->statementClock.start();
    // No table filter is passed, so every table in the changeset is written.
    const int rc = sqlite3changeset_apply(d->db, int(changes.size()), changes.data(), nullptr, abortOnConflict,
                                          &conflict);
    d->statementClock.invalidate();
    // The conflict is checked before rc because an abort also makes rc an error; the conflict
    // gives the more specific message.
    if (conflict)
        throw EDatabaseError(QStringLiteral("Los datos del plan ya no están como los dejó ese cambio"));
    if (rc != SQLITE_OK)
        fail(d->db, QStringLiteral("No se puede aplicar el cambio"));
}

QStringList SqliteDatabase::changesetTables(const QByteArray &changeset)
{
    // A malformed changeset gives an empty or partial list, never an exception.
    QStringList tables;
    if (changeset.isEmpty())
        return tables;
    sqlite3_changeset_iter *it = nullptr;
    if (sqlite3changeset_start(&it, int(changeset.size()), const_cast<char *>(changeset.constData())) != SQLITE_OK)
        return tables;
    while (sqlite3changeset_next(it) == SQLITE_ROW) {
        const char *table = nullptr;
        int columns = 0, op = 0, indirect = 0;
        // Each table is listed once, at its first appearance, so a changeset that writes A, then
        // B, then A again gives [A, B].
        if (sqlite3changeset_op(it, &table, &columns, &op, &indirect) == SQLITE_OK && table) {
            const QString name = QString::fromUtf8(table);
            if (!tables.contains(name))
                tables << name;
        }
    }
    sqlite3changeset_finalize(it);
    return tables;
}
