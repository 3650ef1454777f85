#pragma once
// The plan calendar as the tables show it: plan months (1…60) and plan years
// (1…5), their captions in table headings, and the months in which a
// periodic expense falls. Nothing here throws but PeriodicAmount, whose
// products are rounded by round4 (EMoneyOverflow for amounts no plan holds).

#include "money.h"

#include <QLocale>
#include <QString>

// The plan's horizon: plan years 1..YearCount, plan months 1..MonthCount.
inline constexpr int YearCount = 5;
inline constexpr int MonthCount = 12 * YearCount;

// The plan year (1…) of plan month m (1…): 1..12 → 1, 13..24 → 2, …
int YearOfMonth(int month);
// The first plan month of plan year y: y × 12 − 11.
int FirstMonthOfYear(int year);
// The caption of plan year y in table headings: the calendar year
// y + startYear − 1 when the plan starts in January (startMonth 1), else y.
// The caller passes the plan's Empresa.Mes and Empresa.Año.
QString YearLabel(int year, int startMonth, int startYear);
// The caption of month n (1..12) of a plan year in table headings: the
// calendar month m = n + startMonth − 1 (less 12 when above 12), as the
// locale's abbreviated month name with the accents of StripAccents removed
// and the letters a to z in upper case ("ENE", "MAR" in Spanish, where every
// month takes its first three letters: "SEP"). The sales tables and the
// monthly cash flow use it. Empty when n or startMonth lies outside 1..12.
QString MonthLabelOf(int n, int startMonth, const QLocale &locale = QLocale());
// The amount of a periodic expense that falls in plan month m, given its
// periodicity (Dias, Meses, Años); the first matching rule wins: one-off
// (all zero) in month 1; yearly in months 1, 13, 25, 37, 49; monthly; every
// two months in odd months; quarterly in months 1, 4, 7, …; half-yearly in
// months 1, 7, 13, …; weekly round4(amount × 4.33); fortnightly amount × 2;
// otherwise 0.
Money PeriodicAmount(int month, int dias, int meses, int anos, Money amount);
