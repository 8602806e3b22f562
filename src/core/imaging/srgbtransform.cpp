/*
 * Builds a Little CMS transform from the bytes of an embedded profile and runs pixels through it.
 * The constructor opens the profile, CreateTransform picks the target and decides whether
 * converting is worthwhile, and the resulting handle is the state that apply and convert use. A
 * null handle stands for every case without a conversion, failures included, so no error is
 * reported. The object owns its handle alone: moving hands it over and the destructor deletes it.
 */
#include "imaging/srgbtransform.h"

#include <lcms2.h>

#include <array>
#include <cmath>
#include <utility>

namespace {

// The tone curve of sRGB: IEC 61966-2-1's piecewise function.
cmsToneCurve* SrgbCurve()
{
    // In the order gamma, a, b, c, d: from d upwards the result is (a*v + b)^gamma, below it c*v.
    // An input of 0.02 is under 0.04045 and gives 0.02 / 12.92, about 0.00155.
    static constexpr cmsFloat64Number kParameters[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055,
                                                        1.0 / 12.92, 0.04045};
    return cmsBuildParametricToneCurve(nullptr, 4, kParameters);
}

// The target of a grey picture: grey with the tone curve of sRGB.
cmsHPROFILE CreateSrgbGreyProfile()
{
    cmsCIExyY d65{};
    cmsWhitePointFromTemp(&d65, 6504);
    cmsToneCurve* curve = SrgbCurve();
    cmsHPROFILE profile = cmsCreateGrayProfile(&d65, curve);
    // The profile keeps its own copy of the curve, so this one must be freed here.
    cmsFreeToneCurve(curve);
    return profile;
}

// True when the curve follows sRGB's within a step of an 8-bit value.
bool FollowsSrgbCurve(const cmsToneCurve* curve, const cmsToneCurve* srgb)
{
    // A profile without the tag yields null here and so counts as different from sRGB.
    if (curve == nullptr)
        return false;
    // Compares at 17 evenly spaced inputs, ends included; one difference above 0.5 / 255, about
    // 0.00196, is enough to reject.
    for (int i = 0; i <= 16; ++i) {
        const float v = static_cast<float>(i) / 16.0f;
        if (std::fabs(cmsEvalToneCurveFloat(curve, v) - cmsEvalToneCurveFloat(srgb, v)) >
            0.5f / 255)
            return false;
    }
    return true;
}

// The tag pointers belong to their profiles and must not be freed. A missing tag counts as a
// mismatch.
bool SameColorant(cmsHPROFILE a, cmsHPROFILE b, cmsTagSignature tag)
{
    const auto* x = static_cast<const cmsCIEXYZ*>(cmsReadTag(a, tag));
    const auto* y = static_cast<const cmsCIEXYZ*>(cmsReadTag(b, tag));
    return x && y && std::fabs(x->X - y->X) < 0.002 && std::fabs(x->Y - y->Y) < 0.002 &&
           std::fabs(x->Z - y->Z) < 0.002;
}

// Most photos that carry a profile carry sRGB's own; converting them would
// only cost time and round some values.
bool IsSrgb(cmsHPROFILE profile, cmsHPROFILE srgb)
{
    // An RGB profile built on lookup tables has no matrix and curves to compare, so it is
    // converted.
    if (cmsGetColorSpace(profile) != cmsSigRgbData || !cmsIsMatrixShaper(profile))
        return false;
    cmsToneCurve* curve = SrgbCurve();
    bool same = true;
    for (const auto& [colorant, trc] : std::array<std::pair<cmsTagSignature, cmsTagSignature>, 3>{
             {{cmsSigRedColorantTag, cmsSigRedTRCTag},
              {cmsSigGreenColorantTag, cmsSigGreenTRCTag},
              {cmsSigBlueColorantTag, cmsSigBlueTRCTag}}})
        same = same && SameColorant(profile, srgb, colorant) &&
               FollowsSrgbCurve(static_cast<const cmsToneCurve*>(cmsReadTag(profile, trc)), curve);
    cmsFreeToneCurve(curve);
    return same;
}

// Only the tone curve decides; the white point is not compared.
bool IsSrgbGrey(cmsHPROFILE profile)
{
    cmsToneCurve* curve = SrgbCurve();
    const bool same = FollowsSrgbCurve(
        static_cast<const cmsToneCurve*>(cmsReadTag(profile, cmsSigGrayTRCTag)), curve);
    cmsFreeToneCurve(curve);
    return same;
}

// A CMYK profile's transform to sRGB; null when the profile is not one.
cmsHTRANSFORM CreateCmykTransform(cmsHPROFILE profile, SrgbTransform::Pixels pixels)
{
    if (cmsGetColorSpace(profile) != cmsSigCmykData)
        return nullptr;
    cmsHPROFILE target = cmsCreate_sRGBProfile();
    if (target == nullptr)
        return nullptr;
    // Plain CMYK takes 255 as full ink, the reversed format takes 0 as full ink.
    const cmsUInt32Number format =
        pixels == SrgbTransform::Pixels::InvertedCmyk ? TYPE_CMYK_8_REV : TYPE_CMYK_8;
    cmsHTRANSFORM transform = cmsCreateTransform(profile, format, target, TYPE_BGR_8,
                                                 INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE);
    cmsCloseProfile(target);
    return transform;
}

// The transform from the profile to sRGB; null when there is nothing to do.
cmsHTRANSFORM CreateTransform(cmsHPROFILE profile, SrgbTransform::Pixels pixels)
{
    // CMYK goes first because its output has another layout, 4 bytes in and 3 out.
    if (pixels == SrgbTransform::Pixels::Cmyk || pixels == SrgbTransform::Pixels::InvertedCmyk)
        return CreateCmykTransform(profile, pixels);
    const bool grey = pixels == SrgbTransform::Pixels::Grey;
    if (cmsGetColorSpace(profile) != (grey ? cmsSigGrayData : cmsSigRgbData))
        return nullptr;
    cmsHPROFILE target = grey ? CreateSrgbGreyProfile() : cmsCreate_sRGBProfile();
    if (target == nullptr)
        return nullptr;
    cmsHTRANSFORM transform = nullptr;
    // Input and output share one format, which lets apply write over the pixels it reads.
    if (!(grey ? IsSrgbGrey(profile) : IsSrgb(profile, target))) {
        const cmsUInt32Number format = grey ? TYPE_GRAY_8 : TYPE_BGR_8;
        transform = cmsCreateTransform(profile, format, target, format, INTENT_PERCEPTUAL,
                                       cmsFLAGS_NOCACHE);
    }
    cmsCloseProfile(target);
    return transform;
}

}  // namespace

