#include "docxpackage.h"

#include "reportexport.h" // EReportError

#include <zip.h>

#include <memory>

namespace {

// 1 January 2000, 00:00 UTC: the time of every entry.
constexpr time_t kEntryTime = 946684800;

[[noreturn]] void fail(const QString &what)
{
    throw EReportError(QStringLiteral("No se puede crear el documento de Word: %1").arg(what));
}

struct SourceFree {
    void operator()(zip_source_t *source) const { zip_source_free(source); }
};
using SourcePtr = std::unique_ptr<zip_source_t, SourceFree>;

} // namespace

bool DocxPackage::Contains(const QString &name) const
{
    for (const Part &part : m_parts)
        if (part.name == name)
            return true;
    return false;
}

QByteArray DocxPackage::Bytes() const
{
    zip_error_t error;
    zip_error_init(&error);
    // The archive lives in a buffer source that outlives the archive: kept
    // once more so that zip_close leaves it to be read back.
    SourcePtr buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!buffer)
        fail(QString::fromUtf8(zip_error_strerror(&error)));
    zip_source_keep(buffer.get());
    zip_t *archive = zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_source_free(buffer.get()); // the reference kept for the archive
        fail(QString::fromUtf8(zip_error_strerror(&error)));
    }
    const auto abandon = [&](const QString &what) {
        zip_discard(archive);
        fail(what);
    };
    for (const Part &part : m_parts) {
        // libzip reads the bytes when the archive is closed; they stay alive
        // in m_parts until then.
        zip_source_t *source = zip_source_buffer(archive, part.bytes.constData(), zip_uint64_t(part.bytes.size()), 0);
        if (!source)
            abandon(part.name);
        const zip_int64_t index = zip_file_add(archive, part.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            abandon(part.name);
        }
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 6);
        zip_file_set_mtime(archive, zip_uint64_t(index), kEntryTime, 0);
    }
    if (zip_close(archive) != 0)
        abandon(QString::fromUtf8(zip_strerror(archive)));

    QByteArray bytes;
    if (zip_source_open(buffer.get()) != 0)
        fail(QStringLiteral("lectura del paquete"));
    char chunk[65536];
    for (;;) {
        const zip_int64_t n = zip_source_read(buffer.get(), chunk, sizeof chunk);
        if (n < 0) {
            zip_source_close(buffer.get());
            fail(QStringLiteral("lectura del paquete"));
        }
        if (n == 0)
            break;
        bytes.append(chunk, qsizetype(n));
    }
    zip_source_close(buffer.get());
    return bytes;
}
