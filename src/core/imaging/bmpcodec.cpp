#include "imaging/bmpcodec.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "imaging/bqeffect.h"
#include "imaging/byteorder.h"
#include "imaging/bytesource.h"
#include "imaging/rowtarget.h"
#include "imaging/srgbtransform.h"

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;
// The largest header version has 124 bytes; a claim of kilobytes is damage.
constexpr std::uint32_t kMaxInfoHeaderSize = 4096;
// A header of this size or more holds an alpha mask after its colour masks.
constexpr std::uint32_t kAlphaMaskEnd = 56;
// Masks after a 40-byte header: red, green, blue and perhaps alpha.
constexpr std::size_t kMaxMaskBytes = 16;
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::uint32_t kBiAlphaBitfields = 6;
// A version 5 header may embed a colour profile: its colour space type
// says so, and the profile's place (from the header's start) and size follow.
constexpr std::uint32_t kV5HeaderSize = 124;
constexpr std::size_t kColourSpaceAt = 56;
constexpr std::size_t kProfileAt = 112;
constexpr std::size_t kProfileSizeAt = 116;
constexpr std::uint32_t kProfileEmbedded = 0x4D424544;  // "MBED"
// Below one megapixel a wrong size claim costs little memory.
constexpr std::int64_t kRunLengthCheckPixels = 1'000'000;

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
    std::uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha (0: none)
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

bool IsRunLength(const BmpLayout& layout)
{
    return layout.compression == kBiRle8 || layout.compression == kBiRle4;
}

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

// Reads the colour masks of a bit-field file; afterHeader moves past masks
// that follow a 40-byte header.
int ReadMasks(ByteSpan head, BmpLayout& layout, std::size_t& afterHeader)
{
    if (layout.bitCount != 16 && layout.bitCount != 32)
        return BQ_UNKNOWN_FORMAT;
    const bool withAlpha =
        layout.compression == kBiAlphaBitfields || layout.headerSize >= kAlphaMaskEnd;
    std::size_t maskAt = kFileHeaderSize + kInfoHeaderSize;
    if (layout.headerSize == kInfoHeaderSize)
        afterHeader += layout.compression == kBiAlphaBitfields ? 16 : 12;
    if (head.size() < maskAt + (withAlpha ? 16 : 12))
        return BQ_CORRUPT;
    for (std::size_t i = 0; i < (withAlpha ? 4u : 3u); ++i, maskAt += 4)
        layout.masks[i] = ReadLe32(head, maskAt);
    return BQ_OK;
}

int CheckCompression(ByteSpan head, BmpLayout& layout, std::size_t& afterHeader)
{
    switch (layout.compression) {
        case kBiRgb:
            return BQ_OK;
        case kBiBitfields:
        case kBiAlphaBitfields:
            return ReadMasks(head, layout, afterHeader);
        case kBiRle8:
        case kBiRle4:
            if (layout.bitCount != (layout.compression == kBiRle8 ? 8 : 4))
                return BQ_UNKNOWN_FORMAT;
            // Run-length rows are always stored bottom-up.
            return layout.topDown ? BQ_CORRUPT : BQ_OK;
        default:
            return BQ_UNSUPPORTED_COMPRESSION;
    }
}

// Bytes of one stored row, without its padding.
std::size_t StoredRowBytes(const BmpLayout& layout)
{
    return (static_cast<std::size_t>(layout.width) * static_cast<std::size_t>(layout.bitCount) +
            7) /
           8;
}

// Writers spend two bytes on at most 255 pixels of a run, and end every row;
// a large picture claiming much more than that of a short stream is taken as
// corrupt before its pixels are allocated.
std::size_t RunLengthBytesAtLeast(const BmpLayout& layout)
{
    const std::int64_t pixels = layout.width * layout.height;
    return pixels > kRunLengthCheckPixels ? static_cast<std::size_t>(pixels / 1024) : 0;
}

