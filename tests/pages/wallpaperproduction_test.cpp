/*
 * Runs WallpaperProduction on saved work pictures and inspects what it leaves in the edit folder:
 * wallpaper.bmp for a user wallpaper, opening.jpg for an opening one. Each call returns the path
 * of the finished file, or no value when a step fails. The fixture supplies the opening frame, and
 * the results are loaded back through the same engine that production uses. Frame and key colours
 * in BMP files must match exactly, while scaled or JPEG pixels are allowed a small difference.
 */
#include "pages/wallpaperproduction.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "imaging/cbqeffect.h"
#include "picturefixtures.h"
#include "tempdir.h"

namespace fs = std::filesystem;

namespace {

constexpr RgbQuad kKey{8, 8, 8, 0};
// This colour has two uses: as margin in a work picture it turns into kKey, and in the opening
// frame it marks where the picture shows.
constexpr RgbQuad kMargin{0xCA, 0xC4, 0xC1, 0};
constexpr RgbQuad kFrameInk{40, 90, 200, 0};
constexpr int kFrameBorder = 8;

// An opening frame: a border of ink around a see-through inside.
Dib OpeningFrame()
{
    // Starts as ink all over; the loops then clear columns 8 to 435 and rows 8 to 231, which
    // leaves a border 8 pixels wide.
    Dib frame = SolidDib(444, 240, kFrameInk);
    for (int y = kFrameBorder; y < 240 - kFrameBorder; ++y)
        for (int x = kFrameBorder; x < 444 - kFrameBorder; ++x)
            frame.setPixel(x, y, kMargin);
    return frame;
}

class ProductionTest : public ::testing::Test {
protected:
    ProductionTest()
    {
        fs::create_directories(dir.file("edit"));
        fs::create_directories(dir.file("data/Frame"));
        save(OpeningFrame(), dir.file("data/Frame/NAVI_Opening_Frame.bmp"));
    }

    void save(const Dib& dib, const std::string& path)
    {
        ASSERT_EQ(engine.SetDib(&dib), 0);
        ASSERT_EQ(engine.SaveImage(path, QL_FORMAT_BY_EXTENSION, ImageForm::Source, 95), 0);
    }

    Dib load(const std::string& path)
    {
        EXPECT_EQ(engine.LoadFile(path), 0) << path;
        return engine.CreateBitmapHandle(ImageForm::Source).value_or(Dib());
    }

    TempDir dir;
    CBQEffect engine;
    // Built before the constructor body makes the folders, so they need not exist yet at that
    // point. The data folder is passed with its closing slash, the edit folder without.
    WallpaperProduction production{engine, dir.file("edit"), dir.file("data") + "/"};
};

// The BMP header fields the unit reads: width, height (bottom-up) and depth.
void ExpectBmpHeader(const std::string& path, int width, int height)
{
    const std::string bytes = ReadFile(path);
    // A BMP starts with a file header of 14 bytes and an info header of 40; stopping here keeps
    // the fixed offsets below inside the string.
    ASSERT_GE(bytes.size(), 54u);
    // The bytes are made unsigned before they are joined, because a signed char would spread its
    // sign. 496 is stored as F0 01 00 00, read as 240 + 256.
    auto le32 = [&](std::size_t at) {
        return static_cast<int>(static_cast<std::uint8_t>(bytes[at]) |
                                static_cast<std::uint8_t>(bytes[at + 1]) << 8 |
                                static_cast<std::uint8_t>(bytes[at + 2]) << 16 |
                                static_cast<std::uint8_t>(bytes[at + 3]) << 24);
    };
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(le32(14), 40);
    EXPECT_EQ(le32(18), width);
    EXPECT_EQ(le32(22), height);
    EXPECT_EQ(bytes[28], 24);
}

TEST_F(ProductionTest, UserWallpaperSizes)
{
    struct Case {
        int width, height, wallpaperWidth, wallpaperHeight;
    };
    // Scaling alone would leave the first picture 444 wide, so it is stretched sideways. The last
    // one is doubled: 240 / 120 = 2 and 200 x 2 = 400.
    const Case cases[] = {
        {444, 240, 496, 240},  // a full-size work picture fills the screen
        {360, 240, 360, 240},  // a fitted one of another shape already fits
        {200, 120, 400, 240},  // a smaller one is enlarged to fit
    };
    for (const Case& c : cases) {
        // Each round overwrites the same work picture, so a result kept from the round before
        // would show the wrong width.
        save(GradientDib(c.width, c.height), dir.file("work.jpg.bmp"));
        const auto wallpaper = production.produceUserWallpaper(dir.file("work.jpg.bmp"));
        ASSERT_TRUE(wallpaper.has_value());
        EXPECT_EQ(*wallpaper, dir.file("edit/wallpaper.bmp"));
        ExpectBmpHeader(*wallpaper, c.wallpaperWidth, c.wallpaperHeight);
    }
}

TEST_F(ProductionTest, MarginColouredPixelsBecomeTheKeyColour)
{
    Dib picture = SolidDib(444, 240, kRed);
    // The 100 margin columns grow to about 100 x 496 / 444 = 111 in the wallpaper, so x = 50 is
    // still margin and x = 300 is well inside the red.
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 100; ++x)
            picture.setPixel(x, y, kMargin);
    save(picture, dir.file("edited.png.bmp"));

