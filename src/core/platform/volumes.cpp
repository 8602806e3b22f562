/*
 * Turns the kernel's mount table into the sorted volumes of the drive list, and tells file systems
 * and labels apart. ParseMountTable selects, names and orders the mounts, and asks what the table
 * does not say through the callbacks of a MountProbe, so it can run on any text with any answers.
 * SystemMountProbe fills those callbacks with functions that look in /sys, then in udev's links
 * and database, and read the device's first sector only when udev has no answer. The boot sector
 * functions work on bytes alone. No state is kept between calls.
 */
#include "platform/volumes.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>

#include "platform/mounttable.h"
#include "util/cp932codec.h"
#include "util/pathutil.h"

namespace fs = std::filesystem;

namespace {

// The closing "/" keeps "/mnt2" from passing as a place below "/mnt".
constexpr std::string_view kMountPlaces[] = {"/media/", "/mnt/"};
constexpr std::string_view kNetworkTypes[] = {"nfs",        "nfs4", "cifs", "smb3", "smbfs",
                                              "fuse.sshfs", "9p",   "afs",  "ncpfs"};
// File systems that hold no one's files: the kernel's views, memory, and
// the layers of containers.
constexpr std::string_view kPseudoTypes[] = {
    "autofs",     "binfmt_misc", "bpf",      "cgroup",   "cgroup2", "configfs",   "cpuset",
    "debugfs",    "devpts",      "devtmpfs", "efivarfs", "fusectl", "hugetlbfs",  "mqueue",
    "nsfs",       "overlay",     "proc",     "pstore",   "ramfs",   "rpc_pipefs", "nfsd",
    "securityfs", "selinuxfs",   "sysfs",    "tmpfs",    "tracefs"};
constexpr std::size_t kBootSectorSize = 512;

// Whole strings are compared, so "nfs" does not cover "nfs4": each variant of a type needs its own
// entry in the list.
template <std::size_t N>
bool Holds(const std::string_view (&list)[N], std::string_view value)
{
    return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

// path lies inside folder (given without a trailing "/"), or is it.
bool IsWithin(std::string_view path, std::string_view folder)
{
    // The test below would look for a "/" at index 1 of the path and so refuse "/home" as part of
    // "/".
    if (folder == "/")
        return true;
    // The character after the prefix decides: "/home/taro" lies within "/home", "/home2" does not.
    return path.starts_with(folder) && (path.size() == folder.size() || path[folder.size()] == '/');
}

bool IsUnderMountPlace(std::string_view point, const MountProbe& probe)
{
    const std::string userMedia = "/run/media/" + probe.userName + "/";
    const auto below = [&](std::string_view place) {
        return point.starts_with(place) && point.size() > place.size();
    };
    // A place itself does not count, only what is mounted below it. Without a user name the prefix
    // would be "/run/media//", so that test is left out.
    return std::any_of(std::begin(kMountPlaces), std::end(kMountPlaces), below) ||
           (!probe.userName.empty() && below(userMedia));
}

// Boot partitions, snaps, and what udisks mounted for another user.
bool IsHiddenPlace(std::string_view point, const MountProbe& probe)
{
    const std::string userMedia = "/run/media/" + probe.userName + "/";
    return point.starts_with("/boot") || point.starts_with("/snap/") ||
           (point.starts_with("/run/media/") && !point.starts_with(userMedia));
}

// A file system on a block device of its own, mounted whole.
bool IsBlockDeviceMount(const MountEntry& entry)
{
    // Major number 0 marks file systems without a block device of their own. A bind mount of a
    // subfolder shows that folder as its root instead of "/".
    return entry.source.starts_with("/dev/") && !entry.device.starts_with("0:") &&
           entry.root == "/";
}

// The root file system passes before any other test, so it is listed even when its type is in
// kPseudoTypes, as in a container on "overlay". For the rest the exclusions come first: a tmpfs
// below /mnt stays out. The folder test comes last among them, so mount points refused by type or
// place are not examined on disk.
bool IsListed(const MountEntry& entry, const MountProbe& probe)
{
    const std::string_view point = entry.mountPoint;
    if (point == "/")
        return true;
    if (Holds(kPseudoTypes, entry.type) || IsHiddenPlace(point, probe) || !probe.isFolder(point))
        return false;
    return IsBlockDeviceMount(entry) || IsUnderMountPlace(point, probe) ||
           Holds(kNetworkTypes, entry.type);
}

// The mount point of the file system that holds the home folder.
std::string HomeMountPoint(const std::vector<MountEntry>& entries, const std::string& home)
{
    // The longest mount point around the home folder wins: with "/" and "/home" mounted,
    // "/home/taro" gives "/home". Entries the drive list leaves out take part too.
    std::string best = "/";
    for (const MountEntry& entry : entries) {
        if (IsWithin(home, entry.mountPoint) && entry.mountPoint.size() > best.size())
            best = entry.mountPoint;
    }
    return best;
}

// The type "fuseblk" says only that a FUSE driver serves a block device, so the device itself is
// asked. When that yields nothing the mount's own type stays; FormatOf can still read
// "fuseblk.exfat", while a bare "fuseblk" counts as Other.
std::string FileSystemOf(const MountEntry& entry, const MountProbe& probe)
{
    if (entry.type == "fuseblk" || entry.type.starts_with("fuseblk.")) {
        const std::string probed = probe.fileSystemOf(entry.source);
        if (!probed.empty())
            return probed;
    }
    return entry.type;
}

// The rank in the drive list. It differs from the order of the enum, which has Fixed before
// Removable, so the enum values cannot be compared instead.
int GroupOf(VolumeKind kind)
{
    switch (kind) {
        case VolumeKind::Removable:
            return 0;
        case VolumeKind::Fixed:
            return 1;
        case VolumeKind::Network:
            break;
    }
    return 2;
}

// A file that is missing or cannot be read gives an empty line, which SystemIsRemovable takes as
// "not removable".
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
    // For "8:17" this link leads to the partition's folder in sysfs, such as ".../block/sdb/sdb1".
    const fs::path link = fs::path("/sys/dev/block") / std::string(device);
    const fs::path real = fs::canonical(link, ec);
    if (ec)
        return false;
    const std::string name = real.filename().string();
    // The resolved path names the USB bus the device hangs on ("/usb2/"). This is asked before the
    // "removable" file because USB hard disks commonly report 0 there.
    if (name.starts_with("mmcblk") || real.string().find("/usb") != std::string::npos)
        return true;
    // A partition has no "removable" file of its own; the one of its disk is in the parent folder.
    for (const fs::path& folder : {real, real.parent_path()}) {
        if (ReadFirstLine(folder / "removable") == "1")
            return true;
    }
    return false;
}

// udev writes "\x20" for a blank (and so on) in the names it encodes.
std::string DecodeUdevText(std::string_view text)
{
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must exist before they are converted, so std::stoi cannot throw; any other
        // backslash is copied as it stands. "MY\x20CARD" becomes "MY CARD": at index 2 the digits
        // "20" give a blank, and the index moves on to the last digit.
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 3]))) {
            decoded +=
                static_cast<char>(std::stoi(std::string(text.substr(i + 2, 2)), nullptr, 16));
            i += 3;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

// A property udev keeps for the block device at source ("ID_FS_TYPE"), as
// every user may read it; empty when udev does not know it.
std::string UdevProperty(std::string_view source, std::string_view key)
{
    struct stat st {};
    if (stat(std::string(source).c_str(), &st) != 0 || !S_ISBLK(st.st_mode))
        return {};
    // The database names its files by the device's own number, st_rdev; st_dev would be that of
    // the file system holding the node. Device 8:17 is read from "/run/udev/data/b8:17".
    const std::string data = "/run/udev/data/b" + std::to_string(major(st.st_rdev)) + ":" +
                             std::to_string(minor(st.st_rdev));
    std::ifstream in(data);
    // The "=" belongs to the prefix, so that ID_FS_LABEL does not match a line for
    // ID_FS_LABEL_ENC.
    const std::string prefix = "E:" + std::string(key) + "=";
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(prefix))
            return line.substr(prefix.size());
    }
    return {};
}

