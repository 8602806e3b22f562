#pragma once

// What the decoders share: the bytes they read, what a header tells, and the
// limits every decoder applies before it allocates.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class ByteSource;
class Dib;

using ByteSpan = std::span<const std::uint8_t>;
using ByteBuffer = std::vector<std::uint8_t>;

// Heif stands for every file libheif reads: HEIC, HEIF and AVIF.
enum class PictureFormat { Unknown, Bmp, Jpeg, Png, Heif, WebP };

struct PictureInfo {
    PictureFormat format = PictureFormat::Unknown;
    int width = 0;  // upright, after any EXIF orientation or HEIF transform
    int height = 0;
    int bitCount = 0;     // the depth the decoded bitmap will have
    int orientation = 1;  // EXIF orientation 1-8 (JPEG only)
    // A smaller picture of the same proportions that the file carries,
    // upright; 0 x 0 when there is none (HEIF only).
    int thumbnailWidth = 0;
    int thumbnailHeight = 0;
    bool animated = false;  // WebP only: its first frame is decoded whole
};

struct PictureSize {
    int width = 0;
    int height = 0;
};

// A colour value of coverage alpha (both 0-255) drawn over white, in the
// picture's own stored values, as picture viewers show transparency.
constexpr std::uint8_t OverWhite(std::uint8_t value, std::uint8_t alpha)
{
    return static_cast<std::uint8_t>((value * alpha + 255 * (255 - alpha) + 127) / 255);
}

// The format by the file's first bytes.
PictureFormat SniffPictureFormat(ByteSpan data);
// The format by the first bytes of a regular file; Unknown for anything
// else (a pipe, a folder, a file that does not open).
PictureFormat SniffPictureFile(const std::string& path);

// True when a picture of this size stays within the pixel limit.
bool WithinPixelLimit(std::int64_t width, std::int64_t height);

// True when the thumbnail the file carries covers twice minWidth x
// minHeight, so that a decode for that size takes it in place of the
// picture: shrunk by half or more, its coarser encoding does not show. The
// thumbnail list's pictures come from a phone's 320 x 240 thumbnail; work
// pictures and wallpapers come from the photo itself.
bool ThumbnailCovers(const PictureInfo& info, int minWidth, int minHeight);
// The size of the picture a decode for minWidth x minHeight makes (0 x 0:
// full size): a JPEG or WebP reduced on load, a HEIF file's thumbnail, or
// the whole picture.
PictureSize DecodedSizeFor(const PictureInfo& info, int minWidth, int minHeight);

// The header of a picture file; a status of BQStatus.
int ReadPictureInfo(ByteSource& source, PictureInfo& info);
int ReadPictureInfo(ByteSpan data, PictureInfo& info);
// Decodes the picture upright, its colours in sRGB, at the size
// DecodedSizeFor gives: the smallest that still covers minWidth x minHeight
// (0 x 0: full size) where the format offers one (a JPEG may also be its
// camera's thumbnail).
int DecodePicture(ByteSource& source, const PictureInfo& info, int minWidth, int minHeight,
                  Dib& out);
int DecodePicture(ByteSpan data, const PictureInfo& info, int minWidth, int minHeight, Dib& out);
// Decodes the picture resampled to exactly width x height at 24 bits, the
// picture ResampleDib makes of the whole decode (within rounding for a JPEG
// turned by its orientation), holding little more than the result where
// the format allows: rows go into the resampler as they are decoded.
int DecodePictureResized(ByteSource& source, const PictureInfo& info, int width, int height,
                         Dib& out);
