// The pixel operations of the image library: resampling quality, clipping,
// turns, grey, sepia and colour depths.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "imaging/orientation.h"
#include "imaging/pixelops.h"
#include "picturefixtures.h"

namespace {

// Fine detail that a point-sampling reduction turns into false patterns:
// alternating one-pixel stripes over a slow gradient.
Dib StripedDib(int width, int height)
{
    Dib dib(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Multiplying before dividing keeps the gradient in integers from 0 to 199. At a width
            // of 400 it rises by one every two columns.
            const auto base = static_cast<std::uint8_t>(x * 200 / width);
            // The value flips with each step along a row or a column, and red and blue run
            // opposite to each other. Taking every fourth pixel both ways would always meet the
            // same parity and give a flat, saturated colour instead of the mean near 128.
            const std::uint8_t stripe = (x + y) % 2 ? 255 : 0;
            dib.setPixel(x, y, {stripe, base, static_cast<std::uint8_t>(255 - stripe), 0});
        }
    return dib;
}

// The exact area average of the source under each target pixel, in doubles.
Dib AreaAverageReference(const Dib& source, int width, int height)
{
    const double sx = static_cast<double>(source.width()) / width;
    const double sy = static_cast<double>(source.height()) / height;
    Dib out(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double sums[3] = {0, 0, 0}, area = 0;
            // The loops visit each source pixel that the target pixel touches, even partly. The
            // comparison with the source size guards against a product such as (y + 1) * sy
            // rounding to just beyond the last row.
            for (int j = static_cast<int>(y * sy); j < (y + 1) * sy && j < source.height(); ++j)
                for (int i = static_cast<int>(x * sx); i < (x + 1) * sx && i < source.width();
                     ++i) {
                    // The weight is the overlap of the two pixels, width times height. Reducing
                    // 400 columns to 96 makes sx about 4.167, so target column 0 takes source
                    // columns 0 to 3 whole and 0.167 of column 4.
                    const double w =
                        (std::min<double>(i + 1, (x + 1) * sx) - std::max<double>(i, x * sx)) *
                        (std::min<double>(j + 1, (y + 1) * sy) - std::max<double>(j, y * sy));
                    const RgbQuad p = source.pixel(i, j);
                    sums[0] += w * p.rgbBlue;
                    sums[1] += w * p.rgbGreen;
                    sums[2] += w * p.rgbRed;
                    area += w;
                }
            // Dividing by the summed weights rather than sx * sy keeps the mean right when
            // rounding shifts an edge.
            out.setPixel(x, y,
                         {static_cast<std::uint8_t>(std::lround(sums[0] / area)),
                          static_cast<std::uint8_t>(std::lround(sums[1] / area)),
                          static_cast<std::uint8_t>(std::lround(sums[2] / area)), 0});
        }
    return out;
}

TEST(Resample, ReductionsAverageAreasWithoutAliasing)
{
    const Dib source = StripedDib(400, 300);
    // The sizes cover a whole factor of 4, a fractional one, different factors for each axis, a
    // reduction of barely a tenth across, and a very strong one.
    const struct {
        int width, height;
    } sizes[] = {{100, 75}, {96, 72}, {144, 80}, {361, 240}, {7, 5}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(testing::Message() << s.width << "x" << s.height);
        const Dib result = ResampleDib(source, s.width, s.height);
        // The sizes are asserted first because Psnr walks one bitmap and reads the other at the
        // same coordinates.
        ASSERT_EQ(result.width(), s.width);
        ASSERT_EQ(result.height(), s.height);
        // 35 dB allows a root mean square error of about 4.5 levels. Point sampling would miss red
        // and blue by about 127 each and reach only some 8 dB.
        EXPECT_GE(Psnr(result, AreaAverageReference(source, s.width, s.height)), 35.0);
    }
}

// A flat picture shows up filter weights that do not add up to one: a loss of even one level fails
// the exact comparison.
TEST(Resample, KeepsFlatColoursExactInEveryDirection)
{
    const RgbQuad colour{50, 100, 200, 0};
    const Dib source = SolidDib(300, 200, colour);
    // Both axes grow, both shrink, one grows while the other shrinks, the size stays the same, and
    // everything falls into one pixel.
    const struct {
        int width, height;
    } sizes[] = {{444, 240}, {96, 64}, {1000, 50}, {17, 900}, {300, 200}, {1, 1}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(testing::Message() << s.width << "x" << s.height);
        const Dib result = ResampleDib(source, s.width, s.height);
        ASSERT_EQ(result.width(), s.width);
        ASSERT_EQ(result.height(), s.height);
        for (int y = 0; y < s.height; y += 7)
            for (int x = 0; x < s.width; x += 7)
                ASSERT_EQ(result.pixel(x, y), colour) << x << "," << y;
    }
}

TEST(Resample, EnlargementsInterpolateSmoothly)
{
    Dib source(2, 1, 24);
    source.setPixel(0, 0, kBlack);
    source.setPixel(1, 0, kWhite);
    const Dib result = ResampleDib(source, 8, 1);
    // A ramp from black to white with steps between: no blocks of copies.
    int distinct = 1;
    for (int x = 1; x < 8; ++x) {
        EXPECT_GE(result.pixel(x, 0).rgbRed, result.pixel(x - 1, 0).rgbRed);
        // The ramp never falls, so each change is a new value and counting changes counts the
        // distinct colours. Plain copying of the two source pixels would give 2, short of the 6
        // asked for.
        distinct += result.pixel(x, 0) != result.pixel(x - 1, 0);
    }
    EXPECT_GE(distinct, 6);
    EXPECT_LT(result.pixel(0, 0).rgbRed, 20);
    EXPECT_GT(result.pixel(7, 0).rgbRed, 235);
}

TEST(Clip, FillsOutsideThePictureWithTheGivenColour)
{
    const Dib source = QuadrantDib(4, 4);
    const RgbQuad fill{8, 8, 8, 0};
    // The edges are left, top, right and bottom, all inclusive: 2 - (-1) + 1 = 4 columns and 4 - 1
    // + 1 = 4 rows. Output pixel (x, y) is source pixel (x - 1, y + 1).
    const Dib out = ClipDib(source, -1, 1, 2, 4, fill);
    ASSERT_EQ(out.width(), 4);
    ASSERT_EQ(out.height(), 4);
    EXPECT_EQ(out.pixel(0, 0), fill);    // column -1
    EXPECT_EQ(out.pixel(1, 0), kRed);    // (0, 1)
    EXPECT_EQ(out.pixel(3, 0), kGreen);  // (2, 1)
    EXPECT_EQ(out.pixel(1, 2), kBlue);   // (0, 3)
    EXPECT_EQ(out.pixel(2, 3), fill);    // row 4
    // A right edge of 2 before a left edge of 3 leaves no columns, and the result is a null
    // bitmap.
    EXPECT_TRUE(ClipDib(source, 3, 0, 2, 0, fill).isNull());
}

TEST(Rotate, QuarterTurnsAreExact)
{
    const Dib source = QuadrantDib(6, 4);
    // Positive angles turn counterclockwise: at 90 degrees the green top right corner moves to the
    // top left. Four different corners tell every turn apart, and the unequal sides show whether
    // width and height were exchanged.
    const struct {
        double degrees;
        int width, height;
        RgbQuad tl, tr, bl, br;
    } cases[] = {
        {90, 4, 6, kGreen, kWhite, kRed, kBlue},  {-270, 4, 6, kGreen, kWhite, kRed, kBlue},
        {180, 6, 4, kWhite, kBlue, kGreen, kRed}, {270, 4, 6, kBlue, kRed, kWhite, kGreen},
        {-90, 4, 6, kBlue, kRed, kWhite, kGreen}, {360, 6, 4, kRed, kGreen, kBlue, kWhite},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.degrees);
        const Dib out = RotateDib(source, c.degrees, kBlack);
        ASSERT_EQ(out.width(), c.width);
        ASSERT_EQ(out.height(), c.height);
        EXPECT_EQ(out.pixel(0, 0), c.tl);
        EXPECT_EQ(out.pixel(c.width - 1, 0), c.tr);
        EXPECT_EQ(out.pixel(0, c.height - 1), c.bl);
        EXPECT_EQ(out.pixel(c.width - 1, c.height - 1), c.br);
    }
    // A turn and its way back give the same pixels.
    const Dib gradient = GradientDib(13, 7);
    // No two pixels of a 13 x 7 gradient are equal, so a single misplaced one changes the bits.
    // The odd sides also catch a centre that is off by one.
    EXPECT_EQ(RotateDib(RotateDib(gradient, 90, kBlack), -90, kBlack).bits(), gradient.bits());
}

