// quillane-cli make, run as a user runs it from a script.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bmpfile.h"
#include "cardimage.h"
#include "clirun.h"
#include "imaging/bmpcodec.h"
#include "imaging/jpegcodec.h"
#include "picturefixtures.h"
#include "tempdir.h"
#include "testvolume.h"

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

    // Runs make with the folder "card" as the one memory card.
    CliResult make(const std::string& arguments, bool withStderr = false)
    {
        return RunCli("make " + arguments, withStderr,
                      "TMPDIR=" + dir.file("tmp") + " QUILLANE_TEST_VOLUMES=" + dir.file("card"),
                      "quillane-cli-foldervolumes");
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

    const std::optional<Dib> wallpaper = ReadBmpFile(dir.file("out/photo.bmp"));
    ASSERT_TRUE(wallpaper);
    EXPECT_EQ(wallpaper->width(), 496) << "a stretched picture fills the screen";
    EXPECT_EQ(wallpaper->height(), 240);
}

// Photos as phones and cameras make them go the whole road to wallpapers:
// each is taken as a picture, shown in the list, converted, and saved as a
// user wallpaper of the photo's own colours.
TEST_F(MakeTest, PhotosOfEveryKindBecomeWallpapers)
{
    JpegOptions camera;
    camera.exifThumbnail = MakeJpeg(QuadrantDib(160, 120), {JpegKind::Baseline, 90});
    JpegOptions progressive{JpegKind::Progressive};
    progressive.lumaSampling = 1;
    const struct {
        const char* name;
        std::string file;
        const char* size;
    } cases[] = {
        {"phone108.jpg", MakeQuadrantJpeg(12'000, 9'000), "12000x9000 24\n"},
        {"camera.jpg", MakeQuadrantJpeg(1'600, 1'200, camera), "1600x1200 24\n"},
        {"prog444.jpg", MakeQuadrantJpeg(4'000, 3'000, progressive), "4000x3000 24\n"},
        {"arith.jpg", MakeQuadrantJpeg(1'600, 1'200, {JpegKind::Arithmetic}), "1600x1200 24\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string photo = dir.file(c.name);
        WriteFile(photo, c.file);
        EXPECT_EQ(RunCli("info " + photo).out, c.size);
        EXPECT_EQ(RunCli("thumbs --size 96x96 --out " + dir.file("tmp") + " " + photo).exitCode, 0);
        const CliResult result = make("--stretch --out " + dir.file("out") + " " + photo);
        EXPECT_EQ(result.exitCode, 0) << result.out;
        const std::string stem = fs::path(c.name).stem().string();
        // Names of at most 8 bytes keep their stem on the card.
        const std::optional<Dib> wallpaper = ReadBmpFile(dir.file("out/" + stem + ".bmp"));
        ASSERT_TRUE(wallpaper);
        ASSERT_EQ(wallpaper->width(), 496);
        // Red at the top left, white at the bottom right.
        EXPECT_TRUE(NearColor(wallpaper->pixel(40, 20), kRed, 10));
        EXPECT_TRUE(NearColor(wallpaper->pixel(456, 220), kWhite, 10));
        fs::remove_all(dir.file("tmp"));
        fs::create_directory(dir.file("tmp"));
    }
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

// A photo in the output folder that a wallpaper would replace, by its own
// name or through a link to the folder, is never replaced, even where every
// existing file may be: the wallpaper takes the next free name.
TEST_F(MakeTest, AWallpaperNeverReplacesItsOwnPhoto)
{
    const std::string photoBytes = [&] {
        const CliResult made =
            RunCli("kind " + dir.file("photo.jpg") + " " + dir.file("out/photo.bmp") + " --kind 5");
        EXPECT_EQ(made.exitCode, 0) << made.out;
        return ReadFile(dir.file("out/photo.bmp"));
    }();
    fs::create_directory_symlink(dir.file("out"), dir.file("linked out"));
    const struct {
        std::string options;
        std::string outFolder;
    } cases[] = {
        {"--overwrite all", dir.file("out")},
        {"--overwrite all --auto-rename", dir.file("out")},
        {"--overwrite all", "'" + dir.file("linked out") + "'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options + " --out " + c.outFolder);
        fs::remove(dir.file("out/photo(2).bmp"));
        const CliResult result =
            make(c.options + " --out " + c.outFolder + " " + dir.file("out/photo.bmp"), true);
        EXPECT_EQ(result.exitCode, 0) << result.out;
        EXPECT_TRUE(ReadFile(dir.file("out/photo.bmp")) == photoBytes) << "the photo is untouched";
        EXPECT_EQ(FolderEntries(dir.file("out")),
                  (std::vector<std::string>{"photo(2).bmp", "photo.bmp"}));
        EXPECT_TRUE(ReadBmpFile(dir.file("out/photo(2).bmp")).has_value());
    }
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
         "x.png: the name is taken by another wallpaper of this save or by a photo itself; "
         "saved as x(2).bmp"},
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

TEST_F(MakeTest, ACardIsAMountedVolumeNeverAFolderThatMerelyExists)
{
    fs::create_directory(dir.file("notacard"));
    const std::string photo = " " + dir.file("photo.jpg");
    for (const std::string& card : {dir.file("nocard"), dir.file("notacard")}) {
        SCOPED_TRACE(card);
        const CliResult result = make("--card " + card + photo, true);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out.substr(0, result.out.find('\n')),
                  "quillane-cli make: --card " + card +
                      ": not the mount point of a mounted volume (a memory card is given by the "
                      "folder it is mounted on, such as /media/USER/CARD)");
    }
    // The tool itself knows only the system's mount table.
    const CliResult real =
        RunCli("make --card " + dir.file("card") + photo, false, "TMPDIR=" + dir.file("tmp"));
    EXPECT_EQ(real.exitCode, 2);
    EXPECT_FALSE(fs::exists(dir.file("nocard")));
    EXPECT_TRUE(fs::is_empty(dir.file("notacard")));
    EXPECT_TRUE(fs::is_empty(dir.file("card")));
    EXPECT_TRUE(fs::is_empty(dir.file("tmp")));
}

// The same free-space test as the wizard's: a small volume stands for a
// nearly full card.
TEST_F(MakeTest, AFullDestinationIsRefusedBeforeTheSave)
{
    if (const std::optional<std::string> why = TestVolumeUnavailable())
        GTEST_SKIP() << *why;
    const std::string out = dir.file("out");
    TestVolume volume(out, "512k");
    ASSERT_TRUE(volume.mounted()) << volume.error();
    const CliResult result = make("--out " + out + " " + dir.file("photo.jpg"), true);
    const std::vector<std::string> entries = FolderEntries(out);
    volume.pull();
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.out.find("quillane-cli: ドライブ、空き容量の確認: "
                              "画像ファイルを保存する為に必要なディスクの空き容量が十分ではありま"
                              "せん。\n"),
              std::string::npos)
        << result.out;
    EXPECT_TRUE(entries.empty());
    EXPECT_TRUE(fs::is_empty(dir.file("tmp")));
}

// Cards formatted FAT16 and exFAT, mounted by their user-space drivers,
// written by a user whose umask is 077 (a mode FAT cannot keep), and pulled
// out the moment make ends: each wallpaper is on the card, byte for byte
// what make writes into a PC folder, and no temporary file is left.
TEST_F(MakeTest, WallpapersReachFatAndExfatCardsBeforeMakeEnds)
{
    for (const CardFormat format : {CardFormat::Fat, CardFormat::ExFat}) {
        SCOPED_TRACE(CardFormatName(format));
        if (const std::optional<std::string> why = CardImageUnavailable(format))
            GTEST_SKIP() << *why;
        CardImage card(format, dir.file("card.img"), dir.file("card"));
        ASSERT_TRUE(card.mounted()) << card.error();
        WriteFile(dir.file("card/MEMSTICK.IND"), "");
        fs::remove_all(dir.file("out"));
        fs::create_directory(dir.file("out"));
        struct Case {
            std::string options;
            std::string file;
        };
        const Case cases[] = {{"", "DCIM/HDD_NAVI/photo.bmp"},
                              {"--opening ", "MSTOR/USR_OPNG/photo.opg"}};
        const std::string photo = dir.file("photo.jpg");
        const std::string inPrivate = "umask 077; TMPDIR=" + dir.file("tmp");
        for (const Case& c : cases) {
            const std::string cardRun = c.options + "--card " + dir.file("card") + " " + photo;
            const CliResult onCard = RunCli(
                "make " + cardRun, false, inPrivate + " QUILLANE_TEST_VOLUMES=" + dir.file("card"),
                "quillane-cli-foldervolumes");
            EXPECT_EQ(onCard.exitCode, 0);
            EXPECT_EQ(onCard.out, dir.file("card/" + c.file) + "\n");
            EXPECT_EQ(RunCli("make " + c.options + "--out " + dir.file("out") + " " + photo, false,
                             inPrivate)
                          .exitCode,
                      0);
        }
        card.pull();
        ASSERT_TRUE(card.mount()) << card.error();
        for (const Case& c : cases) {
            const std::string name = fs::path(c.file).filename().string();
            EXPECT_EQ(FolderEntries(fs::path(dir.file("card/" + c.file)).parent_path()),
                      std::vector<std::string>{name});
            EXPECT_EQ(ReadFile(dir.file("card/" + c.file)), ReadFile(dir.file("out/" + name)))
                << name;
        }
        EXPECT_EQ(FolderEntries(dir.file("card")),
                  (std::vector<std::string>{"DCIM", "MEMSTICK.IND", "MSTOR"}));
        EXPECT_TRUE(card.unmount());
    }
}

// Every photo becomes a wallpaper or is named with its reason, and the exit
// status tells all from some from none.
TEST_F(MakeTest, EveryPhotoIsAccountedFor)
{
    photo("b.jpg");
    photo("damaged.jpg");
    const std::string damaged = ReadFile(dir.file("damaged.jpg"));
    WriteFile(dir.file("damaged.jpg"), damaged.substr(0, damaged.size() / 2));
    WriteFile(dir.file("notes.jpg"), "not a picture");
    fs::create_directory(dir.file("folder.jpg"));
    fs::create_directory(dir.file("out/b.bmp"));  // b's wallpaper cannot be written

    const std::string missing = dir.file("nowhere/y.jpg");
    const CliResult result =
        make("--out " + dir.file("out") + " " + missing + " " + dir.file("photo.jpg") + " " +
                 dir.file("damaged.jpg") + " " + dir.file("notes.jpg") + " " +
                 dir.file("folder.jpg") + " " + dir.file("b.jpg"),
             true);
    EXPECT_EQ(result.exitCode, 3) << result.out;
    EXPECT_EQ(FolderEntries(dir.file("out")), (std::vector<std::string>{"b.bmp", "photo.bmp"}));
    EXPECT_TRUE(fs::is_directory(dir.file("out/b.bmp")));
    const std::string lines[] = {
        dir.file("out/photo.bmp") + "\n",
        "quillane-cli make: " + missing + ": No such file or directory\n",
        "quillane-cli make: " + dir.file("damaged.jpg") + ": the picture is damaged or cut short\n",
        "quillane-cli make: " + dir.file("notes.jpg") +
            ": not a BMP, JPEG, PNG, HEIF, AVIF or WebP picture this program reads\n",
        "quillane-cli make: " + dir.file("folder.jpg") + ": a folder, not a picture\n",
        "quillane-cli: ファイル書き込みエラー: Is a directory ファイル名：b.bmp\n",
        "quillane-cli make: " + dir.file("b.jpg") +
            ": not saved: b.bmp could not be written (the reason is above)\n",
        "quillane-cli make: 1 of 6 photos became wallpapers\n",
    };
    for (const std::string& line : lines)
        EXPECT_NE(result.out.find(line), std::string::npos) << line << "in:\n" << result.out;
    EXPECT_TRUE(fs::is_empty(dir.file("tmp")));

    const CliResult none =
        make("--out " + dir.file("out") + " " + missing + " " + dir.file("notes.jpg"));
    EXPECT_EQ(none.exitCode, 1);
}

// A photo in an opening-picture container, the tool's own output, is read
// through the container.
TEST_F(MakeTest, OpeningContainersAreReadAsPhotos)
{
    ASSERT_EQ(make("--opening --out " + dir.file("out") + " " + dir.file("photo.jpg")).exitCode, 0);
    fs::create_directory(dir.file("again"));
    WriteFile(dir.file("broken.opg"), "not a container");
    const CliResult result = make("--out " + dir.file("again") + " " + dir.file("out/photo.opg") +
                                      " " + dir.file("broken.opg"),
                                  true);
    EXPECT_EQ(result.exitCode, 3) << result.out;
    EXPECT_NE(result.out.find(dir.file("again/photo.bmp") + "\n"), std::string::npos);
    EXPECT_NE(result.out.find("quillane-cli make: " + dir.file("broken.opg") +
                              ": not an opening-picture container that can be read\n"),
              std::string::npos)
        << result.out;
    EXPECT_EQ(FolderEntries(dir.file("again")), std::vector<std::string>{"photo.bmp"});
    const std::optional<Dib> wallpaper = ReadBmpFile(dir.file("again/photo.bmp"));
    ASSERT_TRUE(wallpaper);
    EXPECT_EQ(wallpaper->width(), 496) << "made from the 496 x 240 picture inside";
    EXPECT_TRUE(fs::is_empty(dir.file("tmp")));
}

// A run of make as its own process, its standard error read line by line,
// so that a signal can be sent at a chosen moment.
class RunningMake {
public:
    RunningMake(const std::string& tmp, const std::vector<std::string>& arguments)
    {
        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(pipeFds[1], STDERR_FILENO);
            const int devNull = open("/dev/null", O_RDWR);
            dup2(devNull, STDIN_FILENO);
            dup2(devNull, STDOUT_FILENO);
            close(pipeFds[0]);
            setenv("TMPDIR", tmp.c_str(), 1);
            std::vector<char*> argv{const_cast<char*>("quillane-cli"), const_cast<char*>("make")};
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execv(QUILLANE_BIN_DIR "/quillane-cli", argv.data());
            _exit(127);
        }
        close(pipeFds[1]);
        m_stderr = fdopen(pipeFds[0], "r");
    }
    ~RunningMake()
    {
        if (m_stderr)
            std::fclose(m_stderr);
    }

    pid_t pid() const { return m_pid; }

    // Reads standard error until a line holding text; false at its end.
    bool waitFor(const std::string& text)
    {
        char line[1024];
        while (m_stderr && std::fgets(line, sizeof line, m_stderr)) {
            if (std::string(line).find(text) != std::string::npos)
                return true;
        }
        return false;
    }

    // The exit status of the process, or minus the signal that ended it.
    int finish()
    {
        char line[1024];
        while (m_stderr && std::fgets(line, sizeof line, m_stderr)) {
        }
        int status = 0;
        waitpid(m_pid, &status, 0);
        return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
    }

private:
    pid_t m_pid = -1;
    std::FILE* m_stderr = nullptr;
};