// The layout from the file's first bytes (head) and its whole size.
int ReadLayout(ByteSpan head, std::uint64_t fileSize, BmpLayout& layout)
{
    if (head.size() < kFileHeaderSize + 4 || head[0] != 'B' || head[1] != 'M')
        return BQ_UNKNOWN_FORMAT;
    layout.pixelOffset = ReadLe32(head, 10);
    layout.headerSize = ReadLe32(head, kFileHeaderSize);
    const std::size_t infoAt = kFileHeaderSize;
    if ((layout.headerSize != kCoreHeaderSize && layout.headerSize < kInfoHeaderSize) ||
        layout.headerSize > kMaxInfoHeaderSize)
        return BQ_CORRUPT;
    if (head.size() < infoAt + layout.headerSize)
        return BQ_CORRUPT;

    std::int64_t rawHeight = 0;
    if (layout.headerSize == kCoreHeaderSize) {
        layout.width = ReadLe16(head, infoAt + 4);
        rawHeight = static_cast<std::int16_t>(ReadLe16(head, infoAt + 6));
        layout.bitCount = ReadLe16(head, infoAt + 10);
        layout.paletteEntrySize = 3;
    } else {
        layout.width = static_cast<std::int32_t>(ReadLe32(head, infoAt + 4));
        rawHeight = static_cast<std::int32_t>(ReadLe32(head, infoAt + 8));
        layout.bitCount = ReadLe16(head, infoAt + 14);
        layout.compression = ReadLe32(head, infoAt + 16);
    }
    layout.topDown = rawHeight < 0;
    layout.height = rawHeight < 0 ? -rawHeight : rawHeight;
    if (!IsSupportedDepth(layout.bitCount))
        return BQ_UNKNOWN_FORMAT;
    if (layout.width <= 0 || layout.height <= 0)
        return BQ_CORRUPT;
    if (!WithinPixelLimit(layout.width, layout.height))
        return BQ_TOO_LARGE;

    std::size_t afterHeader = infoAt + layout.headerSize;
    DefaultMasks(layout);
    if (const int status = CheckCompression(head, layout, afterHeader); status != BQ_OK)
        return status;

    if (layout.bitCount <= 8) {
        const std::uint32_t used =
            layout.headerSize >= kInfoHeaderSize ? ReadLe32(head, infoAt + 32) : 0;
        const std::size_t full = std::size_t{1} << layout.bitCount;
        layout.paletteEntries = used == 0 ? full : std::min<std::size_t>(used, full);
        layout.paletteOffset = afterHeader;
        // Some writers announce more entries than they leave room for.
        const std::size_t room = layout.pixelOffset > afterHeader
                                     ? (layout.pixelOffset - afterHeader) / layout.paletteEntrySize
                                     : 0;
        layout.paletteEntries = std::min(layout.paletteEntries, room);
        if (layout.paletteEntries == 0)
            return BQ_CORRUPT;
    }

    layout.stride = Dib::strideFor(static_cast<int>(layout.width), layout.bitCount);
    // A run-length stream has no fixed size; it must at least begin, and a
    // large picture takes a stream of some length.
    const std::size_t needed =
        IsRunLength(layout)
            ? layout.pixelOffset + std::max<std::size_t>(2, RunLengthBytesAtLeast(layout))
            : layout.pixelOffset + layout.stride * static_cast<std::size_t>(layout.height - 1) +
                  StoredRowBytes(layout);
    if (layout.pixelOffset < afterHeader || needed > fileSize)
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
        layout.masks[2] == 0x001F && layout.masks[3] == 0)
        return 16;
    return 24;
}

// Extracts one channel through its mask, scaled to 0-255.
class MaskChannel {
public:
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
        const std::uint64_t part = (value & m_mask) >> m_shift;
        return static_cast<std::uint8_t>(part * 255 / m_max);
    }

private:
    std::uint32_t m_mask;
    int m_shift;
    std::uint32_t m_max;
};

// Row y of the picture, counted from the top, of the row stored at `row`
// (or counted from the bottom, as run-length files count them).
int PictureRow(const BmpLayout& layout, std::int64_t row)
{
    return static_cast<int>(layout.topDown ? row : layout.height - 1 - row);
}

// Calls fn(y, bytes) for every stored row in the order of the file; false
// when a row cannot be read.
template <typename RowFn>
bool ForEachStoredRow(ByteSource& source, const BmpLayout& layout, RowFn fn)
{
    std::vector<std::uint8_t> row(StoredRowBytes(layout));
    for (std::int64_t r = 0; r < layout.height; ++r) {
        const std::uint64_t at = layout.pixelOffset + static_cast<std::uint64_t>(r) * layout.stride;
        if (!source.readAt(at, row.data(), row.size()))
            return false;
        fn(PictureRow(layout, r), row.data());
    }
    return true;
}

// Calls fn(value, x) for every packed pixel of a stored row.
template <typename PixelFn>
void ForEachPackedPixel(const std::uint8_t* row, const BmpLayout& layout, PixelFn fn)
{
    const std::size_t bytesPerPixel = static_cast<std::size_t>(layout.bitCount) / 8;
    const ByteSpan bytes(row, StoredRowBytes(layout));
    for (std::size_t x = 0; x < static_cast<std::size_t>(layout.width); ++x)
        fn(ReadUnsigned(bytes, x * bytesPerPixel, bytesPerPixel, ByteOrder::Little), x);
}

