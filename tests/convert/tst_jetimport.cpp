// The import of plans stored by the old Windows engine: the Jet date values
// and the refusal of files the library cannot read, which must end in an
// error and never take the program down.

#include "jetimport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestJetImport : public QObject {
    Q_OBJECT

private slots:
    void dateText_data()
    {
        QTest::addColumn<double>("days");
        QTest::addColumn<QString>("text");
        // Day 0 is the epoch; whole days count from it and the fraction is the time of day, so 1.5
        // is one day and twelve hours later.
        QTest::newRow("the epoch") << 0.0 << "1899-12-30 00:00:00";
        QTest::newRow("a day and a half") << 1.5 << "1899-12-31 12:00:00";
        QTest::newRow("new year 2025 at noon") << 45658.5 << "2025-01-01 12:00:00";
        // 0.9999 of a second past midnight must give 00:00:01, so the time is rounded to the
        // nearest second rather than cut.
        QTest::newRow("a second rounded") << 45658.0 + 1.0 / 86400.0 * 0.9999 << "2025-01-01 00:00:01";
        QTest::newRow("before the epoch") << -1.0 << "1899-12-29 00:00:00";
        // Three million days is about 8213 years after 1899, past year 9999, so the text is empty,
        // as it is for NaN.
        QTest::newRow("beyond year 9999") << 3.0e6 << "";
        QTest::newRow("not a number") << qQNaN() << "";
    }
    void dateText()
    {
        QFETCH(double, days);
        QFETCH(QString, text);
        QCOMPARE(JetImport::dateText(days), text);
    }

    void unreadableFileIsRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray header(8192, '\0');
        header.replace(4, 15, "Standard Jet DB");
        QByteArray random(8192, '\0');
        // Fills every byte with a fixed, repeatable value from 0 to 250, then puts the same header
        // text as in the first row at offset 4.
        for (qsizetype i = 0; i < random.size(); ++i)
            random[i] = char((i * 7919 + 13) % 251);
        random.replace(4, 15, "Standard Jet DB");
        QTest::newRow("header only") << header;
        QTest::newRow("header and noise") << random;
        QTest::newRow("empty file") << QByteArray();
    }
    void unreadableFileIsRefused()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString jet = dir.filePath(QStringLiteral("plan.mdb"));
        QFile file(jet);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, JetImport::importFile(jet, dir.filePath(QStringLiteral("plan.db"))));
    }
};

QTEST_MAIN(TestJetImport)
#include "tst_jetimport.moc"
