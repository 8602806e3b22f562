#pragma once

// A small tmpfs mounted on a folder, standing for a memory card that can
// turn read-only or be pulled out while a save runs. Mounting needs the
// right to mount (the superuser); mounted() tells whether it worked.

#include <sys/mount.h>

#include <string>

class TestVolume {
public:
    TestVolume(std::string folder, const std::string& size) : m_folder(std::move(folder))
    {
        const std::string options = "size=" + size;
        m_mounted = mount("tmpfs", m_folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~TestVolume() { pull(); }
    TestVolume(const TestVolume&) = delete;
    TestVolume& operator=(const TestVolume&) = delete;

    bool mounted() const { return m_mounted; }

    // Every later write fails with "Read-only file system".
    bool makeReadOnly()
    {
        return mount("tmpfs", m_folder.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

    // The card leaves: its files are gone from the folder at once.
    void pull()
    {
        if (m_mounted)
            umount2(m_folder.c_str(), MNT_DETACH);
        m_mounted = false;
    }

private:
    std::string m_folder;
    bool m_mounted = false;
};
