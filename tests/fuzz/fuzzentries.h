#pragma once

// The entry points the fuzz targets and the seed replay share: each reads a
// picture's header and decodes it as the engine would, returning the status.
// The animation reader's entry parses an AVI file and decodes every frame.

#include <cstddef>
#include <cstdint>

int FuzzBmpDecoder(const std::uint8_t* data, std::size_t size);
int FuzzJpegDecoder(const std::uint8_t* data, std::size_t size);
int FuzzPngDecoder(const std::uint8_t* data, std::size_t size);
int FuzzAviReader(const std::uint8_t* data, std::size_t size);
