/*
 * Checks the card rules: which folder a card type gets, which volume counts as the card, which
 * file systems earn a note and when saving is refused. The fixture lists three temporary folders
 * as volumes, index 0 the fixed disk, 1 and 2 the cards. Expected numbers are positions in that
 * list, so its order matters. Settings go to a file in the same temporary folder, and a
 * RecordingSink keeps the messages for comparison.
 */
#include "app/cardlayout.h"

#include <gtest/gtest.h>

#include "app/settingsfile.h"
#include "recordingsink.h"
#include "tempdir.h"

namespace {

TEST(CardFolder, FollowsTheCardTypeAndTheWallpaperKind)
{
    struct Case {
        int saveType;
        int chooseType;
        std::string folder;
    };
    // In these rows saveType matters only with chooseType 2: 3 selects the PRIVATE tree, while 0
    // gives the same folder as 1.
    const Case cases[] = {
        {1, 1, "/media/u/CARD/DCIM/HDD_NAVI"},
        {3, 1, "/media/u/CARD/DCIM/HDD_NAVI"},
        {1, 0, "/media/u/CARD/DCIM/HDD_NAVI"},
        {1, 2, "/media/u/CARD/MSTOR/USR_OPNG"},
        {3, 2, "/media/u/CARD/PRIVATE/TORVANE/USR_OPNG"},
        {0, 2, "/media/u/CARD/MSTOR/USR_OPNG"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CardFolder("/media/u/CARD/", c.saveType, c.chooseType), c.folder);
    }
    // The volume may come without its closing slash and must give the same folder.
    EXPECT_EQ(CardFolder("/media/u/CARD", 3, 2), "/media/u/CARD/PRIVATE/TORVANE/USR_OPNG");
}

// Folders of a temporary folder stand in for the mounted volumes.
class CardVolumesTest : public ::testing::Test {
protected:
    CardVolumesTest()
    {
        for (const char* name : {"system", "cardE", "cardF"})
            std::filesystem::create_directory(m_dir.file(name));
        m_volumes = {{volume("system"), "ローカル ディスク", VolumeKind::Fixed},
                     {volume("cardE"), "E", VolumeKind::Removable},
                     {volume("cardF"), "F", VolumeKind::Removable}};
    }
    // Ends in a slash, as a volume's root does; m_dir.file alone names the same folder without it,
    // and the tests use both forms.
    std::string volume(const std::string& name) const { return m_dir.file(name) + "/"; }

    TempDir m_dir;
    std::vector<Volume> m_volumes;
};

TEST_F(CardVolumesTest, MarkerFileWinsOverTheStoredDriveWhichWinsOverTheProgramsVolume)
{
    const std::string program = volume("system") + "bin/quillane";
    EXPECT_EQ(ChooseCardVolume(m_volumes, "", program), 0);
    EXPECT_EQ(ChooseCardVolume(m_volumes, volume("cardE"), program), 1);
    EXPECT_EQ(ChooseCardVolume(m_volumes, m_dir.file("cardE"), program), 1);
    // A stored drive that is not listed is passed over, which leaves the program's volume.
    EXPECT_EQ(ChooseCardVolume(m_volumes, "/gone/", program), 0);
    // A program off every listed volume: the first card.
    EXPECT_EQ(ChooseCardVolume(m_volumes, "", "/elsewhere/quillane"), 1);
    // With only the fixed disk listed there is no card to fall back on.
    EXPECT_EQ(ChooseCardVolume({m_volumes[0]}, "", "/elsewhere/quillane"), -1);

    // Comes last because the marker on cardF, index 2, would outrank the stored drive and the
    // program's volume in the calls above.
    WriteFile(volume("cardF") + "MEMSTICK.IND", "");
    EXPECT_EQ(ChooseCardVolume(m_volumes, volume("cardE"), program), 2);
}

TEST_F(CardVolumesTest, VolumeHoldingTakesTheLongestRoot)
{
    // Gets index 3. Its root begins every absolute path, so a card's volume can win only by having
    // the longer root.
    m_volumes.push_back({"/", "root", VolumeKind::Fixed});
    EXPECT_EQ(VolumeHolding(m_volumes, volume("cardE") + "DCIM/HDD_NAVI"), 1);
    EXPECT_EQ(VolumeHolding(m_volumes, m_dir.file("cardE")), 1);
    // The name cardEE starts with the letters of cardE but lies outside that folder, so only the
    // root file system holds it.
    EXPECT_EQ(VolumeHolding(m_volumes, m_dir.file("cardEE")), 3);
    EXPECT_EQ(VolumeHolding(m_volumes, "/usr/share"), 3);
    EXPECT_EQ(VolumeHolding(m_volumes, ""), -1) << "no folder is on no volume";
}

// The file system holding "/" or the home folder is the computer's own
// disk: never offered as a card, never written to as one.
TEST_F(CardVolumesTest, TheSystemsOwnDiskIsNeverACard)
{
    m_volumes.push_back({"/", "ローカル ディスク", VolumeKind::Fixed, "ext4", true});
    m_volumes[0].system = true;
    const std::vector<Volume> cards = CardVolumes(m_volumes);
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0].root, volume("cardE"));
    EXPECT_EQ(cards[1].root, volume("cardF"));

    const SettingsFile settings(m_dir.file("Quillane.ini"));
    settings.writeInt(kHistoryData, "SaveType", 1);
    for (const std::string& drive : {std::string("/"), volume("system")}) {
        SCOPED_TRACE(drive);
        RecordingSink sink;
        // Drive and folder agree in both rounds, so the refusal cannot come from a mismatch
        // between them.
        settings.writeString(kHistoryData, "ExportDrive", drive);
        settings.writeString(kHistoryData, "ExportMsDirName", drive + "DCIM/HDD_NAVI");
        EXPECT_EQ(CardDestinationVolume(settings, m_volumes), -1);
        EXPECT_FALSE(CheckSaveSpace(settings, m_volumes, sink));
        ASSERT_EQ(sink.shown.size(), 1u);
        EXPECT_EQ(sink.shown[0].text,
                  "選択されたドライブが有効でないか、または、正常に認識することができません。　　");
    }
    EXPECT_FALSE(std::filesystem::exists(volume("system") + "DCIM"));
}

