/*
 * Carries a signal out of its handler into the Qt event loop through a pipe: the handler writes
 * the signal number as one byte, the notifier wakes readSignal(), and that emits endRequested for
 * the first byte only. The write end is file-wide because a signal handler gets no object.
 */
#include "platform/endsignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <iterator>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The write end of the pipe the handler reports through.
volatile std::sig_atomic_t g_writeFd = -1;
// How each signal was handled before.
struct sigaction g_former[std::size(kSignals)];

extern "C" void ReportSignal(int signal)
{
    // The handler may interrupt code that is about to read errno, which write() can change.
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    if (g_writeFd >= 0) {
        [[maybe_unused]] const ssize_t written = write(g_writeFd, &number, 1);
    }
    errno = savedErrno;
}

}  // namespace

EndSignals::EndSignals(QObject* parent) : QObject(parent)
{
    // Non-blocking, so that the handler cannot stall on a full pipe and the read loop ends when
    // the pipe is empty.
    if (pipe2(m_fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    g_writeFd = m_fds[1];
    m_notifier = new QSocketNotifier(m_fds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &EndSignals::readSignal);

    struct sigaction action {};
    action.sa_handler = ReportSignal;
    // SA_RESETHAND puts the default action back as the handler starts, so a second SIGTERM ends
    // the process.
    action.sa_flags = static_cast<int>(SA_RESTART | SA_RESETHAND);
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &action, &g_former[i]);
}

EndSignals::~EndSignals()
{
    if (m_fds[0] < 0)
        return;
    if (g_writeFd == m_fds[1]) {
        for (std::size_t i = 0; i < std::size(kSignals); ++i)
            sigaction(kSignals[i], &g_former[i], nullptr);
        g_writeFd = -1;
    }
    close(m_fds[0]);
    close(m_fds[1]);
}

void EndSignals::readSignal()
{
    unsigned char number = 0;
    while (read(m_fds[0], &number, 1) == 1) {
        if (m_received != 0)
            continue;
        m_received = number;
        emit endRequested(number);
    }
}
