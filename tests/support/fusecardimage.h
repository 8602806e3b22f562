#pragma once

// A memory card as the unit's medium really is: an image file formatted FAT
// (mkfs.vfat, mounted through fusefat) or exFAT (mkfs.exfat, on a loop
// device mounted through exfat-fuse), mounted on a folder and taken away
// with the object. Mounting needs the superuser and /dev/fuse; skipReason()
// says why a test cannot have a card here, and a card that should mount but
// does not is a failure, not a skip.

#include <sys/mount.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/mounttable.h"
#include "platform/programrun.h"

class FuseCardImage {
public:
    enum class Format { Fat, ExFat };

    // Makes image (of size bytes) and mounts it on folder, which must exist.
    FuseCardImage(Format format, std::string image, std::string folder,
                  std::uintmax_t size = 32 << 20)
        : m_image(std::move(image)), m_folder(std::move(folder))
    {
        m_skipReason = missingTools(format);
        if (!m_skipReason.empty())
            return;
        std::ofstream(m_image, std::ios::binary).flush();
        std::filesystem::resize_file(m_image, size);
        if (format == Format::Fat) {
            m_mounted = run("mkfs.vfat", {"-F", "16", "-n", "NAVI_CARD", m_image}) &&
                        run("fusefat", {"-o", "rw+", m_image, m_folder});
        } else {
            const ProgramRun loop = RunProgram("losetup", {"--find", "--show", m_image});
            m_loop = loop.exitStatus == 0 ? loop.output.substr(0, loop.output.find('\n')) : "";
            m_mounted = !m_loop.empty() && run("mkfs.exfat", {"-L", "EXCARD", m_loop}) &&
                        run("mount.exfat-fuse", {m_loop, m_folder});
        }
        m_mounted = m_mounted && waitForMount();
    }
    ~FuseCardImage()
    {
        if (m_mounted && umount2(m_folder.c_str(), 0) != 0)
            umount2(m_folder.c_str(), MNT_DETACH);
        if (!m_loop.empty())
            RunProgram("losetup", {"--detach", m_loop});
    }
    FuseCardImage(const FuseCardImage&) = delete;
    FuseCardImage& operator=(const FuseCardImage&) = delete;

    // Why there can be no card here; empty when there can.
    const std::string& skipReason() const { return m_skipReason; }
    bool mounted() const { return m_mounted; }
    const std::string& device() const { return m_loop; }

private:
    static std::string missingTools(Format format)
    {
        if (geteuid() != 0)
            return "mounting a card image needs the superuser";
        if (access("/dev/fuse", R_OK | W_OK) != 0)
            return "/dev/fuse is missing";
        const char* const tools[] = {format == Format::Fat ? "mkfs.vfat" : "mkfs.exfat",
                                     format == Format::Fat ? "fusefat" : "mount.exfat-fuse"};
        for (const char* tool : tools) {
            if (!RunProgram(tool, {"--help"}).started)
                return std::string(tool) +
                       " is not installed (tools/setup.sh installs dosfstools, fusefat, "
                       "exfatprogs and exfat-fuse)";
        }
        return {};
    }

    static bool run(const std::string& program, const std::vector<std::string>& arguments)
    {
        return RunProgram(program, arguments).exitStatus == 0;
    }

    // The FUSE driver goes to the background once it has mounted; wait
    // until the mount table shows it.
    bool waitForMount() const
    {
        for (int i = 0; i < 100; ++i) {
            if (MountAt(ParseMountInfo(ReadMountInfo()), m_folder))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    std::string m_image;
    std::string m_folder;
    std::string m_loop;
    std::string m_skipReason;
    bool m_mounted = false;
};
