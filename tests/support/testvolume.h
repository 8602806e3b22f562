#pragma once

// A small tmpfs mounted on a folder, standing for a memory card that can
// turn read-only or be pulled out while a save runs. Mounting needs the
// right to mount: TestVolumeUnavailable() says why a test is skipped without
// it; the superuser has it, so there a mount that fails fails the test.

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

// Why a test volume cannot be mounted here, or nothing when it can.
inline std::optional<std::string> TestVolumeUnavailable()
{
    if (geteuid() != 0)
        return "mounting a test volume needs the superuser";
    return std::nullopt;
}

class TestVolume {
public:
    TestVolume(std::string folder, const std::string& size) : m_folder(std::move(folder))
    {
        const std::string options = "size=" + size;
        m_mounted = mount("tmpfs", m_folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
        if (!m_mounted)
            m_error = "cannot mount a volume on " + m_folder + ": " + std::strerror(errno);
    }
    ~TestVolume() { pull(); }
    TestVolume(const TestVolume&) = delete;
    TestVolume& operator=(const TestVolume&) = delete;

    bool mounted() const { return m_mounted; }
    // Why the mount failed.
    const std::string& error() const { return m_error; }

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
    std::string m_error;
    bool m_mounted = false;
};
