/*
 * Implements flags that share their group's mutex and condition variable, so one wait can cover
 * several. Set raises a flag under the mutex, then wakes the group's waiters, and WaitAny rechecks
 * its own list.
 */
#include "select/manualresetevent.h"

ManualResetEvent::ManualResetEvent(std::shared_ptr<EventGroup> group, std::string name)
    : m_group(std::move(group)), m_name(std::move(name))
{
}

void ManualResetEvent::Set()
{
    {
        const std::lock_guard lock(m_group->mutex);
        m_set = true;
    }
    m_group->changed.notify_all();
}

void ManualResetEvent::Reset()
{
    const std::lock_guard lock(m_group->mutex);
    m_set = false;
}

bool ManualResetEvent::IsSet() const
{
    const std::lock_guard lock(m_group->mutex);
    return m_set;
}

int ManualResetEvent::WaitAny(std::initializer_list<ManualResetEvent*> events,
                              std::chrono::milliseconds timeout)
{
    if (events.size() == 0)
        return -1;
    EventGroup& group = *(*events.begin())->m_group;
    std::unique_lock lock(group.mutex);
    const auto firstSet = [&events] {
        int position = 0;
        for (const ManualResetEvent* event : events) {
            if (event->m_set)
                return position;
            ++position;
        }
        return -1;
    };
    const auto anySet = [&] { return firstSet() >= 0; };
    // max() means no limit; added to the current time inside wait_for it could overflow.
    if (timeout == std::chrono::milliseconds::max())
        group.changed.wait(lock, anySet);
    else
        group.changed.wait_for(lock, timeout, anySet);
    // With several set, the earliest in the list wins, not the first signalled; with none set
    // after a timeout this yields -1.
    return firstSet();
}
