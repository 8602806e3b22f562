/*
 * Tests SceneryPreview without any widget, through the files it writes and the SceneryDisplay that
 * refresh() returns. The fixture builds work folders, screen frames, masks and three plain
 * pictures; a test changes settings or files, calls showNext(), switchAandB() or toggleScreenC()
 * where needed, and then refresh() to see the outcome. Most checks load the mock-up and compare a
 * pixel with what Blend() works out from the same frame, picture and weight. The engine and the
 * settings are shared between the fixture and the object under test.
 */
#include "pages/scenerypreview.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "app/settingsfile.h"
#include "imaging/cbqeffect.h"
#include "picturefixtures.h"
#include "tempdir.h"

namespace fs = std::filesystem;

namespace {

// The colour that fill.bmp has beside a picture narrower than the screen.
constexpr RgbQuad kKey{8, 8, 8, 0};
// Frames without a mask, those of screen C and of the opening screen, have this colour wherever
// the picture is to show.
constexpr RgbQuad kSeeThrough{0xCA, 0xC4, 0xC1, 0};
constexpr RgbQuad kFrameA{50, 100, 200, 0};
constexpr RgbQuad kFrameB{10, 220, 30, 0};
constexpr RgbQuad kFrameC{90, 90, 250, 0};
constexpr RgbQuad kOpeningInk{40, 60, 80, 0};
// The mask's blue byte is the weight; green and red are there to show that
// they count for nothing.
constexpr RgbQuad kWeight51{51, 255, 0, 0};
// The two ends of the scale: (f x 255 + p x 0) / 255 gives the frame alone, and weight 0 gives the
// picture alone.
constexpr RgbQuad kWeight255{255, 0, 0, 0};
constexpr RgbQuad kWeight0{0, 200, 200, 0};

// The three converted pictures, in the order the page shows them; their
// names hold what a desktop lets a name hold.
const char* const kWorkNames[] = {"1 [a].jpg.bmp", "2 *.jpg.bmp", "3 .jpg.bmp"};
// Blue comes first, so these are grey, red and cyan. The index is one less than the position
// shown.
constexpr RgbQuad kPictures[] = {{100, 100, 100, 0}, {0, 0, 255, 0}, {255, 255, 0, 0}};

// Left half one value, right half another.
Dib HalvesDib(RgbQuad left, RgbQuad right)
{
    // The change comes at column 222, half of 444, so x = 100 and x = 300 lie well inside either
    // half.
    Dib dib = SolidDib(444, 240, left);
    for (int y = 0; y < 240; ++y)
        for (int x = 222; x < 444; ++x)
            dib.setPixel(x, y, right);
    return dib;
}

// Ink along the top 20 rows over see-through.
Dib KeyedFrame(RgbQuad ink)
{
    // Rows 0 to 19 become ink, so y = 5 tests the frame and y = 120 the picture behind it.
    Dib dib = SolidDib(444, 240, kSeeThrough);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 444; ++x)
            dib.setPixel(x, y, ink);
    return dib;
}

