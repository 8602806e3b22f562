/*
 * Opens AVI seeds borrowed from the fuzz corpus and checks the timing, size and pixels that
 * AviFile hands out, and the empty state it is left in after a failed open.
 */
#include "imaging/avifile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Seed(const char* name)
{
    return std::string(QUILLANE_TEST_DATA_DIR "/../fuzz/seeds/avi/") + name;
}

TEST(AviFile, PalettedFramesTakeTheirColoursFromTheStreamFormat)
{
    AviFile avi;
    ASSERT_TRUE(avi.open(Seed("palette8.avi")));
    EXPECT_EQ(avi.width(), 5);
    EXPECT_EQ(avi.height(), 2);
    EXPECT_EQ(avi.millisecondsPerFrame(), 40);
    ASSERT_EQ(avi.frameCount(), 2);
    const Dib first = avi.frame(0);
    EXPECT_EQ(first.bitCount(), 24);
    const RgbQuad expected[] = {{0, 0, 0, 0}, {0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}};
    // RgbQuad lists blue first, so the expected colours are black, red, green and blue.
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(first.pixel(x, 1), expected[x]) << x;
    EXPECT_EQ(avi.frame(1).pixel(2, 0), (RgbQuad{255, 0, 0, 0}));
}

TEST(AviFile, AnEmptyFrameShowsTheFrameBeforeAgain)
{
    AviFile avi;
    ASSERT_TRUE(avi.open(Seed("rgb24.avi")));
    ASSERT_EQ(avi.frameCount(), 3);
    EXPECT_EQ(avi.frame(0).pixel(2, 1), (RgbQuad{0, 0, 255, 0}));
    EXPECT_EQ(avi.frame(1).pixel(2, 1), (RgbQuad{255, 0, 0, 0}));
    // Frame 2 is the empty one; comparing bits() covers the whole picture rather than one pixel.
    EXPECT_EQ(avi.frame(2).bits(), avi.frame(1).bits());
}

TEST(AviFile, BrokenFilesLeaveNoAnimation)
{
    // A missing file must end in the same state as a damaged one: open fails and frame(0) gives a
    // null bitmap.
    for (const char* name : {"bad-truncated.avi", "bad-short-frame.avi",
                             "bad-palette-index-only.avi", "missing.avi"}) {
        AviFile avi;
        EXPECT_FALSE(avi.open(Seed(name))) << name;
        EXPECT_TRUE(avi.isNull()) << name;
        EXPECT_TRUE(avi.frame(0).isNull()) << name;
    }
}

}  // namespace
