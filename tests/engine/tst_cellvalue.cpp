// Cell values: the numeric test, the addition of the table model and the text.

#include "celltesting.h"

#include <limits>

// The slots check value kinds through tryAdd, operator+, isNumeric, toString and kind, using the
// money() helper for exact decimal amounts.
class TestCellValue : public QObject {
    Q_OBJECT
private slots:
    void addition_data();
    void addition();
    void failedAdditionThrows();
    void text_data();
    void text();
    void copiesAndMoves_data();
    void copiesAndMoves();
};

void TestCellValue::addition_data()
{
    // Each row gives two operands, whether their sum is defined, and the sum. Integer with integer
    // stays integer, integer with money gives money, and any double makes a double; text, an empty
    // value or an overflowing result leaves the sum undefined.
    QTest::addColumn<TCellValue>("a");
    QTest::addColumn<TCellValue>("b");
    QTest::addColumn<bool>("defined");
    QTest::addColumn<TCellValue>("sum");

    const qint64 maxInt = std::numeric_limits<qint64>::max();
    QTest::newRow("integer + integer") << TCellValue(2) << TCellValue(3) << true << TCellValue(5);
    QTest::newRow("integer + money") << TCellValue(2) << TCellValue(money("1.5")) << true
                                     << TCellValue(money("3.5"));
    QTest::newRow("money + integer") << TCellValue(money("-0.0001")) << TCellValue(-4) << true
                                     << TCellValue(money("-4.0001"));
    QTest::newRow("money + money exact") << TCellValue(money("-12.5")) << TCellValue(money("0.0001"))
                                         << true << TCellValue(money("-12.4999"));
    QTest::newRow("integer + double") << TCellValue(1) << TCellValue(0.5) << true << TCellValue(1.5);
    QTest::newRow("double + money") << TCellValue(0.25) << TCellValue(money("2.5")) << true
                                    << TCellValue(2.75);
    QTest::newRow("double + double") << TCellValue(0.5) << TCellValue(0.25) << true << TCellValue(0.75);
    QTest::newRow("text + integer") << TCellValue("7") << TCellValue(1) << false << TCellValue();
    QTest::newRow("money + text") << TCellValue(money("1")) << TCellValue("") << false << TCellValue();
    QTest::newRow("empty + integer") << TCellValue() << TCellValue(1) << false << TCellValue();
    QTest::newRow("double + empty") << TCellValue(1.0) << TCellValue() << false << TCellValue();
    QTest::newRow("text + text") << TCellValue("a") << TCellValue("b") << false << TCellValue();
    // The qint64 maximum plus one does not fit, so the sum is undefined instead of wrapping round.
    QTest::newRow("integer overflow") << TCellValue(maxInt) << TCellValue(1) << false << TCellValue();
    // The integer fits in qint64 but is too large once taken as money, so adding money to it is
    // undefined.
    QTest::newRow("integer too large for money") << TCellValue(maxInt / 1000) << TCellValue(money("1"))
                                                 << false << TCellValue();
    QTest::newRow("money overflow") << TCellValue(Money::fromRaw(maxInt))
                                    << TCellValue(Money::fromRaw(1)) << false << TCellValue();
}

void TestCellValue::addition()
{
    QFETCH(TCellValue, a);
    QFETCH(TCellValue, b);
    QFETCH(bool, defined);
    QFETCH(TCellValue, sum);

    // Both orders are tried, so each row also checks that addition gives the same result and the
    // same definedness either way round.
    const std::optional<TCellValue> ab = a.tryAdd(b);
    const std::optional<TCellValue> ba = b.tryAdd(a);
    QCOMPARE(ab.has_value(), defined);
    QCOMPARE(ba.has_value(), defined);
    if (defined) {
        QCOMPARE(*ab, sum);
        QCOMPARE(*ba, sum);
        QVERIFY(ab->isNumeric());
    }
}

