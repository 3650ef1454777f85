#include "bytestream.h"

#include <QtEndian>

#include <array>
#include <cstring>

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
    const char *p = take(qsizetype(n) * 2);
    QString s(qsizetype(n), Qt::Uninitialized);
    for (quint32 i = 0; i < n; ++i)
        s[qsizetype(i)] = QChar(qFromLittleEndian<quint16>(p + 2 * i));
    return s;
}

quint32 ByteReader::count(qsizetype minItemBytes)
{
    const quint32 n = u32();
    if (qsizetype(n) > remaining() / qMax<qsizetype>(1, minItemBytes))
        throw CodecTruncated();
    return n;
}

quint32 Crc32(const QByteArray &bytes)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (char ch : bytes)
        crc = table[(crc ^ quint8(ch)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}
