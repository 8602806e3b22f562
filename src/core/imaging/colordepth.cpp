/*
 * Converts a picture to 1, 4, 8, 16 or 24 bits per pixel, always by way of a 24-bit form. For the
 * paletted depths the picture's own colours are used when they fit, and a fixed palette otherwise;
 * PaletteIndex then maps each pixel and ToPaletted packs the indexes into rows. Pixels are mapped
 * one by one, with no dithering.
 */
#include <algorithm>
#include <array>
#include <unordered_map>
#include <utility>

#include "imaging/pixelops.h"

namespace {

std::uint32_t Key(RgbQuad c)
{
    return static_cast<std::uint32_t>(c.rgbRed) << 16 |
           static_cast<std::uint32_t>(c.rgbGreen) << 8 | c.rgbBlue;
}

// The picture's own colours when there are at most `limit` of them.
bool ExactPalette(const Dib& rgb, std::size_t limit, std::vector<RgbQuad>& palette)
{
    std::unordered_map<std::uint32_t, bool> seen;
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x) {
            const RgbQuad c = rgb.pixel(x, y);
            if (seen.emplace(Key(c), true).second) {
                // Checked before adding, so exactly limit colours still pass. On failure the
                // palette is left partly filled and the caller must replace it.
                if (palette.size() == limit)
                    return false;
                palette.push_back(c);
            }
        }
    }
    return true;
}

std::vector<RgbQuad> FixedPalette(int bitCount)
{
    if (bitCount == 1)
        return {{0, 0, 0, 0}, {255, 255, 255, 0}};
    if (bitCount == 4) {
        static constexpr std::array<std::uint32_t, 16> kStandard = {
            0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
            0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
        std::vector<RgbQuad> palette;
        // The entries are written as red, green, blue from the high byte down, while the quad
        // takes blue first; 0x800000 becomes red 128.
        for (const std::uint32_t rgb : kStandard)
            palette.push_back({static_cast<std::uint8_t>(rgb), static_cast<std::uint8_t>(rgb >> 8),
                               static_cast<std::uint8_t>(rgb >> 16), 0});
        return palette;
    }
    // The cube has 216 entries with red changing slowest, so an entry's index is red * 36 + green
    // * 6 + blue. PaletteIndex computes exactly this, and the loop order must not change without
    // it.
    std::vector<RgbQuad> cube;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                cube.push_back({static_cast<std::uint8_t>(b * 51),
                                static_cast<std::uint8_t>(g * 51),
                                static_cast<std::uint8_t>(r * 51), 0});
    return cube;
}

unsigned Distance(RgbQuad a, RgbQuad b)
{
    const int db = a.rgbBlue - b.rgbBlue, dg = a.rgbGreen - b.rgbGreen, dr = a.rgbRed - b.rgbRed;
    // The squared distance is enough for comparing, and its maximum of 195075 fits an int.
    return static_cast<unsigned>(db * db + dg * dg + dr * dr);
}

// The palette index for a colour: a lookup for exact palettes and the cube,
// the nearest entry otherwise.
class PaletteIndex {
public:
    // Only a reference to the palette is kept, so the palette must outlive this object and stay
    // unchanged.
    PaletteIndex(const std::vector<RgbQuad>& palette, bool cube) : m_palette(palette), m_cube(cube)
    {
        for (std::size_t i = 0; i < palette.size(); ++i)
            m_exact.emplace(Key(palette[i]), static_cast<unsigned>(i));
    }
    unsigned operator()(RgbQuad c) const
    {
        if (auto it = m_exact.find(Key(c)); it != m_exact.end())
            return it->second;
        if (m_cube) {
            // Rounds a channel to the nearest of the six levels, 51 apart: 100 gives 627 / 255 =
            // 2, the level of value 102.
            const auto level = [](unsigned v) { return (v * 5 + 127) / 255; };
            return level(c.rgbRed) * 36 + level(c.rgbGreen) * 6 + level(c.rgbBlue);
        }
        unsigned best = 0;
        // The strict comparison lets the lowest index win a tie.
        for (std::size_t i = 1; i < m_palette.size(); ++i)
            if (Distance(c, m_palette[i]) < Distance(c, m_palette[best]))
                best = static_cast<unsigned>(i);
        return best;
    }

private:
    const std::vector<RgbQuad>& m_palette;
    bool m_cube;
    std::unordered_map<std::uint32_t, unsigned> m_exact;
};

Dib ToPaletted(const Dib& rgb, int bitCount)
{
    std::vector<RgbQuad> palette;
    const bool exact = ExactPalette(rgb, std::size_t{1} << bitCount, palette);
    if (!exact)
        palette = FixedPalette(bitCount);
    const PaletteIndex indexOf(palette, !exact && bitCount == 8);
    Dib out(rgb.width(), rgb.height(), bitCount);
    const auto bits = static_cast<unsigned>(bitCount);
    for (int y = 0; y < rgb.height(); ++y) {
        std::uint8_t* row = out.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            const std::size_t bitPos = static_cast<std::size_t>(x) * bits;
            // The leftmost pixel takes the highest bits: at 4 bits, pixel 0 is shifted by 4 and
            // pixel 1 by 0. The OR below needs rows that start as zeros.
            const unsigned shift = 8 - bits - static_cast<unsigned>(bitPos % 8);
            row[bitPos / 8] =
                static_cast<std::uint8_t>(row[bitPos / 8] | indexOf(rgb.pixel(x, y)) << shift);
        }
    }
    out.setPalette(palette);
    return out;
}

Dib To16(const Dib& rgb)
{
    Dib out(rgb.width(), rgb.height(), 16);
    for (int y = 0; y < rgb.height(); ++y) {
        const std::uint8_t* src = rgb.scanLine(y);
        std::uint8_t* dst = out.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x, src += 3, dst += 2) {
            const unsigned red = src[2], green = src[1], blue = src[0];
            // Keeps the top 5 bits of each channel and leaves the highest bit 0. Pure red becomes
            // 0x7C00, stored low byte first.
            const unsigned value = (red >> 3) << 10 | (green >> 3) << 5 | blue >> 3;
            dst[0] = static_cast<std::uint8_t>(value);
            dst[1] = static_cast<std::uint8_t>(value >> 8);
        }
    }
    return out;
}

}  // namespace

Dib ChangeDepth(const Dib& dib, int bitCount)
{
    if (dib.isNull())
        return {};
    Dib converted;
    const Dib& rgb = Rgb24Of(dib, converted);
    switch (bitCount) {
        case 1:
        case 4:
        case 8:
            return ToPaletted(rgb, bitCount);
        case 16:
            return To16(rgb);
        case 24:
            // A picture that had to be converted is moved out; otherwise rgb is the caller's own
            // picture and is copied.
            return &rgb == &converted ? std::move(converted) : rgb;
        default:
            return {};
    }
}
