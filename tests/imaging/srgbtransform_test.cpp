// Colour profiles: a picture in Display P3 with its profile embedded (JPEG
// APP2 parts, PNG iCCP, BMP version 5) gives the work picture of its sRGB
// twin; profiles that are sRGB's own, damaged, incomplete or of another
// colour space change nothing.
#include <gtest/gtest.h>
#include <lcms2.h>
#include <zlib.h>

#include <cmath>
#include <string>
#include <vector>

#include "colourfixtures.h"
#include "imaging/bmpcodec.h"
#include "imaging/bqeffect.h"
#include "imaging/cbqeffect.h"
#include "imaging/picturecodec.h"
#include "imaging/pngcodec.h"
#include "picturefixtures.h"
#include "tempdir.h"

namespace {

// Grey with a straight tone curve: its stored values are light itself.
std::string LinearGreyProfile()
{
    cmsCIExyY white{};
    cmsWhitePointFromTemp(&white, 6504);
    cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
    cmsHPROFILE profile = cmsCreateGrayProfile(&white, linear);
    cmsFreeToneCurve(linear);
    return SavedProfile(profile);
}

std::string PngChunk(const std::string& type, const std::string& data)
{
    const std::string typed = type + data;
    const uLong crc =
        crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
    return Big16(data.size() >> 16) + Big16(data.size()) + typed + Big16(crc >> 16) + Big16(crc);
}

// The PNG with an iCCP chunk after its header.
std::string PngWithProfile(const Dib& dib, const std::string& profile)
{
    ByteBuffer png;
    EncodePng(dib, png);
    uLongf size = compressBound(static_cast<uLong>(profile.size()));
    std::string deflated(size, '\0');
    compress(reinterpret_cast<Bytef*>(deflated.data()), &size,
             reinterpret_cast<const Bytef*>(profile.data()), static_cast<uLong>(profile.size()));
    deflated.resize(size);
    const std::string file(png.begin(), png.end());
    constexpr std::size_t kAfterHeader = 8 + 25;
    return file.substr(0, kAfterHeader) + PngChunk("iCCP", std::string("P3\0\0", 4) + deflated) +
           file.substr(kAfterHeader);
}

void PutLe32(std::string& file, std::size_t at, std::size_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        file[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

// A 24-bit BMP with a version 5 header embedding the profile after its pixels.
std::string BmpWithProfile(const Dib& dib, const std::string& profile)
{
    std::vector<std::string> rows;
    for (int y = 0; y < dib.height(); ++y)
        rows.emplace_back(reinterpret_cast<const char*>(dib.scanLine(y)),
                          static_cast<std::size_t>(dib.width()) * 3);
    std::string file = BuildBmp({124, dib.width(), dib.height(), 24, 0, {}, {}, rows});
    constexpr std::size_t kInfo = 14;
    PutLe32(file, kInfo + 56, 0x4D424544);  // the profile is embedded
    PutLe32(file, kInfo + 112, file.size() - kInfo);
    PutLe32(file, kInfo + 116, profile.size());
    return file + profile;
}

class ColourProfile : public testing::Test {
protected:
    // The work picture (444 x 240) the engine makes of the file.
    Dib workPicture(const std::string& bytes)
    {
        const std::string source = dir.file("picture"), work = dir.file("work.bmp");
        WriteFile(source, bytes);
        EXPECT_EQ(engine.ConvertFileToKind(source, work, 4, QL_SCALE_FIT), 0);
        const std::string written = ReadFile(work);
        Dib dib;
        EXPECT_EQ(DecodeBmp(ByteSpan(reinterpret_cast<const std::uint8_t*>(written.data()),
                                     written.size()),
                            dib),
                  BQ_OK);
        return dib;
    }

    CBQEffect engine;
    TempDir dir;
};

TEST_F(ColourProfile, DisplayP3PicturesGiveTheWorkPictureOfTheirSrgbTwin)
{
    const Dib twin = ColourfulDib(888, 480);
    const Dib p3 = InDisplayP3(twin);
    const std::string profile = SavedProfile(CreateDisplayP3());
    // Without its profile the P3 picture is far from its twin.
    ASSERT_GT(Rmse(p3, twin), 0.05);
    const std::string p3Jpeg = MakeJpeg(p3), twinJpeg = MakeJpeg(twin);
    ByteBuffer twinPng;
    EncodePng(twin, twinPng);
    const ByteBuffer twinBmp = EncodeBmp(twin);
    const struct {
        const char* name;
        std::string picture;
        std::string twin;
    } cases[] = {
        {"JPEG, the profile in one part", JpegWithProfile(p3Jpeg, profile, {1}, 1), twinJpeg},
        {"JPEG, the profile in three parts out of order",
         JpegWithProfile(p3Jpeg, profile, {2, 3, 1}, 3), twinJpeg},
        {"PNG", PngWithProfile(p3, profile), std::string(twinPng.begin(), twinPng.end())},
        {"BMP version 5", BmpWithProfile(p3, profile), std::string(twinBmp.begin(), twinBmp.end())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Dib converted = workPicture(c.picture), expected = workPicture(c.twin);
        ASSERT_EQ(converted.width(), 444);
        EXPECT_LE(Rmse(converted, expected), 0.02);
    }
}

// Profiles that say nothing new, or cannot be used, leave the stored values.
TEST_F(ColourProfile, UselessProfilesChangeNothing)
{
    const Dib picture = ColourfulDib(200, 100);
    const std::string jpeg = MakeJpeg(picture);
    const std::string p3 = SavedProfile(CreateDisplayP3());
    const std::string srgb = SavedProfile(cmsCreate_sRGBProfile());
    const struct {
        const char* name;
        std::string file;
    } cases[] = {
        {"sRGB's own profile", JpegWithProfile(jpeg, srgb, {1}, 1)},
        {"a damaged profile", JpegWithProfile(jpeg, std::string(600, '\x5A'), {1}, 1)},
        {"a grey profile on a colour picture", JpegWithProfile(jpeg, LinearGreyProfile(), {1}, 1)},
        {"a profile missing one of its parts", JpegWithProfile(jpeg, p3, {1, 3}, 3)},
        {"a profile with a part twice", JpegWithProfile(jpeg, p3, {1, 2, 2}, 2)},
    };
    const Dib plain = workPicture(jpeg);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(workPicture(c.file).bits(), plain.bits());
    }
}

// The colour a CMYK value (inks 0-1) has on a press that prints cyan ink
// as blue, magenta as red and yellow as green: far from what the inks
// alone suggest.
cmsCIELab PressColour(const cmsUInt16Number inks[4], cmsHTRANSFORM toLab)
{
    const double c = inks[0] / 65535.0, m = inks[1] / 65535.0, y = inks[2] / 65535.0,
                 k = inks[3] / 65535.0;
    const double rgb[3] = {(1 - m) * (1 - k), (1 - y) * (1 - k), (1 - c) * (1 - k)};
    cmsCIELab lab{};
    cmsDoTransform(toLab, rgb, &lab, 1);
    return lab;
}

int SamplePress(const cmsUInt16Number in[], cmsUInt16Number out[], void* toLab)
{
    const cmsCIELab lab = PressColour(in, static_cast<cmsHTRANSFORM>(toLab));
    cmsFloat2LabEncoded(out, &lab);
    return TRUE;
}

// The press's profile: CMYK to Lab through a table (fine in C, M and Y; the
// pictures here use no black ink).
std::string PressProfile()
{
    cmsHPROFILE srgb = cmsCreate_sRGBProfile(), lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM toLab =
        cmsCreateTransform(srgb, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    const cmsUInt32Number points[4] = {17, 17, 17, 2};
    cmsStage* table = cmsStageAllocCLut16bitGranular(nullptr, points, 4, 3, nullptr);
    cmsStageSampleCLut16bit(table, SamplePress, toLab, 0);
    // Version 4 tables come between curves: straight ones here.
    cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 4, 3);
    cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 4, nullptr));
    cmsPipelineInsertStage(pipeline, cmsAT_END, table);
    cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
    cmsHPROFILE press = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(press, 4.3);
    cmsSetDeviceClass(press, cmsSigOutputClass);
    cmsSetColorSpace(press, cmsSigCmykData);
    cmsSetPCS(press, cmsSigLabData);
    cmsWriteTag(press, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    cmsWriteTag(press, cmsSigAToB0Tag, pipeline);
    cmsPipelineFree(pipeline);
    cmsDeleteTransform(toLab);
    cmsCloseProfile(srgb);
    cmsCloseProfile(lab);
    return SavedProfile(press);
}

// The picture as the press prints the CMYK file made of it: red from the
// magenta ink, which the file stores as the picture's green.
Dib AsPressPrintsIt(const Dib& picture)
{
    Dib out(picture.width(), picture.height(), 24);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const RgbQuad p = picture.pixel(x, y);
            out.setPixel(x, y, {p.rgbRed, p.rgbBlue, p.rgbGreen, 0});
        }
    return out;
}

// A CMYK file carrying its press's profile is converted through it; without
// the profile its inks alone give other colours.
TEST_F(ColourProfile, CmykPicturesTakeTheirProfile)
{
    const Dib picture = ColourfulDib(888, 480);
    const std::string cmyk = MakeJpeg(picture, {JpegKind::Cmyk});
    const std::string withProfile = JpegWithProfile(cmyk, PressProfile(), {1, 2}, 2);
    const Dib expected = workPicture(MakeJpeg(AsPressPrintsIt(picture)));
    const Dib converted = workPicture(withProfile);
    ASSERT_EQ(converted.width(), 444);
    EXPECT_LE(Rmse(converted, expected), 0.02);
    EXPECT_GT(Rmse(workPicture(cmyk), expected), 0.1);
}

// A grey picture keeps its depth; a straight grey curve makes mid-grey lighter.
TEST_F(ColourProfile, GreyPicturesTakeTheirGreyProfile)
{
    const std::string jpeg = MakeJpeg(SolidDib(64, 64, {128, 128, 128, 0}), {JpegKind::Grey});
    const std::string file = JpegWithProfile(jpeg, LinearGreyProfile(), {1}, 1);
    PictureInfo info;
    const ByteSpan bytes(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
    ASSERT_EQ(ReadPictureInfo(bytes, info), BQ_OK);
    Dib dib;
    ASSERT_EQ(DecodePicture(bytes, info, 0, 0, dib), BQ_OK);
    EXPECT_EQ(dib.bitCount(), 8);
    // Half the light of white is 188 in sRGB's values.
    EXPECT_NEAR(dib.pixel(32, 32).rgbRed, 188, 2);
}

}  // namespace
