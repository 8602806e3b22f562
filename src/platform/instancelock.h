#pragma once

// Marks the one running instance of the program for the current user: an
// exclusive lock on a file named after the lock in $XDG_RUNTIME_DIR (else in
// the settings folder). The lock ends with the object or the process.

#include <string>

class InstanceLock {
public:
    // Tries to take the lock named name; isOwner() tells whether it did.
    InstanceLock(const std::string& name, const std::string& fallbackFolder);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    bool isOwner() const { return m_fd >= 0; }
    // The folder the lock lives in.
    const std::string& folder() const { return m_folder; }

private:
    std::string m_folder;
    int m_fd = -1;
};
