/*
 * Decides which list item is made next, nearest the view first. next() hands out an index,
 * finished() records the outcome, and takes() tells whether the list still keeps the picture;
 * setView moves the window and names the pictures to drop. These methods lock the mutex
 * themselves, while nextLocked and eligible rely on the caller holding it. Once nothing is left to
 * make or in hand, next() closes the schedule until setView finds new work.
 */
#include "select/thumbnailschedule.h"

#include <algorithm>

ThumbnailSchedule::ThumbnailSchedule(int count)
    : m_state(static_cast<std::size_t>(std::max(count, 0)), State::Unmade),
      m_held(m_state.size(), false),
      m_attempted(m_state.size(), false),
      m_keepLast(std::max(count, 0) - 1)
{
}

ThumbnailSchedule::ViewChange ThumbnailSchedule::setView(int first, int last, int margin)
{
    const std::lock_guard lock(m_mutex);
    ViewChange change;
    const int oldFirst = m_keepFirst, oldLast = m_keepLast;
    m_viewFirst = std::clamp(first, 0, count());
    // One below the first index means an empty view; as m_viewFirst is at most count(), the bounds
    // stay in the order std::clamp requires.
    m_viewLast = std::clamp(last, m_viewFirst - 1, count() - 1);
    m_keepFirst = std::max(m_viewFirst - std::max(margin, 0), 0);
    m_keepLast = std::min(m_viewLast + std::max(margin, 0), count() - 1);
    for (int i = std::max(oldFirst, 0); i <= oldLast; ++i) {
        if (m_held[static_cast<std::size_t>(i)] && !inWindow(i)) {
            m_held[static_cast<std::size_t>(i)] = false;
            change.released.push_back(i);
        }
    }
    m_inView = m_viewFirst;
    m_below = m_viewLast + 1;
    m_above = m_viewFirst - 1;
    if (m_closed && m_inHand == 0 && nextLocked() != -1) {
        m_closed = false;
        change.reopened = true;
    }
    // nextLocked() only looked: the search starts again from the view.
    m_inView = m_viewFirst;
    m_below = m_viewLast + 1;
    m_above = m_viewFirst - 1;
    return change;
}

bool ThumbnailSchedule::eligible(int index) const
{
    // Unmade items qualify anywhere in the list, but a made one that was let go qualifies again
    // only inside the window. Items in hand or unreadable do not.
    const State state = m_state[static_cast<std::size_t>(index)];
    if (state == State::Unmade)
        return true;
    return state == State::Made && !m_held[static_cast<std::size_t>(index)] && inWindow(index);
}

// The item nearest the view that needs making: in view first, then one below
// and one above in turn (an item k below the view before one k above it).
int ThumbnailSchedule::nextLocked()
{
    // The three cursors only move away from the view, so successive calls do not rescan; setView
    // resets them.
    while (m_inView <= m_viewLast && !eligible(m_inView))
        ++m_inView;
    if (m_inView <= m_viewLast)
        return m_inView;
    while (m_below < count() && !eligible(m_below))
        ++m_below;
    while (m_above >= 0 && !eligible(m_above))
        --m_above;
    const bool below = m_below < count(), above = m_above >= 0;
    // With view 10 to 19 and all else unmade, the order is 20, 9, 21, 8: a tie in distance goes to
    // the one below.
    if (below && (!above || m_below - m_viewLast <= m_viewFirst - m_above))
        return m_below;
    return above ? m_above : -1;
}

int ThumbnailSchedule::next()
{
    const std::lock_guard lock(m_mutex);
    if (m_closed)
        return -1;
    const int index = nextLocked();
    if (index == -1) {
        // While others are in hand the schedule stays open, although this caller gets -1.
        m_closed = m_inHand == 0;
        return -1;
    }
    m_state[static_cast<std::size_t>(index)] = State::InHand;
    ++m_inHand;
    return index;
}

void ThumbnailSchedule::finished(int index, bool made)
{
    const std::lock_guard lock(m_mutex);
    // A repeated or unknown report is ignored, so m_inHand is lowered once per hand-out.
    if (index < 0 || index >= count() || m_state[static_cast<std::size_t>(index)] != State::InHand)
        return;
    --m_inHand;
    m_state[static_cast<std::size_t>(index)] = made ? State::Made : State::Unreadable;
    // On its way to the list, which lets it go if it arrives outside the
    // window.
    m_held[static_cast<std::size_t>(index)] = made;
    if (!m_attempted[static_cast<std::size_t>(index)]) {
        m_attempted[static_cast<std::size_t>(index)] = true;
        ++m_attemptedCount;
    }
}

bool ThumbnailSchedule::takes(int index)
{
    const std::lock_guard lock(m_mutex);
    if (index < 0 || index >= count())
        return false;
    const bool kept = inWindow(index);
    // An item back in work is not marked held here; finished() does that when it is made.
    if (!kept || m_state[static_cast<std::size_t>(index)] == State::Made)
        m_held[static_cast<std::size_t>(index)] = kept;
    return kept;
}

int ThumbnailSchedule::attempted() const
{
    const std::lock_guard lock(m_mutex);
    return m_attemptedCount;
}

bool ThumbnailSchedule::isUnreadable(int index) const
{
    const std::lock_guard lock(m_mutex);
    return index >= 0 && index < count() &&
           m_state[static_cast<std::size_t>(index)] == State::Unreadable;
}

bool ThumbnailSchedule::isClosed() const
{
    const std::lock_guard lock(m_mutex);
    return m_closed;
}
