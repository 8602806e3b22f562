// The decoders and encoders: every BMP layout, JPEG kind and PNG colour type
// on small pictures made here, the EXIF orientations, and the refusals of
// corrupt, truncated and oversized files.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "imaging/bmpcodec.h"
#include "imaging/bqeffect.h"
#include "imaging/jpegcodec.h"
#include "imaging/picturecodec.h"
#include "imaging/pngcodec.h"
#include "picturefixtures.h"
#include "pngwriter.h"

namespace {

// The span borrows the string's storage without copying it, so the string must outlive every use
// of the span. A temporary passed inside a call is enough, since it lives until that call has
// returned.
ByteSpan Bytes(const std::string& s)
{
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Builds a string from byte values, zeros included. A string literal converted to std::string
// would stop at its first zero byte, which run-length streams and pixel rows are full of.
std::string Raw(std::initializer_list<int> bytes)
{
    std::string out;
    for (const int b : bytes)
        out += static_cast<char>(b);
    return out;
}

// Lays out 0x00RRGGBB colours as 24-bit pixels, blue first: 0x010203 becomes the bytes 03 02 01.
// No row padding is added here.
std::string Bgr(std::initializer_list<std::uint32_t> colours)
{
    std::string out;
    for (const std::uint32_t c : colours) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8 & 0xFF);
        out += static_cast<char>(c >> 16 & 0xFF);
    }
    return out;
}

// The casts keep only the low byte of each shift, so 0x112233 gives blue 0x33, green 0x22 and red
// 0x11, in the quad's member order.
RgbQuad Rgb(std::uint32_t c)
{
    return {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
            static_cast<std::uint8_t>(c >> 16), 0};
}

// One hand-made BMP with the picture it must decode to. Only the listed pixels are checked, so a
// case names those that would move or change colour if its layout were misread.
struct BmpCase {
    const char* name;
    // The initialisers run: header size, width, height (negative for top-down), bits per pixel,
    // compression, palette, channel masks, then the pixel data.
    BmpLayout layout;
    // The depth after decoding, which can differ from the stored one: 5-5-5 stays at 16 bits,
    // while 5-6-5 and the 32-bit files come out as 24.
    int bitCount;
    // (x, y, 0x00RRGGBB) expected after decoding, y from the top
    std::vector<std::tuple<int, int, std::uint32_t>> pixels;
};

