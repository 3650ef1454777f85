/*
 * Data-driven QtTest cases for the text, date and percentage helpers. Each _data slot declares
 * columns and rows, and the matching slot fetches one row at a time and compares the helper's
 * result with the expected column. The rows pin the edge cases: counts of zero, negative or beyond
 * the text length, empty input, and which accented letters StripAccents changes and which it
 * keeps.
 */
#include "textfunctions.h"

#include <QTest>

class TestTextFunctions : public QObject {
    Q_OBJECT

private slots:
    void leftRight_data();
    void leftRight();
    void stripAccents_data();
    void stripAccents();
    void datesAndPercent();
};

void TestTextFunctions::leftRight_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");

    QTest::newRow("part") << "Tarvo Moda.orv" << 5 << "Tarvo" << "a.orv";
    // A count of zero or below gives an empty string from both ends rather than an error or the
    // whole text.
    QTest::newRow("zero") << "abc" << 0 << "" << "";
    QTest::newRow("negative") << "abc" << -1 << "" << "";
    QTest::newRow("longer than text") << "abc" << 10 << "abc" << "abc";
    // Length counts QChars, not bytes: "año" is three characters in a QString, so n = 3 returns
    // the whole word from either end.
    QTest::newRow("exact length") << "año" << 3 << "año" << "año";
    QTest::newRow("empty text") << "" << 3 << "" << "";
}

void TestTextFunctions::leftRight()
{
    QFETCH(QString, text);
    QFETCH(int, n);
    QFETCH(QString, left);
    QFETCH(QString, right);
    QCOMPARE(LeftStr(text, n), left);
    QCOMPARE(RightStr(text, n), right);
}

void TestTextFunctions::stripAccents_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("day name") << "Miércoles" << "Miercoles";
    QTest::newRow("every stripped letter") << "áéíóúû" << "aeiouu";
    // Only lower-case acute vowels and û are replaced; capitals, ü, ñ and grave or circumflex
    // letters other than û pass through as they are.
    QTest::newRow("capitals kept") << "ÁÉÍÓÚ" << "ÁÉÍÓÚ";
    QTest::newRow("diaeresis and eñe kept") << "pingüino España" << "pingüino España";
    QTest::newRow("other accents kept") << "àèâ" << "àèâ";
    QTest::newRow("month") << "sáb. mié." << "sab. mie.";
    QTest::newRow("empty") << "" << "";
}

void TestTextFunctions::stripAccents()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(StripAccents(text), expected);
}

void TestTextFunctions::datesAndPercent()
{
    QCOMPARE(YearOfDate(QDate(2009, 12, 31)), 2009);
    QCOMPARE(YearOfDate(QDate(2024, 1, 1)), 2024);
    // AddPercent(p, v) behaves as v * (1 + p / 100): 100 with 21 gives 121, 80 with -50 gives 40,
    // and 1000 with 3.5 gives 1035.
    QCOMPARE(AddPercent(21, 100), 121.0);
    QCOMPARE(AddPercent(-50, 80), 40.0);
    QCOMPARE(AddPercent(0, 12.34), 12.34);
    QCOMPARE(AddPercent(3.5, 1000), 1035.0);
}

QTEST_GUILESS_MAIN(TestTextFunctions)
#include "tst_textfunctions.moc"
