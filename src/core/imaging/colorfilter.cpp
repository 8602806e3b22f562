/*
 * Makes recoloured 24-bit copies of a picture: grey, sepia, or each channel looked up in a table.
 * Each public function hands MapPixels a small lambda for one pixel; MapPixels brings the source
 * to 24 bits, makes the result in the caller's storage and runs the lambda over bands of rows.
 * Source and result pixels both hold blue, green, red in that order.
 */
#include <algorithm>
#include <utility>

#include "imaging/parallelrows.h"
#include "imaging/pixelops.h"

namespace {

std::uint8_t GreyOf(const std::uint8_t* bgr, GreyVariant variant)
{
    const unsigned b = bgr[0], g = bgr[1], r = bgr[2];
    switch (variant) {
        case GreyVariant::Average:
            return static_cast<std::uint8_t>((r + g + b + 1) / 3);
        case GreyVariant::Lightness:
            return static_cast<std::uint8_t>((std::max({r, g, b}) + std::min({r, g, b}) + 1) / 2);
        case GreyVariant::Luminance:
            break;
    }
    // The weights add up to 1000 and the 500 rounds to nearest, so white gives 255500 / 1000 = 255
    // and the result fits a byte.
    return static_cast<std::uint8_t>((299 * r + 587 * g + 114 * b + 500) / 1000);
}

// Thousandths of a channel, rounded, at most 255.
std::uint8_t Thousandths(unsigned value)
{
    return static_cast<std::uint8_t>(std::min(255u, (value + 500) / 1000));
}

// A new 24-bit picture whose pixel is fn(source pixel, result pixel), rows
// shared among the cores.
template <typename PixelFn>
Dib MapPixels(const Dib& dib, Dib storage, PixelFn fn)
{
    if (dib.bitCount() != 24)
        return MapPixels(dib.toRgb24(), std::move(storage), fn);
    Dib out(dib.width(), dib.height(), 24, std::move(storage));
    const std::int64_t pixels = std::int64_t{dib.width()} * dib.height();
    // Each band writes only its own rows of out, so the lambda needs no lock as long as it changes
    // no shared state.
    ParallelRows(dib.height(), pixels, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            const std::uint8_t* in = dib.scanLine(y);
            std::uint8_t* p = out.scanLine(y);
            for (int x = 0; x < dib.width(); ++x, in += 3, p += 3)
                fn(in, p);
        }
    });
    return out;
}

}  // namespace

Dib GreyDib(const Dib& dib, GreyVariant variant, Dib storage)
{
    return MapPixels(dib, std::move(storage), [variant](const std::uint8_t* in, std::uint8_t* p) {
        p[0] = p[1] = p[2] = GreyOf(in, variant);
    });
}

Dib SepiaDib(const Dib& dib, Dib storage)
{
    return MapPixels(dib, std::move(storage), [](const std::uint8_t* in, std::uint8_t* p) {
        const unsigned b = in[0], g = in[1], r = in[2];
        // The weights add up to 1351, so white comes to 345 here and needs the cap at 255.
        p[2] = Thousandths(393 * r + 769 * g + 189 * b);
        p[1] = Thousandths(349 * r + 686 * g + 168 * b);
        p[0] = Thousandths(272 * r + 534 * g + 131 * b);
    });
}

Dib MapChannels(const Dib& dib, const std::array<std::uint8_t, 256>& table, Dib storage)
{
    return MapPixels(dib, std::move(storage), [&table](const std::uint8_t* in, std::uint8_t* p) {
        p[0] = table[in[0]];
        p[1] = table[in[1]];
        p[2] = table[in[2]];
    });
}
