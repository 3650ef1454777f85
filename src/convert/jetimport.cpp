/*
 * Copies every user table of a Jet database, read with mdbtools, into a new SQLite database.
 * importFile forks, and the child (runChild) limits its CPU time, data size and running time,
 * opens the SQLite file and, in one transaction, runs importInto, which reads the catalog and
 * calls importTable for each table that is not a system table. importTable creates the table with
 * types from declaredType, binds a buffer per column and inserts each fetched row through
 * columnValue. The parent gathers the child's error message from a pipe and turns the exit status
 * into a return or an EDatabaseError, so a crash or a hang inside the library ends only the child.
 */
#include "jetimport.h"

#include "schemaedit.h"
#include "sqlitedb.h"

#include <QDateTime>
#include <QFile>
#include <QTimeZone>
#include <QtEndian>

#include <mdbtools.h>

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using SchemaEdit::quoted;

namespace JetImport {

namespace {

// The longest text or memo value read; longer ones are cut by the library.
constexpr size_t kBindSize = 8 * 1024 * 1024;
// Limits of the process that reads a Jet file.
constexpr rlim_t kChildSeconds = 120;
// Four gibibytes; the rlim_t cast keeps the product from overflowing int.
constexpr rlim_t kChildMemory = rlim_t(4) * 1024 * 1024 * 1024;
// The buffer of a column whose value is not text: numbers as text, or the
// page row of a binary object (at most one page).
constexpr size_t kSmallBuffer = 64 * 1024;

// Every read failure in the import raises this same EDatabaseError message.
[[noreturn]] void unreadable()
{
    throw EDatabaseError(QStringLiteral("La base de datos del plan está dañada o no se puede leer"));
}

struct MdbClose {
    void operator()(MdbHandle *mdb) const { mdb_close(mdb); }
};
struct TableFree {
    void operator()(MdbTableDef *table) const { mdb_free_tabledef(table); }
};

// The declared type of the plan schema for a Jet column.
QString declaredType(MdbHandle *mdb, const MdbColumn *col, bool key)
{
    switch (col->col_type) {
    case MDB_BOOL: return QStringLiteral("YESNO");
    case MDB_BYTE: return QStringLiteral("BYTE");
    case MDB_INT: return QStringLiteral("SMALLINT");
    case MDB_LONGINT:
        return key ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT") : QStringLiteral("INTEGER");
    case MDB_COMPLEX: return QStringLiteral("INTEGER");
    case MDB_MONEY: return QStringLiteral("CURRENCY");
    case MDB_FLOAT: return QStringLiteral("REAL");
    case MDB_DOUBLE:
    case MDB_NUMERIC: return QStringLiteral("DOUBLE");
    case MDB_DATETIME: return QStringLiteral("DATETIME");
    case MDB_TEXT: {
        // Jet 4 and later count the bytes of UCS-2 text.
        const int chars = mdb->f->jet_version == MDB_VER_JET3 ? col->col_size : col->col_size / 2;
        // For example a col_size of 100 gives TEXT(50) on Jet 4 and TEXT(100) on Jet 3; a size
        // that would give 0 becomes TEXT(1).
        return QStringLiteral("TEXT(%1)").arg(std::max(chars, 1));
    }
    case MDB_MEMO:
    case MDB_REPID: return QStringLiteral("TEXT");
    default: return QStringLiteral("OLEOBJECT");   // OLE objects and binary columns
    }
}

// True when the column's current value lies inside the page buffer and is
// at least size bytes long.
bool valueInPage(const MdbColumn *col, size_t size)
{
    // The start must not be negative, the length must be at least size, and start plus length must
    // not pass MDB_PGSIZE, so raw never reads outside pg_buf.
    return col->cur_value_start >= 0 && col->cur_value_len >= int(size)
        && size_t(col->cur_value_start) + size_t(col->cur_value_len) <= size_t(MDB_PGSIZE);
}

template <typename T>
T raw(MdbHandle *mdb, const MdbColumn *col)
{
    if (!valueInPage(col, sizeof(T)))
        unreadable();
    // memcpy into a local avoids an unaligned read from the page; the bytes are then taken as
    // little-endian.
    T value;
    std::memcpy(&value, mdb->pg_buf + col->cur_value_start, sizeof value);
    return qFromLittleEndian(value);
}

double rawDouble(MdbHandle *mdb, const MdbColumn *col)
{
    // The eight bytes are reinterpreted as a double without any numeric conversion.
    return std::bit_cast<double>(raw<quint64>(mdb, col));
}

// The value of the current row's column, as the plan stores it.
QVariant columnValue(MdbHandle *mdb, MdbColumn *col, const char *bound)
{
    // Booleans come from the bound text before the length test, so a boolean is never NULL: any
    // text but "1" or "TRUE" gives 0.
    if (col->col_type == MDB_BOOL)
        return (std::strcmp(bound, "1") == 0 || std::strcmp(bound, "TRUE") == 0) ? 1 : 0;
    // A zero or negative length stores NULL for every other type.
    if (col->cur_value_len <= 0)
        return QVariant();
    switch (col->col_type) {
    case MDB_BYTE: return qint64(raw<quint8>(mdb, col));
    case MDB_INT: return qint64(raw<qint16>(mdb, col));
    case MDB_LONGINT:
    case MDB_COMPLEX: return qint64(raw<qint32>(mdb, col));
    case MDB_MONEY: return qint64(raw<qint64>(mdb, col));   // already ten-thousandths
    case MDB_FLOAT: return double(std::bit_cast<float>(raw<quint32>(mdb, col)));
    case MDB_DOUBLE: return rawDouble(mdb, col);
    case MDB_NUMERIC: return QString::fromUtf8(bound).replace(u',', u'.').toDouble();
    case MDB_DATETIME: {
        const QString date = dateText(rawDouble(mdb, col));
        return date.isEmpty() ? QVariant() : QVariant(date);
    }
    case MDB_TEXT:
    case MDB_MEMO:
    case MDB_REPID: {
        const QString text = QString::fromUtf8(bound);
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    case MDB_OLE: {
        size_t size = 0;
        // The library's buffer is copied into the QByteArray and then freed; a result of size 0
        // stores NULL.
        void *bytes = mdb_ole_read_full(mdb, col, &size);
        const QByteArray blob(static_cast<const char *>(bytes), qsizetype(size));
        std::free(bytes);
        return blob.isEmpty() ? QVariant() : QVariant(blob);
    }
    default:
        // Any other type stores the raw page bytes, bounds-checked first.
        if (!valueInPage(col, 1))
            unreadable();
        return QByteArray(reinterpret_cast<const char *>(mdb->pg_buf + col->cur_value_start), col->cur_value_len);
    }
}

void importTable(MdbHandle *mdb, MdbCatalogEntry *entry, SqliteDatabase &db)
{
    std::unique_ptr<MdbTableDef, TableFree> table(mdb_read_table(entry));
    if (!table || !mdb_read_columns(table.get()))
        unreadable();
    const QString name = QString::fromUtf8(entry->object_name);
    const int count = int(table->num_cols);
    // A table without columns is skipped, with no CREATE TABLE.
    if (count == 0)
        return;

    // The one automatic number column, if there is exactly one, is the key.
    int autoColumns = 0;
    // Automatic number columns are counted so that a key is declared only when there is exactly
    // one.
    for (int i = 0; i < count; ++i)
        autoColumns += static_cast<MdbColumn *>(g_ptr_array_index(table->columns, i))->is_long_auto ? 1 : 0;

    QStringList defs, names, params;
    std::vector<std::vector<char>> buffers;
    // One buffer per column, sized before binding; each must live until the last fetch, since
    // mdb_bind_column keeps its address.
    buffers.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        MdbColumn *col = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, i));
        const QString column = QString::fromUtf8(col->name);
        defs << quoted(column) + u' ' + declaredType(mdb, col, col->is_long_auto && autoColumns == 1);
        names << quoted(column);
        // Parameters are numbered ?1 to ?n in column order, matching the values list built per
        // row.
        params << QStringLiteral("?%1").arg(i + 1);
        const bool text = col->col_type == MDB_TEXT || col->col_type == MDB_MEMO;
        // Text and memo buffers are kBindSize, the same size given to mdb_set_bind_size; the rest
        // get kSmallBuffer.
        buffers[size_t(i)].assign(text ? kBindSize : kSmallBuffer, '\0');
        // mdb_bind_column numbers columns from 1, while the columns array counts from 0.
        if (mdb_bind_column(table.get(), i + 1, buffers[size_t(i)].data(), nullptr) < 0)
            unreadable();
    }
    db.exec(QStringLiteral("CREATE TABLE ") + quoted(name) + QStringLiteral(" (") + defs.join(QStringLiteral(", "))
            + u')');

