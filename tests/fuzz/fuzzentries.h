#pragma once

// The entry points the fuzz targets and the seed replay share: each reads a
// picture's header and decodes it as the engine would, returning the status.
// The animation reader's entry parses an AVI file and decodes every frame.
// The orientation entry reads an EXIF block (an APP1 payload) and turns a
// small picture by what it finds and back, aborting when the picture does
// not come back the same; it returns BQ_OK when the block holds an
// orientation other than upright.

#include <cstddef>
#include <cstdint>

int FuzzBmpDecoder(const std::uint8_t* data, std::size_t size);
int FuzzJpegDecoder(const std::uint8_t* data, std::size_t size);
// The PNG entry writes every chunk's CRC anew before it decodes.
int FuzzPngDecoder(const std::uint8_t* data, std::size_t size);
// The HEIF entry (HEIC and AVIF) decodes the thumbnail image too; the HEIF
// and WebP entries decode pictures of at most four megapixels.
int FuzzHeifDecoder(const std::uint8_t* data, std::size_t size);
int FuzzWebPDecoder(const std::uint8_t* data, std::size_t size);
int FuzzAviReader(const std::uint8_t* data, std::size_t size);
int FuzzExifOrientation(const std::uint8_t* data, std::size_t size);
