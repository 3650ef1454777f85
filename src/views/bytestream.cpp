/*
 * Writes integers, doubles, length-prefixed byte arrays and UTF-16 strings little-endian into a
 * growing buffer, and reads them back from a borrowed span of bytes. Every read goes through
 * take(), which checks the requested length against the remaining bytes and throws CodecTruncated
 * before moving. The position therefore never passes the end, and a damaged length is rejected
 * before anything is allocated for it.
 */
#include "bytestream.h"

#include <QtEndian>

#include <cstring>
#include <zlib.h>

void ByteWriter::u32(quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    m_bytes.append(b, 4);
}

void ByteWriter::i64(qint64 v)
{
    char b[8];
    qToLittleEndian(v, b);
    m_bytes.append(b, 8);
}

void ByteWriter::f64(double v)
{
    quint64 bits;
    // The double's bit pattern goes through unchanged, so ByteReader::f64 returns the identical
    // value, NaN payloads and signed zero included.
    std::memcpy(&bits, &v, sizeof bits);
    i64(qint64(bits));
}

void ByteWriter::bytes(const QByteArray &v)
{
    u32(quint32(v.size()));
    m_bytes.append(v);
}

void ByteWriter::string(const QString &v)
{
    u32(quint32(v.size()));
    for (QChar c : v) {
        char b[2];
        qToLittleEndian(c.unicode(), b);
        m_bytes.append(b, 2);
    }
}

const char *ByteReader::take(qsizetype n)
{
    if (n < 0 || n > remaining())
        throw CodecTruncated();
    const char *p = m_data + m_pos;
    m_pos += n;
    return p;
}

quint8 ByteReader::u8()
{
    return quint8(*take(1));
}

quint32 ByteReader::u32()
{
    return qFromLittleEndian<quint32>(take(4));
}

qint64 ByteReader::i64()
{
    return qFromLittleEndian<qint64>(take(8));
}

double ByteReader::f64()
{
    const quint64 bits = quint64(i64());
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

QByteArray ByteReader::bytes()
{
    const quint32 n = u32();
    return QByteArray(take(qsizetype(n)), qsizetype(n));
}

QString ByteReader::string()
{
    const quint32 n = u32();
    // n is widened to qsizetype before doubling, so a count near 2^32 cannot wrap around and
    // take() rejects it instead.
    const char *p = take(qsizetype(n) * 2);
    QString s(qsizetype(n), Qt::Uninitialized);
    for (quint32 i = 0; i < n; ++i)
        s[qsizetype(i)] = QChar(qFromLittleEndian<quint16>(p + 2 * i));
    return s;
}

quint32 ByteReader::count(qsizetype minItemBytes)
{
    const quint32 n = u32();
    // Dividing the remaining bytes, rather than multiplying the count, cannot overflow: 100 bytes
    // left for 8-byte items allow at most 12.
    if (qsizetype(n) > remaining() / qMax<qsizetype>(1, minItemBytes))
        throw CodecTruncated();
    return n;
}

quint32 Crc32(const QByteArray &bytes)
{
    // zlib's CRC-32 (the same checksum as PNG and ZIP use), several bytes a
    // step: a chapter body of several megabytes is checked at every load.
    return quint32(crc32_z(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef *>(bytes.constData()),
                           size_t(bytes.size())));
}
