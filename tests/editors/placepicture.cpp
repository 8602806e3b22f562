/*
 * Writes both coordinates into colour channels in RgbQuad's blue, green, red order, so pixel (300,
 * 2) becomes {77, 2, 44, 0}.
 */
#include "placepicture.h"

#include <cstdint>

Dib PlaceDib(int width, int height)
{
    Dib dib(width, height, 24);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            dib.setPixel(
                x, y,
                {77, static_cast<std::uint8_t>(y % 256), static_cast<std::uint8_t>(x % 256), 0});
    }
    return dib;
}
