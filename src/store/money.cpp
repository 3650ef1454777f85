/*
 * Holds the parts of Money that are not constexpr: the overflow exception, conversion from a
 * double, strict parsing and exact text. Products and quotients with doubles go through
 * fromDouble, so each is rounded once and range-checked in one place; any failure throws
 * EMoneyOverflow.
 */
#include "money.h"

#include <cmath>
#include <limits>

void Money::overflow(const char *operation)
{
    // The operation name fills %1 in the message.
    throw EMoneyOverflow(QStringLiteral("Desbordamiento de importe en una %1: el resultado supera el "
                                        "mayor importe que se puede calcular")
                             .arg(QString::fromLatin1(operation)));
}

Money Money::fromDouble(double value)
{
    // nearbyint rounds in the current rounding mode, which is always
    // round-to-nearest-even in this program.
    if (!std::isfinite(value) || std::fabs(value) > MaxUnits)
        overflow("operación con decimales");
    // The value is scaled to ten-thousandths, then rounded: 1032.79724 becomes 10327972.4, stored
    // as 10327972.
    return Money(qint64(std::nearbyint(value * double(Scale))));
}

std::optional<Money> Money::parse(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool negative = false;
    qsizetype i = 0;
    if (text[0] == u'-' || text[0] == u'+') {
        negative = text[0] == u'-';
        ++i;
    }
    quint64 whole = 0;
    int wholeDigits = 0;
    for (; i < text.size() && text[i].isDigit(); ++i, ++wholeDigits) {
        whole = whole * 10 + quint64(text[i].digitValue());
        // Checked after each digit, so a long run of digits stops as soon as the whole part passes
        // the limit.
        if (whole > quint64(std::numeric_limits<qint64>::max() / Scale))
            return std::nullopt;
    }
    qint64 fraction = 0;
    int fractionDigits = 0;
    if (i < text.size() && text[i] == u'.') {
        for (++i; i < text.size() && text[i].isDigit(); ++i, ++fractionDigits) {
            // A fifth decimal rejects the text rather than rounding it.
            if (fractionDigits == 4)
                return std::nullopt;
            fraction = fraction * 10 + text[i].digitValue();
        }
    }
    // Rejects trailing characters and a text without digits, such as "-" or ".".
    if (i != text.size() || wholeDigits + fractionDigits == 0)
        return std::nullopt;
    // Pads the fraction to four places: "12.5" gives fraction 5, then 5000, and raw 125000.
    for (int d = fractionDigits; d < 4; ++d)
        fraction *= 10;
    const qint64 raw = qint64(whole) * Scale + fraction;
    return Money(negative ? -raw : raw);
}

QString Money::toString() const
{
    // The magnitude is taken in unsigned arithmetic, so the most negative count does not overflow
    // on negation.
    const quint64 magnitude = m_raw < 0 ? quint64(0) - quint64(m_raw) : quint64(m_raw);
    // A raw count of -125000 gives magnitude 125000, then "12" and "5000", and finally "-12.5000".
    QString text = QString::number(magnitude / Scale) + u'.'
                   + QStringLiteral("%1").arg(magnitude % Scale, 4, 10, QLatin1Char('0'));
    return m_raw < 0 ? u'-' + text : text;
}

Money Money::operator*(double factor) const { return fromDouble(toDouble() * factor); }

Money Money::operator/(double divisor) const { return fromDouble(toDouble() / divisor); }
