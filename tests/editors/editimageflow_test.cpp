#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "app/settingsfile.h"
#include "bmpfile.h"
#include "editors/editimageflow.h"
#include "imaging/cbqeffect.h"
#include "placepicture.h"
#include "recordingsink.h"
#include "tempdir.h"

namespace {

// 888 x 480 fits the 560 x 420 frame as 560 x 303.
constexpr EditSize kPicture{888, 480};
constexpr EditSize kFitted{560, 303};

// The canvas as the flow leaves it: its settings, its selection, how many
// shapes are drawn. Burning the shapes in leaves the picture as it is.
class FakeCanvas : public EditCanvas {
public:
    ColorRef SetPenColor(ColorRef colour) override { return std::exchange(penColour, colour); }
    int SetPenWidth(int width) override { return std::exchange(penWidth, width); }
    int SetFill(int value) override { return std::exchange(fill, value); }
    int SetTool(int value) override { return std::exchange(tool, value); }
    int SetSelectionMode(int mode) override { return std::exchange(selectionMode, mode); }
    int SetCursorShape(int shape) override { return std::exchange(cursor, shape); }
    bool HasSelection() const override { return !selection.isEmpty(); }
    EditRect GetSelection() const override { return selection; }
    void ClearSelection() override { selection = {}; }
    int GetAnnotationCount() const override { return shapes; }
    int RemoveAnnotation(int index) override
    {
        if (index >= 0 && index < shapes)
            --shapes;
        return shapes;
    }
    int BurnAnnotations() override
    {
        shapes = 0;
        return 1;
    }
    void ShowPicture() override {}
    void DiscardShapes() override { shapes = 0; }
    void Refresh() override {}

    ColorRef penColour = 0;
    int penWidth = 1;
    int fill = 0;
    int tool = NoTool;
    int selectionMode = SelectionOff;
    int cursor = ArrowCursor;
    EditRect selection;
    int shapes = 0;
};

// The dialog as the flow sees it: what the controls show, the size timer,
// the manuals asked for.
class FakeView : public EditImageView {
public:
    void showControls(const EditImageControls& controls) override { shown = controls; }
    EditSize pictureFrame() const override { return {560, 420}; }
    void startResizeTimer(int ms) override { timer = ms; }
    void stopResizeTimer() override { timer = 0; }
    void showWaitCursor(bool) override {}
    void holdUpdates(bool) override {}
    bool openManual(const std::string& path) override
    {
        manuals.push_back(path);
        return manualOpens;
    }

