#pragma once

// The order in which a folder's thumbnails are made, and which of them the
// list holds. The items in view come first, in list order; then the items
// around the view, nearest first (one below, one above, turn about), out to
// the ends of the list. A change of view moves the work at once to what is
// then in view.
//
// The list holds the thumbnails of the items in view and of those within a
// margin of it (the kept window); a thumbnail that leaves the window is let
// go, and made again (from the desktop's thumbnail cache) once it comes
// back. So the memory held does not grow with the folder.
//
// Every item is made once (or found unreadable); that first pass is the
// folder's load, counted by attempted(). Once nothing is left to make and
// nothing is in hand, the schedule closes: next() has nothing until a change
// of view brings work back, and setView() says so, for the caller to start
// workers again.
//
// Shared by the worker threads and the interface thread: every operation
// takes the schedule's lock.

#include <cstdint>
#include <mutex>
#include <vector>

class ThumbnailSchedule {
public:
    // A list of count items, all kept until a view is set.
    explicit ThumbnailSchedule(int count);

    struct ViewChange {
        // Items whose thumbnails the list lets go of.
        std::vector<int> released;
        // The schedule was closed and has work again: workers are needed.
        bool reopened = false;
    };
    // The items first..last are in view; those within margin items of them
    // are kept.
    ViewChange setView(int first, int last, int margin);

    // The next item to make, now in hand; -1 when there is none.
    int next();
    // The item in hand is done: made (its thumbnail goes to the list, which
    // holds it) or found unreadable.
    void finished(int index, bool made);
    // The list received the thumbnail of item index: true when it keeps it
    // (the item lies within the kept window); else it is let go.
    bool takes(int index);

    int count() const { return static_cast<int>(m_state.size()); }
    // Items made or found unreadable at least once.
    int attempted() const;
    bool isUnreadable(int index) const;
    bool isClosed() const;

private:
    enum class State : std::uint8_t { Unmade, InHand, Made, Unreadable };

    bool inWindow(int index) const { return index >= m_keepFirst && index <= m_keepLast; }
    bool eligible(int index) const;
    int nextLocked();

    mutable std::mutex m_mutex;
    std::vector<State> m_state;
    std::vector<bool> m_held;
    std::vector<bool> m_attempted;
    int m_attemptedCount = 0;
    int m_inHand = 0;
    bool m_closed = false;
    int m_viewFirst = 0;
    int m_viewLast = -1;
    int m_keepFirst = 0;
    int m_keepLast = 0;
    // Where the search for the next item goes on: in the view, below it and
    // above it. Items passed over stay ineligible until the view changes.
    int m_inView = 0;
    int m_below = 0;
    int m_above = -1;
};
