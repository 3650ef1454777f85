/*
 * Turns text-format properties into bytes and back. WriteFormat stores a format's type, a count
 * and (key, tagged value) pairs; writeValue writes each value as a ValueKind byte followed by its
 * fields, and ReadFormat rebuilds each QVariant through readValue from that byte. Numbers are kept
 * within ±MaxMagnitude on both sides: the writer drops or clamps them and the reader refuses them.
 * Variant lists are limited to MaxValueDepth levels by both writer and reader. A value the writer
 * cannot store is skipped and not counted, so the stored count matches the pairs that follow.
 */
#include "codecbytes.h"

#include <QBrush>
#include <QColor>
#include <QPen>
#include <QTextLength>
#include <QTextOption>


namespace {

// Value kinds of the stored properties. The numbers are part of the stored
// format: never renumber, only append.
enum ValueKind : quint8 {
    vkBool = 1,
    vkInt = 2,
    vkInt64 = 3,
    vkDouble = 4,
    vkString = 5,
    vkBytes = 6,
    vkColor = 7,
    vkBrush = 8,
    vkPen = 9,
    vkLength = 10,
    vkLengthList = 11,
    vkStringList = 12,
    vkVariantList = 13,
    vkTab = 14,
    vkFloat = 15,
    vkUInt = 16,
};

// Shared by writeValue and readValue, so the writer never nests variant lists deeper than the
// reader accepts.
constexpr int MaxValueDepth = 4;

// Writes a validity byte, then the 16-bit channels packed two per u32: red in the low half and
// green in the high half, then blue and alpha. For example, red 0xFFFF and green 0x0001 give
// 0x0001FFFF. An invalid colour is the single byte 0.
void writeColor(ByteWriter &out, const QColor &color)
{
    out.u8(color.isValid() ? 1 : 0);
    if (!color.isValid())
        return;
    const QRgba64 c = color.rgba64();
    out.u32(quint32(c.red()) | quint32(c.green()) << 16);
    out.u32(quint32(c.blue()) | quint32(c.alpha()) << 16);
}

QColor readColor(ByteReader &in)
{
    // Any nonzero flag byte means a colour follows.
    if (in.u8() == 0)
        return QColor();
    const quint32 rg = in.u32();
    const quint32 ba = in.u32();
    // quint16 truncation takes the low half and the shift takes the high half, which reverses
    // writeColor's packing.
    return QColor(QRgba64::fromRgba64(quint16(rg), quint16(rg >> 16), quint16(ba), quint16(ba >> 16)));
}

// Patterned and solid brushes keep their style; gradients and textures,
// which no editing command produces, are kept as their colour.
void writeBrush(ByteWriter &out, const QBrush &brush)
{
    const int style = brush.style();
    // Styles outside NoBrush..DiagCrossPattern are written as SolidPattern, because readBrush
    // refuses any style byte above DiagCrossPattern.
    out.u8(quint8(style >= Qt::NoBrush && style <= Qt::DiagCrossPattern ? style : Qt::SolidPattern));
    writeColor(out, brush.color());
}

QBrush readBrush(ByteReader &in)
{
    const quint8 style = in.u8();
    const QColor color = readColor(in);
    // The style byte is unsigned and NoBrush is 0, so only the upper bound needs a check.
    if (style > Qt::DiagCrossPattern)
        throw CodecDamaged();
    return QBrush(color, Qt::BrushStyle(style));
}

bool writeValue(ByteWriter &out, const QVariant &value, int depth);

// Numbers of a stored format are sizes, counts, flags and indices; values far
// beyond any a document uses (or not numbers at all) only make the layout
// run for ever, so they mark the document as damaged.
constexpr double MaxMagnitude = 1e6;

double boundedNumber(double v)
{
    // The test is written as a negated range so that NaN, which fails every comparison, is refused
    // together with infinities and anything beyond ±1e6.
    if (!(v >= -MaxMagnitude && v <= MaxMagnitude))
        throw CodecDamaged();
    return v;
}

qint64 boundedInteger(qint64 v)
{
    // Same bound as boundedNumber: for example, 1 000 000 passes and 1 000 001 throws.
    if (v < -qint64(MaxMagnitude) || v > qint64(MaxMagnitude))
        throw CodecDamaged();
    return v;
}

QTextLength readLength(ByteReader &in)
{
    const qint32 type = in.i32();
    const double value = boundedNumber(in.f64());
    // The type must lie between VariableLength and PercentageLength; the value has already passed
    // the magnitude bound.
    if (type < QTextLength::VariableLength || type > QTextLength::PercentageLength)
        throw CodecDamaged();
    return QTextLength(QTextLength::Type(type), value);
}

QVariant readValue(ByteReader &in, int depth)
{
    // depth counts the enclosing variant lists, so a crafted nest of lists cannot recurse without
    // limit. Kind bytes that match no case, including 0, throw CodecDamaged.
    if (depth > MaxValueDepth)
        throw CodecDamaged();
    switch (in.u8()) {
    case vkBool: return QVariant(in.u8() != 0);
    case vkInt: return QVariant(qint32(boundedInteger(in.i32())));
    // The u32 is widened to qint64 before the bound, so an unsigned value above 1e6 is refused and
    // not wrapped.
    case vkUInt: return QVariant(quint32(boundedInteger(in.u32())));
    case vkInt64: return QVariant(boundedInteger(in.i64()));
    case vkDouble: return QVariant(boundedNumber(in.f64()));
    // Floats travel as doubles; the bound is checked on the double before narrowing.
    case vkFloat: return QVariant(float(boundedNumber(in.f64())));
    case vkString: return QVariant(in.string());
    case vkBytes: return QVariant(in.bytes());
    case vkColor: return QVariant(readColor(in));
    case vkBrush: return QVariant(readBrush(in));
    case vkPen: {
        const quint8 style = in.u8();
        const quint8 cap = in.u8();
        const quint8 join = in.u8();
        const double width = boundedNumber(in.f64());
        const QBrush brush = readBrush(in);
        if (style > Qt::CustomDashLine)
            throw CodecDamaged();
        // Cap and join were stored shifted down (cap >> 4, join >> 6). Shifting them back and
        // masking with MPenCapStyle or MPenJoinStyle keeps only bits of a real style. For example,
        // RoundCap 0x20 is stored as 2 and read as 2 << 4 = 0x20.
        QPen pen(brush, width, Qt::PenStyle(style), Qt::PenCapStyle((cap << 4) & Qt::MPenCapStyle),
                 Qt::PenJoinStyle((join << 6) & Qt::MPenJoinStyle));
        return QVariant(pen);
    }
    case vkLength:
        return QVariant(readLength(in));
    case vkLengthList: {
        // 12 is the stored size of one length: a 4-byte type plus an 8-byte value.
        const quint32 n = in.count(12);
        QList<QTextLength> lengths;
        lengths.reserve(n);
        for (quint32 i = 0; i < n; ++i)
            lengths.append(readLength(in));
        return QVariant::fromValue(lengths);
    }
    case vkStringList: {
        const quint32 n = in.count(4);
        QStringList list;
        list.reserve(n);
        for (quint32 i = 0; i < n; ++i)
            list.append(in.string());
        return QVariant(list);
    }
    case vkVariantList: {
        // 1 is the kind byte that every stored value starts with.
        const quint32 n = in.count(1);
        QVariantList list;
        list.reserve(n);
        // Items are read one level deeper, matching the depth the writer used for them.
        for (quint32 i = 0; i < n; ++i)
            list.append(readValue(in, depth + 1));
        return QVariant(list);
    }
    case vkTab: {
        QTextOption::Tab tab;
        tab.position = boundedNumber(in.f64());
        // Only the two low bits are kept, so any byte maps to one of the four tab types.
        tab.type = QTextOption::TabType(in.u8() & 3);
        // Only the low 16 bits of the stored u32 become the delimiter character.
        tab.delimiter = QChar(char16_t(in.u32()));
        return QVariant::fromValue(tab);
    }
    default:
        throw CodecDamaged();
    }
}

// Returns whether the value was written. Every false path returns before anything is written to
// out. depth mirrors readValue's depth, so lists deeper than MaxValueDepth are dropped instead of
// stored.
bool writeValue(ByteWriter &out, const QVariant &value, int depth)
{
    const int type = value.userType();
    // Numbers the decoder would refuse are not stored (no document built
    // by the program holds one).
    switch (type) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
    case QMetaType::Double: case QMetaType::Float: {
        const double v = value.toDouble();
        if (!(v >= -MaxMagnitude && v <= MaxMagnitude))
            return false;
        break;
    }
    default:
        break;
    }
    switch (type) {
    case QMetaType::Bool: out.u8(vkBool); out.u8(value.toBool() ? 1 : 0); return true;
    case QMetaType::Int: out.u8(vkInt); out.i32(value.toInt()); return true;
    case QMetaType::UInt: out.u8(vkUInt); out.u32(value.toUInt()); return true;
    case QMetaType::LongLong: out.u8(vkInt64); out.i64(value.toLongLong()); return true;
    case QMetaType::Double: out.u8(vkDouble); out.f64(value.toDouble()); return true;
    case QMetaType::Float: out.u8(vkFloat); out.f64(double(value.toFloat())); return true;
    case QMetaType::QString: out.u8(vkString); out.string(value.toString()); return true;
    case QMetaType::QByteArray: out.u8(vkBytes); out.bytes(value.toByteArray()); return true;
    case QMetaType::QColor: out.u8(vkColor); writeColor(out, value.value<QColor>()); return true;
    case QMetaType::QBrush: out.u8(vkBrush); writeBrush(out, value.value<QBrush>()); return true;
    case QMetaType::QPen: {
        const QPen pen = value.value<QPen>();
        out.u8(vkPen);
        out.u8(quint8(pen.style()));
        out.u8(quint8(pen.capStyle() >> 4));
        out.u8(quint8(pen.joinStyle() >> 6));
        // Pen width and lengths are clamped rather than dropped, so the value always stays inside
        // what boundedNumber accepts on reading.
        out.f64(qBound(0.0, pen.widthF(), MaxMagnitude));
        writeBrush(out, pen.brush());
        return true;
    }
    case QMetaType::QTextLength: {
        const QTextLength length = value.value<QTextLength>();
        out.u8(vkLength);
        out.i32(length.type());
        out.f64(qBound(-MaxMagnitude, length.rawValue(), MaxMagnitude));
        return true;
    }
    case QMetaType::QStringList: {
        const QStringList list = value.toStringList();
        out.u8(vkStringList);
        out.u32(quint32(list.size()));
        for (const QString &s : list)
            out.string(s);
        return true;
    }
    case QMetaType::QVariantList: {
        if (depth >= MaxValueDepth)
            return false;
        const QVariantList list = value.toList();
        // Items are written into their own writer first, because the count written before them
        // must leave out the items writeValue refused. For example, [1, 5e6, "a"] is stored with
        // count 2.
        ByteWriter items;
        quint32 n = 0;
        for (const QVariant &item : list)
            n += writeValue(items, item, depth + 1) ? 1 : 0;
        out.u8(vkVariantList);
        out.u32(n);
        out.raw(items.data());
        return true;
    }
    default:
        break;
    }
    // Lists of lengths and tab stops have no fixed QMetaType enumerator, so they are matched by
    // their registered ids after the switch.
    if (type == qMetaTypeId<QList<QTextLength>>()) {
        const auto lengths = value.value<QList<QTextLength>>();
        out.u8(vkLengthList);
        out.u32(quint32(lengths.size()));
        for (const QTextLength &length : lengths) {
            out.i32(length.type());
            out.f64(qBound(-MaxMagnitude, length.rawValue(), MaxMagnitude));
        }
        return true;
    }
    if (type == qMetaTypeId<QTextOption::Tab>()) {
        const auto tab = value.value<QTextOption::Tab>();
        out.u8(vkTab);
        out.f64(qBound(-MaxMagnitude, tab.position, MaxMagnitude));
        out.u8(quint8(tab.type));
        out.u32(tab.delimiter.unicode());
        return true;
    }
    return false;
}

} // namespace