    EditImageControls shown;
    // The running timer's wait, 0 when none runs.
    int timer = 0;
    bool manualOpens = true;
    std::vector<std::string> manuals;
};

using Steps = std::function<void(EditImageFlow&)>;
using Operation = std::function<void(CBQEffect&)>;

class EditImageFlowTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_settings.writeString(Setting::SelectFileName, m_picture);
        writePicture(PlaceDib(kPicture.width, kPicture.height));
    }

    void TearDown() override
    {
        m_flow.reset();
        m_engine.Release(QL_RELEASE_SOURCE | QL_RELEASE_CURRENT);
    }

    void writePicture(const Dib& picture)
    {
        m_engine.SaveImage(m_picture, QL_FORMAT_BMP, picture, 95);
        m_original = ReadFile(m_picture);
    }

    // The dialog opens and shows: the picture is fitted to the frame.
    EditImageFlow& open()
    {
        m_flow = std::make_unique<EditImageFlow>(m_engine, m_settings, m_canvas, m_view, m_sink);
        m_flow->open();
        m_flow->onShown();
        return *m_flow;
    }

    // The picture the canvas shows: the current image, else the source.
    EditSize shown()
    {
        BitmapInfoHeader header;
        if (!m_engine.GetInfoHeader(header, ImageForm::Current))
            return {};
        return {header.biWidth, header.biHeight};
    }
    RgbQuad shownPixel(int x, int y)
    {
        Dib picture;
        m_engine.Copy(picture, ImageForm::Current);
        return picture.pixel(x, y);
    }

    std::string file() const { return ReadFile(m_picture); }
    static EditSize fileSize(const std::string& path)
    {
        const std::optional<Dib> picture = ReadBmpFile(path);
        return picture ? EditSize{picture->width(), picture->height()} : EditSize{};
    }
    static RgbQuad filePixel(const std::string& path, int x, int y)
    {
        return ReadBmpFile(path).value_or(Dib()).pixel(x, y);
    }

    // What the engine makes of the picture file `from` by one operation, as
    // the bytes of a BMP file; the flow is done with the engine by then.
    std::string engineResult(const std::string& from, const Operation& operation)
    {
        const std::string out = m_dir.file("expected.bmp");
        m_engine.LoadFile(from);
        operation(m_engine);
        m_engine.AdoptCurrent();
        m_engine.SaveImage(out, QL_FORMAT_BMP, ImageForm::Source, 95);
        m_engine.Release(QL_RELEASE_SOURCE | QL_RELEASE_CURRENT);
        return ReadFile(out);
    }
    // The file as the first commit writes it: the picture fitted to the frame.
    std::string fittedFile()
    {
        WriteFile(m_dir.file("original.bmp"), m_original);
        const std::string fitted = engineResult(m_dir.file("original.bmp"), [](CBQEffect& e) {
            e.Resize(kFitted.width, kFitted.height, ImageForm::Source);
        });
        WriteFile(m_dir.file("fitted.bmp"), fitted);
        return fitted;
    }

    TempDir m_dir;
    SettingsFile m_settings{m_dir.file("Quillane.ini")};
    std::string m_picture = m_dir.file("photo.bmp");
    std::string m_original;
    CBQEffect m_engine;
    FakeCanvas m_canvas;
    FakeView m_view;
    RecordingSink m_sink;
    std::unique_ptr<EditImageFlow> m_flow;
};

// Each edit of a button or slider, written into the file at once or when
// the dialog finishes; either way it is the engine's operation on the
// committed picture, the fitted one.
struct EditCase {
    const char* name;
    Steps press;
    Operation operation;
    bool writtenAtOnce;
};

class EditWrittenTest : public EditImageFlowTest, public testing::WithParamInterface<EditCase> {};

