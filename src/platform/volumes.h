#pragma once

// Mounted volumes: what stands for the drives of the unit's own world. A
// volume's root is its mount point; the drive list shows the root file
// system and every volume mounted under the usual mount places.

#include <functional>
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
    std::string root;         // the mount point, ending in "/"
    std::string displayName;  // its label, or the kind of volume
    VolumeKind kind = VolumeKind::Fixed;

    bool operator==(const Volume&) const = default;
};

// The mount point of the volume holding path, ending in "/"; "/" when the
// path cannot be examined.
std::string MountPointOf(const std::string& path);

// The volumes of a mount table in the format of /proc/self/mountinfo: "/"
// and what is mounted under /media, /run/media and /mnt, sorted by root, the
// last mount on a point winning. isRemovable answers for a block device
// "major:minor"; labelOf gives the label of a device path ("/dev/sdb1"),
// empty when it has none.
std::vector<Volume> ParseMountTable(
    std::string_view mountinfo, const std::function<bool(std::string_view device)>& isRemovable,
    const std::function<std::string(std::string_view source)>& labelOf);

// The volumes mounted now, from this system's mount table.
std::vector<Volume> MountedVolumes();

// Where the drive list gets its volumes: MountedVolumes in the program,
// folders standing in for cards in tests.
using VolumeLister = std::function<std::vector<Volume>()>;
