#include "plancalendar.h"

#include "textfunctions.h"

int YearOfMonth(int month) { return (month - 1) / 12 + 1; }

int FirstMonthOfYear(int year) { return year * 12 - 11; }

QString YearLabel(int year, int startMonth, int startYear)
{
    return QString::number(startMonth == 1 ? year + startYear - 1 : year);
}

QString MonthLabelOf(int n, int startMonth, const QLocale &locale)
{
    if (n < 1 || n > 12 || startMonth < 1 || startMonth > 12)
        return QString();
    int m = n + startMonth - 1;
    if (m > 12)
        m -= 12;
    QString label = StripAccents(locale.monthName(m, QLocale::ShortFormat));
    // Spanish headings take three letters for every month ("SEP", not the
    // locale's "sept").
    if (locale.language() == QLocale::Spanish)
        label = label.left(3);
    // Only a to z: other letters keep their case, as in the plan's headings.
    for (QChar &c : label)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    return label;
}

Money PeriodicAmount(int month, int dias, int meses, int anos, Money amount)
{
    if (month == 1 && qint64(dias) + meses + anos == 0)
        return amount; // one-off
    if ((month == 1 || month == 13 || month == 25 || month == 37 || month == 49) && anos == 1)
        return amount; // yearly
    if (meses == 1)
        return amount;
    if (meses == 2 && month % 2 == 1)
        return amount;
    if (meses == 3 && (month + 2) % 3 == 0)
        return amount;
    if (meses == 6 && (month - 1) % 6 == 0)
        return amount;
    if (dias == 7)
        return round4(amount.toDouble() * 4.33); // weekly: 4.33 weeks a month
    if (dias == 15)
        return round4(amount.toDouble() * 2);
    return Money();
}
