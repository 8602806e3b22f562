// The effect engine against files made to hurt it: sizes that claim more
// memory than the picture holds, compressed data that never ends, profiles
// and markers too large, and pictures cut short after loading.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <zlib.h>

#include <string>

#include "allocationlimit.h"
#include "enginetest.h"
#include "imaging/bmpcodec.h"
#include "imaging/bqeffect.h"
#include "imaging/jpegcodec.h"
#include "picturefixtures.h"
#include "util/fileutil.h"

namespace {

// The peak memory of this process, in KiB.
long PeakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A PNG file: the signature, the header and the chunks given, and the end.
std::string PngChunk(const std::string& type, const std::string& data)
{
    std::string chunk;
    for (const int shift : {24, 16, 8, 0})
        chunk += static_cast<char>(data.size() >> shift & 0xFF);
    chunk += type + data;
    const auto* bytes = reinterpret_cast<const Bytef*>(chunk.data() + 4);
    const uLong crc = crc32(0, bytes, static_cast<uInt>(chunk.size() - 4));
    for (const int shift : {24, 16, 8, 0})
        chunk += static_cast<char>(crc >> shift & 0xFF);
    return chunk;
}

std::string BigEndian32(std::uint32_t value)
{
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16 & 0xFF),
            static_cast<char>(value >> 8 & 0xFF), static_cast<char>(value & 0xFF)};
}

// An 8-bit RGB PNG of the size claimed, with these chunks between its
// header and its end.
std::string MakePng(std::uint32_t width, std::uint32_t height, const std::string& chunks,
                    bool interlaced = false)
{
    const std::string header = BigEndian32(width) + BigEndian32(height) +
                               std::string{8, 2, 0, 0, static_cast<char>(interlaced ? 1 : 0)};
    return std::string("\x89PNG\r\n\x1A\n", 8) + PngChunk("IHDR", header) + chunks +
           PngChunk("IEND", "");
}

// `bytes` zero bytes, deflated a megabyte at a time.
std::string Deflated(std::size_t bytes)
{
    std::vector<Bytef> zeros(1 << 20), chunk(1 << 16);
    z_stream stream{};
    deflateInit(&stream, 9);
    std::string out;
    int result = Z_OK;
    while (result != Z_STREAM_END) {
        if (stream.avail_in == 0 && bytes > 0) {
            stream.next_in = zeros.data();
            stream.avail_in = static_cast<uInt>(std::min(bytes, zeros.size()));
            bytes -= stream.avail_in;
        }
        stream.next_out = chunk.data();
        stream.avail_out = static_cast<uInt>(chunk.size());
        result = deflate(&stream, bytes == 0 ? Z_FINISH : Z_NO_FLUSH);
        out.append(reinterpret_cast<const char*>(chunk.data()), chunk.size() - stream.avail_out);
    }
    deflateEnd(&stream);
    return out;
}

// The bytes of an interlaced RGB picture's rows before they are deflated:
// each row of each of the seven passes, with its filter byte.
std::size_t InterlacedRowBytes(std::size_t width, std::size_t height)
{
    constexpr std::size_t passes[7][4] = {{0, 0, 8, 8}, {0, 4, 8, 8}, {4, 0, 8, 4}, {0, 2, 4, 4},
                                          {2, 0, 4, 2}, {0, 1, 2, 2}, {1, 0, 2, 1}};
    std::size_t bytes = 0;
    for (const auto& [row, column, rowStep, columnStep] : passes) {
        const std::size_t rows = height > row ? (height - row + rowStep - 1) / rowStep : 0;
        const std::size_t columns =
            width > column ? (width - column + columnStep - 1) / columnStep : 0;
        if (columns > 0)
            bytes += rows * (1 + columns * 3);
    }
    return bytes;
}

// A JPEG file whose frame header claims width x height.
std::string JpegClaiming(int width, int height, JpegKind kind)
{
    std::string file = MakeJpeg(GradientDib(64, 64), {kind});
    const std::size_t frame = file.find(kind == JpegKind::Progressive ? "\xFF\xC2" : "\xFF\xC0");
    file[frame + 5] = static_cast<char>(height >> 8);
    file[frame + 6] = static_cast<char>(height & 0xFF);
    file[frame + 7] = static_cast<char>(width >> 8);
    file[frame + 8] = static_cast<char>(width & 0xFF);
    return file;
}

