// The photos of phones and the web: HEIC, AVIF and WebP files made from a
// real photograph by the Debian encoders decode to the photograph they were
// made from, upright as their transforms say and in sRGB; a HEIF file's own
// thumbnail serves the small sizes; files that claim a huge size or are cut
// short are refused.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "allocationlimit.h"
#include "colourfixtures.h"
#include "encodedphotos.h"
#include "imaging/bmpcodec.h"
#include "imaging/bqeffect.h"
#include "imaging/cbqeffect.h"
#include "imaging/orientation.h"
#include "imaging/picturecodec.h"
#include "imaging/pixelops.h"
#include "picturefixtures.h"
#include "tempdir.h"

namespace {

using Photos = EncodedPhotos;

#define SKIP_UNLESS_MADE(photo)          \
    if (!(photo).missing.empty())        \
        GTEST_SKIP() << (photo).missing; \
    else                                 \
        static_cast<void>(0)

const std::vector<std::string> kHeifEnc = {"heif-enc", "-q", "90", Photos::kIn, "-o", Photos::kOut};
const std::vector<std::string> kAvifEnc = {"avifenc", "-s", "10", Photos::kIn, Photos::kOut};
const std::vector<std::string> kCwebp = {"cwebp",     "-quiet", "-q",        "90",
                                         Photos::kIn, "-o",     Photos::kOut};

// The command with more arguments before its input.
std::vector<std::string> With(std::vector<std::string> command,
                              const std::vector<std::string>& options)
{
    command.insert(command.begin() + 1, options.begin(), options.end());
    return command;
}

ByteSpan SpanOf(const std::string& bytes)
{
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

struct Decoded {
    int status = -1;
    PictureInfo info;
    Dib dib;
};

// The file's header, and its picture decoded for minWidth x minHeight.
Decoded DecodeFile(const std::string& path, int minWidth = 0, int minHeight = 0)
{
    Decoded decoded;
    const std::string bytes = ReadFile(path);
    decoded.status = ReadPictureInfo(SpanOf(bytes), decoded.info);
    if (decoded.status == BQ_OK)
        decoded.status =
            DecodePicture(SpanOf(bytes), decoded.info, minWidth, minHeight, decoded.dib);
    return decoded;
}

// The work picture (444 x 240, fitted) the engine makes of the file.
Dib WorkPicture(const std::string& path)
{
    CBQEffect engine;
    const TempDir dir;
    const std::string work = dir.file("work.bmp");
    EXPECT_EQ(engine.ConvertFileToKind(path, work, 4, QL_SCALE_FIT), 0) << path;
    Dib dib;
    const std::string bytes = ReadFile(work);
    EXPECT_EQ(DecodeBmp(SpanOf(bytes), dib), BQ_OK) << path;
    return dib;
}

TEST(PhotoFormats, EachDecodesToThePhotographItWasMadeFrom)
{
    Photos& photos = Photos::Shared();
    SKIP_UNLESS_MADE(photos.source());
    const EncodedPhoto& deep =
        photos.encoded("deep.png", {"convert", Photos::kIn, "-depth", "16", Photos::kOut});
    SKIP_UNLESS_MADE(deep);
    const struct {
        EncodedPhoto photo;
        PictureFormat format;
        double tolerance;
    } cases[] = {
        {photos.encoded("photo.heic", kHeifEnc), PictureFormat::Heif, 0.02},
        {photos.encoded("ten-bits.heic", With(kHeifEnc, {"-b", "10"}), deep.path),
         PictureFormat::Heif, 0.02},
        {photos.encoded("photo.avif", kAvifEnc), PictureFormat::Heif, 0.02},
        {photos.encoded("ten-bits.avif", With(kAvifEnc, {"-d", "10"})), PictureFormat::Heif, 0.02},
        {photos.encoded("photo.webp", kCwebp), PictureFormat::WebP, 0.02},
        {photos.encoded("lossless.webp",
                        {"cwebp", "-quiet", "-lossless", Photos::kIn, "-o", Photos::kOut}),
         PictureFormat::WebP, 0.005},
    };
    for (const auto& c : cases) {
        SKIP_UNLESS_MADE(c.photo);
        SCOPED_TRACE(c.photo.path);
        const Decoded decoded = DecodeFile(c.photo.path);
        ASSERT_EQ(decoded.status, BQ_OK);
        EXPECT_EQ(decoded.info.format, c.format);
        EXPECT_EQ(decoded.info.width, 640);
        EXPECT_EQ(decoded.info.height, 400);
        ASSERT_EQ(decoded.dib.width(), 640);
        ASSERT_EQ(decoded.dib.height(), 400);
        EXPECT_EQ(decoded.dib.bitCount(), 24);
        EXPECT_LE(Rmse(decoded.dib, photos.sourcePixels()), c.tolerance);
    }
}

// A HEIF file's rotation and mirror transforms turn the picture once; an
// EXIF orientation inside the file is not applied on top of them.
TEST(PhotoFormats, TransformsTurnThePictureOnce)
{
    Photos& photos = Photos::Shared();
    SKIP_UNLESS_MADE(photos.source());
    JpegOptions exifSix;
    exifSix.exifOrientation = 6;
    const std::string withExif =
        photos.written("exif-6.jpg", MakeJpeg(photos.sourcePixels(), exifSix));
    const struct {
        EncodedPhoto photo;
        Orientation shown;
    } cases[] = {
        {photos.heicByLibheif("portrait.heic", 6), Orientation::RotateRight},
        {photos.heicByLibheif("mirrored.heic", 2), Orientation::MirrorHorizontal},
        {photos.heicByLibheif("transverse.heic", 7), Orientation::Transverse},
        {photos.encoded("turned-left.avif", With(kAvifEnc, {"--irot", "1"})),
         Orientation::RotateLeft},
        {photos.encoded("upside-down.avif", With(kAvifEnc, {"--imir", "0"})),
         Orientation::MirrorVertical},
        {photos.encoded("exif-6.heic", kHeifEnc, withExif), Orientation::Upright},
    };
    for (const auto& c : cases) {
        SKIP_UNLESS_MADE(c.photo);
        SCOPED_TRACE(c.photo.path);
        const Dib expected = OrientDib(photos.sourcePixels(), c.shown);
        const Decoded decoded = DecodeFile(c.photo.path);
        ASSERT_EQ(decoded.status, BQ_OK);
        EXPECT_EQ(decoded.info.width, expected.width());
        EXPECT_EQ(decoded.info.height, expected.height());
        ASSERT_EQ(decoded.dib.width(), expected.width());
        ASSERT_EQ(decoded.dib.height(), expected.height());
        EXPECT_LE(Rmse(decoded.dib, expected), 0.02);
    }
}

// Phones shoot in Display P3: an ICC profile (copied by the encoders from
// the JPEG they read) or an nclx colour description says so, and the work
// picture is the one of the photo's sRGB twin.
TEST(PhotoFormats, DisplayP3PhotosGiveTheWorkPictureOfTheirSrgbTwin)
{
    Photos& photos = Photos::Shared();
    const Dib twin = ColourfulDib(444, 240);
    const Dib p3 = InDisplayP3(twin);
    // Without its colours converted the P3 picture is far from its twin.
    ASSERT_GT(Rmse(p3, twin), 0.05);
    const std::string profile = SavedProfile(CreateDisplayP3());
    const std::string p3Jpeg =
        photos.written("p3.jpg", JpegWithProfile(MakeJpeg(p3), profile, {1}, 1));
    const std::string p3Plain = photos.written("p3-plain.jpg", MakeJpeg(p3));
    const Dib expected = WorkPicture(photos.written("twin.jpg", MakeJpeg(twin)));
    const EncodedPhoto cases[] = {
        photos.encoded("p3-profile.heic", kHeifEnc, p3Jpeg),
        photos.encoded("p3-profile.avif", kAvifEnc, p3Jpeg),
        photos.encoded("p3-nclx.avif", With(kAvifEnc, {"--cicp", "12/13/6"}), p3Plain),
        photos.encoded("p3-profile.webp", With(kCwebp, {"-metadata", "icc"}), p3Jpeg),
    };
    for (const EncodedPhoto& photo : cases) {
        SKIP_UNLESS_MADE(photo);
        SCOPED_TRACE(photo.path);
        const Dib converted = WorkPicture(photo.path);
        ASSERT_EQ(converted.width(), 444);
        EXPECT_LE(Rmse(converted, expected), 0.02);
    }
}

// The sizes a decode for each need takes: the thumbnail image while it
// covers twice the need, the whole picture beyond.
TEST(PhotoFormats, AHeifFilesOwnThumbnailServesTheSizesItCovers)
{
    Photos& photos = Photos::Shared();
    const EncodedPhoto& photo = photos.encoded("thumbnailed.heic", With(kHeifEnc, {"-t", "200"}));
    SKIP_UNLESS_MADE(photo);
    const struct {
        int minWidth, minHeight;
        int width, height;
    } cases[] = {
        {96, 60, 200, 124},  {100, 62, 200, 124},  {101, 62, 640, 400},
        {100, 63, 640, 400}, {444, 240, 640, 400}, {0, 0, 640, 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.minWidth) + " x " + std::to_string(c.minHeight));
        const Decoded decoded = DecodeFile(photo.path, c.minWidth, c.minHeight);
        ASSERT_EQ(decoded.status, BQ_OK);
        EXPECT_EQ(decoded.info.thumbnailWidth, 200);
        EXPECT_EQ(decoded.info.thumbnailHeight, 124);
        const PictureSize size = DecodedSizeFor(decoded.info, c.minWidth, c.minHeight);
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
        ASSERT_EQ(decoded.dib.width(), c.width);
        ASSERT_EQ(decoded.dib.height(), c.height);
        // The encoder's thumbnail is coarser than the photo: a picture shown
        // mirrored or in the wrong colours would be some 0.3 away.
        EXPECT_LE(Rmse(decoded.dib, ResampleDib(photos.sourcePixels(), c.width, c.height)), 0.08);
    }
}

// The engine keeps the thumbnail it decoded for a thumbnail, and decodes
// the photo whole when the whole photo is asked for.
TEST(PhotoFormats, TheEngineDecodesThePhotoWholeAfterItsThumbnail)
{
    Photos& photos = Photos::Shared();
    const EncodedPhoto& photo = photos.encoded("thumbnailed.heic", With(kHeifEnc, {"-t", "200"}));
    SKIP_UNLESS_MADE(photo);
    CBQEffect engine;
    ASSERT_EQ(engine.LoadFile(photo.path), 0);
    ASSERT_EQ(engine.ConvertToSize(96, 96, ImageForm::Source, QL_SCALE_FIT), 0);
    int width = 0, height = 0;
    ASSERT_TRUE(engine.ReadImage(ImageForm::Source, [&](const Dib& source) {
        width = source.width();
        height = source.height();
    }));
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 400);
}