TEST(CardFormatNote, NamesTheFormatsTheUnitMayNotRead)
{
    // Only exFAT and NTFS earn a note, with the type ntfs3 shown as NTFS. The FAT types get none,
    // and neither do ext4 and an empty type.
    const std::pair<std::string, std::string> cases[] = {
        {"exfat",
         "このカードは exFAT 形式です。HDDナビによっては FAT 形式のカードしか読めず、"
         "壁紙が表示されないことがあります。"},
        {"ntfs3",
         "このカードは NTFS 形式です。HDDナビによっては FAT 形式のカードしか読めず、"
         "壁紙が表示されないことがあります。"},
        {"vfat", ""},
        {"fuse.fusefat", ""},
        {"ext4", ""},
        {"", ""},
    };
    for (const auto& [fileSystem, note] : cases) {
        EXPECT_EQ(CardFormatNote({"/media/u/C/", "C", VolumeKind::Removable, fileSystem}), note)
            << fileSystem;
    }
}

// The limit itself is enough; one byte less is refused.
TEST(HasRoomToSave, NeedsAtLeast1024000FreeBytes)
{
    EXPECT_FALSE(HasRoomToSave(0));
    EXPECT_FALSE(HasRoomToSave(1023999));
    EXPECT_TRUE(HasRoomToSave(1024000));
}

TEST_F(CardVolumesTest, SpaceCheckRefusesACardFolderOffTheChosenDrive)
{
    const SettingsFile settings(m_dir.file("Quillane.ini"));
    RecordingSink sink;
    // The root file system is always listed and holds every path.
    m_volumes.push_back({"/", "root", VolumeKind::Fixed});

    settings.writeInt(kHistoryData, "SaveType", 1);
    settings.writeString(kHistoryData, "ExportDrive", volume("cardE"));
    settings.writeString(kHistoryData, "ExportMsDirName", volume("cardE") + "DCIM/HDD_NAVI");
    // A matching pair passes first, so the refusals below come from the changed drive and folder
    // settings.
    EXPECT_EQ(CardDestinationVolume(settings, m_volumes), 1);
    EXPECT_TRUE(CheckSaveSpace(settings, m_volumes, sink));
    EXPECT_TRUE(sink.shown.empty());

    struct Case {
        const char* why;
        std::string drive;
        std::string cardFolder;
    };
    // The root volume, index 3, holds the folders under /gone and nocard, so finding some volume
    // for the folder is not enough: it has to be the chosen drive. In the third case the drive is
    // index 1 and the folder lies on index 2; in the fourth the folder is good but no drive is
    // set.
    const Case cases[] = {
        {"the card was pulled out", "/gone/", "/gone/DCIM/HDD_NAVI"},
        {"a mistyped drive", m_dir.file("nocard"), m_dir.file("nocard/DCIM/HDD_NAVI")},
        {"a folder on another volume", volume("cardE"), volume("cardF") + "DCIM/HDD_NAVI"},
        {"no drive chosen", "", volume("cardE") + "DCIM/HDD_NAVI"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The cases share one sink, so the previous message has to go for the count of one to
        // hold.
        sink.shown.clear();
        settings.writeString(kHistoryData, "ExportDrive", c.drive);
        settings.writeString(kHistoryData, "ExportMsDirName", c.cardFolder);
        EXPECT_EQ(CardDestinationVolume(settings, m_volumes), -1);
        EXPECT_FALSE(CheckSaveSpace(settings, m_volumes, sink));
        ASSERT_EQ(sink.shown.size(), 1u);
        EXPECT_EQ(sink.shown[0].caption, " ドライブ、空き容量の確認 ");
        EXPECT_EQ(sink.shown[0].text,
                  "選択されたドライブが有効でないか、または、正常に認識することができません。　　");
        EXPECT_EQ(sink.shown[0].icon, MessageIcon::Error);
    }
    EXPECT_FALSE(std::filesystem::exists(m_dir.file("nocard"))) << "nothing is made on the disk";

    // A PC folder not made yet is measured on the volume that would hold it.
    sink.shown.clear();
    settings.writeInt(kHistoryData, "SaveType", 2);
    settings.writeString(kHistoryData, "ExportPcDirName", m_dir.file("not/yet/made"));
    // The volume list is empty here, so a PC folder need not lie on a listed volume.
    EXPECT_TRUE(CheckSaveSpace(settings, {}, sink));
    EXPECT_TRUE(sink.shown.empty());
}

}  // namespace
