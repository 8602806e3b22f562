// quillane-cli info, kind and thumbs, run as a user runs them.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bmpfile.h"
#include "clirun.h"
#include "imaging/bmpcodec.h"
#include "imaging/jpegcodec.h"
#include "tempdir.h"

namespace {

// The flag decides the format, not the file name: a path ending in .png with jpeg false receives
// BMP data. Pixels are left as Dib creates them, since the callers depend on size and format.
void WritePicture(const std::string& path, int width, int height, bool jpeg)
{
    Dib dib(width, height, 24);
    ByteBuffer bytes = EncodeBmp(dib);
    if (jpeg)
        EncodeJpeg(dib, 90, bytes);
    WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

// Gives 0x0 for a file that is missing or unreadable, so a comparison with the expected size fails
// plainly instead of reading an empty optional.
std::pair<int, int> BmpSize(const std::string& path)
{
    const std::optional<Dib> dib = ReadBmpFile(path);
    return dib ? std::make_pair(dib->width(), dib->height()) : std::make_pair(0, 0);
}

TEST(Cli, InfoPrintsSizeAndDepth)
{
    TempDir dir;
    WritePicture(dir.file("a.jpg"), 400, 300, true);
    // The name promises a JPEG but the content is text, so the refusal has to come from looking at
    // the bytes.
    WriteFile(dir.file("text.jpg"), "not a picture");
    EXPECT_EQ(RunCli("info " + dir.file("a.jpg")).out, "400x300 24\n");
    const CliResult bad = RunCli("info " + dir.file("text.jpg"));
    // Status 1 means that a picture failed; a wrong command line gives 2 throughout these tests.
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.out.find("not a BMP, JPEG, PNG, HEIF, AVIF or WebP"), std::string::npos);
    EXPECT_EQ(RunCli("info " + dir.file("missing.png")).exitCode, 1);
}

TEST(Cli, KindWritesTheWorkPicture)
{
    TempDir dir;
    WritePicture(dir.file("a.jpg"), 300, 200, true);
    // The source is 3:2. Mode 3 keeps that shape without margins, so at 240 high it is 240 * 3 / 2
    // = 360 wide, while mode 1 fills the full 444 with margins. The last case also gives the
    // options in reverse order.
    const struct {
        const char* args;
        int width, height;
    } cases[] = {{"--kind 4 --mode 1", 444, 240},
                 {"--kind 4 --mode 3", 360, 240},
                 {"--kind 2", 144, 80},
                 {"--mode 2 --kind 5", 496, 240}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        // The cases write to one file in turn. Their sizes all differ, so a picture left by the
        // previous case cannot pass for a new one.
        const std::string out = dir.file("out.bmp");
        const CliResult r = RunCli("kind " + dir.file("a.jpg") + " " + out + " " + c.args);
        EXPECT_EQ(r.exitCode, 0) << r.out;
        EXPECT_EQ(BmpSize(out), std::make_pair(c.width, c.height));
    }
    const CliResult missing =
        RunCli("kind " + dir.file("none.jpg") + " " + dir.file("x.bmp") + " --kind 4 --mode 1");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.out,
              "quillane-cli: " + dir.file("none.jpg") + ": No such file or directory\n");
    EXPECT_EQ(std::count(missing.out.begin(), missing.out.end(), '\n'), 1);
    // Neither a nor b exists, yet the status is 2 and not 1: the options are judged before the
    // files are opened.
    EXPECT_EQ(RunCli("kind a b --kind 9").exitCode, 2);
    EXPECT_EQ(RunCli("kind a b --kind 4 --size 3").exitCode, 2);
}

TEST(Cli, ThumbsWritesOneBmpPerPictureAndSkipsBadOnes)
{
    TempDir dir;
    WritePicture(dir.file("wide.jpg"), 400, 100, true);
    WritePicture(dir.file("tall.bmp"), 50, 200, false);
    // Stands between the two good pictures on the command line, to show that the run goes on after
    // a failure.
    WriteFile(dir.file("broken.png"), "broken");
    std::filesystem::create_directory(dir.file("thumbs"));
    const CliResult r =
        RunCli("thumbs --size 96x96 --out " + dir.file("thumbs") + " " + dir.file("wide.jpg") +
               " " + dir.file("broken.png") + " " + dir.file("tall.bmp"));
    // One bad picture is enough for status 1, even though the other two thumbnails are written.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("broken.png"), std::string::npos);
    EXPECT_EQ(BmpSize(dir.file("thumbs/wide.bmp")), std::make_pair(96, 96));
    EXPECT_EQ(BmpSize(dir.file("thumbs/tall.bmp")), std::make_pair(96, 96));
    EXPECT_FALSE(std::filesystem::exists(dir.file("thumbs/broken.bmp")));

    // Scaling 400x100 into 144x80 is limited by the width: 144 / 400 = 0.36 and 100 * 0.36 = 36,
    // which gives 144x36. The earlier run left wide.bmp behind, hence --overwrite all.
    EXPECT_EQ(RunCli("thumbs --size 144x80 --mode 3 --overwrite all --out " + dir.file("thumbs") +
                     " " + dir.file("wide.jpg"))
                  .exitCode,
              0);
    EXPECT_EQ(BmpSize(dir.file("thumbs/wide.bmp")), std::make_pair(144, 36));
    // A single number is not a size; width and height are both needed.
    EXPECT_EQ(RunCli("thumbs --size 96 --out " + dir.path().string() + " x.jpg").exitCode, 2);
}