TEST_P(EditWrittenTest, isTheEngineOperationOnTheCommittedPicture)
{
    const EditCase& c = GetParam();
    EditImageFlow& flow = open();
    EXPECT_EQ(shown(), kFitted);
    EXPECT_EQ(file(), m_original);
    c.press(flow);
    const std::string afterPress = file();
    flow.finish();
    const std::string finished = file();
    const std::string committed = fittedFile();
    const std::string expected = engineResult(m_dir.file("fitted.bmp"), c.operation);
    EXPECT_EQ(afterPress == expected, c.writtenAtOnce);
    EXPECT_EQ(afterPress == committed, !c.writtenAtOnce);
    EXPECT_TRUE(finished == expected);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, EditWrittenTest,
    testing::Values(EditCase{"leftTurn", [](EditImageFlow& f) { f.turnQuarter(90); },
                             [](CBQEffect& e) { e.Rotate(90, ImageForm::Source); }, true},
                    EditCase{"rightTurn", [](EditImageFlow& f) { f.turnQuarter(-90); },
                             [](CBQEffect& e) { e.Rotate(-90, ImageForm::Source); }, true},
                    EditCase{"flipTopBottom", [](EditImageFlow& f) { f.flip(1); },
                             [](CBQEffect& e) { e.FlipVertical(ImageForm::Source); }, true},
                    EditCase{"flipLeftRight", [](EditImageFlow& f) { f.flip(0); },
                             [](CBQEffect& e) { e.FlipHorizontal(ImageForm::Source); }, true},
                    // Fine turns stay pending: eleven to the left and one back are one
                    // turn of 10°.
                    EditCase{"fineTurns",
                             [](EditImageFlow& f) {
                                 for (int step = 1; step <= 11; ++step)
                                     f.turnFine(1);
                                 f.turnFine(-1);
                             },
                             [](CBQEffect& e) { e.Rotate(10, ImageForm::Source); }, false},
                    EditCase{"monochrome", [](EditImageFlow& f) { f.toggleColourEffect(false); },
                             [](CBQEffect& e) { e.GrayScale(0, ImageForm::Source); }, false},
                    EditCase{"sepiaAfterMonochrome",
                             [](EditImageFlow& f) {
                                 f.toggleColourEffect(false);
                                 f.toggleColourEffect(true);
                             },
                             [](CBQEffect& e) { e.Sepia(ImageForm::Source); }, false},
                    EditCase{"brightness",
                             [](EditImageFlow& f) {
                                 f.moveToneSliders({50, 0});
                             },
                             [](CBQEffect& e) { e.AdjustTone(50, 0, 64, ImageForm::Source); },
                             false},
                    EditCase{"contrast",
                             [](EditImageFlow& f) {
                                 f.moveToneSliders({0, -40});
                             },
                             [](CBQEffect& e) { e.AdjustTone(0, -40, 64, ImageForm::Source); },
                             false},
                    EditCase{"brightnessOverSepia",
                             [](EditImageFlow& f) {
                                 f.toggleColourEffect(true);
                                 f.moveToneSliders({25, 0});
                             },
                             [](CBQEffect& e) {
                                 e.Sepia(ImageForm::Source);
                                 e.AdjustTone(25, 0, 64, ImageForm::Current);
                             },
                             false}),
    [](const testing::TestParamInfo<EditCase>& param) { return param.param.name; });

// What the controls show and how large the picture is after a series of
// commands, and the size "編集完了" writes.
struct ControlsCase {
    const char* name;
    Steps steps;
    EditImageControls controls;
    int mode;
    EditSize shown;
    EditSize written;
};

class ControlsTest : public EditImageFlowTest, public testing::WithParamInterface<ControlsCase> {};

TEST_P(ControlsTest, showWhatThePictureHas)
{
    const ControlsCase& c = GetParam();
    EditImageFlow& flow = open();
    c.steps(flow);
    EXPECT_EQ(flow.controls(), c.controls);
    EXPECT_EQ(m_view.shown, c.controls);
    EXPECT_EQ(flow.editMode(), c.mode);
    EXPECT_EQ(shown(), c.shown);
    flow.finish();
    EXPECT_EQ(fileSize(m_picture), c.written);
}

void Monochrome(EditImageFlow& f)
{
    f.toggleColourEffect(false);
}
void Sepia(EditImageFlow& f)
{
    f.toggleColourEffect(true);
}
// The size slider at 60 %, committed by monochrome, then a quarter turn.
void SixtyTurned(EditImageFlow& f)
{
    f.moveSizeSlider(60);
    Monochrome(f);
    f.turnQuarter(90);
}

using Flow = EditImageFlow;

