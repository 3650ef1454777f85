/*
 * Tests Money, a fixed-point amount stored as a 64-bit count of ten-thousandths, so 12.5 is the
 * raw count 125000. round4 is checked for rounding doubles half to even, and parse for its
 * accepted text forms. toString and parse are checked as a round trip, along with exact arithmetic
 * that rounds products and quotients. Every operation that would leave the 64-bit range, or take a
 * double that is no amount, must throw EMoneyOverflow rather than wrap or saturate.
 */
#include "money.h"

#include <QTest>
#include <cmath>
#include <limits>

// Money: rounding of doubles, parsing, text and arithmetic.
class TestMoney : public QObject {
    Q_OBJECT

private slots:
    void round4_data();
    void round4();
    void parse_data();
    void parse();
    void toString_data();
    void toString();
    void arithmetic();
    void overflowThrows_data();
    void overflowThrows();
};

void TestMoney::round4_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("raw");

    // Ties: these decimals times 10 000 give exactly k + 0.5 in double
    // arithmetic, so halves to even decides.
    QTest::newRow("0.00005 to even 0") << 0.00005 << Q_INT64_C(0);
    QTest::newRow("0.00025 to even 2") << 0.00025 << Q_INT64_C(2);
    QTest::newRow("0.00035 to even 4") << 0.00035 << Q_INT64_C(4);
    QTest::newRow("0.00045 to even 4") << 0.00045 << Q_INT64_C(4);
    QTest::newRow("0.12345 to even") << 0.12345 << Q_INT64_C(1234);
    QTest::newRow("0.12355 to even") << 0.12355 << Q_INT64_C(1236);
    QTest::newRow("2.50005 to even") << 2.50005 << Q_INT64_C(25000);
    // 10327972.5 goes to the even 10327972, while the next row's 10327973.5 goes to 10327974.
    QTest::newRow("1032.79725 to even") << 1032.79725 << Q_INT64_C(10327972);
    QTest::newRow("1032.79735 to even") << 1032.79735 << Q_INT64_C(10327974);
    // -0.5 goes to the even 0; -3.5 goes to -4.
    QTest::newRow("negative tie -0.00005") << -0.00005 << Q_INT64_C(0);
    QTest::newRow("negative tie -0.00035") << -0.00035 << Q_INT64_C(-4);
    QTest::newRow("negative tie -2.50005") << -2.50005 << Q_INT64_C(-25000);
    // Not ties: the double lies off the half, and the nearest value wins.
    QTest::newRow("0.00015 lies below the half") << 0.00015 << Q_INT64_C(1);
    QTest::newRow("1.00005 lies above the half") << 1.00005 << Q_INT64_C(10001);
    QTest::newRow("ordinary") << 1032.797166 << Q_INT64_C(10327972);
    QTest::newRow("ordinary negative") << -0.33336 << Q_INT64_C(-3334);
    // The largest amount accepted from a double.
    QTest::newRow("at the limit") << Money::MaxUnits << qint64(Money::MaxUnits) * Money::Scale;
}

void TestMoney::round4()
{
    QFETCH(double, value);
    QFETCH(qint64, raw);
    QCOMPARE(::round4(value).raw(), raw);
}

void TestMoney::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("raw");

    QTest::newRow("negative decimal") << "-12.5" << true << Q_INT64_C(-125000);
    QTest::newRow("four decimals") << "1032.7972" << true << Q_INT64_C(10327972);
    QTest::newRow("whole") << "7" << true << Q_INT64_C(70000);
    QTest::newRow("plus sign") << "+3.25" << true << Q_INT64_C(32500);
    QTest::newRow("surrounding blanks") << " 7 " << true << Q_INT64_C(70000);
    QTest::newRow("no whole digits") << ".5" << true << Q_INT64_C(5000);
    // 922337203685477 is the whole part of the largest qint64 divided by 10000; one more,
    // 922337203685478, is out of range.
    QTest::newRow("largest whole") << "922337203685477" << true << Q_INT64_C(9223372036854770000);
    QTest::newRow("empty") << "" << false << Q_INT64_C(0);
    QTest::newRow("sign only") << "-" << false << Q_INT64_C(0);
    QTest::newRow("point only") << "." << false << Q_INT64_C(0);
    // At most four decimals are accepted; a fifth is refused rather than rounded.
    QTest::newRow("five decimals") << "1.23456" << false << Q_INT64_C(0);
    QTest::newRow("comma") << "1,5" << false << Q_INT64_C(0);
    QTest::newRow("exponent") << "1e3" << false << Q_INT64_C(0);
    // Blanks around the number are trimmed, but a blank inside it makes the text invalid.
    QTest::newRow("inner blank") << "12 3" << false << Q_INT64_C(0);
    QTest::newRow("two signs") << "--1" << false << Q_INT64_C(0);
    QTest::newRow("letters") << "abc" << false << Q_INT64_C(0);
    QTest::newRow("out of range") << "922337203685478" << false << Q_INT64_C(0);
}

void TestMoney::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qint64, raw);
    const std::optional<Money> parsed = Money::parse(text);
    QCOMPARE(parsed.has_value(), valid);
    if (valid)
        QCOMPARE(parsed->raw(), raw);
}

