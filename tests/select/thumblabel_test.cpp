/*
 * Checks how file labels are shortened with dots or broken over two lines, using a fake width
 * function so that expected strings follow from arithmetic and not from a font.
 */
#include <gtest/gtest.h>

#include "select/thumblabel.h"
#include "util/pathutil.h"

namespace {

// Six pixels a character, twelve for a character of more than one byte.
int FakeWidth(std::string_view text)
{
    int width = 0;
    for (std::size_t i = 0; i < text.size(); i += CharLength(text, i, CodePage::Utf8))
        width += CharLength(text, i, CodePage::Utf8) > 1 ? 12 : 6;
    return width;
}

}  // namespace

TEST(ShortenLabel, KeepsTheExtensionAndReachesTheMeasure)
{
    const std::string name = "a_very_long_file_name_from_a_camera_0001_final.jpg";
    const std::string label = ShortenLabel(name, true, 216, 10, FakeWidth);
    EXPECT_EQ(label, "a_very_long_file_name_from_a_....jpg");
    // The 29 characters kept, three dots and ".jpg" make 36, or 216 wide; one fewer would give
    // 210, short of 215.
    EXPECT_GE(FakeWidth(label), 215);
    EXPECT_EQ(ShortenLabel("short.jpg", true, 216, 10, FakeWidth), "short.jpg");
}

TEST(ShortenLabel, NeverCutsADoubleByteCharacterInHalf)
{
    const std::string name = "写真写真写真写真写真写真写真写真写真写真.jpg";
    for (int measure : {60, 100, 150, 200}) {
        SCOPED_TRACE(measure);
        const std::string label = ShortenLabel(name, true, measure, 10, FakeWidth);
        ASSERT_TRUE(label.ends_with("....jpg")) << label;
        // Drops the seven bytes of "..." and ".jpg"; what stays must be whole characters of three
        // UTF-8 bytes each.
        const std::string base = label.substr(0, label.size() - 7);
        EXPECT_EQ(DbcsPrefixLength(base, base.size(), CodePage::Utf8), base.size());
        EXPECT_EQ(base.size() % 3, 0u) << base;
        EXPECT_GE(FakeWidth(label), measure - 1);
    }
}

TEST(ShortenLabel, APreviewNameHasNoExtensionToKeep)
{
    // With false, ".part" is cut like other text: 52 characters measure 312, while 51 would give
    // 306, below 307.
    EXPECT_EQ(ShortenLabel(std::string(60, 'x') + ".part", false, 308, 20, FakeWidth),
              std::string(49, 'x') + "...");
}

TEST(BreakLabel, BreaksOnceBeforeTheLimitUnlessThereIsDoubleByteText)
{
    // Seventeen characters of 6 fill the 102 exactly, so the break falls after "q".
    EXPECT_EQ(BreakLabel("abcdefghijklmnopqrstuvwxyz.jpg", 102, FakeWidth),
              "abcdefghijklmnopq\nrstuvwxyz.jpg");
    EXPECT_EQ(BreakLabel("写真abcdefghijklmnopqrstuvwxyz.jpg", 102, FakeWidth),
              "写真abcdefghijklmnopqrstuvwxyz.jpg");
    EXPECT_EQ(BreakLabel("short.jpg", 102, FakeWidth), "short.jpg");
}
