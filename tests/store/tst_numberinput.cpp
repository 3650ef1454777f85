/*
 * Checks how typed text becomes numbers under the Spanish reading, and the editor text that must
 * read back to the same value. readMoneyText and readNumberText get the same rows and must agree
 * on which texts are valid. The Money reader must match the raw ten-thousandths exactly, and the
 * double reader must come within 1e-4. readIntegerText accepts only whole results,
 * isNumberInputText decides which partial text may be typed at all, and numberEditText must
 * produce text that both readers turn back into its value.
 */
#include "numberinput.h"

#include <QTest>

// Numbers as the user types them: the Spanish spreadsheet reading of points
// and commas, and the editor text that reads back to the same value.
class TestNumberInput : public QObject {
    Q_OBJECT

private slots:
    void read_data();
    void read();
    void integer_data();
    void integer();
    void inputText_data();
    void inputText();
    void editText_data();
    void editText();
};

void TestNumberInput::read_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("raw"); // Money ten-thousandths

    // Points that group thousands.
    QTest::newRow("one thousand") << "1.000" << true << Q_INT64_C(10000000);
    // Points followed by groups of three digits are thousands separators: 1.350 reads as 1350, not
    // 1.35.
    QTest::newRow("gross salary 1.350") << "1.350" << true << Q_INT64_C(13500000);
    QTest::newRow("millions") << "2.500.000" << true << Q_INT64_C(25000000000);
    QTest::newRow("grouped with decimals") << "12.345,67" << true << Q_INT64_C(123456700);
    QTest::newRow("negative grouped") << "-1.234.567,5" << true << Q_INT64_C(-12345675000);
    // The comma is the decimal separator.
    QTest::newRow("decimal comma") << "1,5" << true << Q_INT64_C(15000);
    // The integer part may be empty and the decimal part may be missing: ",25" and "7," both read.
    QTest::newRow("comma first") << ",25" << true << Q_INT64_C(2500);
    QTest::newRow("trailing comma") << "7," << true << Q_INT64_C(70000);
    // Four decimals fit Money exactly: raw 10327972 is 1032.7972.
    QTest::newRow("four decimals exact") << "1.032,7972" << true << Q_INT64_C(10327972);
    // A fifth decimal is rounded into four places half to even: 0,00005 is exactly half a unit and
    // goes to raw 0.
    QTest::newRow("five decimals rounded to even") << "0,00005" << true << Q_INT64_C(0);
    // A lone point that does not group is a decimal point.
    QTest::newRow("keypad point") << "1.5" << true << Q_INT64_C(15000);
    // A single point that cannot be a thousands separator is a decimal point: 12345.67 has only
    // two digits after it.
    QTest::newRow("two decimals") << "12345.67" << true << Q_INT64_C(123456700);
    // A group cannot start at 0, so 0.125 is a decimal despite its three digits; 1234.567 has four
    // digits before the point, too many for a first group.
    QTest::newRow("leading zero is no group") << "0.125" << true << Q_INT64_C(1250);
    QTest::newRow("four digits before the point") << "1234.567" << true << Q_INT64_C(12345670);
    QTest::newRow("point first") << ".5" << true << Q_INT64_C(5000);
    // Decorations around the number.
    QTest::newRow("euro after") << "1.000 €" << true << Q_INT64_C(10000000);
    QTest::newRow("euro before") << "€ 12,5" << true << Q_INT64_C(125000);
    // The percent sign is dropped without scaling, as in the formatter.
    QTest::newRow("percent not scaled") << "7,5 %" << true << Q_INT64_C(75000);
    // Leading and trailing blanks, the no-break space included, are ignored; a blank inside the
    // number is not, as "1 000" below shows.
    QTest::newRow("blanks and no-break space") << QStringLiteral("\u00a0 42 ") << true << Q_INT64_C(420000);
    QTest::newRow("plus sign") << "+3" << true << Q_INT64_C(30000);
    // A sign may stand apart from the digits, separated by a blank.
    QTest::newRow("sign apart") << "- 3" << true << Q_INT64_C(-30000);
    // Refused.
    QTest::newRow("empty") << "" << false << Q_INT64_C(0);
    QTest::newRow("only a sign") << "-" << false << Q_INT64_C(0);
    QTest::newRow("letters") << "12a" << false << Q_INT64_C(0);
    QTest::newRow("two commas") << "1,2,3" << false << Q_INT64_C(0);
    // The points in 1.2.3 are not followed by three digits, so the text is neither grouped nor a
    // decimal number.
    QTest::newRow("points not by three") << "1.2.3" << false << Q_INT64_C(0);
    QTest::newRow("bad group before comma") << "1.23,5" << false << Q_INT64_C(0);
    // Once a comma has marked the decimals, any point after it refuses the text.
    QTest::newRow("point after comma") << "1,000.5" << false << Q_INT64_C(0);
    QTest::newRow("blank inside") << "1 000" << false << Q_INT64_C(0);
    QTest::newRow("only decorations") << "€ %" << false << Q_INT64_C(0);
}