// The first sector of the block device at source, when this user may read
// it. Nothing else is opened: a mount's source names whatever its mounter
// wrote, and opening some character devices has effects of its own.
std::optional<std::array<unsigned char, kBootSectorSize>> ReadBootSector(std::string_view source)
{
    const std::string path(source);
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISBLK(st.st_mode))
        return std::nullopt;
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::array<unsigned char, kBootSectorSize> sector{};
    // The path may name something else by now than at the first stat, so the opened descriptor is
    // checked again before it is read. A short read counts as a failure, and callers get a full
    // sector or nothing.
    const ssize_t got = fstat(fd, &st) == 0 && S_ISBLK(st.st_mode)
                            ? pread(fd, sector.data(), sector.size(), 0)
                            : -1;
    close(fd);
    if (got != static_cast<ssize_t>(sector.size()))
        return std::nullopt;
    return sector;
}

// The label udev gives the device: its name in /dev/disk/by-label, its
// database, or the label in its boot sector.
std::string SystemLabelOf(std::string_view source)
{
    std::error_code ec;
    // Both sides are resolved before they are compared, since the source may itself be a link and
    // the entries in by-label are links to the device.
    const fs::path device = fs::canonical(std::string(source), ec);
    if (ec)
        return {};
    // Without this folder the iterator starts at its end and the next source is tried.
    for (const auto& entry : fs::directory_iterator("/dev/disk/by-label", ec)) {
        std::error_code linkError;
        if (fs::canonical(entry.path(), linkError) == device && !linkError)
            return DecodeUdevText(entry.path().filename().string());
    }
    // Two devices with the same label share one link name, so a device may have a label here and
    // no link above.
    if (const std::string label = UdevProperty(source, "ID_FS_LABEL_ENC"); !label.empty())
        return DecodeUdevText(label);
    if (const auto sector = ReadBootSector(source))
        return FatLabelInBootSector(*sector);
    return {};
}

