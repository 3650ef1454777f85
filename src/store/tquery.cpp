#include "tquery.h"

#include <algorithm>
#include <cmath>

TQuery::TQuery(SqliteDatabase *db) : m_db(db) {}

void TQuery::setConnection(SqliteDatabase *db)
{
    close();
    m_db = db;
}

void TQuery::setSQL(const QString &sql)
{
    close();
    m_sql = sql;
}

const QString &TQuery::sql() const { return m_sql; }

void TQuery::setParams(const QVariantList &params) { m_params = params; }

namespace {

// The key of a query in the connection's result cache: its text and the
// type and value of each parameter.
QString resultKey(const QString &sql, const QVariantList &params)
{
    QString key = sql;
    for (const QVariant &param : params) {
        key += u'\x1f';
        key += QString::number(param.isNull() ? 0 : param.typeId());
        key += u':';
        key += param.typeId() == QMetaType::QByteArray ? QString::fromLatin1(param.toByteArray().toHex())
                                                        : param.toString();
    }
    return key;
}

} // namespace

void TQuery::open()
{
    close();
    if (!m_db)
        throw EDatabaseError(QStringLiteral("La consulta no tiene conexión"));
    const bool cached = m_db->resultCacheEnabled();
    const QString key = cached ? resultKey(m_sql, m_params) : QString();
    if (const SqliteResult *result = cached ? m_db->cachedResult(key) : nullptr) {
        m_names = result->names;
        m_declTypes = result->declTypes;
        m_values = result->values;
        m_rowCount = result->rowCount;
    } else {
        SqliteStatement stmt(*m_db, m_sql);
        stmt.bind(m_params);
        // The columns are named after the first step: a statement kept for
        // reuse from before its table was dropped and created again is
        // prepared anew by that step, and its "*" may then stand for other
        // columns.
        bool row = stmt.step();
        const int columns = stmt.columnCount();
        for (int i = 0; i < columns; ++i) {
            m_names << stmt.columnName(i);
            m_declTypes << stmt.columnDeclType(i);
        }
        for (; row; row = stmt.step()) {
            for (int i = 0; i < columns; ++i)
                m_values.append(stmt.column(i));
            ++m_rowCount;
        }
        if (cached && stmt.readOnly())
            m_db->storeResult(key, SqliteResult{m_names, m_declTypes, m_values, m_rowCount});
    }
    m_active = true;
    m_cur = 0;
    m_bof = true;
}

void TQuery::close()
{
    // Released, not cleared: a result shared with the connection's cache
    // would otherwise leave an empty copy of its full capacity behind.
    m_names = {};
    m_declTypes = {};
    m_values = {};
    m_rowCount = 0;
    m_active = false;
    m_cur = 0;
    m_bof = true;
}

bool TQuery::active() const { return m_active; }

void TQuery::first()
{
    m_cur = 0;
    m_bof = true;
}

void TQuery::next()
{
    if (m_cur < m_rowCount)
        ++m_cur;
    m_bof = false;
}

void TQuery::prior()
{
    if (m_cur > 0)
        --m_cur;
    else
        m_bof = true;
}

void TQuery::last()
{
    m_cur = m_rowCount == 0 ? 0 : m_rowCount - 1;
    m_bof = m_rowCount == 0;
}

void TQuery::setRecNo(int index)
{
    m_cur = std::clamp(index, 0, m_rowCount);
    m_bof = m_cur == 0;
}

bool TQuery::eof() const { return m_cur >= m_rowCount; }

bool TQuery::bof() const { return m_bof; }

int TQuery::recordCount() const { return m_rowCount; }

int TQuery::recNo() const { return m_cur; }

int TQuery::fieldCount() const { return int(m_names.size()); }

QString TQuery::fieldName(int index) const { return m_names.value(index); }

int TQuery::fieldIndex(QStringView name) const
{
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names[i] == name)
            return i;
    return -1;
}

QString TQuery::fieldDeclType(int index) const { return m_declTypes.value(index); }

int TQuery::requireField(QStringView name) const
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw EDatabaseError(QStringLiteral("La consulta no tiene el campo ") + name.toString());
    return index;
}

QVariant TQuery::value(int index) const
{
    if (eof() || index < 0 || index >= fieldCount())
        return QVariant();
    return m_values[size_t(m_cur) * size_t(m_names.size()) + size_t(index)];
}

bool TQuery::isNull(int index) const { return value(index).isNull(); }

// A text or bytes where a number is read is never taken as 0.
const QVariant &TQuery::requireNumber(int index, const QVariant &v) const
{
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray)
        throw EDatabaseError(QStringLiteral("Archivo no válido: valor no numérico en ") + fieldName(index));
    return v;
}

qint64 TQuery::asInteger(int index) const
{
    const QVariant v = requireNumber(index, value(index));
    // A computed float (AVG, a product with a rate) is rounded, never truncated.
    if (v.typeId() == QMetaType::Double)
        return qRound64(v.toDouble());
    return v.toLongLong();
}

double TQuery::asFloat(int index) const { return requireNumber(index, value(index)).toDouble(); }

Money TQuery::asMoney(int index) const
{
    const QVariant v = requireNumber(index, value(index));
    // A computed money expression may come back as a floating ten-thousandths
    // count (SUM over a product with a rate…): it is rounded, never truncated.
    // The count itself is rounded, halves to even: dividing it by the scale
    // first would lose the exact half.
    if (v.typeId() == QMetaType::Double) {
        const double count = std::nearbyint(v.toDouble());
        if (!std::isfinite(count) || std::fabs(count) >= 9.2e18)
            return Money::fromDouble(v.toDouble() / Money::Scale);
        return Money::fromRaw(qint64(count));
    }
    return Money::fromRaw(v.toLongLong());
}

QString TQuery::asString(int index) const
{
    const QVariant v = value(index);
    if (v.isNull())
        return QString();
    if (fieldDeclType(index).compare(QLatin1String("CURRENCY"), Qt::CaseInsensitive) == 0) {
        // The text of a money amount drops the trailing zeros of its decimals.
        QString text = asMoney(index).toString();
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
        return text;
    }
    return v.toString();
}

bool TQuery::isNull(QStringView name) const { return isNull(requireField(name)); }
QVariant TQuery::value(QStringView name) const { return value(requireField(name)); }
qint64 TQuery::asInteger(QStringView name) const { return asInteger(requireField(name)); }
double TQuery::asFloat(QStringView name) const { return asFloat(requireField(name)); }
Money TQuery::asMoney(QStringView name) const { return asMoney(requireField(name)); }
QString TQuery::asString(QStringView name) const { return asString(requireField(name)); }
