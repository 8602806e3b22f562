/*
 * Builds colour-managed test input with Little CMS: a profile is made in memory, serialised to
 * bytes, then cut into numbered APP2 markers and spliced into a JPEG. Pictures take a separate
 * path, converted row by row from sRGB and compared through their PSNR.
 */
#include "colourfixtures.h"

#include <cmath>

#include "picturefixtures.h"

namespace {

cmsToneCurve* SrgbCurve()
{
    // Order is gamma, a, b, c, d: from d upwards the curve is (a*x + b)^gamma, below it the
    // straight line c*x.
    const cmsFloat64Number parameters[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
    return cmsBuildParametricToneCurve(nullptr, 4, parameters);
}

// Part `number` of `count` of an ICC profile, as a JPEG's APP2 marker.
std::string IccMarker(const std::string& part, int number, int count)
{
    // The length counts itself (2), the tag with its zero byte (12) and the two numbering bytes
    // (2), hence 16; a part can hold at most 65519 bytes.
    return "\xFF\xE2" + Big16(part.size() + 16) + std::string("ICC_PROFILE\0", 12) +
           static_cast<char>(number) + static_cast<char>(count) + part;
}

}  // namespace

std::string SavedProfile(cmsHPROFILE profile)
{
    cmsUInt32Number size = 0;
    // With no buffer this call only reports the size needed.
    cmsSaveProfileToMem(profile, nullptr, &size);
    std::string bytes(size, '\0');
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

cmsHPROFILE CreateDisplayP3()
{
    cmsCIExyY white{};
    cmsWhitePointFromTemp(&white, 6504);
    const cmsCIExyYTRIPLE primaries = {
        {0.680, 0.320, 1.0}, {0.265, 0.690, 1.0}, {0.150, 0.060, 1.0}};
    cmsToneCurve* curve = SrgbCurve();
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    // The profile holds its own copies, and the three entries are one curve, so it is freed once.
    cmsFreeToneCurve(curve);
    return profile;
}

Dib ColourfulDib(int width, int height)
{
    Dib dib(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Both sides must be at least 2, or the divisor is zero.
            const auto red = static_cast<std::uint8_t>(x * 255 / (width - 1));
            const auto green = static_cast<std::uint8_t>(y * 255 / (height - 1));
            dib.setPixel(x, y, {static_cast<std::uint8_t>(255 - red), green, red, 0});
        }
    return dib;
}

Dib InDisplayP3(const Dib& srgb)
{
    cmsHPROFILE from = cmsCreate_sRGBProfile();
    cmsHPROFILE to = CreateDisplayP3();
    cmsHTRANSFORM transform =
        cmsCreateTransform(from, TYPE_BGR_8, to, TYPE_BGR_8, INTENT_RELATIVE_COLORIMETRIC, 0);
    Dib p3 = srgb;
    for (int y = 0; y < p3.height(); ++y)
        cmsDoTransform(transform, srgb.scanLine(y), p3.scanLine(y),
                       static_cast<cmsUInt32Number>(p3.width()));
    cmsDeleteTransform(transform);
    cmsCloseProfile(from);
    cmsCloseProfile(to);
    return p3;
}

double Rmse(const Dib& a, const Dib& b)
{
    // Inverts PSNR for a peak of 1: 20 dB gives 0.1, 40 dB gives 0.01.
    return std::pow(10.0, -Psnr(a, b) / 20.0);
}

std::string Big16(std::size_t value)
{
    return {static_cast<char>(value >> 8 & 0xFF), static_cast<char>(value & 0xFF)};
}

std::string JpegWithProfile(const std::string& jpeg, const std::string& profile,
                            const std::vector<int>& order, int count)
{
    const auto parts = static_cast<std::size_t>(count);
    // Rounded up so that no tail is lost: 10 bytes in 3 parts give 4, 4 and 2.
    const std::size_t partSize = (profile.size() + parts - 1) / parts;
    std::string markers;
    for (const int number : order)
        markers +=
            IccMarker(profile.substr(static_cast<std::size_t>(number - 1) * partSize, partSize),
                      number, count);
    return jpeg.substr(0, 2) + markers + jpeg.substr(2);
}
