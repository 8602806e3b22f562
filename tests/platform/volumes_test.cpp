/*
 * Checks how the text of a Linux mount table becomes the volumes shown to a user, how their list
 * text and format are worded, and how a boot sector tells its file system and label. A fixed
 * sample table goes through ParseMountTable with a MountProbe whose functions answer for the
 * devices and paths in it, while the MountTable cases look at the entries ParseMountInfo reads
 * before that choice. Boot sectors come from images formatted by the installed mkfs tools. The
 * last case reads the mounts of the machine it runs on and so checks just broad facts.
 */
#include "platform/volumes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "platform/mounttable.h"
#include "tempdir.h"

namespace {

// A desktop's mount table: a system disk with /home of its own, the boot
// partitions, snaps, a container's bind-mounted files, the desktop's own
// FUSE mounts, two cards put in by the automounter (one of them another
// user's), a card mounted by hand, user-space FAT and exFAT mounts, a share,
// a memory file system and a bind mount of a folder.
const std::string kDesktopTable =
    "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
    "23 28 0:22 / /sys rw,relatime - sysfs sysfs rw\n"
    "28 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw,errors=remount-ro\n"
    "29 28 8:1 / /boot/efi rw,relatime shared:3 - vfat /dev/sda1 "
    "rw,fmask=0077,dmask=0077,codepage=437,iocharset=ascii,shortname=mixed,utf8\n"
    "30 28 8:3 / /home rw,relatime shared:2 - ext4 /dev/sda3 rw\n"
    "31 28 7:4 / /snap/core22/1380 ro,nodev,relatime shared:4 - squashfs /dev/loop4 ro\n"
    "32 28 8:2 /etc/hostname /etc/hostname rw,relatime - ext4 /dev/sda2 rw\n"
    "33 28 8:2 /var/www /srv/www rw,relatime - ext4 /dev/sda2 rw\n"
    "34 28 8:5 / /data rw,relatime shared:6 - xfs /dev/sda5 rw\n"
    "35 28 0:45 / /run/user/1000/gvfs rw,nosuid,nodev - fuse.gvfsd-fuse gvfsd-fuse rw\n"
    "40 28 8:17 / /media/taro/NAVI\\040CARD rw,nosuid,nodev,relatime shared:300 - vfat "
    "/dev/sdb1 rw,uid=1000,gid=1000,fmask=0022,dmask=0022,codepage=437,iocharset=ascii,"
    "shortname=mixed,showexec,utf8,flush,errors=remount-ro\n"
    "41 28 179:1 / /run/media/taro/3031-6162 rw - exfat /dev/mmcblk0p1 rw\n"
    "42 28 179:2 / /run/media/hanako/HANAKO rw - vfat /dev/mmcblk1p1 rw\n"
    "43 28 0:50 / /mnt/share rw - cifs //server/share rw\n"
    "44 28 8:33 / /mnt/backup rw - ext4 /dev/sdc1 rw\n"
    "45 28 8:34 / /mnt/backup rw - ext4 /dev/sdc2 rw\n"
    "46 28 0:51 / /media rw - tmpfs tmpfs rw\n"
    "47 28 0:52 / /mnt/ram rw - tmpfs tmpfs rw\n"
    "48 28 0:40 / /mnt/fat rw,nosuid,nodev,relatime - fuse.fusefat fusefat "
    "rw,user_id=0,group_id=0\n"
    "49 28 7:0 / /media/taro/EXCARD rw,nosuid,nodev,relatime - fuseblk /dev/loop0 "
    "rw,user_id=0,group_id=0,default_permissions,allow_other,blksize=4096\n"
    "50 28 0:53 / /srv/nfs rw - nfs4 server:/export rw\n"
    "51 28 8:49 / /mnt/file.iso rw - iso9660 /dev/sdd1 ro\n";

// Plays the machine the sample table describes, so the result does not hang on real devices.
// isRemovable is asked with the major:minor number, labelOf and fileSystemOf with the mount
// source.
MountProbe DesktopProbe()
{
    MountProbe probe;
    // 8:17 is /dev/sdb1, and the prefix "179:" takes in both card slots, 179:1 and 179:2. The
    // hand-mounted 8:34 is not among them, so /mnt/backup is listed as Fixed.
    probe.isRemovable = [](std::string_view device) {
        return device == "8:17" || device.starts_with("179:");
    };
    probe.labelOf = [](std::string_view source) {
        return source == "/dev/sdb1" ? std::string("NAVI CARD") : std::string();
    };
    // A fuseblk row does not say which file system lies behind it; this answer is what turns the
    // row of /dev/loop0 into "exfat" in the expected list.
    probe.fileSystemOf = [](std::string_view source) {
        return source == "/dev/loop0" ? std::string("exfat") : std::string();
    };
    // These two mount points are files, not folders, so their rows give no volume.
    probe.isFolder = [](std::string_view path) {
        return path != "/etc/hostname" && path != "/mnt/file.iso";
    };
    // The home folder decides which file system besides "/" counts as the system's own; the user
    // name tells taro's cards from those under /run/media/hanako.
    probe.homeFolder = "/home/taro";
    probe.userName = "taro";
    return probe;
}

TEST(ParseMountTable, ListsWhatAFileManagerShowsRemovableCardsFirst)
{
    const std::vector<Volume> volumes = ParseMountTable(kDesktopTable, DesktopProbe());

    // Of the 22 rows, 10 remain, grouped as removable, fixed and network and sorted by root within
    // a group. Roots end in a slash and have their escapes decoded. Just /dev/sdb1 has a label;
    // the other volumes take the name of their kind.
    const Volume expected[] = {
        {"/media/taro/NAVI CARD/", "NAVI CARD", VolumeKind::Removable, "vfat", false},
        {"/run/media/taro/3031-6162/", "リムーバブル ディスク", VolumeKind::Removable, "exfat",
         false},
        {"/", "ローカル ディスク", VolumeKind::Fixed, "ext4", true},
        {"/data/", "ローカル ディスク", VolumeKind::Fixed, "xfs", false},
        {"/home/", "ローカル ディスク", VolumeKind::Fixed, "ext4", true},
        {"/media/taro/EXCARD/", "ローカル ディスク", VolumeKind::Fixed, "exfat", false},
        // the later mount on a point hides the first
        {"/mnt/backup/", "ローカル ディスク", VolumeKind::Fixed, "ext4", false},
        {"/mnt/fat/", "ローカル ディスク", VolumeKind::Fixed, "fuse.fusefat", false},
        {"/mnt/share/", "ネットワーク ドライブ", VolumeKind::Network, "cifs", false},
        {"/srv/nfs/", "ネットワーク ドライブ", VolumeKind::Network, "nfs4", false},
    };
    // The sizes must match before the loop below indexes expected by i. The lambda that joins the
    // roots runs only when the check fails.
    ASSERT_EQ(volumes.size(), std::size(expected)) << [&] {
        std::string roots;
        for (const Volume& volume : volumes)
            roots += volume.root + " ";
        return roots;
    }();
    for (std::size_t i = 0; i < volumes.size(); ++i)
        EXPECT_EQ(volumes[i], expected[i]) << expected[i].root << " got " << volumes[i].root;
}

TEST(ParseMountTable, TheFileSystemHoldingTheHomeFolderIsTheSystemsOwn)
{
    MountProbe probe = DesktopProbe();
    // With the home folder on /data, that volume becomes the system's own and /home/ stops being
    // one; "/" stays one in both cases.
    probe.homeFolder = "/data/taro";
    for (const Volume& volume : ParseMountTable(kDesktopTable, probe))
        EXPECT_EQ(volume.system, volume.root == "/" || volume.root == "/data/") << volume.root;
}

TEST(MountTable, ReadsTheFieldsOfRealLines)
{
    const std::vector<MountEntry> entries = ParseMountInfo(kDesktopTable);
    // The trailing slash and the real blank must still find the row written as NAVI\040CARD
    // without a slash.
    const std::optional<MountEntry> card = MountAt(entries, "/media/taro/NAVI CARD/");
    ASSERT_TRUE(card);
    EXPECT_EQ(card->type, "vfat");
    EXPECT_EQ(card->source, "/dev/sdb1");
    EXPECT_EQ(card->device, "8:17");
    EXPECT_EQ(MountOption(card->superOptions, "codepage"), "437");
    EXPECT_EQ(MountOption(card->superOptions, "shortname"), "mixed");
    // An option without a value gives an empty string, a missing one gives nullopt. "code" is only
    // the beginning of "codepage" and must not match it.
    EXPECT_EQ(MountOption(card->superOptions, "utf8"), "");
    EXPECT_EQ(MountOption(card->superOptions, "code"), std::nullopt);
    EXPECT_EQ(MountOption(card->superOptions, "iocharset"), "ascii");

    // Two rows share this mount point; the later one, from /dev/sdc2, is what a path there really
    // reaches.
    EXPECT_EQ(MountAt(entries, "/mnt/backup")->source, "/dev/sdc2");
    EXPECT_EQ(MountAt(entries, "/mnt/nothing"), std::nullopt);
    // root is the folder inside the file system that is mounted, /var/www for this bind mount,
    // where a whole file system has "/".
    EXPECT_EQ(MountAt(entries, "/srv/www")->root, "/var/www");
}

TEST(MountTable, AMountPointHoldingAnyCharacterReadsBackAsItIs)
{
    // The kernel writes a blank, a tab, a newline and a backslash as \ooo.
    const std::string line =
        "60 28 8:17 / /media/taro/a\\040b\\011c\\012d\\134e[*]\\040 rw - vfat /dev/sdb1 rw\n"
        "not a mount line\n";
    // The second line lacks the fields of a mount and is skipped without spoiling the first. The
    // blank at the end of the name must survive, so a mount point may not be trimmed.
    const std::vector<MountEntry> entries = ParseMountInfo(line);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].mountPoint, "/media/taro/a b\tc\nd\\e[*] ");
}

