// The display mask handle of a cell: one shared copy per text, equal handles
// exactly for equal texts, the empty mask as the null handle, and the same
// copy whichever thread asks first.

#include "cellformat.h"
#include "tmytable.h"

#include <QtTest>
#include <QThread>
#include <array>
#include <memory>
#include <vector>

// Each slot checks one rule of the shared mask handle, and each data slot feeds its namesake row
// by row through QFETCH.
class TestCellFormat : public QObject {
    Q_OBJECT
private slots:
    void sameTextSameHandle_data();
    void sameTextSameHandle();
    void emptyIsNull();
    void cellCopiesKeepTheirMask();
    void setFormatCutsLongMasks_data();
    void setFormatCutsLongMasks();
    void threadsShareOneCopy();
};

void TestCellFormat::sameTextSameHandle_data()
{
    // The rows differ by one character, a trailing percent sign or letter case, or match exactly
    // with non-ASCII text, so equal handles must mean exactly equal text.
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("equal");
    QTest::newRow("same text") << "###,##0" << "###,##0" << true;
    QTest::newRow("one character apart") << "###,##0" << "##,##0" << false;
    QTest::newRow("percent sign") << "##0.00%" << "##0.00" << false;
    QTest::newRow("accented") << "0,00 €" << "0,00 €" << true;
    QTest::newRow("case") << "ABC" << "abc" << false;
}

void TestCellFormat::sameTextSameHandle()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, equal);
    // Texts built apart, so that equal handles come from the shared copy.
    const TCellFormat first(QString(a.data(), a.size()));
    const TCellFormat second(QString(b.data(), b.size()));
    QCOMPARE(first == second, equal);
    QCOMPARE(first.text(), a);
    QCOMPARE(second.text(), b);
    // A handle also compares with a plain QString by its text, and in each row this agrees with
    // the handle-to-handle comparison.
    QCOMPARE(first == a, true);
    QCOMPARE(first == b, equal);
    QCOMPARE(first.length(), a.size());
    // The handle is one pointer in size, so a cell carries its mask for the cost of a pointer.
    QCOMPARE(sizeof(TCellFormat), sizeof(void *));
}

void TestCellFormat::emptyIsNull()
{
    const TCellFormat none;
    QVERIFY(none.isEmpty());
    QVERIFY(none.text().isEmpty());
    // A null QString and an empty literal both give the empty handle, and clear() later returns a
    // mask to that state; assigning text afterwards works again.
    QVERIFY(TCellFormat(QString()) == none);
    QVERIFY(TCellFormat(QStringLiteral("")) == none);
    TCellFormat mask(QStringLiteral("##0"));
    QVERIFY(!mask.isEmpty());
    mask.clear();
    QVERIFY(mask == none);
    mask = QStringLiteral("0.0");
    QCOMPARE(mask.text(), QStringLiteral("0.0"));
}

void TestCellFormat::cellCopiesKeepTheirMask()
{
    TCellType a;
    a.Value = 5;
    a.Format = QStringLiteral("##,##0");
    TCellType b = a;
    QCOMPARE(b.Format, QStringLiteral("##,##0"));
    // The copy compares equal to its source. Giving it another mask makes the cells differ, so the
    // mask takes part in cell equality, and the source keeps its own mask.
    QVERIFY(a == b);
    b.Format = QStringLiteral("###,##0");
    QVERIFY(!(a == b));
    QCOMPARE(a.Format, QStringLiteral("##,##0"));
}

void TestCellFormat::setFormatCutsLongMasks_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("kept");
    // This is a run of '#' exactly MaxFormatLength long. Masks up to that length are kept whole,
    // and longer ones are cut to their first MaxFormatLength characters.
    const QString thirty(TCellType::MaxFormatLength, QLatin1Char('#'));
    QTest::newRow("short") << "##0" << "##0";
    QTest::newRow("exactly the limit") << thirty << thirty;
    QTest::newRow("one over") << thirty + "0" << thirty;
    QTest::newRow("far over") << thirty + thirty << thirty;
}

void TestCellFormat::setFormatCutsLongMasks()
{
    QFETCH(QString, mask);
    QFETCH(QString, kept);
    TCellType fromText;
    fromText.setFormat(mask);
    QCOMPARE(fromText.Format.text(), kept);
    TCellType fromHandle;
    // Both setFormat overloads, from text and from a handle, cut the same way and end with the
    // same handle.
    fromHandle.setFormat(TCellFormat(mask));
    QCOMPARE(fromHandle.Format.text(), kept);
    QVERIFY(fromHandle.Format == fromText.Format);
}

void TestCellFormat::threadsShareOneCopy()
{
    // Several threads ask for the same new masks at once; every thread must
    // get the same copy of each.
    constexpr int kThreads = 6;
    constexpr int kMasks = 200;
    // Each thread appends only to its own vector, so no two threads write the same container; the
    // QThread objects are released by unique_ptr after the checks.
    std::array<std::vector<TCellFormat>, kThreads> seen;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back(QThread::create([&seen, t] {
            for (int i = 0; i < kMasks; ++i)
                seen[size_t(t)].push_back(TCellFormat(QStringLiteral("hilo-%1").arg(i)));
        }));
        threads.back()->start();
    }
    for (auto &thread : threads)
        QVERIFY(thread->wait());
    // This is read only after every wait() has returned. Thread 0's handles are checked against
    // the expected text, and every other thread's handle must equal thread 0's for the same mask.
    for (int i = 0; i < kMasks; ++i) {
        QCOMPARE(seen[0][size_t(i)].text(), QStringLiteral("hilo-%1").arg(i));
        for (int t = 1; t < kThreads; ++t)
            QVERIFY(seen[size_t(t)][size_t(i)] == seen[0][size_t(i)]);
    }
}

QTEST_GUILESS_MAIN(TestCellFormat)
#include "tst_cellformat.moc"