// Writers that give a bit-field file an alpha mask but leave every alpha
// value 0 mean an opaque picture.
bool UsesAlpha(ByteSource& source, const BmpLayout& layout, bool& uses)
{
    uses = false;
    if (layout.masks[3] == 0)
        return true;
    return ForEachStoredRow(source, layout, [&](int, const std::uint8_t* row) {
        ForEachPackedPixel(row, layout, [&](std::uint32_t value, std::size_t) {
            uses |= (value & layout.masks[3]) != 0;
        });
    });
}

// Pixels with an alpha mask are drawn over white, as picture viewers show them.
bool ConvertMaskedRows(ByteSource& source, const BmpLayout& layout, RowTarget& target)
{
    const MaskChannel red(layout.masks[0]), green(layout.masks[1]), blue(layout.masks[2]);
    const MaskChannel alpha(layout.masks[3]);
    bool blend = false;
    if (!UsesAlpha(source, layout, blend))
        return false;
    return ForEachStoredRow(source, layout, [&](int y, const std::uint8_t* row) {
        std::uint8_t* dst = target.row(y);
        ForEachPackedPixel(row, layout, [&](std::uint32_t value, std::size_t x) {
            const std::uint8_t a = blend ? alpha(value) : 255;
            dst[x * 3] = OverWhite(blue(value), a);
            dst[x * 3 + 1] = OverWhite(green(value), a);
            dst[x * 3 + 2] = OverWhite(red(value), a);
        });
        target.finishRow(y);
    });
}

bool CopyRows(ByteSource& source, const BmpLayout& layout, RowTarget& target)
{
    return ForEachStoredRow(source, layout, [&](int y, const std::uint8_t* row) {
        std::memcpy(target.row(y), row, StoredRowBytes(layout));
        target.finishRow(y);
    });
}

// Sets palette index `index` at x of a 4- or 8-bit row; outside the
// picture nothing.
void PutIndex(std::uint8_t* line, bool four, std::int64_t x, std::int64_t width, unsigned index)
{
    if (x < 0 || x >= width)
        return;
    const auto ux = static_cast<std::size_t>(x);
    if (!four) {
        line[ux] = static_cast<std::uint8_t>(index);
        return;
    }
    const unsigned shift = ux % 2 == 0 ? 4 : 0;
    line[ux / 2] =
        static_cast<std::uint8_t>((line[ux / 2] & ~(0xFu << shift)) | (index & 0xF) << shift);
}

// Decodes an RLE8 or RLE4 stream, bottom row first. Pixels the stream skips
// keep index 0. A stream that ends before its last row fails; one without
// its end-of-picture code after the last row does not.
int DecodeRunLength(ByteSource& source, const BmpLayout& layout, RowTarget& target)
{
    const bool four = layout.compression == kBiRle4;
    const auto nibble = [four](unsigned byte, std::size_t i) {
        return four ? (i % 2 == 0 ? byte >> 4 : byte & 0xF) : byte;
    };
    std::int64_t x = 0, row = 0;
    std::uint8_t* line = target.row(PictureRow(layout, row));
    // Rows up to `to` are done; the skipped ones keep index 0.
    const auto moveTo = [&](std::int64_t to) {
        for (; row < to && row < layout.height; ++row) {
            target.finishRow(PictureRow(layout, row));
            if (row + 1 < layout.height)
                line = target.row(PictureRow(layout, row + 1));
        }
        row = to;
    };
    source.seek(layout.pixelOffset);
    std::uint8_t code[2], run[255];
    while (row < layout.height) {
        if (!source.read(code, 2))
            return BQ_CORRUPT;
        const unsigned count = code[0], value = code[1];
        if (count > 0) {
            for (std::size_t i = 0; i < count; ++i)
                PutIndex(line, four, x++, layout.width, nibble(value, i));
        } else if (value == 0) {
            moveTo(row + 1);
            x = 0;
        } else if (value == 1) {
            moveTo(layout.height);
        } else if (value == 2) {
            if (!source.read(code, 2))
                return BQ_CORRUPT;
            x += code[0];
            moveTo(row + code[1]);
        } else {
            // An absolute run of `value` pixels, padded to a 16-bit boundary.
            const std::size_t bytes = four ? (value + 1) / 2 : value;
            if (!source.read(run, bytes))
                return BQ_CORRUPT;
            for (std::size_t i = 0; i < value; ++i)
                PutIndex(line, four, x++, layout.width, nibble(run[four ? i / 2 : i], i));
            source.skip(bytes % 2);
        }
    }
    return BQ_OK;
}

bool ReadPalette(ByteSource& source, const BmpLayout& layout, std::vector<RgbQuad>& palette)
{
    std::vector<std::uint8_t> bytes(layout.paletteEntries * layout.paletteEntrySize);
    if (!source.readAt(layout.paletteOffset, bytes.data(), bytes.size()))
        return false;
    palette.resize(layout.paletteEntries);
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const std::uint8_t* entry = bytes.data() + i * layout.paletteEntrySize;
        palette[i] = {entry[0], entry[1], entry[2], 0};
    }
    return true;
}

