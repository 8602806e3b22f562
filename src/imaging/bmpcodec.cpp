/*
 * Reads and writes BMP pictures held in memory. ReadLayout checks the headers and works out where
 * palette and pixels lie, and both ReadBmpInfo and DecodeBmp start from its BmpLayout. Decoding
 * then copies the rows as they are, or converts them to 24 bits through the colour masks when the
 * file's depth isn't kept. The row and palette readers do no bounds checks of their own, so they
 * may only run after ReadLayout has returned BQ_OK. EncodeBmp writes the uncompressed form with a
 * 40-byte header.
 */
#include "imaging/bmpcodec.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "imaging/bqeffect.h"
#include "imaging/byteorder.h"

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::uint32_t kBiAlphaBitfields = 6;

void PutLe32(ByteBuffer& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PutLe16(ByteBuffer& out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Everything the header says about the pixels.
struct BmpLayout {
    std::uint32_t headerSize = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;  // the picture's height, positive
    bool topDown = false;
    int bitCount = 0;
    std::uint32_t compression = kBiRgb;
    std::uint32_t masks[3] = {0, 0, 0};  // red, green, blue
    std::size_t paletteOffset = 0;
    std::size_t paletteEntries = 0;
    std::size_t paletteEntrySize = 4;
    std::size_t pixelOffset = 0;
    std::size_t stride = 0;
};

bool IsSupportedDepth(int bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// These masks hold when the file brings none: 5-5-5 for 16 bits, one byte a channel otherwise. For
// depths other than 16 and 32 they go unused, since those rows are copied.
void DefaultMasks(BmpLayout& layout)
{
    if (layout.bitCount == 16) {
        layout.masks[0] = 0x7C00;
        layout.masks[1] = 0x03E0;
        layout.masks[2] = 0x001F;
    } else {
        layout.masks[0] = 0x00FF0000;
        layout.masks[1] = 0x0000FF00;
        layout.masks[2] = 0x000000FF;
    }
}

int ReadLayout(ByteSpan data, BmpLayout& layout)
{
    // The 18 bytes asked for here cover the two reads that follow, at offsets 10 and 14.
    if (data.size() < kFileHeaderSize + 4 || data[0] != 'B' || data[1] != 'M')
        return BQ_UNKNOWN_FORMAT;
    layout.pixelOffset = Le32(data, 10);
    layout.headerSize = Le32(data, kFileHeaderSize);
    const std::size_t infoAt = kFileHeaderSize;
    if (layout.headerSize != kCoreHeaderSize && layout.headerSize < 40)
        return BQ_CORRUPT;
    // With the whole header known to be present, the fixed fields below can be read without
    // further checks.
    if (data.size() < infoAt + layout.headerSize)
        return BQ_CORRUPT;

    std::int64_t rawHeight = 0;
    if (layout.headerSize == kCoreHeaderSize) {
        layout.width = Le16(data, infoAt + 4);
        rawHeight = static_cast<std::int16_t>(Le16(data, infoAt + 6));
        layout.bitCount = Le16(data, infoAt + 10);
        // The short header goes with palette entries of three bytes, without the fourth, unused
        // one.
        layout.paletteEntrySize = 3;
    } else {
        layout.width = static_cast<std::int32_t>(Le32(data, infoAt + 4));
        rawHeight = static_cast<std::int32_t>(Le32(data, infoAt + 8));
        layout.bitCount = Le16(data, infoAt + 14);
        layout.compression = Le32(data, infoAt + 16);
    }
    layout.topDown = rawHeight < 0;
    // The height is held in 64 bits, so even the lowest 32-bit value can be negated without
    // overflow.
    layout.height = rawHeight < 0 ? -rawHeight : rawHeight;
    if (!IsSupportedDepth(layout.bitCount))
        return BQ_UNKNOWN_FORMAT;
    if (layout.width <= 0 || layout.height <= 0)
        return BQ_CORRUPT;
    // This comes before the stride is computed and a bitmap made, so an oversized picture is
    // turned away without allocating anything.
    if (!WithinPixelLimit(layout.width, layout.height))
        return BQ_TOO_LARGE;

    std::size_t afterHeader = infoAt + layout.headerSize;
    DefaultMasks(layout);
    if (layout.compression == kBiBitfields || layout.compression == kBiAlphaBitfields) {
        if (layout.bitCount != 16 && layout.bitCount != 32)
            return BQ_UNKNOWN_FORMAT;
        // A 40-byte header is followed by its masks; later versions hold them.
        std::size_t maskAt = afterHeader;
        // In this case the masks also push back the earliest place for the palette and the pixels,
        // by 12 bytes or, with an alpha mask, by 16.
        if (layout.headerSize == 40)
            afterHeader += layout.compression == kBiAlphaBitfields ? 16 : 12;
        else
            maskAt = infoAt + 40;
        if (data.size() < maskAt + 12)
            return BQ_CORRUPT;
        for (int i = 0; i < 3; ++i)
            layout.masks[i] = Le32(data, maskAt + 4 * static_cast<std::size_t>(i));
    } else if (layout.compression != kBiRgb) {
        return BQ_UNKNOWN_FORMAT;
    }

    if (layout.bitCount <= 8) {
        // A count of 0 stands for the full palette of the depth, such as 16 entries for 4 bits.
        const std::uint32_t used = layout.headerSize >= 40 ? Le32(data, infoAt + 32) : 0;
        const std::size_t full = std::size_t{1} << layout.bitCount;
        layout.paletteEntries = used == 0 ? full : std::min<std::size_t>(used, full);
        layout.paletteOffset = afterHeader;
        // Some writers announce more entries than they leave room for.
        const std::size_t room = layout.pixelOffset > afterHeader
                                     ? (layout.pixelOffset - afterHeader) / layout.paletteEntrySize
                                     : 0;
        // For 8 bits with a 40-byte header and pixels at 310, the room is (310 - 54) / 4 = 64
        // entries, even if the file announces 256.
        layout.paletteEntries = std::min(layout.paletteEntries, room);
        if (layout.paletteEntries == 0)
            return BQ_CORRUPT;
    }

    layout.stride = Dib::strideFor(static_cast<int>(layout.width), layout.bitCount);
    const std::size_t rowBytes =
        (static_cast<std::size_t>(layout.width) * static_cast<std::size_t>(layout.bitCount) + 7) /
        8;
    // The last row needs no padding. With pixels at 54, a stride of 16, rows of 15 bytes and two
    // rows, 54 + 16 + 15 = 85 bytes are enough.
    const std::size_t needed =
        layout.pixelOffset + layout.stride * static_cast<std::size_t>(layout.height - 1) + rowBytes;
    // The first test keeps the pixels from starting inside the headers or masks. As the palette
    // ends before the pixels, the second covers it too.
    if (layout.pixelOffset < afterHeader || needed > data.size())
        return BQ_CORRUPT;
    return BQ_OK;
}

// The depth of the bitmap a file decodes to: the paletted depths and 16-bit
// 5-5-5 as they are, everything else 24 bits.
int DecodedDepth(const BmpLayout& layout)
{
    if (layout.bitCount <= 8)
        return layout.bitCount;
    if (layout.bitCount == 16 && layout.masks[0] == 0x7C00 && layout.masks[1] == 0x03E0 &&
        layout.masks[2] == 0x001F)
        return 16;
    return 24;
}

// Extracts one channel through its mask, scaled to 0-255.
class MaskChannel {
public:
    // A zero mask is handled apart, as countr_zero would give 32, and a shift by the full width is
    // undefined. m_shift is declared before m_max, which needs it.
    explicit MaskChannel(std::uint32_t mask)
        : m_mask(mask),
          m_shift(mask ? std::countr_zero(mask) : 0),
          m_max(mask ? (mask >> m_shift) : 0)
    {
    }
    std::uint8_t operator()(std::uint32_t value) const
    {
        if (m_max == 0)
            return 0;
        // The part is held in 64 bits because a wide mask times 255 would overflow 32. For mask
        // 0x07E0 the shift is 5 and the maximum 63, so a part of 32 becomes 32 * 255 / 63 = 129.
        const std::uint64_t part = (value & m_mask) >> m_shift;
        return static_cast<std::uint8_t>(part * 255 / m_max);
    }

private:
    std::uint32_t m_mask;
    int m_shift;
    std::uint32_t m_max;
};

void ConvertMaskedRows(ByteSpan data, const BmpLayout& layout, Dib& out)
{
    const MaskChannel red(layout.masks[0]), green(layout.masks[1]), blue(layout.masks[2]);
    // Only 16 and 32 bits get here, so a pixel is two or four bytes.
    const std::size_t bytesPerPixel = static_cast<std::size_t>(layout.bitCount) / 8;
    for (int y = 0; y < out.height(); ++y) {
        // Rows of a bottom-up file are taken from the end: with three rows, y = 0 reads file row
        // 2.
        const std::size_t fileRow = layout.topDown ? static_cast<std::size_t>(y)
                                                   : static_cast<std::size_t>(out.height() - 1 - y);
        const std::uint8_t* src = data.data() + layout.pixelOffset + fileRow * layout.stride;
        std::uint8_t* dst = out.scanLine(y);
        for (int x = 0; x < out.width(); ++x, src += bytesPerPixel, dst += 3) {
            std::uint32_t value = src[0] | static_cast<std::uint32_t>(src[1]) << 8;
            if (bytesPerPixel == 4)
                value |= static_cast<std::uint32_t>(src[2]) << 16 |
                         static_cast<std::uint32_t>(src[3]) << 24;
            dst[0] = blue(value);
            dst[1] = green(value);
            dst[2] = red(value);
        }
    }
}

void CopyRows(ByteSpan data, const BmpLayout& layout, Dib& out)
{
    // Only the bytes that hold pixels are copied, because the file's last row may lack its
    // padding.
    const std::size_t rowBytes =
        (static_cast<std::size_t>(layout.width) * static_cast<std::size_t>(layout.bitCount) + 7) /
        8;
    for (int y = 0; y < out.height(); ++y) {
        const std::size_t fileRow = layout.topDown ? static_cast<std::size_t>(y)
                                                   : static_cast<std::size_t>(out.height() - 1 - y);
        std::memcpy(out.scanLine(y), data.data() + layout.pixelOffset + fileRow * layout.stride,
                    rowBytes);
    }
}

std::vector<RgbQuad> ReadPalette(ByteSpan data, const BmpLayout& layout)
{
    std::vector<RgbQuad> palette(layout.paletteEntries);
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const std::size_t at = layout.paletteOffset + i * layout.paletteEntrySize;
        // The file stores blue, green, red. A fourth byte, where there is one, is skipped by the
        // entry size and set to 0.
        palette[i] = {data[at], data[at + 1], data[at + 2], 0};
    }
    return palette;
}

}  // namespace

int ReadBmpInfo(ByteSpan data, PictureInfo& info)
{
    BmpLayout layout;
    if (const int status = ReadLayout(data, layout); status != BQ_OK)
        return status;
    info.format = PictureFormat::Bmp;
    info.width = static_cast<int>(layout.width);
    info.height = static_cast<int>(layout.height);
    // This is the depth DecodeBmp will produce, not the file's own: a 32-bit file reports 24.
    info.bitCount = DecodedDepth(layout);
    info.orientation = 1;
    return BQ_OK;
}

int DecodeBmp(ByteSpan data, Dib& out)
{
    BmpLayout layout;
    if (const int status = ReadLayout(data, layout); status != BQ_OK)
        return status;
    const int depth = DecodedDepth(layout);
    Dib dib(static_cast<int>(layout.width), static_cast<int>(layout.height), depth);
    // The depths agree for paletted, 5-5-5 and 24-bit files. Other 16-bit layouts and all 32-bit
    // files go through the masks.
    if (depth == layout.bitCount)
        CopyRows(data, layout, dib);
    else
        ConvertMaskedRows(data, layout, dib);
    if (depth <= 8)
        dib.setPalette(ReadPalette(data, layout));
    // out is assigned only at the end, so a failed decode leaves the caller's bitmap as it was.
    out = std::move(dib);
    return BQ_OK;
}

ByteBuffer EncodeBmp(const Dib& dib)
{
    const auto paletteBytes = static_cast<std::uint32_t>(dib.palette().size() * 4);
    // The pixels follow the file header, the 40-byte header and four bytes for each palette entry.
    // Without a palette, two rows with a stride of 8 start at 54 and give a file of 70 bytes.
    const std::uint32_t offset = static_cast<std::uint32_t>(kFileHeaderSize) + 40 + paletteBytes;
    const auto imageSize =
        static_cast<std::uint32_t>(dib.stride() * static_cast<std::size_t>(dib.height()));
    ByteBuffer out;
    out.reserve(offset + imageSize);
    out.push_back('B');
    out.push_back('M');
    PutLe32(out, offset + imageSize);
    PutLe32(out, 0);
    PutLe32(out, offset);
    PutLe32(out, 40);
    PutLe32(out, static_cast<std::uint32_t>(dib.width()));
    // A positive height announces bottom-up rows, so dib.bits() has to hold the bottom row first,
    // as it is written out unchanged below.
    PutLe32(out, static_cast<std::uint32_t>(dib.height()));
    PutLe16(out, 1);
    PutLe16(out, static_cast<std::uint16_t>(dib.bitCount()));
    PutLe32(out, kBiRgb);
    PutLe32(out, imageSize);
    PutLe32(out, 0);
    PutLe32(out, 0);
    // The palette's real size is written, so a palette shorter than the depth allows is read back
    // with the same number of entries.
    PutLe32(out, static_cast<std::uint32_t>(dib.palette().size()));
    PutLe32(out, 0);
    for (const RgbQuad& entry : dib.palette()) {
        out.push_back(entry.rgbBlue);
        out.push_back(entry.rgbGreen);
        out.push_back(entry.rgbRed);
        out.push_back(0);
    }
    out.insert(out.end(), dib.bits().begin(), dib.bits().begin() + imageSize);
    return out;
}