// Entries whose name starts with a dot: hidden temporaries of a write.
std::vector<std::string> HiddenEntries(const std::string& folder)
{
    std::vector<std::string> hidden;
    for (const std::string& name : FolderEntries(folder)) {
        if (name.starts_with("."))
            hidden.push_back(name);
    }
    return hidden;
}

TEST_F(MakeTest, ASignalCancelsBetweenStepsAndCleansUp)
{
    std::vector<std::string> photos;
    for (int i = 0; i < 16; ++i) {
        photo("p" + std::to_string(i) + ".jpg");
        photos.push_back(dir.file("p" + std::to_string(i) + ".jpg"));
    }
    struct Case {
        int signal;
        const char* moment;
    };
    const Case cases[] = {{SIGINT, "saving 2/"}, {SIGTERM, "converting 3/"}, {SIGHUP, "saving 1/"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment);
        fs::remove_all(dir.file("out"));
        fs::create_directory(dir.file("out"));
        std::vector<std::string> arguments{"--out", dir.file("out")};
        arguments.insert(arguments.end(), photos.begin(), photos.end());
        RunningMake run(dir.file("tmp"), arguments);
        ASSERT_TRUE(run.waitFor(c.moment));
        kill(run.pid(), c.signal);
        EXPECT_EQ(run.finish(), 128 + c.signal) << "ended by itself, saying it was cancelled";

        EXPECT_TRUE(fs::is_empty(dir.file("tmp"))) << "the workspace is removed";
        EXPECT_TRUE(HiddenEntries(dir.file("out")).empty());
        const std::vector<std::string> written = FolderEntries(dir.file("out"));
        EXPECT_LT(written.size(), photos.size());
        for (const std::string& name : written)
            EXPECT_TRUE(ReadBmpFile(dir.file("out/" + name))) << name << " is whole";
    }
}

