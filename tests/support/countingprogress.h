#pragma once

// A ProgressSink for tests: keeps the names and the description it was
// given, and reports Cancel once it has been asked more than cancelAfter
// times (never when cancelAfter is negative).

#include <string>
#include <vector>

#include "app/progresssink.h"

class CountingProgress : public ProgressSink {
public:
    explicit CountingProgress(int cancelAfter = -1) : m_cancelAfter(cancelAfter) {}
    void setRange(int) override {}
    void setPosition(int) override {}
    void setFileName(const std::string& name) override { names.push_back(name); }
    void setDescription(const std::string& text) override { description = text; }
    bool isCancelled() override { return m_cancelAfter >= 0 && ++m_asked > m_cancelAfter; }

    std::vector<std::string> names;
    std::string description;

private:
    int m_cancelAfter;
    int m_asked = 0;
};
