/*
 * Keeps one atomic program-wide integer, initially 0; any value is stored unchecked.
 */
#include "app/inputmode.h"

#include <atomic>

namespace {

std::atomic<int> g_inputMode{0};

}  // namespace

int GetInputMode()
{
    return g_inputMode.load();
}

void SetInputMode(int mode)
{
    g_inputMode.store(mode);
}