SrgbTransform::SrgbTransform(std::span<const std::uint8_t> profile, Pixels pixels)
    : m_pixels(pixels)
{
    // The size limit also keeps the cast to 32 bits below from truncating.
    if (profile.empty() || profile.size() > kMaxProfileBytes)
        return;
    cmsHPROFILE source =
        cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size()));
    if (source == nullptr)
        return;
    m_transform = CreateTransform(source, pixels);
    cmsCloseProfile(source);
}

SrgbTransform::~SrgbTransform()
{
    if (m_transform)
        cmsDeleteTransform(m_transform);
}

SrgbTransform::SrgbTransform(SrgbTransform&& other) noexcept
    : m_transform(std::exchange(other.m_transform, nullptr)), m_pixels(other.m_pixels)
{
}

SrgbTransform& SrgbTransform::operator=(SrgbTransform&& other) noexcept
{
    // Without this test a self-move would delete the transform and then keep the dead handle.
    if (this != &other) {
        if (m_transform)
            cmsDeleteTransform(m_transform);
        m_transform = std::exchange(other.m_transform, nullptr);
        m_pixels = other.m_pixels;
    }
    return *this;
}

void SrgbTransform::apply(std::uint8_t* pixels, std::size_t count) const
{
    if (m_transform)
        cmsDoTransform(m_transform, pixels, pixels, static_cast<cmsUInt32Number>(count));
}

void SrgbTransform::convert(const std::uint8_t* cmyk, std::uint8_t* bgr, std::size_t count) const
{
    // Without a transform bgr stays unwritten, so active() must be asked first.
    if (m_transform)
        cmsDoTransform(m_transform, cmyk, bgr, static_cast<cmsUInt32Number>(count));
}