// GoogleTest makes a new fixture for each test, so folders deleted or pictures overwritten in one
// test do not reach the next.
class SceneryTest : public ::testing::Test {
protected:
    SceneryTest()
    {
        // The work folders' names hold what a desktop lets a folder name hold.
        for (const char* folder : {"data/Frame", "edit", "fit [*] ", "stretch *\n"})
            fs::create_directories(dir.file(folder));
        save(SolidDib(444, 240, kFrameA), "data/Frame/NAVI_Audio_A_Frame.bmp");
        // Screen A lets the left half through at weight 51, hides the right.
        save(HalvesDib(kWeight51, kWeight255), "data/Frame/NAVI_Audio_A_Blend.bmp");
        save(SolidDib(444, 240, kFrameB), "data/Frame/NAVI_Audio_B_Frame.bmp");
        // With weight 0 everywhere kFrameB must not appear in a mock-up: screen B gives the bare
        // picture, which makes it easy to tell from screen A.
        save(SolidDib(444, 240, kWeight0), "data/Frame/NAVI_Audio_B_Blend.bmp");
        // No mask is saved for this screen or the opening one; the see-through colour takes its
        // place.
        save(KeyedFrame(kFrameC), "data/Frame/NAVI_Audio_C_Frame.bmp");
        save(KeyedFrame(kOpeningInk), "data/Frame/NAVI_Opening_Frame.bmp");
        for (int i = 0; i < 3; ++i)
            save(SolidDib(444, 240, kPictures[i]), std::string("fit [*] /") + kWorkNames[i]);

        settings.writeString(Setting::CurDirName, dir.file("data") + "/");
        settings.writeString(Setting::EditDirName, dir.file("edit") + "/");
        settings.writeString(Setting::ReSizeDirName, dir.file("fit [*] ") + "/");
        // The blank and the line break at the end of the folder names must come back from the
        // settings unchanged, or the pictures would not be found.
        settings.writeString(Setting::FullSizeDirName, dir.file("stretch *\n") + "/");
        settings.writeInt(Setting::FrameCheck, 1);
        settings.writeInt(Setting::ButtonCheck, 1);
        settings.writeInt(Setting::PreviewCount, 0);
    }

    // This uses the same engine as the preview, so a save between two calls of refresh() replaces
    // the picture held there. The preview cannot count on finding its own picture still loaded.
    void save(const Dib& dib, const std::string& name)
    {
        ASSERT_EQ(engine.SetDib(&dib), 0);
        ASSERT_EQ(engine.SaveImage(dir.file(name), QL_FORMAT_BMP, ImageForm::Source, 95), 0);
    }

    Dib load(const std::string& path)
    {
        EXPECT_EQ(engine.LoadFile(path), 0) << path;
        // A file that cannot be read has been reported by the line above and gives an empty Dib
        // here, so the test goes on to its own comparison.
        const Dib dib = engine.CreateBitmapHandle(ImageForm::Source).value_or(Dib());
        // Drops what was loaded for the check, so that it does not stay in the engine the preview
        // works with.
        engine.Release(QL_RELEASE_SOURCE | QL_RELEASE_CURRENT);
        return dib;
    }

    // The mock-up's pixel in the middle of the left (blended at 51) half.
    RgbQuad shownLeft(const SceneryDisplay& display)
    {
        EXPECT_EQ(display.previewFile, dir.file("edit/preview.bmp"));
        return load(display.previewFile).pixel(100, 120);
    }

    // Members are built in this order, because the settings need the folder and the preview needs
    // both engine and settings. All of it happens before the constructor body writes files and
    // settings, so the tests rely on refresh() to read them.
    TempDir dir;
    CBQEffect engine;
    SettingsFile settings{dir.file("Quillane.ini")};
    SceneryPreview preview{engine, settings};
};

// (frame x m + picture x (255 - m)) / 255 on each channel.
RgbQuad Blend(RgbQuad frame, RgbQuad picture, unsigned m)
{
    // The product is at most 255 x 255 = 65025 and the result at most 255, so the cast loses
    // nothing. The division rounds down: frame 100 over key 8 at weight 51 is (5100 + 1632) / 255
    // = 26.4, kept as 26.
    auto channel = [m](std::uint8_t f, std::uint8_t p) {
        return static_cast<std::uint8_t>((f * m + p * (255 - m)) / 255);
    };
    return {channel(frame.rgbBlue, picture.rgbBlue), channel(frame.rgbGreen, picture.rgbGreen),
            channel(frame.rgbRed, picture.rgbRed), 0};
}

TEST_F(SceneryTest, BlendsThePictureThroughTheMaskBlueByte)
{
    const SceneryDisplay display = preview.refresh(3);
    const Dib shown = load(display.previewFile);
    // Blue (50 x 51 + 100 x 204) / 255 = 90, green 100, red (200 x 51 + 100 x 204) / 255 = 120.
    EXPECT_EQ(shown.pixel(100, 120), (RgbQuad{90, 100, 120, 0}));
    // The right half has weight 255, so nothing of the picture may come through.
    EXPECT_EQ(shown.pixel(300, 120), kFrameA);
    EXPECT_EQ(shown.width(), 444);
    EXPECT_EQ(shown.height(), 240);
}

