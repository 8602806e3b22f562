#pragma once

// Mounted volumes: what stands for the drives of the unit's own world. A
// volume's root is its mount point. The list holds what a file manager
// shows: the root file system, file systems on block devices, whatever is
// mounted under /media, /run/media/USER and /mnt, and network shares; never
// pseudo file systems, single-file bind mounts, /boot* or /snap/*.

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What a volume is, for the drive list's icon and its default name.
enum class VolumeKind {
    Fixed,      // an internal disk
    Removable,  // a memory card, a USB stick
    Network,    // a network share
};

struct Volume {
    Volume() = default;
    Volume(std::string mountPoint, std::string name, VolumeKind volumeKind = VolumeKind::Fixed,
           std::string type = {}, bool systemDisk = false)
        : root(std::move(mountPoint)),
          displayName(std::move(name)),
          kind(volumeKind),
          fileSystem(std::move(type)),
          system(systemDisk)
    {
    }

    std::string root;         // the mount point, ending in "/"
    std::string displayName;  // its label, or the kind of volume
    VolumeKind kind = VolumeKind::Fixed;
    // The file system as the system names it ("vfat", "exfat", "ntfs",
    // "ext4"); empty when unknown.
    std::string fileSystem;
    // The volume holds "/" or the home folder: the computer's own disk,
    // never a memory card.
    bool system = false;

    bool operator==(const Volume&) const = default;
};

// The kinds of file system that matter on a memory card.
enum class CardFormat {
    Fat,    // FAT12/16/32: what the unit reads, with short (8.3) names
    ExFat,  // no short names; an older unit cannot read it
    Ntfs,   // no short names; the unit cannot read it
    Other,
};

// The format of a file system named as Volume::fileSystem names it (also a
// FUSE type such as "fuse.fusefat").
CardFormat FormatOf(std::string_view fileSystem);

// The name a person knows the file system by: "FAT", "exFAT", "NTFS", else
// the system's own name.
std::string FileSystemName(const std::string& fileSystem);

// "ローカル ディスク", "リムーバブル ディスク" or "ネットワーク ドライブ".
std::string VolumeKindName(VolumeKind kind);

// A volume as the drive list shows it: its root, its name (its label, or
// its kind), then its kind when the name is a label, and its file system
// ("/media/taro/NAVI/ NAVI（リムーバブル ディスク・FAT）").
std::string DriveListText(const Volume& volume);

// The mount point of the volume holding path, ending in "/"; "/" when the
// path cannot be examined.
std::string MountPointOf(const std::string& path);

// What the mount table alone does not say, asked of the system.
struct MountProbe {
    // Whether the block device "major:minor" is removable.
    std::function<bool(std::string_view device)> isRemovable;
    // The label of a device ("/dev/sdb1"), empty when it has none.
    std::function<std::string(std::string_view source)> labelOf;
    // The file system on a device, for mounts whose type does not tell it
    // ("fuseblk"); empty when unknown.
    std::function<std::string(std::string_view source)> fileSystemOf;
    // Whether path is a folder (a bind-mounted file is not).
    std::function<bool(std::string_view path)> isFolder;
    std::string homeFolder;  // this user's home folder
    std::string userName;    // this user's name, for /run/media/USER
};

// The volumes of a mount table in the format of /proc/self/mountinfo, the
// last mount on a point winning: removable volumes first, then fixed ones,
// then network shares, each group sorted by root.
std::vector<Volume> ParseMountTable(std::string_view mountinfo, const MountProbe& probe);

// The system's own answers to the questions of MountProbe.
MountProbe SystemMountProbe();

// The volumes mounted now, from this system's mount table.
std::vector<Volume> MountedVolumes();

// The file system mounted on the folder mountPoint now, as
// Volume::fileSystem names it; empty when none is mounted there.
std::string MountedFileSystem(std::string_view mountPoint);

// The file system whose boot sector (its first 512 bytes or more) is given:
// "vfat", "exfat", "ntfs", or empty.
std::string FileSystemInBootSector(std::span<const unsigned char> sector);

// The volume label a FAT boot sector carries, without trailing blanks;
// empty when there is none ("NO NAME").
std::string FatLabelInBootSector(std::span<const unsigned char> sector);

// Where the drive list gets its volumes: MountedVolumes in the program,
// folders standing in for cards in tests.
using VolumeLister = std::function<std::vector<Volume>()>;
