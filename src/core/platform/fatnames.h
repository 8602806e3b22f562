#pragma once

// The names a FAT file system keeps for the entries of a folder: the short
// (8.3) name, which is what the navigation unit reads, and the long name
// Linux shows, when there is one.

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct FatNames {
    std::string shortName;  // as the file system gives it back: "____~1.BMP"
    std::string longName;   // empty when the entry holds a short name only

    bool operator==(const FatNames&) const = default;
};

// The names of the entries of folder, read from the kernel's FAT driver
// (VFAT_IOCTL_READDIR_BOTH); nothing when the folder's file system cannot
// tell them (not FAT, a FAT driver running in user space) or cannot be read.
std::optional<std::vector<FatNames>> ReadFatNames(const std::string& folder);

using FatNamesReader = std::function<std::optional<std::vector<FatNames>>(const std::string&)>;
