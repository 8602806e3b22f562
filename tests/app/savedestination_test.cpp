#include "app/savedestination.h"

#include <gtest/gtest.h>

#include <optional>

#include "app/settingsfile.h"
#include "tempdir.h"

namespace {

// Two folders stand in for cards E and F, a third for the program's volume.
class SaveDestinationTest : public ::testing::Test {
protected:
    SaveDestinationTest() : m_settings(m_dir.file("Quillane.ini"))
    {
        for (const char* name : {"system", "E", "F"})
            std::filesystem::create_directory(m_dir.file(name));
    }
    std::string volume(const std::string& name) const { return m_dir.file(name) + "/"; }
    std::vector<Volume> volumes() const
    {
        return {{volume("system"), "ローカル ディスク", VolumeKind::Fixed},
                {volume("E"), "E", VolumeKind::Removable},
                {volume("F"), "F", VolumeKind::Removable}};
    }
    SaveDestination page()
    {
        return SaveDestination(
            m_settings, [this] { return m_mounted.value_or(volumes()); },
            volume("system") + "bin/quillane");
    }
    // The page started with drive E stored and the given choices.
    SaveDestination startedOnDriveE(int chooseType, int saveType)
    {
        m_settings.writeString(kHistoryData, "ExportDrive", volume("E"));
        m_settings.writeInt(kHistoryData, "ChooseType", chooseType);
        m_settings.writeInt(kHistoryData, "SaveType", saveType);
        SaveDestination destination = page();
        destination.initialise();
        return destination;
    }
    std::string history(const char* key) const
    {
        return m_settings.readString(kHistoryData, key, "(missing)");
    }

