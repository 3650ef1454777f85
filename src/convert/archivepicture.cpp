/*
 * Finds and reads a picture entry of a zip archive with libzip. read opens the archive read-only,
 * walks every entry name, skips names containing ".mdb", and keeps the index of the last entry
 * whose extension, from extensionOf, is a picture one. readEntry then checks that entry's size,
 * opens it with the password and reads it whole into memory. Every failure ends in invalidArchive,
 * so callers see one EPlanFileError, and the unique_ptr deleters close the entry and discard the
 * archive on every way out.
 */
#include "archivepicture.h"

#include <QFile>

#include <zip.h>

#include <memory>

namespace ArchivePicture {

namespace {

[[noreturn]] void invalidArchive()
{
    throw EPlanFileError(QStringLiteral("Archivo no válido"));
}

// zip_discard closes the handle without writing anything back, which suits an archive opened with
// ZIP_RDONLY.
struct ZipDiscard {
    void operator()(zip_t *za) const { zip_discard(za); }
};
struct ZipFileClose {
    void operator()(zip_file_t *zf) const { zip_fclose(zf); }
};

bool isPictureExtension(const QString &extension)
{
    return extension == u".bmp" || extension == u".jpg" || extension == u".jpeg" || extension == u".gif";
}

QByteArray readEntry(zip_t *za, zip_uint64_t index, const QByteArray &password)
{
    zip_stat_t st;
    zip_stat_init(&st);
    // The size is checked before the buffer is allocated: an entry with no known size, or one
    // above kMaxBytes, is refused before any memory is taken.
    if (zip_stat_index(za, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || st.size > zip_uint64_t(kMaxBytes))
        invalidArchive();
    // An empty password is passed as nullptr rather than as an empty string.
    std::unique_ptr<zip_file_t, ZipFileClose> entry(
        zip_fopen_index_encrypted(za, index, 0, password.isEmpty() ? nullptr : password.constData()));
    if (!entry)
        invalidArchive();
    QByteArray bytes(qsizetype(st.size), Qt::Uninitialized);
    zip_int64_t done = 0;
    // zip_fread may return fewer bytes than asked, so reading repeats until st.size bytes are in;
    // a zero or negative result before that means the entry cannot be read.
    while (done < zip_int64_t(st.size)) {
        const zip_int64_t n = zip_fread(entry.get(), bytes.data() + done, st.size - zip_uint64_t(done));
        if (n <= 0)
            invalidArchive();   // decryption, inflation or a short entry
        done += n;
    }
    // The entry's checksum is tested when the end is read: one more read must
    // find the end and no more bytes.
    char more = 0;
    if (zip_fread(entry.get(), &more, 1) != 0)
        invalidArchive();
    // release hands the entry to zip_fclose so the deleter does not close it a second time; a
    // nonzero result from the close also makes the archive invalid.
    if (zip_fclose(entry.release()) != 0)
        invalidArchive();
    return bytes;
}

} // namespace

QString extensionOf(const QString &entryName)
{
    // The later of either separator counts, or -1 when there is none; for example "dir.v2/logo"
    // gives slash 6 and dot 3, so no extension, while "a\\Logo.JPG" gives ".jpg".
    const qsizetype slash = std::max(entryName.lastIndexOf(u'/'), entryName.lastIndexOf(u'\\'));
    const qsizetype dot = entryName.lastIndexOf(u'.');
    if (dot < 0 || dot < slash)
        return QString();
    return entryName.mid(dot).toLower();
}

std::optional<PlanMigration::Logo> read(const QString &archivePath, const QByteArray &password)
{
    int errorCode = 0;
    std::unique_ptr<zip_t, ZipDiscard> za(zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &errorCode));
    if (!za)
        invalidArchive();
    const zip_int64_t count = zip_get_num_entries(za.get(), 0);
    if (count < 0)
        invalidArchive();
    zip_int64_t found = -1;
    QString extension;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *raw = zip_get_name(za.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!raw)
            invalidArchive();
        // The name is lowered before the ".mdb" test, so "DATOS.MDB" is skipped as well.
        const QString name = QString::fromUtf8(raw).toLower();
        if (name.contains(QLatin1String(".mdb")))
            continue;
        const QString ext = extensionOf(name);
        // A later match overwrites an earlier one, so the last picture entry in archive order is
        // the one read.
        if (isPictureExtension(ext)) {
            found = i;
            extension = ext;
        }
    }
    if (found < 0)
        return std::nullopt;
    return PlanMigration::Logo{readEntry(za.get(), zip_uint64_t(found), password), extension};
}

} // namespace ArchivePicture
