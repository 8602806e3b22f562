#pragma once

// Turns the signals that ask a program to end (SIGTERM and SIGHUP from a
// desktop that logs out or shuts down, SIGINT from Ctrl+C in the terminal
// it was started from) into a Qt signal delivered in the event loop, where
// the program can end in order. A second such signal takes its ordinary
// course, so that a program that does not end can still be ended. The
// newest object receives them; the signals' former handling comes back with
// its end.

#include <QObject>

class QSocketNotifier;

class EndSignals : public QObject {
    Q_OBJECT

public:
    explicit EndSignals(QObject* parent = nullptr);
    ~EndSignals() override;

    // The first signal received, 0 while none was.
    int received() const { return m_received; }

signals:
    // The program was asked to end by signal number signal.
    void endRequested(int signal);

private:
    void readSignal();

    int m_fds[2] = {-1, -1};
    QSocketNotifier* m_notifier = nullptr;
    int m_received = 0;
};
