/*
 * Turns a picture to the left by an angle in degrees. The angle is first brought into one turn;
 * quarter turns then go through OrientDib, which moves pixels without mixing them, and other
 * angles through RotateFree, which samples the source for each output pixel and fills the corners.
 * RotatedSize makes the same choice with the same helpers, so its answer and the turned picture
 * agree only while both share them.
 */
#include <algorithm>
#include <cmath>

#include "imaging/orientation.h"
#include "imaging/pixelops.h"

namespace {

// The quarter turns as the lossless transforms they are; -1 for other angles.
Orientation QuarterTurn(int quarters)
{
    // A count of 0 has no case of its own and leaves through the default as Upright.
    switch (quarters) {
        case 1:
            return Orientation::RotateLeft;
        case 2:
            return Orientation::Rotate180;
        case 3:
            return Orientation::RotateRight;
        default:
            return Orientation::Upright;
    }
}

std::uint8_t Mix(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d, double fx,
                 double fy)
{
    // Both fractions lie in 0 to 1, so the result stays between the smallest and largest input and
    // needs no clamp.
    const double top = a + (b - a) * fx;
    const double bottom = c + (d - c) * fx;
    return static_cast<std::uint8_t>(std::lround(top + (bottom - top) * fy));
}

// Bilinear sample at (x, y) in pixel-centre coordinates, clamped to the picture.
RgbQuad Sample(const Dib& source, double x, double y)
{
    const int w = source.width(), h = source.height();
    // Positions up to half a pixel outside the outermost centres take the edge pixel's colour.
    // After the clamp x and y are not negative, so the casts below round down.
    x = std::clamp(x, 0.0, w - 1.0);
    y = std::clamp(y, 0.0, h - 1.0);
    const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
    // On the last column or row the neighbour is the pixel itself, which keeps the reads inside
    // the picture.
    const int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
    const double fx = x - x0, fy = y - y0;
    const std::uint8_t* r0 = source.scanLine(y0);
    const std::uint8_t* r1 = source.scanLine(y1);
    RgbQuad out;
    std::uint8_t* channels[3] = {&out.rgbBlue, &out.rgbGreen, &out.rgbRed};
    for (std::size_t c = 0; c < 3; ++c)
        *channels[c] =
            Mix(r0[static_cast<std::size_t>(x0) * 3 + c], r0[static_cast<std::size_t>(x1) * 3 + c],
                r1[static_cast<std::size_t>(x0) * 3 + c], r1[static_cast<std::size_t>(x1) * 3 + c],
                fx, fy);
    return out;
}

// A turn in degrees taken into [0, 360).
double NormalTurn(double degrees)
{
    // The inner remainder keeps the sign of its input, so 360 is added and the remainder taken
    // again: -90 becomes 270, and 450 becomes 90, then 450, then 90.
    return std::fmod(std::fmod(degrees, 360.0) + 360.0, 360.0);
}

// The number of quarter turns when the turn is one; -1 otherwise.
int QuarterTurns(double turn)
{
    const double quarters = turn / 90.0;
    if (std::fabs(quarters - std::round(quarters)) >= 1e-9)
        return -1;
    // A turn a hair below 360 rounds to 4 quarters; the remainder makes that 0.
    return static_cast<int>(std::lround(quarters)) % 4;
}

// The bounding box of the picture turned freely.
std::pair<std::int64_t, std::int64_t> FreeTurnSize(double w, double h, double turn)
{
    const double radians = turn * M_PI / 180.0;
    const double c = std::fabs(std::cos(radians)), s = std::fabs(std::sin(radians));
    // Sizes a hair above a whole number come from rounding, not from the turn.
    const auto side = [](double v) {
        return std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(v - 1e-6)));
    };
    // For 100 x 50 turned by 30 degrees the sides are 111.6 and 93.3, which round up to 112 x 94.
    return {side(w * c + h * s), side(w * s + h * c)};
}

Dib RotateFree(const Dib& dib, double degrees, RgbQuad fill)
{
    const Dib source = dib.toRgb24();
    // The sines and cosines serve the inverse turn, from output to source, so that every output
    // pixel gets exactly one value and no holes appear. At 90 degrees a pixel right of the centre
    // reads from below the source's centre, as a turn to the left requires.
    const double radians = degrees * M_PI / 180.0;
    const double c = std::cos(radians), s = std::sin(radians);
    const double w = source.width(), h = source.height();
    const auto [width, height] = FreeTurnSize(w, h, degrees);
    Dib out(static_cast<int>(width), static_cast<int>(height), 24);
    const double cx = w / 2.0, cy = h / 2.0;
    const double ox = out.width() / 2.0, oy = out.height() / 2.0;
    for (int y = 0; y < out.height(); ++y) {
        const double dy = y + 0.5 - oy;
        for (int x = 0; x < out.width(); ++x) {
            const double dx = x + 0.5 - ox;
            // Back from the turned picture (y down, turned left) into the source.
            const double sx = dx * c - dy * s + cx - 0.5;
            const double sy = dx * s + dy * c + cy - 0.5;
            // Pixel centres are whole numbers here, so the picture's outer edges lie at -0.5 and w
            // - 0.5, not at 0 and w - 1.
            const bool inside = sx >= -0.5 && sy >= -0.5 && sx <= w - 0.5 && sy <= h - 0.5;
            out.setPixel(x, y, inside ? Sample(source, sx, sy) : fill);
        }
    }
    return out;
}

}  // namespace

std::pair<std::int64_t, std::int64_t> RotatedSize(int width, int height, double degrees)
{
    const double turn = NormalTurn(degrees);
    const int quarters = QuarterTurns(turn);
    if (quarters < 0)
        return FreeTurnSize(width, height, turn);
    return quarters % 2 == 0 ? std::pair<std::int64_t, std::int64_t>{width, height}
                             : std::pair<std::int64_t, std::int64_t>{height, width};
}

Dib RotateDib(const Dib& dib, double degrees, RgbQuad fill)
{
    // An infinite or NaN angle has no remainder to work with, so it gives a null picture, as a
    // null source does.
    if (dib.isNull() || !std::isfinite(degrees))
        return {};
    const double turn = NormalTurn(degrees);
    const int quarters = QuarterTurns(turn);
    if (quarters >= 0)
        return OrientDib(dib, QuarterTurn(quarters));
    return RotateFree(dib, turn, fill);
}
