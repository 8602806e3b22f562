#pragma once

// A manual-reset event: once set it stays set, for every waiter, until it is
// reset. The events of one group share a mutex and a condition variable, so
// a thread can wait for whichever of them is set first.

#include <chrono>
#include <condition_variable>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>

class EventGroup {
public:
    std::mutex mutex;
    std::condition_variable changed;
};

class ManualResetEvent {
public:
    // Created unsignalled, in the group, under a name for the reader of a
    // debugger.
    ManualResetEvent(std::shared_ptr<EventGroup> group, std::string name);

    void Set();
    void Reset();
    bool IsSet() const;
    const std::string& name() const { return m_name; }

    // Waits until one of the events (all of the same group) is set; the
    // position of the first one set, or -1 when the time ran out first.
    static int WaitAny(std::initializer_list<ManualResetEvent*> events,
                       std::chrono::milliseconds timeout = std::chrono::milliseconds::max());

private:
    std::shared_ptr<EventGroup> m_group;
    std::string m_name;
    bool m_set = false;
};