// Thumbnails never take one another's name nor a picture's, and replace a
// file they did not make only with --overwrite all.
TEST(Cli, ThumbsNeverWriteOverAPictureOrAFileOfTheirOwnName)
{
    TempDir dir;
    for (const char* folder : {"a", "b", "t", "d"})
        std::filesystem::create_directory(dir.file(folder));
    WritePicture(dir.file("a/x.jpg"), 300, 200, true);
    WritePicture(dir.file("b/x.jpg"), 200, 300, true);
    // Has the stem of the other two except for case, and holds BMP data despite its name.
    WritePicture(dir.file("a/X.png"), 100, 100, false);
    WritePicture(dir.file("d/photo.bmp"), 640, 480, false);
    // Kept from before the runs, to be compared byte for byte afterwards.
    const std::string photo = ReadFile(dir.file("d/photo.bmp"));
    WriteFile(dir.file("t/old.bmp"), "a file of the user's");
    WritePicture(dir.file("old.jpg"), 64, 64, true);

    // Three pictures of one stem give three thumbnails.
    CliResult r = RunCli("thumbs --size 96x96 --out " + dir.file("t") + " " + dir.file("a/x.jpg") +
                         " " + dir.file("b/x.jpg") + " " + dir.file("a/X.png"));
    EXPECT_EQ(r.exitCode, 0) << r.out;
    // Stems are compared without regard to case. a/x.jpg takes x.bmp, b/x.jpg gets x(2).bmp, and
    // a/X.png becomes X(3).bmp although X.bmp would be a free name on a case-sensitive file
    // system. The user's old.bmp stays in place.
    EXPECT_EQ(FolderEntries(dir.file("t")),
              (std::vector<std::string>{"X(3).bmp", "old.bmp", "x(2).bmp", "x.bmp"}));

    // The picture itself is in the output folder, also through a link.
    std::filesystem::create_directory_symlink(dir.file("d"), dir.file("d link"));
    // The second path reaches the same folder through a link, so comparing path texts would not
    // reveal that the source lies there. It is quoted because of the space in its name.
    for (const std::string& out : {dir.file("d"), "'" + dir.file("d link") + "'"}) {
        SCOPED_TRACE(out);
        // Clears the thumbnail of the first round, so the size check below cannot be met by an old
        // file. On the first round there is nothing to remove, which is no error.
        std::filesystem::remove(dir.file("d/photo(2).bmp"));
        r = RunCli("thumbs --size 96x96 --overwrite all --out " + out + " " +
                   dir.file("d/photo.bmp"));
        EXPECT_EQ(r.exitCode, 0) << r.out;
        // Compared inside EXPECT_TRUE so that a failure does not print the picture, whose pixels
        // alone are 640 * 480 * 3 = 921,600 bytes.
        EXPECT_TRUE(ReadFile(dir.file("d/photo.bmp")) == photo) << "the picture is untouched";
        EXPECT_EQ(BmpSize(dir.file("d/photo(2).bmp")), std::make_pair(96, 96));
    }

    // A file the run did not make is kept and named, unless --overwrite all.
    r = RunCli("thumbs --size 96x96 --out " + dir.file("t") + " " + dir.file("old.jpg"));
    // A thumbnail that was not written counts as a failure, even though the picture itself was
    // fine.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "quillane-cli: " + dir.file("t/old.bmp") +
                         " exists; kept (--overwrite all replaces it)\n");
    EXPECT_EQ(ReadFile(dir.file("t/old.bmp")), "a file of the user's");
    r = RunCli("thumbs --size 96x96 --overwrite all --out " + dir.file("t") + " " +
               dir.file("old.jpg"));
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(BmpSize(dir.file("t/old.bmp")), std::make_pair(96, 96));
    // The value ask is refused by this command as a usage error.
    EXPECT_EQ(RunCli("thumbs --size 96x96 --overwrite ask --out " + dir.file("t") + " " +
                     dir.file("old.jpg"))
                  .exitCode,
              2);
}

