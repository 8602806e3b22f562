// quillane-cli opg, run as a user runs it: exit statuses and files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "clirun.h"
#include "tempdir.h"

namespace fs = std::filesystem;

namespace {

const std::string kJpeg = QUILLANE_TEST_DATA_DIR "/gradient-16x8.jpg";

TEST(OpgCommand, PacksChecksAndExtracts)
{
    TempDir dir;
    const std::string opg = dir.file("PHOTO.OPG");
    EXPECT_EQ(RunCli("opg pack " + kJpeg + " " + opg).exitCode, 0);
    EXPECT_EQ(RunCli("opg check " + opg).exitCode, 0);
    EXPECT_EQ(RunCli("opg extract " + opg + " " + dir.file("out.jpg")).exitCode, 0);
    const std::string jpeg = ReadFile(kJpeg);
    EXPECT_EQ(ReadFile(dir.file("out.jpg")), jpeg + std::string(2048 - jpeg.size(), '\0'));

    // Renamed, the container's name field no longer matches.
    fs::rename(opg, dir.file("OTHER.OPG"));
    EXPECT_EQ(RunCli("opg check " + dir.file("OTHER.OPG")).exitCode, 1);
}

TEST(OpgCommand, RefusesWhatItCannotDo)
{
    TempDir dir;
    WriteFile(dir.file("big.jpg"), std::string(63488, 'x'));
    WriteFile(dir.file("not.opg"), "not a container");
    struct Case {
        std::string arguments;
        int status;
    };
    const Case cases[] = {
        {"opg", 2},
        {"opg pack " + kJpeg, 2},
        {"opg unpack a b", 2},
        {"opg pack " + dir.file("missing.jpg") + " " + dir.file("a.opg"), 1},
        {"opg pack " + dir.file("big.jpg") + " " + dir.file("a.opg"), 1},
        {"opg pack " + kJpeg + " " + dir.file("TOO_LONG_NAME.OPG"), 1},
        {"opg extract " + dir.file("not.opg") + " " + dir.file("a.jpg"), 1},
        {"opg check " + dir.file("not.opg"), 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunCli(c.arguments).exitCode, c.status) << c.arguments;
    }
    EXPECT_FALSE(fs::exists(dir.file("a.opg")));
    EXPECT_FALSE(fs::exists(dir.file("a.jpg")));
}

}  // namespace
