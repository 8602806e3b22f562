// quillane-cli make, run as a user runs it from a script.
#include <gtest/gtest.h>

#include <filesystem>

#include "clirun.h"
#include "imaging/bmpcodec.h"
#include "imaging/jpegcodec.h"
#include "tempdir.h"

namespace fs = std::filesystem;

namespace {

// A folder with a photo, a card and a PC folder, and a private folder for
// temporary files, so that a run can be seen to clean up after itself.
class MakeTest : public ::testing::Test {
protected:
    MakeTest()
    {
        for (const char* folder : {"card", "out", "tmp"})
            fs::create_directory(dir.file(folder));
        photo("photo.jpg");
    }

    void photo(const std::string& name)
    {
        Dib dib(640, 480, 24);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                dib.setPixel(x, y,
                             RgbQuad{static_cast<std::uint8_t>(x / 3),
                                     static_cast<std::uint8_t>(y / 2), 128, 0});
        ByteBuffer bytes;
        ASSERT_EQ(EncodeJpeg(dib, 90, bytes), 0);
        WriteFile(dir.file(name), std::string(bytes.begin(), bytes.end()));
    }

    CliResult make(const std::string& arguments, bool withStderr = false)
    {
        return RunCli("make " + arguments, withStderr, "TMPDIR=" + dir.file("tmp"));
    }

    TempDir dir;
};

TEST_F(MakeTest, AnOpeningWallpaperOnAMemoryStick)
{
    WriteFile(dir.file("card/MEMSTICK.IND"), "");
    const CliResult result =
        make("--opening --card " + dir.file("card") + " " + dir.file("photo.jpg"));
    const std::string opg = dir.file("card/MSTOR/USR_OPNG/photo.opg");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, opg + "\n");
    EXPECT_EQ(RunCli("opg check " + opg).exitCode, 0);
    EXPECT_TRUE(fs::is_empty(dir.file("tmp"))) << "the private work folders are removed";
}