void TestNumberInput::read()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qint64, raw);
    const auto money = readMoneyText(text);
    const auto number = readNumberText(text);
    QCOMPARE(money.has_value(), valid);
    QCOMPARE(number.has_value(), valid);
    if (valid) {
        QCOMPARE(money->raw(), raw);
        // The double is compared with the exact raw value within one ten-thousandth, the smallest
        // Money step.
        QVERIFY(qAbs(*number - double(raw) / 10000) < 1e-4);
    }
}

void TestNumberInput::integer_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("value");

    QTest::newRow("plain") << "36" << true << Q_INT64_C(36);
    QTest::newRow("thousands") << "2.520" << true << Q_INT64_C(2520);
    // A zero fraction is accepted and dropped, while a nonzero fraction refuses the text.
    QTest::newRow("zero decimals") << "3,0" << true << Q_INT64_C(3);
    QTest::newRow("point zero") << "3.0" << true << Q_INT64_C(3);
    QTest::newRow("negative") << "-12" << true << Q_INT64_C(-12);
    QTest::newRow("fraction refused") << "2,5" << false << Q_INT64_C(0);
    QTest::newRow("point fraction refused") << "2.5" << false << Q_INT64_C(0);
    QTest::newRow("letters refused") << "1a" << false << Q_INT64_C(0);
    // Twenty digits exceed qint64, and the text is refused rather than wrapped.
    QTest::newRow("too large refused") << "99999999999999999999" << false << Q_INT64_C(0);
}

void TestNumberInput::integer()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qint64, value);
    const auto n = readIntegerText(text);
    QCOMPARE(n.has_value(), valid);
    if (valid)
        QCOMPARE(*n, value);
}

void TestNumberInput::inputText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("allowed");

    QTest::newRow("empty") << "" << true;
    // Text still on its way to a number, such as a lone minus, may be typed even though the
    // readers refuse it.
    QTest::newRow("partial sign") << "-" << true;
    QTest::newRow("grouped money") << "1.234,5 €" << true;
    QTest::newRow("percent") << "7,5%" << true;
    QTest::newRow("letter") << "1a" << false;
    QTest::newRow("letters only") << "abc" << false;
    // The euro sign is let through, but a dollar sign is not.
    QTest::newRow("other currency") << "$5" << false;
    // An Arabic-Indic digit is refused even though it is a digit.
    QTest::newRow("arabic-indic digit") << QStringLiteral("\u0661") << false;
}

void TestNumberInput::inputText()
{
    QFETCH(QString, text);
    QFETCH(bool, allowed);
    QCOMPARE(isNumberInputText(text), allowed);
}

void TestNumberInput::editText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    // Edit text uses the decimal comma and no grouping, so the grouping rules never misread it.
    QTest::newRow("decimal comma, no grouping") << 12345.67 << "12345,67";
    // Three decimals stay "1,125"; written as "1.125", the reader would take it as 1125.
    QTest::newRow("three decimals stay decimals") << 1.125 << "1,125";
    QTest::newRow("whole") << 1000.0 << "1000";
    QTest::newRow("negative") << -0.5 << "-0,5";
    QTest::newRow("binary neighbour") << 0.1 + 0.2 << "0,3";
    QTest::newRow("zero") << 0.0 << "0";
}

void TestNumberInput::editText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(numberEditText(value), text);
    // The text must read back to the value, and a Money built from that value must survive
    // numberEditText and readMoneyText exactly.
    const auto back = readNumberText(numberEditText(value));
    QVERIFY(back);
    QVERIFY(qAbs(*back - value) < 1e-9);
    const Money money = Money::fromDouble(value);
    QCOMPARE(readMoneyText(numberEditText(money)), std::optional<Money>(money));
}

QTEST_APPLESS_MAIN(TestNumberInput)
#include "tst_numberinput.moc"
