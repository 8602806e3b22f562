// Test pictures from public packages, unpacked by tools/fetch-corpora.sh:
// Go's PNG suite and JPEG variants with their expected decodes, the BMP
// variants of bmp-js with their 24-bit decodes, and photographs with their
// cameras' thumbnails. Every file goes through the
// engine's load, its picture test, the picture record's header read, the
// thumbnail and the work picture; each
// decodes to the size and pixels its reference gives, or fails cleanly. A
// missing corpus skips these tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

#include "imaging/bqeffect.h"
#include "imaging/cbqeffect.h"
#include "imaging/picturecodec.h"
#include "imaging/pixelops.h"
#include "picturefixtures.h"
#include "select/cimgfileinf.h"
#include "sngpicture.h"
#include "tempdir.h"

namespace fs = std::filesystem;

namespace {

constexpr int kKindThumbnail = 1;
constexpr int kKindWorkPicture = 4;

CBQEffect& Engine()
{
    static CBQEffect engine;
    return engine;
}

fs::path CorpusDir()
{
    return QUILLANE_CORPUS_DIR;
}

// The picture as the engine loads it, at 24 bits; nothing when it fails.
std::optional<Dib> Load(const fs::path& file)
{
    CBQEffect& engine = Engine();
    const auto lock = engine.Lock();
    Dib dib;
    const bool loaded =
        engine.LoadFile(file.string()) == 0 && engine.Copy(dib, ImageForm::Source) == 0;
    engine.Release(QL_RELEASE_SOURCE | QL_RELEASE_CURRENT);
    return loaded ? std::optional(dib.toRgb24()) : std::nullopt;
}

struct Difference {
    double mean = 0;  // per channel
    int largest = 0;
    int pixels = 0;  // pixels that differ at all
    int firstX = -1, firstY = -1;
};

Difference Compare(const Dib& a, const Dib& b)
{
    Difference d;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const RgbQuad p = a.pixel(x, y), q = b.pixel(x, y);
            if (!NearColor(p, q, 0) && d.pixels++ == 0) {
                d.firstX = x;
                d.firstY = y;
            }
            for (const int delta :
                 {p.rgbRed - q.rgbRed, p.rgbGreen - q.rgbGreen, p.rgbBlue - q.rgbBlue}) {
                sum += std::abs(delta);
                d.largest = std::max(d.largest, std::abs(delta));
            }
        }
    }
    d.mean = sum / (3.0 * a.width() * a.height());
    return d;
}

// How far a decode may stray from its reference: the mean difference of a
// channel, the largest one, and how many pixels may differ at all.
struct Tolerance {
    double mean = 0;
    int largest = 0;
    int pixels = std::numeric_limits<int>::max();
};
constexpr Tolerance kExact{0, 0, 0};

// Both pictures load, at the same size, and differ within the tolerance.
void ExpectAlike(const fs::path& file, const fs::path& reference, Tolerance tolerance)
{
    SCOPED_TRACE(file.filename().string() + " against " + reference.filename().string());
    const std::optional<Dib> picture = Load(file), expected = Load(reference);
    ASSERT_TRUE(picture && expected);
    ASSERT_EQ(picture->width(), expected->width());
    ASSERT_EQ(picture->height(), expected->height());
    const Difference d = Compare(*picture, *expected);
    EXPECT_LE(d.mean, tolerance.mean);
    EXPECT_LE(d.pixels, tolerance.pixels);
    EXPECT_LE(d.largest, tolerance.largest)
        << d.pixels << " pixels differ, the first at (" << d.firstX << ", " << d.firstY << ")";
}

class Corpus : public testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::exists(CorpusDir() / ".complete-3"))
            GTEST_SKIP() << "no test pictures in " << CorpusDir()
                         << " (tools/fetch-corpora.sh unpacks them; it needs the network)";
    }
    fs::path go(const std::string& name) const { return CorpusDir() / "golang" / name; }
};

