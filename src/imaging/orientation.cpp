/*
 * Turns and mirrors pictures by EXIF orientation, and reads that orientation from a JPEG's EXIF
 * block. ExifOrientation yields a number from 1 to 8, with 1 also standing for a block it cannot
 * use. OrientDib walks the output in order and, by a mapping chosen for the orientation, fetches
 * each pixel from its place in the source.
 */
#include "imaging/orientation.h"

#include <cstring>

#include "imaging/byteorder.h"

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
        // For a source of 4 x 3 pixels, output (x, y) comes from source (y, 2 - x): the new
        // top-left pixel was at the bottom left.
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
    // Values 5 to 8 are the ones that exchange rows and columns.
    return static_cast<int>(orientation) >= 5;
}

Dib OrientDib(const Dib& dib, Orientation orientation)
{
    if (orientation == Orientation::Upright || dib.isNull())
        return dib;
    // The copy below moves whole bytes per pixel, so other depths are converted to 24 bits; 8-bit
    // pixels stay palette indices and need the palette carried over.
    const Dib source = dib.bitCount() == 8 || dib.bitCount() == 24 ? dib : dib.toRgb24();
    const bool swap = SwapsSides(orientation);
    const int outWidth = swap ? source.height() : source.width();
    const int outHeight = swap ? source.width() : source.height();
    Dib out(outWidth, outHeight, source.bitCount());
    if (source.bitCount() == 8)
        out.setPalette(source.palette());

    const auto pixelBytes = static_cast<std::ptrdiff_t>(source.bitCount() / 8);
    const Mapping m = MappingFor(orientation, source.width(), source.height());
    // Source rows are bottom-up in memory; step through them as byte offsets.
    const auto stride = static_cast<std::ptrdiff_t>(source.stride());
    const auto offsetOf = [&](int x, int y) {
        return static_cast<std::ptrdiff_t>(source.height() - 1 - y) * stride + x * pixelBytes;
    };
    // One source row down is one stride back in memory, hence the minus. Turning a 24-bit picture
    // of 4 x 3 pixels right starts at offset 0 and steps by +12 bytes.
    const std::ptrdiff_t stepColumn = m.stepXx * pixelBytes - m.stepXy * stride;
    const std::uint8_t* base = source.bits().data();
    for (int y = 0; y < outHeight; ++y) {
        std::ptrdiff_t at = offsetOf(m.originX + y * m.stepYx, m.originY + y * m.stepYy);
        std::uint8_t* dst = out.scanLine(y);
        for (int x = 0; x < outWidth; ++x, at += stepColumn, dst += pixelBytes)
            std::memcpy(dst, base + at, static_cast<std::size_t>(pixelBytes));
    }
    return out;
}

int ExifOrientation(ByteSpan app1)
{
    constexpr std::size_t kTiffStart = 6;
    if (app1.size() < kTiffStart + 8 || std::memcmp(app1.data(), "Exif\0\0", 6) != 0)
        return 1;
    const ByteSpan tiff = app1.subspan(kTiffStart);
    ByteOrder order = ByteOrder::Little;
    if (tiff[0] == 'M' && tiff[1] == 'M')
        order = ByteOrder::Big;
    else if (tiff[0] != 'I' || tiff[1] != 'I')
        return 1;
    const std::uint32_t ifd = ReadU32(tiff, 4, order);
    // At least 8 bytes are there, so the subtraction cannot wrap; the two-byte entry count must
    // still fit at ifd.
    if (ifd > tiff.size() - 2)
        return 1;
    const std::uint16_t entries = ReadU16(tiff, ifd, order);
    for (std::size_t i = 0; i < entries; ++i) {
        const std::size_t at = ifd + 2 + i * 12;
        if (at + 12 > tiff.size())
            break;
        if (ReadU16(tiff, at, order) != 0x0112)
            continue;
        // The value field of a 12-byte entry starts at its byte 8, and a 16-bit value fills the
        // first two bytes there in either byte order.
        const std::uint16_t value = ReadU16(tiff, at + 8, order);
        return value >= 1 && value <= 8 ? value : 1;
    }
    return 1;
}
