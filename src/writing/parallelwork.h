#pragma once
// Runs independent pieces of work on the machine's cores: rasterising chart
// snapshots for RTF, drawing charts and building table snapshots for a
// chapter. The work must touch no QTextDocument, no data set and nothing
// another piece touches.

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace ParallelWork {

// Runs work(0) … work(count - 1), each once, on up to as many threads as the
// machine has cores, the calling thread included; returns when all are done.
template<typename Work>
void ForEach(int count, const Work &work)
{
    std::atomic<int> next{0};
    auto worker = [&] {
        for (int i = next++; i < count; i = next++)
            work(i);
    };
    const int threads = std::min(count, int(std::max(1u, std::thread::hardware_concurrency())));
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads; ++t)
        helpers.emplace_back(worker);
    worker();
    for (std::thread &helper : helpers)
        helper.join();
}

} // namespace ParallelWork
