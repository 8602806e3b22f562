// The effect engine: the arithmetic of fitting and margins, the program's
// own pixel routines, the file-level conversions, and the engine's lock.
// The hostile files are in hostilefiles_test.cpp.
#include "imaging/cbqeffect.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <random>
#include <thread>
#include <vector>

#include "allocationlimit.h"
#include "enginetest.h"
#include "imaging/bmpcodec.h"
#include "imaging/bqeffect.h"
#include "imaging/copgjpeg.h"
#include "imaging/jpegcodec.h"
#include "imaging/opgcheck.h"
#include "imaging/orientation.h"
#include "imaging/picturecodec.h"
#include "imaging/pixelops.h"
#include "imaging/pngcodec.h"
#include "picturefixtures.h"
#include "tempdir.h"
#include "util/fileutil.h"

namespace {

// These are the colours of QL_KEY_COLOR and QL_MARGIN_COLOR as pixels, blue first. Kind 4 gets
// margins in the first and kind 2 in the second.
constexpr RgbQuad kKey{8, 8, 8, 0};
constexpr RgbQuad kMargin{0xCA, 0xC4, 0xC1, 0};
constexpr RgbQuad kPicture{50, 100, 200, 0};

// The iterator pair copies zero bytes too, which a conversion from a C string would cut off.
void WriteBmp(const std::string& path, const Dib& dib)
{
    const ByteBuffer bytes = EncodeBmp(dib);
    WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

// Uses EXPECT because gtest's ASSERT macros return without a value and so need a void function.
// After a failed decode the caller gets whatever dib then holds.
Dib ReadBmp(const std::string& path)
{
    const std::string bytes = ReadFile(path);
    Dib dib;
    EXPECT_EQ(
        DecodeBmp(ByteSpan(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), dib),
        BQ_OK)
        << path;
    return dib;
}

TEST_F(EngineTest, KindSizes)
{
    const int expected[][3] = {{1, 96, 96},   {2, 144, 80},  {3, 92, 48}, {4, 444, 240},
                               {5, 496, 240}, {6, 496, 240}, {0, 0, 0},   {7, 0, 0}};
    for (const auto& e : expected) {
        // Starting from -1 shows that the unknown kinds 0 and 7, just outside the range, have
        // their sizes set to 0 rather than left alone.
        int w = -1, h = -1;
        CBQEffect::GetKindSize(e[0], w, h);
        EXPECT_EQ(w, e[1]) << e[0];
        EXPECT_EQ(h, e[2]) << e[0];
    }
}

TEST_F(EngineTest, FitResizeArithmetic)
{
    // The sizes follow from integer steps, not from the exact proportion. For 300 x 200 in 444 x
    // 240, a is 300 * 100 / 444 = 67 and b is 200 * 100 / 240 = 83; the larger one divides, and
    // 30000 / 83 gives 361 where the exact width is 360. A picture whose ratio, 100 * width /
    // height, truncates to a difference of less than 2 from the target's is stretched to the
    // target instead.
    const struct {
        int w, h, targetW, targetH, outW, outH;
    } cases[] = {
        {100, 93, 96, 90, 96, 90},        // ratio 107 in a 16 : 15 target (106.67)
        {105, 100, 96, 90, 96, 90},       // ratio 105: taken as the target's shape
        {104, 100, 96, 90, 93, 90},       // ratio 104: fitted
        {100, 93, 444, 240, 263, 240},    // ratio 107 is far from 185: fitted
        {1024, 960, 444, 240, 256, 240},  // a nearly square photo keeps its shape
        {185, 100, 444, 240, 444, 240},   // ratio 185: the target's own shape
        {183, 100, 444, 240, 444, 240},   // trunc(183 - 185) is -2: fitted, and 444 x 240
        {187, 100, 444, 240, 444, 238},   // trunc(187 - 185) is 2: fitted
        {145, 80, 144, 80, 144, 80},      // ratio 181 in 144 x 80 (180)
        {104, 100, 144, 80, 83, 80},      // ratio 104: fitted
        {300, 200, 444, 240, 361, 240},   // a = 67, b = 83: 30000 / 83
        {444, 240, 444, 240, 444, 240},   // already the size
        {200, 150, 96, 96, 96, 72},      {150, 200, 96, 96, 72, 96},
        {300, 199, 96, 96, 96, 64},  // 63.68 rounds up
        {100, 100, 96, 96, 96, 96},      {1000, 100, 444, 240, 444, 44},
        {1000, 1, 444, 240, 444, 1},  // never thinner than a pixel
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.w << "x" << c.h << " in " << c.targetW << "x" << c.targetH);
        const Dib picture = SolidDib(c.w, c.h, kPicture);
        ASSERT_EQ(engine.SetDib(&picture), 0);
        int w = 0, h = 0;
        ASSERT_EQ(engine.FitResize(c.targetW, c.targetH, ImageForm::Source, w, h), 0);
        EXPECT_EQ(w, c.outW);
        EXPECT_EQ(h, c.outH);
        // The size reported through w and h must agree with the image the call has left as the
        // current one.
        EXPECT_EQ(currentSize(), std::make_pair(c.outW, c.outH));
    }
}

// This variant keeps the exact proportion: 300 x 200 grows by 1.2 to 360 x 240, where FitResize
// gives a width of 361. A picture that already fits is not enlarged unless its shape is one that
// gets stretched, as 444 x 240 is in 496 x 240.
TEST_F(EngineTest, FitResizeInsideArithmetic)
{
    const struct {
        int w, h, targetW, targetH, outW, outH;
    } cases[] = {
        {444, 240, 496, 240, 496, 240},  // per mille 1850: stretched to the target
        {360, 240, 496, 240, 360, 240},  // another shape that already fits
        {300, 200, 444, 240, 360, 240},   {200, 400, 444, 240, 120, 240},
        {4000, 1000, 444, 240, 444, 111},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        const Dib picture = SolidDib(c.w, c.h, kPicture);
        ASSERT_EQ(engine.SetDib(&picture), 0);
        int w = 0, h = 0;
        ASSERT_EQ(engine.FitResizeInside(c.targetW, c.targetH, ImageForm::Source, w, h), 0);
        EXPECT_EQ(std::make_pair(w, h), std::make_pair(c.outW, c.outH));
    }
}

// On an engine without a picture the measuring calls answer -1, false or an empty optional, for
// the source and the current form alike.
TEST_F(EngineTest, NothingToMeasure)
{
    int w = 0, h = 0;
    EXPECT_EQ(engine.FitResize(444, 240, ImageForm::Source, w, h), -1);
    EXPECT_EQ(engine.FitResizeInside(444, 240, ImageForm::Current, w, h), -1);
    EXPECT_EQ(engine.ConvertToSizeDepth(444, 240, ImageForm::Source, 24), -1);
    BitmapInfoHeader header;
    EXPECT_FALSE(engine.GetInfoHeader(header, ImageForm::Current));
    EXPECT_FALSE(engine.CreateBitmapHandle(ImageForm::Current).has_value());
}

// 300 x 200 to kind 4 in each scaling mode: the size reached and where the
// margins fall.
TEST_F(EngineTest, ConvertToKindFourInEachMode)
{
    const std::string source = dir.file("photo.bmp");
    WriteBmp(source, SolidDib(300, 200, kPicture));
    // The fitted width is 361, as in the FitResize table, which leaves 444 - 361 = 83 columns: 41
    // on the left and the odd one on the right, 42. Fitting inside adds no margins and writes a
    // file of 360 columns.
    const struct {
        int mode;
        int width;
        int leftMargin, rightMargin;
    } cases[] = {{QL_SCALE_FIT, 444, 41, 42},
                 {QL_SCALE_STRETCH, 444, 0, 0},
                 {QL_SCALE_FIT_INSIDE, 360, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        const std::string out = dir.file("out" + std::to_string(c.mode) + ".bmp");
        ASSERT_EQ(engine.ConvertFileToKind(source, out, 4, c.mode), 0);
        // The output size is that of the kind, not of the file: the fit-inside mode writes 360
        // columns and still reports 444.
        EXPECT_EQ(engine.GetOutputWidth(), 444);
        EXPECT_EQ(engine.GetOutputHeight(), 240);
        // A file conversion leaves no picture loaded in the engine.
        EXPECT_FALSE(engine.IsLoaded());
        const Dib dib = ReadBmp(out);
        ASSERT_EQ(dib.width(), c.width);
        ASSERT_EQ(dib.height(), 240);
        EXPECT_EQ(dib.bitCount(), 24);
        // The first, middle and last rows are checked over their full width, so a margin that is
        // one column off fails.
        for (const int y : {0, 120, 239}) {
            for (int x = 0; x < c.width; ++x) {
                const bool margin = x < c.leftMargin || x >= c.width - c.rightMargin;
                ASSERT_EQ(dib.pixel(x, y), margin ? kKey : kPicture) << x << "," << y;
            }
        }
    }
}

TEST_F(EngineTest, SmallKindsHaveMarginsInTheMarginColourThatStayUnlifted)
{
    const std::string source = dir.file("black.bmp");
    WriteBmp(source, SolidDib(300, 200, kBlack));
    const std::string out = dir.file("preview.bmp");
    // An unusual colour shows two things at once: the margins do not take it, and the conversion
    // puts it back when done.
    engine.SetTransparentColor(0x123456);
    ASSERT_EQ(engine.ConvertFileToKind(source, out, 2, QL_SCALE_FIT), 0);
    EXPECT_EQ(engine.GetTransparentColor(), 0x123456u);  // restored afterwards
    const Dib dib = ReadBmp(out);
    ASSERT_EQ(dib.width(), 144);
    ASSERT_EQ(dib.height(), 80);
    // 300 x 200 fits as 120 x 80: 12 columns of margin on each side.
    for (int x = 0; x < 144; ++x) {
        const bool margin = x < 12 || x >= 132;
        // The picture's black is lifted to 6, 6, 6 while the margin keeps its exact colour, which
        // later colour replacement has to match.
        ASSERT_EQ(dib.pixel(x, 40), margin ? kMargin : (RgbQuad{6, 6, 6, 0})) << x;
    }
}

TEST_F(EngineTest, LiftNearBlackTable)
{
    // The darkest greys go to 6 and the somewhat lighter ones to 8, so lifting is not idempotent:
    // 0, 0, 0 becomes 6, 6, 6, and a second pass would make that 8, 8, 8. One dark channel is not
    // enough, as 8, 8, 3 stays, and 15, 10, 10 is still lifted where 16, 11, 11 is not.
    const struct {
        RgbQuad before, after;  // blue, green, red
    } cases[] = {
        {{0, 0, 0, 0}, {6, 6, 6, 0}},       {{3, 3, 3, 0}, {6, 6, 6, 0}},
        {{5, 5, 5, 0}, {8, 8, 8, 0}},       {{15, 10, 10, 0}, {8, 8, 8, 0}},
        {{8, 8, 3, 0}, {8, 8, 3, 0}},       {{0, 10, 10, 0}, {0, 10, 10, 0}},
        {{8, 8, 8, 0}, {8, 8, 8, 0}},       {{6, 6, 6, 0}, {8, 8, 8, 0}},
        {{16, 11, 11, 0}, {16, 11, 11, 0}}, {{0xCA, 0xC4, 0xC1, 0}, {0xCA, 0xC4, 0xC1, 0}},
    };
    for (const auto& c : cases) {
        Dib dib = SolidDib(3, 1, c.before);
        ASSERT_EQ(engine.LiftNearBlack(dib), 0);
        // The last of the three pixels is read, so the routine has to reach the end of the row.
        EXPECT_EQ(dib.pixel(2, 0), c.after) << int(c.before.rgbRed) << "," << int(c.before.rgbGreen)
                                            << "," << int(c.before.rgbBlue);
    }
    // Paletted bitmaps are refused, and so is the current form while the engine holds no picture.
    Dib paletted(2, 2, 8);
    EXPECT_EQ(engine.LiftNearBlack(paletted), -1);
    EXPECT_EQ(engine.LiftNearBlack(ImageForm::Current), -1);
}

TEST_F(EngineTest, ReplaceColorChangesExactMatchesOnly)
{
    // The second quadrant differs from the margin colour by one step of red, 0xC0 against 0xC1,
    // and must stay.
    Dib dib = QuadrantDib(4, 2, kMargin, {0xCA, 0xC4, 0xC0, 0}, kMargin, kWhite);
    ASSERT_EQ(engine.ReplaceColor(dib, QL_MARGIN_COLOR, QL_KEY_COLOR), 0);
    EXPECT_EQ(dib.pixel(0, 0), kKey);
    EXPECT_EQ(dib.pixel(3, 0), (RgbQuad{0xCA, 0xC4, 0xC0, 0}));
    EXPECT_EQ(dib.pixel(0, 1), kKey);
    Dib paletted(2, 2, 8);
    // The refusal of a paletted bitmap is 1 here, whereas LiftNearBlack answers -1.
    EXPECT_EQ(engine.ReplaceColor(paletted, 0, 1), 1);
}

TEST_F(EngineTest, AdjustToneArithmetic)
{
    // brightness 10, contrast 50: x = 256 / 156; v becomes trunc(v x - 50 + 10).
    Dib dib(3, 1, 24);
    // With x = 1.641, 100 becomes 164.1 - 40 = 124 after truncation. In the next pixels 200
    // reaches 288 and is clamped to 255, 10 falls to -23.6 and is clamped to 0, and 30 and 25 give
    // 9 and 1.
    dib.setPixel(0, 0, {100, 100, 100, 0});
    dib.setPixel(1, 0, {200, 10, 0, 0});
    dib.setPixel(2, 0, {255, 30, 25, 0});
    ASSERT_EQ(engine.AdjustTone(10, 50, 64, dib), 0);
    const Dib out = current();
    EXPECT_EQ(out.pixel(0, 0), (RgbQuad{124, 124, 124, 0}));
    EXPECT_EQ(out.pixel(1, 0), (RgbQuad{255, 0, 0, 0}));
    EXPECT_EQ(out.pixel(2, 0), (RgbQuad{255, 9, 1, 0}));
    EXPECT_EQ(dib.pixel(0, 0), (RgbQuad{100, 100, 100, 0}));  // the input is left alone

    // Out-of-range values are clamped to 100: x = 256 / 56.
    ASSERT_EQ(engine.AdjustTone(-500, 500, 0, SolidDib(1, 1, {30, 30, 30, 0})), 0);
    EXPECT_EQ(current().pixel(0, 0), (RgbQuad{0, 0, 0, 0}));  // 137.1 - 100 - 100 < 0
    // Zero brightness and contrast make x = 256 / 256 and add nothing, so the picture comes back
    // unchanged.
    ASSERT_EQ(engine.AdjustTone(0, 0, 0, SolidDib(1, 1, {30, 30, 30, 0})), 0);
    EXPECT_EQ(current().pixel(0, 0), (RgbQuad{30, 30, 30, 0}));

    // Paletted pictures have their palette toned and their indices kept.
    Dib paletted(2, 1, 8);
    paletted.setPalette({{100, 100, 100, 0}, {0, 0, 0, 0}});
    paletted.bits()[1] = 1;
    // The third argument is 0 here and 64 in the first call, yet 100 becomes 124 both times. The
    // second entry, 0, falls to -40 and is clamped back to 0.
    ASSERT_EQ(engine.AdjustTone(10, 50, 0, paletted), 0);
    const Dib toned = current();
    EXPECT_EQ(toned.bitCount(), 8);
    EXPECT_EQ(toned.bits(), paletted.bits());
    EXPECT_EQ(toned.palette()[0], (RgbQuad{124, 124, 124, 0}));
    EXPECT_EQ(toned.palette()[1], (RgbQuad{0, 0, 0, 0}));
}

TEST_F(EngineTest, SaveImageChoosesTheFormatByExtension)
{
    const Dib picture = GradientDib(16, 8);
    // A format of 0 or -1 leaves the choice to the extension, whose case does not matter; an
    // unknown or absent extension gives a BMP. A named format wins over the extension, so g.bmp
    // holds a JPEG.
    const struct {
        const char* name;
        int format;
        const char* magic;
    } cases[] = {
        {"a.Jpeg", 0, "\xFF\xD8\xFF"},
        {"b", 0, "BM"},
        {"c.PNG", 0, "\x89PNG"},
        {"d.jfif", 0, "\xFF\xD8\xFF"},
        {"e.JPE", -1, "\xFF\xD8\xFF"},
        {"f.txt", 0, "BM"},
        {"g.bmp", QL_FORMAT_JPEG, "\xFF\xD8\xFF"},
        {"h.jpg", QL_FORMAT_PNG, "\x89PNG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        ASSERT_EQ(engine.SaveImage(path, c.format, picture, 95), 0);
        // rfind with position 0 looks only at the start of the file, so this tests a prefix.
        EXPECT_EQ(ReadFile(path).rfind(c.magic, 0), 0u);
    }
}

TEST_F(EngineTest, SaveImageLeavesNoPartialFile)
{
    const std::string path = dir.file("missing-folder/out.bmp");
    EXPECT_NE(engine.SaveImage(path, 0, GradientDib(4, 4), 95), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
    // With no picture loaded there is nothing to save, and the call must fail before it creates
    // the file.
    EXPECT_NE(engine.SaveImage(dir.file("none.bmp"), 0, ImageForm::Current, 95), 0);
    // An empty folder also rules out a temporary file left under another name.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// Every BMP the decoder reads is a picture file, judged without reading its
// pixels; files cut within their headers or pixels, or compressed in a way
// the decoder does not read, are not. HEIF, AVIF and WebP names hold a
// picture when their first bytes show one of any format.
TEST_F(EngineTest, IsPictureFile)
{
    const std::string plain = dir.file("plain.BMP");
    WriteBmp(plain, GradientDib(4, 4));
    // Two little-endian 16-bit pixels, 0x07E0 and 0xF800, which are pure green and pure red under
    // the 5-6-5 masks below.
    const std::string rows565 = std::string("\xE0\x07\x00\xF8", 4);
    WriteFile(dir.file("v4.bmp"), BuildBmp({108, 2, 1, 24, 0, {}, {}, {std::string(6, 'x')}}));
    WriteFile(dir.file("v5-565.bmp"),
              BuildBmp({124, 2, 1, 16, 3, {}, {0xF800, 0x07E0, 0x001F}, {rows565}}));
    WriteFile(dir.file("rgb565.bmp"),
              BuildBmp({40, 2, 1, 16, 3, {}, {0xF800, 0x07E0, 0x001F}, {rows565}}));
    // The RLE data is a run of two pixels of index 1 (02 01), followed by the end-of-bitmap mark
    // (00 01).
    WriteFile(dir.file("rle8.bmp"),
              BuildBmp({40, 2, 1, 8, 1, {0, 0xFFFFFF}, {}, {std::string("\x02\x01\x00\x01", 4)}}));
    std::string jpegInside = ReadFile(plain);
    // Byte 30 is the low byte of the compression field, 16 bytes into the info header that follows
    // the 14-byte file header. The value 4 announces an embedded JPEG.
    jpegInside[30] = 4;
    WriteFile(dir.file("jpeg-inside.bmp"), jpegInside);
    // The 14-byte file header and a 40-byte info header end at byte 54. The cuts at 34 and 53
    // therefore fall inside the headers, the second by a single byte, and the one at 60 leaves six
    // bytes of pixels.
    WriteFile(dir.file("cut34.bmp"), ReadFile(plain).substr(0, 34));
    WriteFile(dir.file("cut53.bmp"), ReadFile(plain).substr(0, 53));
    WriteFile(dir.file("cut-pixels.bmp"), ReadFile(plain).substr(0, 60));
    WriteFile(dir.file("short.bmp"), ReadFile(plain).substr(0, 20));
    WriteFile(dir.file("text.bmp"), "hello, this is not a picture at all......");
    WriteFile(dir.file("pic.gif"), "GIF89a");
    ASSERT_EQ(mkdir(dir.file("folder.bmp").c_str(), 0755), 0);
    // A sparse 5 GB file whose header claims to be 4 GB long.
    std::string hugeHeader = ReadFile(plain);
    // Bytes 14 to 17 hold the info header's size in little-endian order, here 0xFFFFFFF0.
    hugeHeader.replace(14, 4, "\xF0\xFF\xFF\xFF");
    WriteFile(dir.file("huge-header.bmp"), hugeHeader);
    // The file is made longer than its header claims to be, so a test against the file's length
    // alone would not refuse it. The LL suffix keeps the shift out of int, which would overflow.
    ASSERT_EQ(truncate(dir.file("huge-header.bmp").c_str(), 5LL << 30), 0);
    // Photos of phones and the web are judged by their first bytes.
    const std::string ftyp(
        "\0\0\0\x18"
        "ftyp",
        8);
    // The box length 0x18 = 24 covers the 8 bytes of ftyp and the 16 added here: major brand,
    // version and compatible brands. The explicit lengths keep the zero bytes, at which a C string
    // would end.
    WriteFile(dir.file("iphone.HEIC"), ftyp + std::string("heic\0\0\0\0mif1heic", 16));
    WriteFile(dir.file("camera.hif"), ftyp + std::string("mif1\0\0\0\0heixmiaf", 16));
    // The next names do not match their contents: a JPEG called .heic and, below, a WebP called
    // .avif count as pictures, while a film with only QuickTime and isom brands does not.
    WriteFile(dir.file("shared.heic"), std::string("\xFF\xD8\xFF\xE0\0\x10JFIF", 10));
    WriteFile(dir.file("movie.heic"), ftyp + std::string("qt  \0\0\0\0qt  isom", 16));
    WriteFile(dir.file("web.avif"), std::string("RIFF\x10\0\0\0WEBPVP8 ", 16));
    WriteFile(dir.file("page.webp"), "<!DOCTYPE html><html>");
    // The missing files show which names are judged by extension alone: OPG, JPEG and PNG names
    // are accepted without a file behind them, in any case of letters, while BMP and WebP names
    // need a file whose first bytes fit.
    const struct {
        std::string name;
        bool picture;
    } cases[] = {
        {"plain.BMP", true},     {"v4.bmp", true},       {"v5-565.bmp", true},
        {"rgb565.bmp", true},    {"rle8.bmp", true},     {"jpeg-inside.bmp", false},
        {"cut34.bmp", false},    {"cut53.bmp", false},   {"cut-pixels.bmp", false},
        {"short.bmp", false},    {"text.bmp", false},    {"missing.bmp", false},
        {"folder.bmp", false},   {"missing.OPG", true},  {"missing.jpg", true},
        {"x.JFIF", true},        {"x.jpe", true},        {"x.Png", true},
        {"pic.gif", false},      {"noextension", false}, {"huge-header.bmp", false},
        {"iphone.HEIC", true},   {"camera.hif", true},   {"shared.heic", true},
        {"movie.heic", false},   {"web.avif", true},     {"page.webp", false},
        {"missing.webp", false},
    };
    // Headers are judged without reading more than a header's worth.
    const AllocationLimit limit(1 << 20);
    for (const auto& c : cases)
        EXPECT_EQ(engine.IsPictureFile(dir.file(c.name)), c.picture) << c.name;
}

// Named pipes and devices with a picture's name are refused at once by every
// reader of pictures and containers.
TEST_F(EngineTest, NamedPipesAndDevicesAreRefusedWithoutWaiting)
{
    for (const char* name : {"pipe.jpg", "pipe.bmp", "pipe.opg", "pipe.heic"})
        ASSERT_EQ(mkfifo(dir.file(name).c_str(), 0600), 0) << name;
    const std::string out = dir.file("out.bmp");
    // Each call is wrapped to return an int. ConvertFileToKind fails with -1, which its wrapper
    // negates to 1; CheckOpgContainer counts one finding; FileSize gives 0 for a pipe.
    const struct {
        const char* name;
        std::function<int()> call;
        int status;
    } cases[] = {
        {"load a pipe", [&] { return engine.LoadFile(dir.file("pipe.jpg")); }, BQ_CANNOT_OPEN},
        {"load a device", [&] { return engine.LoadFile("/dev/zero"); }, BQ_CANNOT_OPEN},
        {"a pipe as a BMP", [&] { return int{engine.IsPictureFile(dir.file("pipe.bmp"))}; }, 0},
        {"a pipe as a HEIC", [&] { return int{engine.IsPictureFile(dir.file("pipe.heic"))}; }, 0},
        {"convert a pipe",
         [&] { return -engine.ConvertFileToKind(dir.file("pipe.jpg"), out, 4, QL_SCALE_FIT); }, 1},
        {"extract from a pipe",
         [&] { return TheOpgJpeg().ExtractJpeg(dir.file("pipe.opg"), dir.file("x.jpg")); }, 0},
        {"check a pipe",
         [&] { return static_cast<int>(CheckOpgContainer(dir.file("pipe.opg")).size()); }, 1},
        {"size of a pipe", [&] { return static_cast<int>(FileSize(dir.file("pipe.jpg"))); }, 0},
    };
    // Opening a pipe for reading normally blocks until a writer appears, and /dev/zero never ends,
    // so a reader that failed to refuse them could hang. Each call therefore gets a limit of 20
    // seconds.
    for (const auto& c : cases)
        EXPECT_EQ(StatusInChild(c.call, std::chrono::seconds(20)), c.status) << c.name;
    EXPECT_FALSE(PathFileExists(out));
}

// Noise compresses badly: a large JPEG at any quality.
Dib NoiseDib(int width, int height, unsigned seed)
{
    // std::mt19937 yields the same sequence for the same seed on every platform, so calling
    // NoiseDib again with equal arguments rebuilds the identical picture. The fill covers the row
    // padding too.
    std::mt19937 random(seed);
    Dib dib(width, height, 24);
    for (std::uint8_t& b : dib.bits())
        b = static_cast<std::uint8_t>(random());
    return dib;
}

TEST_F(EngineTest, ConvertFileSavesSmallJpegsOnceAtQuality95)
{
    const std::string source = dir.file("small.bmp");
    WriteBmp(source, GradientDib(496, 240));
    ASSERT_EQ(engine.ConvertFile(source, dir.file("small.jpg"), QL_FORMAT_JPEG), 0);
    ByteBuffer expected;
    ASSERT_EQ(EncodeJpeg(GradientDib(496, 240), 95, expected), BQ_OK);
    // Equality byte for byte with a direct encode at 95 shows that a JPEG within the limit is not
    // encoded again at a lower quality.
    EXPECT_EQ(ReadFile(dir.file("small.jpg")), std::string(expected.begin(), expected.end()));
    EXPECT_FALSE(engine.IsLoaded());
}

TEST_F(EngineTest, ConvertFileLowersTheQualityUntilTheJpegFits)
{
    const std::string source = dir.file("noise.bmp");
    WriteBmp(source, NoiseDib(496, 240, 1));
    const std::string out = dir.file("opening.jpg");
    ASSERT_EQ(engine.ConvertFile(source, out, QL_FORMAT_JPEG), 0);
    const std::string jpeg = ReadFile(out);
    EXPECT_LT(jpeg.size(), static_cast<std::size_t>(QL_JPEG_SIZE_LIMIT));
    ByteBuffer atDefault;
    ASSERT_EQ(EncodeJpeg(NoiseDib(496, 240, 1), 95, atDefault), BQ_OK);
    // This checks the premise: at quality 95 the same noise reaches the limit, so the smaller file
    // above can only come from a lower quality.
    EXPECT_GE(atDefault.size(), static_cast<std::size_t>(QL_JPEG_SIZE_LIMIT));
    // Only the result is left: no trial file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST_F(EngineTest, ConvertFileFailsWhenNoQualityFitsAndKeepsTheOldFile)
{
    const std::string source = dir.file("huge-noise.bmp");
    // 1600 x 1200 pixels of noise are 5,760,000 bytes before compression, too many for the size
    // limit at any quality the engine tries.
    WriteBmp(source, NoiseDib(1600, 1200, 2));
    const std::string out = dir.file("opening.jpg");
    // The old content is a marker: the failed conversion must neither truncate nor replace the
    // file.
    WriteFile(out, "previous");
    EXPECT_NE(engine.ConvertFile(source, out, QL_FORMAT_JPEG), 0);
    EXPECT_EQ(ReadFile(out), "previous");
    // The two entries are the source and the old output, so the failed trials have left nothing
    // behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST_F(EngineTest, FileConversionsOfUnreadableSourcesWriteNothing)
{
    // The first 400 bytes keep the start of the JPEG but not its whole data, so the failure comes
    // from a damaged file rather than from one of an unknown type.
    WriteFile(dir.file("truncated.jpg"), MakeJpeg(GradientDib(64, 64)).substr(0, 400));
    WriteFile(dir.file("empty.png"), "");
    for (const std::string name : {"missing.bmp", "truncated.jpg", "empty.png"}) {
        SCOPED_TRACE(name);
        const std::string out = dir.file("out.bmp");
        EXPECT_NE(engine.ConvertFileToKind(dir.file(name), out, 4, QL_SCALE_FIT), 0);
        EXPECT_NE(engine.ConvertFile(dir.file(name), out, QL_FORMAT_JPEG), 0);
        EXPECT_NE(engine.ReplaceColorFile(dir.file(name), out, 0, 1), 0);
        EXPECT_FALSE(std::filesystem::exists(out));
        // The engine must also be empty after a failure, or the next call could work on a leftover
        // picture.
        EXPECT_FALSE(engine.IsLoaded());
    }
    EXPECT_EQ(engine.ConvertFile(dir.file("missing.bmp"), dir.file("x.bmp"), 1), -1);
    EXPECT_EQ(engine.LoadFile(""), -1);
}

TEST_F(EngineTest, ReplaceColorFileTurnsMarginsIntoTheKeyColour)
{
    const std::string source = dir.file("edited.bmp");
    // ReplaceColor itself refuses paletted bitmaps, so the file version has to widen the picture
    // first; the output is checked to have 24 bits.
    Dib paletted(4, 2, 8);
    paletted.setPalette({kMargin, kWhite});
    // Rows are stored from the bottom up, so the second byte is pixel (1, 1), the white one
    // expected below, and not (1, 0).
    paletted.bits()[1] = 1;
    WriteBmp(source, paletted);
    ASSERT_EQ(
        engine.ReplaceColorFile(source, dir.file("changecol.bmp"), QL_MARGIN_COLOR, QL_KEY_COLOR),
        0);
    const Dib out = ReadBmp(dir.file("changecol.bmp"));
    EXPECT_EQ(out.bitCount(), 24);
    EXPECT_EQ(out.pixel(0, 1), kKey);
    EXPECT_EQ(out.pixel(1, 1), kWhite);
    EXPECT_EQ(out.pixel(3, 0), kKey);
}

TEST_F(EngineTest, BlendAndOverlayFiles)
{
    WriteBmp(dir.file("a.bmp"), SolidDib(444, 240, {100, 100, 100, 0}));
    WriteBmp(dir.file("b.bmp"), QuadrantDib(444, 240, {200, 200, 200, 0}, kMargin, kKey, kWhite));
    // Only the blue channel of the mask counts: the lower left quadrant {0, 9, 9} acts as a weight
    // of 0, although its other channels are not zero.
    WriteBmp(dir.file("m.bmp"),
             QuadrantDib(444, 240, {51, 0, 0, 0}, {255, 0, 0, 0}, {0, 9, 9, 0}, {51, 0, 0, 0}));
    ASSERT_EQ(engine.BlendFiles(dir.file("a.bmp"), dir.file("b.bmp"), dir.file("m.bmp"),
                                dir.file("blend.bmp"), 4),
              0);
    const Dib blend = ReadBmp(dir.file("blend.bmp"));
    EXPECT_EQ(blend.pixel(10, 10), (RgbQuad{120, 120, 120, 0}));   // (200*51 + 100*204) / 255
    EXPECT_EQ(blend.pixel(300, 10), kMargin);                      // mask 255: all B
    EXPECT_EQ(blend.pixel(10, 200), (RgbQuad{100, 100, 100, 0}));  // mask 0: all A
    // White over grey 100 at weight 51: (255 * 51 + 100 * 204) / 255 = 131.
    EXPECT_EQ(blend.pixel(300, 200), (RgbQuad{131, 131, 131, 0}));

    // With keepOthers set, B covers A except where B has the key colour; without it, only B's
    // pixels of the key colour are laid over A. Both runs write the same o.bmp, which is read back
    // before the next run replaces it.
    const auto overlay = [&](ColorRef key, bool keepOthers) {
        EXPECT_EQ(engine.OverlayFiles(dir.file("a.bmp"), dir.file("b.bmp"), dir.file("o.bmp"), 4,
                                      key, keepOthers),
                  0);
        return ReadBmp(dir.file("o.bmp"));
    };
    const RgbQuad a{100, 100, 100, 0};
    const Dib framed = overlay(QL_MARGIN_COLOR, true);  // the frame over everything but its margin
    EXPECT_EQ(framed.pixel(10, 10), (RgbQuad{200, 200, 200, 0}));
    EXPECT_EQ(framed.pixel(300, 10), a);
    EXPECT_EQ(framed.pixel(10, 200), kKey);
    const Dib keyed = overlay(QL_KEY_COLOR, false);  // only B's key pixels come through
    EXPECT_EQ(keyed.pixel(10, 10), a);
    EXPECT_EQ(keyed.pixel(10, 200), kKey);
    EXPECT_EQ(keyed.pixel(300, 200), a);

    // A missing input gives 1 here, not the -1 of the conversions, whether it is the first or the
    // second picture, and no output is created.
    EXPECT_EQ(engine.BlendFiles(dir.file("a.bmp"), dir.file("nothing.bmp"), dir.file("m.bmp"),
                                dir.file("none.bmp"), 4),
              1);
    EXPECT_EQ(engine.OverlayFiles(dir.file("nothing.bmp"), dir.file("b.bmp"), dir.file("none.bmp"),
                                  4, 0, true),
              1);
    EXPECT_FALSE(std::filesystem::exists(dir.file("none.bmp")));
}

TEST_F(EngineTest, ImageFormsAndRelease)
{
    const Dib picture = QuadrantDib(6, 4);
    // A null picture is accepted and leaves the engine empty, which is why the release that
    // follows answers -1.
    EXPECT_EQ(engine.SetDib(nullptr), 0);
    EXPECT_EQ(engine.Release(QL_RELEASE_SOURCE), -1);
    ASSERT_EQ(engine.SetDib(&picture), 0);
    // Without a current image the current form means the source picture.
    ASSERT_EQ(engine.Rotate(90, ImageForm::Current), 0);
    EXPECT_EQ(currentSize(), std::make_pair(4, 6));
    // The quadrants start as red and green above blue and white. A left turn brings the top right
    // one, green, to the top left, with white beside it; the horizontal flip below then swaps
    // those two.
    EXPECT_EQ(current().pixel(0, 0), kGreen);  // positive turns left
    // The current form now means the turned picture; the source is unchanged.
    ASSERT_EQ(engine.FlipHorizontal(ImageForm::Current), 0);
    EXPECT_EQ(current().pixel(0, 0), kWhite);
    // This step starts from the source again, so blue, the source's lower left quadrant, arrives
    // at the top and nothing of the earlier turn remains.
    ASSERT_EQ(engine.FlipVertical(ImageForm::Source), 0);
    EXPECT_EQ(current().pixel(0, 0), kBlue);
    // The rectangle begins one pixel outside the picture. Its first row and column are filled, and
    // pixel (1, 1) is the source's pixel (0, 0).
    ASSERT_EQ(engine.Clip(-1, -1, 1, 1, ImageForm::Source), 0);
    EXPECT_EQ(current().pixel(0, 0), kKey);  // the transparent colour
    EXPECT_EQ(current().pixel(1, 1), kRed);
    // A depth of 3 is refused, while 2 gives a bitmap of one bit per pixel, enough for two
    // colours.
    EXPECT_EQ(engine.ChangeColorDepth(3, ImageForm::Source), -1);
    ASSERT_EQ(engine.ChangeColorDepth(2, ImageForm::Source), 0);
    EXPECT_EQ(current().bitCount(), 1);

    std::optional<Dib> shown = engine.CreateBitmapHandle(ImageForm::Current);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->bitCount(), 1);
    // The answer is -1 although the current image is dropped, as the header read next shows.
    // Callers cannot take it for a failure that changed nothing.
    EXPECT_EQ(engine.Release(QL_RELEASE_CURRENT), -1);
    BitmapInfoHeader header;
    ASSERT_TRUE(engine.GetInfoHeader(header, ImageForm::Current));
    EXPECT_EQ(header.biWidth, 6);  // the source shows again
    EXPECT_EQ(engine.Release(QL_RELEASE_SOURCE | QL_RELEASE_CURRENT), 0);
    EXPECT_FALSE(engine.IsLoaded());
}

// Each step is made in the memory of the image the step before left, which
// may be larger and hold other pixels; the result must be what the pixel
// routine makes afresh, the row padding included.
TEST_F(EngineTest, StepsMadeInReusedMemoryMatchFreshResults)
{
    const Dib photo = NoiseDib(7, 5, 3);  // rows of 21 bytes and 3 of padding
    ASSERT_EQ(engine.SetDib(&photo), 0);
    // Turns by a free angle fill the uncovered corners with the engine's transparent colour, so
    // the fresh results must use the same fill.
    const RgbQuad fill = ColorRefToQuad(engine.GetTransparentColor());
    const Dib quarter = RotateDib(photo, 90, fill);
    struct Step {
        const char* name;
        std::function<int()> run;
        Dib expected;
    };
    // The order matters. Sizes change between steps, so the reused memory seldom fits exactly, and
    // the grey step takes the current image, which must still be the quarter turn. The release
    // step maps the -1 that Release gives while a source remains to 0, after which the current
    // form shows the photo itself.
    const std::vector<Step> steps = {
        {"1° turn", [&] { return engine.Rotate(1, ImageForm::Source); }, RotateDib(photo, 1, fill)},
        {"sepia", [&] { return engine.Sepia(ImageForm::Source); }, SepiaDib(photo)},
        {"quarter turn", [&] { return engine.Rotate(90, ImageForm::Source); }, quarter},
        {"grey of the turned picture", [&] { return engine.GrayScale(0, ImageForm::Current); },
         GreyDib(quarter, GreyVariant::Luminance)},
        {"flip", [&] { return engine.FlipHorizontal(ImageForm::Source); },
         OrientDib(photo, Orientation::MirrorHorizontal)},
        {"after release", [&] { return engine.Release(QL_RELEASE_CURRENT) == -1 ? 0 : -1; }, photo},
        {"-3° turn", [&] { return engine.Rotate(-3, ImageForm::Source); },
         RotateDib(photo, -3, fill)},
        {"upside down", [&] { return engine.FlipVertical(ImageForm::Source); },
         OrientDib(photo, Orientation::MirrorVertical)},
    };
    for (const Step& step : steps) {
        ASSERT_EQ(step.run(), 0) << step.name;
        const Dib result = current();
        EXPECT_EQ(std::make_pair(result.width(), result.height()),
                  std::make_pair(step.expected.width(), step.expected.height()))
            << step.name;
        // bits() includes the padding at the end of each row, so stale bytes from an earlier image
        // would show up here.
        EXPECT_EQ(result.bits(), step.expected.bits()) << step.name;
    }
}

TEST_F(EngineTest, ALibraryStepOverItsOwnInputReadsTheWholeInput)
{
    Dib dib = NoiseDib(7, 5, 4);
    // The expected picture is made first because the next call overwrites its own input.
    const Dib expected = SepiaDib(dib);
    ASSERT_EQ(BQEffect_Sepia(dib, &dib), BQ_OK);
    EXPECT_EQ(dib.bits(), expected.bits());
}

// A large JPEG is decoded small for a thumbnail, yet the engine reports and
// fits by its true size, and the thumbnail matches one made from the full
// picture.
TEST_F(EngineTest, ShrinkOnLoadKeepsTheTrueSizeAndTheResult)
{
    const Dib photo = QuadrantDib(1600, 1200);
    const std::string path = dir.file("photo.jpg");
    // The last option is EXIF orientation 6, a quarter turn, so the stored 1600 x 1200 is shown as
    // 1200 x 1600.
    WriteFile(path, MakeJpeg(photo, {JpegKind::Baseline, 90, 6}));
    ASSERT_EQ(engine.LoadFile(path), 0);
    BitmapInfoHeader header;
    ASSERT_TRUE(engine.GetInfoHeader(header, ImageForm::Source));
    EXPECT_EQ(header.biWidth, 1200);  // upright: orientation 6 turns it
    EXPECT_EQ(header.biHeight, 1600);
    EXPECT_EQ(header.biBitCount, 24);
    ASSERT_EQ(engine.ConvertToSize(96, 96, ImageForm::Source, QL_SCALE_FIT), 0);
    const Dib thumbnail = current();
    // The header is read again after the conversion: a source decoded at reduced size for the
    // thumbnail must not change the size reported.
    ASSERT_EQ(engine.GetInfoHeader(header, ImageForm::Source), true);
    EXPECT_EQ(header.biWidth, 1200);

    const Dib* full = BQEffect_GetSrcBm();
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->width(), 1200);
    // The copy is taken before SetDib gives the engine a new source. With a plain bitmap as source
    // there is no JPEG to decode small, so the reference is scaled from all pixels.
    const Dib fullCopy = *full;
    ASSERT_EQ(engine.SetDib(&fullCopy), 0);
    ASSERT_EQ(engine.ConvertToSize(96, 96, ImageForm::Source, QL_SCALE_FIT), 0);
    const Dib reference = current();
    ASSERT_EQ(thumbnail.width(), 96);
    ASSERT_EQ(reference.width(), 96);
    // The two ways of scaling need not agree bit for bit. With a peak of 255, 30 dB allows a mean
    // squared error of about 65.
    EXPECT_GT(Psnr(thumbnail, reference), 30.0);
}

TEST_F(EngineTest, RefusesPicturesAboveThePixelLimit)
{
    // A BMP header claiming 20000 x 20000 pixels.
    std::string bmp = [] {
        const ByteBuffer b = EncodeBmp(GradientDib(4, 4));
        return std::string(b.begin(), b.end());
    }();
    // Width and height lie at offsets 18 and 22 in little-endian order. 20000 is 0x4E20, so 0x20
    // and 0x4E are written, and the upper two bytes are already zero from the size of 4.
    for (const std::size_t at : {std::size_t{18}, std::size_t{22}}) {
        bmp[at] = static_cast<char>(20000 & 0xFF);
        bmp[at + 1] = static_cast<char>(20000 >> 8);
    }
    WriteFile(dir.file("huge.bmp"), bmp);
    EXPECT_EQ(engine.LoadFile(dir.file("huge.bmp")), BQ_TOO_LARGE);
    EXPECT_FALSE(engine.IsLoaded());
}

// A free turn of a 10,000 x 10,000 picture would give 200 million pixels: it
// is refused before anything of that size is allocated.
TEST_F(EngineTest, RotationsBeyondThePixelLimitAreRefused)
{
    // At one bit per pixel the picture takes about 12.5 MB, and it is made before the limit
    // applies.
    const Dib large(10'000, 10'000, 1);
    ASSERT_EQ(engine.SetDib(&large), 0);
    const AllocationLimit limit(64 << 20);
    // The turned square has a side of about 14,142 pixels. The status tells the two refusals
    // apart: had the engine tried to allocate the result, the limit would have led to
    // BQ_OUT_OF_MEMORY instead.
    EXPECT_EQ(engine.Rotate(45.0, ImageForm::Source), BQ_TOO_LARGE);
}

// An allocation that fails anywhere in an operation is its failure status.
TEST_F(EngineTest, FailedAllocationsAreFailureStatuses)
{
    WriteBmp(dir.file("big.bmp"), GradientDib(2000, 1500));
    WriteFile(dir.file("big.jpg"), MakeJpeg(GradientDib(2000, 1500)));
    const Dib small = SolidDib(100, 100, kPicture);
    // The limit is 8,388,608 bytes, while 2000 x 1500 pixels at 24 bits need 9,000,000, so a full
    // decode just fails. The files and the small picture are made beforehand, as the limit would
    // hit them too.
    const AllocationLimit limit(8 << 20);
    const struct {
        const char* name;
        std::function<int()> call;
        int status;
    } cases[] = {
        {"enlarge",
         [&] {
             // The 100 x 100 picture fits easily; the enlarged one, 36,000,000 bytes at 24 bits,
             // does not.
             engine.SetDib(&small);
             return engine.Resize(4000, 3000, ImageForm::Source);
         },
         BQ_OUT_OF_MEMORY},
        {"decode a large BMP",
         [&] {
             // The status of LoadFile is not checked: the failure has to be reported by the
             // operation that needs the pixels.
             engine.LoadFile(dir.file("big.bmp"));
             return engine.Sepia(ImageForm::Source);
         },
         BQ_OUT_OF_MEMORY},
        {"decode a large JPEG to save it",
         [&] { return engine.ConvertFile(dir.file("big.jpg"), dir.file("out.png"), 3); },
         BQ_OUT_OF_MEMORY},
        {"turn a large JPEG",
         [&] {
             engine.LoadFile(dir.file("big.jpg"));
             return engine.Rotate(30.0, ImageForm::Source);
         },
         BQ_OUT_OF_MEMORY},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.call(), c.status) << c.name;
    EXPECT_FALSE(PathFileExists(dir.file("out.png")));
}

// Two threads each run load, convert and copy sequences under the lock;
// every result must be the size of its own thread's picture.
TEST_F(EngineTest, LockedSequencesDoNotInterleave)
{
    WriteBmp(dir.file("wide.bmp"), SolidDib(200, 100, kPicture));
    WriteBmp(dir.file("tall.bmp"), SolidDib(100, 200, kPicture));
    // The two pictures fit as 96 x 48 and 48 x 96, so the width alone tells whose picture a thread
    // got back.
    const auto run = [&](const std::string& name, int expectedWidth, int& failures) {
        for (int i = 0; i < 40; ++i) {
            // The lock is held for the whole sequence and released after each round, which gives
            // the other thread a chance to come in between rounds.
            const auto lock = engine.Lock();
            engine.LoadFile(dir.file(name));
            engine.ConvertToSize(96, 96, ImageForm::Source, QL_SCALE_FIT_INSIDE);
            const std::optional<Dib> dib = engine.CreateBitmapHandle(ImageForm::Current);
            // Failed loads or conversions are not checked one by one; they are counted here as a
            // missing bitmap or a wrong width.
            failures += !dib || dib->width() != expectedWidth;
        }
    };
    int wideFailures = 0, tallFailures = 0;
    // std::thread copies its arguments, so std::ref is needed for the count to reach tallFailures.
    // Each thread has a counter of its own, and the join below comes before either is read.
    std::thread other(run, "tall.bmp", 48, std::ref(tallFailures));
    run("wide.bmp", 96, wideFailures);
    other.join();
    EXPECT_EQ(wideFailures, 0);
    EXPECT_EQ(tallFailures, 0);
}

}  // namespace
