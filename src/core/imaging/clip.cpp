/*
 * Cuts an inclusive rectangle out of a picture as a new 24-bit one, filled first and then
 * overwritten where the rectangle overlaps the source.
 */
#include <algorithm>
#include <cstring>

#include "imaging/pixelops.h"

Dib ClipDib(const Dib& dib, int left, int top, int right, int bottom, RgbQuad fill)
{
    if (dib.isNull() || right < left || bottom < top)
        return {};
    Dib converted;
    const Dib& source = Rgb24Of(dib, converted);
    Dib out(right - left + 1, bottom - top + 1, 24);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            out.setPixel(x, y, fill);

    const int fromX = std::max(left, 0), toX = std::min(right, source.width() - 1);
    const int fromY = std::max(top, 0), toY = std::min(bottom, source.height() - 1);
    if (fromX > toX || fromY > toY)
        return out;
    const auto bytes = static_cast<std::size_t>(toX - fromX + 1) * 3;
    // With left at -2, source column 0 lands in output column 2, and columns 0 and 1 keep the
    // fill.
    for (int y = fromY; y <= toY; ++y)
        std::memcpy(out.scanLine(y - top) + static_cast<std::size_t>(fromX - left) * 3,
                    source.scanLine(y) + static_cast<std::size_t>(fromX) * 3, bytes);
    return out;
}
