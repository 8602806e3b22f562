#pragma once

// Unsigned integers stored in file bytes: BMP headers are little-endian,
// container words big-endian, EXIF blocks either. The caller has checked
// that the bytes are there.

#include <cstddef>
#include <cstdint>
#include <span>

enum class ByteOrder { Little, Big };

// The `size`-byte unsigned integer (at most 4 bytes) at data[at].
constexpr std::uint32_t ReadUnsigned(std::span<const std::uint8_t> data, std::size_t at,
                                     std::size_t size, ByteOrder order)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const std::size_t index = order == ByteOrder::Big ? at + i : at + size - 1 - i;
        value = value << 8 | data[index];
    }
    return value;
}

constexpr std::uint16_t ReadU16(std::span<const std::uint8_t> data, std::size_t at, ByteOrder order)
{
    return static_cast<std::uint16_t>(ReadUnsigned(data, at, 2, order));
}

constexpr std::uint32_t ReadU32(std::span<const std::uint8_t> data, std::size_t at, ByteOrder order)
{
    return ReadUnsigned(data, at, 4, order);
}

constexpr std::uint16_t ReadLe16(std::span<const std::uint8_t> data, std::size_t at)
{
    return ReadU16(data, at, ByteOrder::Little);
}

constexpr std::uint32_t ReadLe32(std::span<const std::uint8_t> data, std::size_t at)
{
    return ReadU32(data, at, ByteOrder::Little);
}

constexpr std::uint16_t ReadBe16(std::span<const std::uint8_t> data, std::size_t at)
{
    return ReadU16(data, at, ByteOrder::Big);
}

constexpr std::uint32_t ReadBe32(std::span<const std::uint8_t> data, std::size_t at)
{
    return ReadU32(data, at, ByteOrder::Big);
}
