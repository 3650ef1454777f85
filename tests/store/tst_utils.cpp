/*
 * Qt Test suite for the shared helpers from utils.h: character slicing, accent stripping, the
 * plan's month and year numbering and labels, periodic expense amounts, loan instalment splits,
 * number and money formatting, the version string, folder lookup and ShellOpen. Most checks are
 * data-driven: each *_data slot declares columns and rows, and the matching slot fetches one row
 * with QFETCH and compares the helper's result. Money values are written as strings and
 * dereferenced straight from Money::parse, so every such string in the rows must parse. The
 * ShellOpen slots start real processes and rely on /bin/sh and a `true` program on the search
 * path.
 */
#include "utils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

// The common helpers: texts, plan calendar, periodic expenses, loans,
// folders, the version, opening programs and money display.
class TestUtils : public QObject {
    Q_OBJECT

private slots:
    void leftRight_data();
    void leftRight();
    void stripAccents_data();
    void stripAccents();
    void datesAndPercent();
    void planCalendar_data();
    void planCalendar();
    void yearLabel_data();
    void yearLabel();
    void monthLabel_data();
    void monthLabel();
    void periodicAmount_data();
    void periodicAmount();
    void loanInstalment_data();
    void loanInstalment();
    void loanRepaysItsAmount_data();
    void loanRepaysItsAmount();
    void localizeNumberFormat_data();
    void localizeNumberFormat();
    void formatMoney_data();
    void formatMoney();
    void programVersion();
    void folders();
    void shellOpenStartsProgramWithoutShell();
    void shellOpenStartsSystemProgram_data();
    void shellOpenStartsSystemProgram();
    void shellOpenRefuses_data();
    void shellOpenRefuses();
};

namespace {
// Built once and shared by the localizeNumberFormat and formatMoney rows; monthLabel names its
// locales as strings instead.
const QLocale Spanish(QLocale::Spanish, QLocale::Spain);

// Restores a variable captured with qgetenv, which gives a null array when the variable was unset,
// so that case removes it rather than leaving it set to an empty value.
void restoreVariable(const char *name, const QByteArray &value)
{
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value);
}
} // namespace

void TestUtils::leftRight_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");

    // n counts characters from each end: the first five of "Tarvo Moda.orv" are "Tarvo" and the
    // last five are "a.orv"; zero or negative n gives empty text, and n past the length gives the
    // whole text.
    QTest::newRow("part") << "Tarvo Moda.orv" << 5 << "Tarvo" << "a.orv";
    QTest::newRow("zero") << "abc" << 0 << "" << "";
    QTest::newRow("negative") << "abc" << -1 << "" << "";
    QTest::newRow("longer than text") << "abc" << 10 << "abc" << "abc";
    // Three characters even though ñ is not ASCII, so the count is in characters, not encoded
    // bytes.
    QTest::newRow("exact length") << "año" << 3 << "año" << "año";
    QTest::newRow("empty text") << "" << 3 << "" << "";
}

void TestUtils::leftRight()
{
    QFETCH(QString, text);
    QFETCH(int, n);
    QFETCH(QString, left);
    QFETCH(QString, right);
    QCOMPARE(LeftStr(text, n), left);
    QCOMPARE(RightStr(text, n), right);
}

void TestUtils::stripAccents_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("day name") << "Miércoles" << "Miercoles";
    // Only the lowercase acute vowels and û are stripped; the following rows expect capitals, ü,
    // ñ, grave accents and â to stay as they are.
    QTest::newRow("every stripped letter") << "áéíóúû" << "aeiouu";
    QTest::newRow("capitals kept") << "ÁÉÍÓÚ" << "ÁÉÍÓÚ";
    QTest::newRow("diaeresis and eñe kept") << "pingüino España" << "pingüino España";
    QTest::newRow("other accents kept") << "àèâ" << "àèâ";
    QTest::newRow("month") << "sáb. mié." << "sab. mie.";
    QTest::newRow("empty") << "" << "";
}

