/*
 * Keeps the steps of a composition as a stack of snapshots, with a display list of picture copies
 * rebuilt on each push and pop; a change made directly to the back snapshot reaches a filled list
 * only through RebuildDisplay.
 */
#include "imaging/ccompositelayer.h"

#include <new>

CCompositeLayer::CCompositeLayer(CBQEffect& engine) : m_engine(engine) {}

CCompositeImage& CCompositeLayer::Back()
{
    if (m_snapshots.empty())
        m_snapshots.push_back(std::make_unique<CCompositeImage>(m_engine));
    return *m_snapshots.back();
}

int CCompositeLayer::PushSnapshot()
{
    try {
        auto next = std::make_unique<CCompositeImage>(m_engine);
        if (!next->CopyFrom(Back()))
            return 0;
        // Promotion comes first, because DropPart frees the result it copies.
        next->PromoteResult();
        next->DropPart();
        // Only a finished snapshot joins the stack, so a failure leaves the existing ones
        // untouched.
        m_snapshots.push_back(std::move(next));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    RebuildDisplay();
    return 1;
}

int CCompositeLayer::PopSnapshot()
{
    if (m_snapshots.size() < 2)
        return 0;
    m_snapshots.pop_back();
    RebuildDisplay();
    return 1;
}

void CCompositeLayer::RebuildDisplay()
{
    m_display.clear();
    m_displayHasResult = false;
    const CCompositeImage& back = Back();
    if (back.Base())
        m_display.push_back(*back.Base());
    if (back.GetTextMode())
        return;
    if (back.Part())
        m_display.push_back(*back.Part());
    if (back.Result()) {
        m_display.push_back(*back.Result());
        m_displayHasResult = true;
    }
}

// The pointer leads into the display list and is good until the next rebuild.
const Dib* CCompositeLayer::DisplayedResult()
{
    if (m_display.empty())
        RebuildDisplay();
    if (m_display.empty())
        return nullptr;
    return m_displayHasResult ? &m_display.back() : &m_display.front();
}
