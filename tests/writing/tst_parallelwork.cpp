// The parallel map: every piece runs once, results keep their order, a
// throwing piece's exception arrives on the caller after the pieces running
// have ended, and work run inside a piece does not deadlock.

#include "parallelwork.h"

#include <QThread>
#include <QThreadPool>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

class TestParallelWork : public QObject {
    Q_OBJECT
private slots:
    void everyPieceOnceResultsInOrder_data();
    void everyPieceOnceResultsInOrder();
    void exceptionArrivesOnCaller_data();
    void exceptionArrivesOnCaller();
    void nestedUseCompletes();
    void usableAgainAfterAFailure();
};

void TestParallelWork::everyPieceOnceResultsInOrder_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("fewer than the cores") << 3;
    QTest::newRow("many") << 5000;
}

void TestParallelWork::everyPieceOnceResultsInOrder()
{
    QFETCH(int, count);
    std::vector<std::atomic<int>> runs(static_cast<size_t>(count));
    const std::vector<qint64> squares = ParallelWork::Map(count, [&](int i) {
        ++runs[size_t(i)];
        // Uneven pieces, so that they finish out of order.
        if (i % 7 == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        return qint64(i) * i;
    });
    QCOMPARE(int(squares.size()), count);
    for (int i = 0; i < count; ++i) {
        QCOMPARE(runs[size_t(i)].load(), 1);
        QCOMPARE(squares[size_t(i)], qint64(i) * i);
    }
}

void TestParallelWork::exceptionArrivesOnCaller_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("failing");
    QTest::newRow("the only piece") << 1 << 0;
    QTest::newRow("the first of many") << 200 << 0;
    QTest::newRow("one in the middle") << 200 << 117;
    QTest::newRow("the last") << 200 << 199;
}

// The exception is the piece's own (type and message), and when it arrives
// no piece is running any more: the caller may free what the pieces use.
void TestParallelWork::exceptionArrivesOnCaller()
{
    QFETCH(int, count);
    QFETCH(int, failing);
    std::atomic<int> running{0};
    std::atomic<int> started{0};
    bool caught = false;
    try {
        ParallelWork::ForEach(count, [&](int i) {
            ++running;
            ++started;
            std::this_thread::sleep_for(std::chrono::microseconds(300));
            --running;
            if (i == failing)
                throw std::runtime_error("pieza " + std::to_string(i));
        });
    } catch (const std::runtime_error &e) {
        caught = true;
        QCOMPARE(QString::fromStdString(e.what()), QStringLiteral("pieza %1").arg(failing));
        QCOMPARE(running.load(), 0);
    }
    QVERIFY(caught);
    QVERIFY(started.load() >= 1 && started.load() <= count);
}

// Pieces that run a map of their own, while every thread of the pool is
// busy with the outer one: the inner maps run on their callers' threads.
void TestParallelWork::nestedUseCompletes()
{
    const int outer = 4 * std::max(2, QThreadPool::globalInstance()->maxThreadCount());
    const std::vector<int> sums = ParallelWork::Map(outer, [](int i) {
        const std::vector<int> inner = ParallelWork::Map(50, [i](int j) {
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            return i + j;
        });
        int sum = 0;
        for (int v : inner)
            sum += v;
        return sum;
    });
    for (int i = 0; i < outer; ++i)
        QCOMPARE(sums[size_t(i)], 50 * i + 49 * 50 / 2);
}

// A failure leaves no thread of the pool behind: the next map gets them all.
void TestParallelWork::usableAgainAfterAFailure()
{
    QVERIFY_THROWS_EXCEPTION(std::logic_error, ParallelWork::ForEach(100, [](int i) {
        if (i % 10 == 3)
            throw std::logic_error("fallo");
    }));
    QVERIFY(QThreadPool::globalInstance()->waitForDone(10000));
    std::set<Qt::HANDLE> threads;
    std::mutex mutex;
    ParallelWork::ForEach(400, [&](int) {
        std::this_thread::sleep_for(std::chrono::microseconds(500));
        std::lock_guard lock(mutex);
        threads.insert(QThread::currentThreadId());
    });
    if (QThreadPool::globalInstance()->maxThreadCount() > 1)
        QVERIFY(threads.size() > 1);
}

QTEST_GUILESS_MAIN(TestParallelWork)
#include "tst_parallelwork.moc"
