// JPEG files of several scans and of arithmetic coding: a progressive file
// decodes to exactly what its baseline twin gives, at every scale, though
// its coefficients are kept in the compact store; and a file whose data
// ends early fails whatever its coding.
#include <gtest/gtest.h>

#include <string>

#include "imaging/bqeffect.h"
#include "imaging/jpegcodec.h"
#include "picturefixtures.h"

namespace {

ByteSpan Bytes(const std::string& s)
{
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Details everywhere, at a size that fills no block row or column exactly.
Dib DetailedDib()
{
    Dib dib = GradientDib(203, 117);
    for (int y = 0; y < dib.height(); ++y)
        for (int x = 0; x < dib.width(); ++x)
            if ((x * 7 + y * 3) % 11 == 0)
                dib.setPixel(x, y, {static_cast<std::uint8_t>(x), 40, 220, 0});
    return dib;
}

// The twins are coded from the same pixels: their quantized coefficients
// are the same, and so must be every picture decoded from them.
TEST(JpegScans, ProgressiveFilesDecodeAsTheirBaselineTwins)
{
    const Dib picture = DetailedDib();
    const struct {
        const char* name;
        JpegKind progressive;
        JpegKind baseline;
        int lumaSampling;
    } cases[] = {
        {"4:2:0", JpegKind::Progressive, JpegKind::Baseline, 2},
        {"4:4:4", JpegKind::Progressive, JpegKind::Baseline, 1},
        {"arithmetic 4:2:0", JpegKind::ProgressiveArithmetic, JpegKind::Arithmetic, 2},
        {"arithmetic 4:4:4", JpegKind::ProgressiveArithmetic, JpegKind::Arithmetic, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JpegOptions options;
        options.lumaSampling = c.lumaSampling;
        options.kind = c.progressive;
        const std::string progressive = MakeJpeg(picture, options);
        options.kind = c.baseline;
        const std::string baseline = MakeJpeg(picture, options);
        for (const int scale : {1, 2, 4, 8}) {
            SCOPED_TRACE("1/" + std::to_string(scale));
            Dib fromProgressive, fromBaseline;
            ASSERT_EQ(DecodeJpeg(Bytes(progressive), scale, fromProgressive), BQ_OK);
            ASSERT_EQ(DecodeJpeg(Bytes(baseline), scale, fromBaseline), BQ_OK);
            ASSERT_EQ(fromProgressive.width(), fromBaseline.width());
            EXPECT_EQ(fromProgressive.bits(), fromBaseline.bits());
        }
    }
}

// Cut anywhere in its coded data, a file fails to decode, at full size and
// at 1/8. Arithmetic coding reads zeros past the end of its data without a
// word: its files fail even when they lack only their end marker, since
// such a file cannot be told from one cut short.
TEST(JpegScans, FilesCutShortFailWhateverTheirCoding)
{
    const Dib picture = DetailedDib();
    const struct {
        const char* name;
        JpegKind kind;
        int lackingOnlyTheEndMarker;
    } cases[] = {
        {"baseline", JpegKind::Baseline, BQ_OK},
        {"progressive", JpegKind::Progressive, BQ_OK},
        {"arithmetic", JpegKind::Arithmetic, BQ_CORRUPT},
        {"progressive arithmetic", JpegKind::ProgressiveArithmetic, BQ_CORRUPT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = MakeJpeg(picture, {c.kind});
        const std::size_t data = file.find("\xFF\xDA");
        ASSERT_NE(data, std::string::npos);
        // Forty cut points spread over the coded data.
        const std::size_t step = (file.size() - data) / 40;
        for (const int scale : {1, 8}) {
            Dib dib;
            EXPECT_EQ(DecodeJpeg(Bytes(file), scale, dib), BQ_OK);
            EXPECT_EQ(DecodeJpeg(Bytes(file.substr(0, file.size() - 2)), scale, dib),
                      c.lackingOnlyTheEndMarker);
            for (std::size_t end = data + 20; end < file.size() - 2; end += step) {
                SCOPED_TRACE("cut after " + std::to_string(end) + " of " +
                             std::to_string(file.size()) + " bytes, 1/" + std::to_string(scale));
                EXPECT_EQ(DecodeJpeg(Bytes(file.substr(0, end)), scale, dib), BQ_CORRUPT);
            }
        }
    }
}

}  // namespace