void TestUtils::stripAccents()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(StripAccents(text), expected);
}

void TestUtils::datesAndPercent()
{
    QCOMPARE(YearOfDate(QDate(2009, 12, 31)), 2009);
    QCOMPARE(YearOfDate(QDate(2024, 1, 1)), 2024);
    // AddPercent(p, v) expects v raised by p percent: 21 on 100 gives 121, -50 on 80 gives 40, 3.5
    // on 1000 gives 1035.
    QCOMPARE(AddPercent(21, 100), 121.0);
    QCOMPARE(AddPercent(-50, 80), 40.0);
    QCOMPARE(AddPercent(0, 12.34), 12.34);
    QCOMPARE(AddPercent(3.5, 1000), 1035.0);
}

void TestUtils::planCalendar_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");

    // Plan months run from 1 across the whole plan, twelve per plan year: month 12 is still year
    // 1, month 13 starts year 2, month 49 is in year 5.
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("12") << 12 << 1;
    QTest::newRow("13") << 13 << 2;
    QTest::newRow("24") << 24 << 2;
    QTest::newRow("25") << 25 << 3;
    QTest::newRow("49") << 49 << 5;
    QTest::newRow("60") << 60 << 5;
}

void TestUtils::planCalendar()
{
    QFETCH(int, month);
    QFETCH(int, year);
    QCOMPARE(YearOfMonth(month), year);
    // FirstMonthOfYear must give the month whose twelve-month span holds this month: year 3 gives
    // 25, covering 25 to 36, and (25 - 1) % 12 is 0, so every plan year starts at 1, 13, 25 and so
    // on.
    const int first = FirstMonthOfYear(year);
    QVERIFY(first <= month && month < first + 12);
    QCOMPARE((first - 1) % 12, 0);
}

void TestUtils::yearLabel_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("startMonth");
    QTest::addColumn<int>("startYear");
    QTest::addColumn<QString>("label");

    // With a January start the plan year is shown as a calendar year, startYear + year - 1: 2009 +
    // 3 - 1 = 2011; any other start shows the plan year number itself.
    QTest::newRow("January start, year 3") << 3 << 1 << 2009 << "2011";
    QTest::newRow("January start, year 1") << 1 << 1 << 2009 << "2009";
    QTest::newRow("March start") << 3 << 3 << 2009 << "3";
    QTest::newRow("December start") << 5 << 12 << 2020 << "5";
}

void TestUtils::yearLabel()
{
    QFETCH(int, year);
    QFETCH(int, startMonth);
    QFETCH(int, startYear);
    QFETCH(QString, label);
    QCOMPARE(YearLabel(year, startMonth, startYear), label);
}

void TestUtils::monthLabel_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("startMonth");
    QTest::addColumn<QString>("label");

    // The label is the locale's short month name, upper case and without accents, counted from
    // startMonth: a July start makes month 6 December and month 7 wrap to January; a December
    // start makes month 12 November.
    QTest::newRow("January start, month 1") << "es_ES" << 1 << 1 << "ENE";
    QTest::newRow("January start, month 12") << "es_ES" << 12 << 1 << "DIC";
    QTest::newRow("March start, month 1") << "es_ES" << 1 << 3 << "MAR";
    QTest::newRow("July start, month 6") << "es_ES" << 6 << 7 << "DIC";
    QTest::newRow("July start, month 7 wraps") << "es_ES" << 7 << 7 << "ENE";
    QTest::newRow("December start, month 12") << "es_ES" << 12 << 12 << "NOV";
    // Both Spanish rows expect exactly three letters for September.
    QTest::newRow("September in three letters") << "es_ES" << 9 << 1 << "SEP";
    QTest::newRow("September, Mexican Spanish") << "es_MX" << 1 << 9 << "SEP";
    // French names carry accents and points: é and û lose their accents,
    // the point stays.
    QTest::newRow("accents removed") << "fr_FR" << 2 << 1 << "FEVR.";
    QTest::newRow("circumflex removed") << "fr_FR" << 8 << 1 << "AOUT";
    // A month outside 1 to 12 or a start month of 0 gives an empty label.
    QTest::newRow("month outside the year") << "es_ES" << 13 << 1 << "";
    QTest::newRow("month 0") << "es_ES" << 0 << 1 << "";
    QTest::newRow("start outside the year") << "es_ES" << 1 << 0 << "";
}