// Each message says what is wrong, about the file or option at fault.
TEST(Cli, MessagesNameTheRightFileAndTheRightFault)
{
    TempDir dir;
    WritePicture(dir.file("a.jpg"), 300, 200, true);
    std::filesystem::create_directory(dir.file("folder"));
    const std::string a = dir.file("a.jpg");
    const std::string folder = dir.file("folder");
    // A command line, its exit status and the first line it should print. Further lines are left
    // open.
    struct Case {
        std::string arguments;
        int status;
        std::string firstLine;
    };
    // Shared by the three cases with a bad --mode: a word, and the numbers just below and just
    // above the range 1 to 3.
    const std::string badMode =
        "quillane-cli kind: --mode takes 1 (fit with margins), 2 (stretch) or 3 (fit without "
        "margins)";
    const Case cases[] = {
        {"info " + folder, 1, "quillane-cli: " + folder + ": a folder, not a picture"},
        {"kind " + a + " " + folder + " --kind 4", 1,
         "quillane-cli: " + folder + ": the file cannot be written: a folder is there"},
        {"kind " + folder + " " + dir.file("x.bmp") + " --kind 4", 1,
         "quillane-cli: " + folder + ": a folder, not a picture"},
        {"kind " + a + " " + dir.file("x.bmp") + " --kind 4 --mode abc", 2, badMode},
        {"kind " + a + " " + dir.file("x.bmp") + " --kind 4 --mode 0", 2, badMode},
        {"kind " + a + " " + dir.file("x.bmp") + " --kind 4 --mode 4", 2, badMode},
        {"kind " + a + " " + dir.file("x.bmp") + " --mode 2", 2,
         "quillane-cli kind: --kind is needed"},
        {"kind " + a + " --kind 4", 2, "quillane-cli kind: a source and a destination are needed"},
        {"thumbs --size 96x96 --mode 4 --out " + folder + " " + a, 2,
         "quillane-cli thumbs: --mode takes 1 (fit with margins), 2 (stretch) or 3 (fit without "
         "margins)"},
    };
    for (const Case& c : cases) {
        const CliResult r = RunCli(c.arguments);
        EXPECT_EQ(r.exitCode, c.status) << c.arguments;
        // If the output has no line break, find returns npos and substr yields the whole text, so
        // the comparison still works.
        EXPECT_EQ(r.out.substr(0, r.out.find('\n')), c.firstLine) << c.arguments;
    }
    // x.bmp is the destination in several of the cases above, and a command that fails must not
    // leave a file there. The folder given as source, destination or output must stay empty too.
    EXPECT_FALSE(std::filesystem::exists(dir.file("x.bmp")));
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST(Cli, JpegKeepsThePictureBelowTheContainersLimit)
{
    TempDir dir;
    // Noise compresses badly: at the first quality it is far above the limit.
    Dib noise(496, 240, 24);
    // A fixed seed gives the same picture on every run, so the size limits below are tested on the
    // same data.
    std::uint32_t seed = 1;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 496; ++x) {
            // Unsigned arithmetic wraps at 32 bits by definition. The lowest byte goes unused
            // because the low bits of such a generator repeat quickly. The first step gives
            // 0x41C67EA6, so the first pixel is made of 0x7E, 0xC6 and 0x41.
            seed = seed * 1103515245u + 12345u;
            noise.setPixel(
                x, y,
                RgbQuad{static_cast<std::uint8_t>(seed >> 8), static_cast<std::uint8_t>(seed >> 16),
                        static_cast<std::uint8_t>(seed >> 24), 0});
        }
    const ByteBuffer bmp = EncodeBmp(noise);
    WriteFile(dir.file("noise.bmp"), std::string(bmp.begin(), bmp.end()));

    const CliResult r = RunCli("jpeg " + dir.file("noise.bmp") + " " + dir.file("noise.jpg"));
    EXPECT_EQ(r.exitCode, 0) << r.out;
    const std::string jpeg = ReadFile(dir.file("noise.jpg"));
    // The limit is exclusive: a file of exactly 63488 bytes would fail.
    EXPECT_LT(jpeg.size(), 63488u);
    // The lower bound rules out passing by simply dropping to a very poor quality.
    EXPECT_GT(jpeg.size(), 20000u) << "no lower quality than needed";
    Dib decoded;
    // The span only refers to the bytes held by jpeg, which has to outlive the call. The assertion
    // stops the test if decoding fails, as the width would then mean nothing.
    ASSERT_EQ(DecodeJpeg(ByteSpan(reinterpret_cast<const std::uint8_t*>(jpeg.data()), jpeg.size()),
                         1, decoded),
              0);
    EXPECT_EQ(decoded.width(), 496);

    // A folder in the destination's place: said so, and no trial file left.
    std::filesystem::create_directory(dir.file("taken.jpg"));
    const CliResult taken = RunCli("jpeg " + dir.file("noise.bmp") + " " + dir.file("taken.jpg"));
    EXPECT_EQ(taken.exitCode, 1);
    EXPECT_EQ(taken.out, "quillane-cli: " + dir.file("taken.jpg") +
                             ": the file cannot be written: a folder is there\n");
    // The exact listing would reveal a leftover trial file under whatever name.
    EXPECT_EQ(FolderEntries(dir.path()),
              (std::vector<std::string>{"noise.bmp", "noise.jpg", "taken.jpg"}));

    const CliResult missing = RunCli("jpeg " + dir.file("none.png") + " " + dir.file("x.jpg"));
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.out,
              "quillane-cli: " + dir.file("none.png") + ": No such file or directory\n");
    // The destination is missing, so this is a usage error.
    EXPECT_EQ(RunCli("jpeg " + dir.file("noise.bmp")).exitCode, 2);
}

