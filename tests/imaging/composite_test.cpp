// The compose dialog's model: parts loaded and fitted, stamps cut out and
// placed, frames merged, the stack of snapshots; and resizing that keeps the
// key colour apart.
#include <gtest/gtest.h>

#include <functional>

#include "imaging/bmpcodec.h"
#include "imaging/cbqeffect.h"
#include "imaging/ccompositeimage.h"
#include "imaging/ccompositelayer.h"
#include "picturefixtures.h"
#include "tempdir.h"

namespace {

constexpr RgbQuad kKey{8, 8, 8, 0};
constexpr RgbQuad kWindow{0xCA, 0xC4, 0xC1, 0};

bool operator==(const Dib& a, const Dib& b)
{
    return a.width() == b.width() && a.height() == b.height() && a.bits() == b.bits();
}

// A picture of the given size on one colour, with the pixels for which
// `inside` holds drawn by `paint`.
Dib Painted(int width, int height, RgbQuad ground, const std::function<bool(int, int)>& inside,
            const std::function<RgbQuad(int, int)>& paint)
{
    Dib dib = SolidDib(width, height, ground);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (inside(x, y))
                dib.setPixel(x, y, paint(x, y));
    return dib;
}

// A colour that tells the stamp's column and row apart.
RgbQuad StampColour(int x, int y)
{
    return {static_cast<std::uint8_t>(100 + y), 40, static_cast<std::uint8_t>(100 + x), 0};
}

class CompositeTest : public testing::Test {
protected:
    std::string write(const std::string& name, const Dib& dib)
    {
        const ByteBuffer bytes = EncodeBmp(dib);
        WriteFile(dir.file(name), std::string(bytes.begin(), bytes.end()));
        return dir.file(name);
    }
    // A stamp part: a 40 x 20 block whose top-left lies at (left, top) of a
    // 444 x 240 part on key ground.
    std::string stampAt(int left, int top)
    {
        return write("stamp.bmp",
                     Painted(
                         444, 240, kKey,
                         [=](int x, int y) {
                             return x >= left && x < left + 40 && y >= top && y < top + 20;
                         },
                         [=](int x, int y) { return StampColour(x - left, y - top); }));
    }
    // The snapshot with a grey gradient base.
    CCompositeImage& withBase()
    {
        CCompositeImage& back = layer.Back();
        EXPECT_EQ(back.LoadBase(write("base.bmp", GradientDib(444, 240))), 1);
        return back;
    }