// Uncompressed rows are listed from the top whatever the sign of the height, so the bottom-up and
// top-down 8-bit cases share the same rows and the same expected pixels. Run-length cases hold one
// stream instead, whose first line is the bottom row.
std::vector<BmpCase> BmpCases()
{
    const std::string w1 = {'\x40'};  // 1 bit: pixel 0 black, pixel 1 white
    // Multi-byte pixels are little-endian: in the 5-5-5 case 00 7C is 0x7C00, full red, and in the
    // 5-6-5 case E0 07 is 0x07E0, full green. In the alpha case black with alpha 0x80 over white
    // gives 255 - 128 = 127, or 0x7F. Alpha 0 means see-through only if some pixel of the file has
    // a non-zero alpha; the v5 case, where all are 0, keeps its colour.
    return {
        {"1bit",
         {40, 2, 2, 1, 0, {0x000000, 0xFFFFFF}, {}, {w1, std::string(1, '\x80')}},
         1,
         {{0, 0, 0x000000}, {1, 0, 0xFFFFFF}, {0, 1, 0xFFFFFF}, {1, 1, 0x000000}}},
        {"4bit",
         {40, 3, 1, 4, 0, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF}, {}, {Raw({0x12, 0x30})}},
         4,
         {{0, 0, 0xFF0000}, {1, 0, 0x00FF00}, {2, 0, 0x0000FF}}},
        {"8bit bottom-up",
         {40, 2, 2, 8, 0, {0x112233, 0x445566}, {}, {Raw({0, 1}), Raw({1, 0})}},
         8,
         {{0, 0, 0x112233}, {1, 0, 0x445566}, {0, 1, 0x445566}}},
        {"8bit top-down",
         {40, 2, -2, 8, 0, {0x112233, 0x445566}, {}, {Raw({0, 1}), Raw({1, 0})}},
         8,
         {{0, 0, 0x112233}, {1, 0, 0x445566}, {0, 1, 0x445566}}},
        {"16bit 5-5-5",
         {40, 2, 1, 16, 0, {}, {}, {Raw({0x00, 0x7C, 0x1F, 0x00})}},
         16,
         {{0, 0, 0xFF0000}, {1, 0, 0x0000FF}}},
        {"16bit 5-6-5 masks",
         {40, 2, 1, 16, 3, {}, {0xF800, 0x07E0, 0x001F}, {Raw({0xE0, 0x07, 0x00, 0xF8})}},
         24,
         {{0, 0, 0x00FF00}, {1, 0, 0xFF0000}}},
        {"24bit odd width",
         {40,
          3,
          2,
          24,
          0,
          {},
          {},
          {Bgr({0x010203, 0x040506, 0x070809}), Bgr({0xA0B0C0, 0xFFFFFF, 0x000000})}},
         24,
         {{0, 0, 0x010203}, {2, 0, 0x070809}, {0, 1, 0xA0B0C0}}},
        {"32bit plain",
         {40, 1, 1, 32, 0, {}, {}, {Raw({0x30, 0x20, 0x10, 0xFF})}},
         24,
         {{0, 0, 0x102030}}},
        {"32bit masks, red low",
         {40,
          1,
          1,
          32,
          3,
          {},
          {0x000000FF, 0x0000FF00, 0x00FF0000},
          {Raw({0x10, 0x20, 0x30, 0x00})}},
         24,
         {{0, 0, 0x102030}}},
        {"core header",
         {12, 2, 1, 24, 0, {}, {}, {Bgr({0x123456, 0x654321})}},
         24,
         {{0, 0, 0x123456}, {1, 0, 0x654321}}},
        {"v5 header masks inside",
         {124, 1, 1, 16, 3, {}, {0xF800, 0x07E0, 0x001F}, {Raw({0x1F, 0x00})}},
         24,
         {{0, 0, 0x0000FF}}},
        // Half-covered black lands half-way to white; see-through is white.
        {"v4 header with an alpha mask",
         {108,
          3,
          1,
          32,
          3,
          {},
          {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
          {Raw({0, 0, 0, 0x80, 0, 0, 0xFF, 0xFF, 0x30, 0x20, 0x10, 0x00})}},
         24,
         {{0, 0, 0x7F7F7F}, {1, 0, 0xFF0000}, {2, 0, 0xFFFFFF}}},
        {"40-byte header with alpha bit-fields",
         {40,
          2,
          1,
          32,
          6,
          {},
          {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
          {Raw({0x30, 0x20, 0x10, 0x00, 0x30, 0x20, 0x10, 0xFF})}},
         24,
         {{0, 0, 0xFFFFFF}, {1, 0, 0x102030}}},
        {"v5 header whose alpha values are all 0 is opaque",
         {124,
          1,
          1,
          32,
          3,
          {},
          {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
          {Raw({0x30, 0x20, 0x10, 0x00})}},
         24,
         {{0, 0, 0x102030}}},
        // Bottom row: a run of three 1s, a run of one 3, end of line; top
        // row: the absolute run 2 3 1 (padded), a run of one 2, end of picture.
        {"RLE8",
         {40,
          4,
          2,
          8,
          1,
          {0x000000, 0xFF0000, 0x00FF00, 0x0000FF},
          {},
          {Raw({3, 1, 1, 3, 0, 0, 0, 3, 2, 3, 1, 0, 1, 2, 0, 1})}},
         8,
         {{0, 0, 0x00FF00},
          {1, 0, 0x0000FF},
          {2, 0, 0xFF0000},
          {3, 0, 0x00FF00},
          {0, 1, 0xFF0000},
          {3, 1, 0x0000FF}}},
        // A run of 1 2 1, the absolute run 3 2 1, a skip of two rows up
        // (delta 0, 2) past the end: the rest keeps index 0.
        {"RLE4 with a delta",
         {40,
          6,
          2,
          4,
          2,
          {0x000000, 0xFF0000, 0x00FF00, 0x0000FF},
          {},
          {Raw({3, 0x12, 0, 3, 0x32, 0x10, 0, 2, 0, 2})}},
         4,
         {{0, 1, 0xFF0000},
          {1, 1, 0x00FF00},
          {3, 1, 0x0000FF},
          {5, 1, 0xFF0000},
          {0, 0, 0x000000}}},
    };
}

// Each file goes through the same two steps, header first and pixels second, and the depth
// announced by the first step must be the depth the second one delivers.
TEST(BmpDecoder, ReadsEveryLayout)
{
    for (const BmpCase& c : BmpCases()) {
        SCOPED_TRACE(c.name);
        const std::string file = BuildBmp(c.layout);
        PictureInfo info;
        ASSERT_EQ(ReadPictureInfo(Bytes(file), info), BQ_OK);
        Dib dib;
        // A minimum size of 0 x 0 asks for the picture at its full size.
        ASSERT_EQ(DecodePicture(Bytes(file), info, 0, 0, dib), BQ_OK);
        EXPECT_EQ(dib.width(), c.layout.width);
        // The sign of the stored height only tells the row order, so the decoded height is its
        // absolute value.
        EXPECT_EQ(dib.height(), std::abs(c.layout.height));
        EXPECT_EQ(dib.bitCount(), c.bitCount);
        EXPECT_EQ(info.bitCount, c.bitCount);
        for (const auto& [x, y, colour] : c.pixels)
            EXPECT_EQ(dib.pixel(x, y), Rgb(colour)) << x << "," << y;
    }
}

// Most cases damage one field of a valid file, so that the status can be traced to that field
// alone.
TEST(BmpDecoder, RefusesBrokenFiles)
{
    // Four 24-bit pixels fill 12 bytes, a multiple of 4, so these rows need no padding and the
    // pixel data is exactly 48 bytes.
    const BmpLayout good{40, 4, 4, 24, 0, {}, {}, std::vector<std::string>(4, Bgr({1, 2, 3, 4}))};
    const std::string file = BuildBmp(good);
    // Returns a fresh copy of the good file with four bytes overwritten, low byte first. Offsets
    // count from the start of the file, after whose 14-byte file header come the header size at
    // 14, width at 18, height at 22, bit count at 28 and compression at 30. Writing 7 at 28 also
    // clears the low half of the compression field, which is 0 already.
    const auto patched = [&](std::size_t at, std::uint32_t value) {
        std::string f = file;
        for (int i = 0; i < 4; ++i)
            f[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
        return f;
    };
    // The false sizes stay small enough to be refused as corrupt and not as too large: 5000 rows
    // of 12 bytes need 60,000 bytes, and four rows of 20,000 pixels need 240,000, against the 48
    // present. The 2000 x 2000 stream offers 3,002 bytes, 1,500 line ends and an end mark, for
    // four million pixels.
    const struct {
        const char* name;
        std::string bytes;
        int status;
    } cases[] = {
        {"empty", "", BQ_UNKNOWN_FORMAT},
        {"only the signature", "BM", BQ_UNKNOWN_FORMAT},
        {"cut in the header", file.substr(0, 30), BQ_CORRUPT},
        {"cut in the pixels", file.substr(0, file.size() - 5), BQ_CORRUPT},
        {"run-length flag on 24 bits", patched(30, 1), BQ_UNKNOWN_FORMAT},
        {"JPEG inside", patched(30, 4), BQ_UNSUPPORTED_COMPRESSION},
        {"run-length stream ending before its last row",
         BuildBmp({40, 4, 2, 8, 1, {0, 0xFFFFFF}, {}, {Raw({4, 1, 0, 0, 4, 1})}}), BQ_CORRUPT},
        {"run-length stream far too short for 2000 x 2000 pixels",
         BuildBmp(
             {40, 2000, 2000, 8, 1, {0, 0xFFFFFF}, {}, {std::string(3000, '\0') + Raw({0, 1})}}),
         BQ_CORRUPT},
        {"run-length rows stored top-down",
         BuildBmp({40, 4, -2, 8, 1, {0, 0xFFFFFF}, {}, {Raw({4, 1, 0, 1})}}), BQ_CORRUPT},
        {"zero width", patched(18, 0), BQ_CORRUPT},
        {"info header of 4 gigabytes", patched(14, 0xFFFFFFF0), BQ_CORRUPT},
        {"odd depth", patched(28, 7), BQ_UNKNOWN_FORMAT},
        {"claims more rows than it holds", patched(22, 5000), BQ_CORRUPT},
        {"claims wider rows than it holds", patched(18, 20000), BQ_CORRUPT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PictureInfo info;
        Dib dib;
        const int status = ReadPictureInfo(Bytes(c.bytes), info);
        // Either step may be the one that refuses. The decoder runs only if the header was
        // accepted, and otherwise the header's own status is compared.
        EXPECT_EQ(status == BQ_OK ? DecodeBmp(Bytes(c.bytes), dib) : status, c.status);
    }
    // 20000 x 20000 is refused for its size before anything else.
    std::string huge = patched(18, 20000);
    // The height is written by hand because patched() starts from the good file each time, so a
    // second call would lose the new width. 20000 is 0x4E20, stored as 20 4E 00 00.
    for (int i = 0; i < 4; ++i)
        huge[22 + static_cast<std::size_t>(i)] = static_cast<char>(20000 >> (8 * i));
    PictureInfo info;
    EXPECT_EQ(ReadPictureInfo(Bytes(huge), info), BQ_TOO_LARGE);
}

// Pins the file down byte by byte, then decodes it again. The byte checks are needed because a
// mistake shared by encoder and decoder would survive a round trip.
TEST(BmpEncoder, WritesTheUnitsLayout)
{
    Dib dib(3, 2, 24);
    dib.setPixel(0, 0, Rgb(0x112233));  // top left
    dib.setPixel(0, 1, Rgb(0x445566));  // bottom left
    const ByteBuffer file = EncodeBmp(dib);
    // A row of three 24-bit pixels takes 9 bytes, padded to 12, so the file is 14 + 40 + 24 = 78
    // bytes long.
    ASSERT_EQ(file.size(), 14u + 40 + 2 * 12);
    // The copy allows reads at offsets such as 2 that are not multiples of 4. It takes the bytes
    // in the machine's own order, so the expected values hold on a little-endian machine.
    const auto le32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        std::memcpy(&v, file.data() + at, 4);
        return v;
    };
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(le32(2), file.size());
    // The pixels start right after the two headers, 14 + 40, as a 24-bit picture has no palette
    // between them.
    EXPECT_EQ(le32(10), 54u);
    EXPECT_EQ(le32(14), 40u);
    EXPECT_EQ(le32(18), 3u);
    EXPECT_EQ(le32(22), 2u);  // positive: bottom-up
    EXPECT_EQ(file[28], 24);
    EXPECT_EQ(le32(30), 0u);
    // The size of the pixel data counts the padding: two rows of 12 bytes.
    EXPECT_EQ(le32(34), 24u);
    // The first row in the file is the bottom one; rows padded to 12 bytes.
    EXPECT_EQ(file[54], 0x66);
    EXPECT_EQ(file[56], 0x44);
    // The second stored row begins at 54 + 12 = 66 and holds the top left pixel 0x112233 as 33 22
    // 11.
    EXPECT_EQ(file[66], 0x33);
    EXPECT_EQ(file[68], 0x11);

    Dib back;
    ASSERT_EQ(DecodeBmp(file, back), BQ_OK);
    EXPECT_EQ(back.bits(), dib.bits());
}

TEST(BmpEncoder, KeepsPalettedDepths)
{
    Dib dib(5, 3, 4);
    dib.setPalette({Rgb(0x000000), Rgb(0xFF8000), Rgb(0x0080FF)});
    // The buffer starts with the bottom row, and the high half of a byte is the left pixel. 0x12
    // therefore sets pixel 0 to index 1 and pixel 1 to index 2 in row 2, the last of three, where
    // the checks below look.
    dib.bits()[0] = 0x12;
    Dib back;
    ASSERT_EQ(DecodeBmp(EncodeBmp(dib), back), BQ_OK);
    EXPECT_EQ(back.bitCount(), 4);
    EXPECT_EQ(back.palette(), dib.palette());
    EXPECT_EQ(back.pixel(0, 2), Rgb(0xFF8000));
    EXPECT_EQ(back.pixel(1, 2), Rgb(0x0080FF));
}

// Quadrant centres of a w x h picture: top left, top right, bottom left, bottom right.
void ExpectQuadrants(const Dib& dib, RgbQuad tl, RgbQuad tr, RgbQuad bl, RgbQuad br, int delta)
{
    // The samples sit at one and three quarters of each side, far from the borders between
    // quadrants, where JPEG compression blurs the colours. For 64 x 32 they are (16, 8), (48, 8),
    // (16, 24) and (48, 24).
    const int w = dib.width(), h = dib.height();
    EXPECT_TRUE(NearColor(dib.pixel(w / 4, h / 4), tl, delta));
    EXPECT_TRUE(NearColor(dib.pixel(3 * w / 4, h / 4), tr, delta));
    EXPECT_TRUE(NearColor(dib.pixel(w / 4, 3 * h / 4), bl, delta));
    EXPECT_TRUE(NearColor(dib.pixel(3 * w / 4, 3 * h / 4), br, delta));
}

// Reads the header and then the pixels, as the cases above do. The checks are EXPECT and not
// ASSERT because ASSERT cannot be used in a function that returns a value. After a failure the
// picture is still returned, so callers that depend on its size assert it themselves.
Dib DecodeWhole(const std::string& file, int minWidth = 0, int minHeight = 0)
{
    PictureInfo info;
    Dib dib;
    EXPECT_EQ(ReadPictureInfo(Bytes(file), info), BQ_OK);
    EXPECT_EQ(DecodePicture(Bytes(file), info, minWidth, minHeight, dib), BQ_OK);
    return dib;
}

TEST(JpegDecoder, ReadsEveryKind)
{
    const Dib picture = QuadrantDib(64, 32);
    for (const JpegKind kind : {JpegKind::Baseline, JpegKind::Progressive, JpegKind::Cmyk}) {
        SCOPED_TRACE(static_cast<int>(kind));
        const Dib dib = DecodeWhole(MakeJpeg(picture, {kind}));
        ASSERT_EQ(dib.width(), 64);
        ASSERT_EQ(dib.height(), 32);
        EXPECT_EQ(dib.bitCount(), 24);
        // JPEG is lossy, and the CMYK file also passes through a colour conversion, so the colours
        // are compared with a tolerance.
        ExpectQuadrants(dib, kRed, kGreen, kBlue, kWhite, 12);
    }
}

TEST(JpegDecoder, GreyPicturesAreEightBitGrey)
{
    const Dib picture = QuadrantDib(32, 32, kBlack, kWhite, Rgb(0x808080), kBlack);
    const std::string file = MakeJpeg(picture, {JpegKind::Grey});
    PictureInfo info;
    ASSERT_EQ(ReadPictureInfo(Bytes(file), info), BQ_OK);
    // The header alone must already announce 8 bits, before any pixel is decoded.
    EXPECT_EQ(info.bitCount, 8);
    const Dib dib = DecodeWhole(file);
    EXPECT_EQ(dib.bitCount(), 8);
    ExpectQuadrants(dib, kBlack, kWhite, Rgb(0x808080), kBlack, 6);
    // The 24-bit copy must show the same greys as the 8-bit picture it was made from.
    const Dib rgb = dib.toRgb24();
    EXPECT_EQ(rgb.bitCount(), 24);
    ExpectQuadrants(rgb, kBlack, kWhite, Rgb(0x808080), kBlack, 6);
}

// The stored picture for each EXIF orientation whose upright form is the
// standard quadrant picture, 64 x 32.
TEST(JpegDecoder, TurnsPicturesUprightByExifOrientation)
{
    const RgbQuad R = kRed, G = kGreen, B = kBlue, W = kWhite;
    // Orientations 5 to 8 swap the sides, so their stored pictures are 32 x 64. Take orientation
    // 6, stored as G W over R B: a quarter turn clockwise brings the left column, read from the
    // bottom, to the top as R G, and the right column below it as B W.
    const struct {
        int orientation;
        int width, height;  // as stored
        RgbQuad tl, tr, bl, br;
    } cases[] = {
        {1, 64, 32, R, G, B, W}, {2, 64, 32, G, R, W, B}, {3, 64, 32, W, B, G, R},
        {4, 64, 32, B, W, R, G}, {5, 32, 64, R, B, G, W}, {6, 32, 64, G, W, R, B},
        {7, 32, 64, W, G, B, R}, {8, 32, 64, B, R, W, G},
    };
    // EXIF data may be in either byte order, and the orientation must be read correctly from both.
    for (const bool bigEndian : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "orientation " << c.orientation << " big-endian " << bigEndian);
            const Dib stored = QuadrantDib(c.width, c.height, c.tl, c.tr, c.bl, c.br);
            const std::string file =
                MakeJpeg(stored, {JpegKind::Baseline, 95, c.orientation, bigEndian});
            PictureInfo info;
            ASSERT_EQ(ReadPictureInfo(Bytes(file), info), BQ_OK);
            // The reported size is that of the upright picture, so for orientations 5 to 8 the
            // stored sides are already exchanged here.
            EXPECT_EQ(info.width, 64);
            EXPECT_EQ(info.height, 32);
            const Dib dib = DecodeWhole(file);
            ASSERT_EQ(dib.width(), 64);
            ASSERT_EQ(dib.height(), 32);
            ExpectQuadrants(dib, R, G, B, W, 12);
        }
    }
}

TEST(JpegDecoder, ShrinksOnLoadToTheSizeAsked)
{
    const std::string file = MakeJpeg(QuadrantDib(800, 600));
    PictureInfo info;
    ASSERT_EQ(ReadPictureInfo(Bytes(file), info), BQ_OK);
    // The scale is the largest of 8, 4, 2 and 1 that leaves both sides at least as long as asked.
    // At 1/8 the picture is 100 x 75, so 100 x 75 still gets 8 but 101 x 75 needs 4. For 300 x 150
    // a quarter is only 200 wide, which leaves 2, and 444 is more than half of 800, which leaves
    // 1. Asking for 0 x 0 means full size, not the smallest.
    const struct {
        int minWidth, minHeight, scale;
    } cases[] = {{96, 72, 8}, {100, 75, 8}, {101, 75, 4}, {300, 150, 2}, {444, 240, 1}, {0, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minWidth << "x" << c.minHeight);
        EXPECT_EQ(JpegScaleFor(info, c.minWidth, c.minHeight), c.scale);
        const Dib dib = DecodeWhole(file, c.minWidth, c.minHeight);
        // Both 800 and 600 divide evenly by 8, so no scale brings in rounding of the size.
        EXPECT_EQ(dib.width(), 800 / c.scale);
        EXPECT_EQ(dib.height(), 600 / c.scale);
        ExpectQuadrants(dib, kRed, kGreen, kBlue, kWhite, 12);
    }
}

TEST(JpegDecoder, RefusesTruncatedAndCorruptFiles)
{
    const std::string file = MakeJpeg(GradientDib(64, 64));
    std::string zeroedScan = file;
    // In compressed scan data an FF byte stands for itself only when 00 follows, so a stretch of
    // FF bytes reads as markers. The offset has to fall inside the scan, and the file must hold at
    // least 740 bytes for this write to stay within it.
    std::memset(zeroedScan.data() + 700, 0xFF, 40);
    std::string hugeClaim = file;
    // SOF0 height and width fields set to 20000 x 20000.
    const std::size_t sof = hugeClaim.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    // After the two marker bytes come a two-byte length and one byte of precision, which puts the
    // height at 5 and the width at 7, both high byte first. 20000 is 0x4E20, so 4E goes to 5 and
    // 7, and 20 to 6 and 8.
    hugeClaim[sof + 5] = hugeClaim[sof + 7] = static_cast<char>(20000 >> 8);
    hugeClaim[sof + 6] = hugeClaim[sof + 8] = static_cast<char>(20000 & 0xFF);
    // The same fields set to 8000, or 0x1F40, claim 64 million pixels while the scan still holds
    // those of a 64 x 64 picture.
    std::string bigClaim = hugeClaim;
    bigClaim[sof + 5] = bigClaim[sof + 7] = static_cast<char>(8000 >> 8);
    bigClaim[sof + 6] = bigClaim[sof + 8] = static_cast<char>(8000 & 0xFF);

    const struct {
        const char* name;
        std::string bytes;
        int status;
    } cases[] = {
        {"cut in the header", file.substr(0, 100), BQ_CORRUPT},
        {"cut in the scan", file.substr(0, file.size() / 2), BQ_CORRUPT},
        {"markers in the scan", zeroedScan, BQ_CORRUPT},
        // Shown at 1/8, 20,000 x 20,000 pixels would fit: the data decides.
        {"20,000 x 20,000 pixels without their data", hugeClaim, BQ_CORRUPT},
        {"more pixels than its data can hold", bigClaim, BQ_CORRUPT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PictureInfo info;
        Dib dib;
        const int status = ReadPictureInfo(Bytes(c.bytes), info);
        // Scale 1 asks for full size. As with the BMP files, the decoder is reached only if the
        // header was accepted.
        EXPECT_EQ(status == BQ_OK ? DecodeJpeg(Bytes(c.bytes), 1, dib) : status, c.status);
    }
}

// Every scanline is there when only the end-of-image marker is missing: the
// picture decodes to exactly what the whole file gives, at every scale. A
// progressive file cut after a whole scan lacks the scans that follow.
TEST(JpegDecoder, FilesLackingOnlyTheirEndMarkerDecodeWhole)
{
    const Dib picture = GradientDib(96, 64);
    for (const JpegKind kind :
         {JpegKind::Baseline, JpegKind::Progressive, JpegKind::Grey, JpegKind::Cmyk}) {
        SCOPED_TRACE(static_cast<int>(kind));
        const std::string file = MakeJpeg(picture, {kind});
        // Makes sure the last two bytes are the end marker, so that the cut below removes nothing
        // else.
        ASSERT_EQ(file.substr(file.size() - 2), "\xFF\xD9");
        const std::string noMarker = file.substr(0, file.size() - 2);
        for (const int scale : {1, 8}) {
            Dib whole, cut;
            ASSERT_EQ(DecodeJpeg(Bytes(file), scale, whole), BQ_OK);
            ASSERT_EQ(DecodeJpeg(Bytes(noMarker), scale, cut), BQ_OK);
            EXPECT_EQ(cut.bits(), whole.bits());
        }
        // Three bytes take the last byte of the scan along with the marker, and that is already a
        // loss the decoder must report.
        Dib dib;
        EXPECT_EQ(DecodeJpeg(Bytes(file.substr(0, file.size() - 3)), 1, dib), BQ_CORRUPT);
    }
    const std::string progressive = MakeJpeg(picture, {JpegKind::Progressive});
    // Finds the start of the last scan. The search cannot stop inside compressed data, where an FF
    // byte is followed by 00 or a restart marker. What comes before is a run of complete scans, so
    // only the missing refinement can give the cut away.
    const std::size_t lastScan = progressive.rfind("\xFF\xDA");
    ASSERT_NE(lastScan, std::string::npos);
    Dib dib;
    EXPECT_EQ(DecodeJpeg(Bytes(progressive.substr(0, lastScan)), 1, dib), BQ_CORRUPT);
}

TEST(JpegEncoder, WritesBaselineAtTheQualityAsked)
{
    const Dib picture = GradientDib(96, 64);
    ByteBuffer high, low;
    ASSERT_EQ(EncodeJpeg(picture, 95, high), BQ_OK);
    ASSERT_EQ(EncodeJpeg(picture, 30, low), BQ_OK);
    EXPECT_LT(low.size(), high.size());
    // A string copy lets the two-byte frame markers be searched for in the encoded bytes.
    const std::string text(high.begin(), high.end());
    EXPECT_NE(text.find("\xFF\xC0"), std::string::npos);  // baseline frame
    EXPECT_EQ(text.find("\xFF\xC2"), std::string::npos);  // no progressive frame
    Dib back;
    ASSERT_EQ(DecodeJpeg(high, 1, back), BQ_OK);
    EXPECT_GT(Psnr(back, picture), 35.0);
}

// PNG files written with libpng's simplified interface.
std::string MakePng(std::uint32_t format, int width, int height,
                    const std::vector<std::uint8_t>& pixels,
                    const std::vector<std::uint8_t>& colormap = {}, int entries = 0)
{
    // The simplified interface needs the structure zeroed and its version set before any call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    image.colormap_entries = static_cast<png_uint_32>(entries);
    // The first call has no buffer and only stores the size needed; the second writes the file
    // into a string of that size. A row stride of 0 means tightly packed rows, and the 0 before
    // the pixels keeps 16-bit input at 16 bits.
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0,
                              colormap.empty() ? nullptr : colormap.data());
    std::string out(size, '\0');
    EXPECT_NE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0,
                                        colormap.empty() ? nullptr : colormap.data()),
              0);
    // The second call leaves the number of bytes really written in size, and the string is cut to
    // it.
    out.resize(size);
    return out;
}

