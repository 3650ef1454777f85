/*
 * Reads, compares, prints and adds the tagged cell value. Each accessor returns its member only
 * for its own kind, so the union is never read through a member that was not set. tryAdd chooses
 * the result kind: any double gives a double, two integers give an integer, and otherwise the
 * result is money in raw units. Every exact step is checked for overflow, and operator+ turns a
 * failure into ECellAddition.
 */
#include "cellvalue.h"

#include <charconv>
#include <cmath>

QString TCellValue::text() const
{
    return m_kind == Kind::Text ? m_text->text : QString();
}

qint64 TCellValue::integer() const
{
    return m_kind == Kind::Integer ? m_int : 0;
}

Money TCellValue::money() const
{
    return m_kind == Kind::Money ? Money::fromRaw(m_int) : Money();
}

double TCellValue::floating() const
{
    return m_kind == Kind::Double ? m_double : 0.0;
}

bool TCellValue::operator==(const TCellValue &other) const
{
    if (m_kind != other.m_kind)
        return false;
    switch (m_kind) {
    case Kind::Empty: return true;
    // Texts compare by content, so two values built apart from the same string are equal.
    case Kind::Text: return m_text->text == other.m_text->text;
    case Kind::Integer:
    case Kind::Money: return m_int == other.m_int;
    case Kind::Double: return m_double == other.m_double;
    }
    return false;
}

double TCellValue::toDouble() const
{
    switch (kind()) {
    case Kind::Integer: return double(integer());
    case Kind::Money: return money().toDouble();
    case Kind::Double: return floating();
    default: return 0.0;
    }
}

static QString shortestDouble(double value)
{
    // Non-finite values go through QString::number; to_chars without a format gives the shortest
    // text that reads back as the same double.
    if (!std::isfinite(value))
        return QString::number(value);
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

QString TCellValue::toString() const
{
    switch (kind()) {
    case Kind::Empty: return QString();
    case Kind::Text: return text();
    case Kind::Integer: return QString::number(integer());
    case Kind::Money: {
        QString s = money().toString();
        // Zeros are chopped first and then a bare point, so "7.0000" ends as "7" and "12.5000" as
        // "12.5".
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
        return s;
    }
    case Kind::Double: return shortestDouble(floating());
    }
    return QString();
}

std::optional<TCellValue> TCellValue::tryAdd(const TCellValue &other) const
{
    if (!isNumeric() || !other.isNumeric())
        return std::nullopt;
    if (isDouble() || other.isDouble())
        return TCellValue(toDouble() + other.toDouble());
    if (isInteger() && other.isInteger()) {
        qint64 sum;
        if (__builtin_add_overflow(integer(), other.integer(), &sum))
            return std::nullopt;
        return TCellValue(sum);
    }
    // At least one side is money: the integer side counts whole units.
    qint64 raw[2];
    // Each integer side is multiplied by Money::Scale into money's raw units. If either that
    // product or the final sum leaves the 64-bit range, no value is given.
    const TCellValue *sides[2] = {this, &other};
    for (int i = 0; i < 2; ++i) {
        if (sides[i]->isMoney())
            raw[i] = sides[i]->money().raw();
        else if (__builtin_mul_overflow(sides[i]->integer(), Money::Scale, &raw[i]))
            return std::nullopt;
    }
    qint64 sum;
    if (__builtin_add_overflow(raw[0], raw[1], &sum))
        return std::nullopt;
    return TCellValue(Money::fromRaw(sum));
}

TCellValue TCellValue::operator+(const TCellValue &other) const
{
    if (auto sum = tryAdd(other))
        return *sum;
    throw ECellAddition();
}