TEST_F(Corpus, GoJpegsDecodeToTheirReferences)
{
    struct Case {
        const char* jpeg;
        const char* reference;
        Tolerance tolerance;
    };
    constexpr Tolerance kNear{2.0, 48};
    const Case cases[] = {
        {"image/video-001.jpeg", "image/video-001.png", kNear},
        {"image/video-001.progressive.jpeg", "image/video-001.png", kNear},
        {"image/video-001.221212.jpeg", "image/video-001.221212.png", kNear},
        {"image/video-001.cmyk.jpeg", "image/video-001.cmyk.png", kNear},
        // Its red is subsampled, which libjpeg's smooth upsampling spreads
        // unlike the reference decoder's copying; djpeg's decode differs alike.
        {"image/video-001.rgb.jpeg", "image/video-001.rgb.png", {4.5, 100}},
        {"image/video-001.progressive.truncated.jpeg", "image/video-001.progressive.truncated.png",
         kNear},
        {"image/video-005.gray.jpeg", "image/video-005.gray.png", kNear},
    };
    for (const Case& c : cases)
        ExpectAlike(go(c.jpeg), go(c.reference), c.tolerance);
}

// A progressive file decodes to exactly the pixels of its baseline twin,
// whatever the subsampling; both stay near the picture they were made from.
TEST_F(Corpus, ProgressiveJpegsMatchTheirBaselineTwins)
{
    for (const std::string name :
         {"video-001.q50.410", "video-001.q50.411", "video-001.q50.420", "video-001.q50.422",
          "video-001.q50.440", "video-001.q50.444", "video-001.separate.dc.progression",
          "video-005.gray.q50", "video-005.gray.q50.2x2"}) {
        const fs::path baseline = go("image/" + name + ".jpeg");
        const bool grey = name.find("gray") != std::string::npos;
        ExpectAlike(go("image/" + name + ".progressive.jpeg"), baseline, kExact);
        ExpectAlike(baseline, go(grey ? "image/video-005.gray.png" : "image/video-001.png"),
                    {8.0, 160});
    }
}

// An interlaced file decodes to the pixels of its plain twin.
TEST_F(Corpus, InterlacedPngMatchesItsPlainTwin)
{
    ExpectAlike(go("png/benchRGB-interlace.png"), go("png/benchRGB.png"), kExact);
}

// A 16-bit sample as the decoder shows it: corrected from the file's stated
// gamma to the screen's (2.2), and its coverage drawn over white.
int Shown(std::uint16_t sample, std::uint16_t alpha, double gamma)
{
    double value = sample / 65535.0;
    if (gamma > 0)
        value = std::pow(value, 1 / (gamma * 2.2));
    return OverWhite(static_cast<std::uint8_t>(std::lround(value * 255)),
                     static_cast<std::uint8_t>(std::lround(alpha / 257.0)));
}

// The gamma a PNG file states in its gAMA chunk; 0 when it states none. (The
// descriptions beside the files were edited by hand and do not always agree.)
double StatedGamma(const std::string& png)
{
    const std::size_t chunk = png.find("gAMA");
    if (chunk == std::string::npos || chunk + 8 > png.size())
        return 0;
    std::uint32_t value = 0;
    for (std::size_t i = chunk + 4; i < chunk + 8; ++i)
        value = value << 8 | static_cast<std::uint8_t>(png[i]);
    return value / 100000.0;
}

// Every file of the PNG suite against its text description, as the decoder
// shows it.
TEST_F(Corpus, PngSuiteDecodesToItsDescriptions)
{
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(go("png/pngsuite"))) {
        const fs::path description = entry.path();
        if (description.extension() != ".sng")
            continue;
        fs::path png = description;
        png.replace_extension(".png");
        SCOPED_TRACE(png.filename().string());
        const std::optional<SngPicture> expected = ReadSngPicture(ReadFile(description));
        const std::optional<Dib> picture = Load(png);
        const double gamma = StatedGamma(ReadFile(png));
        ASSERT_TRUE(expected && picture);
        ASSERT_EQ(picture->width(), expected->width);
        ASSERT_EQ(picture->height(), expected->height);
        int largest = 0;
        for (int y = 0; y < expected->height; ++y) {
            for (int x = 0; x < expected->width; ++x) {
                const SngPixel& e =
                    expected->pixels[static_cast<std::size_t>(y * expected->width + x)];
                const RgbQuad p = picture->pixel(x, y);
                largest = std::max({largest, std::abs(p.rgbRed - Shown(e.red, e.alpha, gamma)),
                                    std::abs(p.rgbGreen - Shown(e.green, e.alpha, gamma)),
                                    std::abs(p.rgbBlue - Shown(e.blue, e.alpha, gamma))});
            }
        }
        // 16-bit samples go through libpng's gamma tables at 8 bits.
        EXPECT_LE(largest, 2);
        ++compared;
    }
    EXPECT_GE(compared, 30);
}

