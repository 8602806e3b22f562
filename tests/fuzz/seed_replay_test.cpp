// Replays the fuzz seed corpus through the fuzz entry points: pictures
// decode, and files named "bad-..." are refused without harm.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzzentries.h"
#include "imaging/bqeffect.h"
#include "opgextractfuzz.h"

namespace {

using Entry = int (*)(const std::uint8_t*, std::size_t);

void ReplaySeeds(const char* folder, Entry entry)
{
    const std::filesystem::path dir = std::filesystem::path(QUILLANE_FUZZ_SEED_DIR) / folder;
    int seen = 0;
    for (const auto& file : std::filesystem::directory_iterator(dir)) {
        const std::string name = file.path().filename().string();
        SCOPED_TRACE(name);
        std::ifstream in(file.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        const int status = entry(bytes.data(), bytes.size());
        if (name.rfind("bad-", 0) == 0)
            EXPECT_NE(status, BQ_OK);
        else
            EXPECT_EQ(status, BQ_OK);
        ++seen;
    }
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
TEST(FuzzSeeds, Avi)
{
    ReplaySeeds("avi", FuzzAviReader);
}

// The container reader's entry aborts when extraction breaks its promises,
// whatever the input; it returns 0 for every seed.
TEST(FuzzSeeds, OpgExtract)
{
    const std::filesystem::path dir = std::filesystem::path(QUILLANE_FUZZ_SEED_DIR) / "opgextract";
    int seen = 0;
    for (const auto& file : std::filesystem::directory_iterator(dir)) {
        SCOPED_TRACE(file.path().filename().string());
        std::ifstream in(file.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(FuzzOpgExtract(bytes.data(), bytes.size()), 0);
        ++seen;
    }
    EXPECT_GE(seen, 3);
}

}  // namespace