TEST_F(MakeTest, CardLayouts)
{
    struct Case {
        std::string options;
        const char* file;
    };
    const std::string card = " --card " + dir.file("card");
    const Case cases[] = {
        {card, "card/DCIM/HDD_NAVI/photo.bmp"},
        {"--opening" + card, "card/MSTOR/USR_OPNG/photo.opg"},
        {"--opening --sd" + card, "card/PRIVATE/TORVANE/USR_OPNG/photo.opg"},
        {"--stretch --out " + dir.file("out"), "out/photo.bmp"},
    };
    for (const Case& c : cases) {
        const CliResult result = make(c.options + " " + dir.file("photo.jpg"));
        EXPECT_EQ(result.exitCode, 0) << c.options;
        EXPECT_EQ(result.out, dir.file(c.file) + "\n") << c.options;
    }
    // The SD card keeps user wallpapers where the Memory Stick does.
    fs::remove(dir.file("card/DCIM/HDD_NAVI/photo.bmp"));
    EXPECT_EQ(make("--sd" + card + " " + dir.file("photo.jpg")).out,
              dir.file("card/DCIM/HDD_NAVI/photo.bmp") + "\n");

    Dib wallpaper;
    const std::string bytes = ReadFile(dir.file("out/photo.bmp"));
    ASSERT_EQ(DecodeBmp(ByteSpan(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                        wallpaper),
              0);
    EXPECT_EQ(wallpaper.width(), 496) << "a stretched picture fills the screen";
    EXPECT_EQ(wallpaper.height(), 240);
}

// Without a terminal, a name the unit cannot read is cut as the automatic
// renaming cuts it, and said so with the reason.
TEST_F(MakeTest, NamesTheUnitCannotReadAreCutAndSaidSoWithoutATerminal)
{
    struct Case {
        const char* photo;
        const char* saved;
        const char* why;
    };
    const Case cases[] = {
        {"夏の海辺の写真.jpg", "夏の海辺.bmp",
         "the unit reads names of at most 8 bytes (4 full-width or 8 half-width characters)"},
        {"a b.jpg", "a_b.bmp", "the unit cannot read this name on a card"},
        {"my.photo.jpg", "my_photo.bmp", "the unit cannot read this name on a card"},
        {"con.jpg", "con_.bmp", "the unit cannot read this name on a card"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.photo);
        photo(c.photo);
        const CliResult result =
            make("--out " + dir.file("out") + " '" + dir.file(c.photo) + "'", true);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_TRUE(fs::exists(dir.file("out/") + c.saved));
        EXPECT_NE(result.out.find(std::string(c.photo) + ": " + c.why + "; saved as " + c.saved),
                  std::string::npos)
            << result.out;
    }
}

TEST_F(MakeTest, AnExistingFileIsSkippedUnlessAllMayBeReplaced)
{
    WriteFile(dir.file("out/photo.bmp"), "the user's own picture");
    const std::string arguments = "--out " + dir.file("out") + " " + dir.file("photo.jpg");
    const CliResult skipped = make(arguments, true);
    EXPECT_EQ(skipped.exitCode, 1);
    EXPECT_NE(skipped.out.find("photo.bmp exists; skipped"), std::string::npos);
    EXPECT_EQ(ReadFile(dir.file("out/photo.bmp")), "the user's own picture");

    EXPECT_EQ(make("--overwrite all " + arguments).exitCode, 0);
    EXPECT_EQ(ReadFile(dir.file("out/photo.bmp")).substr(0, 2), "BM");
}

// Photos of one name, from two folders or of two kinds, give two wallpapers,
// also where every existing file may be replaced.
TEST_F(MakeTest, PhotosOfOneNameKeepEachOther)
{
    for (const char* folder : {"a", "b"}) {
        fs::create_directory(dir.file(folder));
        fs::copy_file(dir.file("photo.jpg"), dir.file(std::string(folder) + "/x.jpg"));
    }
    fs::copy_file(dir.file("photo.jpg"), dir.file("a/x.png"));
    struct Case {
        std::string photos;
        const char* message;
    };
    const Case cases[] = {
        {dir.file("a/x.jpg") + " " + dir.file("b/x.jpg"), nullptr},
        {dir.file("a/x.jpg") + " " + dir.file("a/x.png"),
         "x.png: another photo of this save has its name; saved as x(2).bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.photos);
        fs::remove_all(dir.file("out"));
        fs::create_directory(dir.file("out"));
        WriteFile(dir.file("out/x.bmp"), "an old wallpaper");
        const CliResult result =
            make("--overwrite all --out " + dir.file("out") + " " + c.photos, true);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(FolderEntries(dir.file("out")), (std::vector<std::string>{"x(2).bmp", "x.bmp"}));
        EXPECT_NE(result.out.find(dir.file("out/x.bmp") + "\n"), std::string::npos) << result.out;
        EXPECT_NE(result.out.find(dir.file("out/x(2).bmp") + "\n"), std::string::npos);
        if (c.message) {
            EXPECT_NE(result.out.find(c.message), std::string::npos) << result.out;
        }
    }
}

// Two runs saving into one folder at once: a name one of them has just
// written is never replaced by the other, which was told to skip existing
// files.
TEST_F(MakeTest, TwoRunsIntoOneFolderNeverReplaceEachOthersFiles)
{
    for (const char* folder : {"a", "b"}) {
        fs::create_directory(dir.file(folder));
        fs::copy_file(dir.file("photo.jpg"), dir.file(std::string(folder) + "/x.jpg"));
    }
    const std::string out = dir.file("out");
    for (int trial = 0; trial < 20; ++trial) {
        SCOPED_TRACE(trial);
        fs::remove(out + "/x.bmp");
        // Both runs print what they wrote to a file of their own.
        const std::string command = "--overwrite skip --out " + out + " ";
        RunCli("make " + command + dir.file("a/x.jpg") + " >" + dir.file("a.out") + " 2>&1 & " +
                   std::string(QUILLANE_BIN_DIR) + "/quillane-cli make " + command +
                   dir.file("b/x.jpg") + " >" + dir.file("b.out") + " 2>&1; wait",
               true, "TMPDIR=" + dir.file("tmp"));
        const int writers =
            (ReadFile(dir.file("a.out")).find(out + "/x.bmp\n") != std::string::npos) +
            (ReadFile(dir.file("b.out")).find(out + "/x.bmp\n") != std::string::npos);
        ASSERT_EQ(writers, 1) << ReadFile(dir.file("a.out")) << ReadFile(dir.file("b.out"));
        EXPECT_EQ(FolderEntries(out), std::vector<std::string>{"x.bmp"});
    }
}

// Folder names that end in a blank or hold a line end are the folders
// meant, not their look-alikes "out" and "nl".
TEST_F(MakeTest, FoldersWithBlanksAndLineEndsAreTakenAsTheyStand)
{
    for (const char* name : {"out ", " out", "nl\nSaveType=1"}) {
        SCOPED_TRACE(name);
        fs::create_directory(dir.file(name));
        fs::create_directory(dir.file("nl"));
        const CliResult result = make("--out '" + dir.file(name) + "' " + dir.file("photo.jpg"));
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(FolderEntries(dir.file(name)), std::vector<std::string>{"photo.bmp"});
        EXPECT_TRUE(fs::is_empty(dir.file("out")));
        EXPECT_TRUE(fs::is_empty(dir.file("nl")));
    }
}

TEST_F(MakeTest, ExitStatuses)
{
    WriteFile(dir.file("notes.jpg"), "not a picture");
    const std::string photo = dir.file("photo.jpg");
    const std::string out = " --out " + dir.file("out");
    struct Case {
        std::string arguments;
        int status;
    };
    const Case cases[] = {
        {photo, 2},
        {"--out " + dir.file("out") + " --card " + dir.file("card") + " " + photo, 2},
        {"--sd" + out + " " + photo, 2},
        {"--overwrite sometimes" + out + " " + photo, 2},
        {"--bogus" + out + " " + photo, 2},
        {out, 2},
        {out + " " + dir.file("notes.jpg"), 1},
        {"--out " + dir.file("missing") + " " + photo, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(make(c.arguments).exitCode, c.status) << c.arguments;
    EXPECT_TRUE(fs::is_empty(dir.file("out")));
    EXPECT_TRUE(fs::is_empty(dir.file("tmp")));
}

}  // namespace