void TestUtils::monthLabel()
{
    QFETCH(QString, locale);
    QFETCH(int, n);
    QFETCH(int, startMonth);
    QFETCH(QString, label);
    QCOMPARE(MonthLabelOf(n, startMonth, QLocale(locale)), label);
}

void TestUtils::periodicAmount_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("dias");
    QTest::addColumn<int>("meses");
    QTest::addColumn<int>("anos");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("expected");

    // The columns give the period in days, months and years. Weekly rows expect the amount times
    // 4.33, rounded to four decimals: 100 gives 433, 33.3333 gives 144.33318… shown as 144.3332,
    // and 0.0001 gives 0.0004.
    QTest::newRow("weekly") << 5 << 7 << 0 << 0 << "100" << "433";
    QTest::newRow("weekly, rounded") << 2 << 7 << 0 << 0 << "33.3333" << "144.3332";
    QTest::newRow("weekly, tiny") << 2 << 7 << 0 << 0 << "0.0001" << "0.0004";
    // A 15-day period expects twice the amount in the month.
    QTest::newRow("fortnightly") << 5 << 15 << 0 << 0 << "100" << "200";
    // All periods zero is a one-off, paid only in plan month 1.
    QTest::newRow("one-off, month 1") << 1 << 0 << 0 << 0 << "100" << "100";
    QTest::newRow("one-off, month 2") << 2 << 0 << 0 << 0 << "100" << "0";
    QTest::newRow("one-off, month 13") << 13 << 0 << 0 << 0 << "100" << "0";
    // Yearly amounts fall in the first month of each plan year: 1, 13, 25, 37, 49.
    for (int m : {1, 13, 25, 37, 49})
        QTest::addRow("yearly, month %d", m) << m << 0 << 0 << 1 << "100" << "100";
    for (int m : {2, 12, 14, 48, 60})
        QTest::addRow("yearly, month %d", m) << m << 0 << 0 << 1 << "100" << "0";
    // A period of k months pays when (month - 1) % k is 0: two months pays in 59 (58 % 2 = 0),
    // quarterly in 58, half-yearly in 55, and not in the months between.
    QTest::newRow("monthly") << 7 << 0 << 1 << 0 << "100" << "100";
    QTest::newRow("monthly, last month") << 60 << 0 << 1 << 0 << "100" << "100";
    QTest::newRow("two months, month 1") << 1 << 0 << 2 << 0 << "100" << "100";
    QTest::newRow("two months, month 2") << 2 << 0 << 2 << 0 << "100" << "0";
    QTest::newRow("two months, month 59") << 59 << 0 << 2 << 0 << "100" << "100";
    for (int m : {1, 4, 7, 10, 58})
        QTest::addRow("quarterly, month %d", m) << m << 0 << 3 << 0 << "100" << "100";
    for (int m : {2, 3, 5, 60})
        QTest::addRow("quarterly, month %d", m) << m << 0 << 3 << 0 << "100" << "0";
    for (int m : {1, 7, 13, 55})
        QTest::addRow("half-yearly, month %d", m) << m << 0 << 6 << 0 << "100" << "100";
    for (int m : {4, 6, 12})
        QTest::addRow("half-yearly, month %d", m) << m << 0 << 6 << 0 << "100" << "0";
    // A 30-day period matches no rule and yields zero.
    QTest::newRow("unknown period") << 3 << 30 << 0 << 0 << "100" << "0";
    // With both days and months set, the monthly rule wins: 100, not 433.
    QTest::newRow("monthly rule before weekly") << 3 << 7 << 1 << 0 << "100" << "100";
    // The sign of the amount is kept.
    QTest::newRow("negative amount") << 1 << 0 << 1 << 0 << "-12.5" << "-12.5";
}

