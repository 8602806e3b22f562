// Decoding straight to a smaller size: every layout the decoders read gives,
// row by row into the resampler, exactly the picture that resampling the
// whole decode gives, from memory and from a file read a piece at a time.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "imaging/bmpcodec.h"
#include "imaging/bqeffect.h"
#include "imaging/bytesource.h"
#include "imaging/picturecodec.h"
#include "imaging/pixelops.h"
#include "picturefixtures.h"
#include "pngwriter.h"
#include "tempdir.h"

namespace {

constexpr int kWidth = 150;
constexpr int kHeight = 90;

// The rows of a BMP of kWidth x kHeight, each pixel's bytes made by fn(x, y).
std::vector<std::string> Rows(const std::function<std::string(int, int)>& fn)
{
    std::vector<std::string> rows;
    for (int y = 0; y < kHeight; ++y) {
        std::string row;
        for (int x = 0; x < kWidth; ++x)
            row += fn(x, y);
        rows.push_back(row);
    }
    return rows;
}

std::string Bytes(std::initializer_list<unsigned> values)
{
    std::string out;
    for (const unsigned v : values)
        out += static_cast<char>(v);
    return out;
}

std::vector<std::uint32_t> Palette(int entries)
{
    std::vector<std::uint32_t> palette;
    for (int i = 0; i < entries; ++i)
        palette.push_back(static_cast<std::uint32_t>(i * 0x010101 * 7 + i * 13) & 0xFFFFFF);
    return palette;
}

// Rows of packed indices of `bits` bits, index(x, y) each.
std::vector<std::string> IndexRows(unsigned bits,
                                   const std::function<unsigned(unsigned, unsigned)>& index)
{
    std::vector<std::string> rows;
    for (unsigned y = 0; y < unsigned{kHeight}; ++y) {
        std::string row((kWidth * bits + 7) / 8, '\0');
        for (unsigned x = 0; x < unsigned{kWidth}; ++x) {
            const unsigned bit = x * bits;
            row[bit / 8] |= static_cast<char>(index(x, y) << (8 - bits - bit % 8));
        }
        rows.push_back(row);
    }
    return rows;
}

// A run-length stream of runs, absolute runs, deltas that skip pixels and
// rows, and an end of picture before the last row.
std::string RunLengthStream()
{
    std::string stream;
    for (int row = 0; row < kHeight - 5; ++row) {
        if (row % 17 == 3) {
            stream += Bytes({0, 2, 7, 2});  // 7 across, 2 rows up
            row += 1;
            stream += Bytes({9, static_cast<unsigned>(row % 4)});
        } else {
            for (int x = 0; x < kWidth - 10; x += 10)
                stream += Bytes({10, static_cast<unsigned>((x / 10 + row) % 4)});
            stream += Bytes({0, 4, 1, 2, 3, 0});  // absolute run of four
        }
        stream += Bytes({0, 0});
    }
    return stream + Bytes({0, 1});
}

// An 8-bit PNG of kWidth x kHeight.
std::string Png(int colourType, int channels, bool interlaced)
{
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int k = 0; k < channels; ++k)
                pixels.push_back(static_cast<std::uint8_t>(x * (k + 1) + y * (3 - k) + k * 60));
    return PngBytes(colourType, kWidth, kHeight, pixels, interlaced);
}

struct Picture {
    const char* name;
    std::string file;
    // A JPEG turned by its orientation is resampled before it is turned,
    // which rounds some values the other way.
    int tolerance = 0;
};

