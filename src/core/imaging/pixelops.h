#pragma once

// The pixel operations of the image library, each a pure function from a
// bitmap to a new one. Results are 24-bit unless said otherwise; inputs may
// have any depth. Those taking `storage` make their result in its memory when
// it holds enough (a picture the result replaces; never the input itself).

#include <array>
#include <cstdint>
#include <utility>

#include "imaging/dib.h"

// Exactly width x height: areas are averaged when reducing, a cubic filter
// interpolates when enlarging; each direction is treated on its own.
Dib ResampleDib(const Dib& dib, int width, int height);
// The same, keeping the key colour apart: pixels of the key colour never mix
// into others, and the result is either exactly the key colour (where the
// key covers more than half of the pixel) or the mean of the other pixels
// under it.
Dib ResampleDibKeyed(const Dib& dib, int width, int height, RgbQuad key);

// The inclusive rectangle; the parts outside the picture in `fill`.
Dib ClipDib(const Dib& dib, int left, int top, int right, int bottom, RgbQuad fill);

// Turned by degrees, positive to the left. Multiples of 90 are exact and keep
// an 8-bit palette; other angles interpolate and the new corners take `fill`.
Dib RotateDib(const Dib& dib, double degrees, RgbQuad fill, Dib storage = {});
// The width and height RotateDib gives a width x height picture (degrees finite).
std::pair<std::int64_t, std::int64_t> RotatedSize(int width, int height, double degrees);

enum class GreyVariant { Luminance, Average, Lightness };
Dib GreyDib(const Dib& dib, GreyVariant variant, Dib storage = {});
Dib SepiaDib(const Dib& dib, Dib storage = {});
// Every colour channel of every pixel through a table.
Dib MapChannels(const Dib& dib, const std::array<std::uint8_t, 256>& table, Dib storage = {});

// The picture at 1, 4, 8, 16 or 24 bits. Paletted depths keep the exact
// colours when the picture has few enough of them, and otherwise take the
// nearest colour of a fixed palette (black and white; the 16 standard
// colours; a 6 x 6 x 6 colour cube). 16 bits are 5-5-5.
Dib ChangeDepth(const Dib& dib, int bitCount);
