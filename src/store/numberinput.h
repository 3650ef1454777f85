#pragma once
// Reading numbers typed by the user, the way a Spanish spreadsheet reads them,
// and the text a number editor starts from.
//
// Reading rule, the same in every numeric cell and edit of the program:
// - "," is the decimal separator; there is at most one.
// - "." is a thousands separator when the points group the integer digits by
//   three: a first group of one to three digits (not starting with "0"), then
//   groups of exactly three digits ("1.000", "2.500.000", "12.345,67").
// - Any other single point, with no comma, is a decimal point ("1.5",
//   "0.125", "1234.567"), so that the keypad and habits from other locales
//   still work. Several points that do not group by three are refused.
// - A leading "-" or "+", and blanks, "€" and "%" around the number, are
//   ignored; a "%" does not scale the value ("7,5 %" is 7.5).
// Nothing here throws; a text that is not a number gives no value.

#include "money.h"

#include <QString>
#include <optional>

// The number in plain C notation ("-1234.5", no grouping), or none.
std::optional<QString> canonicalNumberText(QStringView text);
std::optional<double> readNumberText(QStringView text);
// Exact up to four decimals; more decimals are rounded by round4.
std::optional<Money> readMoneyText(QStringView text);
// A whole number ("1.000" is 1000, "3,0" is 3); "2,5" gives none.
std::optional<qint64> readIntegerText(QStringView text);

// True when the text holds only what a number may be typed with (digits,
// separators, sign, blanks, "€", "%"): what an editor lets through while the
// user types. An empty text counts as such.
bool isNumberInputText(QStringView text);

// The text a number editor starts from: decimal comma, no grouping, no
// trailing zeros ("12345,67", "7,5", "-3"). It reads back to the same value.
QString numberEditText(double value);
QString numberEditText(Money value);
