#pragma once
// Small helpers shared by the whole program: texts and dates, system folders,
// the program's version, opening documents and addresses, money display, the
// plan calendar, the amounts of periodic expenses and loan instalments, and
// the adaptation of display masks to the locale. The message boxes are in
// messages.h, the number masks in numberformat.h.
//
// Nothing here throws. Every money amount computed here is rounded by round4
// (nearest ten-thousandth, halves to even) as stated per function.

#include "money.h"

#include <QDate>
#include <QLocale>
#include <QString>

// Texts and dates.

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

// System.

// The folder for data shared by all users of the machine: /var/lib when this
// user may write there, otherwise the user's own data folder
// (QStandardPaths::GenericDataLocation, ~/.local/share). Created when
// missing. Callers add their own company and product folders below it.
QString CommonAppDataFolder();
// The system's temporary folder (QDir::tempPath, which honours TMPDIR),
// without a trailing separator.
QString TempFolder();
// The user's documents folder; the home folder when the system has none.
QString DocumentsFolder();
// The program's version: major.minor.release.build, e.g. "3.0.0.1".
QString ProgramVersion();
// Opens target as the desktop would: an internet address (http, https,
// mailto…) or a document in its default application, through
// QDesktopServices; a program file, or any target given with parameters, is
// started directly (QProcess::startDetached), the parameters split into
// arguments by the usual quoting rules and never passed through a shell.
// True when the request was accepted (the program started, the desktop took
// the address). An empty target gives false.
bool ShellOpen(const QString &target, const QString &parameters = QString());

// Money and the plan calendar.

// The amount in the locale's currency conventions (symbol and its place,
// negative form, the currency's decimals, grouping by three), e.g.
// "1.234,50 €" in Spanish. The amount is rounded half away from zero to the
// currency's decimals from its exact digits.
QString FormatMoney(Money amount, const QLocale &locale = QLocale());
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
// month takes its first three letters: "SEP"). The data
// module's MonthLabel and the sales tables both use it. Empty when n or
// startMonth lies outside 1..12.
QString MonthLabelOf(int n, int startMonth, const QLocale &locale = QLocale());
// The amount of a periodic expense that falls in plan month m, given its
// periodicity (Dias, Meses, Años); the first matching rule wins: one-off
// (all zero) in month 1; yearly in months 1, 13, 25, 37, 49; monthly; every
// two months in odd months; quarterly in months 1, 4, 7, …; half-yearly in
// months 1, 7, 13, …; weekly round4(amount × 4.33); fortnightly amount × 2;
// otherwise 0.
Money PeriodicAmount(int month, int dias, int meses, int anos, Money amount);

// The two parts of one loan instalment.
struct LoanPart {
    Money principal;
    Money interest;
};
// Instalment n of a loan of amount repaid by plazo equal monthly instalments
// at the yearly rate ratePercent (French method). With a rate <= 0 every
// instalment repays round4(amount / plazo) without interest. Otherwise, with
// f = rate / 1200: the first instalment's interest is round4(amount × f), the
// constant payment round4(amount × f / (1 − (1 + f)^−plazo)) and the first
// principal their difference; n <= 1 gives these; for n >= 2 the principal is
// round4((1 + f)^(n − 1) × first principal) and the interest the payment less
// that principal. A loan without term (plazo <= 0) has no instalment: both
// parts are 0.
LoanPart LoanInstalment(int plazo, int n, double ratePercent, Money amount);

// Formats.

// The display mask with every ',' replaced by the locale's group separator
// and every '.' by its decimal separator (both at once); other characters
// are kept. "#,##0.00" gives "#.##0,00" in Spanish.
QString LocalizeNumberFormat(const QString &format, const QLocale &locale = QLocale());

// Makes the program's locale the default one: month names, separators and
// the currency follow the system's locale when it is a Spanish one; on any
// other system the program, whose every text is Spanish, uses Spanish (Spain)
// rather than mixing English month names into Spanish tables.
void UseProgramLocale();
