/*
 * Holds uncompressed bitmaps and converts them to 24 bits. Pixel access goes through scanLine,
 * which turns a row counted from the top into its place in the bottom-up buffer, using the height
 * and the stride derived from the header. toRgb24 fills its rows with rowToBgr, which copies
 * 24-bit rows, looks up 8-bit ones in the palette and leaves other depths to pixel.
 */
#include "imaging/dib.h"

#include <cstring>
#include <utility>

#include "imaging/byteorder.h"

Dib::Dib(int width, int height, int bitCount) : Dib(width, height, bitCount, Dib()) {}

Dib::Dib(int width, int height, int bitCount, Dib&& storage)
{
    if (width <= 0 || height <= 0)
        return;
    m_header.biWidth = width;
    m_header.biHeight = height;
    m_header.biBitCount = static_cast<std::uint16_t>(bitCount);
    // stride reads width and depth from the header, so those fields must be set before this line.
    m_header.biSizeImage = static_cast<std::uint32_t>(stride() * static_cast<std::size_t>(height));
    if (bitCount <= 8) {
        m_palette.resize(std::size_t{1} << bitCount);
        m_header.biClrUsed = static_cast<std::uint32_t>(m_palette.size());
    }
    // Taking over the vector keeps its capacity, so the assign below allocates only when that is
    // too small. The assign also zeroes old pixels and row padding.
    m_bits = std::move(storage.m_bits);
    storage = Dib();
    m_bits.assign(m_header.biSizeImage, 0);
}

void Dib::setPalette(std::vector<RgbQuad> palette)
{
    m_palette = std::move(palette);
    m_header.biClrUsed = static_cast<std::uint32_t>(m_palette.size());
}

std::size_t Dib::strideFor(int width, int bitCount)
{
    const std::size_t rowBits =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(bitCount);
    // Rounds up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
    // units, 16 bytes.
    return (rowBits + 31) / 32 * 4;
}

std::size_t Dib::stride() const
{
    return strideFor(m_header.biWidth, m_header.biBitCount);
}

std::uint8_t* Dib::scanLine(int y)
{
    // In a picture 10 rows high, y = 0 is the last row of the buffer, 9 strides in.
    return m_bits.data() + static_cast<std::size_t>(height() - 1 - y) * stride();
}

const std::uint8_t* Dib::scanLine(int y) const
{
    return m_bits.data() + static_cast<std::size_t>(height() - 1 - y) * stride();
}

RgbQuad Dib::pixel(int x, int y) const
{
    const std::uint8_t* row = scanLine(y);
    const auto ux = static_cast<std::size_t>(x);
    switch (bitCount()) {
        case 24:
            return {row[ux * 3], row[ux * 3 + 1], row[ux * 3 + 2], 0};
        case 32:
            return {row[ux * 4], row[ux * 4 + 1], row[ux * 4 + 2], 0};
        case 16: {
            const unsigned value = ReadLe16({row + ux * 2, 2}, 0);
            const auto expand = [](unsigned five) {
                // Repeating the top bits at the bottom spreads 0-31 over the full 0-255: 31 gives
                // 248 | 7 = 255, and 16 gives 128 | 4 = 132.
                return static_cast<std::uint8_t>(five << 3 | five >> 2);
            };
            return {expand(value & 31), expand(value >> 5 & 31), expand(value >> 10 & 31), 0};
        }
        default: {
            const int bits = bitCount();
            const std::size_t bitPos = ux * static_cast<std::size_t>(bits);
            const unsigned byte = row[bitPos / 8];
            // The leftmost pixel sits in the highest bits of a byte. At 4 bits, x = 1 has bitPos 4
            // and shift 8 - 4 - 4 = 0, the low half.
            const unsigned shift =
                8 - static_cast<unsigned>(bits) - static_cast<unsigned>(bitPos % 8);
            const unsigned index = byte >> shift & ((1u << bits) - 1);
            // The palette may be shorter than the depth allows; an index past its end reads as
            // black.
            return index < m_palette.size() ? m_palette[index] : RgbQuad{};
        }
    }
}

void Dib::setPixel(int x, int y, RgbQuad colour)
{
    std::uint8_t* p = scanLine(y) + static_cast<std::size_t>(x) * 3;
    p[0] = colour.rgbBlue;
    p[1] = colour.rgbGreen;
    p[2] = colour.rgbRed;
}

Dib Dib::toRgb24() const
{
    if (bitCount() == 24 || isNull())
        return *this;
    Dib out(width(), height(), 24);
    for (int y = 0; y < height(); ++y)
        rowToBgr(y, out.scanLine(y));
    return out;
}

void Dib::rowToBgr(int y, std::uint8_t* bgr) const
{
    const std::uint8_t* src = scanLine(y);
    if (bitCount() == 24) {
        // Copies the pixels without the row padding, so bgr needs room for only 3 bytes a pixel.
        std::memcpy(bgr, src, static_cast<std::size_t>(width()) * 3);
        return;
    }
    if (bitCount() == 8) {
        // The common paletted case (grey photos) by table, not pixel by pixel.
        for (int x = 0; x < width(); ++x, bgr += 3) {
            const RgbQuad c = src[x] < m_palette.size() ? m_palette[src[x]] : RgbQuad{};
            bgr[0] = c.rgbBlue;
            bgr[1] = c.rgbGreen;
            bgr[2] = c.rgbRed;
        }
        return;
    }
    for (int x = 0; x < width(); ++x, bgr += 3) {
        const RgbQuad c = pixel(x, y);
        bgr[0] = c.rgbBlue;
        bgr[1] = c.rgbGreen;
        bgr[2] = c.rgbRed;
    }
}

const Dib& Rgb24Of(const Dib& dib, Dib& converted)
{
    // The result refers to one of the two arguments, so both must outlive its use. converted is
    // left unchanged on this path.
    if (dib.bitCount() == 24 || dib.isNull())
        return dib;
    converted = dib.toRgb24();
    return converted;
}

std::vector<RgbQuad> GreyPalette()
{
    std::vector<RgbQuad> palette(256);
    for (unsigned i = 0; i < 256; ++i) {
        const auto v = static_cast<std::uint8_t>(i);
        palette[i] = {v, v, v, 0};
    }
    return palette;
}
