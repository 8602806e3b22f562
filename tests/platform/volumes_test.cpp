#include "platform/volumes.h"

#include <gtest/gtest.h>

#include "tempdir.h"

namespace {

TEST(ParseMountTable, ListsTheRootAndTheUsualMountPlaces)
{
    const std::string table =
        "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
        "28 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
        "30 28 8:3 / /home rw,relatime shared:2 - ext4 /dev/sda3 rw\n"
        "40 28 8:17 / /media/taro/NAVI\\040CARD rw,nosuid shared:5 - vfat /dev/sdb1 rw\n"
        "41 28 179:1 / /run/media/taro/3031-6162 rw - exfat /dev/mmcblk0p1 rw\n"
        "42 28 0:50 / /mnt/share rw - cifs //server/share rw\n"
        "43 28 8:33 / /mnt/backup rw - ext4 /dev/sdc1 rw\n"
        "44 28 8:34 / /mnt/backup rw - ext4 /dev/sdc2 rw\n"
        "45 28 0:51 / /media rw - tmpfs tmpfs rw\n";
    const auto removable = [](std::string_view device) {
        return device == "8:17" || device == "179:1";
    };
    const auto label = [](std::string_view source) {
        return source == "/dev/sdb1" ? std::string("NAVI CARD") : std::string();
    };
    const std::vector<Volume> volumes = ParseMountTable(table, removable, label);

    struct Expected {
        std::string root;
        std::string displayName;
        VolumeKind kind;
    };
    const Expected expected[] = {
        {"/", "ローカル ディスク", VolumeKind::Fixed},
        {"/media/taro/NAVI CARD/", "NAVI CARD", VolumeKind::Removable},
        {"/mnt/backup/", "ローカル ディスク",
         VolumeKind::Fixed},  // the later mount hides the first
        {"/mnt/share/", "ネットワーク ドライブ", VolumeKind::Network},
        {"/run/media/taro/3031-6162/", "リムーバブル ディスク", VolumeKind::Removable},
    };
    ASSERT_EQ(volumes.size(), std::size(expected));
    for (std::size_t i = 0; i < volumes.size(); ++i) {
        EXPECT_EQ(volumes[i].root, expected[i].root);
        EXPECT_EQ(volumes[i].displayName, expected[i].displayName) << expected[i].root;
        EXPECT_EQ(volumes[i].kind, expected[i].kind) << expected[i].root;
    }
}

TEST(MountedVolumes, AlwaysHoldTheRootFileSystem)
{
    const std::vector<Volume> volumes = MountedVolumes();
    ASSERT_FALSE(volumes.empty());
    EXPECT_EQ(volumes.front().root, "/");
    EXPECT_FALSE(volumes.front().displayName.empty());
}

}  // namespace