TEST(Cli, WallpaperMakesWhatTheSaveMakes)
{
    TempDir dir;
    WritePicture(dir.file("work.bmp"), 444, 240, false);
    const std::string work = dir.file("work.bmp");
    EXPECT_EQ(RunCli("wallpaper --user " + work + " " + dir.file("user.bmp")).exitCode, 0);
    // The work picture is 444 wide and the wallpaper 496, so the command has to do more than copy
    // its input.
    EXPECT_EQ(BmpSize(dir.file("user.bmp")), std::make_pair(496, 240));

    EXPECT_EQ(RunCli("wallpaper --opening " + work + " " + dir.file("OPEN.OPG")).exitCode, 0);
    // The program's own check command has to accept the container before the test looks at single
    // fields.
    EXPECT_EQ(RunCli("opg check " + dir.file("OPEN.OPG")).exitCode, 0);
    const std::string opg = ReadFile(dir.file("OPEN.OPG"));
    // The name field begins at offset 34, and the name fills the eight bytes compared.
    EXPECT_EQ(opg.substr(34, 8), "OPEN.OPG");

    // The same option and source as before with another extension: the output is now a bare JPEG,
    // without the container around it.
    EXPECT_EQ(RunCli("wallpaper --opening " + work + " " + dir.file("open.jpg")).exitCode, 0);
    const std::string jpeg = ReadFile(dir.file("open.jpg"));
    // FF D8 is the marker that starts a JPEG file.
    EXPECT_EQ(jpeg.substr(0, 2), "\xFF\xD8");
    // The picture starts at offset 2048 of the container. The two files come from separate runs,
    // so this also needs the encoder to give identical bytes for identical input.
    EXPECT_EQ(opg.substr(2048, jpeg.size()), jpeg) << "the container holds the same picture";

    const CliResult broken =
        RunCli("wallpaper --user " + dir.file("none.bmp") + " " + dir.file("x.bmp"));
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_NE(broken.out.find("none.bmp: No such file or directory"), std::string::npos)
        << broken.out;
    // Exactly one of --user and --opening is required: none here and both on the next line are
    // usage errors.
    EXPECT_EQ(RunCli("wallpaper " + work + " " + dir.file("x.bmp")).exitCode, 2);
    EXPECT_EQ(RunCli("wallpaper --user --opening " + work + " " + dir.file("x.bmp")).exitCode, 2);
    // Three failing commands named this destination, and none of them may have created it.
    EXPECT_FALSE(std::filesystem::exists(dir.file("x.bmp")));
}

TEST(Cli, HelpListsTheExitStatuses)
{
    const CliResult help = RunCli("help");
    EXPECT_EQ(help.exitCode, 0);
    // The line break and the two spaces tie a digit to the start of an entry in the list, so the
    // same digit elsewhere in the help text does not count. 128+N is the shell's usual status for
    // a program ended by signal N.
    for (const char* line : {"Exit status:", "\n  0 ", "\n  1 ", "\n  2 ", "\n  3 ", "128+N",
                             "jpeg SRC DST", "wallpaper --user|--opening WORKPIC OUT"})
        EXPECT_NE(help.out.find(line), std::string::npos) << line;
}

}  // namespace
