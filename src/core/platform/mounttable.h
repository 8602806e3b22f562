#pragma once

// The system's mount table as /proc/self/mountinfo writes it: one line a
// mount, "id parent major:minor root mount-point mount-options [tags...] -
// type source super-options", with blanks, tabs, newlines and backslashes in
// paths written as \ooo.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct MountEntry {
    std::string device;        // "8:17"
    std::string root;          // the folder of the file system mounted: "/" unless a bind mount
    std::string mountPoint;    // without a trailing "/", except for "/" itself
    std::string mountOptions;  // "rw,nosuid,relatime"
    std::string type;          // "vfat", "fuse.fusefat", "fuseblk"
    std::string source;        // "/dev/sdb1", "//server/share", "tmpfs"
    std::string superOptions;  // "rw,codepage=437,iocharset=utf8,shortname=mixed"

    bool operator==(const MountEntry&) const = default;
};

// Every well-formed line of mountinfo, in its order; later mounts on a point
// hide earlier ones.
std::vector<MountEntry> ParseMountInfo(std::string_view mountinfo);

// The mount that holds the folder mountPoint as its root (the last one
// mounted there), or nothing. mountPoint may end in "/".
std::optional<MountEntry> MountAt(const std::vector<MountEntry>& entries,
                                  std::string_view mountPoint);

// The value of key in a comma-separated option list ("codepage" in
// "rw,codepage=437" gives "437"); an option without a value gives "";
// nothing when the key is not there.
std::optional<std::string> MountOption(std::string_view options, std::string_view key);

// This process's mount table, as /proc/self/mountinfo holds it now.
std::string ReadMountInfo();