    CBQEffect engine;
    TempDir dir;
    CCompositeLayer layer{engine};
};

TEST_F(CompositeTest, TheBaseIsAlwaysFittedTo444By240WithKeyMargins)
{
    CCompositeImage& back = layer.Back();
    ASSERT_EQ(back.LoadBase(write("square.bmp", SolidDib(100, 100, kWhite))), 1);
    ASSERT_TRUE(back.Base());
    EXPECT_EQ(back.Base()->width(), 444);
    EXPECT_EQ(back.Base()->height(), 240);
    EXPECT_EQ(back.Base()->bitCount(), 24);
    EXPECT_EQ(back.Base()->pixel(0, 120), kKey);
    EXPECT_EQ(back.Base()->pixel(222, 120), kWhite);
    EXPECT_EQ(back.LoadBase(dir.file("missing.bmp")), 0);
}

TEST_F(CompositeTest, AStampIsFirstShownWhereItLiesInItsFile)
{
    CCompositeImage& back = withBase();
    ASSERT_EQ(back.LoadPart(stampAt(200, 3), QL_PART_STAMP, 1), 1);
    EXPECT_EQ(back.GetPlacement(), (CompositeRect{200, 3, 239, 22}));
    Dib stamp;
    CompositeRect rect;
    ASSERT_TRUE(back.GetStampBitmap(stamp, rect));
    EXPECT_EQ(rect, (CompositeRect{0, 0, 39, 19}));
    EXPECT_EQ(stamp.pixel(5, 2), StampColour(5, 2));

    ASSERT_EQ(back.Compose(QL_PART_STAMP), 1);
    const Dib& result = *back.Result();
    EXPECT_EQ(result.pixel(200, 3), StampColour(0, 0));
    EXPECT_EQ(result.pixel(239, 22), StampColour(39, 19));
    EXPECT_EQ(result.pixel(199, 3), back.Base()->pixel(199, 3));
    EXPECT_EQ(result.pixel(200, 23), back.Base()->pixel(200, 23));
}

TEST_F(CompositeTest, AStampBeyondAnEdgeDrawsOnlyItsVisiblePart)
{
    // The stamp is 40 x 20; its centre lies 19 right of and 9 below its
    // top-left pixel.
    const struct {
        int x, y;
        int clipLeft, clipTop;
        // A picture pixel and the stamp pixel it must show.
        int px, py, sx, sy;
    } cases[] = {
        {0, 120, 19, 0, 0, 120, 19, 9},     // half beyond the left edge
        {200, 0, 0, 9, 200, 0, 19, 9},      // half beyond the top edge
        {443, 120, 0, 0, 443, 120, 19, 9},  // cut at column 443
        {200, 239, 0, 0, 200, 239, 19, 9},  // cut at row 239
        {-5, -3, 24, 12, 0, 0, 24, 12},     // beyond the top-left corner
        {443, 239, 0, 0, 443, 239, 19, 9},  // cut at both
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "centre " << c.x << "," << c.y);
        CCompositeImage& back = withBase();
        ASSERT_EQ(back.LoadPart(stampAt(200, 100), QL_PART_STAMP, 1), 1);
        back.CentreStampAt(c.x, c.y);
        EXPECT_EQ(back.ClipLeft(), c.clipLeft);
        EXPECT_EQ(back.ClipTop(), c.clipTop);
        const CompositeRect placed = back.GetPlacement();
        EXPECT_EQ(placed.width(), 40);
        EXPECT_EQ(placed.height(), 20);
        EXPECT_EQ(placed.left, c.x - 19);
        EXPECT_EQ(placed.top, c.y - 9);
        ASSERT_EQ(back.Compose(QL_PART_STAMP), 1);
        const Dib& result = *back.Result();
        const Dib& base = *back.Base();
        EXPECT_EQ(result.pixel(c.px, c.py), StampColour(c.sx, c.sy));
        // Everything outside the visible part is the base.
        int changed = 0;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 444; ++x)
                changed += result.pixel(x, y) != base.pixel(x, y);
        const int visibleWidth = std::min(placed.right, 443) - std::max(placed.left, 0) + 1;
        const int visibleHeight = std::min(placed.bottom, 239) - std::max(placed.top, 0) + 1;
        EXPECT_EQ(changed, visibleWidth * visibleHeight);
    }
}

TEST_F(CompositeTest, AStampEntirelyOffThePictureLeavesTheBase)
{
    CCompositeImage& back = withBase();
    ASSERT_EQ(back.LoadPart(stampAt(0, 0), QL_PART_STAMP, 3), 1);
    for (const auto& [x, y] : {std::pair{-100, 50}, {600, 50}, {50, -40}, {50, 400}}) {
        back.CentreStampAt(x, y);
        ASSERT_EQ(back.Compose(QL_PART_STAMP), 1);
        EXPECT_TRUE(*back.Result() == *back.Base());
    }
}

TEST_F(CompositeTest, TheEntryForNoStampLeavesTheResultEqualToTheBase)
{
    CCompositeImage& back = withBase();
    ASSERT_EQ(back.LoadPart(stampAt(100, 100), QL_PART_STAMP, 0), 1);
    ASSERT_EQ(back.Compose(QL_PART_STAMP), 1);
    EXPECT_TRUE(*back.Result() == *back.Base());
    int kind = 0;
    EXPECT_EQ(back.GetPartIndex(kind), 0);
    EXPECT_EQ(kind, QL_PART_STAMP);
}

