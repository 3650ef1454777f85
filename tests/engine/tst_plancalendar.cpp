/*
 * Tests the plan calendar: which plan year a month counted from 1 falls in and where that year
 * starts, how years and months are labelled for display, and how much of a recurring amount lands
 * in a given month. Each test is data-driven: a _data slot adds named columns and rows, and the
 * slot of the same name fetches those columns and compares them with the functions from
 * plancalendar.h. Amounts travel as strings and both sides go through Money::parse, so expected
 * values are exact decimals and not floating-point figures.
 */
#include "plancalendar.h"

#include <QLocale>
#include <QTest>

class TestPlanCalendar : public QObject {
    Q_OBJECT

private slots:
    void planCalendar_data();
    void planCalendar();
    void yearLabel_data();
    void yearLabel();
    void monthLabel_data();
    void monthLabel();
    void periodicAmount_data();
    void periodicAmount();
};

namespace {
const QLocale Spanish(QLocale::Spanish, QLocale::Spain);
} // namespace

void TestPlanCalendar::planCalendar_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");

    QTest::newRow("1") << 1 << 1;
    QTest::newRow("12") << 12 << 1;
    QTest::newRow("13") << 13 << 2;
    QTest::newRow("24") << 24 << 2;
    QTest::newRow("25") << 25 << 3;
    QTest::newRow("49") << 49 << 5;
    QTest::newRow("60") << 60 << 5;
}

void TestPlanCalendar::planCalendar()
{
    QFETCH(int, month);
    QFETCH(int, year);
    // Plan months run on without a break across years: month 49 is in year 5, whose first month is
    // 49, so 49 <= 49 < 61 holds and (49 - 1) % 12 is 0.
    QCOMPARE(YearOfMonth(month), year);
    const int first = FirstMonthOfYear(year);
    QVERIFY(first <= month && month < first + 12);
    QCOMPARE((first - 1) % 12, 0);
}

void TestPlanCalendar::yearLabel_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("startMonth");
    QTest::addColumn<int>("startYear");
    QTest::addColumn<QString>("label");

    // With a January start a plan year is a calendar year, so year 3 from 2009 is labelled 2011.
    // With any other start the year spans two calendar years, and the label is the plan year's
    // number.
    QTest::newRow("January start, year 3") << 3 << 1 << 2009 << "2011";
    QTest::newRow("January start, year 1") << 1 << 1 << 2009 << "2009";
    QTest::newRow("March start") << 3 << 3 << 2009 << "3";
    QTest::newRow("December start") << 5 << 12 << 2020 << "5";
}

void TestPlanCalendar::yearLabel()
{
    QFETCH(int, year);
    QFETCH(int, startMonth);
    QFETCH(int, startYear);
    QFETCH(QString, label);
    QCOMPARE(YearLabel(year, startMonth, startYear), label);
}

void TestPlanCalendar::monthLabel_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("startMonth");
    QTest::addColumn<QString>("label");

    // n counts months from the plan's start month and wraps past December. A July start makes n 6
    // December and n 7 January. A December start makes n 12 the eleventh month after December,
    // which is November.
    QTest::newRow("January start, month 1") << "es_ES" << 1 << 1 << "ENE";
    QTest::newRow("January start, month 12") << "es_ES" << 12 << 1 << "DIC";
    QTest::newRow("March start, month 1") << "es_ES" << 1 << 3 << "MAR";
    QTest::newRow("July start, month 6") << "es_ES" << 6 << 7 << "DIC";
    QTest::newRow("July start, month 7 wraps") << "es_ES" << 7 << 7 << "ENE";
    QTest::newRow("December start, month 12") << "es_ES" << 12 << 12 << "NOV";
    // September is expected as SEP in both Spanish locales, whether it is the ninth month of a
    // January start or the first of a September start.
    QTest::newRow("September in three letters") << "es_ES" << 9 << 1 << "SEP";
    QTest::newRow("September, Mexican Spanish") << "es_MX" << 1 << 9 << "SEP";
    // French names carry accents and points: é and û lose their accents,
    // the point stays.
    QTest::newRow("accents removed") << "fr_FR" << 2 << 1 << "FEVR.";
    QTest::newRow("circumflex removed") << "fr_FR" << 8 << 1 << "AOUT";
    // Out-of-range input gives an empty label and not a wrapped one: n of 0 or 13, or a start
    // month of 0.
    QTest::newRow("month outside the year") << "es_ES" << 13 << 1 << "";
    QTest::newRow("month 0") << "es_ES" << 0 << 1 << "";
    QTest::newRow("start outside the year") << "es_ES" << 1 << 0 << "";
}

