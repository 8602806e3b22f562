#pragma once

// Pictures made in the tests: bitmaps with known pixels, JPEG files of every
// kind the decoder meets (written with libjpeg directly, so that grey,
// progressive, CMYK and EXIF-oriented files can be made), and pixel
// comparisons with a tolerance.

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/dib.h"

// A 24-bit bitmap whose pixel (x, y) has red x, green y and blue x ^ y (each
// taken modulo 256).
Dib GradientDib(int width, int height);
// A 24-bit bitmap filled with one colour.
Dib SolidDib(int width, int height, RgbQuad colour);
constexpr RgbQuad kRed{0, 0, 255, 0};
constexpr RgbQuad kGreen{0, 255, 0, 0};
constexpr RgbQuad kBlue{255, 0, 0, 0};
constexpr RgbQuad kWhite{255, 255, 255, 0};
constexpr RgbQuad kBlack{0, 0, 0, 0};

// A 24-bit bitmap in four coloured quadrants, red, green, blue and white
// (top left, top right, bottom left, bottom right) unless told otherwise.
Dib QuadrantDib(int width, int height, RgbQuad topLeft = kRed, RgbQuad topRight = kGreen,
                RgbQuad bottomLeft = kBlue, RgbQuad bottomRight = kWhite);

// True when every channel of a and b differs by at most delta.
bool NearColor(RgbQuad a, RgbQuad b, int delta);

// Peak signal-to-noise ratio of two 24-bit bitmaps of the same size, in dB.
double Psnr(const Dib& a, const Dib& b);
// The largest difference of one channel between two bitmaps of the same
// size.
int MaxDifference(const Dib& a, const Dib& b);

// A BMP file: rows are given top-down without padding; a negative height
// stores them top-down, a positive one bottom-up. A run-length file
// (compression 1 or 2) takes its compressed stream as its one row.
struct BmpLayout {
    std::uint32_t headerSize = 40;
    int width = 0;
    int height = 0;
    int bits = 24;
    std::uint32_t compression = 0;
    std::vector<std::uint32_t> palette;  // 0x00RRGGBB
    std::vector<std::uint32_t> masks;    // red, green, blue and perhaps alpha
    std::vector<std::string> rows;
};
std::string BuildBmp(const BmpLayout& layout);

// Rgb stores the colours untransformed (with an Adobe marker saying so);
// Arithmetic codes baseline data arithmetically instead of with Huffman,
// ProgressiveArithmetic progressive data.
enum class JpegKind { Baseline, Progressive, Grey, Cmyk, Rgb, Arithmetic, ProgressiveArithmetic };

struct JpegOptions {
    JpegKind kind = JpegKind::Baseline;
    int quality = 95;
    int exifOrientation = 0;  // 0: no EXIF block unless there is a thumbnail
    bool bigEndianExif = false;
    int lumaSampling = 2;         // 1: 4:4:4, 2: 4:2:0 (libjpeg's default)
    std::string exifThumbnail{};  // a JPEG file, the EXIF block's thumbnail
};

// A JPEG file of the bitmap's pixels. A CMYK file stores the inks inverted
// as Adobe's files do, with an Adobe marker.
std::string MakeJpeg(const Dib& dib, const JpegOptions& options = {});
// A JPEG file of QuadrantDib's picture in its default colours, made a row
// at a time: a phone's photo of 200 megapixels needs no bitmap of that
// size. (A progressive file still costs libjpeg its coefficients.)
std::string MakeQuadrantJpeg(int width, int height, const JpegOptions& options = {});
