#pragma once

// A run's progress as lines on standard error: "converting 2/5 photo.jpg",
// one line for each picture the run takes on. The run is cancelled once a
// signal arrived (CancelSignals).

#include <string>

#include "app/progresssink.h"

class TerminalProgress : public ProgressSink {
public:
    // verb names the run's work ("converting", "saving").
    explicit TerminalProgress(std::string verb) : m_verb(std::move(verb)) {}

    void setRange(int maximum) override { m_maximum = maximum; }
    void setPosition(int) override {}
    void setFileName(const std::string& name) override;
    bool isCancelled() override;

private:
    std::string m_verb;
    int m_maximum = 0;
    int m_shown = 0;
};