TEST_F(MakeTest, TheNextRunRemovesWhatAKilledRunLeft)
{
    std::vector<std::string> arguments{"--out", dir.file("out")};
    for (int i = 0; i < 8; ++i) {
        photo("p" + std::to_string(i) + ".jpg");
        arguments.push_back(dir.file("p" + std::to_string(i) + ".jpg"));
    }
    RunningMake run(dir.file("tmp"), arguments);
    ASSERT_TRUE(run.waitFor("saving 2/"));
    kill(run.pid(), SIGKILL);
    EXPECT_EQ(run.finish(), -SIGKILL);
    ASSERT_FALSE(fs::is_empty(dir.file("tmp"))) << "nothing could clean up";
    // The moment of the kill may fall between a write and its rename.
    const std::string halfWritten = ".quillane-" + std::to_string(run.pid()) + "-0c0ffe.tmp";
    WriteFile(dir.file("out/" + halfWritten), "BM half a wallpaper");
    // A temporary of a process that still runs is not touched.
    const std::string running = ".quillane-" + std::to_string(getpid()) + "-0c0ffe.tmp";
    WriteFile(dir.file("out/" + running), "being written");

    EXPECT_EQ(
        make("--overwrite all --out " + dir.file("out") + " " + dir.file("photo.jpg")).exitCode, 0);
    EXPECT_TRUE(fs::is_empty(dir.file("tmp")));
    EXPECT_EQ(HiddenEntries(dir.file("out")), std::vector<std::string>{running});
}

}  // namespace
