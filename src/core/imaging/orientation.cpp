#include "imaging/orientation.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "imaging/exifblock.h"
#include "imaging/parallelrows.h"

namespace {

// Source coordinates of output pixel (x, y) as origin + x * stepX + y * stepY.
struct Mapping {
    int originX, originY;
    int stepXx, stepXy;  // change of the source x, y per output column
    int stepYx, stepYy;  // change of the source x, y per output row
};

Mapping MappingFor(Orientation orientation, int w, int h)
{
    switch (orientation) {
        case Orientation::MirrorHorizontal:
            return {w - 1, 0, -1, 0, 0, 1};
        case Orientation::Rotate180:
            return {w - 1, h - 1, -1, 0, 0, -1};
        case Orientation::MirrorVertical:
            return {0, h - 1, 1, 0, 0, -1};
        case Orientation::Transpose:
            return {0, 0, 0, 1, 1, 0};
        case Orientation::RotateRight:
            return {0, h - 1, 0, -1, 1, 0};
        case Orientation::Transverse:
            return {w - 1, h - 1, 0, -1, -1, 0};
        case Orientation::RotateLeft:
            return {w - 1, 0, 0, 1, -1, 0};
        case Orientation::Upright:
            break;
    }
    return {0, 0, 1, 0, 0, 1};
}

}  // namespace

bool SwapsSides(Orientation orientation)
{
    return static_cast<int>(orientation) >= 5;
}

namespace {

// Output rows and columns are walked in square blocks, so that a quarter
// turn reads the source rows a block at a time and not the whole height
// for each pixel.
constexpr int kBlock = 64;

template <std::size_t PixelBytes>
void OrientRows(const Dib& source, const Mapping& m, Dib& out, int first, int last)
{
    const auto stride = static_cast<std::ptrdiff_t>(source.stride());
    const auto bytes = static_cast<std::ptrdiff_t>(PixelBytes);
    // Source rows are bottom-up in memory; step through them as byte offsets.
    const auto offsetOf = [&](int x, int y) {
        return static_cast<std::ptrdiff_t>(source.height() - 1 - y) * stride + x * bytes;
    };
    const std::ptrdiff_t stepColumn = m.stepXx * bytes - m.stepXy * stride;
    const std::uint8_t* base = source.bits().data();
    for (int top = first; top < last; top += kBlock) {
        const int bottom = std::min(top + kBlock, last);
        for (int left = 0; left < out.width(); left += kBlock) {
            const int right = std::min(left + kBlock, out.width());
            for (int y = top; y < bottom; ++y) {
                std::ptrdiff_t at = offsetOf(m.originX + y * m.stepYx + left * m.stepXx,
                                             m.originY + y * m.stepYy + left * m.stepXy);
                std::uint8_t* dst = out.scanLine(y) + left * bytes;
                for (int x = left; x < right; ++x, at += stepColumn, dst += bytes)
                    std::memcpy(dst, base + at, PixelBytes);
            }
        }
    }
}

}  // namespace

Dib OrientDib(const Dib& dib, Orientation orientation, Dib storage)
{
    if (orientation == Orientation::Upright || dib.isNull())
        return dib;
    if (dib.bitCount() != 8 && dib.bitCount() != 24)
        return OrientDib(dib.toRgb24(), orientation, std::move(storage));
    const bool swap = SwapsSides(orientation);
    const int outWidth = swap ? dib.height() : dib.width();
    const int outHeight = swap ? dib.width() : dib.height();
    Dib out(outWidth, outHeight, dib.bitCount(), std::move(storage));
    if (dib.bitCount() == 8)
        out.setPalette(dib.palette());
    const Mapping m = MappingFor(orientation, dib.width(), dib.height());
    const std::int64_t pixels = std::int64_t{outWidth} * outHeight;
    ParallelRows(outHeight, pixels, [&](int first, int last) {
        if (orientation == Orientation::MirrorVertical) {
            for (int y = first; y < last; ++y)
                std::memcpy(out.scanLine(y), dib.scanLine(outHeight - 1 - y), dib.stride());
        } else if (dib.bitCount() == 8) {
            OrientRows<1>(dib, m, out, first, last);
        } else {
            OrientRows<3>(dib, m, out, first, last);
        }
    });
    return out;
}

int ExifOrientation(ByteSpan app1)
{
    return ExifBlock(app1).orientation();
}