// Each BMP variant against the 24-bit file bmp-js made of it.
TEST_F(Corpus, BmpVariantsDecodeToTheir24BitTwins)
{
    // bmp-js widens 5- and 4-bit channels by shifting (white 31 becomes
    // 248), the decoder to the full range: they part by the bits shifted in.
    constexpr Tolerance kFiveBits{7, 7}, kFourBits{15, 15};
    // In the run-length files bmp-js draws 21 pixels unlike the decoder;
    // ImageMagick draws those pixels as the decoder does.
    constexpr Tolerance kRunLength{0.5, 255, 21};
    const std::pair<const char*, Tolerance> cases[] = {
        {"bit1", kExact},          {"bit4", kExact},          {"bit4_RLE", kRunLength},
        {"bit8", kExact},          {"bit8_RLE", kRunLength},  {"bit16_565", kFiveBits},
        {"bit16_a444", kFourBits}, {"bit16_a555", kFiveBits}, {"bit16_x444", kFourBits},
        {"bit16_x555", kFiveBits}, {"bit24", kExact},         {"bit32", kExact},
        {"bit32_alpha", kExact}};
    const fs::path folder = CorpusDir() / "bmp-js";
    for (const auto& [name, tolerance] : cases)
        ExpectAlike(folder / (std::string(name) + ".bmp"),
                    folder / (std::string(name) + "_out.bmp"), tolerance);
}

// The files that are damaged on purpose.
const std::set<std::string>& BrokenFiles()
{
    // invalid-palette.png uses an index past its palette's end, which
    // libpng draws black as viewers do: it loads.
    static const std::set<std::string> names = {"invalid-crc32.png", "invalid-noend.png",
                                                "invalid-trunc.png", "invalid-zlib.png"};
    return names;
}

bool HasPictureExtension(const fs::path& file)
{
    const std::string ext = file.extension().string();
    return ext == ".png" || ext == ".jpeg" || ext == ".jpg" || ext == ".bmp";
}

// The size of a picture file as the engine reads its header.
std::pair<int, int> PictureSize(const std::string& file)
{
    CBQEffect& engine = Engine();
    const auto lock = engine.Lock();
    BitmapInfoHeader header;
    const bool read = engine.LoadFile(file) == 0 && engine.GetInfoHeader(header, ImageForm::Source);
    engine.Release(QL_RELEASE_SOURCE | QL_RELEASE_CURRENT);
    return read ? std::pair(header.biWidth, header.biHeight) : std::pair(0, 0);
}