TEST(PngDecoder, ReadsEveryColourType)
{
    // One opaque red and one opaque blue pixel. Samples of 0 and 65535 are the same in linear and
    // gamma-encoded values, so the expected colours do not depend on that conversion.
    const std::vector<std::uint8_t> rgba16 = [] {
        // 16-bit linear samples, stored as native 16-bit words.
        std::vector<std::uint16_t> words = {65535, 0, 0, 65535, 0, 0, 65535, 65535};
        std::vector<std::uint8_t> bytes(words.size() * 2);
        std::memcpy(bytes.data(), words.data(), bytes.size());
        return bytes;
    }();
    // Only grey without alpha stays at 8 bits; the kinds with transparency become 24-bit, drawn
    // over white. In the palette case entry 0 is see-through and entry 1 opaque green, so the
    // indices 1, 0 give green, then white.
    const struct {
        const char* name;
        std::string file;
        int bitCount;
        RgbQuad first, second;
    } cases[] = {
        {"grey", MakePng(PNG_FORMAT_GRAY, 2, 1, {0, 200}), 8, kBlack, Rgb(0xC8C8C8)},
        {"grey with alpha", MakePng(PNG_FORMAT_GA, 2, 1, {0, 0, 0, 255}), 24, kWhite, kBlack},
        {"colour", MakePng(PNG_FORMAT_RGB, 2, 1, {255, 0, 0, 0, 0, 255}), 24, kRed, kBlue},
        {"colour with alpha", MakePng(PNG_FORMAT_RGBA, 2, 1, {255, 0, 0, 255, 0, 0, 255, 0}), 24,
         kRed, kWhite},
        {"16-bit", MakePng(PNG_FORMAT_LINEAR_RGB_ALPHA, 2, 1, rgba16), 24, kRed, kBlue},
        {"palette with a see-through entry",
         MakePng(PNG_FORMAT_RGBA_COLORMAP, 2, 1, {1, 0}, {0, 0, 0, 0, 0, 255, 0, 255}, 2), 24,
         kGreen, kWhite},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PictureInfo info;
        ASSERT_EQ(ReadPictureInfo(Bytes(c.file), info), BQ_OK);
        EXPECT_EQ(info.bitCount, c.bitCount);
        const Dib dib = DecodeWhole(c.file);
        EXPECT_EQ(dib.bitCount(), c.bitCount);
        EXPECT_TRUE(NearColor(dib.pixel(0, 0), c.first, 1));
        EXPECT_TRUE(NearColor(dib.pixel(1, 0), c.second, 1));
    }
}

