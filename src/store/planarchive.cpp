#include "planarchive.h"

#include "systemerror.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryFile>

#include <zip.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace PlanArchive {

namespace {

const char kSqliteMagic[] = "SQLite format 3";   // followed by a NUL byte
const char kJetMagic[] = "Standard Jet DB";      // at offset 4
constexpr int kJetOffset = 4;
constexpr qsizetype kHeaderSize = kJetOffset + qsizetype(sizeof kJetMagic) - 1;

struct ZipDiscard {
    void operator()(zip_t *za) const { zip_discard(za); }
};
struct ZipFileClose {
    void operator()(zip_file_t *zf) const { zip_fclose(zf); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipDiscard>;
using ZipFilePtr = std::unique_ptr<zip_file_t, ZipFileClose>;

[[noreturn]] void invalidArchive()
{
    throw EPlanFileError(QStringLiteral("Archivo no válido"));
}

QString systemError(int err)
{
    return SystemErrorText(err);
}

// The reason of a libzip failure: the system's when it comes from the
// system, else a Spanish sentence with libzip's own words below it.
QString zipErrorText(zip_error_t *error)
{
    const int system = zip_error_code_system(error);
    if (zip_error_system_type(error) == ZIP_ET_SYS && system != 0)
        return SystemErrorText(system);
    return QStringLiteral("error al escribir el archivo comprimido\n")
           + QString::fromUtf8(zip_error_strerror(error));
}

QString zipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = zipErrorText(&error);
    zip_error_fini(&error);
    return text;
}

QString zipErrorText(zip_t *za)
{
    return zipErrorText(zip_get_error(za));
}

QByteArray nativePath(const QString &path)
{
    return QFile::encodeName(path);
}

// Flushes a file or a folder to disk.
bool syncPath(const QString &path, bool folder)
{
    const int fd = ::open(nativePath(path).constData(), (folder ? O_DIRECTORY : 0) | O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// The process's umask, read without changing it (other threads may be
// creating files); 077 when the system does not tell.
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        // A /proc file tells no size: read it whole rather than by lines.
        const QList<QByteArray> lines = status.readAll().split('\n');
        for (const QByteArray &line : lines) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask & 0777);
            }
        }
    }
    return 077;
}

bool pathExists(const QString &path)
{
    struct stat st;
    return ::lstat(nativePath(path).constData(), &st) == 0;
}

// A name beside base that does not exist yet: base + ".<random>.tmp".
QString freeSiblingName(const QString &base)
{
    for (;;) {
        const QString candidate = base + QLatin1Char('.')
            + QString::number(QRandomGenerator::global()->generate(), 36) + QStringLiteral(".tmp");
        if (!pathExists(candidate))
            return candidate;
    }
}

// Reads the open entry into the new file at destPath, checking on the way
// that its first bytes are those of a database and that it yields no more
// than maxBytes (its declared size, at most the plan database ceiling).
// Throws; the caller removes destPath on failure.
DatabaseKind copyEntry(zip_file_t *entry, const QString &destPath, qint64 maxBytes)
{
    QFile out(destPath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw EPlanFileError(QStringLiteral("No se puede escribir el archivo:\n") + destPath
                             + QLatin1Char('\n') + FileErrorText(out));
    QByteArray header;
    DatabaseKind kind = DatabaseKind::Sqlite;
    bool kindKnown = false;
    QByteArray buffer(256 * 1024, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(entry, buffer.data(), zip_uint64_t(buffer.size()));
        if (n < 0)
            invalidArchive();   // decryption, inflation or CRC failure
        if (n == 0)
            break;
        // More than the entry declares, or than any plan holds: an archive
        // made to fill the disk (a "zip bomb") is refused before it does.
        total += n;
        if (total > maxBytes)
            invalidArchive();
        if (!kindKnown) {
            header.append(buffer.constData(), qsizetype(std::min<zip_int64_t>(n, kHeaderSize - header.size())));
            if (header.size() >= kHeaderSize) {
                if (!databaseKindOf(header, &kind))
                    invalidArchive();
                kindKnown = true;
            }
        }
        if (out.write(buffer.constData(), n) != n)
            throw EPlanFileError(QStringLiteral("No se puede escribir el archivo:\n") + destPath
                                 + QLatin1Char('\n') + FileErrorText(out));
    }
    if (!kindKnown)
        invalidArchive();   // too short to be a database
    if (!out.flush())
        throw EPlanFileError(QStringLiteral("No se puede escribir el archivo:\n") + destPath
                             + QLatin1Char('\n') + FileErrorText(out));
    out.close();
    return kind;
}

ExtractedDatabase extractInto(const QString &archivePath, const QByteArray &password, const QString &destPath,
                              qint64 sizeLimit)
{
    int errorCode = 0;
    // No strict consistency check (ZIP_CHECKCONS): plans written by other ZIP
    // tools may differ harmlessly between local and central headers, and the
    // CRC check on reading guards the content.
    ZipPtr za(zip_open(nativePath(archivePath).constData(), ZIP_RDONLY, &errorCode));
    if (!za)
        invalidArchive();
    const zip_int64_t count = zip_get_num_entries(za.get(), 0);
    if (count < 0)
        invalidArchive();
    zip_int64_t found = -1;
    QString entryName;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *raw = zip_get_name(za.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!raw)
            invalidArchive();
        const QString name = QString::fromUtf8(raw);
        if (name.endsWith(QLatin1Char('/')))
            continue;   // a folder entry
        if (name.toLower().contains(QLatin1String(".mdb"))) {
            found = i;
            entryName = name;
        }
    }
    if (found < 0)
        invalidArchive();
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(za.get(), zip_uint64_t(found), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)
        || stat.size > zip_uint64_t(sizeLimit))
        invalidArchive();

    ZipFilePtr entry(zip_fopen_index_encrypted(za.get(), zip_uint64_t(found), 0,
                                               password.isEmpty() ? nullptr : password.constData()));
    if (!entry)
        invalidArchive();   // wrong password, unsupported method or damaged entry
    const DatabaseKind kind = copyEntry(entry.get(), destPath, qint64(stat.size));
    // Closing reports a CRC error not yet seen by the reads.
    if (zip_fclose(entry.release()) != 0)
        invalidArchive();
    return {entryName, kind};
}