TEST_F(SceneryTest, ANarrowPictureGetsKeyColouredMarginsUnderTheScreen)
{
    // At 222 by 240 the picture keeps its size and is centred, with (444 - 222) / 2 = 111 columns
    // of margin on each side. So x = 20 is margin and x = 200 is picture, both in the half blended
    // at 51.
    save(SolidDib(222, 240, kPictures[0]), std::string("fit [*] /") + kWorkNames[0]);
    const SceneryDisplay display = preview.refresh(3);
    // fill.bmp holds the picture with its margins before the frame is laid over it.
    EXPECT_EQ(load(dir.file("edit/fill.bmp")).pixel(20, 120), kKey);
    EXPECT_EQ(load(display.previewFile).pixel(20, 120), Blend(kFrameA, kKey, 51));
    EXPECT_EQ(load(display.previewFile).pixel(200, 120), Blend(kFrameA, kPictures[0], 51));
}

TEST_F(SceneryTest, StepsThroughThePicturesInNameOrder)
{
    // What is not a work picture is passed over.
    fs::create_directories(dir.file("fit [*] /0 folder.bmp"));
    // Both extra names sort before "1 [a].jpg.bmp" and end like work pictures, so counting either
    // would put the wrong picture at position 1.
    ASSERT_EQ(mkfifo(dir.file("fit [*] /0 pipe.bmp").c_str(), 0600), 0);

    SceneryDisplay display = preview.refresh(3);
    EXPECT_EQ(display.position, 1);
    // The stored 0 has been replaced by the position really shown.
    EXPECT_EQ(settings.readInt(Setting::PreviewCount), 1);
    EXPECT_EQ(shownLeft(display), Blend(kFrameA, kPictures[0], 51));
    for (int position = 2; position <= 3; ++position) {
        preview.showNext();
        display = preview.refresh(3);
        EXPECT_EQ(display.position, position);
        EXPECT_EQ(shownLeft(display), Blend(kFrameA, kPictures[position - 1], 51));
    }
    // A step beyond the last picture is held at 3, in the display and in the settings.
    preview.showNext();
    EXPECT_EQ(preview.refresh(3).position, 3);
    EXPECT_EQ(settings.readInt(Setting::PreviewCount), 3);
}

TEST_F(SceneryTest, StretchedMethodShowsTheStretchedPictures)
{
    // The file has the same name as the first fitted picture but is white, so the colour tells
    // which folder was read.
    save(SolidDib(444, 240, kWhite), "stretch *\n/1 [a].jpg.bmp");
    settings.writeInt(Setting::SizeType, kSizeStretch);
    EXPECT_EQ(shownLeft(preview.refresh(1)), Blend(kFrameA, kWhite, 51));
}

