/*
 * Tests LoanInstalment, which splits instalment n of a loan over plazo months at a yearly rate
 * into principal and interest as Money. One table pins exact splits, compared through toString so
 * they agree to the ten-thousandth. It also covers n below 1, zero and negative rates, and a zero
 * term. A second table walks each whole term and checks that every instalment costs the same and
 * that the principals add up to the amount.
 */
#include "loan.h"

#include <QTest>
#include <cstdlib>

class TestLoan : public QObject {
    Q_OBJECT

private slots:
    void loanInstalment_data();
    void loanInstalment();
    void loanRepaysItsAmount_data();
    void loanRepaysItsAmount();
};

void TestLoan::loanInstalment_data()
{
    QTest::addColumn<int>("plazo");
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("rate");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("principal");
    QTest::addColumn<QString>("interest");

    // 12 000 over 12 months at 6 %: constant payment 1 032.7972.
    QTest::newRow("first") << 12 << 1 << 6.0 << "12000" << "972.7972" << "60";
    // The balance is now 12000 − 972.7972 = 11027.2028; 0.5 % of it is 55.136014, which rounds to
    // 55.136, leaving 977.6612 of principal.
    QTest::newRow("second") << 12 << 2 << 6.0 << "12000" << "977.6612" << "55.136";
    QTest::newRow("last") << 12 << 12 << 6.0 << "12000" << "1027.6589" << "5.1383";
    QTest::newRow("n below 1 is the first") << 12 << 0 << 6.0 << "12000" << "972.7972" << "60";
    QTest::newRow("odd amount") << 36 << 20 << 4.5 << "25000.5" << "697.8407" << "45.8473";
    // With no interest, each month repays 12000 / 12 = 1000.
    QTest::newRow("no interest") << 12 << 5 << 0.0 << "12000" << "1000" << "0";
    // 10000 / 3 rounds to 3333.3333.
    QTest::newRow("no interest, rounded") << 3 << 1 << 0.0 << "10000" << "3333.3333" << "0";
    // A negative rate gives the same split as zero: 100 over 4 months is 25 each, with no
    // interest.
    QTest::newRow("negative rate") << 4 << 2 << -1.0 << "100" << "25" << "0";
    // A term of 0 gives zero for both parts.
    QTest::newRow("no term") << 0 << 1 << 6.0 << "12000" << "0" << "0";
}

void TestLoan::loanInstalment()
{
    QFETCH(int, plazo);
    QFETCH(int, n);
    QFETCH(double, rate);
    QFETCH(QString, amount);
    QFETCH(QString, principal);
    QFETCH(QString, interest);
    // Money::parse returns an optional; every amount in the table is valid, so it is dereferenced
    // directly.
    const LoanPart part = LoanInstalment(plazo, n, rate, *Money::parse(amount));
    QCOMPARE(part.principal.toString(), Money::parse(principal)->toString());
    QCOMPARE(part.interest.toString(), Money::parse(interest)->toString());
}

void TestLoan::loanRepaysItsAmount_data()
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
void TestLoan::loanRepaysItsAmount()
{
    QFETCH(int, plazo);
    QFETCH(double, rate);
    QFETCH(QString, amount);
    const Money loan = *Money::parse(amount);
    const LoanPart first = LoanInstalment(plazo, 1, rate, loan);
    Money repaid;
    for (int n = 1; n <= plazo; ++n) {
        const LoanPart part = LoanInstalment(plazo, n, rate, loan);
        // Every instalment's total must equal the first one's, principal plus interest.
        QCOMPARE(part.principal + part.interest, first.principal + first.interest);
        QVERIFY(n == 1 || part.interest.raw() > 0);
        repaid += part.principal;
    }
    // The principals may miss the loan by at most plazo raw units, one ten-thousandth per
    // instalment; for five years that is 60.
    QVERIFY2(std::llabs((repaid - loan).raw()) <= plazo, qPrintable(repaid.toString()));
}

QTEST_GUILESS_MAIN(TestLoan)
#include "tst_loan.moc"