    SqliteStatement insert(db, QStringLiteral("INSERT INTO ") + quoted(name) + QStringLiteral(" (")
                                   + names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
                                   + params.join(QStringLiteral(", ")) + u')');
    // Rewinding before the first fetch makes rows start at the table's first one.
    mdb_rewind_table(table.get());
    while (mdb_fetch_row(table.get())) {
        QVariantList values;
        values.reserve(count);
        for (int i = 0; i < count; ++i)
            values << columnValue(mdb, static_cast<MdbColumn *>(g_ptr_array_index(table->columns, i)),
                                  buffers[size_t(i)].data());
        // The one prepared statement is reused: each row binds its values and steps once.
        insert.bind(values);
        insert.step();
    }
}

void importInto(const QString &jetPath, SqliteDatabase &db)
{
    QByteArray path = QFile::encodeName(jetPath);
    std::unique_ptr<MdbHandle, MdbClose> mdb(mdb_open(path.data(), MDB_NOFLAGS));
    if (!mdb)
        unreadable();
    // Set before any table is read, so every text or memo value is cut at kBindSize.
    mdb_set_bind_size(mdb.get(), kBindSize);
    mdb_set_boolean_fmt_numbers(mdb.get());
    if (!mdb_read_catalog(mdb.get(), MDB_TABLE))
        unreadable();
    for (unsigned int i = 0; i < mdb->num_catalog; ++i) {
        MdbCatalogEntry *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
        // Entries that are not tables, and system tables, are skipped.
        if (entry->object_type != MDB_TABLE || mdb_is_system_table(entry))
            continue;
        importTable(mdb.get(), entry, db);
    }
}

