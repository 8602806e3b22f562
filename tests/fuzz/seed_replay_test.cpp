// Replays the fuzz seed corpus through the fuzz entry points. Seeds made by
// hand decode, and those named "bad-..." are refused without harm; seeds the
// fuzzers grew are named by their SHA-1 and only have to pass without harm.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzzentries.h"
#include "imaging/bqeffect.h"
#include "opgextractfuzz.h"
#include "settingsfilefuzz.h"
#include "tempdir.h"

namespace {

using Entry = int (*)(const std::uint8_t*, std::size_t);

enum class Outcome { Any, Ok, Refused };

Outcome ExpectedOutcome(const std::string& name)
{
    const bool grown = name.size() == 40 && std::all_of(name.begin(), name.end(), [](char c) {
                           return std::isxdigit(static_cast<unsigned char>(c));
                       });
    if (grown)
        return Outcome::Any;
    return name.rfind("bad-", 0) == 0 ? Outcome::Refused : Outcome::Ok;
}

// Runs every seed of the folder through the entry and returns how many
// there were; checkStatus sees each seed's name and status.
template <typename Check>
int Replay(const char* folder, Entry entry, Check checkStatus)
{
    const std::filesystem::path dir = std::filesystem::path(QUILLANE_FUZZ_SEED_DIR) / folder;
    int seen = 0;
    for (const auto& file : std::filesystem::directory_iterator(dir)) {
        const std::string name = file.path().filename().string();
        SCOPED_TRACE(name);
        const std::string read = ReadFile(file.path());
        const std::vector<std::uint8_t> bytes(read.begin(), read.end());
        checkStatus(name, entry(bytes.data(), bytes.size()));
        ++seen;
    }
    return seen;
}

void ReplaySeeds(const char* folder, Entry entry)
{
    const int seen = Replay(folder, entry, [](const std::string& name, int status) {
        switch (ExpectedOutcome(name)) {
            case Outcome::Ok:
                EXPECT_EQ(status, BQ_OK);
                break;
            case Outcome::Refused:
                EXPECT_NE(status, BQ_OK);
                break;
            case Outcome::Any:
                break;
        }
    });
    EXPECT_GE(seen, 3);
}

// Entries that abort when their promises break, whatever the input, and
// return 0 otherwise.
void ReplayChecks(const char* folder, Entry entry)
{
    const int seen =
        Replay(folder, entry, [](const std::string&, int status) { EXPECT_EQ(status, 0); });
    EXPECT_GE(seen, 3);
}

TEST(FuzzSeeds, Bmp)
{
    ReplaySeeds("bmp", FuzzBmpDecoder);
}
TEST(FuzzSeeds, Jpeg)
{
    ReplaySeeds("jpeg", FuzzJpegDecoder);
}
TEST(FuzzSeeds, Png)
{
    ReplaySeeds("png", FuzzPngDecoder);
}
TEST(FuzzSeeds, Heif)
{
    ReplaySeeds("heif", FuzzHeifDecoder);
}
TEST(FuzzSeeds, WebP)
{
    ReplaySeeds("webp", FuzzWebPDecoder);
}
TEST(FuzzSeeds, Avi)
{
    ReplaySeeds("avi", FuzzAviReader);
}
TEST(FuzzSeeds, ExifOrientation)
{
    ReplaySeeds("orientation", FuzzExifOrientation);
}

TEST(FuzzSeeds, OpgExtract)
{
    ReplayChecks("opgextract", FuzzOpgExtract);
}
TEST(FuzzSeeds, SettingsFile)
{
    ReplayChecks("settingsfile", FuzzSettingsFile);
}

}  // namespace
