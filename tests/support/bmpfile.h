#pragma once

// The picture of a BMP file the tool wrote, decoded by the project's reader.

#include <optional>
#include <string>

#include "imaging/bmpcodec.h"
#include "tempdir.h"

// Nothing when the file is missing or not a whole BMP.
inline std::optional<Dib> ReadBmpFile(const std::string& path)
{
    const std::string bytes = ReadFile(path);
    Dib dib;
    if (DecodeBmp(ByteSpan(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                  dib) != 0)
        return std::nullopt;
    return dib;
}
