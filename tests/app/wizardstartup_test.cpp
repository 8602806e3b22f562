/*
 * Runs the wizard's startup against temporary user folders and a real settings file, then checks
 * what it reports, writes and creates. State passes from one start to the next through the disk
 * alone: the settings file, the work folders and the data folder. Calling start() again therefore
 * stands for launching the program again, and a test changes the disk between two calls to set up
 * the situation it wants. Tests share nothing, because googletest builds a new fixture, with a new
 * temporary folder, for each one.
 */
#include "app/wizardstartup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "app/settingsfile.h"
#include "tempdir.h"
#include "userfolders.h"

namespace fs = std::filesystem;

namespace {

// addFrames() takes names from the front of this list, so the order decides which frame is absent:
// with a count of 4 it is NAVI_Opening_Frame.bmp.
const char* const kFrames[] = {
    "NAVI_Audio_A_Frame.bmp", "NAVI_Audio_A_Blend.bmp", "NAVI_Audio_B_Frame.bmp",
    "NAVI_Audio_B_Blend.bmp", "NAVI_Opening_Frame.bmp",
};

class StartupTest : public ::testing::Test {
protected:
    // Uses a new WizardStartup per call, so nothing remembered in memory by an earlier start can
    // hide a value that failed to reach the disk. The paths come from locations as it stands at
    // the time of the call, which lets a test edit that member first.
    WizardStartup start() const
    {
        WizardStartup startup(locations);
        startup.initialise(settings);
        return startup;
    }

    // Writes the first count names of kFrames; count must not exceed 5, the length of the array.
    // It may be called again in one test: existing folders are accepted and files already there
    // are written over.
    void addFrames(int count) const
    {
        fs::create_directories(locations.dataFolder + "Frame");
        for (int i = 0; i < count; ++i)
            WriteFile(locations.dataFolder + "Frame/" + kFrames[i], "BM");
    }

