#pragma once
// The small text, date and percentage functions the plan's rules and files
// are written with: parts of a text, accents removed, the calendar year of a
// date, a percentage added. Nothing here throws.

#include <QDate>
#include <QString>

// The first n characters; the whole text when shorter; empty for n <= 0.
QString LeftStr(const QString &text, int n);
// The last n characters; the whole text when shorter; empty for n <= 0.
QString RightStr(const QString &text, int n);
// The text with the lower-case letters á, é, í, ó, ú and û replaced by a, e,
// i, o, u and u. Capitals, ü, ñ and every other character are kept.
QString StripAccents(const QString &text);
// The calendar year of the date.
int YearOfDate(const QDate &date);
// x + x × p / 100, in double precision.
double AddPercent(double p, double x);
