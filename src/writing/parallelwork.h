#pragma once
// Runs independent pieces of work on the machine's cores: rasterising chart
// snapshots for RTF, drawing charts and building table snapshots for a
// chapter, decoding the pictures of an RTF document. The work must touch no
// QTextDocument, no data set and nothing another piece touches.
//
// The pieces run on the threads of Qt's global thread pool, the calling
// thread taking part. Helpers are only taken from the pool when one is free
// (QThreadPool::tryStart), never queued behind busy ones: a piece may itself
// run ParallelWork (it then mostly runs its pieces on its own thread), and
// nothing ever waits for a task that has not started.
//
// Errors: a piece that throws does not end the program. The pieces not yet
// started are then skipped, the ones running are let finish, and the first
// exception thrown is rethrown on the calling thread.

#include <QRunnable>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

namespace ParallelWork {

namespace Detail {

// What the calling thread and its helpers share. Helpers hold it by a
// shared pointer, so a helper started late (after every piece was claimed)
// finds it alive, claims nothing and ends without touching the work.
struct Run {
    int count = 0;
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    std::mutex mutex;
    std::condition_variable allDone;
    int finished = 0;             // pieces run, failed or skipped; under mutex
    std::exception_ptr error;     // the first exception; under mutex

    // Claims and runs pieces until none is left.
    template<typename Work>
    void work(const Work &piece)
    {
        for (int i = next++; i < count; i = next++) {
            if (!failed.load(std::memory_order_relaxed)) {
                try {
                    piece(i);
                } catch (...) {
                    std::lock_guard lock(mutex);
                    if (!error)
                        error = std::current_exception();
                    failed = true;
                }
            }
            std::lock_guard lock(mutex);
            if (++finished == count)
                allDone.notify_all();
        }
    }
};

} // namespace Detail

// Runs work(0) … work(count - 1), each at most once, on the calling thread
// and the free threads of the global pool; returns when all are done.
// Rethrows the first exception a piece threw, once the pieces running at
// that time have ended (the others are not run).
template<typename Work>
void ForEach(int count, const Work &work)
{
    if (count <= 0)
        return;
    auto run = std::make_shared<Detail::Run>();
    run->count = count;
    QThreadPool *pool = QThreadPool::globalInstance();
    const int helpers = std::min(count - 1, std::max(0, pool->maxThreadCount() - 1));
    for (int h = 0; h < helpers; ++h) {
        // The helper may still be inside work() when the caller returns,
        // but by then it only finds no piece left: it calls work never
        // after every piece is finished.
        const Work *piece = &work;
        if (!pool->tryStart([run, piece] { run->work(*piece); }))
            break;
    }
    run->work(work);
    {
        std::unique_lock lock(run->mutex);
        run->allDone.wait(lock, [&] { return run->finished == run->count; });
    }
    if (run->error)
        std::rethrow_exception(run->error);
}

// The results of work(0) … work(count - 1), in that order, computed as
// ForEach runs its pieces. The result type must be default-constructible.
template<typename Work>
auto Map(int count, const Work &work) -> std::vector<std::decay_t<decltype(work(0))>>
{
    std::vector<std::decay_t<decltype(work(0))>> results(size_t(std::max(0, count)));
    ForEach(count, [&](int i) { results[size_t(i)] = work(i); });
    return results;
}

} // namespace ParallelWork
