#pragma once

// The image-effect library: decoding, scaling, clipping, rotation, colour
// depth and encoding of pictures, behind the call contract the effect engine
// was written against. One library per thread: it holds one source picture
// and one transparent colour for the thread that calls it. It has no lock
// of its own; the effect engine serialises every call.
//
// Each image operation writes its result into `out` and reads `in`, or the
// library's source picture when `in` is null. The turns, flips and colour
// operations make their result in the memory `out` holds when it is enough,
// so a caller that passes the picture a step replaces spares the step fresh
// memory; `out` may be left empty by a failed one. Statuses are 0 for
// success and one of BQStatus otherwise.

#include <array>
#include <cstdint>
#include <string>

#include "imaging/dib.h"

enum BQStatus : int {
    BQ_OK = 0,
    BQ_BAD_ARGUMENT = 1,
    BQ_NO_IMAGE = 2,
    BQ_CANNOT_OPEN = 3,
    BQ_UNKNOWN_FORMAT = 4,
    BQ_CORRUPT = 5,
    BQ_TOO_LARGE = 6,
    BQ_CANNOT_WRITE = 7,
    BQ_UNSUPPORTED_COMPRESSION = 8,
    BQ_OUT_OF_MEMORY = 9,
};

enum BQSaveFormat : int { BQ_FORMAT_BMP = 1, BQ_FORMAT_JPEG = 2, BQ_FORMAT_PNG = 3 };

// The option block of BQEffect_SaveImage: JPEG {16, 1, 0, quality},
// PNG {24, 1, 0, -1, -1.0}.
struct BQSaveOptions {
    std::int32_t size = 0;
    std::int32_t version = 0;
    std::int32_t flags = 0;
    std::int32_t quality = -1;  // JPEG quality 0-100
    double reserved = 0.0;
};

// Resampling modes of BQEffect_Resize, kept for the contract: both resample
// alike, averaging areas when reducing and with a cubic filter when enlarging.
constexpr int BQ_RESIZE_QUALITY = 5;
constexpr int BQ_RESIZE_THUMBNAIL = 10;

// Grey variants of BQEffect_GrayScale.
constexpr int BQ_GRAY_LUMINANCE = 0x102;  // weighted by the eye's sensitivity
constexpr int BQ_GRAY_AVERAGE = 0x103;    // mean of red, green and blue
constexpr int BQ_GRAY_LIGHTNESS = 0x104;  // midpoint of the brightest and darkest channel

// Pictures larger than this are refused when they are opened, and so are
// decodes and results of operations that would be larger. A JPEG counts at
// the smallest scale it can be decoded to, 1/8: a phone's photo of 200
// megapixels opens, and is refused only where it is needed at full size.
constexpr std::int64_t BQ_MAX_PIXELS = 100'000'000;

int BQEffect_Initialize();
void BQEffect_Finalize();
void BQEffect_SetPluginDirectory(const std::string& folder);
void BQEffect_SetCPUMode(int mode);
// Both return the previous value. While protection is on (non-zero),
// BQEffect_Resize keeps pixels of the transparent colour exact and never
// mixes that colour into the others.
ColorRef BQEffect_SetTransparentColor(ColorRef colour);
int BQEffect_ProtectTransparency(int setting);

// Opens a BMP, JPEG, PNG, HEIF (HEIC, AVIF) or WebP file, recognised by its
// content, as the source picture. Only the header is read here; the pixels
// are decoded when an operation first needs them, at the smallest size that
// serves that operation (a JPEG or WebP reduced on load, the thumbnail a
// camera or a HEIF file carries).
int BQEffect_SetBitmap_FileName(const std::string& path);
// Makes a copy of the bitmap the source picture.
int BQEffect_SetBitmap_DIB2(const Dib& dib);
int BQEffect_IsSetBitmap();
void BQEffect_FreeBitmap();
// The header of the source picture (its upright size), or null when none is
// held. Does not decode the pixels.
const BitmapInfoHeader* BQEffect_GetSrcBMPInfo();
// The source picture's pixels at full size, which the caller may change in
// place; null when there is no source or it cannot be decoded.
Dib* BQEffect_GetSrcBm();

int BQEffect_Copy(Dib& out, const Dib* in);
// Inclusive rectangle; the parts outside the picture take the transparent colour.
int BQEffect_Clip(Dib& out, const Dib* in, int left, int top, int right, int bottom);
// Exactly width x height.
int BQEffect_Resize(Dib& out, const Dib* in, int width, int height, int mode);
// Turns by degrees, positive to the left; the new corners take the
// transparent colour. Scale and flags are kept for the contract (1.0, 0).
int BQEffect_Rotate(Dib& out, const Dib* in, double degrees, double scale, int flags);
int BQEffect_InvertH(Dib& out, const Dib* in);
int BQEffect_InvertV(Dib& out, const Dib* in);
int BQEffect_Sepia(Dib& out, const Dib* in);
int BQEffect_GrayScale(Dib& out, const Dib* in, int variant);
// Every colour channel through the table; the result is 24-bit.
int BQEffect_MapChannels(Dib& out, const Dib* in, const std::array<std::uint8_t, 256>& table);
// bits must be 1.
int BQEffect_ChangeXBPP(Dib& out, const Dib* in, int bits);
int BQEffect_Change4BPP(Dib& out, const Dib* in);
int BQEffect_Change8BPP(Dib& out, const Dib* in);
int BQEffect_Change16BPP(Dib& out, const Dib* in);
int BQEffect_Change24BPP(Dib& out, const Dib* in);

// Writes the image as a complete file or not at all: an existing file is
// replaced only once the new one is whole.
int BQEffect_SaveImage(const std::string& path, const Dib* in, int format,
                       const BQSaveOptions* options);

// A short English reason for a status, for messages of the command-line tool.
const char* BQStatusText(int status);