TEST(DriveListText, ShowsTheLabelWithTheKindAndFormat)
{
    // Name, kind and format are joined, but the kind is left out of the brackets when the name
    // already says it, and the brackets go when no format is known either. A type without a name
    // of its own, such as xfs, is shown as it is. The rows leave out the system flag, which this
    // text does not need.
    const std::pair<Volume, std::string> cases[] = {
        {{"/media/taro/NAVI/", "NAVI", VolumeKind::Removable, "vfat"},
         "/media/taro/NAVI/ NAVI（リムーバブル ディスク・FAT）"},
        {{"/media/taro/EX/", "EX", VolumeKind::Removable, "exfat"},
         "/media/taro/EX/ EX（リムーバブル ディスク・exFAT）"},
        {{"/mnt/data/", "DATA", VolumeKind::Fixed, "ntfs3"},
         "/mnt/data/ DATA（ローカル ディスク・NTFS）"},
        {{"/data/", "DATA", VolumeKind::Fixed, "xfs"}, "/data/ DATA（ローカル ディスク・xfs）"},
        {{"/run/media/taro/3031-6162/", "リムーバブル ディスク", VolumeKind::Removable, "vfat"},
         "/run/media/taro/3031-6162/ リムーバブル ディスク（FAT）"},
        {{"/mnt/card/", "ローカル ディスク", VolumeKind::Fixed, ""},
         "/mnt/card/ ローカル ディスク"},
    };
    for (const auto& [volume, text] : cases)
        EXPECT_EQ(DriveListText(volume), text);
}

