// The sample plan's tables, checked against a reviewed reference dump.
//
// The first 24 tables are those of every plan made before the lender's
// analysis tables were appended: their part of the reference (up to the
// ratios) must never change; the tables after them follow.
//
// tests/app/golden/tarvo-moda-tables.json holds what `orvalia --dump-tables`
// printed for the sample plan when its figures were last reviewed by hand
// against the rules of each table. Any change in a caption, a value, a format
// or a colour mark of any table shows here as the first differing line. When
// a change is intended, review the new figures and replace the file with the
// program's output (ORV_UPDATE_GOLDEN=1 makes this test write it).

#include "testsupport.h"

#include <QFile>
#include <QProcess>
#include <QTest>

class TestGoldenDump : public QObject {
    Q_OBJECT

private slots:
    void samplePlanMatchesReviewedDump();
};

void TestGoldenDump::samplePlanMatchesReviewedDump()
{
    const QString plan = TestSupport::dataBuildDir() + QStringLiteral("/Tarvo Moda.orv");
    const QString golden = TestSupport::sourceDir() + QStringLiteral("/tests/app/golden/tarvo-moda-tables.json");

    QProcess program;
    program.start(QStringLiteral(ORVALIA_PROGRAM), {QStringLiteral("--dump-tables"), plan});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(program.readAllStandardError(), QByteArray());
    const QByteArray dump = program.readAllStandardOutput();

    if (qEnvironmentVariableIsSet("ORV_UPDATE_GOLDEN")) {
        // Under CI a rewritten reference would hide any difference.
        if (TestSupport::underCi())
            QFAIL("ORV_UPDATE_GOLDEN is set under CI: the reference dump is compared, never rewritten there");
        QFile out(golden);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(dump);
        QSKIP("Reference dump written; review it before committing.");
    }

    QFile in(golden);
    QVERIFY2(in.open(QIODevice::ReadOnly), qPrintable(golden));
    const QList<QByteArray> expected = in.readAll().split('\n');
    const QList<QByteArray> actual = dump.split('\n');
    for (int i = 0; i < qMin(expected.size(), actual.size()); ++i) {
        if (expected[i] != actual[i])
            QFAIL(qPrintable(QStringLiteral("line %1 differs:\n  expected %2\n  actual   %3")
                                 .arg(i + 1)
                                 .arg(QString::fromUtf8(expected[i]), QString::fromUtf8(actual[i]))));
    }
    QCOMPARE(actual.size(), expected.size());
}

QTEST_GUILESS_MAIN(TestGoldenDump)
#include "tst_goldendump.moc"
