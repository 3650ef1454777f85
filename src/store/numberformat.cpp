#include "numberformat.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>

namespace {

// A number as decimal digits: sign, integer digits without leading zeros
// (empty for a magnitude below one) and fraction digits.
struct Decimal {
    bool negative = false;
    QByteArray whole;
    QByteArray fraction;

    bool isZero() const
    {
        for (char c : whole)
            if (c != '0')
                return false;
        for (char c : fraction)
            if (c != '0')
                return false;
        return true;
    }
};

QByteArray unsignedDigits(quint64 magnitude)
{
    return magnitude == 0 ? QByteArray() : QByteArray::number(magnitude);
}

Decimal decimalOf(qint64 value)
{
    Decimal d;
    d.negative = value < 0;
    d.whole = unsignedDigits(d.negative ? quint64(0) - quint64(value) : quint64(value));
    return d;
}

Decimal decimalOf(Money value)
{
    const qint64 raw = value.raw();
    const quint64 magnitude = raw < 0 ? quint64(0) - quint64(raw) : quint64(raw);
    Decimal d;
    d.negative = raw < 0;
    d.whole = unsignedDigits(magnitude / Money::Scale);
    d.fraction = QByteArray::number(magnitude % Money::Scale).rightJustified(4, '0');
    return d;
}

// The double to 15 significant digits (all a double holds reliably), as digits.
Decimal decimalOf(double value)
{
    Decimal d;
    d.negative = std::signbit(value);
    // d.dddddddddddddde±x…, whatever the C library's locale.
    const QByteArray text = QByteArray::number(std::fabs(value), 'e', 14);
    const qsizetype e = text.indexOf('e');
    QByteArray digits;
    for (char c : text.left(e < 0 ? text.size() : e))
        if (c >= '0' && c <= '9')
            digits.append(c);
    const int exponent = e < 0 ? 0 : text.mid(e + 1).toInt();
    // The first digit stands for 10^exponent.
    const int wholeCount = exponent + 1;
    if (wholeCount <= 0) {
        d.fraction = QByteArray(-wholeCount, '0') + digits;
    } else if (wholeCount >= digits.size()) {
        d.whole = digits + QByteArray(wholeCount - digits.size(), '0');
    } else {
        d.whole = digits.left(wholeCount);
        d.fraction = digits.mid(wholeCount);
    }
    while (!d.whole.isEmpty() && d.whole.front() == '0')
        d.whole.remove(0, 1);
    return d;
}

// Rounds to the given number of decimals, half away from zero (the digits
// are the magnitude, so a first dropped digit of 5 or more rounds up), and
// pads the fraction to exactly that many digits.
void roundTo(Decimal &d, int decimals)
{
    if (d.fraction.size() <= decimals) {
        d.fraction = d.fraction.leftJustified(decimals, '0');
        return;
    }
    const bool up = d.fraction.at(decimals) >= '5';
    d.fraction.truncate(decimals);
    if (!up)
        return;
    for (qsizetype i = d.fraction.size() - 1; i >= 0; --i) {
        if (d.fraction[i] != '9') {
            d.fraction[i] = char(d.fraction[i] + 1);
            return;
        }
        d.fraction[i] = '0';
    }
    for (qsizetype i = d.whole.size() - 1; i >= 0; --i) {
        if (d.whole[i] != '9') {
            d.whole[i] = char(d.whole[i] + 1);
            return;
        }
        d.whole[i] = '0';
    }
    d.whole.prepend('1');
}

// Splits a mask at the ';' that stand outside quoted text.
QStringList sectionsOf(const QString &mask)
{
    QStringList sections;
    QString current;
    QChar quote;
    for (QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            sections.append(current);
            current.clear();
            continue;
        }
        current.append(c);
    }
    sections.append(current);
    return sections;
}

// What one section asks for.
struct SectionLayout {
    int wholePlaces = 0;    // '0' and '#' before the decimal point
    int minWhole = 0;       // places from the first '0' to the decimal point
    int fractionPlaces = 0; // '0' and '#' after the decimal point
    int minFraction = 0;    // places up to the last '0' after the point
    bool grouping = false;
};