// The controls of a row: what differs from a picture just opened.
struct Shows : EditImageControls {
    Shows& size(int percent)
    {
        sizePercent = percent;
        return *this;
    }
    Shows& tone(int brightness, int contrast)
    {
        EditImageControls::tone = {brightness, contrast};
        return *this;
    }
    Shows& monochrome()
    {
        monochromeTakesBack = true;
        return *this;
    }
    Shows& sepia()
    {
        sepiaTakesBack = true;
        return *this;
    }
    Shows& range()
    {
        cropEnabled = rangeLit = true;
        return *this;
    }
    Shows& tool(int lit)
    {
        litTool = lit;
        return *this;
    }
};
INSTANTIATE_TEST_SUITE_P(
    Commands, ControlsTest,
    testing::Values(
        ControlsCase{"opened", [](Flow&) {}, {}, Flow::SizeMode, kFitted, kFitted},
        ControlsCase{"sizeSlider",
                     [](Flow& f) { f.moveSizeSlider(60); },
                     Shows().size(60),
                     Flow::SizeMode,
                     {336, 182},
                     {336, 182}},
        ControlsCase{"keypadStep",
                     [](Flow& f) {
                         f.moveSizeSlider(60);
                         f.stepSize(-Flow::SizeStep);
                     },
                     Shows().size(40),
                     Flow::SizeMode,
                     {224, 121},
                     {224, 121}},
        ControlsCase{"fullSize",
                     [](Flow& f) {
                         f.moveSizeSlider(60);
                         f.showFullSize();
                     },
                     {},
                     Flow::SizeMode,
                     kPicture,
                     kPicture},
        ControlsCase{"sliderToNothing",
                     [](Flow& f) {
                         f.showFullSize();
                         f.moveSizeSlider(0);
                     },
                     Shows().size(0),
                     Flow::SizeMode,
                     {16, 16},
                     {16, 16}},
        // The slider keeps saying how large the picture is once another
        // edit has committed the size: 100 % is still the fitted picture,
        // turned with it.
        ControlsCase{"sliderKeptByMonochrome",
                     [](Flow& f) {
                         f.moveSizeSlider(60);
                         Monochrome(f);
                     },
                     Shows().size(60).monochrome(),
                     Flow::ColourMode,
                     {336, 182},
                     {336, 182}},
        ControlsCase{"sliderTurnedWithThePicture",
                     SixtyTurned,
                     Shows().size(60),
                     Flow::TurnMode,
                     {182, 336},
                     {182, 336}},
        ControlsCase{"sliderBackToWholeAfterATurn",
                     [](Flow& f) {
                         SixtyTurned(f);
                         f.moveSizeSlider(100);
                     },
                     {},
                     Flow::SizeMode,
                     {303, 560},
                     {303, 560}},
        ControlsCase{"fitMakesTheFittedSizeWhole",
                     [](Flow& f) {
                         SixtyTurned(f);
                         f.fitToFrame();
                     },
                     {},
                     Flow::SizeMode,
                     {227, 420},
                     {227, 420}},
        ControlsCase{"monochrome", Monochrome, Shows().monochrome(), Flow::ColourMode, kFitted,
                     kFitted},
        ControlsCase{"sepiaAfterMonochrome",
                     [](Flow& f) {
                         Monochrome(f);
                         Sepia(f);
                     },
                     Shows().sepia(), Flow::ColourMode, kFitted, kFitted},
        ControlsCase{"sepiaTakenBack",
                     [](Flow& f) {
                         Sepia(f);
                         Sepia(f);
                     },
                     {},
                     Flow::ColourMode,
                     kFitted,
                     kFitted},
        // Sepia and brightness are one colour edit: "元に戻す" still takes
        // the sepia back, and the brightness stays.
        ControlsCase{"sepiaKeptByBrightness",
                     [](Flow& f) {
                         Sepia(f);
                         f.moveToneSliders({25, 0});
                     },
                     Shows().tone(25, 0).sepia(), Flow::ColourMode, kFitted, kFitted},
        ControlsCase{"sepiaTakenBackAfterBrightness",
                     [](Flow& f) {
                         Sepia(f);
                         f.moveToneSliders({25, 0});
                         Sepia(f);
                     },
                     Shows().tone(25, 0), Flow::ColourMode, kFitted, kFitted},
        // A line commits the brightness; the slider goes on showing it.
        ControlsCase{"toneKeptByDrawing",
                     [](Flow& f) {
                         f.moveToneSliders({50, 0});
                         f.pressDrawTool(4);
                         f.pressDrawTool(4);
                     },
                     Shows().tone(50, 0), Flow::NoMode, kFitted, kFitted},
        ControlsCase{"contrast",
                     [](Flow& f) {
                         f.moveToneSliders({0, 30});
                     },
                     Shows().tone(0, 30), Flow::ColourMode, kFitted, kFitted},
        ControlsCase{"range", [](Flow& f) { f.toggleRange(); }, Shows().range(), Flow::RangeMode,
                     kFitted, kFitted},
        ControlsCase{"rangeAgainEnds",
                     [](Flow& f) {
                         f.toggleRange();
                         f.toggleRange();
                     },
                     {},
                     Flow::NoMode,
                     kFitted,
                     kFitted},
        ControlsCase{"drawTool", [](Flow& f) { f.pressDrawTool(3); }, Shows().tool(3),
                     Flow::DrawMode, kFitted, kFitted},
        ControlsCase{"anotherDrawTool",
                     [](Flow& f) {
                         f.pressDrawTool(3);
                         f.pressDrawTool(5);
                     },
                     Shows().tool(5), Flow::DrawMode, kFitted, kFitted},
        ControlsCase{"drawToolAgainEnds",
                     [](Flow& f) {
                         f.pressDrawTool(3);
                         f.pressDrawTool(3);
                     },
                     {},
                     Flow::NoMode,
                     kFitted,
                     kFitted},
        ControlsCase{"rightTurn",
                     [](Flow& f) { f.turnQuarter(-90); },
                     {},
                     Flow::TurnMode,
                     {303, 560},
                     {303, 560}},
        ControlsCase{
            "flipLeftRight", [](Flow& f) { f.flip(0); }, {}, Flow::TurnMode, kFitted, kFitted}),
    [](const testing::TestParamInfo<ControlsCase>& param) { return param.param.name; });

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