void TestUtils::periodicAmount()
{
    QFETCH(int, month);
    QFETCH(int, dias);
    QFETCH(int, meses);
    QFETCH(int, anos);
    QFETCH(QString, amount);
    QFETCH(QString, expected);
    QCOMPARE(PeriodicAmount(month, dias, meses, anos, *Money::parse(amount)),
             *Money::parse(expected));
}

void TestUtils::loanInstalment_data()
{
    QTest::addColumn<int>("plazo");
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("rate");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("principal");
    QTest::addColumn<QString>("interest");

    // 12 000 over 12 months at 6 %: constant payment 1 032.7972.
    QTest::newRow("first") << 12 << 1 << 6.0 << "12000" << "972.7972" << "60";
    // Each month's interest is on the balance still owed at rate / 1200: (12000 - 972.7972) ×
    // 0.005 = 55.136, so the principal rises to 1032.7972 - 55.136 = 977.6612.
    QTest::newRow("second") << 12 << 2 << 6.0 << "12000" << "977.6612" << "55.136";
    QTest::newRow("last") << 12 << 12 << 6.0 << "12000" << "1027.6589" << "5.1383";
    // n below 1 is treated as the first instalment.
    QTest::newRow("n below 1 is the first") << 12 << 0 << 6.0 << "12000" << "972.7972" << "60";
    QTest::newRow("odd amount") << 36 << 20 << 4.5 << "25000.5" << "697.8407" << "45.8473";
    // With no interest the principal is amount / plazo: 12000 / 12 = 1000, and 10000 / 3 =
    // 3333.3333 after rounding to four decimals.
    QTest::newRow("no interest") << 12 << 5 << 0.0 << "12000" << "1000" << "0";
    QTest::newRow("no interest, rounded") << 3 << 1 << 0.0 << "10000" << "3333.3333" << "0";
    // A negative rate expects the same split as zero interest: 100 / 4 = 25.
    QTest::newRow("negative rate") << 4 << 2 << -1.0 << "100" << "25" << "0";
    // A term of zero gives zero principal and zero interest rather than a division by zero.
    QTest::newRow("no term") << 0 << 1 << 6.0 << "12000" << "0" << "0";
}

void TestUtils::loanInstalment()
{
    QFETCH(int, plazo);
    QFETCH(int, n);
    QFETCH(double, rate);
    QFETCH(QString, amount);
    QFETCH(QString, principal);
    QFETCH(QString, interest);
    const LoanPart part = LoanInstalment(plazo, n, rate, *Money::parse(amount));
    // Both sides are compared as text, so a failing row prints the two amounts readably.
    QCOMPARE(part.principal.toString(), Money::parse(principal)->toString());
    QCOMPARE(part.interest.toString(), Money::parse(interest)->toString());
}

void TestUtils::loanRepaysItsAmount_data()
{
    QTest::addColumn<int>("plazo");
    QTest::addColumn<double>("rate");
    QTest::addColumn<QString>("amount");

    QTest::newRow("one year") << 12 << 6.0 << "12000";
    QTest::newRow("five years") << 60 << 7.25 << "100000";
    QTest::newRow("three years") << 36 << 4.5 << "25000.5";
}

