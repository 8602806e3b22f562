#include "app/wizardstartup.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/settingsfile.h"
#include "tempdir.h"
#include "userfolders.h"

namespace fs = std::filesystem;

namespace {

const char* const kFrames[] = {
    "NAVI_Audio_A_Frame.bmp", "NAVI_Audio_A_Blend.bmp", "NAVI_Audio_B_Frame.bmp",
    "NAVI_Audio_B_Blend.bmp", "NAVI_Opening_Frame.bmp",
};

class StartupTest : public ::testing::Test {
protected:
    WizardStartup start() const
    {
        WizardStartup startup(locations);
        startup.initialise(settings);
        return startup;
    }

    void addFrames(int count) const
    {
        fs::create_directories(locations.dataFolder + "Frame");
        for (int i = 0; i < count; ++i)
            WriteFile(locations.dataFolder + "Frame/" + kFrames[i], "BM");
    }

    TempDir dir;
    AppLocations locations = MakeUserFolders(dir);
    SettingsFile settings{dir.file("config/quillane/Quillane.ini")};
};

TEST_F(StartupTest, FirstRunMakesTheWorkFoldersAndWritesTheFolderKeys)
{
    const WizardStartup startup = start();
    EXPECT_TRUE(startup.wasFirstRun());

    const std::string temp = dir.file("cache/quillane/Temp");
    EXPECT_EQ(settings.readString(kProgramData, "TmpDirName"), temp);
    EXPECT_EQ(settings.readString(kProgramData, "CurDirName"), locations.dataFolder);
    // The mount point holding the data folder.
    const std::string drive = settings.readString(kProgramData, "CurDrive");
    EXPECT_TRUE(drive.ends_with('/') && locations.dataFolder.starts_with(drive)) << drive;
    const std::pair<const char*, const char*> workFolders[] = {
        {"EditDirName", "Edit"},
        {"ReSizeDirName", "ReSize"},
        {"FullSizeDirName", "FullSize"},
        {"ViewReSizeDirName", "View_ReSize"},
        {"ViewFullSizeDirName", "View_FullSize"},
    };
    for (const auto& [key, name] : workFolders) {
        EXPECT_EQ(settings.readString(kDocumentsData, key), temp + "/" + name);
        EXPECT_TRUE(fs::is_directory(temp + "/" + name)) << name;
    }
    EXPECT_EQ(settings.readString(kDocumentsData, "MyDocDirName"), dir.file("Documents"));
    EXPECT_EQ(settings.readString(kHistoryData, "InportDirName"), dir.file("Pictures"));
    EXPECT_EQ(settings.readString(kHistoryData, "ExportPcDirName"), dir.file("Pictures"));
    EXPECT_EQ(settings.readString(kHistoryData, "ExportingFileName", "unset"), "");
    EXPECT_EQ(settings.readInt(kHistoryData, "ReNameType", -1), 0);
    EXPECT_EQ(settings.readInt(kProgramData, "ButtonCheck", -1), 1);
}

// The data folder is the program's own (read-only once installed): without
// the desktop's folders, the user's home folder stands in, and nothing is
// written into the data folder.
TEST_F(StartupTest, WithoutDesktopFoldersTheHomeFolderStandsIn)
{
    locations.documentsFolder.clear();
    locations.picturesFolder.clear();
    start();
    EXPECT_EQ(settings.readString(kDocumentsData, "MyDocDirName"), locations.homeFolder);
    EXPECT_EQ(settings.readString(kHistoryData, "InportDirName"), locations.homeFolder);
    EXPECT_EQ(settings.readString(kHistoryData, "ExportPcDirName"), locations.homeFolder);
    EXPECT_TRUE(FolderEntries(locations.dataFolder).empty());
}

// Desktops clean the cache folder that holds the work folders: every start
// makes them again where the settings name them.
TEST_F(StartupTest, LaterRunsReadTheSettingsAndMakeMissingWorkFolders)
{
    start();
    settings.writeString(kHistoryData, "InportDirName", "/photos/trip");
    settings.writeInt(kHistoryData, "SizeType", 2);
    fs::remove_all(dir.file("cache"));

    const WizardStartup startup = start();
    EXPECT_FALSE(startup.wasFirstRun());
    for (const char* folder :
         {"", "/Edit", "/ReSize", "/FullSize", "/View_ReSize", "/View_FullSize"})
        EXPECT_TRUE(fs::is_directory(dir.file("cache/quillane/Temp") + folder)) << folder;
    EXPECT_EQ(startup.settings().inportDirName, "/photos/trip");
    EXPECT_EQ(startup.settings().sizeType, 2);
    EXPECT_EQ(startup.settings().chooseType, 1);
    EXPECT_EQ(startup.settings().editDirName, dir.file("cache/quillane/Temp/Edit"));
}

TEST_F(StartupTest, DeletingTheSettingsFileMakesTheNextStartAFirstRun)
{
    start();
    settings.writeString(kHistoryData, "InportDirName", "/photos/trip");
    fs::remove_all(dir.file("cache/quillane/Temp/ReSize"));
    fs::remove(settings.path());

    const WizardStartup startup = start();
    EXPECT_TRUE(startup.wasFirstRun());
    EXPECT_TRUE(fs::is_directory(dir.file("cache/quillane/Temp/ReSize")));
    EXPECT_EQ(settings.readString(kHistoryData, "InportDirName"), dir.file("Pictures"));
}

TEST_F(StartupTest, EveryStartResetsTheCounts)
{
    start();
    settings.writeInt(kHistoryData, "ConvertCount", 5);
    settings.writeInt(kHistoryData, "PreviewCount", 3);
    start();
    EXPECT_EQ(settings.readInt(kHistoryData, "ConvertCount", -1), 0);
    EXPECT_EQ(settings.readInt(kHistoryData, "PreviewCount", -1), 0);
}

TEST_F(StartupTest, FrameCheckNeedsAllFiveFrames)
{
    addFrames(4);
    EXPECT_EQ(start().frameCheck(), 0);
    EXPECT_EQ(settings.readInt(kProgramData, "FrameCheck", -1), 0);
    addFrames(5);
    EXPECT_EQ(start().frameCheck(), 1);
    EXPECT_EQ(settings.readInt(kProgramData, "FrameCheck", -1), 1);
}

TEST_F(StartupTest, TheManualVariantFollowsTheSampleFolder)
{
    WriteFile(locations.dataFolder + "Quillane_h.pdf", "%PDF");
    WizardStartup startup = start();
    EXPECT_EQ(startup.manualPath(), locations.dataFolder + "Quillane_h.pdf");
    EXPECT_EQ(startup.pdfCheck(), 1);

    fs::create_directory(locations.dataFolder + "iPodSample");
    startup = start();
    EXPECT_EQ(startup.manualVariant(), 0);
    EXPECT_EQ(startup.manualPath(), locations.dataFolder + "Quillane.pdf");
    EXPECT_EQ(startup.pdfCheck(), 0);
    EXPECT_EQ(settings.readInt(kProgramData, "PDFCheck", -1), 0);
}

// The same user may start a build tree and an installed copy: each finds
// its own frames and manual.
TEST_F(StartupTest, TheDataFolderIsTheRunningProgramsOwn)
{
    start();
    locations.dataFolder = dir.file("installed/share/quillane") + "/";
    fs::create_directories(locations.dataFolder);
    addFrames(5);
    const WizardStartup startup = start();
    EXPECT_EQ(startup.frameCheck(), 1);
    EXPECT_EQ(settings.readString(kProgramData, "CurDirName"), locations.dataFolder);
}

}  // namespace