// The colour profile a version 5 header embeds; empty without one or when
// it lies outside the file.
ByteBuffer ReadProfile(ByteSource& source, ByteSpan head, const BmpLayout& layout)
{
    if (layout.headerSize < kV5HeaderSize ||
        ReadLe32(head, kFileHeaderSize + kColourSpaceAt) != kProfileEmbedded)
        return {};
    const std::uint64_t at =
        kFileHeaderSize + std::uint64_t{ReadLe32(head, kFileHeaderSize + kProfileAt)};
    const std::uint32_t size = ReadLe32(head, kFileHeaderSize + kProfileSizeAt);
    ByteBuffer profile;
    if (size == 0 || size > kMaxProfileBytes)
        return {};
    profile.resize(size);
    if (!source.readAt(at, profile.data(), profile.size()))
        return {};
    return profile;
}

// The palette's colours turned into sRGB by the picture's profile.
void ConvertPalette(std::vector<RgbQuad>& palette, ByteSpan profile)
{
    const SrgbTransform transform(profile, SrgbTransform::Pixels::Bgr);
    if (!transform.active())
        return;
    for (RgbQuad& entry : palette)
        transform.apply(&entry.rgbBlue, 1);
}

// How many first bytes of the file its headers take, told by its first 18
// bytes (start) or fewer.
std::size_t BmpHeadLength(ByteSpan start, std::uint64_t fileSize)
{
    std::uint64_t length = kFileHeaderSize + 4;
    if (start.size() >= length)
        length += std::min(ReadLe32(start, kFileHeaderSize), kMaxInfoHeaderSize) + kMaxMaskBytes;
    return static_cast<std::size_t>(std::min(length, fileSize));
}

// The first bytes of the file, as many as its headers take.
ByteBuffer ReadHead(ByteSource& source)
{
    source.rewind();
    ByteBuffer head(BmpHeadLength({}, source.size()));
    if (!source.readAt(0, head.data(), head.size()))
        return {};
    head.resize(BmpHeadLength(head, source.size()));
    if (!source.readAt(0, head.data(), head.size()))
        return {};
    return head;
}

}  // namespace

int ReadBmpInfo(ByteSource& source, PictureInfo& info)
{
    const ByteBuffer head = ReadHead(source);
    BmpLayout layout;
    if (const int status = ReadLayout(head, source.size(), layout); status != BQ_OK)
        return status;
    info.format = PictureFormat::Bmp;
    info.width = static_cast<int>(layout.width);
    info.height = static_cast<int>(layout.height);
    info.bitCount = DecodedDepth(layout);
    info.orientation = 1;
    return BQ_OK;
}

int ReadBmpInfo(ByteSpan data, PictureInfo& info)
{
    ByteSource source(data);
    return ReadBmpInfo(source, info);
}

int DecodeBmp(ByteSource& source, RowTarget& target)
{
    const ByteBuffer head = ReadHead(source);
    BmpLayout layout;
    if (const int status = ReadLayout(head, source.size(), layout); status != BQ_OK)
        return status;
    const int depth = DecodedDepth(layout);
    const ByteBuffer profile = ReadProfile(source, head, layout);
    std::vector<RgbQuad> palette;
    if (depth <= 8) {
        if (!ReadPalette(source, layout, palette))
            return BQ_CORRUPT;
        ConvertPalette(palette, profile);
    }
    target.start(static_cast<int>(layout.width), static_cast<int>(layout.height), depth,
                 std::move(palette));
    if (depth == 24)
        target.setTransform(SrgbTransform(profile, SrgbTransform::Pixels::Bgr));
    if (IsRunLength(layout))
        return DecodeRunLength(source, layout, target);
    const bool read = depth == layout.bitCount ? CopyRows(source, layout, target)
                                               : ConvertMaskedRows(source, layout, target);
    return read ? BQ_OK : BQ_CORRUPT;
}

int DecodeBmp(ByteSpan data, Dib& out)
{
    ByteSource source(data);
    RowTarget target;
    const int status = DecodeBmp(source, target);
    if (status == BQ_OK)
        out = target.take();
    return status;
}

ByteBuffer EncodeBmp(const Dib& dib)
{
    const auto paletteBytes = static_cast<std::uint32_t>(dib.palette().size() * 4);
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
    PutLe32(out, static_cast<std::uint32_t>(dib.height()));
    PutLe16(out, 1);
    PutLe16(out, static_cast<std::uint16_t>(dib.bitCount()));
    PutLe32(out, kBiRgb);
    PutLe32(out, imageSize);
    PutLe32(out, 0);
    PutLe32(out, 0);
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