// A thumbnail of other proportions (a 4:3 one with black bars above and
// below a 16:10 photo) is not the photo's, and is not used.
TEST(PhotoFormats, AThumbnailOfOtherProportionsIsNotUsed)
{
    Photos& photos = Photos::Shared();
    SKIP_UNLESS_MADE(photos.source());
    Dib letterboxed = SolidDib(200, 150, kBlack);
    const Dib inside = ResampleDib(photos.sourcePixels(), 200, 125);
    for (int y = 0; y < inside.height(); ++y)
        std::memcpy(letterboxed.scanLine(y + 12), inside.scanLine(y), 200 * 3);
    const EncodedPhoto& photo = photos.heicByLibheif("letterboxed.heic", 1, letterboxed);
    SKIP_UNLESS_MADE(photo);
    const Decoded decoded = DecodeFile(photo.path, 60, 40);
    ASSERT_EQ(decoded.status, BQ_OK);
    EXPECT_EQ(decoded.info.thumbnailWidth, 0);
    EXPECT_EQ(decoded.dib.width(), 640);
    EXPECT_EQ(decoded.dib.height(), 400);
}

// Bytes of the file with `patch` written at every place `marker` occurs,
// `offset` bytes after it.
std::string Patched(std::string bytes, const std::string& marker, std::size_t offset,
                    const std::string& patch)
{
    for (std::size_t at = bytes.find(marker); at != std::string::npos;
         at = bytes.find(marker, at + 1))
        bytes.replace(at + offset, patch.size(), patch);
    return bytes;
}