namespace {

// A draw tool pressed and nothing drawn, then another edit: drawing ends,
// so that no shape is drawn that the next commit would drop unseen.
struct LeaveDrawingCase {
    const char* name;
    Steps press;
    int mode;
};

class LeaveDrawingTest : public EditImageFlowTest,
                         public testing::WithParamInterface<LeaveDrawingCase> {};

TEST_P(LeaveDrawingTest, endsTheTool)
{
    const LeaveDrawingCase& c = GetParam();
    EditImageFlow& flow = open();
    flow.pressDrawTool(1);
    ASSERT_EQ(m_canvas.tool, int(EditCanvas::FreeHandTool));
    c.press(flow);
    EXPECT_EQ(flow.editMode(), c.mode);
    EXPECT_EQ(flow.drawTool(), 0);
    EXPECT_EQ(m_canvas.tool, int(EditCanvas::NoTool));
    EXPECT_EQ(m_view.shown.litTool, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, LeaveDrawingTest,
    testing::Values(
        LeaveDrawingCase{"fit", [](Flow& f) { f.fitToFrame(); }, Flow::SizeMode},
        LeaveDrawingCase{"sizeSlider", [](Flow& f) { f.moveSizeSlider(50); }, Flow::SizeMode},
        LeaveDrawingCase{"keypadStep", [](Flow& f) { f.stepSize(Flow::SizeStep); }, Flow::SizeMode},
        LeaveDrawingCase{"brightness",
                         [](Flow& f) {
                             f.moveToneSliders({10, 0});
                         },
                         Flow::ColourMode},
        LeaveDrawingCase{"monochrome", Monochrome, Flow::ColourMode},
        LeaveDrawingCase{"leftTurn", [](Flow& f) { f.turnQuarter(90); }, Flow::TurnMode},
        LeaveDrawingCase{"flip", [](Flow& f) { f.flip(1); }, Flow::TurnMode},
        LeaveDrawingCase{"fineTurn", [](Flow& f) { f.turnFine(-1); }, Flow::TurnMode},
        LeaveDrawingCase{"range", [](Flow& f) { f.toggleRange(); }, Flow::RangeMode}),
    [](const testing::TestParamInfo<LeaveDrawingCase>& param) { return param.param.name; });

}  // namespace
