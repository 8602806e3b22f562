#include <algorithm>
#include <cmath>
#include <utility>

#include "imaging/orientation.h"
#include "imaging/parallelrows.h"
#include "imaging/pixelops.h"

namespace {

// The quarter turns as the lossless transforms they are; -1 for other angles.
Orientation QuarterTurn(int quarters)
{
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

// A turn in degrees taken into [0, 360).
double NormalTurn(double degrees)
{
    return std::fmod(std::fmod(degrees, 360.0) + 360.0, 360.0);
}

// The number of quarter turns when the turn is one; -1 otherwise.
int QuarterTurns(double turn)
{
    const double quarters = turn / 90.0;
    if (std::fabs(quarters - std::round(quarters)) >= 1e-9)
        return -1;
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
    return {side(w * c + h * s), side(w * s + h * c)};
}

// Source positions are kept in 1/65536 pixel; the blend between the four
// nearest pixels is weighed in 1/256.
constexpr int kFractionBits = 16;
constexpr std::int64_t kOne = std::int64_t{1} << kFractionBits;

std::int64_t Fixed(double v)
{
    return std::llround(v * static_cast<double>(kOne));
}

// The bilinear blend at source position (fx, fy) in fixed point, clamped to
// the picture, written to out.
void Sample(const Dib& source, std::int64_t fx, std::int64_t fy, std::uint8_t* out)
{
    const int w = source.width(), h = source.height();
    fx = std::clamp<std::int64_t>(fx, 0, (w - 1) * kOne);
    fy = std::clamp<std::int64_t>(fy, 0, (h - 1) * kOne);
    const auto x0 = static_cast<int>(fx >> kFractionBits);
    const auto y0 = static_cast<int>(fy >> kFractionBits);
    const auto wx = static_cast<unsigned>((fx & (kOne - 1)) >> 8);
    const auto wy = static_cast<unsigned>((fy & (kOne - 1)) >> 8);
    const std::uint8_t* r0 = source.scanLine(y0) + static_cast<std::ptrdiff_t>(x0) * 3;
    const std::uint8_t* r1 =
        source.scanLine(std::min(y0 + 1, h - 1)) + static_cast<std::ptrdiff_t>(x0) * 3;
    const std::ptrdiff_t right = x0 + 1 < w ? 3 : 0;
    for (int c = 0; c < 3; ++c) {
        const unsigned top = r0[c] * (256 - wx) + r0[c + right] * wx;
        const unsigned bottom = r1[c] * (256 - wx) + r1[c + right] * wx;
        out[c] = static_cast<std::uint8_t>((top * (256 - wy) + bottom * wy + 32768) >> 16);
    }
}

Dib RotateFree(const Dib& dib, double degrees, RgbQuad fill, Dib storage)
{
    if (dib.bitCount() != 24)
        return RotateFree(dib.toRgb24(), degrees, fill, std::move(storage));
    const double radians = degrees * M_PI / 180.0;
    const double c = std::cos(radians), s = std::sin(radians);
    const double w = dib.width(), h = dib.height();
    const auto [width, height] = FreeTurnSize(w, h, degrees);
    Dib out(static_cast<int>(width), static_cast<int>(height), 24, std::move(storage));
    const double cx = w / 2.0, cy = h / 2.0;
    const double ox = out.width() / 2.0, oy = out.height() / 2.0;
    // The part of the source a pixel centre may fall in, half a pixel round.
    const std::int64_t low = -kOne / 2, highX = Fixed(w - 0.5), highY = Fixed(h - 0.5);
    const std::int64_t stepX = Fixed(c), stepY = Fixed(s);
    const std::uint8_t background[3] = {fill.rgbBlue, fill.rgbGreen, fill.rgbRed};
    ParallelRows(out.height(), width * height, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            const double dy = y + 0.5 - oy, dx = 0.5 - ox;
            // Back from the turned picture (y down, turned left) into the source.
            std::int64_t sx = Fixed(dx * c - dy * s + cx - 0.5);
            std::int64_t sy = Fixed(dx * s + dy * c + cy - 0.5);
            std::uint8_t* p = out.scanLine(y);
            for (int x = 0; x < out.width(); ++x, p += 3, sx += stepX, sy += stepY) {
                if (sx >= low && sy >= low && sx <= highX && sy <= highY)
                    Sample(dib, sx, sy, p);
                else
                    std::copy(background, background + 3, p);
            }
        }
    });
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

Dib RotateDib(const Dib& dib, double degrees, RgbQuad fill, Dib storage)
{
    if (dib.isNull() || !std::isfinite(degrees))
        return {};
    const double turn = NormalTurn(degrees);
    const int quarters = QuarterTurns(turn);
    if (quarters >= 0)
        return OrientDib(dib, QuarterTurn(quarters), std::move(storage));
    return RotateFree(dib, turn, fill, std::move(storage));
}