TEST(Rotate, FreeAnglesGrowThePictureAndFillTheCorners)
{
    const RgbQuad colour{40, 160, 220, 0}, fill{8, 8, 8, 0};
    const Dib out = RotateDib(SolidDib(100, 50, colour), 30, fill);
    // 100 cos 30 + 50 sin 30 = 111.6; 100 sin 30 + 50 cos 30 = 93.3
    EXPECT_EQ(out.width(), 112);
    // The exact extents are rounded up, 111.6 to 112 and 93.3 to 94, so that no part of the turned
    // picture is cut off.
    EXPECT_EQ(out.height(), 94);
    EXPECT_EQ(out.pixel(0, 0), fill);
    EXPECT_EQ(out.pixel(111, 93), fill);
    // The middle lies far from the slanted edges, so interpolation mixes in no fill and the colour
    // must be exact.
    EXPECT_EQ(out.pixel(56, 47), colour);
}

TEST(Flip, MirrorsEitherWay)
{
    // The rows are red, red, green, green and blue, blue, white, white. Checking two opposite
    // corners is enough to tell each mirroring from the other and from a half turn, which would
    // put white at the top left.
    const Dib source = QuadrantDib(4, 2);
    const Dib h = OrientDib(source, Orientation::MirrorHorizontal);
    EXPECT_EQ(h.pixel(0, 0), kGreen);
    EXPECT_EQ(h.pixel(3, 1), kBlue);
    const Dib v = OrientDib(source, Orientation::MirrorVertical);
    EXPECT_EQ(v.pixel(0, 0), kBlue);
    EXPECT_EQ(v.pixel(3, 1), kGreen);
}