void TestMoney::toString_data()
{
    QTest::addColumn<qint64>("raw");
    QTest::addColumn<QString>("text");

    QTest::newRow("negative") << Q_INT64_C(-125000) << "-12.5000";
    QTest::newRow("zero") << Q_INT64_C(0) << "0.0000";
    QTest::newRow("smallest negative") << Q_INT64_C(-1) << "-0.0001";
    QTest::newRow("instalment") << Q_INT64_C(10327972) << "1032.7972";
    // The full qint64 range prints: the lowest value reaches one ten-thousandth further than the
    // largest.
    QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "922337203685477.5807";
    QTest::newRow("lowest") << std::numeric_limits<qint64>::min() << "-922337203685477.5808";
}

void TestMoney::toString()
{
    QFETCH(qint64, raw);
    QFETCH(QString, text);
    QCOMPARE(Money::fromRaw(raw).toString(), text);
    // Every value except the lowest is also parsed back to the same raw count.
    if (raw != std::numeric_limits<qint64>::min())
        QCOMPARE(Money::parse(text)->raw(), raw);
}

void TestMoney::arithmetic()
{
    const Money a = *Money::parse(u"1032.7972");
    const Money b = *Money::parse(u"0.0003");
    QCOMPARE((a + b).raw(), Q_INT64_C(10327975));
    QCOMPARE((b - a).raw(), Q_INT64_C(-10327969));
    QCOMPARE((-a).raw(), Q_INT64_C(-10327972));
    Money c = a;
    c += b;
    c -= a;
    QCOMPARE(c, b);
    // Products and quotients round to the nearest ten-thousandth.
    QCOMPARE((a * 0.5).raw(), Q_INT64_C(5163986));
    // 10 / 3 is 33333.33 raw and rounds to 33333; 20 / 3 is 66666.67 raw and rounds up to 66667.
    QCOMPARE((Money::fromUnits(10) / 3).raw(), Q_INT64_C(33333));
    QCOMPARE((Money::fromUnits(-10) / 3).raw(), Q_INT64_C(-33333));
    QCOMPARE((Money::fromUnits(20) / 3).raw(), Q_INT64_C(66667));
    // 3 ten-thousandths times 3 is 9.
    QCOMPARE((b * qint64(3)).raw(), Q_INT64_C(9));
    QVERIFY(b < a);
    QVERIFY(-a < b);
    QVERIFY(Money().isZero());
    QCOMPARE(Money::fromUnits(7).toDouble(), 7.0);
}

// Results beyond the 64-bit count, and doubles that are no amount, throw
// instead of wrapping round or saturating (an amount of 10^15 in a plan once
// turned a year's cost of sales negative).
void TestMoney::overflowThrows_data()
{
    QTest::addColumn<int>("operation");
    QTest::newRow("sum past the maximum") << 0;
    QTest::newRow("difference past the minimum") << 1;
    QTest::newRow("negation of the minimum") << 2;
    QTest::newRow("integer product") << 3;
    QTest::newRow("units out of range") << 4;
    QTest::newRow("double product too large") << 5;
    QTest::newRow("quotient by zero") << 6;
    QTest::newRow("not a number") << 7;
    QTest::newRow("accumulated sum") << 8;
    QTest::newRow("negative double too large") << 9;
}

void TestMoney::overflowThrows()
{
    QFETCH(int, operation);
    const Money max = Money::fromRaw(std::numeric_limits<qint64>::max());
    const Money min = Money::fromRaw(std::numeric_limits<qint64>::min());
    const Money big = Money::fromUnits(Q_INT64_C(100000000000000)); // 10^14 units, 10^18 stored
    auto run = [&]() -> Money {
        switch (operation) {
        case 0: return max + Money::fromRaw(1);
        case 1: return min - Money::fromRaw(1);
        case 2: return -min;
        // 10^18 × 12 is past the qint64 maximum of about 9.22 × 10^18.
        case 3: return big * qint64(12);
        // 2^62 units times 10000 cannot be held in 64 bits.
        case 4: return Money::fromUnits(Q_INT64_C(1) << 62);
        // 10^18 × 1000 = 10^21, far past the maximum.
        case 5: return big * 1000.0;
        // Dividing by 0.0 gives infinity, which must be refused.
        case 6: return Money::fromUnits(1) / 0.0;
        case 7: return ::round4(std::nan(""));
        case 8: {
            Money total;
            // Nine additions reach 9 × 10^18, still below the maximum; the tenth would reach 10^19
            // and must throw.
            for (int i = 0; i < 10; ++i)
                total += big;
            return total;
        }
        // -1e300 is a finite double far below the lowest amount.
        default: return ::round4(-1e300);
        }
    };
    try {
        const Money result = run();
        QFAIL(qPrintable(QStringLiteral("no overflow reported; result %1").arg(result.toString())));
    } catch (const EMoneyOverflow &e) {
        // Only the prefix is fixed, so the message can add detail after it.
        QVERIFY(e.message().startsWith(QStringLiteral("Desbordamiento de importe")));
    }
    // The largest amounts still add exactly up to the limit.
    QCOMPARE((max - Money::fromRaw(1) + Money::fromRaw(1)).raw(), std::numeric_limits<qint64>::max());
}

QTEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"
