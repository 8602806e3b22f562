#include <gtest/gtest.h>

#include "editors/editgeometry.h"

namespace {

struct ProportionCase {
    const char* name;
    int x1, y1, x2, y2;
    int wantX2, wantY2;
};

class ProportionTest : public testing::TestWithParam<ProportionCase> {};

TEST_P(ProportionTest, widensTheShorterSideFromTheAnchor)
{
    const ProportionCase& c = GetParam();
    int x2 = c.x2, y2 = c.y2;
    EditGeometry::ApplyProportion(c.x1, c.y1, x2, y2);
    EXPECT_EQ(x2, c.wantX2);
    EXPECT_EQ(y2, c.wantY2);
}

INSTANTIATE_TEST_SUITE_P(Drags, ProportionTest,
                         testing::Values(ProportionCase{"rightDown", 10, 10, 110, 60, 102, 60},
                                         ProportionCase{"leftDown", 200, 10, 100, 60, 108, 60},
                                         // A tall drag: the width decides, the height comes back.
                                         ProportionCase{"tall", 0, 0, 20, 80, 37, 20},
                                         ProportionCase{"leftUp", 100, 100, 0, 50, 8, 50},
                                         ProportionCase{"still", 5, 5, 5, 5, 5, 5},
                                         // Straight down: no side, an empty selection.
                                         ProportionCase{"straightDown", 5, 5, 5, 40, 5, 5}),
                         [](const testing::TestParamInfo<ProportionCase>& param) {
                             return param.param.name;
                         });

struct MoveCase {
    const char* name;
    EditRect selection;
    int dx, dy;
    EditRect want;
};

class MoveInsideTest : public testing::TestWithParam<MoveCase> {};

TEST_P(MoveInsideTest, keepsTheSizeAndStopsAtTheEdges)
{
    const MoveCase& c = GetParam();
    EXPECT_EQ(EditGeometry::MoveInside(c.selection, c.dx, c.dy, 300, 200), c.want);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, MoveInsideTest,
    testing::Values(MoveCase{"inside", {50, 50, 150, 100}, 10, 20, {60, 70, 160, 120}},
                    MoveCase{"pastTopLeft", {50, 50, 150, 100}, -500, -500, {0, 0, 100, 50}},
                    MoveCase{"pastBottomRight", {50, 50, 150, 100}, 500, 500, {200, 150, 300, 200}},
                    // Wider and higher than the picture: ends on the right and
                    // bottom edges, its left and top outside.
                    MoveCase{"largerThanPicture", {0, 0, 400, 250}, 0, 0, {-100, -50, 300, 200}}),
    [](const testing::TestParamInfo<MoveCase>& param) { return param.param.name; });

TEST(EditGeometryTest, scrollBarsFollowThePictureAndEachOther)
{
    // Fits: no bars.
    ScrollLayout fits = EditGeometry::Scrolling({400, 300}, {400, 300}, 15, 15);
    EXPECT_FALSE(fits.horizontal || fits.vertical);
    EXPECT_EQ(fits.maxX, 0);
    // Wider only, and the bar leaves room for the height.
    ScrollLayout wide = EditGeometry::Scrolling({400, 300}, {800, 280}, 15, 15);
    EXPECT_TRUE(wide.horizontal);
    EXPECT_FALSE(wide.vertical);
    EXPECT_EQ(wide.client, (EditSize{400, 285}));
    EXPECT_EQ(wide.maxX, 400);
    // Wider, and the horizontal bar makes the height too small as well.
    ScrollLayout both = EditGeometry::Scrolling({400, 300}, {800, 295}, 15, 15);
    EXPECT_TRUE(both.horizontal && both.vertical);
    EXPECT_EQ(both.client, (EditSize{385, 285}));
    EXPECT_EQ(both.maxX, 415);
    EXPECT_EQ(both.maxY, 10);
    // Higher, and the vertical bar makes the width too small.
    ScrollLayout tall = EditGeometry::Scrolling({400, 300}, {390, 600}, 15, 15);
    EXPECT_TRUE(tall.horizontal && tall.vertical);
    EXPECT_EQ(tall.maxX, 5);
}

TEST(EditGeometryTest, fitToFrameEnlargesAndReduces)
{
    const EditSize frame{444, 240};
    EXPECT_EQ(EditGeometry::FitToFrame(frame, {444, 240}), frame);
    EXPECT_EQ(EditGeometry::FitToFrame(frame, {4000, 3000}), (EditSize{320, 240}));
    EXPECT_EQ(EditGeometry::FitToFrame(frame, {100, 20}), (EditSize{444, 90}));
    EXPECT_EQ(EditGeometry::FitToFrame(frame, {888, 480}), frame);
    // Too small for a share of the frame in either direction: stretched.
    EXPECT_EQ(EditGeometry::FitToFrame(frame, {1, 1}), frame);
}

TEST(EditGeometryTest, scaledSizeRoundsAndKeepsSixteenPixels)
{
    EXPECT_EQ(EditGeometry::ScaledSize({333, 240}, 100), (EditSize{333, 240}));
    EXPECT_EQ(EditGeometry::ScaledSize({333, 240}, 50), (EditSize{167, 120}));
    EXPECT_EQ(EditGeometry::ScaledSize({333, 240}, 0), (EditSize{16, 16}));
    EXPECT_EQ(EditGeometry::ScaledSize({333, 240}, 200), (EditSize{666, 480}));
}

// The slider keeps its percentage over a commit: 100 % still means the
// size it meant, turned with the picture; a 1° turn's larger picture is
// taken back to 100 % from its own size.
TEST(EditGeometryTest, theReferenceFollowsTheCommittedPicture)
{
    const EditSize fitted{560, 303};
    const struct {
        const char* name;
        int percent;
        EditSize committed;
        EditSize want;
    } cases[] = {
        {"same size", 60, {336, 182}, fitted},
        {"quarter turn", 60, {182, 336}, {303, 560}},
        {"unchanged at 100", 100, {560, 303}, fitted},
        {"smallest at 0", 0, {16, 16}, fitted},
        {"one degree turned", 50, {300, 170}, {600, 340}},
        {"turned at 0", 0, {18, 18}, fitted},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EditGeometry::ReferenceAfterCommit(fitted, c.percent, c.committed), c.want)
            << c.name;
    // Moving the slider back to 100 then gives the reference again.
    const EditSize turned = EditGeometry::ReferenceAfterCommit(fitted, 60, {182, 336});
    EXPECT_EQ(EditGeometry::ScaledSize(turned, 100), (EditSize{303, 560}));
}

TEST(EditGeometryTest, resizeDelayGrowsWithThePixels)
{
    const std::pair<EditSize, int> cases[] = {
        {{1024, 767}, 0},    {{1024, 768}, 80},   {{1280, 980}, 120},  {{1600, 1200}, 200},
        {{2048, 1536}, 300}, {{2560, 1920}, 400}, {{3264, 2448}, 800}, {{4000, 3000}, 800},
        {{2304, 1728}, 400}, {{1400, 1000}, 120}, {{2400, 2400}, 500}, {{2800, 2500}, 600}};
    for (const auto& [size, delay] : cases)
        EXPECT_EQ(EditGeometry::ResizeDelay(size), delay) << size.width << " x " << size.height;
}

TEST(EditGeometryTest, rectangleContainsItsLeftTopButNotItsRightBottom)
{
    const EditRect r{10, 10, 20, 20};
    EXPECT_TRUE(r.contains(10, 10));
    EXPECT_TRUE(r.contains(19, 19));
    EXPECT_FALSE(r.contains(20, 15));
    EXPECT_FALSE(r.contains(15, 20));
    EXPECT_TRUE((EditRect{20, 20, 10, 10}).contains(10, 10));
}

}  // namespace
