/*
 * Runs jobs in the order submitted on a fixed set of threads, each with its own CBQEffect, and
 * keeps each job's outcome by id for result to wait on. The queue, the results, the running count
 * and the stop flag are shared under m_mutex. Workers and waiting callers share one condition
 * variable, hence notify_all.
 */
#include "app/conversionworkers.h"

#include <algorithm>

#include "imaging/cbqeffect.h"

ConversionWorkers::ConversionWorkers(int threads)
{
    // hardware_concurrency may return 0, so at least one thread is made.
    const int count =
        threads > 0 ? threads : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    for (int i = 0; i < count; ++i)
        m_threads.emplace_back([this] { work(); });
}

ConversionWorkers::~ConversionWorkers()
{
    stop();
}

void ConversionWorkers::submit(int id, Job job)
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_stopping)
            return;
        m_queue.emplace_back(id, std::move(job));
    }
    m_changed.notify_all();
}

bool ConversionWorkers::result(int id)
{
    std::unique_lock lock(m_mutex);
    const auto queued = [this, id] {
        return std::any_of(m_queue.begin(), m_queue.end(),
                           [id](const auto& entry) { return entry.first == id; });
    };
    // The second condition ends the wait for an id that was never submitted or was dropped by
    // stop; the answer is then false.
    m_changed.wait(lock, [&] { return m_results.contains(id) || (m_running == 0 && !queued()); });
    const auto found = m_results.find(id);
    return found != m_results.end() && found->second;
}

void ConversionWorkers::stop()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        // Waiting jobs are dropped, while running ones finish before join returns.
        m_queue.clear();
    }
    m_changed.notify_all();
    for (std::thread& thread : m_threads) {
        if (thread.joinable())
            thread.join();
    }
}

void ConversionWorkers::work()
{
    CBQEffect engine;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_queue.empty())
            return;
        auto [id, job] = std::move(m_queue.front());
        m_queue.pop_front();
        // Counted under the same lock as the pop, so result never sees a job as neither queued nor
        // running.
        ++m_running;
        lock.unlock();
        const bool done = job(engine);
        lock.lock();
        --m_running;
        m_results[id] = done;
        m_changed.notify_all();
    }
}
