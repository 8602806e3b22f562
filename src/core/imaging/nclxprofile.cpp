/*
 * Builds an ICC profile in memory with Little CMS from two H.273 code points. The transfer code is
 * looked up first, and one without a curve here ends the call with an empty result. The primaries
 * code then gives chromaticities, with BT.709's standing in for a code not in the table. A pair
 * that amounts to sRGB also gives an empty result; otherwise the curve and chromaticities become a
 * profile, which is serialised to bytes.
 */
#include "imaging/nclxprofile.h"

#include <lcms2.h>

#include <optional>

namespace {

// White points as xyY: chromaticity x and y, then a luminance of 1.0.
constexpr cmsCIExyY kD65{0.3127, 0.3290, 1.0};
constexpr cmsCIExyY kIlluminantC{0.310, 0.316, 1.0};
constexpr cmsCIExyY kDciWhite{0.314, 0.351, 1.0};

// The colorants stand in Little CMS's order: red, green, blue.
struct Primaries {
    cmsCIExyYTRIPLE colorants;
    cmsCIExyY white;
};

// The chromaticities of H.273's colour primaries code points.
std::optional<Primaries> PrimariesOf(int code)
{
    switch (code) {
        case 1:  // BT.709, sRGB
            return Primaries{{{0.640, 0.330, 1.0}, {0.300, 0.600, 1.0}, {0.150, 0.060, 1.0}}, kD65};
        case 4:  // BT.470 System M
            return Primaries{{{0.670, 0.330, 1.0}, {0.210, 0.710, 1.0}, {0.140, 0.080, 1.0}},
                             kIlluminantC};
        case 5:  // BT.470 System B, G; BT.601 625 lines
            return Primaries{{{0.640, 0.330, 1.0}, {0.290, 0.600, 1.0}, {0.150, 0.060, 1.0}}, kD65};
        case 6:  // BT.601 525 lines
        case 7:  // SMPTE 240M
            return Primaries{{{0.630, 0.340, 1.0}, {0.310, 0.595, 1.0}, {0.155, 0.070, 1.0}}, kD65};
        case 8:  // generic film
            return Primaries{{{0.681, 0.319, 1.0}, {0.243, 0.692, 1.0}, {0.145, 0.049, 1.0}},
                             kIlluminantC};
        case 9:  // BT.2020, BT.2100
            return Primaries{{{0.708, 0.292, 1.0}, {0.170, 0.797, 1.0}, {0.131, 0.046, 1.0}}, kD65};
        case 11:  // DCI-P3
            return Primaries{{{0.680, 0.320, 1.0}, {0.265, 0.690, 1.0}, {0.150, 0.060, 1.0}},
                             kDciWhite};
        case 12:  // Display P3
            return Primaries{{{0.680, 0.320, 1.0}, {0.265, 0.690, 1.0}, {0.150, 0.060, 1.0}}, kD65};
        case 22:  // EBU Tech. 3213
            return Primaries{{{0.630, 0.340, 1.0}, {0.295, 0.605, 1.0}, {0.155, 0.077, 1.0}}, kD65};
        // Code 2 (unspecified) ends here too; NclxProfile takes the empty result as sRGB's
        // primaries.
        default:
            return std::nullopt;
    }
}

enum class Curve { Srgb, Gamma22, Gamma28, Linear };

// The tone curves of H.273's transfer characteristics code points that an
// sRGB screen can show.
std::optional<Curve> CurveOf(int code)
{
    switch (code) {
        case 1:   // BT.709
        case 2:   // unspecified
        case 6:   // BT.601
        case 13:  // sRGB
        case 14:  // BT.2020, 10 bits
        case 15:  // BT.2020, 12 bits
            return Curve::Srgb;
        case 4:
            return Curve::Gamma22;
        case 5:
            return Curve::Gamma28;
        case 8:
            return Curve::Linear;
        default:
            return std::nullopt;
    }
}

// The caller owns the curve and frees it; null when Little CMS cannot build it.
cmsToneCurve* ToneCurve(Curve curve)
{
    switch (curve) {
        case Curve::Gamma22:
            return cmsBuildGamma(nullptr, 2.2);
        case Curve::Gamma28:
            return cmsBuildGamma(nullptr, 2.8);
        case Curve::Linear:
            return cmsBuildGamma(nullptr, 1.0);
        case Curve::Srgb:
            break;
    }
    // IEC 61966-2-1's piecewise function.
    static constexpr cmsFloat64Number kSrgb[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92,
                                                  0.04045};
    // Type 4 is (a*x + b)^g from d upwards and c*x below, with the parameters in the order g, a,
    // b, c, d. Both branches meet at d: 0.04045 / 12.92 is about 0.00313, and so is (0.09545 /
    // 1.055)^2.4.
    return cmsBuildParametricToneCurve(nullptr, 4, kSrgb);
}

// Takes over the handle and closes it; a null handle or a failed save gives empty bytes.
std::vector<std::uint8_t> SavedProfile(cmsHPROFILE profile)
{
    std::vector<std::uint8_t> bytes;
    cmsUInt32Number size = 0;
    // The first save, without a buffer, only reports the size needed; the second one fills the
    // buffer.
    if (profile && cmsSaveProfileToMem(profile, nullptr, &size) && size > 0) {
        bytes.resize(size);
        if (!cmsSaveProfileToMem(profile, bytes.data(), &size))
            bytes.clear();
    }
    if (profile)
        cmsCloseProfile(profile);
    return bytes;
}

}  // namespace

std::vector<std::uint8_t> NclxProfile(int primaries, int transfer)
{
    const std::optional<Curve> curve = CurveOf(transfer);
    if (!curve)
        return {};
    const std::optional<Primaries> chromaticities = PrimariesOf(primaries);
    const bool srgbPrimaries = !chromaticities || primaries == 1 || primaries == 2;
    // Both halves must match: primaries 1 with transfer 4 still need a profile, for their gamma of
    // 2.2.
    if (srgbPrimaries && *curve == Curve::Srgb)
        return {};
    const Primaries used = chromaticities.value_or(*PrimariesOf(1));
    cmsToneCurve* tone = ToneCurve(*curve);
    if (!tone)
        return {};
    // The three channels share one curve, so it is freed once, after the profile has been saved.
    cmsToneCurve* curves[3] = {tone, tone, tone};
    std::vector<std::uint8_t> profile =
        SavedProfile(cmsCreateRGBProfile(&used.white, &used.colorants, curves));
    cmsFreeToneCurve(tone);
    return profile;
}
