// Replays the stored fuzz seeds through the fuzz targets' entry functions, so
// that every input that once mattered is tried by the ordinary tests.
#include <gtest/gtest.h>

#include <filesystem>

#include "opgextractfuzz.h"
#include "tempdir.h"

namespace fs = std::filesystem;

namespace {

TEST(FuzzSeeds, OpgExtractSurvivesEverySeed)
{
    int replayed = 0;
    for (const auto& entry : fs::directory_iterator(QUILLANE_FUZZ_SEEDS_DIR "/opgextract")) {
        SCOPED_TRACE(entry.path().filename().string());
        const std::string bytes = ReadFile(entry.path().string());
        EXPECT_EQ(FuzzOpgExtract(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                  0);
        ++replayed;
    }
    EXPECT_GT(replayed, 0);
}

}  // namespace