void TestCellValue::failedAdditionThrows()
{
    // operator+ throws ECellAddition where tryAdd gives no value. Money sums are exact, so 0.1 +
    // 0.2 is exactly 0.3 here.
    QVERIFY_THROWS_EXCEPTION(ECellAddition, TCellValue("x") + TCellValue(1));
    QCOMPARE(TCellValue(money("0.1")) + TCellValue(money("0.2")), TCellValue(money("0.3")));
}

void TestCellValue::text_data()
{
    QTest::addColumn<TCellValue>("value");
    QTest::addColumn<bool>("numeric");
    QTest::addColumn<QString>("text");

    // A null text and an empty value are not numeric and both print as empty. Money prints without
    // trailing zeros, so 1032 shows no decimals and zero money shows 0.
    QTest::newRow("empty") << TCellValue() << false << QString();
    QTest::newRow("text") << TCellValue(QStringLiteral("Año 1")) << false << QStringLiteral("Año 1");
    QTest::newRow("empty text") << TCellValue(QString()) << false << QString();
    QTest::newRow("integer") << TCellValue(-42) << true << QStringLiteral("-42");
    QTest::newRow("money with decimals") << TCellValue(money("-12.5")) << true << QStringLiteral("-12.5");
    QTest::newRow("whole money") << TCellValue(money("1032")) << true << QStringLiteral("1032");
    QTest::newRow("money zero") << TCellValue(Money()) << true << QStringLiteral("0");
    QTest::newRow("double") << TCellValue(0.1) << true << QStringLiteral("0.1");
}

void TestCellValue::text()
{
    QFETCH(TCellValue, value);
    QFETCH(bool, numeric);
    QFETCH(QString, text);

    QCOMPARE(value.isNumeric(), numeric);
    QCOMPARE(value.toString(), text);
}

// Copies, moves and assignments between values of every kind keep each
// value whole, also when a text is shared by several copies and one of them
// is given another value.
void TestCellValue::copiesAndMoves_data()
{
    QTest::addColumn<TCellValue>("first");
    QTest::addColumn<TCellValue>("second");

    QTest::newRow("text over text") << TCellValue(QStringLiteral("Año 1")) << TCellValue(QStringLiteral("Total"));
    QTest::newRow("number over text") << TCellValue(QStringLiteral("Año 1")) << TCellValue(money("-12.5"));
    QTest::newRow("text over number") << TCellValue(7) << TCellValue(QStringLiteral("Ventas"));
    QTest::newRow("empty over text") << TCellValue(QStringLiteral("Año 1")) << TCellValue();
    QTest::newRow("double over integer") << TCellValue(-42) << TCellValue(0.1);
}

void TestCellValue::copiesAndMoves()
{
    QFETCH(TCellValue, first);
    QFETCH(TCellValue, second);
    const QString firstText = first.toString(), secondText = second.toString();
    const TCellValue::Kind firstKind = first.kind(), secondKind = second.kind();

    // copy and other hold first's contents before other is reassigned. The checks then show that
    // reassigning one copy leaves the other copy and first whole.
    TCellValue copy(first);
    TCellValue other = copy;
    other = second; // the copy sharing first's text keeps it
    QCOMPARE(copy.toString(), firstText);
    QCOMPARE(other.toString(), secondText);
    QCOMPARE(other.kind(), secondKind);
    QVERIFY(copy == first);

    // Move construction and move assignment keep the kind and text of the moved value; the
    // moved-from values copy and other are not read again.
    TCellValue moved(std::move(copy));
    QCOMPARE(moved.toString(), firstText);
    QCOMPARE(moved.kind(), firstKind);
    moved = std::move(other);
    QCOMPARE(moved.toString(), secondText);
    QCOMPARE(first.toString(), firstText); // the original is untouched throughout

    // Assigning a value to itself through a reference leaves its text unchanged.
    TCellValue &self = moved;
    moved = self;
    QCOMPARE(moved.toString(), secondText);
}

QTEST_GUILESS_MAIN(TestCellValue)
#include "tst_cellvalue.moc"