// Temporary files an interrupted save (a crash, a kill, a power cut) left
// beside the plan: "<plan>.XXXXXX.tmp", the archive library's own
// "<plan>.XXXXXX.tmp.XXXXXX" made while writing it, and
// "<plan>.bak.<random>.tmp". Only
// those untouched for an hour are removed, never one another program may be
// writing right now.
void sweepStaleTemporaries(const QFileInfo &target)
{
    const QDir folder = target.absoluteDir();
    const QString name = target.fileName();
    const QStringList patterns{name + QStringLiteral(".??????.tmp"), name + QStringLiteral(".??????.tmp.??????"),
                               name + QStringLiteral(".bak.*.tmp")};
    const QDateTime limit = QDateTime::currentDateTime().addSecs(-3600);
    for (const QFileInfo &tmp : folder.entryInfoList(patterns, QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        if (tmp.lastModified() < limit)
            QFile::remove(tmp.filePath());
    }
}

[[noreturn]] void saveFailed(const QString &targetPath, const QString &reason)
{
    throw EPlanFileError(QStringLiteral("No se puede guardar el plan:\n") + targetPath + QLatin1Char('\n') + reason);
}

// Writes the archive into the existing (empty) file tmpPath.
void writeZip(const QString &targetPath, const QString &tmpPath, const QString &entryName,
              const QString &dbPath, const QByteArray &password)
{
    int errorCode = 0;
    ZipPtr za(zip_open(nativePath(tmpPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &errorCode));
    if (!za)
        saveFailed(targetPath, zipErrorText(errorCode));

    zip_error_t sourceError;
    zip_error_init(&sourceError);
    zip_source_t *source = zip_source_file_create(nativePath(dbPath).constData(), 0, -1, &sourceError);
    if (!source) {
        const QString reason = zipErrorText(&sourceError);
        zip_error_fini(&sourceError);
        saveFailed(targetPath, reason);
    }
    zip_error_fini(&sourceError);

    const QByteArray name = entryName.toUtf8();
    const zip_int64_t index = zip_file_add(za.get(), name.constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        saveFailed(targetPath, zipErrorText(za.get()));
    }
    if (zip_set_file_compression(za.get(), zip_uint64_t(index), ZIP_CM_DEFLATE, 3) != 0)
        saveFailed(targetPath, zipErrorText(za.get()));
    if (!password.isEmpty()
        && zip_file_set_encryption(za.get(), zip_uint64_t(index), ZIP_EM_TRAD_PKWARE, password.constData()) != 0)
        saveFailed(targetPath, zipErrorText(za.get()));
    if (zip_close(za.get()) != 0)
        saveFailed(targetPath, zipErrorText(za.get()));   // the handle stays ours; ZipPtr discards it
    (void)za.release();   // closed: zip_close freed the handle
}

// Makes backupTmp a second name of (or, failing that, a copy of) targetPath.
void linkOrCopy(const QString &targetPath, const QString &backupTmp)
{
    if (::link(nativePath(targetPath).constData(), nativePath(backupTmp).constData()) == 0)
        return;
    const int linkError = errno;
    if (linkError != EPERM && linkError != EXDEV && linkError != ENOTSUP && linkError != EMLINK
        && linkError != ENOSYS)
        saveFailed(targetPath, QStringLiteral("no se puede crear la copia de seguridad: ") + systemError(linkError));
    QFile::remove(backupTmp);
    if (!QFile::copy(targetPath, backupTmp) || !syncPath(backupTmp, false)) {
        QFile::remove(backupTmp);
        saveFailed(targetPath, QStringLiteral("no se puede crear la copia de seguridad"));
    }
}

// Puts tmpPath in place of targetPath, keeping the file it replaces as backupPath
// when asked. Either everything is done or nothing is changed.
void replaceTarget(const QString &targetPath, const QString &tmpPath, bool keepBackup)
{
    const QByteArray target = nativePath(targetPath);
    if (!keepBackup || !pathExists(targetPath)) {
        if (::rename(nativePath(tmpPath).constData(), target.constData()) != 0)
            saveFailed(targetPath, systemError(errno));
        return;
    }

    const QString backupPath = targetPath + QStringLiteral(".bak");
    const QByteArray backup = nativePath(backupPath);
    const QString newBackup = freeSiblingName(backupPath);
    linkOrCopy(targetPath, newBackup);

    // The older backup is moved aside rather than deleted until the new plan
    // file is in place, so that a failure can put it back.
    QString oldBackup;
    if (pathExists(backupPath)) {
        oldBackup = freeSiblingName(backupPath);
        if (::rename(backup.constData(), nativePath(oldBackup).constData()) != 0) {
            const int err = errno;
            QFile::remove(newBackup);
            saveFailed(targetPath, QStringLiteral("no se puede sustituir la copia de seguridad: ") + systemError(err));
        }
    }
    auto restoreOldBackup = [&]() {
        if (!oldBackup.isEmpty())
            ::rename(nativePath(oldBackup).constData(), backup.constData());
        else
            ::unlink(backup.constData());
    };
    if (::rename(nativePath(newBackup).constData(), backup.constData()) != 0) {
        const int err = errno;
        QFile::remove(newBackup);
        if (!oldBackup.isEmpty())
            ::rename(nativePath(oldBackup).constData(), backup.constData());
        saveFailed(targetPath, QStringLiteral("no se puede sustituir la copia de seguridad: ") + systemError(err));
    }
    if (::rename(nativePath(tmpPath).constData(), target.constData()) != 0) {
        const int err = errno;
        restoreOldBackup();
        saveFailed(targetPath, systemError(err));
    }
    if (!oldBackup.isEmpty())
        ::unlink(nativePath(oldBackup).constData());
}

} // namespace

bool databaseKindOf(const QByteArray &header, DatabaseKind *kind)
{
    if (header.size() >= qsizetype(sizeof kSqliteMagic)
        && std::memcmp(header.constData(), kSqliteMagic, sizeof kSqliteMagic) == 0) {
        *kind = DatabaseKind::Sqlite;
        return true;
    }
    if (header.size() >= kHeaderSize
        && std::memcmp(header.constData() + kJetOffset, kJetMagic, sizeof kJetMagic - 1) == 0) {
        *kind = DatabaseKind::Jet;
        return true;
    }
    return false;
}

ExtractedDatabase extractDatabase(const QString &archivePath, const QByteArray &password, const QString &destPath,
                                  qint64 sizeLimit)
{
    if (!QFileInfo(archivePath).isFile())
        throw EPlanFileError(QStringLiteral("Archivo no encontrado:\n") + archivePath);
    if (pathExists(destPath) && !QFile::remove(destPath))
        throw EPlanFileError(QStringLiteral("No se puede escribir el archivo:\n") + destPath);
    try {
        return extractInto(archivePath, password, destPath, sizeLimit);
    } catch (...) {
        QFile::remove(destPath);
        throw;
    }
}

void writeArchive(const QString &targetPath, const QString &entryName, const QString &dbPath,
                  const QByteArray &password, bool keepBackup)
{
    if (entryName.isEmpty() || entryName.contains(QLatin1Char('/')) || entryName.contains(QLatin1Char('\\')))
        saveFailed(targetPath, QStringLiteral("nombre de entrada no válido: ") + entryName);
    if (!QFileInfo(dbPath).isFile())
        saveFailed(targetPath, QStringLiteral("no se encuentra la base de datos ") + dbPath);
    const QFileInfo targetInfo(targetPath);
    if (keepBackup && QFileInfo(targetPath + QStringLiteral(".bak")).isDir())
        saveFailed(targetPath, QStringLiteral("la copia de seguridad ") + targetPath
                                   + QStringLiteral(".bak es una carpeta"));

    sweepStaleTemporaries(targetInfo);
    QTemporaryFile reserve(targetInfo.absoluteFilePath() + QStringLiteral(".XXXXXX.tmp"));
    reserve.setAutoRemove(false);
    if (!reserve.open())
        saveFailed(targetPath, FileErrorText(reserve));
    const QString tmpPath = reserve.fileName();
    reserve.close();

    try {
        writeZip(targetPath, tmpPath, entryName, dbPath, password);
        // The new file takes the permissions of the one it replaces; a new
        // plan file those of any new file of the user (the umask).
        struct stat st;
        const mode_t mode = ::stat(nativePath(targetPath).constData(), &st) == 0 ? st.st_mode & 07777
                                                                                 : 0666 & ~currentUmask();
        if (::chmod(nativePath(tmpPath).constData(), mode) != 0)
            saveFailed(targetPath, systemError(errno));
        if (!syncPath(tmpPath, false))
            saveFailed(targetPath, systemError(errno));
        replaceTarget(targetPath, tmpPath, keepBackup);
    } catch (...) {
        QFile::remove(tmpPath);
        throw;
    }
    syncPath(targetInfo.absolutePath(), true);
}

} // namespace PlanArchive