// A BMP file whose header claims width x height over the pixels of 4 x 4.
std::string BmpClaiming(int width, int height)
{
    const ByteBuffer bytes = EncodeBmp(GradientDib(4, 4));
    std::string file(bytes.begin(), bytes.end());
    for (int i = 0; i < 4; ++i) {
        file[18 + static_cast<std::size_t>(i)] = static_cast<char>(width >> (8 * i) & 0xFF);
        file[22 + static_cast<std::size_t>(i)] = static_cast<char>(height >> (8 * i) & 0xFF);
    }
    return file;
}

// Writes a test file: its first bytes, a block repeated, its last bytes,
// and zero bytes up to a size (a sparse file, quickly made).
struct LargeFile {
    std::string head;
    std::string block;
    int repeats = 0;
    std::string tail;
    off_t size = 0;

    LargeFile(std::string bytes) : head(std::move(bytes)) {}  // NOLINT: a plain file
    LargeFile(std::string first, std::string repeated, int count, std::string last)
        : head(std::move(first)), block(std::move(repeated)), repeats(count), tail(std::move(last))
    {
    }
    static LargeFile ZeroedTo(std::string bytes, off_t size)
    {
        LargeFile file(std::move(bytes));
        file.size = size;
        return file;
    }

    void write(const std::string& path) const
    {
        std::FILE* out = std::fopen(path.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fwrite(head.data(), 1, head.size(), out);
        for (int i = 0; i < repeats; ++i)
            std::fwrite(block.data(), 1, block.size(), out);
        std::fwrite(tail.data(), 1, tail.size(), out);
        std::fclose(out);
        if (size > 0) {
            ASSERT_EQ(truncate(path.c_str(), size), 0);
        }
    }
};

// An APP1 block of 64 KiB that no reader uses.
std::string UselessApp1()
{
    return std::string("\xFF\xE1\xFF\xFF", 4) + std::string(0xFFFF - 2, 'x');
}

// APP2 blocks of 64 KiB holding the 255 parts of a colour profile.
std::string HugeProfile()
{
    std::string blocks;
    for (int part = 1; part <= 255; ++part)
        blocks += std::string("\xFF\xE2\xFF\xFFICC_PROFILE\0", 16) + static_cast<char>(part) +
                  '\xFF' + std::string(0xFFFF - 2 - 14, 'p');
    return blocks;
}

// Files that claim more than they hold, or hold more than a picture needs:
// each is loaded and made into a thumbnail in a child process, which must
// end within seconds, refuse the file with the usual status (or take the
// picture that is there) and grow by no more than 64 MiB on the way.
// Pictures within the pixel limit are shrunk row by row (interlaced ones
// pass by pass), whatever their size; a JPEG is shrunk from its decode at
// 1/8, a progressive one keeping only the coefficients that decode needs.
TEST_F(EngineTest, HostileFilesAreRefusedWithoutTheirMemory)
{
    constexpr int kGrewTooMuch = 99;
    const std::string rows10k = Deflated(60'000'000);
    const std::string photo = MakeJpeg(GradientDib(64, 64));
    const struct {
        const char* name;
        LargeFile file;
        int status;
    } cases[] = {
        {"a PNG header above the pixel limit", MakePng(10'001, 10'000, PngChunk("IDAT", rows10k)),
         BQ_TOO_LARGE},
        {"a BMP header above the pixel limit", BmpClaiming(20'000, 20'000), BQ_TOO_LARGE},
        {"a JPEG header of 400 megapixels without their data",
         JpegClaiming(20'000, 20'000, JpegKind::Baseline), BQ_CORRUPT},
        {"a BMP claiming more pixels than its file holds", BmpClaiming(9'000, 9'000), BQ_CORRUPT},
        {"a PNG whose data inflates far but not to its claimed size",
         MakePng(10'000, 10'000, PngChunk("IDAT", rows10k)), BQ_CORRUPT},
        {"a JPEG bomb", JpegClaiming(10'000, 10'000, JpegKind::Baseline), BQ_CORRUPT},
        {"a progressive JPEG bomb", JpegClaiming(10'000, 10'000, JpegKind::Progressive),
         BQ_CORRUPT},
        // 4 x 4 pixels: 4 rows of a filter byte and 12 bytes of colour.
        {"a PNG whose data inflates far past its rows",
         MakePng(4, 4, PngChunk("IDAT", Deflated(100'000'000))), BQ_OK},
        {"a PNG with a text inflating to 100 MB",
         MakePng(4, 4,
                 PngChunk("zTXt", std::string("Comment\0\0", 9) + Deflated(100'000'000)) +
                     PngChunk("IDAT", Deflated(4 * 13))),
         BQ_OK},
        {"a PNG with a text of 9 MB",
         MakePng(4, 4,
                 PngChunk("tEXt", "Comment" + std::string(1, '\0') + std::string(9'000'000, 'x')) +
                     PngChunk("IDAT", Deflated(4 * 13))),
         BQ_OK},
        {"a PNG with a text claiming 2 GB", MakePng(4, 4, BigEndian32(0x7FFFFFF0) + "tEXtComment"),
         BQ_CORRUPT},
        {"a PNG with a colour profile inflating to 100 MB",
         MakePng(4, 4,
                 PngChunk("iCCP", std::string("P3\0\0", 4) + Deflated(100'000'000)) +
                     PngChunk("IDAT", Deflated(4 * 13))),
         BQ_OK},
        // 10,000 rows of a filter byte and 30,000 bytes: 291 KB of data.
        {"a PNG of 100 megapixels",
         MakePng(10'000, 10'000, PngChunk("IDAT", Deflated(300'010'000))), BQ_OK},
        {"a BMP of 100 megapixels", LargeFile::ZeroedTo(BmpClaiming(10'000, 10'000), 300'000'054),
         BQ_OK},
        {"an interlaced PNG of 100 megapixels",
         MakePng(10'000, 10'000, PngChunk("IDAT", Deflated(InterlacedRowBytes(10'000, 10'000))),
                 true),
         BQ_OK},
        // libjpeg alone would keep 96 MB of coefficients.
        {"a progressive JPEG of 16 megapixels, 4:4:4",
         MakeQuadrantJpeg(4'000, 4'000,
                          [] {
                              JpegOptions options{JpegKind::Progressive};
                              options.lumaSampling = 1;
                              return options;
                          }()),
         BQ_OK},
        {"a JPEG of 108 megapixels", MakeQuadrantJpeg(12'000, 9'000), BQ_OK},
        {"a JPEG stuffed with 100 MB of APP1 blocks",
         {photo.substr(0, 2), UselessApp1(), 1600, photo.substr(2)},
         BQ_OK},
        {"a JPEG with a colour profile of 16 MB",
         photo.substr(0, 2) + HugeProfile() + photo.substr(2), BQ_OK},
    };
    const std::string thumbnail = dir.file("thumb.bmp");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.file("hostile");
        c.file.write(file);
        const auto loadAndShrink = [&] {
            const long before = PeakKiB();
            const int status = engine.LoadFile(file);
            const int converted = engine.ConvertFileToKind(file, thumbnail, 1, QL_SCALE_FIT);
            if (PeakKiB() - before > 64 * 1024)
                return kGrewTooMuch;
            return (converted == 0) == (status == BQ_OK) ? status : -3;
        };
        EXPECT_EQ(StatusInChild(loadAndShrink, std::chrono::seconds(20)), c.status);
        EXPECT_EQ(PathFileExists(thumbnail), c.status == BQ_OK);
        DeleteFileForced(thumbnail);
    }
}

// A file cut short after it was loaded (a card pulled out, a file rewritten
// by another program) fails to convert and leaves no picture behind,
// whether the picture is decoded whole or row by row into its size.
TEST_F(EngineTest, PicturesCutShortAfterLoadingFailToConvert)
{
    const struct {
        const char* name;
        LargeFile file;
    } cases[] = {
        {"a small JPEG", MakeJpeg(GradientDib(300, 200))},
        {"a BMP of 25 megapixels", LargeFile::ZeroedTo(BmpClaiming(5000, 5000), 75'000'054)},
    };
    const std::string file = dir.file("picture"), out = dir.file("out.bmp");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.file.write(file);
        ASSERT_EQ(engine.LoadFile(file), 0);
        ASSERT_EQ(truncate(file.c_str(), 1000), 0);
        EXPECT_NE(engine.ConvertToSize(96, 96, ImageForm::Source, QL_SCALE_FIT), 0);
        EXPECT_NE(engine.SaveImage(out, QL_FORMAT_BMP, ImageForm::Source, 95), 0);
        EXPECT_FALSE(PathFileExists(out));
    }
}

}  // namespace
