#pragma once

// HEIF and AVIF files may describe their colours by code points of ITU-T
// H.273 (an "nclx" description: primaries, tone curve, matrix) instead of
// an ICC profile. This turns such a description into the ICC profile that
// says the same, so that SrgbTransform converts those pictures as it
// converts pictures with a profile.

#include <cstdint>
#include <vector>

// The profile of RGB values with these primaries and this tone curve;
// empty when they are sRGB's, or when the curve is one the program cannot
// show on an sRGB screen (PQ, HLG and the like): such pictures keep their
// stored values. Unspecified or unknown primaries are taken as sRGB's, and
// the curves of video (BT.709, BT.601, BT.2020) as sRGB's curve, as
// browsers show them.
std::vector<std::uint8_t> NclxProfile(int primaries, int transfer);
