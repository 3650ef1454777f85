/*
 * Turns number text typed by the user into one plain C-notation string, reads doubles, money and
 * integers from it, and writes the text an editor starts from. canonicalNumberText holds all the
 * separator and sign logic; the three read functions only parse its result, so every reading
 * follows the same rule. numberEditText goes the other way: no grouping, trailing fraction zeros
 * trimmed, point turned into a comma.
 */
#include "numberinput.h"

#include <QLocale>
#include <cmath>

namespace {

bool isBlank(QChar c)
{
    return c.isSpace() || c == QChar(0x00A0) || c == QChar(0x202F);
}

bool isDecoration(QChar c)
{
    return isBlank(c) || c == u'%' || c == QChar(0x20AC);
}

bool allDigits(QStringView s)
{
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// "2.500.000" → "2500000" when the points group by three; none otherwise.
std::optional<QString> ungrouped(QStringView integerPart)
{
    const QList<QStringView> groups = integerPart.split(u'.');
    const QStringView first = groups.first();
    // The first group must be one to three digits with no leading zero, so "0.125" and "1234.5"
    // are not taken as grouped and fall to the decimal-point reading; later groups need exactly
    // three digits.
    if (first.isEmpty() || first.size() > 3 || first.front() == u'0' || !allDigits(first))
        return std::nullopt;
    QString digits = first.toString();
    for (qsizetype i = 1; i < groups.size(); ++i) {
        if (groups[i].size() != 3 || !allDigits(groups[i]))
            return std::nullopt;
        digits += groups[i];
    }
    return digits;
}

QString trimmedZeros(QString text)
{
    // Without a point every zero is an integer digit, so "100" stays "100".
    if (!text.contains(u'.'))
        return text;
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

} // namespace

std::optional<QString> canonicalNumberText(QStringView text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && isDecoration(text[begin]))
        ++begin;
    while (end > begin && isDecoration(text[end - 1]))
        --end;
    QStringView s = text.mid(begin, end - begin);
    QString sign;
    // U+2212 MINUS SIGN counts as '-'; '+' is dropped, so "+5" and "5" give the same text.
    if (!s.isEmpty() && (s.front() == u'-' || s.front() == u'+' || s.front() == QChar(0x2212))) {
        if (s.front() != u'+')
            sign = QStringLiteral("-");
        s = s.mid(1);
        while (!s.isEmpty() && isBlank(s.front()))
            s = s.mid(1);
    }
    if (s.count(u',') > 1)
        return std::nullopt;
    QStringView integerPart = s, fraction;
    const qsizetype comma = s.indexOf(u',');
    const qsizetype points = s.count(u'.');
    // A comma fixes the decimal place; otherwise a single point is decimal only when the whole
    // text does not group by three: "1.000" is 1000, "1.5" is 1.5.
    if (comma >= 0) {
        integerPart = s.left(comma);
        fraction = s.mid(comma + 1);
    } else if (points == 1 && !ungrouped(s)) {
        // A lone point that does not group thousands is a decimal point.
        const qsizetype point = s.indexOf(u'.');
        integerPart = s.left(point);
        fraction = s.mid(point + 1);
    }
    QString digits;
    // Any point left in the integer part must group by three: "1.000,5" gives "1000", then
    // "1000.5"; "1.5.0" reaches here and is refused.
    if (integerPart.contains(u'.')) {
        const auto plain = ungrouped(integerPart);
        if (!plain)
            return std::nullopt;
        digits = *plain;
    } else {
        if (!allDigits(integerPart))
            return std::nullopt;
        digits = integerPart.toString();
    }
    // A bare sign or a lone comma has no digits and is refused; ",5" gets the integer digit "0"
    // and becomes "0.5".
    if (!allDigits(fraction) || (digits.isEmpty() && fraction.isEmpty()))
        return std::nullopt;
    if (digits.isEmpty())
        digits = QStringLiteral("0");
    QString result = sign + digits;
    if (!fraction.isEmpty())
        result += u'.' + fraction.toString();
    return result;
}

std::optional<double> readNumberText(QStringView text)
{
    const auto canonical = canonicalNumberText(text);
    if (!canonical)
        return std::nullopt;
    bool ok = false;
    // The canonical text always uses '.', so the C locale parses it whatever the user's locale is.
    const double d = QLocale::c().toDouble(*canonical, &ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

std::optional<Money> readMoneyText(QStringView text)
{
    const auto canonical = canonicalNumberText(text);
    if (!canonical)
        return std::nullopt;
    // Money::parse is tried first so that decimals are read exactly; the double reading serves
    // only when it refuses, and only below a magnitude of 9.2e14.
    if (const auto exact = Money::parse(*canonical))
        return exact;
    const auto d = readNumberText(text);
    if (!d || std::fabs(*d) >= 9.2e14)
        return std::nullopt;
    return Money::fromDouble(*d);
}

std::optional<qint64> readIntegerText(QStringView text)
{
    const auto canonical = canonicalNumberText(text);
    if (!canonical)
        return std::nullopt;
    const qsizetype point = canonical->indexOf(u'.');
    // A fraction of only zeros is accepted: "3,0" is canonical "3.0" and reads 3, while "2,5"
    // leaves "5" and gives none.
    if (point >= 0 && !canonical->mid(point + 1).remove(u'0').isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 n = QStringView(*canonical).left(point >= 0 ? point : canonical->size()).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

bool isNumberInputText(QStringView text)
{
    for (QChar c : text)
        if (!(c.isDigit() && c.unicode() < 128) && c != u'.' && c != u',' && c != u'-' && c != u'+'
            && c != QChar(0x2212) && !isDecoration(c))
            return false;
    return true;
}

QString numberEditText(double value)
{
    if (!std::isfinite(value))
        return QString();
    // Fifteen significant digits: the decimal the user typed, not its binary neighbour.
    const int decimals = qMax(0, 14 - int(std::floor(std::log10(std::fabs(value) + 1))));
    QString text = trimmedZeros(QLocale::c().toString(value, 'f', decimals));
    // A tiny negative value rounds to "-0.000…", which trimming turns into "-0"; it is written as
    // "0".
    if (text == u"-0")
        text = QStringLiteral("0");
    return text.replace(u'.', u',');
}

QString numberEditText(Money value)
{
    return trimmedZeros(value.toString()).replace(u'.', u',');
}
