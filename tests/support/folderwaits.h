#pragma once

// While it lives, CreateFolderPath's waits before it tries a folder again
// are recorded instead of slept, so that a test of a folder that cannot be
// made takes no time.

#include <chrono>
#include <utility>
#include <vector>

#include "util/fileutil.h"

class RecordedFolderWaits {
public:
    RecordedFolderWaits()
        : m_former(
              SetFolderRetryWait([this](std::chrono::milliseconds wait) { waits.push_back(wait); }))
    {
    }
    ~RecordedFolderWaits() { SetFolderRetryWait(std::move(m_former)); }
    RecordedFolderWaits(const RecordedFolderWaits&) = delete;
    RecordedFolderWaits& operator=(const RecordedFolderWaits&) = delete;

    std::vector<std::chrono::milliseconds> waits;

private:
    FolderRetryWait m_former;
};