// Every instalment pays the same; the principals add up to the amount, up to
// one ten-thousandth of rounding per instalment.
void TestUtils::loanRepaysItsAmount()
{
    QFETCH(int, plazo);
    QFETCH(double, rate);
    QFETCH(QString, amount);
    const Money loan = *Money::parse(amount);
    const LoanPart first = LoanInstalment(plazo, 1, rate, loan);
    Money repaid;
    for (int n = 1; n <= plazo; ++n) {
        const LoanPart part = LoanInstalment(plazo, n, rate, loan);
        // Every instalment must total what the first does, only the split shifts from interest to
        // principal.
        QCOMPARE(part.principal + part.interest, first.principal + first.interest);
        QVERIFY(n == 1 || part.interest.raw() > 0);
        repaid += part.principal;
    }
    // raw() counts ten-thousandths, so allowing plazo raw units permits one ten-thousandth of
    // rounding per instalment, as the comment above states; the failure message shows the total
    // repaid.
    QVERIFY2(std::llabs((repaid - loan).raw()) <= plazo, qPrintable(repaid.toString()));
}

void TestUtils::localizeNumberFormat_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("expected");

    // The pattern's ',' and '.' become the locale's group and decimal separators, swapped for
    // Spanish, unchanged for C; a pattern without them passes through.
    QTest::newRow("Spanish") << "#,##0.00" << Spanish << "#.##0,00";
    QTest::newRow("Spanish percent") << "##0.00%" << Spanish << "##0,00%";
    QTest::newRow("Spanish millions") << "###,###,##0" << Spanish << "###.###.##0";
    QTest::newRow("C") << "#,##0.00" << QLocale::c() << "#,##0.00";
    QTest::newRow("no separators") << "0 %" << Spanish << "0 %";
}

void TestUtils::localizeNumberFormat()
{
    QFETCH(QString, format);
    QFETCH(QLocale, locale);
    QFETCH(QString, expected);
    QCOMPARE(LocalizeNumberFormat(format, locale), expected);
}

void TestUtils::formatMoney_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("expected");

    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale japan(QLocale::Japanese, QLocale::Japan);
    // Spanish puts a no-break space before the symbol.
    const QString euro = QStringLiteral("\u00A0€");
    QTest::newRow("Spanish") << "1234.5" << Spanish << "1.234,50" + euro;
    QTest::newRow("Spanish negative") << "-1234.5" << Spanish << "-1.234,50" + euro;
    // Money rounds half up to cents: 1234567.125 shows ,13 and 0.005 shows 0,01.
    QTest::newRow("Spanish millions") << "1234567.125" << Spanish << "1.234.567,13" + euro;
    QTest::newRow("Spanish small") << "0.004" << Spanish << "0,00" + euro;
    // A negative amount that rounds to zero is shown with no minus sign.
    QTest::newRow("negative rounds to zero") << "-0.004" << Spanish << "0,00" + euro;
    QTest::newRow("half cent") << "0.005" << Spanish << "0,01" + euro;
    // This is the largest raw value, INT64_MAX ten-thousandths; a double cannot hold its fraction
    // at this size, so the expected ,58 needs rounding done on the exact amount.
    QTest::newRow("largest amount exact") << "922337203685477.5807" << Spanish
                                          << "922.337.203.685.477,58" + euro;
    QTest::newRow("US") << "1234.5" << us << "$1,234.50";
    // US negatives take parentheses, and yen shows no decimals, rounding 1234.5 up to 1,235.
    QTest::newRow("US negative") << "-1234.5" << us << "($1,234.50)";
    QTest::newRow("yen, no decimals") << "1234.5" << japan << "￥1,235";
}

void TestUtils::formatMoney()
{
    QFETCH(QString, amount);
    QFETCH(QLocale, locale);
    QFETCH(QString, expected);
    QCOMPARE(FormatMoney(*Money::parse(amount), locale), expected);
}