    const Dib wallpaper = load(production.produceUserWallpaper(dir.file("edited.png.bmp")).value());
    ASSERT_EQ(wallpaper.width(), 496);
    for (int y : {0, 120, 239}) {
        EXPECT_EQ(wallpaper.pixel(0, y), kKey);
        EXPECT_EQ(wallpaper.pixel(50, y), kKey);
        EXPECT_TRUE(NearColor(wallpaper.pixel(300, y), kRed, 2));
    }
}

TEST_F(ProductionTest, OpeningWallpaperIsCentredFramedStretchedAndSmall)
{
    save(SolidDib(360, 240, kGreen), dir.file("photo.jpg.bmp"));
    const auto opening = production.produceOpeningWallpaper(dir.file("photo.jpg.bmp"));
    ASSERT_TRUE(opening.has_value());
    EXPECT_EQ(*opening, dir.file("edit/opening.jpg"));
    EXPECT_LE(fs::file_size(*opening), 63488u);

    // The framed picture before stretching: 42-pixel key-colour margins
    // inside the frame, the frame's ink over everything at its border.
    const Dib framed = load(dir.file("edit/changecol.bmp"));
    ASSERT_EQ(framed.width(), 444);
    ASSERT_EQ(framed.height(), 240);
    // The picture is centred with (444 - 360) / 2 = 42 columns on each side and so covers columns
    // 42 to 401. The rows are the first, a middle and the last one inside the border.
    for (int y : {kFrameBorder, 120, 240 - kFrameBorder - 1}) {
        EXPECT_EQ(framed.pixel(kFrameBorder, y), kKey);
        EXPECT_EQ(framed.pixel(41, y), kKey);
        EXPECT_TRUE(NearColor(framed.pixel(42, y), kGreen, 2));
        EXPECT_TRUE(NearColor(framed.pixel(401, y), kGreen, 2));
        EXPECT_EQ(framed.pixel(402, y), kKey);
        EXPECT_EQ(framed.pixel(0, y), kFrameInk);
    }

    const Dib jpeg = load(*opening);
    ASSERT_EQ(jpeg.width(), 496);
    ASSERT_EQ(jpeg.height(), 240);
    EXPECT_TRUE(NearColor(jpeg.pixel(1, 120), kFrameInk, 12));
    EXPECT_TRUE(NearColor(jpeg.pixel(248, 120), kGreen, 12));
    // Column 30 of 496 comes from about column 27 of 444, between the border that ends at 7 and
    // the picture that starts at 42.
    EXPECT_TRUE(NearColor(jpeg.pixel(30, 120), kKey, 12));
}

TEST_F(ProductionTest, AFailedStepPassesOnNothingOfTheLastPicture)
{
    save(GradientDib(444, 240), dir.file("good.jpg.bmp"));
    // Both good results must exist first; otherwise the missing files further down would prove
    // nothing.
    ASSERT_TRUE(production.produceUserWallpaper(dir.file("good.jpg.bmp")));
    ASSERT_TRUE(production.produceOpeningWallpaper(dir.file("good.jpg.bmp")));

    // The text begins with the BMP signature but no valid header follows, so a check of the first
    // two bytes alone would let it pass.
    WriteFile(dir.file("broken.jpg.bmp"), "BM not really");
    EXPECT_FALSE(production.produceUserWallpaper(dir.file("broken.jpg.bmp")));
    EXPECT_FALSE(fs::exists(dir.file("edit/wallpaper.bmp")));
    EXPECT_FALSE(production.produceOpeningWallpaper(dir.file("broken.jpg.bmp")));
    EXPECT_FALSE(fs::exists(dir.file("edit/opening.jpg")));
}

TEST_F(ProductionTest, AnOpeningWallpaperNeedsItsFrame)
{
    // The picture saved next is a good one, so the missing frame is what must make the call fail.
    fs::remove(dir.file("data/Frame/NAVI_Opening_Frame.bmp"));
    save(GradientDib(444, 240), dir.file("photo.jpg.bmp"));
    EXPECT_FALSE(production.produceOpeningWallpaper(dir.file("photo.jpg.bmp")));
}

}  // namespace
