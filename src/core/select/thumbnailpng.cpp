/*
 * Writes and reads thumbnail PNGs at the chunk level around libpng. Encoding lets libpng produce a
 * complete file in memory, then splices the text chunks in behind the header chunk. Reading walks
 * the chunks by their lengths without decoding pixel data, hands text chunks to TextValue and
 * gathers the results in a map, inflating compressed values through zlib under a size limit.
 */
#include "select/thumbnailpng.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string_view>

namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The signature and the header chunk (13 bytes of data and 12 of framing).
constexpr std::size_t kHeaderEnd = 8 + 12 + 13;
// A text value longer than this is not one of the cache's attributes.
constexpr uLong kTextLimit = 64 * 1024;

std::uint32_t ReadBigEndian(const std::uint8_t* bytes)
{
    // Widened before shifting, since a byte of 0x80 or more shifted by 24 would overflow a signed
    // int.
    return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
           static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
}

void AppendBigEndian(ByteBuffer& out, std::uint32_t value)
{
    // Most significant byte first: 258 is written as 0, 0, 1, 2.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A whole chunk: length, type, data and the CRC of type and data.
ByteBuffer Chunk(const char (&type)[5], const std::string& data)
{
    ByteBuffer chunk;
    AppendBigEndian(chunk, static_cast<std::uint32_t>(data.size()));
    // The array's fifth element is the terminating zero, which is no part of a chunk type.
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    // Starts at offset 4, because the CRC leaves out the length field.
    const uLong crc =
        crc32(crc32(0, nullptr, 0), chunk.data() + 4, static_cast<uInt>(chunk.size() - 4));
    AppendBigEndian(chunk, static_cast<std::uint32_t>(crc));
    return chunk;
}

// The picture's rows top-down as blue, green, red and an opaque alpha.
std::vector<std::uint8_t> OpaqueBgra(const Dib& picture)
{
    Dib converted;
    const Dib& rgb = Rgb24Of(picture, converted);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(rgb.width()) *
                                     static_cast<std::size_t>(rgb.height()) * 4);
    std::uint8_t* out = pixels.data();
    for (int y = 0; y < rgb.height(); ++y) {
        // Fetched anew for each row, so padding at the end of a scan line is not copied.
        const std::uint8_t* in = rgb.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x, in += 3, out += 4) {
            std::copy(in, in + 3, out);
            out[3] = 0xFF;
        }
    }
    return pixels;
}

// Inflates a compressed text; nothing when it is damaged or too long.
std::optional<std::string> Inflated(const std::uint8_t* data, std::size_t size)
{
    // The buffer's size is the limit: uncompress fails rather than write past it, and otherwise
    // sets length to the size produced.
    std::string text(kTextLimit, '\0');
    uLongf length = kTextLimit;
    if (uncompress(reinterpret_cast<Bytef*>(text.data()), &length, data,
                   static_cast<uLong>(size)) != Z_OK)
        return std::nullopt;
    text.resize(length);
    return text;
}

// The keyword of a text chunk and where its value's fields begin; false
// when the chunk has no keyword.
bool SplitKeyword(const std::uint8_t* data, std::size_t size, std::string& keyword,
                  std::size_t& rest)
{
    const auto* end = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
    if (!end || end == data)
        return false;
    keyword.assign(reinterpret_cast<const char*>(data), static_cast<std::size_t>(end - data));
    rest = static_cast<std::size_t>(end - data) + 1;
    return true;
}

// The value of a tEXt, zTXt or iTXt chunk.
std::optional<std::string> TextValue(std::string_view type, const std::uint8_t* data,
                                     std::size_t size, std::string& keyword)
{
    std::size_t at = 0;
    if (!SplitKeyword(data, size, keyword, at))
        return std::nullopt;
    if (type == "tEXt")
        return std::string(reinterpret_cast<const char*>(data) + at, size - at);
    // The length test comes before the read of the method byte; 0 is deflate, the one method PNG
    // defines.
    if (type == "zTXt")
        return at + 1 <= size && data[at] == 0 ? Inflated(data + at + 1, size - at - 1)
                                               : std::nullopt;
    // iTXt: compression flag and method, language tag, translated keyword.
    if (at + 2 > size)
        return std::nullopt;
    const bool compressed = data[at] != 0;
    at += 2;
    // Steps over two zero-terminated fields. After keyword Thumb::URI the flag is at offset 11 and
    // the fields begin at 13; if both are empty, the text begins at 15.
    for (int field = 0; field < 2; ++field) {
        const auto* end = static_cast<const std::uint8_t*>(std::memchr(data + at, 0, size - at));
        if (!end)
            return std::nullopt;
        at = static_cast<std::size_t>(end - data) + 1;
    }
    if (compressed)
        return Inflated(data + at, size - at);
    return std::string(reinterpret_cast<const char*>(data) + at, size - at);
}

}  // namespace

bool EncodeThumbnailPng(const Dib& picture, const PngTextList& text, ByteBuffer& out)
{
    if (picture.isNull())
        return false;
    const std::vector<std::uint8_t> pixels = OpaqueBgra(picture);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width());
    image.height = static_cast<png_uint_32>(picture.height());
    image.format = PNG_FORMAT_BGRA;
    png_alloc_size_t size = 0;
    ByteBuffer encoded;
    // Called without a buffer, libpng only reports the size needed; the second call writes, and
    // size then holds the bytes produced, hence the second resize.
    bool written = png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
    if (written) {
        encoded.resize(size);
        written = png_image_write_to_memory(&image, encoded.data(), &size, 0, pixels.data(), 0,
                                            nullptr) != 0;
        encoded.resize(size);
    }
    png_image_free(&image);
    // The splice below needs at least the bytes up to kHeaderEnd.
    if (!written || encoded.size() < kHeaderEnd)
        return false;

    out.assign(encoded.begin(), encoded.begin() + kHeaderEnd);
    for (const auto& [key, value] : text) {
        const ByteBuffer chunk = Chunk("tEXt", key + '\0' + value);
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    out.insert(out.end(), encoded.begin() + kHeaderEnd, encoded.end());
    return true;
}

std::map<std::string, std::string> ReadPngText(ByteSpan data)
{
    std::map<std::string, std::string> text;
    if (data.size() < kSignature.size() ||
        !std::equal(kSignature.begin(), kSignature.end(), data.begin()))
        return text;
    std::size_t at = kSignature.size();
    // at never passes the end of data, so the subtraction cannot wrap; 12 bytes are the length,
    // type and CRC of an empty chunk.
    while (data.size() - at >= 12) {
        const std::uint32_t length = ReadBigEndian(data.data() + at);
        const std::string_view type(reinterpret_cast<const char*>(data.data()) + at + 4, 4);
        // Compared by subtraction to avoid overflow: with 20 bytes left, a length above 8 ends the
        // reading.
        if (length > data.size() - at - 12 || type == "IEND")
            break;
        const std::uint8_t* chunk = data.data() + at + 8;
        if (type == "tEXt" || type == "zTXt" || type == "iTXt") {
            std::string keyword;
            // A text chunk that yields no value is skipped, and emplace keeps the first value of a
            // repeated keyword.
            if (std::optional<std::string> value = TextValue(type, chunk, length, keyword))
                text.emplace(std::move(keyword), std::move(*value));
        }
        at += 12 + std::size_t{length};
    }
    return text;
}