TEST(FormatOf, NamesTheCardFormats)
{
    // "fuseblk" alone names no format and is Other, while the subtype in "fuseblk.ntfs-3g" settles
    // it.
    const std::pair<const char*, CardFormat> cases[] = {
        {"vfat", CardFormat::Fat},
        {"msdos", CardFormat::Fat},
        {"fuse.fusefat", CardFormat::Fat},
        {"exfat", CardFormat::ExFat},
        {"fuse.exfat", CardFormat::ExFat},
        {"ntfs3", CardFormat::Ntfs},
        {"fuseblk.ntfs-3g", CardFormat::Ntfs},
        {"ntfs", CardFormat::Ntfs},
        {"fuseblk", CardFormat::Other},
        {"ext4", CardFormat::Other},
        {"", CardFormat::Other},
    };
    for (const auto& [type, format] : cases)
        EXPECT_EQ(FormatOf(type), format) << type;
}

// Formats a file as mkfs would format a card and gives its first sector.
std::string FormattedBootSector(const TempDir& dir, const std::string& mkfs)
{
    const std::string image = dir.file("card.img");
    // Starting from a new file keeps what the previous mkfs wrote out of the next image.
    // resize_file needs an existing file, so an empty one is written first and then grown to 40 <<
    // 20 = 41943040 bytes that read as zeros.
    std::filesystem::remove(image);
    WriteFile(image, "");
    std::filesystem::resize_file(image, 40 << 20);
    if (std::system((mkfs + " '" + image + "' >/dev/null 2>&1").c_str()) != 0)
        return {};
    std::string sector(512, '\0');
    std::ifstream(image, std::ios::binary).read(sector.data(), 512);
    return sector;
}