SectionLayout layoutOf(const QString &section)
{
    SectionLayout layout;
    bool afterPoint = false;
    int firstZero = -1;
    QChar quote;
    for (QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'0' || c == u'#') {
            if (afterPoint) {
                ++layout.fractionPlaces;
                if (c == u'0')
                    layout.minFraction = layout.fractionPlaces;
            } else {
                if (c == u'0' && firstZero < 0)
                    firstZero = layout.wholePlaces;
                ++layout.wholePlaces;
            }
        } else if (c == u'.') {
            afterPoint = true;
        } else if (c == u',' && !afterPoint) {
            layout.grouping = true;
        }
    }
    if (firstZero >= 0)
        layout.minWhole = layout.wholePlaces - firstZero;
    return layout;
}

// A mask taken apart: its sections and what each asks for.
struct ParsedMask {
    QStringList sections;
    SectionLayout layouts[3];
    bool hasNegative = false;
    bool hasZero = false;
};

// Masks are taken apart once per thread: a table formats thousands of cells
// through the same few masks.
const ParsedMask &parsedMask(const QString &mask)
{
    thread_local QHash<QString, ParsedMask> cache;
    const auto found = cache.constFind(mask);
    if (found != cache.cend())
        return *found;
    if (cache.size() >= 256)
        cache.clear();
    ParsedMask parsed;
    parsed.sections = sectionsOf(mask);
    for (qsizetype i = 0; i < std::min<qsizetype>(3, parsed.sections.size()); ++i)
        parsed.layouts[i] = layoutOf(parsed.sections.at(i));
    parsed.hasNegative = parsed.sections.size() >= 2 && !parsed.sections.at(1).isEmpty();
    parsed.hasZero = parsed.sections.size() >= 3 && !parsed.sections.at(2).isEmpty();
    return *cache.insert(mask, parsed);
}

// The locale's separators, asked of the locale once per thread and locale
// (the system locale answers each question under a lock).
struct Separators {
    QString group;
    QString point;
};

const Separators &separatorsOf(const QLocale &locale)
{
    thread_local QLocale cachedLocale(QLocale::c());
    thread_local Separators cached{cachedLocale.groupSeparator(), cachedLocale.decimalPoint()};
    if (!(locale == cachedLocale)) {
        cachedLocale = locale;
        cached = {locale.groupSeparator(), locale.decimalPoint()};
    }
    return cached;
}

// Writes the rounded magnitude d through one section.
QString render(const Decimal &d, const QString &section, const SectionLayout &layout,
               const Separators &separators)
{
    QByteArray whole = d.whole;
    if (whole.size() < layout.minWhole)
        whole = QByteArray(layout.minWhole - whole.size(), '0') + whole;
    QByteArray fraction = d.fraction;
    while (fraction.size() > layout.minFraction && fraction.endsWith('0'))
        fraction.chop(1);

    const QString &groupSeparator = separators.group;
    QString out;
    out.reserve(section.size() + whole.size() * 2 + fraction.size());
    const qsizetype wholeCount = whole.size();
    auto emitWholeDigit = [&](qsizetype j) {
        out.append(QLatin1Char(whole[j]));
        const qsizetype remaining = wholeCount - 1 - j;
        if (layout.grouping && remaining > 0 && remaining % 3 == 0)
            out.append(groupSeparator);
    };
    // Digits beyond the placeholders go out at the first placeholder.
    const qsizetype extra = wholeCount - layout.wholePlaces;
    auto emitExtraDigits = [&]() {
        for (qsizetype j = 0; j < extra; ++j)
            emitWholeDigit(j);
    };

    int wholePlace = 0;
    int fractionPlace = 0;
    bool afterPoint = false;
    QChar quote;
    for (QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out.append(c);
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'0' || c == u'#') {
            if (afterPoint) {
                if (fractionPlace < fraction.size())
                    out.append(QLatin1Char(fraction[fractionPlace]));
                ++fractionPlace;
            } else {
                if (wholePlace == 0)
                    emitExtraDigits();
                const qsizetype j = wholePlace + extra;
                if (j >= 0)
                    emitWholeDigit(j);
                ++wholePlace;
            }
        } else if (c == u'.') {
            if (afterPoint)
                continue;
            afterPoint = true;
            if (layout.wholePlaces == 0)
                emitExtraDigits();
            if (!fraction.isEmpty())
                out.append(separators.point);
        } else if (c != u',') {
            out.append(c);
        }
    }
    return out;
}

