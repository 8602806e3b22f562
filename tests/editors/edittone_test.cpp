/*
 * Checks the table that corrects a picture already toned once, so that it looks as if the target
 * tone had been applied to the picture before. A ramp of grey values goes through the engine by
 * both routes, committed tone plus correction and target tone alone, and the results are compared
 * value by value.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "editors/edittone.h"
#include "imaging/cbqeffect.h"

namespace {

// A picture of every grey value, 0 to 255 from left to right.
Dib GreyRamp()
{
    Dib ramp(256, 1, 24);
    for (int v = 0; v < 256; ++v) {
        const auto grey = static_cast<std::uint8_t>(v);
        ramp.setPixel(v, 0, {grey, grey, grey, 0});
    }
    return ramp;
}

// The picture toned by the engine.
Dib Toned(CBQEffect& engine, const Dib& picture, EditTone tone)
{
    // The result is left as the engine's current image and the next operation replaces it, so it
    // is copied out here.
    engine.AdjustTone(tone.brightness, tone.contrast, 64, picture);
    Dib result;
    engine.Copy(result, ImageForm::Current);
    return result;
}

struct ToneCase {
    const char* name;
    EditTone committed;
    EditTone target;
};

class ToneCorrectionTest : public testing::TestWithParam<ToneCase> {};

// A tone applied to the committed picture lands where the target tone takes
// the picture before it, wherever neither tone clipped the value.
TEST_P(ToneCorrectionTest, theToneOfTheCommittedPictureIsTakenIntoAccount)
{
    const ToneCase& c = GetParam();
    CBQEffect engine;
    const Dib ramp = GreyRamp();
    const Dib committed = Toned(engine, ramp, c.committed);
    engine.MapTones(EditTone::CorrectionTable(c.committed, c.target), committed);
    Dib corrected;
    engine.Copy(corrected, ImageForm::Current);
    const Dib direct = Toned(engine, ramp, c.target);
    int compared = 0;
    for (int v = 0; v < 256; ++v) {
        const int middle = committed.pixel(v, 0).rgbRed, want = direct.pixel(v, 0).rgbRed;
        // A value at 0 or 255 may stand for several grey values of the ramp, and no table can tell
        // them apart again, so these are left out.
        if (middle == 0 || middle == 255 || want == 0 || want == 255)
            continue;
        ++compared;
        // The correction starts from values already rounded to whole steps, so it may differ from
        // the direct tone by up to 2.
        EXPECT_LE(std::abs(corrected.pixel(v, 0).rgbRed - want), 2) << "value " << v;
    }
    // Without this the test would pass if nearly all values were skipped as clipped.
    EXPECT_GT(compared, 60);
    engine.Release(QL_RELEASE_SOURCE | QL_RELEASE_CURRENT);
}

INSTANTIATE_TEST_SUITE_P(Tones, ToneCorrectionTest,
                         testing::Values(ToneCase{"brighterStill", {50, 0}, {75, 0}},
                                         ToneCase{"backToNothing", {50, 0}, {0, 0}},
                                         ToneCase{"darkerThanBefore", {25, 0}, {-50, 0}},
                                         ToneCase{"contrastAdded", {0, 0}, {0, 50}},
                                         ToneCase{"contrastTakenBack", {0, 50}, {0, 0}},
                                         ToneCase{"bothChanged", {25, 25}, {-25, 50}},
                                         ToneCase{"lessContrast", {10, 50}, {10, -25}}),
                         [](const testing::TestParamInfo<ToneCase>& param) {
                             return param.param.name;
                         });

TEST(ToneCorrectionTest, theSameToneLeavesEveryValue)
{
    // There is no tolerance here and nothing is skipped: even 0 and 255 have to map to themselves.
    for (const EditTone tone : {EditTone{0, 0}, EditTone{50, 0}, EditTone{-25, 75}}) {
        const auto table = EditTone::CorrectionTable(tone, tone);
        for (int v = 0; v < 256; ++v)
            EXPECT_EQ(table[static_cast<std::size_t>(v)], v) << v;
    }
}

}  // namespace