// An animation shows its first frame where the frame lies on its canvas;
// the canvas around it is white.
TEST(PhotoFormats, AnAnimationShowsItsFirstFrameOnItsCanvas)
{
    Photos& photos = Photos::Shared();
    const EncodedPhoto& small =
        photos.encoded("small.webp", With(kCwebp, {"-resize", "200", "124"}));
    const EncodedPhoto& whole = photos.encoded("photo.webp", kCwebp);
    SKIP_UNLESS_MADE(small);
    SKIP_UNLESS_MADE(whole);
    const EncodedPhoto& animation =
        photos.encoded("animation.webp", {"webpmux", "-frame", small.path, "+100+20+30", "-frame",
                                          whole.path, "+100", "-loop", "0", "-o", Photos::kOut});
    SKIP_UNLESS_MADE(animation);
    const Decoded decoded = DecodeFile(animation.path);
    ASSERT_EQ(decoded.status, BQ_OK);
    ASSERT_EQ(decoded.dib.width(), 640);
    ASSERT_EQ(decoded.dib.height(), 400);
    const Decoded frame = DecodeFile(small.path);
    ASSERT_EQ(frame.status, BQ_OK);
    EXPECT_LE(Rmse(ClipDib(decoded.dib, 20, 30, 219, 153, kBlack), frame.dib), 0.001);
    for (const auto& [x, y] : {std::pair{0, 0}, {19, 100}, {220, 100}, {100, 29}, {100, 154}})
        EXPECT_EQ(decoded.dib.pixel(x, y), kWhite) << x << ", " << y;
}