// The boot sector tells only "vfat", "exfat" and "ntfs" apart; any other type is known through
// udev or not at all.
std::string SystemFileSystemOf(std::string_view source)
{
    if (const std::string type = UdevProperty(source, "ID_FS_TYPE"); !type.empty())
        return type;
    if (const auto sector = ReadBootSector(source))
        return FileSystemInBootSector(*sector);
    return {};
}

bool SystemIsFolder(std::string_view path)
{
    struct stat st {};
    return stat(std::string(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string SystemUserName()
{
    // A user without a passwd entry gets an empty name, and then nothing below /run/media is
    // listed by its place.
    if (const passwd* entry = getpwuid(getuid()))
        return entry->pw_name;
    return {};
}

std::string SystemHomeFolder()
{
    const char* home = std::getenv("HOME");
    std::error_code ec;
    // Links are resolved because HomeMountPoint compares this path with mount points as text. An
    // unset, empty or missing home folder becomes "/".
    const fs::path real = fs::canonical(home && *home ? home : "/", ec);
    return ec ? std::string("/") : real.string();
}

// The length is checked first, so a sector of any size may be passed, even an empty one.
bool MatchesAt(std::span<const unsigned char> sector, std::size_t offset, std::string_view text)
{
    return sector.size() >= offset + text.size() &&
           std::equal(text.begin(), text.end(),
                      sector.begin() + static_cast<std::ptrdiff_t>(offset),
                      [](char a, unsigned char b) { return static_cast<unsigned char>(a) == b; });
}

bool HasBootSignature(std::span<const unsigned char> sector)
{
    return sector.size() >= kBootSectorSize && sector[510] == 0x55 && sector[511] == 0xAA;
}

bool IsFat32BootSector(std::span<const unsigned char> sector)
{
    return MatchesAt(sector, 82, "FAT32   ");
}

}  // namespace

// The prefix up to the first "." is dropped, so "fuse.fusefat" is judged as "fusefat". Names are
// compared in lower case as the system writes them; "FAT" would be Other.
CardFormat FormatOf(std::string_view fileSystem)
{
    if (fileSystem.starts_with("fuse.") || fileSystem.starts_with("fuseblk."))
        fileSystem = fileSystem.substr(fileSystem.find('.') + 1);
    if (fileSystem == "vfat" || fileSystem == "msdos" || fileSystem == "fat" ||
        fileSystem == "fusefat")
        return CardFormat::Fat;
    if (fileSystem == "exfat")
        return CardFormat::ExFat;
    if (fileSystem == "ntfs" || fileSystem == "ntfs3" || fileSystem == "ntfs-3g")
        return CardFormat::Ntfs;
    return CardFormat::Other;
}

std::string VolumeKindName(VolumeKind kind)
{
    switch (kind) {
        case VolumeKind::Network:
            return "ネットワーク ドライブ";
        case VolumeKind::Removable:
            return "リムーバブル ディスク";
        case VolumeKind::Fixed:
            break;
    }
    return "ローカル ディスク";
}

std::string FileSystemName(const std::string& fileSystem)
{
    switch (FormatOf(fileSystem)) {
        case CardFormat::Fat:
            return "FAT";
        case CardFormat::ExFat:
            return "exFAT";
        case CardFormat::Ntfs:
            return "NTFS";
        case CardFormat::Other:
            break;
    }
    return fileSystem;
}

std::string DriveListText(const Volume& volume)
{
    const std::string kind = VolumeKindName(volume.kind);
    std::string text = volume.root + " " + volume.displayName;
    const std::string format = FileSystemName(volume.fileSystem);
    // The kind is left out when it already serves as the name: an unlabelled fixed ext4 disk on
    // "/" reads "/ ローカル ディスク（ext4）". With no file system either, the brackets go too.
    std::string details = volume.displayName == kind ? "" : kind;
    if (!format.empty())
        details += (details.empty() ? "" : "・") + format;
    return details.empty() ? text : text + "（" + details + "）";
}

std::string MountPointOf(const std::string& path)
{
    std::error_code ec;
    // Climbing by parent_path works on the text of the path, so links and ".." must be resolved
    // first.
    std::filesystem::path current = std::filesystem::canonical(path, ec);
    struct stat st {};
    if (ec || stat(current.c_str(), &st) != 0)
        return "/";
    const dev_t device = st.st_dev;
    // Climbs while the parent is on the same device: from "/media/taro/NAVI/DCIM" it stops at
    // "/media/taro/NAVI", because "/media/taro" has another device number. At "/" no relative part
    // is left and the loop ends.
    while (current.has_relative_path()) {
        const std::filesystem::path parent = current.parent_path();
        if (stat(parent.c_str(), &st) != 0 || st.st_dev != device)
            break;
        current = parent;
    }
    return JoinPath(current.string(), "");
}

std::vector<Volume> ParseMountTable(std::string_view mountinfo, const MountProbe& probe)
{
    const std::vector<MountEntry> entries = ParseMountInfo(mountinfo);
    const std::string home = HomeMountPoint(entries, probe.homeFolder);
    // Keyed by root, so that the assignment below replaces an earlier mount on the same point, and
    // the volumes come out sorted by root.
    std::map<std::string, Volume> byRoot;
    for (const MountEntry& entry : entries) {
        if (!IsListed(entry, probe))
            continue;
        Volume volume;
        volume.root = JoinPath(entry.mountPoint, "");
        if (Holds(kNetworkTypes, entry.type))
            volume.kind = VolumeKind::Network;
        else if (entry.source.starts_with("/dev/") && probe.isRemovable(entry.device))
            volume.kind = VolumeKind::Removable;
        volume.displayName = entry.source.starts_with("/dev/") ? probe.labelOf(entry.source) : "";
        if (volume.displayName.empty())
            volume.displayName = VolumeKindName(volume.kind);
        volume.fileSystem = FileSystemOf(entry, probe);
        // Compared by mount point rather than by root, because home comes from the table without
        // the trailing "/" that root has.
        volume.system = entry.mountPoint == "/" || entry.mountPoint == home;
        byRoot[volume.root] = volume;
    }
    std::vector<Volume> volumes;
    for (auto& [root, volume] : byRoot)
        volumes.push_back(std::move(volume));
    // A stable sort keeps the map's order by root within each group.
    std::stable_sort(volumes.begin(), volumes.end(), [](const Volume& a, const Volume& b) {
        return GroupOf(a.kind) < GroupOf(b.kind);
    });
    return volumes;
}

MountProbe SystemMountProbe()
{
    // The values follow the order of MountProbe's fields. Some neighbours have the same type, so
    // swapping them would still compile.
    return {SystemIsRemovable, SystemLabelOf,      SystemFileSystemOf,
            SystemIsFolder,    SystemHomeFolder(), SystemUserName()};
}

std::vector<Volume> MountedVolumes()
{
    return ParseMountTable(ReadMountInfo(), SystemMountProbe());
}

std::string MountedFileSystem(std::string_view mountPoint)
{
    const std::optional<MountEntry> entry = MountAt(ParseMountInfo(ReadMountInfo()), mountPoint);
    // Goes through FileSystemOf as the drive list does, so both give a fuseblk mount the same
    // name.
    return entry ? FileSystemOf(*entry, SystemMountProbe()) : std::string();
}

std::string FileSystemInBootSector(std::span<const unsigned char> sector)
{
    if (MatchesAt(sector, 3, "EXFAT   "))
        return "exfat";
    if (MatchesAt(sector, 3, "NTFS    "))
        return "ntfs";
    // FAT12 and FAT16 have their type text at byte 54, FAT32 at byte 82. The signature test also
    // proves that the sector has at least 512 bytes.
    if (HasBootSignature(sector) && (IsFat32BootSector(sector) || MatchesAt(sector, 54, "FAT")))
        return "vfat";
    return {};
}

std::string FatLabelInBootSector(std::span<const unsigned char> sector)
{
    // The answer "vfat" guarantees 512 bytes, so the fixed offsets below, up to byte 81, are in
    // range.
    if (FileSystemInBootSector(sector) != "vfat")
        return {};
    const bool fat32 = IsFat32BootSector(sector);
    // FAT32 has 28 more bytes of parameters ahead of these fields: 38 + 28 = 66 and 43 + 28 = 71.
    const std::size_t signatureAt = fat32 ? 66 : 38;
    const std::size_t labelAt = fat32 ? 71 : 43;
    // Without this mark the sector has no label field, and its bytes would be read as text.
    if (sector[signatureAt] != 0x29)
        return {};
    std::string label(reinterpret_cast<const char*>(sector.data()) + labelAt, 11);
    while (!label.empty() && (label.back() == ' ' || label.back() == '\0'))
        label.pop_back();
    // Compared after the padding is gone, since the field holds "NO NAME" filled up to 11
    // characters.
    if (label == "NO NAME")
        return {};
    // A label made on a Japanese system is in Shift-JIS.
    return Cp932ToUtf8(label).value_or(std::string());
}
