#pragma once

// The compose dialog's stack of snapshots, the last pushed on top (the
// back), and the display list drawn from the back: its base, then (unless it
// is in text mode) its part and its result, where they exist. Pushing makes
// the back's result permanent on a new snapshot; popping returns to the
// snapshot as it was before, with its part and result.
//
// Statuses are 1 for success and 0 for failure.

#include <deque>
#include <memory>
#include <vector>

#include "imaging/ccompositeimage.h"

class CCompositeLayer {
public:
    explicit CCompositeLayer(CBQEffect& engine);

    // The top snapshot; an empty one is pushed first when there is none.
    CCompositeImage& Back();
    int GetCount() const { return static_cast<int>(m_snapshots.size()); }
    // Pushes a copy of the back whose base is the back's result and which
    // holds no part; 0 when a copy fails.
    int PushSnapshot();
    // Removes the back; 0, changing nothing, with fewer than 2 snapshots.
    int PopSnapshot();
    void RebuildDisplay();

    // The pictures of the display list, in order: base, part, result.
    const std::vector<Dib>& Display() const { return m_display; }
    // The picture the preview shows (the list is rebuilt first when it is
    // empty): the back's result, or its base while it has no result (a
    // snapshot holding only a text it was given, or nothing tried yet); null
    // without either. Its pixels of the margin colour are drawn see-through.
    const Dib* DisplayedResult();

private:
    CBQEffect& m_engine;
    std::deque<std::unique_ptr<CCompositeImage>> m_snapshots;
    std::vector<Dib> m_display;
    bool m_displayHasResult = false;
};
