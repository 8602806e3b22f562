/*
 * Turns the kernel's mount table into the sorted volumes of the drive list, and finds the mount
 * point that holds a path. MountedVolumes reads the table and gives it to ParseMountTable with two
 * callbacks that look devices up in /sys and /dev/disk/by-label; the parser itself reads no files.
 * Failed lookups give a default, not an error.
 */
#include "platform/volumes.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "util/pathutil.h"

namespace fs = std::filesystem;

namespace {

// The closing slash keeps a path such as /mediafiles from passing as one under /media.
constexpr std::string_view kMountPlaces[] = {"/media/", "/run/media/", "/mnt/"};
constexpr std::string_view kNetworkTypes[] = {"nfs",        "nfs4", "cifs", "smb3", "smbfs",
                                              "fuse.sshfs", "9p",   "afs",  "ncpfs"};

// Mount tables write blanks, tabs, newlines and backslashes as \ooo.
std::string Unescape(std::string_view field)
{
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // An escape needs three octal digits after the backslash: \040 gives 0*64 + 4*8 + 0 = 32,
        // a blank. Anything else is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size() &&
            std::all_of(field.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                        field.begin() + static_cast<std::ptrdiff_t>(i) + 4,
                        [](char c) { return c >= '0' && c <= '7'; })) {
            text += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                      (field[i + 3] - '0'));
            i += 3;
        } else {
            text += field[i];
        }
    }
    return text;
}

bool IsListedMountPoint(std::string_view point)
{
    return point == "/" ||
           std::any_of(std::begin(kMountPlaces), std::end(kMountPlaces),
                       [&](std::string_view place) {
                           return point.starts_with(place) && point.size() > place.size();
                       });
}

bool IsNetworkType(std::string_view type)
{
    return std::find(std::begin(kNetworkTypes), std::end(kNetworkTypes), type) !=
           std::end(kNetworkTypes);
}

std::string KindName(const Volume& volume)
{
    switch (volume.kind) {
        case VolumeKind::Network:
            return "ネットワーク ドライブ";
        case VolumeKind::Removable:
            return "リムーバブル ディスク";
        case VolumeKind::Fixed:
            break;
    }
    return "ローカル ディスク";
}

std::string ReadFirstLine(const fs::path& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// A block device counts as removable when the kernel says so for it or for
// the disk it is a partition of, or when it is an SD/MMC card or hangs on USB.
bool SystemIsRemovable(std::string_view device)
{
    std::error_code ec;
    const fs::path link = fs::path("/sys/dev/block") / std::string(device);
    // The link, named like 8:17, resolves to the device's folder under /sys/devices, whose path
    // shows the disk and the bus.
    const fs::path real = fs::canonical(link, ec);
    if (ec)
        return false;
    const std::string name = real.filename().string();
    if (name.starts_with("mmcblk") || real.string().find("/usb") != std::string::npos)
        return true;
    // A partition's folder has no removable file of its own but lies inside the disk's folder,
    // which has one. A file that cannot be read gives an empty line and does not count.
    for (const fs::path& folder : {real, real.parent_path()}) {
        if (ReadFirstLine(folder / "removable") == "1")
            return true;
    }
    return false;
}

// The label udev gives the device, from the names in /dev/disk/by-label.
std::string SystemLabelOf(std::string_view source)
{
    std::error_code ec;
    const fs::path device = fs::canonical(std::string(source), ec);
    if (ec)
        return {};
    for (const auto& entry : fs::directory_iterator("/dev/disk/by-label", ec)) {
        std::error_code linkError;
        // Both sides are resolved, so different links to one device node match; an entry that
        // cannot be resolved is passed over.
        if (fs::canonical(entry.path(), linkError) == device && !linkError)
            return Unescape(entry.path().filename().string());
    }
    return {};
}

}  // namespace

std::string MountPointOf(const std::string& path)
{
    std::error_code ec;
    std::filesystem::path current = std::filesystem::canonical(path, ec);
    struct stat st {};
    if (ec || stat(current.c_str(), &st) != 0)
        return "/";
    const dev_t device = st.st_dev;
    // Climbs while the parent is on the same device: with a card mounted at /media/u/C, the path
    // /media/u/C/DCIM climbs to C and stops, as /media/u has another device number.
    while (current.has_relative_path()) {
        const std::filesystem::path parent = current.parent_path();
        if (stat(parent.c_str(), &st) != 0 || st.st_dev != device)
            break;
        current = parent;
    }
    return JoinPath(current.string(), "");
}

std::vector<Volume> ParseMountTable(
    std::string_view mountinfo, const std::function<bool(std::string_view device)>& isRemovable,
    const std::function<std::string(std::string_view source)>& labelOf)
{
    std::map<std::string, Volume> byRoot;
    std::istringstream lines{std::string(mountinfo)};
    for (std::string line; std::getline(lines, line);) {
        // id parent major:minor root mount-point options [optional...] - type source ...
        std::istringstream fields(line);
        std::string id, parent, device, root, point, options, field;
        fields >> id >> parent >> device >> root >> point >> options;
        // The number of optional fields varies, so they are skipped up to the dash. A line without
        // a dash leaves type empty and is dropped below.
        while (fields >> field && field != "-") {
        }
        std::string type, source;
        fields >> type >> source;
        point = Unescape(point);
        if (type.empty() || !IsListedMountPoint(point))
            continue;
        Volume volume;
        volume.root = JoinPath(point, "");
        // Network types are settled first, so isRemovable is not asked about them.
        if (IsNetworkType(type))
            volume.kind = VolumeKind::Network;
        else if (isRemovable(device))
            volume.kind = VolumeKind::Removable;
        volume.displayName = source.starts_with("/dev/") ? labelOf(Unescape(source)) : "";
        if (volume.displayName.empty())
            volume.displayName = KindName(volume);
        // Assigning replaces an earlier mount on the same point, and the map's key order does the
        // sorting.
        byRoot[volume.root] = volume;
    }
    std::vector<Volume> volumes;
    for (auto& [root, volume] : byRoot)
        volumes.push_back(std::move(volume));
    return volumes;
}

std::vector<Volume> MountedVolumes()
{
    // A table that cannot be opened reads as empty text and gives no volumes.
    std::ifstream in("/proc/self/mountinfo");
    const std::string table(std::istreambuf_iterator<char>(in), {});
    return ParseMountTable(table, SystemIsRemovable, SystemLabelOf);
}