// The child's work: the whole import into sqlitePath; the exit status says
// how it went, an error's message goes to the pipe.
[[noreturn]] void runChild(const QString &jetPath, const QString &sqlitePath, int messageFd)
{
    // Soft and hard CPU limits are equal and the alarm bounds wall-clock time as well, so a child
    // that runs past them ends by signal; setrlimit and alarm results are not checked.
    struct rlimit cpu = {kChildSeconds, kChildSeconds};
    ::setrlimit(RLIMIT_CPU, &cpu);
    struct rlimit data;
    // The data limit is only lowered, to kChildMemory, when it is unlimited or above it; it is
    // never raised.
    if (::getrlimit(RLIMIT_DATA, &data) == 0 && (data.rlim_cur == RLIM_INFINITY || data.rlim_cur > kChildMemory)) {
        data.rlim_cur = kChildMemory;
        ::setrlimit(RLIMIT_DATA, &data);
    }
    ::alarm(kChildSeconds);
    // status becomes the code passed to _exit, which leaves without running the inherited atexit
    // handlers or static destructors.
    int status = 0;
    try {
        SqliteDatabase db;
        db.open(sqlitePath, true);
        // Committed only after the whole import; a throw leaves the transaction uncommitted.
        SqliteTransaction transaction(db);
        importInto(jetPath, db);
        transaction.commit();
        db.close();
    } catch (const EOrvalia &e) {
        const QByteArray message = e.message().toUtf8();
        // The write result is ignored, so the parent may receive part of the message or none.
        [[maybe_unused]] const ssize_t written = ::write(messageFd, message.constData(), size_t(message.size()));
        status = 1;
    } catch (...) {
        // Any other exception exits 2 with no message, which the parent reports with the generic
        // text.
        status = 2;
    }
    ::_exit(status);
}

} // namespace

QString dateText(double days)
{
    // Day 0 of the serial date is 1899-12-30, taken in UTC so no daylight shift applies; the
    // negated range test also rejects NaN, since every comparison with NaN is false.
    static const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0), QTimeZone::utc());
    // Years 1 to 9999.
    if (!(days > -693593.0 && days < 2958466.0))
        return QString();
    // Days become whole seconds, rounded to nearest: 1.5 gives 1899-12-31 12:00:00.
    const qint64 seconds = qint64(std::llround(days * 86400.0));
    return epoch.addSecs(seconds).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

void importFile(const QString &jetPath, const QString &sqlitePath)
{
    int fds[2];
    // O_CLOEXEC keeps the pipe out of any program that either process later executes.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        unreadable();
    // Stdio buffers are flushed before the fork so the child cannot write the same buffered output
    // a second time.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        unreadable();
    }
    if (child == 0) {
        ::close(fds[0]);
        // The child closes the read end first; runChild never returns.
        runChild(jetPath, sqlitePath, fds[1]);
    }
    ::close(fds[1]);
    QByteArray message;
    char buffer[1024];
    for (;;) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        // Reading goes on until end of file, when the child exits and its end closes; text beyond
        // about 4096 bytes is read and dropped, and EINTR retries.
        if (n > 0 && message.size() < 4096)
            message.append(buffer, n);
        else if (n == 0 || (n < 0 && errno != EINTR))
            break;
    }
    ::close(fds[0]);
    int status = 0;
    // waitpid is retried when a signal interrupts it.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return;
    // Only exit 1 with a message reports the child's message; exit 1 without one, exit 2 or an end
    // by signal give the generic error.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 1 && !message.isEmpty())
        throw EDatabaseError(QString::fromUtf8(message));
    unreadable();   // a crash, a loop or memory exhausted in the library
}

} // namespace JetImport