void TestPlanCalendar::monthLabel()
{
    QFETCH(QString, locale);
    QFETCH(int, n);
    QFETCH(int, startMonth);
    QFETCH(QString, label);
    // The locale is built from its name in each row, so one slot covers Spanish, Mexican Spanish
    // and French.
    QCOMPARE(MonthLabelOf(n, startMonth, QLocale(locale)), label);
}

void TestPlanCalendar::periodicAmount_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("dias");
    QTest::addColumn<int>("meses");
    QTest::addColumn<int>("anos");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("expected");

    // The weekly rows equal the amount times 4.33 rounded to the fourth decimal: 100 gives 433,
    // 33.3333 gives 144.3332, and 0.0001 gives 0.0004 rather than vanishing. A 15-day period
    // doubles the amount.
    QTest::newRow("weekly") << 5 << 7 << 0 << 0 << "100" << "433";
    QTest::newRow("weekly, rounded") << 2 << 7 << 0 << 0 << "33.3333" << "144.3332";
    QTest::newRow("weekly, tiny") << 2 << 7 << 0 << 0 << "0.0001" << "0.0004";
    QTest::newRow("fortnightly") << 5 << 15 << 0 << 0 << "100" << "200";
    // With no period at all the amount is a one-off: all of it in month 1, and nothing in any
    // later month, including month 13.
    QTest::newRow("one-off, month 1") << 1 << 0 << 0 << 0 << "100" << "100";
    QTest::newRow("one-off, month 2") << 2 << 0 << 0 << 0 << "100" << "0";
    QTest::newRow("one-off, month 13") << 13 << 0 << 0 << 0 << "100" << "0";
    // A yearly amount lands only in the first month of each plan year (1, 13, 25, 37, 49), in step
    // with FirstMonthOfYear.
    for (int m : {1, 13, 25, 37, 49})
        QTest::addRow("yearly, month %d", m) << m << 0 << 0 << 1 << "100" << "100";
    for (int m : {2, 12, 14, 48, 60})
        QTest::addRow("yearly, month %d", m) << m << 0 << 0 << 1 << "100" << "0";
    QTest::newRow("monthly") << 7 << 0 << 1 << 0 << "100" << "100";
    QTest::newRow("monthly, last month") << 60 << 0 << 1 << 0 << "100" << "100";
    QTest::newRow("two months, month 1") << 1 << 0 << 2 << 0 << "100" << "100";
    QTest::newRow("two months, month 2") << 2 << 0 << 2 << 0 << "100" << "0";
    QTest::newRow("two months, month 59") << 59 << 0 << 2 << 0 << "100" << "100";
    // Periods in months fall in the months whose distance from month 1 is a multiple of the
    // period: 58 is 57 months on, a multiple of 3; 59 is 58 on, a multiple of 2; 55 is 54 on, a
    // multiple of 6.
    for (int m : {1, 4, 7, 10, 58})
        QTest::addRow("quarterly, month %d", m) << m << 0 << 3 << 0 << "100" << "100";
    for (int m : {2, 3, 5, 60})
        QTest::addRow("quarterly, month %d", m) << m << 0 << 3 << 0 << "100" << "0";
    for (int m : {1, 7, 13, 55})
        QTest::addRow("half-yearly, month %d", m) << m << 0 << 6 << 0 << "100" << "100";
    for (int m : {4, 6, 12})
        QTest::addRow("half-yearly, month %d", m) << m << 0 << 6 << 0 << "100" << "0";
    // A day count other than 7 or 15 yields nothing. When a month period is also set, it decides
    // over the weekly days. Negative amounts pass through unchanged.
    QTest::newRow("unknown period") << 3 << 30 << 0 << 0 << "100" << "0";
    QTest::newRow("monthly rule before weekly") << 3 << 7 << 1 << 0 << "100" << "100";
    QTest::newRow("negative amount") << 1 << 0 << 1 << 0 << "-12.5" << "-12.5";
}

void TestPlanCalendar::periodicAmount()
{
    QFETCH(int, month);
    QFETCH(int, dias);
    QFETCH(int, meses);
    QFETCH(int, anos);
    QFETCH(QString, amount);
    QFETCH(QString, expected);
    // The dereference relies on every amount string in the rows parsing.
    QCOMPARE(PeriodicAmount(month, dias, meses, anos, *Money::parse(amount)),
             *Money::parse(expected));
}

QTEST_GUILESS_MAIN(TestPlanCalendar)
#include "tst_plancalendar.moc"
