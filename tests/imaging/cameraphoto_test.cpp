// Photos as cameras and phones make them: the camera's own thumbnail in the
// EXIF block stands in for the photo wherever it covers the size asked and
// shows the photo's proportion, turned as the photo is; photos of 108
// megapixels are shown at a reduced scale and refused only at full size.
#include <gtest/gtest.h>

#include <string>

#include "imaging/bqeffect.h"
#include "imaging/cbqeffect.h"
#include "picturefixtures.h"
#include "tempdir.h"
#include "util/fileutil.h"

namespace {

constexpr RgbQuad kThumbnailColour{30, 160, 240, 0};  // an orange the photo never shows

// A camera's thumbnail: the thumbnail colour, between black bars of the
// given height above and below (or of the given width left and right).
std::string Thumbnail(int width, int height, int barsAbove = 0, int barsBeside = 0)
{
    Dib dib = SolidDib(width, height, kBlack);
    for (int y = barsAbove; y < height - barsAbove; ++y)
        for (int x = barsBeside; x < width - barsBeside; ++x)
            dib.setPixel(x, y, kThumbnailColour);
    return MakeJpeg(dib, {JpegKind::Baseline, 90});
}

class CameraPhotoTest : public testing::Test {
protected:
    // The picture the engine makes of the file at width x height in mode 1.
    Dib converted(const std::string& bytes, int width, int height)
    {
        const std::string path = dir.file("photo.jpg");
        WriteFile(path, bytes);
        EXPECT_EQ(engine.LoadFile(path), 0);
        EXPECT_EQ(engine.ConvertToSize(width, height, ImageForm::Source, QL_SCALE_FIT), 0);
        Dib dib;
        EXPECT_EQ(engine.Copy(dib, ImageForm::Current), 0);
        engine.Release(QL_RELEASE_SOURCE | QL_RELEASE_CURRENT);
        return dib;
    }

    CBQEffect engine;
    TempDir dir;
};

// The thumbnail is told from the photo by its colour: the list's sizes take
// it when it serves, the work picture never does.
TEST_F(CameraPhotoTest, TheCamerasThumbnailStandsInWhereItServes)
{
    const struct {
        const char* name;
        int width, height;  // of the photo, as stored
        int orientation;
        std::string thumbnail;
        bool used;
    } cases[] = {
        {"a 4:3 photo, a 4:3 thumbnail", 1600, 1200, 1, Thumbnail(160, 120), true},
        {"a 3:2 photo letterboxed into 4:3", 1800, 1200, 1, Thumbnail(160, 120, 7), true},
        {"a portrait photo pillarboxed into 4:3", 1200, 1600, 1, Thumbnail(160, 120, 0, 35), true},
        {"a 3:2 photo, a 4:3 thumbnail without bars", 1800, 1200, 1, Thumbnail(160, 120), false},
        {"a thumbnail too small for the size asked", 1600, 1200, 1, Thumbnail(80, 60), false},
        {"a damaged thumbnail", 1600, 1200, 1, Thumbnail(160, 120).substr(0, 300), false},
        {"a thumbnail that is no JPEG", 1600, 1200, 1, std::string(3000, 'x'), false},
        {"a photo turned by its orientation", 1600, 1200, 6, Thumbnail(160, 120), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JpegOptions options;
        options.exifOrientation = c.orientation;
        options.exifThumbnail = c.thumbnail;
        const std::string photo = MakeQuadrantJpeg(c.width, c.height, options);
        const Dib thumbnail = converted(photo, 96, 96);
        const bool turned = c.orientation == 6;
        // The fitted size keeps the photo's upright proportion.
        const int uprightWidth = turned ? c.height : c.width;
        const int uprightHeight = turned ? c.width : c.height;
        const int shownWidth =
            uprightWidth >= uprightHeight ? 96 : 96 * uprightWidth / uprightHeight;
        const int shownHeight =
            uprightWidth >= uprightHeight ? 96 * uprightHeight / uprightWidth : 96;
        const int left = (96 - shownWidth) / 2, top = (96 - shownHeight) / 2;
        // Every corner of the picture inside the margins: the thumbnail's
        // colour all over (no bar left), or the photo's quadrants.
        const std::pair<int, int> corners[] = {{left + 2, top + 2},
                                               {left + shownWidth - 3, top + 2},
                                               {left + 2, top + shownHeight - 3},
                                               {left + shownWidth - 3, top + shownHeight - 3}};
        const RgbQuad quadrants[] = {kRed, kGreen, kBlue, kWhite};
        for (std::size_t i = 0; i < 4; ++i) {
            const RgbQuad p = thumbnail.pixel(corners[i].first, corners[i].second);
            EXPECT_TRUE(NearColor(p, c.used ? kThumbnailColour : quadrants[i], 24))
                << "corner " << i << ": " << int(p.rgbRed) << " " << int(p.rgbGreen) << " "
                << int(p.rgbBlue);
        }
        // A work picture is never made of the thumbnail.
        const Dib work = converted(photo, 444, 240);
        EXPECT_FALSE(NearColor(work.pixel(222, 120), kThumbnailColour, 40));
    }
}

// The thumbnail is turned as the photo is: a mark in its top left corner
// ends in the top right of a photo turned a quarter clockwise.
TEST_F(CameraPhotoTest, TheThumbnailIsTurnedAsThePhotoIs)
{
    Dib marked = SolidDib(160, 120, kThumbnailColour);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            marked.setPixel(x, y, kBlue);
    JpegOptions options;
    options.exifOrientation = 6;
    options.exifThumbnail = MakeJpeg(marked, {JpegKind::Baseline, 90});
    const Dib thumbnail = converted(MakeQuadrantJpeg(1600, 1200, options), 96, 96);
    // Upright 1200 x 1600: 72 x 96, 12 pixels of margin left and right.
    EXPECT_TRUE(NearColor(thumbnail.pixel(80, 5), kBlue, 24));
    EXPECT_TRUE(NearColor(thumbnail.pixel(15, 5), kThumbnailColour, 24));
    EXPECT_TRUE(NearColor(thumbnail.pixel(80, 90), kThumbnailColour, 24));
}

// A phone's photo of 108 megapixels: its size is read, its thumbnail and
// work picture are made from a decode at 1/8; only a decode at full size
// (1.1 GB as a bitmap) is refused.
TEST_F(CameraPhotoTest, PhotosOfOverAHundredMegapixelsAreShownReduced)
{
    const std::string path = dir.file("phone.jpg");
    WriteFile(path, MakeQuadrantJpeg(12'000, 9'000));
    ASSERT_EQ(engine.LoadFile(path), 0);
    BitmapInfoHeader header;
    ASSERT_TRUE(engine.GetInfoHeader(header, ImageForm::Source));
    EXPECT_EQ(header.biWidth, 12'000);
    EXPECT_EQ(header.biHeight, 9'000);
    ASSERT_EQ(engine.ConvertToSize(444, 240, ImageForm::Source, QL_SCALE_FIT), 0);
    Dib work;
    ASSERT_EQ(engine.Copy(work, ImageForm::Current), 0);
    EXPECT_TRUE(NearColor(work.pixel(100, 30), kRed, 8));
    EXPECT_TRUE(NearColor(work.pixel(330, 210), kWhite, 8));
    EXPECT_EQ(engine.SaveImage(dir.file("full.bmp"), QL_FORMAT_BMP, ImageForm::Source, 95),
              BQ_TOO_LARGE);
    EXPECT_FALSE(PathFileExists(dir.file("full.bmp")));
}

}  // namespace