TEST_F(SceneryTest, PositionStaysWithinTheConvertedPictures)
{
    struct Case {
        int stored, count, position;
        bool previous, next;
    };
    const Case cases[] = {
        {0, 3, 1, false, true},   // none yet: the first
        {2, 3, 2, true, true},    // kept from the last visit
        {3, 3, 3, true, false},   // the last
        {5, 2, 2, true, false},   // kept from a larger conversion
        {0, 0, 0, false, false},  // nothing converted: nothing to step to
        {2, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        // One preview object runs through all the cases, which shows that the position is read
        // from the settings at each refresh() and limited to the count: a stored 5 with 2 pictures
        // becomes 2.
        settings.writeInt(Setting::PreviewCount, c.stored);
        const SceneryDisplay display = preview.refresh(c.count);
        EXPECT_EQ(display.position, c.position) << c.stored << " of " << c.count;
        EXPECT_EQ(display.previousEnabled, c.previous) << c.stored << " of " << c.count;
        EXPECT_EQ(display.nextEnabled, c.next) << c.stored << " of " << c.count;
        // The path is empty exactly when there are no pictures.
        EXPECT_EQ(display.previewFile.empty(), c.count == 0);
    }
    EXPECT_EQ(SceneryPreview::positionText(2, 3), "（ 2 ／ 3 ）");
}

TEST_F(SceneryTest, OpeningWallpaperShowsTheOpeningFrameAndNoSwitch)
{
    settings.writeInt(Setting::ChooseType, kChooseOpeningWallpaper);
    // A switch is asked for although an opening wallpaper is chosen; by the second refresh() the
    // opening screen must be there all the same.
    preview.switchAandB();
    preview.refresh(3);
    // Entering the page for an opening wallpaper always gives its screen.
    SceneryDisplay display = preview.refresh(3);
    EXPECT_EQ(preview.screenMode(), kScreenOpening);
    EXPECT_EQ(display.titlePicture, kSceneryTitleOpening);
    EXPECT_FALSE(display.switchShown);
    const Dib shown = load(display.previewFile);
    EXPECT_EQ(shown.pixel(100, 5), kOpeningInk);
    // Below the ink the opening screen shows the picture as it is, with no blending.
    EXPECT_EQ(shown.pixel(100, 120), kPictures[0]);

    settings.writeInt(Setting::ChooseType, kChooseUserWallpaper);
    display = preview.refresh(3);
    // Going back to a user wallpaper starts on screen A again and brings the switch back.
    EXPECT_EQ(preview.screenMode(), kScreenAudioA);
    EXPECT_EQ(display.titlePicture, kSceneryTitleUser);
    EXPECT_TRUE(display.switchShown);
    EXPECT_EQ(shownLeft(display), Blend(kFrameA, kPictures[0], 51));
}

TEST_F(SceneryTest, SwitchingScreensComposesTheSamePictureAgain)
{
    preview.refresh(3);
    const std::string fill = ReadFile(dir.file("edit/fill.bmp"));
    // Were the picture looked up again, fill.bmp would change.
    save(SolidDib(444, 240, kWhite), std::string("fit [*] /") + kWorkNames[0]);

    preview.switchAandB();
    SceneryDisplay display = preview.refresh(3);
    EXPECT_EQ(preview.screenMode(), kScreenAudioB);
    // The work picture is white by now, so equal bytes prove that the picture prepared earlier was
    // used again.
    EXPECT_TRUE(ReadFile(dir.file("edit/fill.bmp")) == fill);
    EXPECT_EQ(shownLeft(display), kPictures[0]);  // screen B's mask is 0 everywhere

    preview.switchAandB();
    display = preview.refresh(3);
    EXPECT_EQ(preview.screenMode(), kScreenAudioA);
    EXPECT_TRUE(ReadFile(dir.file("edit/fill.bmp")) == fill);
    EXPECT_EQ(shownLeft(display), Blend(kFrameA, kPictures[0], 51));
}

TEST_F(SceneryTest, ScreenCComesAndGoesBackToTheScreenBefore)
{
    preview.refresh(3);
    // Screen B is chosen first because a return to A could not be told from a plain reset.
    preview.switchAandB();
    preview.refresh(3);
    preview.toggleScreenC();
    const Dib shown = load(preview.refresh(3).previewFile);
    EXPECT_EQ(preview.screenMode(), kScreenAudioC);
    EXPECT_EQ(shown.pixel(100, 5), kFrameC);
    EXPECT_EQ(shown.pixel(100, 120), kPictures[0]);
    preview.toggleScreenC();
    preview.refresh(3);
    EXPECT_EQ(preview.screenMode(), kScreenAudioB);
    // From screen C the switch goes to A.
    preview.toggleScreenC();
    preview.switchAandB();
    preview.refresh(3);
    EXPECT_EQ(preview.screenMode(), kScreenAudioA);
}

TEST_F(SceneryTest, WithoutTheScreenFramesTheOldMockUpIsShown)
{
    save(SolidDib(444, 240, kGreen), "edit/preview.bmp");
    const std::string old = ReadFile(dir.file("edit/preview.bmp"));
    settings.writeInt(Setting::FrameCheck, 0);
    EXPECT_EQ(preview.refresh(3).previewFile, dir.file("edit/preview.bmp"));
    // The bytes are compared, not just the picture, so even writing the same picture again in
    // another form would be noticed.
    EXPECT_TRUE(ReadFile(dir.file("edit/preview.bmp")) == old);
    EXPECT_FALSE(fs::exists(dir.file("edit/fill.bmp")));
}

// A picture that cannot be composed shows the placeholder, never the last
// mock-up of another picture, also after a change of screen; the files
// already there stay.
TEST_F(SceneryTest, WhatCannotBeComposedShowsThePlaceholder)
{
    struct Case {
        const char* what;
        // Lambdas without captures convert to a plain function pointer, so each one gets the
        // folder as an argument.
        void (*spoil)(const TempDir&);
        // True when the picture itself is gone, so that no screen can be composed. It is false
        // when only the frame of screen A is gone, because screen B has its own and still works.
        bool pictureLost;
    };
    const Case cases[] = {
        {"work folder deleted", [](const TempDir& d) { fs::remove_all(d.file("fit [*] ")); }, true},
        {"last picture missing",
         [](const TempDir& d) { fs::remove(d.file("fit [*] /3 .jpg.bmp")); }, true},
        {"named pipe for the last picture",
         [](const TempDir& d) {
             // The picture has to go first, since mkfifo() does not replace a file. A lookup that
             // opened the pipe would wait for a writer and hang.
             fs::remove(d.file("fit [*] /3 .jpg.bmp"));
             mkfifo(d.file("fit [*] /3 .jpg.bmp").c_str(), 0600);
         },
         true},
        {"last picture not a picture",
         [](const TempDir& d) { WriteFile(d.file("fit [*] /3 .jpg.bmp"), "BM not a picture"); },
         true},
        {"screen frame deleted",
         [](const TempDir& d) { fs::remove(d.file("data/Frame/NAVI_Audio_A_Frame.bmp")); }, false},
    };
    for (const Case& c : cases) {
        // Starting at position 2 gives a good mock-up that could wrongly be shown again; the step
        // below leads to picture 3, the one most cases spoil.
        settings.writeInt(Setting::PreviewCount, 2);
        ASSERT_FALSE(preview.refresh(3).previewFile.empty()) << c.what;
        const std::string shown = ReadFile(dir.file("edit/preview.bmp"));
        c.spoil(dir);
        preview.showNext();
        EXPECT_EQ(preview.refresh(3).previewFile, "") << c.what;
        // The earlier mock-up stays on disk untouched, while the display names no file at all.
        EXPECT_TRUE(ReadFile(dir.file("edit/preview.bmp")) == shown) << c.what;
        preview.switchAandB();
        EXPECT_EQ(preview.refresh(3).previewFile.empty(), c.pictureLost) << c.what << ", switched";
        // The second switch puts screen A back, which the next case needs: the last one deletes
        // that screen's frame.
        preview.switchAandB();

        fs::create_directories(dir.file("fit [*] "));
        // Clears away a pipe or a broken file before the pictures are saved again; opening a pipe
        // to write would block without a reader.
        fs::remove(dir.file("fit [*] /3 .jpg.bmp"));
        for (int i = 0; i < 3; ++i)
            save(SolidDib(444, 240, kPictures[i]), std::string("fit [*] /") + kWorkNames[i]);
        save(SolidDib(444, 240, kFrameA), "data/Frame/NAVI_Audio_A_Frame.bmp");
    }
}

TEST_F(SceneryTest, DeletedEditFolderIsMadeAgain)
{
    // fill.bmp and preview.bmp both go into this folder, so a right pixel afterwards shows that
    // refresh() made it again.
    fs::remove_all(dir.file("edit"));
    EXPECT_EQ(shownLeft(preview.refresh(3)), Blend(kFrameA, kPictures[0], 51));
}

}  // namespace
