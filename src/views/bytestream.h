#pragma once
// Little-endian byte writing and bounds-checked byte reading, shared by the
// stored document format and the table snapshots inside it.
//
// ByteReader never reads past its end: every read that would throws
// CodecTruncated, and lengths read from the bytes are checked against what
// remains before anything is allocated.

#include <QByteArray>
#include <QString>

#include <cstdint>

struct CodecTruncated {};
// Bytes that are well framed but do not describe a valid document.
struct CodecDamaged {};

class ByteWriter {
public:
    void u8(quint8 v) { m_bytes.append(char(v)); }
    void u32(quint32 v);
    void i32(qint32 v) { u32(quint32(v)); }
    void i64(qint64 v);
    void f64(double v);
    void bytes(const QByteArray &v);   // length, then the bytes
    void string(const QString &v);     // length in UTF-16 units, then the units
    void raw(const QByteArray &v) { m_bytes.append(v); }
    const QByteArray &data() const { return m_bytes; }
    QByteArray &data() { return m_bytes; }

private:
    QByteArray m_bytes;
};

class ByteReader {
public:
    ByteReader(const char *data, qsizetype size) : m_data(data), m_size(size) {}
    quint8 u8();
    quint32 u32();
    qint32 i32() { return qint32(u32()); }
    qint64 i64();
    double f64();
    QByteArray bytes();
    QString string();
    // A count of items that each take at least minItemBytes; throws
    // CodecTruncated when the remaining bytes cannot hold that many.
    quint32 count(qsizetype minItemBytes);
    qsizetype remaining() const { return m_size - m_pos; }
    bool atEnd() const { return m_pos == m_size; }

private:
    const char *take(qsizetype n);
    const char *m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
};

quint32 Crc32(const QByteArray &bytes);
