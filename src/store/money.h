#pragma once
// Money: an exact amount with four decimals, the plan database's CURRENCY.
//
// A Money is a signed 64-bit count of ten-thousandths (1032.7972 is 10327972).
// Addition, subtraction and negation are exact. Products and quotients with
// doubles are computed in double precision and then rounded by round4: to the
// nearest ten-thousandth, halves to even (banker's rounding). Nothing else
// rounds. Formatting for display is not this type's business (see
// numberformat.h); toString() gives the exact decimal text.
//
// Overflow: no operation wraps round or saturates. An addition, subtraction,
// negation or integer product whose result does not fit the 64-bit count,
// and a double (a product, a quotient, round4) that is not a number, is
// infinite or lies outside ±MaxUnits, throws EMoneyOverflow, an EOrvalia
// whose message names the operation; the financial table being generated
// reports it as its generation error. The full range is about ±922 billion
// million units; the amounts a user can enter are far smaller (see
// TField::kMaxAmount), so only damaged or hostile plans reach it.

#include "errors.h"

#include <QString>
#include <QtGlobal>
#include <compare>
#include <optional>

// The result of a money operation does not fit the 64-bit count.
class EMoneyOverflow : public EOrvalia {
public:
    using EOrvalia::EOrvalia;
};

class Money {
public:
    constexpr Money() = default;

    static constexpr Money fromRaw(qint64 tenThousandths) { return Money(tenThousandths); }
    // Throws EMoneyOverflow outside the range.
    static constexpr Money fromUnits(qint64 units) { return Money(units) * Scale; }
    // round4 of a double: nearest ten-thousandth, halves to even. Throws
    // EMoneyOverflow for NaN, an infinity or a value outside ±MaxUnits.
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

    // Exact; each throws EMoneyOverflow when the result does not fit.
    constexpr Money operator-() const { return Money(0) - *this; }
    constexpr Money operator+(Money o) const
    {
        qint64 r = 0;
        if (__builtin_add_overflow(m_raw, o.m_raw, &r))
            overflow("suma");
        return Money(r);
    }
    constexpr Money operator-(Money o) const
    {
        qint64 r = 0;
        if (__builtin_sub_overflow(m_raw, o.m_raw, &r))
            overflow("resta");
        return Money(r);
    }
    constexpr Money &operator+=(Money o) { return *this = *this + o; }
    constexpr Money &operator-=(Money o) { return *this = *this - o; }

    // round4(amount × factor) and round4(amount / divisor); a quotient by
    // zero is infinite and throws as any other overflow.
    Money operator*(double factor) const;
    Money operator/(double divisor) const;
    constexpr Money operator*(qint64 count) const
    {
        qint64 r = 0;
        if (__builtin_mul_overflow(m_raw, count, &r))
            overflow("multiplicación");
        return Money(r);
    }

    constexpr auto operator<=>(const Money &) const = default;

    static constexpr qint64 Scale = 10000;
    // The largest magnitude, in units, that fromDouble accepts: below the
    // 64-bit count (9.22e14 units) with room for rounding.
    static constexpr double MaxUnits = 9.2e14;

private:
    constexpr explicit Money(qint64 raw) : m_raw(raw) {}
    // Throws EMoneyOverflow for the named operation.
    [[noreturn]] static void overflow(const char *operation);
    qint64 m_raw = 0;
};

// The rounding of every money figure: nearest ten-thousandth, halves to even.
inline Money round4(double value) { return Money::fromDouble(value); }