// Interlacing changes only the order in which the rows are stored: an
// interlaced 16-bit file decodes to exactly the pixels of its plain twin.
TEST(PngDecoder, SixteenBitInterlacedFilesMatchTheirPlainTwins)
{
    // Neither side is a multiple of 8, the size of the interlacing block, so the passes end in
    // partly filled blocks at the right and bottom edges.
    const int width = 61, height = 37;
    const struct {
        const char* name;
        int colourType;
        int channels;
        int bitCount;
    } cases[] = {
        {"RGB", PNG_COLOR_TYPE_RGB, 3, 24},
        {"grey", PNG_COLOR_TYPE_GRAY, 1, 8},
        {"RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 4, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The factors vary both bytes of the samples, and the cast wraps them at 65536, so
        // misplaced pixels or swapped bytes change the result. The fourth channel, alpha, varies
        // as well, which takes blending into the comparison.
        std::vector<std::uint16_t> samples;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int k = 0; k < c.channels; ++k)
                    samples.push_back(static_cast<std::uint16_t>((x * 1031 + y * 7919 + k * 15013) *
                                                                 (k == 3 ? 3 : 1)));
        const Dib plain = DecodeWhole(PngBytes(c.colourType, width, height, samples, false));
        const Dib interlaced = DecodeWhole(PngBytes(c.colourType, width, height, samples, true));
        ASSERT_EQ(plain.bitCount(), c.bitCount);
        ASSERT_EQ(interlaced.bitCount(), c.bitCount);
        EXPECT_EQ(interlaced.bits(), plain.bits());
        // Blending over white changes the colours of the RGBA file, so its stored sample cannot be
        // compared directly.
        if (c.channels == 4)
            continue;
        // Opaque pixels: the first sample of row 1, reduced to 8 bits with rounding.
        const std::uint16_t first = samples[static_cast<std::size_t>(width * c.channels)];
        // The sample for x = 0, y = 1 is 7919, which rounds to 31. Merely dropping its low byte
        // would give 30, so the check tells the two apart.
        const auto reduced = static_cast<std::uint8_t>((first * 255u + 32767u) / 65535u);
        EXPECT_EQ(interlaced.pixel(0, 1).rgbRed, reduced);
    }
}