// A frame on a canvas of a hundred megapixels: a thumbnail of it holds the
// frame and the thumbnail, never the canvas.
TEST(PhotoFormats, AHugeCanvasCostsItsFrameNotItsSize)
{
    Photos& photos = Photos::Shared();
    const EncodedPhoto& small =
        photos.encoded("small.webp", With(kCwebp, {"-resize", "200", "124"}));
    SKIP_UNLESS_MADE(small);
    const EncodedPhoto& animation =
        photos.encoded("small-frames.webp", {"webpmux", "-frame", small.path, "+100", "-frame",
                                             small.path, "+100", "-loop", "0", "-o", Photos::kOut});
    SKIP_UNLESS_MADE(animation);
    // The canvas's width and height minus one, 3 bytes each after the flags.
    const std::string huge = photos.written(
        "huge-canvas.webp",
        Patched(ReadFile(animation.path), "VP8X", 12, std::string("\x0E\x27\0\x0E\x27\0", 6)));
    CBQEffect engine;
    ASSERT_EQ(engine.LoadFile(huge), 0);
    BitmapInfoHeader header;
    ASSERT_TRUE(engine.GetInfoHeader(header, ImageForm::Source));
    EXPECT_EQ(header.biWidth, 9999);
    const AllocationLimit limit(16 << 20);
    ASSERT_EQ(engine.ConvertToSize(96, 96, ImageForm::Source, QL_SCALE_FIT), 0);
    std::optional<Dib> thumbnail = engine.CreateBitmapHandle(ImageForm::Current);
    ASSERT_TRUE(thumbnail.has_value());
    EXPECT_EQ(thumbnail->pixel(48, 48), kWhite);
}

TEST(PhotoFormats, HugeClaimsAreRefusedBeforeDecoding)
{
    Photos& photos = Photos::Shared();
    const EncodedPhoto& heic = photos.encoded("photo.heic", kHeifEnc);
    const EncodedPhoto& avif = photos.encoded("photo.avif", kAvifEnc);
    const EncodedPhoto& lossless = photos.encoded(
        "lossless.webp", {"cwebp", "-quiet", "-lossless", Photos::kIn, "-o", Photos::kOut});
    for (const EncodedPhoto* photo : {&heic, &avif, &lossless})
        SKIP_UNLESS_MADE(*photo);
    // 20,000 x 20,000 in the image size properties; 16,384 x 16,384 in the
    // lossless bitstream's header (14 bits of width and height minus one).
    const std::string twentyThousand("\0\0\x4E\x20\0\0\x4E\x20", 8);
    const std::string cases[] = {
        Patched(ReadFile(heic.path), "ispe", 8, twentyThousand),
        Patched(ReadFile(avif.path), "ispe", 8, twentyThousand),
        Patched(ReadFile(lossless.path), "VP8L", 9, std::string("\xFF\xFF\xFF\x0F", 4)),
    };
    for (const std::string& bytes : cases) {
        PictureInfo info;
        EXPECT_EQ(ReadPictureInfo(SpanOf(bytes), info), BQ_TOO_LARGE);
    }
}

// A file cut anywhere is refused, by its header or by its decode.
TEST(PhotoFormats, FilesCutShortAreRefused)
{
    Photos& photos = Photos::Shared();
    const EncodedPhoto cases[] = {
        photos.encoded("photo.heic", kHeifEnc),
        photos.encoded("photo.avif", kAvifEnc),
        photos.encoded("photo.webp", kCwebp),
        photos.encoded("lossless.webp",
                       {"cwebp", "-quiet", "-lossless", Photos::kIn, "-o", Photos::kOut}),
    };
    for (const EncodedPhoto& photo : cases) {
        SKIP_UNLESS_MADE(photo);
        const std::string whole = ReadFile(photo.path);
        for (std::size_t part = 1; part < 24; ++part) {
            const std::string cut = whole.substr(0, whole.size() * part / 24);
            SCOPED_TRACE(photo.path + " cut at " + std::to_string(cut.size()));
            PictureInfo info;
            Dib dib;
            const int status = ReadPictureInfo(SpanOf(cut), info);
            EXPECT_TRUE(status != BQ_OK || DecodePicture(SpanOf(cut), info, 0, 0, dib) != BQ_OK);
        }
    }
}

}  // namespace
