#pragma once

// What the decoders share: the bytes they read, what a header tells, and the
// limits every decoder applies before it allocates.

#include <cstdint>
#include <span>
#include <vector>

class ByteSource;
class Dib;

using ByteSpan = std::span<const std::uint8_t>;
using ByteBuffer = std::vector<std::uint8_t>;

enum class PictureFormat { Unknown, Bmp, Jpeg, Png };

struct PictureInfo {
    PictureFormat format = PictureFormat::Unknown;
    int width = 0;  // upright, after any EXIF orientation
    int height = 0;
    int bitCount = 0;     // the depth the decoded bitmap will have
    int orientation = 1;  // EXIF orientation 1-8 (JPEG only)
};

// A colour value of coverage alpha (both 0-255) drawn over white, in the
// picture's own stored values, as picture viewers show transparency.
constexpr std::uint8_t OverWhite(std::uint8_t value, std::uint8_t alpha)
{
    return static_cast<std::uint8_t>((value * alpha + 255 * (255 - alpha) + 127) / 255);
}

// The format by the file's first bytes.
PictureFormat SniffPictureFormat(ByteSpan data);

// True when a picture of this size stays within the pixel limit.
bool WithinPixelLimit(std::int64_t width, std::int64_t height);

// The header of a BMP, JPEG or PNG file; a status of BQStatus.
int ReadPictureInfo(ByteSource& source, PictureInfo& info);
int ReadPictureInfo(ByteSpan data, PictureInfo& info);
// Decodes the picture upright, its colours in sRGB. A JPEG is decoded as
// the smallest picture that still covers minWidth x minHeight (0 x 0: full
// size): at a reduced scale, or its camera's thumbnail.
int DecodePicture(ByteSource& source, const PictureInfo& info, int minWidth, int minHeight,
                  Dib& out);
int DecodePicture(ByteSpan data, const PictureInfo& info, int minWidth, int minHeight, Dib& out);
// Decodes the picture resampled to exactly width x height at 24 bits, the
// picture ResampleDib makes of the whole decode (within rounding for a JPEG
// turned by its orientation), holding little more than the result where
// the format allows: rows go into the resampler as they are decoded.
int DecodePictureResized(ByteSource& source, const PictureInfo& info, int width, int height,
                         Dib& out);