// Half-covered black over white is mid-grey in the stored values, as viewers
// show it, whatever the colour type carries the transparency.
TEST(PngDecoder, TransparencyIsDrawnOverWhiteInStoredValues)
{
    // Alpha 128 over white gives 255 - 128 = 127, within 1 of the expected 128; blending in linear
    // light would come out much brighter. 0x8080 is 128 x 257, the same coverage in 16 bits.
    const struct {
        const char* name;
        std::string file;
    } cases[] = {
        {"RGBA", MakePng(PNG_FORMAT_RGBA, 1, 1, {0, 0, 0, 128})},
        {"grey with alpha", MakePng(PNG_FORMAT_GA, 1, 1, {0, 128})},
        {"palette", MakePng(PNG_FORMAT_RGBA_COLORMAP, 1, 1, {0}, {0, 0, 0, 128}, 1)},
        {"16-bit RGBA", PngBytes(PNG_COLOR_TYPE_RGB_ALPHA, 1, 1,
                                 std::vector<std::uint16_t>{0, 0, 0, 0x8080}, false)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Dib dib = DecodeWhole(c.file);
        // The conversion to int prints the red value as a number, where a byte would appear as a
        // character.
        EXPECT_TRUE(NearColor(dib.pixel(0, 0), Rgb(0x808080), 1)) << int{dib.pixel(0, 0).rgbRed};
    }
}

TEST(PngDecoder, RefusesTruncatedFiles)
{
    const ByteBuffer file = [] {
        ByteBuffer out;
        EncodePng(GradientDib(64, 64), out);
        return out;
    }();
    // The cuts leave the signature alone, a file that stops soon after its header chunk, half a
    // file, and one without its 12-byte end chunk and the last checksum byte of the chunk before
    // it.
    for (const std::size_t cut :
         {std::size_t{8}, std::size_t{40}, file.size() / 2, file.size() - 13}) {
        SCOPED_TRACE(cut);
        const ByteSpan part(file.data(), cut);
        PictureInfo info;
        Dib dib;
        const int status = ReadPictureInfo(part, info);
        // Any refusal will do here, from either step; the exact status is left open.
        EXPECT_NE(status == BQ_OK ? DecodePng(part, dib) : status, BQ_OK);
    }
}

// PNG is lossless, so the buffers must match exactly and no tolerance is given. A row of 37 pixels
// is 111 bytes, not a multiple of 4, so a mix-up between padded and packed rows would shift the
// pixels.
TEST(PngEncoder, RoundTripsExactly)
{
    const Dib picture = GradientDib(37, 11);
    ByteBuffer file;
    ASSERT_EQ(EncodePng(picture, file), BQ_OK);
    Dib back;
    ASSERT_EQ(DecodePng(file, back), BQ_OK);
    EXPECT_EQ(back.bits(), picture.bits());
}

}  // namespace