// Each property is encoded into a scratch writer, and its key and bytes are appended and counted
// only when writeValue succeeds, so n equals the number of pairs written. QMap iterates keys in
// ascending order, so equal formats give equal bytes; the document encoder relies on this when it
// shares formats by their bytes.
void WriteFormat(ByteWriter &out, const QTextFormat &format)
{
    const QMap<int, QVariant> properties = format.properties();
    ByteWriter values;
    quint32 n = 0;
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        if (it.key() == QTextFormat::ObjectIndex)
            continue;
        ByteWriter value;
        if (!writeValue(value, it.value(), 0))
            continue;
        values.i32(it.key());
        values.raw(value.data());
        ++n;
    }
    out.i32(format.type());
    out.u32(n);
    out.raw(values.data());
}

QTextFormat ReadFormat(ByteReader &in)
{
    const qint32 type = in.i32();
    // The type is checked before any property is read; it may range from InvalidFormat up to
    // 0xFFFF past UserFormat.
    if (type < QTextFormat::InvalidFormat || type > QTextFormat::UserFormat + 0xFFFF)
        throw CodecDamaged();
    QTextFormat format(type);
    // 6 is the fewest bytes one property takes: a 4-byte key, a kind byte and one value byte for a
    // bool.
    const quint32 n = in.count(6);
    for (quint32 i = 0; i < n; ++i) {
        const qint32 key = in.i32();
        // The value is read even for an ObjectIndex key so that the stream moves past it; the
        // property itself is then dropped.
        QVariant value = readValue(in, 0);
        if (key != QTextFormat::ObjectIndex)
            format.setProperty(key, value);
    }
    return format;
}