TEST(BootSector, TellsTheFileSystemAndLabelOfFormattedCards)
{
    struct Case {
        std::string mkfs;
        std::string fileSystem;
        std::string label;
    };
    // FAT16 and FAT32 keep the label at different offsets of the boot sector, so both are tried.
    // An exFAT label lives in the root directory instead, which is why EXCARD is expected to come
    // back empty.
    const Case cases[] = {
        {"mkfs.vfat -F 16 -n NAVI_CARD", "vfat", "NAVI_CARD"},
        {"mkfs.vfat -F 32 -n 'MY CARD'", "vfat", "MY CARD"},
        {"mkfs.vfat -F 12", "vfat", ""},
        {"mkfs.exfat -L EXCARD", "exfat", ""},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mkfs);
        const std::string sector = FormattedBootSector(dir, c.mkfs);
        // GTEST_SKIP returns from the whole test, so one missing tool also drops the remaining
        // formats and the checks on zeros below.
        if (sector.empty())
            GTEST_SKIP() << c.mkfs
                         << " is not installed (tools/setup.sh installs dosfstools and "
                            "exfatprogs)";
        const auto bytes =
            std::span(reinterpret_cast<const unsigned char*>(sector.data()), sector.size());
        EXPECT_EQ(FileSystemInBootSector(bytes), c.fileSystem);
        EXPECT_EQ(FatLabelInBootSector(bytes), c.label);
    }
    // A sector without a signature and an empty span both give no file system, so the length must
    // be checked before bytes are read.
    const std::string zeros(512, '\0');
    EXPECT_EQ(FileSystemInBootSector(
                  std::span(reinterpret_cast<const unsigned char*>(zeros.data()), zeros.size())),
              "");
    EXPECT_EQ(FileSystemInBootSector({}), "");
}

TEST(MountedVolumes, HoldTheRootFileSystemAsTheSystemsOwn)
{
    const std::vector<Volume> volumes = MountedVolumes();
    const auto root = std::find_if(volumes.begin(), volumes.end(),
                                   [](const Volume& volume) { return volume.root == "/"; });
    ASSERT_NE(root, volumes.end());
    EXPECT_TRUE(root->system);
    EXPECT_FALSE(root->displayName.empty());
    std::set<std::string> roots;
    for (const Volume& volume : volumes) {
        // insert reports false in second for a root already seen, so a mount point listed twice
        // fails here.
        EXPECT_TRUE(roots.insert(volume.root).second) << volume.root;
        EXPECT_FALSE(volume.root.starts_with("/proc")) << volume.root;
        // Roots end in a slash, so "/sys/" matches the sysfs mount itself but not a folder such as
        // /system/.
        EXPECT_FALSE(volume.root.starts_with("/sys/")) << volume.root;
    }
}

}  // namespace