TEST_F(CompositeTest, PartsWithoutAVisibleAreaFailAsStamps)
{
    const struct {
        const char* name;
        Dib part;
    } cases[] = {
        {"all key", SolidDib(444, 240, kKey)},
        {"one column", Painted(
                           444, 240, kKey, [](int x, int y) { return x == 10 && y > 5 && y < 50; },
                           [](int, int) { return kWhite; })},
        {"one row", Painted(
                        444, 240, kKey, [](int x, int y) { return y == 10 && x > 5 && x < 50; },
                        [](int, int) { return kWhite; })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CCompositeImage& back = withBase();
        EXPECT_EQ(back.LoadPart(write("part.bmp", c.part), QL_PART_STAMP, 2), 0);
        EXPECT_FALSE(back.Part());
        EXPECT_FALSE(back.Result());
        int kind = 0;
        EXPECT_EQ(back.GetPartIndex(kind), -1);
        // The same file is a fine frame: it is kept whole.
        EXPECT_EQ(back.LoadPart(dir.file("part.bmp"), QL_PART_FRAME, 2), 1);
    }
    EXPECT_EQ(layer.Back().LoadPart(dir.file("no-such-part.bmp"), QL_PART_FRAME, 1), 0);
}

TEST_F(CompositeTest, AFrameShowsTheBaseThroughItsWindowOnly)
{
    CCompositeImage& back = withBase();
    // 444 x 240 with a 10-pixel red border around a window.
    const std::string frame = write(
        "frame.bmp",
        Painted(
            444, 240, kRed, [](int x, int y) { return x >= 10 && x < 434 && y >= 10 && y < 230; },
            [](int, int) { return kWindow; }));
    ASSERT_EQ(back.LoadPart(frame, QL_PART_FRAME, 1), 1);
    ASSERT_EQ(back.Compose(QL_PART_FRAME), 1);
    const Dib& result = *back.Result();
    EXPECT_EQ(result.pixel(5, 5), kRed);
    EXPECT_EQ(result.pixel(438, 235), kRed);
    EXPECT_EQ(result.pixel(10, 10), back.Base()->pixel(10, 10));
    EXPECT_EQ(result.pixel(222, 120), back.Base()->pixel(222, 120));
}

TEST_F(CompositeTest, AFrameOfAnotherProportionKeepsKeyColouredBands)
{
    CCompositeImage& back = withBase();
    // Half as wide as the picture: fitted, it leaves bands at both sides.
    ASSERT_EQ(back.LoadPart(write("narrow.bmp", SolidDib(111, 120, kWindow)), QL_PART_FRAME, 1), 1);
    ASSERT_EQ(back.Compose(QL_PART_FRAME), 1);
    const Dib& result = *back.Result();
    for (int y : {0, 120, 239}) {
        EXPECT_EQ(result.pixel(0, y), kKey);
        EXPECT_EQ(result.pixel(443, y), kKey);
        EXPECT_EQ(result.pixel(222, y), back.Base()->pixel(222, y));
    }
}

TEST_F(CompositeTest, AResizedStampMixesNoPixelWithTheKeyColour)
{
    // A disc of one colour on key ground, enlarged and reduced to the
    // picture's size: each pixel stays either the key or the disc's colour.
    const RgbQuad disc{30, 160, 250, 0};
    for (const auto& [w, h] : {std::pair{111, 60}, {888, 480}, {300, 250}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        const auto inside = [w = w, h = h](int x, int y) {
            const double dx = x - w / 2.0, dy = y - h / 2.0, r = h / 3.0;
            return dx * dx + dy * dy < r * r;
        };
        const std::string path =
            write("disc.bmp", Painted(w, h, kKey, inside, [&](int, int) { return disc; }));
        CCompositeImage& back = withBase();
        ASSERT_EQ(back.LoadPart(path, QL_PART_STAMP, 1), 1);
        int keys = 0, discs = 0, others = 0;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 444; ++x) {
                const RgbQuad p = back.Part()->pixel(x, y);
                (p == kKey ? keys : p == disc ? discs : others)++;
            }
        EXPECT_EQ(others, 0);
        EXPECT_GT(discs, 1000);
        EXPECT_GT(keys, 1000);
    }

    // Without protection the same enlargement mixes them.
    engine.LoadFile(dir.file("disc.bmp"));
    engine.ProtectTransparency(0);
    ASSERT_EQ(engine.Resize(600, 500, ImageForm::Source), 0);
    Dib plain;
    ASSERT_EQ(engine.Copy(plain, ImageForm::Current), 0);
    int mixed = 0;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            mixed += plain.pixel(x, y) != kKey && plain.pixel(x, y) != disc;
    EXPECT_GT(mixed, 0);
}

TEST_F(CompositeTest, ProtectedResizeAveragesOnlyThePixelsThatAreNotTheKey)
{
    // Two colours side by side, a key column between them: the reduction
    // mixes the two colours but never the key into them.
    const Dib source = Painted(
        12, 4, kRed, [](int x, int) { return x >= 6; },
        [](int x, int) { return x == 6 ? kKey : kBlue; });
    const std::string path = write("three.bmp", source);
    engine.LoadFile(path);
    engine.ProtectTransparency(1);
    ASSERT_EQ(engine.Resize(4, 2, ImageForm::Source), 0);
    Dib out;
    ASSERT_EQ(engine.Copy(out, ImageForm::Current), 0);
    EXPECT_EQ(out.pixel(0, 0), kRed);
    EXPECT_EQ(out.pixel(1, 0), kRed);
    // Columns 6-8: one key pixel, two blue ones: blue alone.
    EXPECT_EQ(out.pixel(2, 0), kBlue);
    EXPECT_EQ(out.pixel(3, 1), kBlue);
    engine.ProtectTransparency(0);
}

TEST_F(CompositeTest, PushingMakesTheResultTheNextBaseAndPoppingReturns)
{
    CCompositeImage& first = withBase();
    ASSERT_EQ(first.LoadPart(stampAt(10, 10), QL_PART_STAMP, 4), 1);
    ASSERT_EQ(first.Compose(QL_PART_STAMP), 1);
    const Dib composed = *first.Result();

    ASSERT_EQ(layer.PushSnapshot(), 1);
    EXPECT_EQ(layer.GetCount(), 2);
    CCompositeImage& second = layer.Back();
    EXPECT_TRUE(*second.Base() == composed);
    EXPECT_FALSE(second.Part());
    EXPECT_FALSE(second.Result());
    int kind = 0;
    EXPECT_EQ(second.GetPartIndex(kind), -1);
    Dib stamp;
    CompositeRect rect;
    EXPECT_FALSE(second.GetStampBitmap(stamp, rect));
    ASSERT_EQ(layer.Display().size(), 1U);
    EXPECT_TRUE(*layer.DisplayedResult() == composed);

    ASSERT_EQ(layer.PopSnapshot(), 1);
    EXPECT_EQ(layer.GetCount(), 1);
    EXPECT_EQ(layer.Back().GetPartIndex(kind), 4);
    EXPECT_TRUE(*layer.Back().Result() == composed);
    ASSERT_EQ(layer.Display().size(), 3U);
    EXPECT_TRUE(*layer.DisplayedResult() == composed);
}

TEST_F(CompositeTest, PoppingTheLastSnapshotChangesNothing)
{
    CCompositeImage& back = withBase();
    const Dib base = *back.Base();
    EXPECT_EQ(layer.PopSnapshot(), 0);
    EXPECT_EQ(layer.GetCount(), 1);
    EXPECT_EQ(&layer.Back(), &back);
    EXPECT_TRUE(*layer.Back().Base() == base);
}

TEST_F(CompositeTest, TextModeShowsOnlyTheBase)
{
    CCompositeImage& back = withBase();
    ASSERT_EQ(back.LoadPart(stampAt(10, 10), QL_PART_STAMP, 1), 1);
    ASSERT_EQ(back.Compose(QL_PART_STAMP), 1);
    back.SetTextMode(true);
    layer.RebuildDisplay();
    ASSERT_EQ(layer.Display().size(), 1U);
    EXPECT_TRUE(layer.Display()[0] == *back.Base());
}

}  // namespace
