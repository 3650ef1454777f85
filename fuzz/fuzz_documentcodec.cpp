// libFuzzer target: any bytes decoded as a stored document. Bytes that do
// not start with the magic are taken as a payload and framed with a valid
// header and checksum first, so that mutations reach the payload decoder
// instead of stopping at the checksum. A document that decodes must encode, and its encoding must
// decode again to the same bytes. The table snapshots a decoded document
// holds are decoded as well.

#include "codecbytes.h"
#include "documentcodec.h"
#include "fuzzsupport.h"
#include "tablesnapshot.h"

#include <QTextDocument>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzApplication();
    FuzzQuiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (!bytes.startsWith("ORVDOC")) {
        const QByteArray payload = bytes;
        ByteWriter framed;
        framed.raw(QByteArrayLiteral("ORVDOC\r\n"));
        framed.u8(1);
        framed.u8(0);
        framed.u32(quint32(payload.size()));
        framed.u32(Crc32(payload));
        framed.raw(payload);
        bytes = framed.data();
    }
    static QTextDocument document;
    static QTextDocument copy;
    try {
        DocumentCodec::Decode(bytes, &document);
    } catch (const EDocumentFormat &) {
        if (!document.isEmpty())
            std::abort();   // a refused document must leave the body empty
        return 0;
    }
    // Table snapshots are read when drawn: their bytes must decode or fail
    // cleanly too.
    for (const TableSnapshot::Item &item : TableSnapshot::Items(&document)) {
        TableSnapshot::Table table;
        TableSnapshot::Decode(item.bytes, table);
    }
    const QByteArray encoded = DocumentCodec::Encode(document);
    DocumentCodec::Decode(encoded, &copy);   // must not throw
    if (DocumentCodec::Encode(copy) != encoded)
        std::abort();
    return 0;
}
