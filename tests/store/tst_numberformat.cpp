/*
 * Checks FormatNumberMask, LocalizeNumberFormat and FormatMoney against fixed expected strings.
 * Each _data slot builds a table of rows, and its paired slot fetches one row and compares a
 * single call's result, so QTest runs that slot once per row. Doubles, raw Money amounts and
 * 64-bit and int integers go through the same mask rules: grouping, rounding, sections, literal
 * text and the empty mask. The Spanish locale is built once at namespace scope and shared by every
 * slot. Rows that pass the C, US or Japanese locale show the same input with other separators or
 * symbols.
 */
#include "numberformat.h"

#include <QTest>
#include <limits>

// Display masks as the tables use them, in a Spanish and in the C locale.
class TestNumberFormat : public QObject {
    Q_OBJECT

private slots:
    void doubles_data();
    void doubles();
    void money_data();
    void money();
    void integers_data();
    void integers();
    void notFinite();
    void localizeNumberFormat_data();
    void localizeNumberFormat();
    void formatMoney_data();
    void formatMoney();
};

namespace {
// Built once and shared by all slots. Spain's locale groups with a point and marks decimals with a
// comma, as 1234567.5 under "###,###,##0" giving "1.234.568" shows.
const QLocale Spanish(QLocale::Spanish, QLocale::Spain);
}

void TestNumberFormat::doubles_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("expected");

    const QLocale c = QLocale::c();
    // The masks of the tables.
    QTest::newRow("grouped millions") << 1234567.5 << "###,###,##0" << Spanish << "1.234.568";
    // Same value and mask in the C locale: only the separators change, so the mask's comma and
    // point stand for grouping and the decimal place, not for literal characters.
    QTest::newRow("grouped millions C") << 1234567.5 << "###,###,##0" << c << "1,234,568";
    QTest::newRow("grouped negative") << -1234.5 << "###,##0" << Spanish << "-1.235";
    QTest::newRow("grouped zero") << 0.0 << "###,###,##0" << Spanish << "0";
    QTest::newRow("grouped below thousand") << 999.4 << "###,##0" << Spanish << "999";
    // 999.5 rounds to 1000, which needs a fourth digit and so a new group: grouping follows the
    // rounding.
    QTest::newRow("carry into a new group") << 999.5 << "###,##0" << Spanish << "1.000";
    // 1e15 has sixteen digits against nine places in the mask; the extra digits are still printed
    // and grouped every three.
    QTest::newRow("digits beyond the mask") << 1e15 << "###,###,##0" << Spanish
                                            << "1.000.000.000.000.000";
    QTest::newRow("digits beyond, no grouping") << 1234567.0 << "##0" << Spanish << "1234567";
    // The percent sign is literal here: 7.5 prints as 7,50%, not multiplied by a hundred.
    QTest::newRow("percent not scaled") << 7.5 << "##0.00%" << Spanish << "7,50%";
    QTest::newRow("percent not scaled C") << 12.5 << "##0.00%" << c << "12.50%";
    QTest::newRow("percent with space") << 12.3 << "##0 %" << Spanish << "12 %";
    QTest::newRow("ratio") << 1.23456 << "##0.00" << Spanish << "1,23";
    QTest::newRow("ratio below one") << 0.5 << "##0.00" << Spanish << "0,50";
    // Rounding half away from zero on the decimal value.
    QTest::newRow("half up") << 0.005 << "0.00" << Spanish << "0,01";
    QTest::newRow("half of a unit") << 2.5 << "0" << Spanish << "3";
    QTest::newRow("negative half") << -2.5 << "0" << Spanish << "-3";
    // The double nearest 1.005 lies just below it, yet 1,01 is expected, so rounding must follow
    // the decimal value and not the binary one; 2.675 is the same case in the C locale.
    QTest::newRow("decimal half, binary below") << 1.005 << "0.00" << Spanish << "1,01";
    QTest::newRow("decimal half 2.675") << 2.675 << "0.00" << c << "2.68";
    QTest::newRow("below half") << 0.0049 << "0.00" << Spanish << "0,00";
    // 9.996 rounds to 10.00: the carry runs through both decimals into a new integer digit.
    QTest::newRow("carry through decimals") << 9.996 << "0.00" << Spanish << "10,00";
    // Without a comma in the mask there is no grouping, even with four integer digits.
    QTest::newRow("no grouping without comma") << -1234.567 << "0.00" << Spanish << "-1234,57";
    // Never a signed zero.
    QTest::newRow("negative rounds to zero") << -0.004 << "0.00" << Spanish << "0,00";
    // -0.4 rounds to 0 under a whole mask and must print without a minus sign, as must -0.0 below.
    QTest::newRow("negative rounds to zero, whole") << -0.4 << "###,##0" << Spanish << "0";
    QTest::newRow("negative zero") << -0.0 << "0.00" << Spanish << "0,00";
    // Optional and mandatory places.
    QTest::newRow("optional decimal shown") << 1.256 << "0.0#" << Spanish << "1,26";
    // A '#' place is dropped when its digit would be a trailing zero, so 1.5 gives 1,5, while '0'
    // places print their zeros, as 005 below shows.
    QTest::newRow("optional decimal dropped") << 1.5 << "0.0#" << Spanish << "1,5";
    // When every decimal place is optional and none is shown, the decimal separator goes too.
    QTest::newRow("point dropped without decimals") << 3.0 << "0.##" << Spanish << "3";
    QTest::newRow("leading zeros") << 5.0 << "000" << Spanish << "005";
    // With only '#' before the point, 0.5 shows no integer digit at all: ",5".
    QTest::newRow("no mandatory integer digit") << 0.5 << "#.##" << Spanish << ",5";
    // Sections and literal text.
    QTest::newRow("negative section") << -5.0 << "0;(0)" << Spanish << "(5)";
    QTest::newRow("positive with negative section") << 5.0 << "0;(0)" << Spanish << "5";
    // A third section applies to zero, and its quoted text replaces the number.
    QTest::newRow("zero section") << 0.0 << "0;(0);'cero'" << Spanish << "cero";
    // The zero section is chosen after rounding: -0.001 becomes 0.00, so neither the positive nor
    // the negative section applies. Unquoted text works there as well.
    QTest::newRow("rounds into zero section") << -0.001 << "0.00;(0.00);nada" << Spanish << "nada";
    // An empty negative section falls back to the positive one with a leading minus.
    QTest::newRow("empty negative section") << -5.0 << "0;;nada" << Spanish << "-5";
    // A point inside quotes is text, not a decimal separator, so it prints as written even under
    // Spanish.
    QTest::newRow("quoted text keeps its point") << 5.0 << "0 'u.'" << Spanish << "5 u.";
    // Double quotes also quote, and a semicolon inside them starts no new section.
    QTest::newRow("double quotes, semicolon inside") << 5.0 << "0\" a;b\"" << c << "5 a;b";
    // The minus sign goes before any leading literal text, not next to the digits.
    QTest::newRow("literal before digits") << -3.0 << "x0" << c << "-x3";
    // Literal text between digit places splits the digits: 1234 fills the four zeros on both sides
    // of the dash.
    QTest::newRow("literal between digits") << 1234.0 << "00-00" << c << "12-34";
    // The value's own text.
    QTest::newRow("empty mask") << 12.5 << "" << Spanish << "12,5";
    QTest::newRow("empty mask C") << 12.5 << "" << c << "12.5";
    // With an empty mask the value prints without binary noise: 0.1 + 0.2 is not exactly 0.3 as a
    // double, yet it still shows 0,3.
    QTest::newRow("empty mask, binary noise") << 0.1 + 0.2 << "" << Spanish << "0,3";
    QTest::newRow("empty mask, negative whole") << -3.0 << "" << Spanish << "-3";
}