    TempDir m_dir;
    SettingsFile m_settings;
    // The volumes mounted now, when not all three.
    std::optional<std::vector<Volume>> m_mounted;
};

TEST_F(SaveDestinationTest, MarkedCardIsChosenOverTheStoredDriveForAnOpeningWallpaper)
{
    m_settings.writeString(kHistoryData, "ExportDrive", volume("E"));
    m_settings.writeInt(kHistoryData, "ChooseType", 2);
    m_settings.writeInt(kHistoryData, "SaveType", 1);
    WriteFile(volume("F") + "MEMSTICK.IND", "");

    SaveDestination destination = page();
    destination.initialise();
    EXPECT_EQ(destination.currentVolume(), 2);
    EXPECT_EQ(history("ExportDrive"), volume("F"));
    EXPECT_EQ(history("ExportMsDirName"), volume("F") + "MSTOR/USR_OPNG");
    EXPECT_EQ(history("SaveType"), "1");
    EXPECT_EQ(history("SaveTypeMC"), "1");
}

TEST_F(SaveDestinationTest, StoredSdTypeUsesTheSdLayout)
{
    const SaveDestination destination = startedOnDriveE(2, 3);
    EXPECT_EQ(destination.saveType(), 3);
    EXPECT_EQ(history("ExportMsDirName"), volume("E") + "PRIVATE/TORVANE/USR_OPNG");
    EXPECT_EQ(history("SaveTypeMC"), "3");
}

TEST_F(SaveDestinationTest, NothingStoredChoosesTheProgramsVolumeAndAMemoryStick)
{
    m_settings.writeInt(kHistoryData, "SaveType", 7);
    SaveDestination destination = page();
    destination.initialise();
    EXPECT_EQ(destination.currentVolume(), 0);
    EXPECT_EQ(destination.saveType(), 1);
    // ChooseType is missing: the page reads 0, a user wallpaper.
    EXPECT_EQ(history("ExportMsDirName"), volume("system") + "DCIM/HDD_NAVI");
}

TEST_F(SaveDestinationTest, PcFolderTypeLeavesTheCardFolderAsItWas)
{
    m_settings.writeString(kHistoryData, "ExportDrive", volume("E"));
    m_settings.writeString(kHistoryData, "ExportMsDirName", "/stored/card/folder");
    m_settings.writeString(kHistoryData, "ExportPcDirName", "/home/u/Pictures");
    m_settings.writeInt(kHistoryData, "SaveType", 2);
    SaveDestination destination = page();
    destination.initialise();
    EXPECT_EQ(history("ExportMsDirName"), "/stored/card/folder");
    EXPECT_EQ(history("SaveType"), "2");
    EXPECT_EQ(history("SaveTypeMC"), "1");

    // Another drive rebuilds and writes the card folder, still for type 2.
    destination.chooseVolume(2);
    EXPECT_EQ(history("ExportDrive"), volume("F"));
    EXPECT_EQ(history("ExportMsDirName"), volume("F") + "DCIM/HDD_NAVI");
    EXPECT_EQ(history("ExportPcDirName"), "/home/u/Pictures");
    EXPECT_EQ(history("SaveType"), "2");

    destination.setPcFolder("/home/u/Wallpapers");
    EXPECT_EQ(history("ExportPcDirName"), "/home/u/Wallpapers");

    destination.applyType(3);
    EXPECT_EQ(history("ExportMsDirName"), volume("F") + "DCIM/HDD_NAVI");
    EXPECT_EQ(history("SaveTypeMC"), "3");
    destination.applyType(2);
    EXPECT_EQ(history("SaveType"), "2");
    EXPECT_EQ(history("SaveTypeMC"), "3");
}

TEST_F(SaveDestinationTest, ACardFolderFollowsTheWallpaperKindChosenSinceThePageWasShown)
{
    SaveDestination destination = startedOnDriveE(1, 3);
    EXPECT_EQ(history("ExportMsDirName"), volume("E") + "DCIM/HDD_NAVI");

    // Back to the format page, opening wallpaper chosen, forward again.
    m_settings.writeInt(kHistoryData, "ChooseType", 2);
    destination.pageShown();
    EXPECT_EQ(destination.cardFolder(), volume("E") + "PRIVATE/TORVANE/USR_OPNG");
    EXPECT_EQ(history("ExportMsDirName"), volume("E") + "PRIVATE/TORVANE/USR_OPNG");

    // With the PC folder chosen, the stored card folder stays as it was.
    destination.applyType(2);
    m_settings.writeInt(kHistoryData, "ChooseType", 1);
    destination.pageShown();
    EXPECT_EQ(destination.cardFolder(), volume("E") + "DCIM/HDD_NAVI");
    EXPECT_EQ(history("ExportMsDirName"), volume("E") + "PRIVATE/TORVANE/USR_OPNG");
}

TEST_F(SaveDestinationTest, ACardPutInOrPulledOutIsSeenWhenThePageIsShownAgain)
{
    m_mounted = {volumes()[0], volumes()[1]};
    SaveDestination destination = startedOnDriveE(2, 1);
    EXPECT_EQ(destination.currentVolume(), 1);
    EXPECT_FALSE(destination.pageShown());

    // A Memory Stick put in while the wizard was on another page is chosen.
    WriteFile(volume("F") + "MEMSTICK.IND", "");
    m_mounted.reset();
    EXPECT_TRUE(destination.pageShown());
    EXPECT_EQ(destination.volumes().size(), 3u);
    EXPECT_EQ(destination.currentVolume(), 2);
    EXPECT_EQ(history("ExportDrive"), volume("F"));
    EXPECT_EQ(history("ExportMsDirName"), volume("F") + "MSTOR/USR_OPNG");

    // Pulled out again: the stored drive is gone, the program's volume
    // takes its place, and no folder is left pointing at the card.
    m_mounted = {volumes()[0], volumes()[1]};
    std::filesystem::remove(volume("F") + "MEMSTICK.IND");
    EXPECT_TRUE(destination.pageShown());
    EXPECT_EQ(destination.currentVolume(), 0);
    EXPECT_EQ(history("ExportMsDirName"), volume("system") + "MSTOR/USR_OPNG");
}

// The disk the system runs from is listed by the folder tree, but the drive
// list never offers it as a card, even when the program lives there; an
// exFAT card is offered with a note.
TEST_F(SaveDestinationTest, TheSystemsOwnDiskIsNotOfferedAndAnExfatCardCarriesANote)
{
    std::vector<Volume> mounted = volumes();
    mounted[0].system = true;
    mounted[1].fileSystem = "exfat";
    mounted[2].fileSystem = "vfat";
    mounted.push_back({"/", "ローカル ディスク", VolumeKind::Fixed, "ext4", true});
    m_mounted = mounted;
    m_settings.writeInt(kHistoryData, "SaveType", 1);
    SaveDestination destination = page();
    destination.initialise();
    ASSERT_EQ(destination.volumes().size(), 2u);
    EXPECT_EQ(destination.volumes()[0].root, volume("E"));
    EXPECT_EQ(destination.volumes()[1].root, volume("F"));
    // The program's volume is the system's: the first card stands in.
    EXPECT_EQ(destination.currentVolume(), 0);
    EXPECT_EQ(destination.cardNote(),
              "このカードは exFAT 形式です。HDDナビによっては FAT 形式のカードしか読めず、壁紙が"
              "表示されないことがあります。");
    destination.chooseVolume(1);
    EXPECT_EQ(destination.cardNote(), "");
}

}  // namespace
