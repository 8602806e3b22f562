#pragma once

// A memory card for tests: a FAT16 or exFAT image file mounted on a folder
// by the user-space drivers a desktop may use (fusefat; exfat-fuse on a loop
// device), with what those file systems refuse: Unix modes, renames that
// must not replace (RENAME_NOREPLACE), and on this FAT driver any name
// outside ASCII. Mounting needs the superuser and /dev/fuse;
// CardImageUnavailable() says why a test is skipped without them. Where
// they are present, a mount that fails is a fault of the test machine and
// fails the test.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/volumes.h"

// A card image is FAT16 (CardFormat::Fat) or exFAT (CardFormat::ExFat).
inline const char* CardFormatName(CardFormat format)
{
    return format == CardFormat::Fat ? "FAT16" : "exFAT";
}

// Why card images cannot be mounted here, or nothing when they can.
inline std::optional<std::string> CardImageUnavailable(CardFormat format)
{
    if (geteuid() != 0)
        return "mounting a card image needs the superuser";
    if (access("/dev/fuse", R_OK | W_OK) != 0)
        return "there is no /dev/fuse to mount a card image with";
    if (format == CardFormat::ExFat && access("/dev/loop-control", R_OK | W_OK) != 0)
        return "there are no loop devices to hold an exFAT image";
    return std::nullopt;
}

// Starts a program (searched in PATH, no shell) with its output going to
// the file outputPath, or to nowhere; its pid, or -1.
inline pid_t StartTool(const std::vector<std::string>& argv, const std::string& outputPath = {})
{
    std::vector<char*> arguments;
    for (const std::string& argument : argv)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    const char* output = outputPath.empty() ? "/dev/null" : outputPath.c_str();
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output, O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    const int failed =
        posix_spawnp(&pid, arguments[0], &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0 ? pid : -1;
}

// Waits for a started program at most timeout; its exit status, -1 when it
// did not end normally or in time (it is killed then).
inline int WaitForTool(pid_t pid, std::chrono::milliseconds timeout = std::chrono::seconds(30))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    for (;;) {
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (ended < 0 && errno != EINTR)
            return -1;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Runs a program to its end; its exit status, with what it printed in
// output (kept meanwhile in the file logPath, which is removed).
inline int RunTool(const std::vector<std::string>& argv, std::string& output,
                   const std::string& logPath)
{
    std::remove(logPath.c_str());
    const pid_t pid = StartTool(argv, logPath);
    const int status = pid < 0 ? -1 : WaitForTool(pid);
    std::ifstream log(logPath);
    output.assign(std::istreambuf_iterator<char>(log), {});
    std::remove(logPath.c_str());
    return status;
}

class CardImage {
public:
    // Makes an empty card of the format in the image file and mounts it on
    // mountPoint, an existing empty folder.
    CardImage(CardFormat format, std::string image, std::string mountPoint, int megabytes = 32)
        : m_format(format), m_image(std::move(image)), m_mountPoint(std::move(mountPoint))
    {
        if (makeFileSystem(megabytes))
            mount();
    }
    ~CardImage() { unmount(); }
    CardImage(const CardImage&) = delete;
    CardImage& operator=(const CardImage&) = delete;

    bool mounted() const { return m_driver > 0; }
    // What failed, in the tools' own words.
    const std::string& error() const { return m_error; }
    const std::string& mountPoint() const { return m_mountPoint; }

    // Mounts the image; true when its file system is there.
    bool mount()
    {
        if (mounted())
            return true;
        std::vector<std::string> driver;
        if (m_format == CardFormat::Fat) {
            driver = {"fusefat", "-f", "-o", "rw+", m_image, m_mountPoint};
        } else {
            if (!attachLoopDevice())
                return false;
            // -d keeps the driver in the foreground (with its trace in the log).
            driver = {"mount.exfat-fuse", "-d", m_device, m_mountPoint};
        }
        std::remove(log().c_str());
        m_driver = StartTool(driver, log());
        if (m_driver < 0)
            return fail("cannot start " + driver[0]);
        if (waitUntilMounted())
            return true;
        m_driver = -1;
        detachLoopDevice();
        return false;
    }

    // Takes the card out properly: when this returns, the driver has written
    // everything to the image and ended.
    bool unmount()
    {
        if (!mounted())
            return true;
        bool done = false;
        for (int attempt = 0; attempt < 200 && !done; ++attempt) {
            done = umount2(m_mountPoint.c_str(), 0) == 0;
            if (!done && errno != EBUSY)
                break;
            if (!done)
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        if (!done)
            umount2(m_mountPoint.c_str(), MNT_DETACH);
        const bool ended = WaitForTool(m_driver) == 0;
        m_driver = -1;
        detachLoopDevice();
        return done && ended;
    }

    // The card is pulled out: its driver is killed at once, and whatever it
    // held without writing it to the image is lost.
    void pull()
    {
        if (!mounted())
            return;
        kill(m_driver, SIGKILL);
        WaitForTool(m_driver);
        m_driver = -1;
        umount2(m_mountPoint.c_str(), MNT_DETACH);
        detachLoopDevice();
    }

private:
    std::string log() const { return m_image + ".log"; }

    bool fail(std::string what)
    {
        m_error = std::move(what);
        return false;
    }

    bool makeFileSystem(int megabytes)
    {
        const int fd = open(m_image.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const bool sized = fd >= 0 && ftruncate(fd, off_t{megabytes} << 20) == 0;
        if (fd >= 0)
            close(fd);
        if (!sized)
            return fail("cannot make the image " + m_image);
        std::string output;
        const std::vector<std::string> make =
            m_format == CardFormat::Fat ? std::vector<std::string>{"mkfs.fat", "-F", "16", m_image}
                                        : std::vector<std::string>{"mkfs.exfat", m_image};
        if (RunTool(make, output, log()) != 0)
            return fail(make[0] + " failed: " + output);
        return true;
    }

    bool attachLoopDevice()
    {
        std::string output;
        if (RunTool({"losetup", "--find", "--show", m_image}, output, log()) != 0 ||
            !output.starts_with("/dev/"))
            return fail("losetup failed: " + output);
        m_device = output.substr(0, output.find('\n'));
        return true;
    }

    void detachLoopDevice()
    {
        if (m_device.empty())
            return;
        std::string output;
        RunTool({"losetup", "--detach", m_device}, output, log());
        m_device.clear();
    }

    // The mount point shows another device once the driver has mounted;
    // a driver that ends first has failed, and its log says why.
    bool waitUntilMounted()
    {
        struct stat parent {};
        const std::string up = m_mountPoint + "/..";
        if (stat(up.c_str(), &parent) != 0)
            return fail("no folder above " + m_mountPoint);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            struct stat point {};
            if (stat(m_mountPoint.c_str(), &point) == 0 && point.st_dev != parent.st_dev)
                return true;
            int status = 0;
            if (waitpid(m_driver, &status, WNOHANG) == m_driver) {
                std::ifstream log(this->log());
                return fail("the driver ended without mounting: " +
                            std::string(std::istreambuf_iterator<char>(log), {}));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        kill(m_driver, SIGKILL);
        WaitForTool(m_driver);
        return fail("the card was not mounted within 20 seconds");
    }

    CardFormat m_format;
    std::string m_image;
    std::string m_mountPoint;
    std::string m_device;
    std::string m_error;
    pid_t m_driver = -1;
};
