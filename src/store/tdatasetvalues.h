#pragma once
// Value helpers shared by the files of TDataSet: identifier quoting, the
// declared-type mapping, SQLite's value order, and small scope guards.

#include "tfield.h"

#include <QString>
#include <QVariant>

namespace DataSetValues {

inline QString quoteIdent(const QString &name)
{
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// Maps a declared column type of the plan schema to a field type; a TEXT
// with a size is a Text of that size, without one a Memo (MEMO columns are
// declared TEXT).
inline TFieldType typeFromDecl(const QString &decl, int *size)
{
    const QString d = decl.trimmed().toUpper();
    const qsizetype paren = d.indexOf(u'(');
    const QString base = (paren >= 0 ? d.left(paren) : d).trimmed();
    *size = 0;
    if (paren >= 0) {
        const qsizetype close = d.indexOf(u')', paren);
        *size = d.mid(paren + 1, close > paren ? close - paren - 1 : -1).trimmed().toInt();
    }
    if (base == u"CURRENCY" || base == u"MONEY")
        return TFieldType::Money;
    if (base == u"DOUBLE" || base == u"REAL" || base == u"FLOAT" || base == u"NUMERIC" || base == u"DECIMAL")
        return TFieldType::Double;
    if (base == u"INTEGER" || base == u"INT" || base == u"LONG" || base == u"BIGINT" || base == u"COUNTER"
        || base == u"AUTOINCREMENT")
        return TFieldType::Integer;
    if (base == u"SMALLINT" || base == u"SHORT")
        return TFieldType::SmallInt;
    if (base == u"BYTE" || base == u"TINYINT")
        return TFieldType::Byte;
    if (base == u"YESNO" || base == u"BIT" || base == u"BOOLEAN" || base == u"BOOL" || base == u"LOGICAL")
        return TFieldType::Boolean;
    if (base == u"OLEOBJECT" || base == u"BLOB" || base == u"LONGBINARY" || base == u"BINARY" || base == u"IMAGE")
        return TFieldType::Blob;
    if ((base == u"TEXT" || base.contains(u"CHAR")) && *size > 0)
        return TFieldType::Text;
    *size = 0;
    return TFieldType::Memo;
}

inline int valueRank(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return 0;
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
    case QMetaType::Double:
    case QMetaType::Float:
        return 1;
    case QMetaType::QByteArray:
        return 3;
    default:
        return 2;
    }
}

// The order SQLite gives: NULL, then numbers, then texts, then blobs.
inline int compareValues(const QVariant &a, const QVariant &b)
{
    const int ra = valueRank(a), rb = valueRank(b);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    switch (ra) {
    case 0:
        return 0;
    case 1:
        if (a.typeId() != QMetaType::Double && b.typeId() != QMetaType::Double
            && a.typeId() != QMetaType::Float && b.typeId() != QMetaType::Float) {
            const qint64 x = a.toLongLong(), y = b.toLongLong();
            return x < y ? -1 : (x > y ? 1 : 0);
        } else {
            const double x = a.toDouble(), y = b.toDouble();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
    case 3: {
        const QByteArray x = a.toByteArray(), y = b.toByteArray();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    default: {
        const int c = a.toString().compare(b.toString(), Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    }
}

inline bool sameValue(const QVariant &a, const QVariant &b) { return compareValues(a, b) == 0; }

inline bool isNullValue(const QVariant &v) { return !v.isValid() || v.isNull(); }

// Points reads of field values at one row for the guard's lifetime.
class ReadRow {
public:
    ReadRow(const QVariantList *&slot, const QVariantList *row) : m_slot(slot), m_old(slot) { slot = row; }
    ~ReadRow() { m_slot = m_old; }
    ReadRow(const ReadRow &) = delete;
    ReadRow &operator=(const ReadRow &) = delete;

private:
    const QVariantList *&m_slot;
    const QVariantList *m_old;
};

// Raises a flag (or counter) for the guard's lifetime.
template<typename T>
class Raise {
public:
    Raise(T &value, T raised) : m_value(value), m_old(value) { value = raised; }
    ~Raise() { m_value = m_old; }
    Raise(const Raise &) = delete;
    Raise &operator=(const Raise &) = delete;

private:
    T &m_value;
    T m_old;
};

} // namespace DataSetValues