void TestNumberFormat::doubles()
{
    QFETCH(double, value);
    QFETCH(QString, mask);
    QFETCH(QLocale, locale);
    QFETCH(QString, expected);
    QCOMPARE(FormatNumberMask(value, mask, locale), expected);
}

void TestNumberFormat::money_data()
{
    QTest::addColumn<qint64>("raw");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("expected");

    // Money rows are built from raw ten-thousandths, so raw 12345678 is 1234.5678 and prints as
    // 1.235 under a whole mask.
    QTest::newRow("whole units") << Q_INT64_C(12345678) << "###,##0" << "1.235";
    // Raw 50 is 0.005, exactly half a cent, and it rounds up to 0,01. Raw -25000 is -2.5 and
    // rounds to -3.
    QTest::newRow("half away from zero") << Q_INT64_C(50) << "0.00" << "0,01";
    QTest::newRow("negative half") << Q_INT64_C(-25000) << "###,##0" << "-3";
    // Raw -49 is -0.0049, which rounds to zero and, as with doubles, shows no minus sign.
    QTest::newRow("negative to zero") << Q_INT64_C(-49) << "0.00" << "0,00";
    // Beyond what a double holds: every digit exact.
    QTest::newRow("largest amount") << std::numeric_limits<qint64>::max() << "###,##0.0000"
                                    << "922.337.203.685.477,5807";
    // Raw 1234567890123455 is 123456789012.3455, too many digits for a double to be relied on;
    // .3455 rounds to ,35.
    QTest::newRow("large, rounded to cents") << Q_INT64_C(1234567890123455) << "#,##0.00"
                                             << "123.456.789.012,35";
    // With an empty mask a Money amount prints its decimals without trailing zeros and without
    // grouping: 1032,7972, -125000 as -12,5 and 70000 as 7.
    QTest::newRow("empty mask") << Q_INT64_C(10327972) << "" << "1032,7972";
    QTest::newRow("empty mask, trailing zeros") << Q_INT64_C(-125000) << "" << "-12,5";
    QTest::newRow("empty mask, whole") << Q_INT64_C(70000) << "" << "7";
}