void TestUtils::programVersion()
{
    static const QRegularExpression fourNumbers(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$"));
    // The version must be four dot-separated numbers; the actual string is printed on failure.
    QVERIFY2(fourNumbers.match(ProgramVersion()).hasMatch(), qPrintable(ProgramVersion()));
}

void TestUtils::folders()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray oldTmp = qgetenv("TMPDIR");
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    // TMPDIR is given with a trailing slash while the expected result has none, so TempFolder must
    // drop the final separator.
    qputenv("TMPDIR", (dir.path() + "/tmp/").toLocal8Bit());
    QDir(dir.path()).mkdir("tmp");
    // This folder does not exist yet, so when /var/lib is not writable CommonAppDataFolder must
    // create it, as the isDir check below requires.
    const QString dataHome = dir.path() + "/missing/share";
    qputenv("XDG_DATA_HOME", dataHome.toLocal8Bit());

    const QString temp = TempFolder();
    const QString common = CommonAppDataFolder();
    // Both variables are restored before any comparison, because a failing QCOMPARE returns early
    // and would otherwise leave them changed for later slots.
    restoreVariable("TMPDIR", oldTmp);
    restoreVariable("XDG_DATA_HOME", oldData);

    QCOMPARE(temp, dir.path() + "/tmp");
    // A user who may not write the shared folder gets their own, created.
    const QString expected = QFileInfo(QStringLiteral("/var/lib")).isWritable()
                                 ? QStringLiteral("/var/lib")
                                 : dataHome;
    QCOMPARE(common, expected);
    QVERIFY(QFileInfo(common).isDir());
}

// A program with parameters gets them as separate arguments, quoting
// honoured, and nothing in them is run by a shell.
void TestUtils::shellOpenStartsProgramWithoutShell()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString script = dir.filePath("args.sh");
    const QString out = dir.filePath("args.txt");
    const QString marker = dir.filePath("injected");
    {
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The script uses its first argument as the output path and writes the others one per line
        // to a .part file, then renames it, so the output file appears only when complete.
        file.write("#!/bin/sh\nout=$1; shift\nprintf '%s\\n' \"$@\" > \"$out.part\" && mv \"$out.part\" \"$out\"\n");
    }
    QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    // The first quoted parameter names the output file; the rest hold a quoted phrase with a
    // space, a command substitution and a ';', either of which a shell would run to create the
    // marker.
    const QString parameters = QStringLiteral("\"%1\" \"two words\" \"$(touch %2)\" ;touch%2")
                                   .arg(out, marker);
    QVERIFY(ShellOpen(script, parameters));
    // The output is polled for up to 20 seconds rather than expected to exist when ShellOpen
    // returns.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(out), 20000);
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Empty entries are skipped, so the final newline adds no argument.
    const QStringList arguments = QString::fromLocal8Bit(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // Quotes are removed and grouping is kept, but $( ) and ; arrive as plain text.
    QCOMPARE(arguments, QStringList({"two words", "$(touch " + marker + ")", ";touch" + marker}));
    // No marker proves neither the substitution nor the ';' was run.
    QVERIFY(!QFile::exists(marker));
}

// A compiled program is recognised as one, by path or by name on the search
// path, and started.
void TestUtils::shellOpenStartsSystemProgram_data()
{
    QTest::addColumn<QString>("target");

    // findExecutable gives an absolute path, or empty when `true` is missing, which the check
    // below turns into a clear failure instead of a call with empty text.
    QTest::newRow("by path") << QStandardPaths::findExecutable(QStringLiteral("true"));
    QTest::newRow("by name") << "true";
}

void TestUtils::shellOpenStartsSystemProgram()
{
    QFETCH(QString, target);
    QVERIFY(!target.isEmpty());
    QVERIFY(ShellOpen(target));
}

void TestUtils::shellOpenRefuses_data()
{
    QTest::addColumn<QString>("target");

    // Each target must be refused even with a parameter given: empty, whitespace only, a file that
    // does not exist, and a name not found on the search path.
    QTest::newRow("empty") << "";
    QTest::newRow("blank") << "   ";
    QTest::newRow("missing file") << "/nonexistent/folder/plan.rtf";
    QTest::newRow("unknown program") << "orv-no-such-program-xyz";
}

void TestUtils::shellOpenRefuses()
{
    QFETCH(QString, target);
    QVERIFY(!ShellOpen(target, QStringLiteral("-x")));
}

QTEST_GUILESS_MAIN(TestUtils)
#include "tst_utils.moc"
