// quillane-cli info, kind and thumbs, run as a user runs them.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdio>
#include <filesystem>
#include <string>

#include "clirun.h"
#include "imaging/bmpcodec.h"
#include "imaging/jpegcodec.h"
#include "tempdir.h"

namespace {

void WritePicture(const std::string& path, int width, int height, bool jpeg)
{
    Dib dib(width, height, 24);
    ByteBuffer bytes = EncodeBmp(dib);
    if (jpeg)
        EncodeJpeg(dib, 90, bytes);
    WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

std::pair<int, int> BmpSize(const std::string& path)
{
    const std::string bytes = ReadFile(path);
    Dib dib;
    if (DecodeBmp(ByteSpan(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                  dib) != 0)
        return {0, 0};
    return {dib.width(), dib.height()};
}

TEST(Cli, InfoPrintsSizeAndDepth)
{
    TempDir dir;
    WritePicture(dir.file("a.jpg"), 400, 300, true);
    WriteFile(dir.file("text.jpg"), "not a picture");
    EXPECT_EQ(RunCli("info " + dir.file("a.jpg")).out, "400x300 24\n");
    const CliResult bad = RunCli("info " + dir.file("text.jpg"));
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.out.find("not a BMP, JPEG or PNG"), std::string::npos);
    EXPECT_EQ(RunCli("info " + dir.file("missing.png")).exitCode, 1);
}

TEST(Cli, KindWritesTheWorkPicture)
{
    TempDir dir;
    WritePicture(dir.file("a.jpg"), 300, 200, true);
    const struct {
        const char* args;
        int width, height;
    } cases[] = {{"--kind 4 --mode 1", 444, 240},
                 {"--kind 4 --mode 3", 360, 240},
                 {"--kind 2", 144, 80},
                 {"--mode 2 --kind 5", 496, 240}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string out = dir.file("out.bmp");
        const CliResult r = RunCli("kind " + dir.file("a.jpg") + " " + out + " " + c.args);
        EXPECT_EQ(r.exitCode, 0) << r.out;
        EXPECT_EQ(BmpSize(out), std::make_pair(c.width, c.height));
    }
    const CliResult missing =
        RunCli("kind " + dir.file("none.jpg") + " " + dir.file("x.bmp") + " --kind 4 --mode 1");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.out.find("cannot be opened"), std::string::npos);
    EXPECT_EQ(std::count(missing.out.begin(), missing.out.end(), '\n'), 1);
    EXPECT_EQ(RunCli("kind a b --kind 9").exitCode, 2);
    EXPECT_EQ(RunCli("kind a b --kind 4 --size 3").exitCode, 2);
}

TEST(Cli, ThumbsWritesOneBmpPerPictureAndSkipsBadOnes)
{
    TempDir dir;
    WritePicture(dir.file("wide.jpg"), 400, 100, true);
    WritePicture(dir.file("tall.bmp"), 50, 200, false);
    WriteFile(dir.file("broken.png"), "broken");
    std::filesystem::create_directory(dir.file("thumbs"));
    const CliResult r =
        RunCli("thumbs --size 96x96 --out " + dir.file("thumbs") + " " + dir.file("wide.jpg") +
               " " + dir.file("broken.png") + " " + dir.file("tall.bmp"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("broken.png"), std::string::npos);
    EXPECT_EQ(BmpSize(dir.file("thumbs/wide.bmp")), std::make_pair(96, 96));
    EXPECT_EQ(BmpSize(dir.file("thumbs/tall.bmp")), std::make_pair(96, 96));
    EXPECT_FALSE(std::filesystem::exists(dir.file("thumbs/broken.bmp")));

    EXPECT_EQ(RunCli("thumbs --size 144x80 --mode 3 --out " + dir.file("thumbs") + " " +
                     dir.file("wide.jpg"))
                  .exitCode,
              0);
    EXPECT_EQ(BmpSize(dir.file("thumbs/wide.bmp")), std::make_pair(144, 36));
    EXPECT_EQ(RunCli("thumbs --size 96 --out " + dir.path().string() + " x.jpg").exitCode, 2);
}

}  // namespace
