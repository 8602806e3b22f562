#pragma once

// Ctrl+C, SIGTERM and SIGHUP while a command runs: instead of ending the
// process in the middle of a write, the signal is noted and the run stops
// at its next step, cleaning up as it goes. A second signal ends the process
// at once; what it leaves behind, the next run removes.

class CancelSignals {
public:
    // Catches the three signals while the object lives.
    CancelSignals();
    ~CancelSignals();
    CancelSignals(const CancelSignals&) = delete;
    CancelSignals& operator=(const CancelSignals&) = delete;

    // The signal received, or 0.
    static int received();
};
