#pragma once

// Threads for the pictures of a conversion: each thread has an effect
// engine of its own (made on that thread), so pictures convert side by
// side, one per core, and a picture's work is the same whichever thread
// does it. Jobs start in the order they are handed over; their results are
// fetched by the number they were given.

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

class CBQEffect;

class ConversionWorkers {
public:
    using Job = std::function<bool(CBQEffect&)>;

    // threads: 0 for one per core.
    explicit ConversionWorkers(int threads = 0);
    // Drops the jobs not begun and waits for those begun.
    ~ConversionWorkers();
    ConversionWorkers(const ConversionWorkers&) = delete;
    ConversionWorkers& operator=(const ConversionWorkers&) = delete;

    int threads() const { return static_cast<int>(m_threads.size()); }
    void submit(int id, Job job);
    // Waits for job id and returns its result; false for a job never handed
    // over or dropped.
    bool result(int id);
    // Drops the jobs not begun and waits for those begun.
    void stop();

private:
    void work();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::pair<int, Job>> m_queue;
    std::map<int, bool> m_results;
    int m_running = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};
