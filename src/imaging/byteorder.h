#pragma once

// Little-endian numbers in the files the program reads (BMP, AVI). The
// caller has checked that the bytes are there.

#include "imaging/picturecodec.h"

inline std::uint16_t Le16(ByteSpan data, std::size_t at)
{
    return static_cast<std::uint16_t>(data[at] | data[at + 1] << 8);
}

inline std::uint32_t Le32(ByteSpan data, std::size_t at)
{
    return data[at] | static_cast<std::uint32_t>(data[at + 1]) << 8 |
           static_cast<std::uint32_t>(data[at + 2]) << 16 |
           static_cast<std::uint32_t>(data[at + 3]) << 24;
}