TEST(ColourFilters, GreyVariantsAndSepia)
{
    const Dib source = SolidDib(1, 1, {50, 100, 200, 0});  // red 200, green 100, blue 50
    // For red 200, green 100 and blue 50, the weights 0.299, 0.587 and 0.114 give 124.2; the mean
    // is 116.7, rounded up to 117; half the sum of the largest and smallest channel is 125.
    const struct {
        GreyVariant variant;
        std::uint8_t grey;
    } cases[] = {
        {GreyVariant::Luminance, 124}, {GreyVariant::Average, 117}, {GreyVariant::Lightness, 125}};
    for (const auto& c : cases) {
        const RgbQuad p = GreyDib(source, c.variant).pixel(0, 0);
        EXPECT_EQ(p, (RgbQuad{c.grey, c.grey, c.grey, 0}));
    }
    // The quad starts with blue: white turns yellowish, with blue down to 239 while green and red
    // stay at 255.
    EXPECT_EQ(SepiaDib(SolidDib(1, 1, kWhite)).pixel(0, 0), (RgbQuad{239, 255, 255, 0}));
    EXPECT_EQ(SepiaDib(SolidDib(1, 1, kBlack)).pixel(0, 0), kBlack);
}

TEST(ColourDepth, FewColoursStayExact)
{
    const RgbQuad key{8, 8, 8, 0}, margin{0xCA, 0xC4, 0xC1, 0};
    const Dib source = QuadrantDib(8, 4, key, margin, kRed, kWhite);
    // Four colours fit the palettes of 16 and 256 entries, so those depths must lose nothing. One
    // bit holds only two colours and is checked with a separate picture below.
    for (const int bits : {4, 8, 16, 24}) {
        SCOPED_TRACE(bits);
        const Dib out = ChangeDepth(source, bits);
        EXPECT_EQ(out.bitCount(), bits);
        // Dropping the low three bits of a channel loses at most 7: 0xCA, 202, would become 200.
        const int delta = bits == 16 ? 7 : 0;  // 5 bits a channel
        EXPECT_TRUE(NearColor(out.pixel(0, 0), key, delta));
        EXPECT_TRUE(NearColor(out.pixel(7, 0), margin, delta));
        EXPECT_TRUE(NearColor(out.pixel(0, 3), kRed, delta));
        EXPECT_TRUE(NearColor(out.pixel(7, 3), kWhite, delta));
    }
    const Dib twoColours = ChangeDepth(QuadrantDib(8, 2, kRed, kBlue, kBlue, kRed), 1);
    EXPECT_EQ(twoColours.pixel(0, 0), kRed);
    EXPECT_EQ(twoColours.pixel(7, 0), kBlue);
    // A depth of 3 is not supported and gives a null bitmap.
    EXPECT_TRUE(ChangeDepth(source, 3).isNull());
}

TEST(ColourDepth, ManyColoursTakeTheNearestPaletteEntry)
{
    // Red is x and green is y, so no two pixels share a colour and even 256 entries cannot hold
    // them all.
    const Dib source = GradientDib(64, 64);  // 4096 colours
    // The tolerance widens as the palette shrinks to 256, 16 and 2 entries. At one bit, 255 admits
    // any colour, so that case rests on the bit count.
    const struct {
        int bits;
        int delta;
    } cases[] = {{8, 26}, {4, 128}, {1, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        const Dib out = ChangeDepth(source, c.bits);
        ASSERT_EQ(out.bitCount(), c.bits);
        for (int y = 0; y < 64; y += 5)
            for (int x = 0; x < 64; x += 5)
                ASSERT_TRUE(NearColor(out.pixel(x, y), source.pixel(x, y), c.delta));
    }
    // A one-bit palette takes its entries from the picture: a single dark grey must come back
    // unchanged, not as black.
    EXPECT_EQ(ChangeDepth(SolidDib(3, 3, {10, 10, 10, 0}), 1).pixel(1, 1),
              (RgbQuad{10, 10, 10, 0}));
}

}  // namespace
