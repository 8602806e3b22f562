#include "cli/cancelsignals.h"

#include <csignal>

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t g_received = 0;

extern "C" void NoteSignal(int signal)
{
    g_received = signal;
}

}  // namespace

// Without SA_RESTART a question waiting for the terminal returns at once;
// SA_RESETHAND lets a second signal take its ordinary course.
CancelSignals::CancelSignals()
{
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    action.sa_flags = static_cast<int>(SA_RESETHAND);
    sigemptyset(&action.sa_mask);
    for (const int signal : kSignals)
        sigaction(signal, &action, nullptr);
}

CancelSignals::~CancelSignals()
{
    for (const int signal : kSignals)
        std::signal(signal, SIG_DFL);
}

int CancelSignals::received()
{
    return g_received;
}
