#pragma once
// Display of numbers through masks such as "###,###,##0", "###,##0",
// "##0.00%" and "0.00", as the tables, grids and exports show them.
//
// A mask has up to three sections "positive;negative;zero", separated by ';'.
// In a section:
//   0    a digit always shown (leading and trailing zeros included);
//   #    a digit shown only when significant;
//   .    the place of the decimal point, written as the locale's decimal
//        separator; it is left out when no decimal digit follows it;
//   ,    anywhere before the decimal point: group the integer digits by three
//        with the locale's group separator (where the commas stand does not
//        matter);
//   'x' or "x"  quoted text, copied without the quotes;
//   anything else (such as '%' or a space) is copied as it stands. '%' does
//   not scale the value: 7.5 with "##0.00%" is "7,50%" in Spanish.
// The value is rounded half away from zero to the section's number of decimal
// places. A negative value is written with the negative section without any
// sign of its own when that section is given and not empty, else with the
// positive section and a '-' in front. A value that rounds to zero is written
// with the zero section when given and not empty, else with the positive
// section, and never with a sign. Integer digits beyond the mask's
// placeholders are all written. An empty mask gives the value's plain text
// (with the locale's decimal separator and no grouping).
//
// A double is first taken to 15 significant decimal digits, so that 1.005 is
// the decimal 1.005 (and "0.00" gives 1,01) rather than its binary
// neighbour. Money and integers are formatted exactly from their digits.
// Scientific notation ("0.00E+00") is not supported: E is copied as text.
// Nothing throws; a non-finite double gives "NAN", "INF" or "-INF".

#include "money.h"

#include <QLocale>
#include <QString>

QString FormatNumberMask(double value, const QString &mask, const QLocale &locale = QLocale());
QString FormatNumberMask(Money value, const QString &mask, const QLocale &locale = QLocale());
QString FormatNumberMask(qint64 value, const QString &mask, const QLocale &locale = QLocale());
inline QString FormatNumberMask(int value, const QString &mask, const QLocale &locale = QLocale())
{
    return FormatNumberMask(qint64(value), mask, locale);
}

// The amount in the locale's currency conventions (symbol and its place,
// negative form, the currency's decimals, grouping by three), e.g.
// "1.234,50 €" in Spanish. The amount is rounded half away from zero to the
// currency's decimals from its exact digits.
QString FormatMoney(Money amount, const QLocale &locale = QLocale());

// The display mask with every ',' replaced by the locale's group separator
// and every '.' by its decimal separator (both at once); other characters
// are kept. "#,##0.00" gives "#.##0,00" in Spanish.
QString LocalizeNumberFormat(const QString &format, const QLocale &locale = QLocale());
