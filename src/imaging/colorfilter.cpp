/*
 * Recolours a picture to grey or sepia. Both effects work on the 24-bit Dib that toRgb24 returns,
 * rewriting its pixels in place as blue, green, red before handing it back.
 */
#include <algorithm>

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
    // and needs no clamp.
    return static_cast<std::uint8_t>((299 * r + 587 * g + 114 * b + 500) / 1000);
}

std::uint8_t Clamp255(double v)
{
    return static_cast<std::uint8_t>(std::min(255.0, v + 0.5));
}

template <typename PixelFn>
Dib MapPixels(const Dib& dib, PixelFn fn)
{
    Dib out = dib.toRgb24();
    for (int y = 0; y < out.height(); ++y) {
        std::uint8_t* p = out.scanLine(y);
        for (int x = 0; x < out.width(); ++x, p += 3)
            fn(p);
    }
    return out;
}

}  // namespace

Dib GreyDib(const Dib& dib, GreyVariant variant)
{
    return MapPixels(dib, [variant](std::uint8_t* p) { p[0] = p[1] = p[2] = GreyOf(p, variant); });
}

Dib SepiaDib(const Dib& dib)
{
    return MapPixels(dib, [](std::uint8_t* p) {
        // All three inputs are read before one is overwritten, since each output mixes them. White
        // gives red 344.5, cut to 255, and blue 239.
        const double b = p[0], g = p[1], r = p[2];
        p[2] = Clamp255(0.393 * r + 0.769 * g + 0.189 * b);
        p[1] = Clamp255(0.349 * r + 0.686 * g + 0.168 * b);
        p[0] = Clamp255(0.272 * r + 0.534 * g + 0.131 * b);
    });
}
