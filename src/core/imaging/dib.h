#pragma once

// A device-independent bitmap as the navigation unit and Windows know it: a
// 40-byte info header, a palette for depths of 8 bits or fewer, and pixel
// rows stored bottom-up, each padded to a multiple of 4 bytes, with the
// colour bytes in the order blue, green, red.

#include <cstddef>
#include <cstdint>
#include <vector>

struct BitmapInfoHeader {
    std::uint32_t biSize = 40;
    std::int32_t biWidth = 0;
    std::int32_t biHeight = 0;  // positive: rows bottom-up
    std::uint16_t biPlanes = 1;
    std::uint16_t biBitCount = 0;
    std::uint32_t biCompression = 0;  // always uncompressed here
    std::uint32_t biSizeImage = 0;
    std::int32_t biXPelsPerMeter = 0;
    std::int32_t biYPelsPerMeter = 0;
    std::uint32_t biClrUsed = 0;
    std::uint32_t biClrImportant = 0;
};

struct RgbQuad {
    std::uint8_t rgbBlue = 0;
    std::uint8_t rgbGreen = 0;
    std::uint8_t rgbRed = 0;
    std::uint8_t rgbReserved = 0;

    friend bool operator==(const RgbQuad&, const RgbQuad&) = default;
};

// Colours handed around the program are 0x00BBGGRR values, red in the low byte.
using ColorRef = std::uint32_t;

constexpr ColorRef MakeColorRef(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return static_cast<ColorRef>(red) | static_cast<ColorRef>(green) << 8 |
           static_cast<ColorRef>(blue) << 16;
}

class Dib {
public:
    Dib() = default;
    // A bitmap of the given size and depth (1, 4, 8, 16 or 24 bits), its
    // pixels zero, with a palette of 2^bitCount black entries for the
    // paletted depths. An empty Dib when the size is not positive.
    Dib(int width, int height, int bitCount);
    // The same, made in the pixel memory of `storage` when it holds enough;
    // `storage` is left empty.
    // A step that replaces a picture by one of its size so writes into pages
    // already in use: fresh pages of a photo-sized bitmap cost more to touch
    // than the step itself.
    Dib(int width, int height, int bitCount, Dib&& storage);

    bool isNull() const { return m_header.biWidth <= 0 || m_header.biHeight <= 0; }
    int width() const { return m_header.biWidth; }
    int height() const { return m_header.biHeight; }
    int bitCount() const { return m_header.biBitCount; }
    // Bytes of one row, padding included.
    std::size_t stride() const;
    static std::size_t strideFor(int width, int bitCount);

    const BitmapInfoHeader& header() const { return m_header; }
    const std::vector<RgbQuad>& palette() const { return m_palette; }
    // Replaces the palette of a paletted bitmap (at most 2^bitCount entries).
    void setPalette(std::vector<RgbQuad> palette);
    std::vector<std::uint8_t>& bits() { return m_bits; }
    const std::vector<std::uint8_t>& bits() const { return m_bits; }

    // Row y counted from the top of the picture.
    std::uint8_t* scanLine(int y);
    const std::uint8_t* scanLine(int y) const;

    // The colour of pixel (x, y), y counted from the top, at any depth.
    RgbQuad pixel(int x, int y) const;
    // Sets pixel (x, y) of a 24-bit bitmap.
    void setPixel(int x, int y, RgbQuad colour);

    // The same picture at 24 bits per pixel.
    Dib toRgb24() const;
    // Row y (from the top) as blue, green, red bytes, 3 a pixel, into bgr.
    void rowToBgr(int y, std::uint8_t* bgr) const;

private:
    BitmapInfoHeader m_header;
    std::vector<RgbQuad> m_palette;
    std::vector<std::uint8_t> m_bits;
};

// The picture at 24 bits without a copy: dib itself when it has that depth,
// else its conversion, kept in `converted`.
const Dib& Rgb24Of(const Dib& dib, Dib& converted);

// The 256 greys from black to white.
std::vector<RgbQuad> GreyPalette();

inline RgbQuad ColorRefToQuad(ColorRef colour)
{
    return {static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
            static_cast<std::uint8_t>(colour), 0};
}