void TestNumberFormat::money()
{
    QFETCH(qint64, raw);
    QFETCH(QString, mask);
    QFETCH(QString, expected);
    QCOMPARE(FormatNumberMask(Money::fromRaw(raw), mask, Spanish), expected);
}

void TestNumberFormat::integers_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("expected");

    QTest::newRow("zero") << Q_INT64_C(0) << "###,###,##0" << "0";
    QTest::newRow("units") << Q_INT64_C(1500) << "###,###,##0" << "1.500";
    // 9007199254740993 is 2^53 + 1, which no double can hold, so this row fails if the integer
    // passes through a double.
    QTest::newRow("not a double") << Q_INT64_C(9007199254740993) << "#,##0"
                                  << "9.007.199.254.740.993";
    // The smallest qint64 has no positive counterpart; the row checks that its sign and every
    // digit survive.
    QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << "0"
                              << "-9223372036854775808";
    // A decimal mask pads an integer with zeros, and the percent stays literal as with doubles.
    QTest::newRow("with decimals") << Q_INT64_C(-42) << "##0.00%" << "-42,00%";
    QTest::newRow("empty mask") << Q_INT64_C(-42) << "" << "-42";
}

void TestNumberFormat::integers()
{
    QFETCH(qint64, value);
    QFETCH(QString, mask);
    QFETCH(QString, expected);
    QCOMPARE(FormatNumberMask(value, mask, Spanish), expected);
    // The int overload is checked too, but only for rows inside int's range; the two large rows
    // run only through qint64.
    if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
        QCOMPARE(FormatNumberMask(int(value), mask, Spanish), expected);
}

void TestNumberFormat::notFinite()
{
    // NaN and infinities ignore the mask and print as upper-case words, infinity keeping its sign.
    QCOMPARE(FormatNumberMask(std::numeric_limits<double>::quiet_NaN(), "0.00", Spanish), "NAN");
    QCOMPARE(FormatNumberMask(-std::numeric_limits<double>::infinity(), "0", Spanish), "-INF");
}

void TestNumberFormat::localizeNumberFormat_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("expected");

    // Both separators are swapped together: "#,##0.00" becomes "#.##0,00", not all points or all
    // commas.
    QTest::newRow("Spanish") << "#,##0.00" << Spanish << "#.##0,00";
    QTest::newRow("Spanish percent") << "##0.00%" << Spanish << "##0,00%";
    QTest::newRow("Spanish millions") << "###,###,##0" << Spanish << "###.###.##0";
    QTest::newRow("C") << "#,##0.00" << QLocale::c() << "#,##0.00";
    // A mask with neither separator comes back unchanged.
    QTest::newRow("no separators") << "0 %" << Spanish << "0 %";
}

void TestNumberFormat::localizeNumberFormat()
{
    QFETCH(QString, format);
    QFETCH(QLocale, locale);
    QFETCH(QString, expected);
    QCOMPARE(LocalizeNumberFormat(format, locale), expected);
}

void TestNumberFormat::formatMoney_data()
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
    // 1234567.125 ends in an exact half cent and rounds up to ,13.
    QTest::newRow("Spanish millions") << "1234567.125" << Spanish << "1.234.567,13" + euro;
    QTest::newRow("Spanish small") << "0.004" << Spanish << "0,00" + euro;
    // As with masks, a negative amount that rounds to zero loses its sign.
    QTest::newRow("negative rounds to zero") << "-0.004" << Spanish << "0,00" + euro;
    QTest::newRow("half cent") << "0.005" << Spanish << "0,01" + euro;
    // The largest Money amount has more significant digits than a double keeps, and the expected
    // text shows none of them is lost.
    QTest::newRow("largest amount exact") << "922337203685477.5807" << Spanish
                                          << "922.337.203.685.477,58" + euro;
    QTest::newRow("US") << "1234.5" << us << "$1,234.50";
    // US negatives appear in parentheses, not with a minus sign.
    QTest::newRow("US negative") << "-1234.5" << us << "($1,234.50)";
    // The yen has no decimal places, so 1234.5 rounds half away from zero to 1,235.
    QTest::newRow("yen, no decimals") << "1234.5" << japan << "￥1,235";
}

void TestNumberFormat::formatMoney()
{
    QFETCH(QString, amount);
    QFETCH(QLocale, locale);
    QFETCH(QString, expected);
    // Money::parse returns an optional that is dereferenced directly, so every amount row must be
    // text it accepts.
    QCOMPARE(FormatMoney(*Money::parse(amount), locale), expected);
}

QTEST_GUILESS_MAIN(TestNumberFormat)
#include "tst_numberformat.moc"
