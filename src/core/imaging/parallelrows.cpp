/*
 * Cuts the rows into consecutive, nearly equal parts and starts a thread for each but the last,
 * which the calling thread does itself. The vector of jthreads joins on leaving scope, so the call
 * returns only when every row is done.
 */
#include "imaging/parallelrows.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr std::int64_t kSerialPixels = 1'000'000;
constexpr unsigned kMostThreads = 8;

}  // namespace

void ParallelRows(int rows, std::int64_t pixels, const std::function<void(int, int)>& fn)
{
    // hardware_concurrency may return 0; the clamp makes that 1.
    const unsigned cores = std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads);
    const int parts = pixels < kSerialPixels ? 1 : std::min(static_cast<int>(cores), rows);
    if (parts <= 1) {
        fn(0, rows);
        return;
    }
    std::vector<std::jthread> threads;
    int first = 0;
    for (int part = 0; part < parts - 1; ++part) {
        // Dividing by the parts left spreads the remainder: 10 rows in 4 parts make 2, 2, 3 and 3.
        const int last = first + (rows - first) / (parts - part);
        try {
            threads.emplace_back(fn, first, last);
        } catch (const std::system_error&) {
            fn(first, last);  // no thread to be had: this one does the part
        }
        first = last;
    }
    fn(first, rows);
}
