#include "rtfpng.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include <zlib.h>

namespace RtfPng {

namespace {

void appendBigEndian(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

// A chunk: its data's length, its type, the data and the CRC of type and data.
void appendChunk(QByteArray &out, const char *type, QByteArrayView data)
{
    appendBigEndian(out, quint32(data.size()));
    const qsizetype start = out.size();
    out.append(type, 4);
    out.append(data);
    const uLong crc = crc32_z(crc32(0L, Z_NULL, 0),
                              reinterpret_cast<const Bytef *>(out.constData() + start),
                              z_size_t(out.size() - start));
    appendBigEndian(out, quint32(crc));
}

// Deflate codes of the fixed Huffman tables, bit-reversed for writing
// least significant bit first.
struct Code {
    quint16 bits = 0;
    quint8 length = 0;
};

quint16 reversed(unsigned code, int length)
{
    unsigned out = 0;
    for (int i = 0; i < length; ++i, code >>= 1)
        out = out << 1 | (code & 1);
    return quint16(out);
}

constexpr std::array<quint16, 29> LengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<quint8, 29> LengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<quint16, 30> DistanceBase = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,
                                                  33,  49,  65,  97,  129, 193,  257,  385,  513,  769,
                                                  1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<quint8, 30> DistanceExtra = {0, 0, 0, 0, 1, 1, 2, 2, 3,  3,  4,  4,  5,  5,  6,
                                                  6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// The fixed codes, and which length and distance code each length and
// distance takes.
struct FixedCodes {
    std::array<Code, 288> literal;
    std::array<Code, 30> distance;
    std::array<quint8, 259> lengthCode{};     // by length
    std::array<quint8, 32769> distanceCode{}; // by distance
    FixedCodes()
    {
        for (unsigned v = 0; v < 288; ++v) {
            Code &c = literal[v];
            if (v < 144)
                c = {reversed(0x30 + v, 8), 8};
            else if (v < 256)
                c = {reversed(0x190 + v - 144, 9), 9};
            else if (v < 280)
                c = {reversed(v - 256, 7), 7};
            else
                c = {reversed(0xC0 + v - 280, 8), 8};
        }
        for (unsigned d = 0; d < 30; ++d)
            distance[d] = {reversed(d, 5), 5};
        for (size_t l = 3, code = 0; l <= 258; ++l) {
            while (code + 1 < LengthBase.size() && LengthBase[code + 1] <= l)
                ++code;
            lengthCode[l] = quint8(code);
        }
        for (size_t d = 1, code = 0; d <= 32768; ++d) {
            while (code + 1 < DistanceBase.size() && DistanceBase[code + 1] <= d)
                ++code;
            distanceCode[d] = quint8(code);
        }
    }
};

constexpr int MaxMatch = 258;
constexpr int Window = 32768;
constexpr quint32 AdlerModulus = 65521;

// How many bytes from data on are zero, at most size.
qsizetype zeros(const unsigned char *data, qsizetype size)
{
    qsizetype n = 0;
    while (n + 8 <= size) {
        quint64 word;
        std::memcpy(&word, data + n, 8);
        if (word != 0)
            return n + __builtin_ctzll(qFromLittleEndian(word)) / 8;   // the first byte not zero
        n += 8;
    }
    while (n < size && data[n] == 0)
        ++n;
    return n;
}

// A zlib stream of one deflate block with the fixed codes, made of
// literals, runs (matches at distance 1) and copies of the row above
// (matches at the row's distance): what rows filtered with "up" are made of
// when the picture is a chart.
class Deflater {
public:
    explicit Deflater(qsizetype expected)
    {
        m_out.reserve(expected / 16 + 64);
        m_out.append("\x78\x01", 2);   // deflate, 32 KiB window, fastest
        bits(1, 1);                     // the last block
        bits(1, 2);                     // of fixed codes
    }

    // Adds row to the stream; above is the row added before it (or null).
    void row(const unsigned char *data, qsizetype size, const unsigned char *above)
    {
        if (above && size <= Window && std::memcmp(data, above, size_t(size)) == 0) {
            adler(data, size);
            matches(size, int(size));
            m_last = data[size - 1];
            m_total += size;
            return;
        }
        adler(data, size);
        qsizetype i = 0;
        while (i < size) {
            const unsigned char b = data[i];
            if (m_total + i > 0 && b == (i > 0 ? data[i - 1] : m_last)) {
                qsizetype run;
                if (b == 0) {
                    run = zeros(data + i, size - i);
                } else {
                    run = 1;
                    while (i + run < size && run < MaxMatch && data[i + run] == b)
                        ++run;
                }
                if (run >= 3) {
                    matches(run, 1);
                    i += run;
                    continue;
                }
            }
            literal(b);
            ++i;
        }
        m_last = data[size - 1];
        m_total += size;
    }

    QByteArray finish()
    {
        symbol(256);
        if (m_bitCount % 8 != 0)
            bits(0, 8 - m_bitCount % 8);   // to a whole byte
        flush();
        appendBigEndian(m_out, m_b << 16 | m_a);
        return m_out;
    }

private:
    static const FixedCodes &codes()
    {
        static const FixedCodes table;
        return table;
    }

    void adler(const unsigned char *data, qsizetype size)
    {
        // Runs of zeros (most of a filtered chart) add only to the sum of sums.
        qsizetype i = 0;
        while (i < size) {
            if (data[i] == 0) {
                const qsizetype run = zeros(data + i, size - i);
                m_b = quint32((m_b + quint64(m_a) * quint64(run)) % AdlerModulus);
                i += run;
            } else {
                m_a = (m_a + data[i]) % AdlerModulus;
                m_b = (m_b + m_a) % AdlerModulus;
                ++i;
            }
        }
    }

    void bits(quint32 value, int count)
    {
        m_bits |= quint64(value) << m_bitCount;
        m_bitCount += count;
        if (m_bitCount >= 32)
            flush();
    }

    void flush()
    {
        char bytes[8];
        int n = 0;
        while (m_bitCount >= 8) {
            bytes[n++] = char(m_bits & 0xFF);
            m_bits >>= 8;
            m_bitCount -= 8;
        }
        m_out.append(bytes, n);
    }

    void symbol(int value)
    {
        const Code &c = codes().literal[size_t(value)];
        bits(c.bits, c.length);
    }

    void literal(unsigned char b) { symbol(b); }

    // length bytes (at least 3) copied from distance back, as matches of
    // at most the longest length and at least the shortest.
    void matches(qsizetype length, int distance)
    {
        while (length > 0) {
            qsizetype n = std::min<qsizetype>(length, MaxMatch);
            if (length - n > 0 && length - n < 3)
                n = length - 3;
            match(int(n), distance);
            length -= n;
        }
    }

    void match(int length, int distance)
    {
        const FixedCodes &table = codes();
        const int l = table.lengthCode[size_t(length)];
        symbol(257 + l);
        if (LengthExtra[size_t(l)])
            bits(quint32(length - LengthBase[size_t(l)]), LengthExtra[size_t(l)]);
        const int d = table.distanceCode[size_t(distance)];
        bits(table.distance[size_t(d)].bits, 5);
        if (DistanceExtra[size_t(d)])
            bits(quint32(distance - DistanceBase[size_t(d)]), DistanceExtra[size_t(d)]);
    }

    QByteArray m_out;
    quint64 m_bits = 0;
    int m_bitCount = 0;
    quint32 m_a = 1, m_b = 0;
    unsigned char m_last = 0;
    qsizetype m_total = 0;
};

// The rows of image as RGB bytes, each filtered against the row above
// ("up": the byte minus the byte above it), as one zlib stream.
QByteArray compressedRows(const QImage &image)
{
    const int width = image.width();
    const int height = image.height();
    const qsizetype rowBytes = qsizetype(width) * 3 + 1;
    Deflater deflater(rowBytes * height);
    std::vector<unsigned char> rows[2] = {std::vector<unsigned char>(size_t(rowBytes)),
                                          std::vector<unsigned char>(size_t(rowBytes))};
    for (int y = 0; y < height; ++y) {
        unsigned char *filtered = rows[y % 2].data();
        const unsigned char *previousFiltered = y > 0 ? rows[(y + 1) % 2].data() : nullptr;
        const QRgb *pixels = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        const QRgb *above = y > 0 ? reinterpret_cast<const QRgb *>(image.constScanLine(y - 1)) : nullptr;
        filtered[0] = 2;   // filter type "up"
        unsigned char *out = filtered + 1;
        if (above && std::memcmp(pixels, above, size_t(width) * sizeof(QRgb)) == 0) {
            std::memset(out, 0, size_t(rowBytes - 1));
        } else {
            for (int x = 0; x < width; ++x) {
                const QRgb p = pixels[x];
                const QRgb q = above ? above[x] : 0;
                out[0] = static_cast<unsigned char>(qRed(p) - qRed(q));
                out[1] = static_cast<unsigned char>(qGreen(p) - qGreen(q));
                out[2] = static_cast<unsigned char>(qBlue(p) - qBlue(q));
                out += 3;
            }
        }
        deflater.row(filtered, rowBytes, previousFiltered);
    }
    return deflater.finish();
}

} // namespace

QByteArray Encode(const QImage &source)
{
    if (source.isNull())
        return QByteArray();
    const QImage image = source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32
        ? source
        : source.convertToFormat(QImage::Format_RGB32);
    const QByteArray rows = compressedRows(image);
    if (rows.isEmpty())
        return QByteArray();

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png.reserve(rows.size() + 128);
    QByteArray header;
    appendBigEndian(header, quint32(image.width()));
    appendBigEndian(header, quint32(image.height()));
    header.append("\x08\x02\x00\x00\x00", 5);   // 8 bits, RGB, deflate, adaptive filters, no interlace
    appendChunk(png, "IHDR", header);
    if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0) {
        QByteArray density;
        appendBigEndian(density, quint32(image.dotsPerMeterX()));
        appendBigEndian(density, quint32(image.dotsPerMeterY()));
        density.append('\x01');   // unit: metre
        appendChunk(png, "pHYs", density);
    }
    appendChunk(png, "IDAT", rows);
    appendChunk(png, "IEND", QByteArrayView());
    return png;
}

QByteArray FromSvg(const QByteArray &svg, QSize pixels, double dpi)
{
    QImage image(pixels, QImage::Format_RGB32);
    if (image.isNull())
        return QByteArray();
    image.fill(Qt::white);
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    QSvgRenderer renderer(svg);
    if (renderer.isValid()) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    }
    return Encode(image);
}

} // namespace RtfPng