// The header the decoders read gives the decoded picture's size. The
// record the selection page keeps of a file takes size and depth from that
// header (a damaged file whose header reads keeps them; the engine decodes
// only when asked for pixels), zeros when there is no header, and always
// the file's length.
void ExpectHeaderAndRecordOf(const fs::path& file, const std::optional<Dib>& picture)
{
    const std::string bytes = ReadFile(file);
    PictureInfo info;
    const bool hasHeader =
        ReadPictureInfo(ByteSpan(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                        info) == BQ_OK;
    EXPECT_TRUE(hasHeader || !picture);
    if (picture) {
        EXPECT_EQ(std::pair(info.width, info.height),
                  std::pair(picture->width(), picture->height()));
    }

    CImgFileInf record;
    ASSERT_EQ(record.ReadInfo(Engine(), file.string()), 1);
    EXPECT_EQ(record.GetPath(), file.string());
    EXPECT_EQ(record.fileSize(), bytes.size());
    const auto expected =
        hasHeader ? std::tuple(info.width, info.height, static_cast<std::uint32_t>(info.bitCount))
                  : std::tuple(0, 0, 0u);
    EXPECT_EQ(std::tuple(record.width(), record.height(), record.bitCount()), expected);
}

// Photographs as cameras wrote them: the thumbnail list's picture is made
// from the camera's own thumbnail (far smaller than the photo at 1/8), cut
// to the photo's proportion where the camera letterboxed it, and looks like
// the one made from the photo itself.
TEST_F(Corpus, CameraThumbnailsStandInForTheirPhotos)
{
    int photos = 0;
    for (const auto& entry : fs::directory_iterator(CorpusDir() / "camera")) {
        SCOPED_TRACE(entry.path().filename().string());
        const std::string bytes = ReadFile(entry.path());
        const ByteSpan span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        PictureInfo info;
        ASSERT_EQ(ReadPictureInfo(span, info), BQ_OK);
        // The size a 96 x 96 thumbnail shows the photo at.
        const bool wide = info.width >= info.height;
        const int width = wide ? 96 : 96 * info.width / info.height;
        const int height = wide ? 96 * info.height / info.width : 96;
        Dib small, whole;
        ASSERT_EQ(DecodePicture(span, info, width, height, small), BQ_OK);
        EXPECT_LT(small.width(), info.width / 8);
        EXPECT_NEAR(static_cast<double>(small.width()) / small.height(),
                    static_cast<double>(info.width) / info.height, 0.02);
        ASSERT_EQ(DecodePicture(span, info, 0, 0, whole), BQ_OK);
        EXPECT_GT(Psnr(ResampleDib(small, width, height), ResampleDib(whole, width, height)), 24.0);
        ++photos;
    }
    EXPECT_EQ(photos, 7);
}

// Every file, picture or not: pictures make a record, a thumbnail and a work
// picture of the right size; damaged files and other kinds are refused and
// leave nothing behind.
TEST_F(Corpus, EveryFileTakesEveryPath)
{
    TempDir temp;
    const std::string thumbnail = temp.file("thumb.bmp"), work = temp.file("work.bmp");
    int pictures = 0;
    for (const auto& entry : fs::recursive_directory_iterator(CorpusDir())) {
        if (!entry.is_regular_file() || entry.path().filename().string().front() == '.')
            continue;
        const fs::path& file = entry.path();
        SCOPED_TRACE(file.string());
        const bool broken = BrokenFiles().count(file.filename().string()) > 0;
        EXPECT_EQ(Engine().IsPictureFile(file.string()), HasPictureExtension(file));
        const std::optional<Dib> picture = Load(file);
        EXPECT_EQ(picture.has_value(), HasPictureExtension(file) && !broken);
        ExpectHeaderAndRecordOf(file, picture);

        const int thumbnailStatus =
            Engine().ConvertFileToKind(file.string(), thumbnail, kKindThumbnail, QL_SCALE_FIT);
        const int workStatus =
            Engine().ConvertFileToKind(file.string(), work, kKindWorkPicture, QL_SCALE_FIT_INSIDE);
        if (!picture) {
            EXPECT_NE(thumbnailStatus, 0);
            EXPECT_NE(workStatus, 0);
            EXPECT_TRUE(fs::is_empty(temp.path()));
            continue;
        }
        ++pictures;
        ASSERT_EQ(thumbnailStatus, 0);
        ASSERT_EQ(workStatus, 0);
        EXPECT_EQ(PictureSize(thumbnail), std::pair(96, 96));
        // The work picture fills one side of 444 x 240 and keeps the proportion.
        const auto [width, height] = PictureSize(work);
        EXPECT_TRUE(width == 444 || height == 240) << width << " x " << height;
        EXPECT_LE(width, 444);
        EXPECT_LE(height, 240);
        EXPECT_NEAR(static_cast<double>(width) / height,
                    static_cast<double>(picture->width()) / picture->height(),
                    2.0 / std::min(height, width) * 2);
        fs::remove(thumbnail);
        fs::remove(work);
    }
    EXPECT_GE(pictures, 100);
}

}  // namespace
