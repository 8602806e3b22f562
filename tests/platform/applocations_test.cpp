/*
 * Checks how AppLocations::forExecutable() works out the program's folders from the environment,
 * the user-dirs file and the path of the executable, and how MountPointOf() finds the root of a
 * volume. The fixture points HOME at an empty temporary folder. The tests change variables, files
 * or folders and call the lookup again, as each call is expected to look afresh.
 */
#include "platform/applocations.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/volumes.h"
#include "tempdir.h"

namespace fs = std::filesystem;

namespace {

// Runs the lookup with a private home and XDG variables.
class LocationsTest : public ::testing::Test {
protected:
    LocationsTest()
    {
        // The environment belongs to the whole process, so each test sets it again here; otherwise
        // the variables of the user or of an earlier test would decide the result.
        setenv("HOME", home.path().c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_CACHE_HOME");
    }

    TempDir home;
};

TEST_F(LocationsTest, SettingsAndCacheFollowTheXdgVariables)
{
    // With neither variable set, the folders fall back to .config and .cache below the home
    // folder.
    AppLocations locations = AppLocations::forExecutable("/opt/q/quillane");
    EXPECT_EQ(locations.configFolder, home.file(".config/quillane/"));
    EXPECT_EQ(locations.cacheFolder, home.file(".cache/quillane/"));
    EXPECT_EQ(locations.thumbnailsFolder, home.file(".cache/thumbnails/"));
    EXPECT_EQ(locations.homeFolder, home.file(""));

    setenv("XDG_CONFIG_HOME", "/xdg/config", 1);
    // A relative path is not accepted here, so the cache folder stays the one below home.
    setenv("XDG_CACHE_HOME", "relative/ignored", 1);
    locations = AppLocations::forExecutable("/opt/q/quillane");
    EXPECT_EQ(locations.configFolder, "/xdg/config/quillane/");
    EXPECT_EQ(locations.cacheFolder, home.file(".cache/quillane/"));

    setenv("XDG_CACHE_HOME", "/xdg/cache", 1);
    locations = AppLocations::forExecutable("/opt/q/quillane");
    EXPECT_EQ(locations.cacheFolder, "/xdg/cache/quillane/");
    EXPECT_EQ(locations.thumbnailsFolder, "/xdg/cache/thumbnails/");
    EXPECT_EQ(locations.dataFolder, "/opt/q/");
}

TEST_F(LocationsTest, UserFoldersComeFromUserDirsAndMustExist)
{
    fs::create_directories(home.file(".config"));
    fs::create_directories(home.file("書類"));
    fs::create_directories(home.file("Pictures"));
    // The documents folder named here exists, the pictures folder does not. Pictures does exist
    // below home, but an entry in the file is not replaced by that default.
    WriteFile(home.file(".config/user-dirs.dirs"),
              "# written by xdg-user-dirs-update\n"
              "XDG_DOCUMENTS_DIR=\"$HOME/書類\"\n"
              "XDG_PICTURES_DIR=\"$HOME/画像\"\n");
    const AppLocations locations = AppLocations::forExecutable("/opt/q/quillane");
    EXPECT_EQ(locations.documentsFolder, home.file("書類"));
    EXPECT_EQ(locations.picturesFolder, "") << "a folder that does not exist is no answer";

    WriteFile(home.file(".config/user-dirs.dirs"), "XDG_DOCUMENTS_DIR=\"$HOME/\"\n");
    EXPECT_EQ(AppLocations::forExecutable("/opt/q/quillane").documentsFolder, "")
        << "the home folder itself means none";
    // The file no longer names a pictures folder, so this time the existing Pictures below home is
    // taken.
    EXPECT_EQ(AppLocations::forExecutable("/opt/q/quillane").picturesFolder, home.file("Pictures"));
}

TEST_F(LocationsTest, AnInstalledProgramFindsItsSharedDataFolder)
{
    fs::create_directories(home.file("prefix/bin"));
    fs::create_directories(home.file("prefix/share/quillane"));
    // From bin the lookup goes to share/quillane beside it. The expected path is canonical, with
    // links and dots resolved, and ends in a slash.
    EXPECT_EQ(AppLocations::forExecutable(home.file("prefix/bin/quillane")).dataFolder,
              fs::canonical(home.file("prefix/share/quillane")).string() + "/");
    // This bin has no share/quillane beside it, so the program's own folder is the answer.
    fs::create_directories(home.file("build/bin"));
    EXPECT_EQ(AppLocations::forExecutable(home.file("build/bin/quillane")).dataFolder,
              home.file("build/bin/"));
}

TEST(MountPointOf, ClimbsToTheVolumeRoot)
{
    EXPECT_EQ(MountPointOf("/"), "/");
    // On Linux /proc is a mount of its own, so the climb stops there. A path that does not exist,
    // as in the next line, climbs on to the root.
    EXPECT_EQ(MountPointOf("/proc/self"), "/proc/");
    EXPECT_EQ(MountPointOf("/no/such/path"), "/");
}

}  // namespace
