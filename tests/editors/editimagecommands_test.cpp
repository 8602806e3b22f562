#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cstdlib>
#include <filesystem>

#include "editimageflowfixture.h"

namespace {

TEST_F(EditImageFlowTest, fourLeftTurnsComeBackRewritingEachTime)
{
    EditImageFlow& flow = open();
    flow.turnQuarter(90);
    const EditSize turned{kFitted.height, kFitted.width};
    EXPECT_EQ(fileSize(m_picture), turned);
    const RgbQuad corner = filePixel(m_picture, 0, turned.height - 1);
    std::string last = file();
    for (int turn = 2; turn <= 4; ++turn) {
        flow.turnQuarter(90);
        EXPECT_NE(file(), last) << "turn " << turn;
        last = file();
        EXPECT_EQ(fileSize(m_picture), turn % 2 == 0 ? kFitted : turned);
    }
    // The first picture's top-left corner went to the bottom-left with the
    // first turn, and is back at the top-left.
    EXPECT_EQ(filePixel(m_picture, 0, 0), corner);
    flow.finish();
    EXPECT_EQ(fileSize(m_picture), kFitted);
}

// 1,000 x 800 at 110 % waits for its timer; 90 % does not, and the waiting
// 110 % must not follow it. A size the slider shows is the size committed,
// and a timer that fires after the commit changes nothing.
TEST_F(EditImageFlowTest, aSizeWaitsForItsTimerUnlessAnotherComesFirst)
{
    writePicture(PlaceDib(1000, 800));
    EditImageFlow& flow = open();
    flow.showFullSize();
    flow.moveSizeSlider(110);
    EXPECT_GT(m_view.timer, 0);
    EXPECT_EQ(shown(), (EditSize{1000, 800}));
    flow.onResizeTimer();
    EXPECT_EQ(shown(), (EditSize{1100, 880}));
    EXPECT_EQ(m_view.timer, 0);

    flow.moveSizeSlider(110);
    EXPECT_EQ(shown(), (EditSize{1100, 880}));
    flow.moveSizeSlider(100);
    flow.moveSizeSlider(110);
    flow.moveSizeSlider(90);
    EXPECT_EQ(m_view.timer, 0);
    EXPECT_EQ(shown(), (EditSize{900, 720}));
    flow.onResizeTimer();
    EXPECT_EQ(shown(), (EditSize{900, 720}));

    // Another edit while 110 % still waits: the picture is committed at 110 %.
    flow.moveSizeSlider(110);
    Monochrome(flow);
    EXPECT_EQ(flow.controls().sizePercent, 110);
    EXPECT_EQ(shown(), (EditSize{1100, 880}));
    flow.onResizeTimer();
    EXPECT_EQ(shown(), (EditSize{1100, 880}));
    flow.finish();
    EXPECT_EQ(fileSize(m_picture), (EditSize{1100, 880}));
}

TEST_F(EditImageFlowTest, aCropNeedsSixteenPixelsAndCanBeTakenBack)
{
    EditImageFlow& flow = open();
    flow.toggleRange();
    EXPECT_EQ(m_canvas.selectionMode, int(EditCanvas::SelectionFixed));
    EXPECT_EQ(m_canvas.cursor, int(EditCanvas::CrossCursor));
    const std::string committed = m_dir.file("committed.bmp");
    std::filesystem::copy_file(m_picture, committed);

    m_canvas.selection = {10, 10, 28, 20};
    flow.crop();
    ASSERT_EQ(m_sink.shown.size(), std::size_t{1});
    EXPECT_EQ(m_sink.shown[0].caption, " 切り出し ");
    EXPECT_EQ(m_sink.shown[0].text, "幅および高さは １６ドット以上を選択してください。　　");
    EXPECT_EQ(shown(), kFitted);
    EXPECT_FALSE(flow.controls().cropTakesBack);

    // Shift frees the proportion in range mode.
    flow.freeProportion();
    EXPECT_EQ(m_canvas.selectionMode, int(EditCanvas::SelectionFree));
    m_canvas.selection = {116, 136, 100, 120};
    flow.crop();
    EXPECT_EQ(m_sink.shown.size(), std::size_t{1});
    EXPECT_EQ(shown(), (EditSize{16, 16}));
    EXPECT_TRUE(flow.controls().cropTakesBack);
    EXPECT_EQ(shownPixel(0, 0), filePixel(committed, 100, 120));
    EXPECT_EQ(shownPixel(15, 15), filePixel(committed, 115, 135));

    // "元に戻す" takes the crop back, and the selection can be made again.
    flow.crop();
    EXPECT_EQ(shown(), kFitted);
    EXPECT_FALSE(flow.controls().cropTakesBack);
    EXPECT_EQ(m_canvas.selectionMode, int(EditCanvas::SelectionFixed));
    flow.crop();
    EXPECT_EQ(shown(), (EditSize{16, 16}));
    // Finishing commits the crop and fits it to the frame, as every picture
    // the dialog shows first.
    flow.finish();
    EXPECT_EQ(fileSize(m_picture), (EditSize{533, 420}));
}

TEST_F(EditImageFlowTest, undoingEveryShapeLeavesDrawingWithNothingBurnedIn)
{
    EditImageFlow& flow = open();
    flow.pressDrawTool(6);  // filled rectangle
    EXPECT_EQ(flow.editMode(), int(EditImageFlow::DrawMode));
    EXPECT_EQ(m_canvas.tool, int(EditCanvas::RectangleTool));
    EXPECT_EQ(m_canvas.fill, 1);
    const std::string committed = file();
    EXPECT_FALSE(flow.controls().undoEnabled);
    m_canvas.shapes = 3;
    flow.onShapesChanged(3);
    EXPECT_TRUE(m_view.shown.undoEnabled);
    for (int undo = 0; undo < 3; ++undo)
        flow.undoShape();
    EXPECT_EQ(m_canvas.shapes, 0);
    EXPECT_EQ(flow.editMode(), int(EditImageFlow::NoMode));
    EXPECT_FALSE(m_view.shown.undoEnabled);
    EXPECT_EQ(m_canvas.tool, int(EditCanvas::NoTool));
    flow.finish();
    EXPECT_EQ(file(), committed);
}

// "キャンセル" and closing: the file goes back to how it was, and stays so
// when the dialog is gone; the backup goes with the dialog.
TEST_F(EditImageFlowTest, cancellingPutsTheFileBackAsItWas)
{
    EditImageFlow& flow = open();
    ASSERT_TRUE(std::filesystem::exists(flow.backupPath()));
    const std::string backup = flow.backupPath();
    flow.turnQuarter(90);
    flow.flip(1);
    Monochrome(flow);
    flow.turnQuarter(-90);
    EXPECT_NE(file(), m_original);
    flow.cancel();
    EXPECT_TRUE(file() == m_original);
    m_flow.reset();
    EXPECT_TRUE(file() == m_original);
    EXPECT_FALSE(std::filesystem::exists(backup));
}

TEST_F(EditImageFlowTest, finishingKeepsTheEditAndDropsTheBackup)
{
    EditImageFlow& flow = open();
    const std::string backup = flow.backupPath();
    EXPECT_EQ(backup, m_dir.file("photo.bak"));
    flow.finish();
    EXPECT_EQ(fileSize(m_picture), kFitted);
    EXPECT_TRUE(std::filesystem::exists(backup));
    m_flow.reset();
    EXPECT_FALSE(std::filesystem::exists(backup));
    EXPECT_EQ(fileSize(m_picture), kFitted);
}

TEST_F(EditImageFlowTest, restoringGoesBackToTheStartingPicture)
{
    EditImageFlow& flow = open();
    flow.moveToneSliders({40, 20});
    flow.turnQuarter(90);
    flow.restoreOriginal();
    EXPECT_TRUE(file() == m_original);
    EXPECT_EQ(shown(), kFitted);
    EXPECT_EQ(flow.editMode(), int(EditImageFlow::SizeMode));
    EXPECT_EQ(m_view.shown, EditImageControls{});
    flow.finish();
    EXPECT_EQ(fileSize(m_picture), kFitted);
}

// Blue is 77 all over the picture: +50 makes it 127. Once committed, the
// brightness is taken back from the committed picture.
TEST_F(EditImageFlowTest, theToneSlidersTakeBackACommittedTone)
{
    EditImageFlow& flow = open();
    flow.moveToneSliders({50, 0});
    EXPECT_EQ(shownPixel(10, 10).rgbBlue, 127);
    flow.pressDrawTool(4);
    flow.pressDrawTool(4);
    EXPECT_EQ(shownPixel(10, 10).rgbBlue, 127);
    flow.moveToneSliders({0, 0});
    EXPECT_LE(std::abs(shownPixel(10, 10).rgbBlue - 77), 1);
    flow.moveToneSliders({0, 50});
    flow.moveToneSliders({0, 0});
    EXPECT_LE(std::abs(shownPixel(10, 10).rgbBlue - 77), 1);
    flow.finish();
    EXPECT_LE(std::abs(filePixel(m_picture, 10, 10).rgbBlue - 77), 1);
}

// Sepia taken back after a brightness change: the place picture's colours
// again, 25 brighter (blue 77 + 25).
TEST_F(EditImageFlowTest, sepiaTakenBackLeavesTheBrightness)
{
    EditImageFlow& flow = open();
    Sepia(flow);
    const RgbQuad sepia = shownPixel(300, 10);
    flow.moveToneSliders({25, 0});
    EXPECT_GT(shownPixel(300, 10).rgbRed, sepia.rgbRed);
    Sepia(flow);
    EXPECT_EQ(shownPixel(10, 10).rgbBlue, 102);
    EXPECT_EQ(shownPixel(300, 10).rgbBlue, 102);
    EXPECT_NE(shownPixel(300, 10).rgbRed, shownPixel(10, 10).rgbRed);
}

// Sepia after monochrome leaves the file as committed before either, and
// taking sepia back shows that picture, in colour.
TEST_F(EditImageFlowTest, takingTheEffectBackShowsTheCommittedPicture)
{
    EditImageFlow& flow = open();
    Monochrome(flow);
    const std::string committed = m_dir.file("committed.bmp");
    std::filesystem::copy_file(m_picture, committed);
    Sepia(flow);
    EXPECT_TRUE(file() == ReadFile(committed));
    Sepia(flow);
    EXPECT_EQ(shownPixel(200, 100), filePixel(committed, 200, 100));
}

struct OddFileCase {
    const char* name;
};

class OddFileTest : public EditImageFlowTest, public testing::WithParamInterface<OddFileCase> {};

TEST_P(OddFileTest, doesNotLoseThePicture)
{
    const std::string kind = GetParam().name;
    if (kind == "onePixel") {
        Dib red(1, 1, 24);
        red.setPixel(0, 0, {0, 0, 255, 0});
        writePicture(red);
    }
    if (kind == "readOnly")
        chmod(m_picture.c_str(), 0444);
    EditImageFlow& flow = open();
    if (kind == "removedWhileOpen")
        std::filesystem::remove(m_picture);
    flow.turnQuarter(90);
    EXPECT_TRUE(std::filesystem::exists(m_picture));
    flow.cancel();
    EXPECT_TRUE(file() == m_original);
    if (kind == "onePixel") {
        m_flow.reset();
        open().finish();
        EXPECT_EQ(fileSize(m_picture), (EditSize{560, 420}));
        EXPECT_EQ(filePixel(m_picture, 300, 200), (RgbQuad{0, 0, 255, 0}));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, OddFileTest,
                         testing::Values(OddFileCase{"removedWhileOpen"}, OddFileCase{"readOnly"},
                                         OddFileCase{"onePixel"}),
                         [](const testing::TestParamInfo<OddFileCase>& param) {
                             return param.param.name;
                         });

TEST_F(EditImageFlowTest, withoutAFileThereIsNothingToEdit)
{
    m_settings.writeString(Setting::SelectFileName, m_dir.file("missing.bmp"));
    EditImageFlow& flow = open();
    EXPECT_EQ(shown(), EditSize{});
    flow.turnQuarter(90);
    flow.cancel();
    EXPECT_FALSE(std::filesystem::exists(m_dir.file("missing.bak")));
    EXPECT_TRUE(m_sink.shown.empty());
}

TEST_F(EditImageFlowTest, helpOpensTheManualOrSaysWhy)
{
    m_settings.writeString(Setting::PDFFileName, "/manual/Quillane.pdf");
    open().openManual();
    EXPECT_FALSE(m_view.shown.helpEnabled);
    EXPECT_TRUE(m_view.manuals.empty());

    m_settings.writeInt(Setting::PDFCheck, 1);
    m_view.manualOpens = false;
    open().openManual();
    EXPECT_TRUE(m_view.shown.helpEnabled);
    EXPECT_EQ(m_view.manuals, std::vector<std::string>{"/manual/Quillane.pdf"});
    ASSERT_EQ(m_sink.shown.size(), std::size_t{1});
    EXPECT_EQ(m_sink.shown[0].caption, " 取り扱い説明書を表示できません");
}

// The pen comes from settings and goes back there; each tool sets the
// canvas's shape, fill and cursor, and another tool keeps the shapes.
TEST_F(EditImageFlowTest, thePenAndTheTools)
{
    m_settings.writeInt(Setting::PaintCombo, 2);
    EditImageFlow& flow = open();
    EXPECT_EQ(flow.pictureTitle(), "photo");
    flow.pressDrawTool(1);
    EXPECT_EQ(m_canvas.tool, int(EditCanvas::FreeHandTool));
    EXPECT_EQ(m_canvas.cursor, int(EditCanvas::PencilCursor));
    EXPECT_EQ(m_canvas.penWidth, 5);
    EXPECT_EQ(m_canvas.penColour, ColorRef{0});
    m_canvas.shapes = 1;
    flow.onShapesChanged(1);
    flow.pressDrawTool(2);
    EXPECT_EQ(m_canvas.shapes, 1);
    EXPECT_EQ(m_canvas.tool, int(EditCanvas::EllipseTool));
    EXPECT_EQ(m_canvas.fill, 0);
    EXPECT_EQ(m_canvas.cursor, int(EditCanvas::CrossCursor));

    flow.choosePenWidth(0);
    flow.choosePenColour(MakeColorRef(0, 0, 255));
    EXPECT_EQ(m_canvas.penWidth, 1);
    EXPECT_EQ(m_canvas.penColour, MakeColorRef(0, 0, 255));
    EXPECT_EQ(m_settings.readInt(Setting::PaintCombo), 0);
    EXPECT_EQ(m_settings.readInt(Setting::PaintColor), static_cast<int>(MakeColorRef(0, 0, 255)));
}

}  // namespace