    // Must stay the first member: locations and settings are initialised from it, in the order of
    // declaration, and it is destroyed after them.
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
    // The mount point depends on the machine, so the test accepts a path that ends in a slash and
    // is a prefix of the data folder, for example "/" or "/tmp/".
    EXPECT_TRUE(drive.ends_with('/') && locations.dataFolder.starts_with(drive)) << drive;
    const std::pair<const char*, const char*> workFolders[] = {
        {"EditDirName", "Edit"},
        {"ReSizeDirName", "ReSize"},
        {"FullSizeDirName", "FullSize"},
        {"ViewReSizeDirName", "View_ReSize"},
        {"ViewFullSizeDirName", "View_FullSize"},
    };
    // The stored path and the folder on disk are checked together: a key that names a folder
    // nobody made would be as wrong as a folder without its key.
    for (const auto& [key, name] : workFolders) {
        EXPECT_EQ(settings.readString(kDocumentsData, key), temp + "/" + name);
        EXPECT_TRUE(fs::is_directory(temp + "/" + name)) << name;
    }
    EXPECT_EQ(settings.readString(kDocumentsData, "MyDocDirName"), dir.file("Documents"));
    EXPECT_EQ(settings.readString(kHistoryData, "InportDirName"), dir.file("Pictures"));
    EXPECT_EQ(settings.readString(kHistoryData, "ExportPcDirName"), dir.file("Pictures"));
    // The fallback "unset" tells a key written with an empty value from a key that is missing. The
    // -1 in the integer checks below serves the same purpose.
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
    // Listing the folder catches stray files of whatever name, including work folders made in the
    // wrong place.
    EXPECT_TRUE(FolderEntries(locations.dataFolder).empty());
}

// Desktops clean the cache folder that holds the work folders: every start
// makes them again where the settings name them.
TEST_F(StartupTest, LaterRunsReadTheSettingsAndMakeMissingWorkFolders)
{
    start();
    // This path need not exist: the later start has to hand back the user's choice as stored.
    settings.writeString(kHistoryData, "InportDirName", "/photos/trip");
    settings.writeInt(kHistoryData, "SizeType", 2);
    // Removes the parents of Temp as well, so the next start has to create the whole chain and not
    // just the five subfolders.
    fs::remove_all(dir.file("cache"));

    const WizardStartup startup = start();
    EXPECT_FALSE(startup.wasFirstRun());
    // The empty entry checks Temp itself.
    for (const char* folder :
         {"", "/Edit", "/ReSize", "/FullSize", "/View_ReSize", "/View_FullSize"})
        EXPECT_TRUE(fs::is_directory(dir.file("cache/quillane/Temp") + folder)) << folder;
    EXPECT_EQ(startup.settings().inportDirName, "/photos/trip");
    EXPECT_EQ(startup.settings().sizeType, 2);
    // The test did not set this key, so 1 is the startup's own value, read beside the edited
    // sizeType of 2.
    EXPECT_EQ(startup.settings().chooseType, 1);
    EXPECT_EQ(startup.settings().editDirName, dir.file("cache/quillane/Temp/Edit"));
}

TEST_F(StartupTest, DeletingTheSettingsFileMakesTheNextStartAFirstRun)
{
    start();
    settings.writeString(kHistoryData, "InportDirName", "/photos/trip");
    // With this folder gone too, the check below shows that a repeated first run makes folders
    // again among those that survived.
    fs::remove_all(dir.file("cache/quillane/Temp/ReSize"));
    fs::remove(settings.path());

    const WizardStartup startup = start();
    EXPECT_TRUE(startup.wasFirstRun());
    EXPECT_TRUE(fs::is_directory(dir.file("cache/quillane/Temp/ReSize")));
    // The user's folder was lost with the file, so the default returns.
    EXPECT_EQ(settings.readString(kHistoryData, "InportDirName"), dir.file("Pictures"));
}

TEST_F(StartupTest, EveryStartResetsTheCounts)
{
    start();
    // Both values are non-zero, so a 0 read afterwards can come only from the second start.
    settings.writeInt(kHistoryData, "ConvertCount", 5);
    settings.writeInt(kHistoryData, "PreviewCount", 3);
    start();
    EXPECT_EQ(settings.readInt(kHistoryData, "ConvertCount", -1), 0);
    EXPECT_EQ(settings.readInt(kHistoryData, "PreviewCount", -1), 0);
}

TEST_F(StartupTest, FrameCheckNeedsAllFiveFrames)
{
    // Four of five is the nearest miss. The second call adds the fifth file, and both the returned
    // value and the stored key must go from 0 to 1.
    addFrames(4);
    EXPECT_EQ(start().frameCheck(), 0);
    EXPECT_EQ(settings.readInt(kProgramData, "FrameCheck", -1), 0);
    addFrames(5);
    EXPECT_EQ(start().frameCheck(), 1);
    EXPECT_EQ(settings.readInt(kProgramData, "FrameCheck", -1), 1);
}

TEST_F(StartupTest, TheManualVariantFollowsTheSampleFolder)
{
    // Without an iPodSample folder the manual is Quillane_h.pdf, which exists here, so pdfCheck is
    // 1.
    WriteFile(locations.dataFolder + "Quillane_h.pdf", "%PDF");
    WizardStartup startup = start();
    EXPECT_EQ(startup.manualPath(), locations.dataFolder + "Quillane_h.pdf");
    EXPECT_EQ(startup.pdfCheck(), 1);

    // The folder alone switches the choice to Quillane.pdf. That file is absent, so pdfCheck falls
    // to 0 although the other manual is still there.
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
    // The trailing slash is needed because file names are appended directly to dataFolder. The
    // settings file still names the first data folder, which the next start must replace.
    locations.dataFolder = dir.file("installed/share/quillane") + "/";
    fs::create_directories(locations.dataFolder);
    addFrames(5);
    const WizardStartup startup = start();
    EXPECT_EQ(startup.frameCheck(), 1);
    EXPECT_EQ(settings.readString(kProgramData, "CurDirName"), locations.dataFolder);
}

// A settings file that was cut short, holds text of another encoding, or
// is no file at all: the start takes the first run's value for every folder
// it cannot read, makes the work folders and leaves a settings file that
// reads again. Whatever stood in the file's place is kept beside it.
TEST_F(StartupTest, ADamagedSettingsFileStartsWithDefaultsAndIsWrittenAgain)
{
    const std::string temp = dir.file("cache/quillane/Temp");
    const std::string path = settings.path();
    // One kind of damage, applied to a complete settings file, and the import folder the start
    // should then report.
    struct Case {
        const char* what;
        std::function<void()> damage;
        std::string inportDirName;  // as the start reads it
    };
    const std::vector<Case> cases = {
        {"cut short in its first section",
         [&] {
             const std::string whole = ReadFile(path);
             // Keeps five characters of the key, "TmpDi", so the file ends inside a key name with
             // no value. Were the key absent, npos + 5 would wrap to 4 and leave just four
             // characters.
             WriteFile(path, whole.substr(0, whole.find("TmpDirName=") + 5));
         },
         dir.file("Pictures")},
        {"empty", [&] { WriteFile(path, ""); }, dir.file("Pictures")},
        {"not UTF-8",
         [&] { WriteFile(path, "[HistoryData]\nInportDirName=/photos/\x8e\xca\x90\x5e\xff\n"); },
         "/photos/\x8e\xca\x90\x5e\xff"},
        {"a folder in its place",
         [&] {
             // The name has to be free before a folder can take it. The note inside later proves
             // that the folder was moved with its contents.
             fs::remove(path);
             fs::create_directories(path);
             WriteFile(path + "/note.txt", "the user's note");
         },
         dir.file("Pictures")},
        {"a named pipe in its place",
         [&] {
             // Opening a pipe for reading normally blocks until a writer appears, so a start that
             // treated it as an ordinary file would hang here.
             fs::remove(path);
             ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
         },
         dir.file("Pictures")},
        {"over 16 MiB",
         [&] {
             // The length becomes 16,777,217 bytes, one over 16 MiB. The valid keys stay at the
             // front, so getting the default shows that the file was refused for its size and not
             // for its text.
             std::string huge = ReadFile(path);
             huge.resize((16 << 20) + 1, ';');
             WriteFile(path, huge);
         },
         dir.file("Pictures")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous round removed the settings file, so this start writes a complete one for
        // the damage to work on.
        start();
        settings.writeString(kHistoryData, "InportDirName", "/photos/trip");
        fs::remove_all(dir.file("cache"));
        c.damage();

        const WizardStartup startup = start();
        EXPECT_EQ(startup.settings().inportDirName, c.inportDirName);
        EXPECT_EQ(startup.settings().tmpDirName, temp);
        EXPECT_EQ(startup.settings().editDirName, temp + "/Edit");
        for (const char* folder :
             {"/Edit", "/ReSize", "/FullSize", "/View_ReSize", "/View_FullSize"})
            EXPECT_TRUE(fs::is_directory(temp + folder)) << folder;
        EXPECT_TRUE(fs::is_regular_file(path));
        EXPECT_EQ(settings.readString(kDocumentsData, "ReSizeDirName"), temp + "/ReSize");
        EXPECT_EQ(settings.readString(kHistoryData, "InportDirName"), c.inportDirName);
        EXPECT_EQ(settings.readInt(kProgramData, "ButtonCheck", -1), 1);
        // Frees the name for the next round but leaves the set-aside files, which pile up for the
        // check after the loop.
        fs::remove_all(path);
    }
    // The folder, the pipe and the large file were moved aside, not deleted.
    std::vector<std::string> aside;
    for (const auto& entry : fs::directory_iterator(dir.file("config/quillane")))
        aside.push_back(entry.path().filename().string() + (entry.is_directory() ? "/" : ""));
    // Directory order is unspecified. In ASCII '-' comes before '/', so the folder, marked with a
    // slash, sorts last although it was set aside first.
    std::sort(aside.begin(), aside.end());
    EXPECT_EQ(aside, (std::vector<std::string>{"Quillane.ini.aside-2", "Quillane.ini.aside-3",
                                               "Quillane.ini.aside/"}));
    EXPECT_EQ(ReadFile(dir.file("config/quillane/Quillane.ini.aside/note.txt")), "the user's note");
    const std::string large = ReadFile(dir.file("config/quillane/Quillane.ini.aside-3"));
    EXPECT_EQ(large.size(), (16u << 20) + 1);
    EXPECT_NE(large.find("InportDirName=/photos/trip"), std::string::npos);
}

// A settings file linked from elsewhere whose target is gone stays a link:
// the fresh file is written where it points.
TEST_F(StartupTest, ADanglingLinkStaysALink)
{
    fs::create_directories(dir.file("config/quillane"));
    // A relative target is resolved from the link's own folder, config/quillane, so it means
    // dotfiles/Quillane.ini under the temporary folder. The test does not create dotfiles.
    fs::create_symlink("../../dotfiles/Quillane.ini", settings.path());
    const WizardStartup startup = start();
    EXPECT_TRUE(startup.settingsSetAside().empty());
    EXPECT_TRUE(fs::is_symlink(settings.path()));
    // Read once through the link and once at the target, to show that both lead to the same new
    // file.
    EXPECT_EQ(settings.readString(kDocumentsData, "ReSizeDirName"),
              dir.file("cache/quillane/Temp/ReSize"));
    EXPECT_NE(ReadFile(dir.file("dotfiles/Quillane.ini")).find("ReSizeDirName="),
              std::string::npos);
}

// A file the user cannot read is set aside, as it is, and written anew. The
// start runs in a child process, as an ordinary user when the tests run as
// the superuser, who reads every file.
TEST_F(StartupTest, AnUnreadableSettingsFileIsSetAsideAndWrittenAgain)
{
    start();
    settings.writeString(kHistoryData, "InportDirName", "/photos/trip");
    ASSERT_EQ(chmod(settings.path().c_str(), 0), 0);
    // The child will give up superuser rights, so it needs access to the whole tree. The iterator
    // does not yield the top folder, which is opened separately, and the settings file is closed
    // again because the loop opened it too.
    if (geteuid() == 0) {
        for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
            fs::permissions(entry.path(), fs::perms::all, fs::perm_options::add);
        fs::permissions(dir.path(), fs::perms::all, fs::perm_options::add);
        fs::permissions(settings.path(), fs::perms::none);
    }

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        // The group is changed first: after setuid the process would no longer have the right to
        // do it. Status 2 marks a failed setup, 1 a failed check.
        if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0))
            _exit(2);
        WizardStartup startup(locations);
        startup.initialise(settings);
        const bool setAside = startup.settingsSetAside() == settings.path() + ".aside";
        // The child reports through its exit status, as an expectation failing there would not
        // reach the parent's results. _exit also keeps it from running the rest of the test and
        // deleting the temporary folder that the parent still reads.
        _exit(setAside && startup.settings().editDirName == dir.file("cache/quillane/Temp/Edit")
                  ? 0
                  : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // The exit status has a meaning only if the child ended normally, hence the assertion before
    // it is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(settings.readString(kDocumentsData, "ReSizeDirName"),
              dir.file("cache/quillane/Temp/ReSize"));
    EXPECT_EQ(settings.readString(kHistoryData, "InportDirName"), dir.file("Pictures"));
    EXPECT_TRUE(fs::is_directory(dir.file("cache/quillane/Temp/ReSize")));
    // The person's keys are kept in the file set aside.
    const SettingsFile aside(settings.path() + ".aside");
    EXPECT_EQ(aside.readString(kHistoryData, "InportDirName"), "/photos/trip");
}

}  // namespace