QString format(Decimal d, const QString &mask, const QLocale &locale)
{
    const ParsedMask &parsed = parsedMask(mask);
    int index = d.negative && parsed.hasNegative ? 1 : 0;
    roundTo(d, parsed.layouts[index].fractionPlaces);
    bool minus = d.negative && !parsed.hasNegative;
    if (d.isZero()) {
        minus = false;
        if (parsed.hasZero || index != 0) {
            index = parsed.hasZero ? 2 : 0;
            roundTo(d, parsed.layouts[index].fractionPlaces);
        }
    }
    const QString text = render(d, parsed.sections.at(index), parsed.layouts[index], separatorsOf(locale));
    return minus ? u'-' + text : text;
}

// The value's own text: '-' when negative, digits, and the fraction without
// trailing zeros after the locale's decimal separator.
QString plainText(Decimal d, const QLocale &locale)
{
    while (d.fraction.endsWith('0'))
        d.fraction.chop(1);
    QString text = d.whole.isEmpty() ? QStringLiteral("0") : QString::fromLatin1(d.whole);
    if (!d.fraction.isEmpty())
        text += locale.decimalPoint() + QString::fromLatin1(d.fraction);
    return d.negative && !d.isZero() ? u'-' + text : text;
}

} // namespace

QString FormatNumberMask(double value, const QString &mask, const QLocale &locale)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (mask.isEmpty()) {
        // Plain text keeps the 15 significant digits but drops what the
        // binary form adds beyond them.
        QString text = QString::number(value, 'g', 15);
        if (text.contains(u'e'))
            return text.replace(u'.', locale.decimalPoint());
        return plainText(decimalOf(value), locale);
    }
    return format(decimalOf(value), mask, locale);
}

QString FormatNumberMask(Money value, const QString &mask, const QLocale &locale)
{
    return mask.isEmpty() ? plainText(decimalOf(value), locale)
                          : format(decimalOf(value), mask, locale);
}

QString FormatNumberMask(qint64 value, const QString &mask, const QLocale &locale)
{
    return mask.isEmpty() ? plainText(decimalOf(value), locale)
                          : format(decimalOf(value), mask, locale);
}

QString FormatMoney(Money amount, const QLocale &locale)
{
    // The currency's decimals are those the locale shows for zero.
    const QString zero = locale.toCurrencyString(0.0);
    int decimals = 0;
    const qsizetype point = zero.indexOf(locale.decimalPoint());
    if (point >= 0)
        for (qsizetype i = point + locale.decimalPoint().size();
             i < zero.size() && zero.at(i) == u'0'; ++i)
            ++decimals;
    const QString mask = decimals > 0 ? QStringLiteral("#,##0.") + QString(decimals, u'0')
                                      : QStringLiteral("#,##0");
    const QString digits = FormatNumberMask(amount < Money() ? -amount : amount, mask, locale);
    const bool negative = amount < Money() && digits.contains(QRegularExpression(QStringLiteral("[1-9]")));

    // The digits take the place of the "1" in the locale's own pattern,
    // which carries the symbol, its place and the negative form.
    const QString pattern = locale.toCurrencyString(negative ? -1.0 : 1.0, QString(), 0);
    if (locale.zeroDigit() != QStringLiteral("0") || pattern.count(u'1') != 1)
        return locale.toCurrencyString(amount.toDouble());
    QString text = pattern;
    return text.replace(QStringLiteral("1"), digits);
}

QString LocalizeNumberFormat(const QString &format, const QLocale &locale)
{
    const QString group = locale.groupSeparator();
    const QString point = locale.decimalPoint();
    QString out;
    out.reserve(format.size());
    for (QChar c : format) {
        if (c == u',')
            out += group;
        else if (c == u'.')
            out += point;
        else
            out += c;
    }
    return out;
}
