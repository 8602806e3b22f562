#pragma once

// A ProgressSink for tests: keeps the range, the positions, the names and
// the description it was given, and reports Cancel once it has been asked
// more than cancelAfter times (never when cancelAfter is negative).

#include <string>
#include <vector>

#include "app/progresssink.h"

class CountingProgress : public ProgressSink {
public:
    explicit CountingProgress(int cancelAfter = -1) : m_cancelAfter(cancelAfter) {}
    void setRange(int maximum) override { range = maximum; }
    void setPosition(int position) override { positions.push_back(position); }
    void setFileName(const std::string& name) override { names.push_back(name); }
    void setDescription(const std::string& text) override { description = text; }
    bool isCancelled() override { return m_cancelAfter >= 0 && ++m_asked > m_cancelAfter; }

    int range = -1;
    std::vector<int> positions;
    std::vector<std::string> names;
    std::string description;

private:
    int m_cancelAfter;
    int m_asked = 0;
};
