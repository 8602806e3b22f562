#pragma once

// Marks the one running instance of the program for the current user: an
// exclusive lock on a file named after the lock in $XDG_RUNTIME_DIR (else in
// the settings folder). The lock ends with the object or the process.

#include <string>

#include "util/messagesink.h"

class InstanceLock {
public:
    // Tries to take the lock named name; isOwner() tells whether it did.
    InstanceLock(const std::string& name, const std::string& fallbackFolder);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    bool isOwner() const { return m_fd >= 0; }
    // Why the lock file could not be opened or locked (an errno value); 0
    // when it is held, by this object or by another instance.
    int error() const { return m_error; }
    // The folder the lock lives in, and the lock file.
    const std::string& folder() const { return m_folder; }
    const std::string& path() const { return m_path; }
    // What the program tells its user when error() is set: that it cannot
    // start, and why.
    Message failureMessage() const;

private:
    std::string m_folder;
    std::string m_path;
    int m_fd = -1;
    int m_error = 0;
};
