/*
 * Finds the orientation and the thumbnail in an EXIF block. The constructor checks the signature,
 * takes the byte order from the TIFF header, reads the orientation from the first directory and
 * follows its link to the second for the thumbnail. Directory does the bounded entry lookup. When
 * a check fails, the fields not yet set keep their defaults. The thumbnail is a view into the
 * caller's bytes, which must outlive it.
 */
#include "imaging/exifblock.h"

#include <algorithm>
#include <cstring>

#include "imaging/byteorder.h"

namespace {

// Offsets inside the block count from here, just after the 6-byte signature.
constexpr std::size_t kTiffStart = 6;
constexpr std::size_t kEntryBytes = 12;

constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kThumbnailOffsetTag = 0x0201;
constexpr std::uint16_t kThumbnailLengthTag = 0x0202;
constexpr std::uint16_t kShort = 3;
constexpr std::uint16_t kLong = 4;

// One directory of the TIFF structure: its entries, read in place.
class Directory {
public:
    Directory(ByteSpan tiff, ByteOrder order, std::uint32_t offset)
        : m_tiff(tiff), m_order(order), m_offset(offset)
    {
        // The TIFF header fills the first 8 bytes, so no directory can start there. The 64-bit sum
        // cannot wrap for an offset near 2^32.
        if (offset < 8 || std::uint64_t{offset} + 2 > tiff.size())
            return;
        m_read = true;
        const std::uint64_t entries = ReadU16(tiff, offset, order);
        // A count larger than the block can hold is cut down: 30 bytes after the count allow 2
        // entries. value can therefore read every entry without further bounds checks.
        m_entries = static_cast<std::size_t>(
            std::min<std::uint64_t>(entries, (tiff.size() - offset - 2) / kEntryBytes));
    }

    // The first value of a SHORT or LONG entry, stored in the entry itself;
    // false without one.
    bool value(std::uint16_t tag, std::uint32_t& out) const
    {
        // The first entry with the tag decides; if its type or count does not suit, later ones are
        // not tried.
        for (std::size_t i = 0; i < m_entries; ++i) {
            const std::size_t at = m_offset + 2 + i * kEntryBytes;
            if (ReadU16(m_tiff, at, m_order) != tag)
                continue;
            const std::uint16_t type = ReadU16(m_tiff, at + 2, m_order);
            const std::uint32_t count = ReadU32(m_tiff, at + 4, m_order);
            if (type == kShort && count >= 1)
                out = ReadU16(m_tiff, at + 8, m_order);
            else if (type == kLong && count == 1)
                out = ReadU32(m_tiff, at + 8, m_order);
            else
                return false;
            return true;
        }
        return false;
    }

    // The offset of the next directory; 0 when there is none.
    std::uint32_t next() const
    {
        const std::size_t at = m_offset + 2 + m_entries * kEntryBytes;
        return m_read && at + 4 <= m_tiff.size() ? ReadU32(m_tiff, at, m_order) : 0;
    }

private:
    ByteSpan m_tiff;
    ByteOrder m_order;
    std::size_t m_offset;
    std::size_t m_entries = 0;
    bool m_read = false;  // the directory's count lies within the block
};

}  // namespace

ExifBlock::ExifBlock(ByteSpan app1) noexcept
{
    // Signature plus the 8-byte TIFF header, so the reads of tiff[0] to tiff[7] below stay in
    // range.
    if (app1.size() < kTiffStart + 8 || std::memcmp(app1.data(), "Exif\0\0", 6) != 0)
        return;
    const ByteSpan tiff = app1.subspan(kTiffStart);
    ByteOrder order = ByteOrder::Little;
    if (tiff[0] == 'M' && tiff[1] == 'M')
        order = ByteOrder::Big;
    else if (tiff[0] != 'I' || tiff[1] != 'I')
        return;
    const Directory first(tiff, order, ReadU32(tiff, 4, order));
    if (std::uint32_t value = 0; first.value(kOrientationTag, value) && value >= 1 && value <= 8)
        m_orientation = static_cast<int>(value);
    const std::uint32_t nextOffset = first.next();
    if (nextOffset == 0)
        return;
    // Links are not followed beyond this directory, so one that points back cannot cause a loop.
    const Directory second(tiff, order, nextOffset);
    std::uint32_t offset = 0, length = 0;
    // Added in 64 bits, since 0xFFFFFFF0 + 0x20 would wrap to 0x10 in 32 bits and pass the test.
    if (second.value(kThumbnailOffsetTag, offset) && second.value(kThumbnailLengthTag, length) &&
        length > 0 && std::uint64_t{offset} + length <= tiff.size())
        m_thumbnail = tiff.subspan(offset, length);
}