std::vector<Picture> Pictures()
{
    const Dib gradient = GradientDib(kWidth, kHeight);
    const auto bgr = [](int x, int y) {
        return Bytes({static_cast<unsigned>(x ^ y) & 255, static_cast<unsigned>(y) * 2,
                      static_cast<unsigned>(x)});
    };
    const auto alpha = [](int x, int y) {
        return Bytes({static_cast<unsigned>(x), static_cast<unsigned>(y),
                      static_cast<unsigned>(x + y) & 255, static_cast<unsigned>(x * 5) & 255});
    };
    const ByteBuffer bmp = EncodeBmp(gradient);
    return {
        {"BMP 24-bit bottom-up", std::string(bmp.begin(), bmp.end())},
        {"BMP 24-bit top-down", BuildBmp({40, kWidth, -kHeight, 24, 0, {}, {}, Rows(bgr)})},
        {"BMP 8-bit",
         BuildBmp({40,
                   kWidth,
                   kHeight,
                   8,
                   0,
                   Palette(256),
                   {},
                   IndexRows(8, [](unsigned x, unsigned y) { return (x * 7 + y * 3) & 255u; })})},
        {"BMP 4-bit",
         BuildBmp({40,
                   kWidth,
                   kHeight,
                   4,
                   0,
                   Palette(16),
                   {},
                   IndexRows(4, [](unsigned x, unsigned y) { return (x / 3 + y) & 15u; })})},
        {"BMP 1-bit",
         BuildBmp({40,
                   kWidth,
                   kHeight,
                   1,
                   0,
                   Palette(2),
                   {},
                   IndexRows(1, [](unsigned x, unsigned y) { return (x / 5 + y / 3) & 1u; })})},
        {"BMP 16-bit 5-5-5",
         BuildBmp(
             {40, kWidth, kHeight, 16, 0, {}, {}, Rows([](int x, int y) {
                  return Bytes({static_cast<unsigned>(x) & 255, static_cast<unsigned>(y) & 127});
              })})},
        {"BMP 32-bit with an alpha mask",
         BuildBmp({108,
                   kWidth,
                   kHeight,
                   32,
                   3,
                   {},
                   {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
                   Rows(alpha)})},
        {"BMP RLE8", BuildBmp({40, kWidth, kHeight, 8, 1, Palette(4), {}, {RunLengthStream()}})},
        {"PNG RGB", Png(PNG_COLOR_TYPE_RGB, 3, false)},
        {"PNG grey", Png(PNG_COLOR_TYPE_GRAY, 1, false)},
        {"PNG RGBA", Png(PNG_COLOR_TYPE_RGB_ALPHA, 4, false)},
        {"PNG RGB interlaced", Png(PNG_COLOR_TYPE_RGB, 3, true)},
        {"PNG grey interlaced", Png(PNG_COLOR_TYPE_GRAY, 1, true)},
        {"PNG RGBA interlaced", Png(PNG_COLOR_TYPE_RGB_ALPHA, 4, true)},
        {"JPEG", MakeJpeg(gradient)},
        {"JPEG grey", MakeJpeg(gradient, {JpegKind::Grey})},
        {"JPEG progressive", MakeJpeg(gradient, {JpegKind::Progressive})},
        {"JPEG CMYK", MakeJpeg(gradient, {JpegKind::Cmyk})},
        {"JPEG turned by EXIF", MakeJpeg(gradient, {JpegKind::Baseline, 95, 6}), 1},
        {"JPEG mirrored by EXIF", MakeJpeg(gradient, {JpegKind::Baseline, 95, 2}), 1},
    };
}

ByteSpan Span(const std::string& s)
{
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(DecodeToSize, GivesTheWholeDecodeResampled)
{
    TempDir dir;
    const std::string path = dir.file("picture");
    // Smaller both ways, much smaller, the same size, and smaller one way
    // but larger the other.
    const std::pair<int, int> sizes[] = {{96, 58}, {13, 7}, {kWidth, kHeight}, {40, 120}};
    for (const Picture& picture : Pictures()) {
        SCOPED_TRACE(picture.name);
        PictureInfo info;
        ASSERT_EQ(ReadPictureInfo(Span(picture.file), info), BQ_OK);
        WriteFile(path, picture.file);
        for (const auto& [width, height] : sizes) {
            SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
            Dib whole;
            ASSERT_EQ(DecodePicture(Span(picture.file), info, width, height, whole), BQ_OK);
            const Dib expected = ResampleDib(whole, width, height);
            ByteSource memory(Span(picture.file)), file;
            ASSERT_TRUE(file.open(path));
            for (ByteSource* source : {&memory, &file}) {
                Dib resized;
                ASSERT_EQ(DecodePictureResized(*source, info, width, height, resized), BQ_OK);
                ASSERT_EQ(resized.width(), width);
                ASSERT_EQ(resized.height(), height);
                const char* from = source == &file ? "file" : "memory";
                if (picture.tolerance == 0)
                    EXPECT_EQ(resized.bits(), expected.bits()) << from;
                else
                    EXPECT_LE(MaxDifference(resized, expected), picture.tolerance) << from;
            }
        }
    }
}

// A file that shrinks after it was opened (a card pulled out, a file
// rewritten) fails to decode; it never decodes as what is left of it.
TEST(DecodeToSize, AFileCutShortAfterOpeningFails)
{
    TempDir dir;
    const std::string path = dir.file("picture");
    for (const Picture& picture : Pictures()) {
        SCOPED_TRACE(picture.name);
        WriteFile(path, picture.file);
        ByteSource file;
        ASSERT_TRUE(file.open(path));
        PictureInfo info;
        ASSERT_EQ(ReadPictureInfo(file, info), BQ_OK);
        ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(picture.file.size() / 2)), 0);
        Dib whole, resized;
        EXPECT_NE(DecodePicture(file, info, 0, 0, whole), BQ_OK);
        EXPECT_NE(DecodePictureResized(file, info, 20, 10, resized), BQ_OK);
    }
}

}  // namespace
