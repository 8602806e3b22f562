// quillane-cli opg, run as a user runs it: exit statuses and files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "tempdir.h"

namespace fs = std::filesystem;

namespace {

const std::string kJpeg = QUILLANE_TEST_DATA_DIR "/gradient-16x8.jpg";

// Runs quillane-cli with the arguments (no blanks in them), its output
// thrown away; the exit status.
int RunCli(const std::string& arguments)
{
    const std::string command = QUILLANE_BIN_DIR "/quillane-cli " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(OpgCommand, PacksChecksAndExtracts)
{
    TempDir dir;
    const std::string opg = dir.file("PHOTO.OPG");
    EXPECT_EQ(RunCli("opg pack " + kJpeg + " " + opg), 0);
    EXPECT_EQ(RunCli("opg check " + opg), 0);
    EXPECT_EQ(RunCli("opg extract " + opg + " " + dir.file("out.jpg")), 0);
    const std::string jpeg = ReadFile(kJpeg);
    EXPECT_EQ(ReadFile(dir.file("out.jpg")), jpeg + std::string(2048 - jpeg.size(), '\0'));

    // Renamed, the container's name field no longer matches.
    fs::rename(opg, dir.file("OTHER.OPG"));
    EXPECT_EQ(RunCli("opg check " + dir.file("OTHER.OPG")), 1);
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
        EXPECT_EQ(RunCli(c.arguments), c.status) << c.arguments;
    }
    EXPECT_FALSE(fs::exists(dir.file("a.opg")));
    EXPECT_FALSE(fs::exists(dir.file("a.jpg")));
}

}  // namespace
