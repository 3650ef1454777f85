#pragma once
// Money: an exact amount with four decimals, the plan database's CURRENCY.
//
// A Money is a signed 64-bit count of ten-thousandths (1032.7972 is 10327972).
// Addition, subtraction and negation are exact. Products and quotients with
// doubles are computed in double precision and then rounded by round4: to the
// nearest ten-thousandth, halves to even (banker's rounding). Nothing else
// rounds. Formatting for display is not this type's business (see
// numberformat.h); toString() gives the exact decimal text.

#include <QString>
#include <QtGlobal>
#include <compare>
#include <optional>

class Money {
public:
    constexpr Money() = default;

    static constexpr Money fromRaw(qint64 tenThousandths) { return Money(tenThousandths); }
    static constexpr Money fromUnits(qint64 units) { return Money(units * Scale); }
    // round4 of a double: nearest ten-thousandth, halves to even.
    static Money fromDouble(double value);

    // Parses an exact decimal text: optional sign, digits, optional "." and
    // at most four decimals ("-12.5", "1032.7972", "7"). Anything else, or an
    // amount outside the 64-bit range, gives no value.
    static std::optional<Money> parse(QStringView text);

    constexpr qint64 raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / Scale; }
    constexpr bool isZero() const { return m_raw == 0; }

    // Exact decimal text with four decimals and "." as separator: "-12.5000".
    QString toString() const;

    constexpr Money operator-() const { return Money(-m_raw); }
    constexpr Money operator+(Money o) const { return Money(m_raw + o.m_raw); }
    constexpr Money operator-(Money o) const { return Money(m_raw - o.m_raw); }
    constexpr Money &operator+=(Money o) { m_raw += o.m_raw; return *this; }
    constexpr Money &operator-=(Money o) { m_raw -= o.m_raw; return *this; }

    // round4(amount × factor) and round4(amount / divisor).
    Money operator*(double factor) const;
    Money operator/(double divisor) const;
    Money operator*(qint64 count) const { return Money(m_raw * count); }

    constexpr auto operator<=>(const Money &) const = default;

    static constexpr qint64 Scale = 10000;

private:
    constexpr explicit Money(qint64 raw) : m_raw(raw) {}
    qint64 m_raw = 0;
};

// The rounding of every money figure: nearest ten-thousandth, halves to even.
inline Money round4(double value) { return Money::fromDouble(value); }
