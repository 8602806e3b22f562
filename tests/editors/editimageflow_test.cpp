/*
 * Runs tables of commands straight against EditImageFlow, with no dialog, and checks the file, the
 * controls and the drawing state they leave. One table compares the file with the engine's own
 * result, before and after finish(); one compares the controls, mode and sizes; one presses a draw
 * tool first and checks that the next edit ends it. Each row holds a function that is given the
 * flow, so a new case needs only a row. The fixture's open() starts the flow, and m_canvas and
 * m_view hold what the flow told them. An edit may wait in memory until finish() or another edit
 * commits it, which is why the order of steps matters.
 */
#include <gtest/gtest.h>

#include "editimageflowfixture.h"

namespace {

// Each edit of a button or slider, written into the file at once or when
// the dialog finishes; either way it is the engine's operation on the
// committed picture, the fitted one.
struct EditCase {
    // Used as the end of the test's name, so it must be unique in its table and made of letters
    // and digits only.
    const char* name;
    Steps press;
    // What the engine must do to the fitted picture to get the same bytes. It may be shorter than
    // the steps, where those cancel or replace each other.
    Operation operation;
    // False where the edit stays pending: the file then holds the fitted picture without the edit
    // until finish().
    bool writtenAtOnce;
};

class EditWrittenTest : public EditImageFlowTest, public testing::WithParamInterface<EditCase> {};

TEST_P(EditWrittenTest, isTheEngineOperationOnTheCommittedPicture)
{
    const EditCase& c = GetParam();
    EditImageFlow& flow = open();
    EXPECT_EQ(shown(), kFitted);
    // Opening fits the picture on the canvas only; the file is still the 888 x 480 one.
    EXPECT_EQ(file(), m_original);
    c.press(flow);
    // Read before finish(), which would write a pending edit and hide the difference.
    const std::string afterPress = file();
    flow.finish();
    const std::string finished = file();
    const std::string committed = fittedFile();
    // The engine starts from fitted.bmp, so fittedFile() is called first.
    const std::string expected = engineResult(m_dir.file("fitted.bmp"), c.operation);
    EXPECT_EQ(afterPress == expected, c.writtenAtOnce);
    // With the line above this leaves two states only: the edit is in the file, or the file is
    // exactly the fitted picture. Even a pending edit has thus replaced the original bytes.
    EXPECT_EQ(afterPress == committed, !c.writtenAtOnce);
    // A plain true or false, so that a failure doesn't print two whole bitmaps.
    EXPECT_TRUE(finished == expected);
}

// Turns by a quarter and flips are written at once. Fine turns, colour effects and tone wait, so
// that they can be changed or taken back from the committed picture.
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
                                 // 11 - 1 = 10 steps of one degree. Comparing with a single
                                 // Rotate(10) shows that the angle is added up and applied once;
                                 // ten small turns would resample the picture each time and give
                                 // other bytes.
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
                                 // The expected result is sepia alone, made from the committed
                                 // picture: the monochrome leaves no trace.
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
                                 // Works on the Current picture, the sepia made just before; with
                                 // Source it would start from the committed colours again.
                                 e.AdjustTone(25, 0, 64, ImageForm::Current);
                             },
                             false}),
    [](const testing::TestParamInfo<EditCase>& param) { return param.param.name; });

// What the controls show and how large the picture is after a series of
// commands, and the size "編集完了" writes.
struct ControlsCase {
    const char* name;
    Steps steps;
    // The whole set is compared, so a control the row doesn't mention must be as it was on
    // opening.
    EditImageControls controls;
    int mode;
    // The size on the canvas before finish(), and below it the size in the file afterwards. They
    // agree in each row here; keep both, since the file is written by a separate step.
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
    // The flow's state being right is not enough: the view must also have been told of the last
    // change.
    EXPECT_EQ(m_view.shown, c.controls);
    EXPECT_EQ(flow.editMode(), c.mode);
    EXPECT_EQ(shown(), c.shown);
    flow.finish();
    EXPECT_EQ(fileSize(m_picture), c.written);
}

// The size slider at 60 %, committed by monochrome, then a quarter turn.
void SixtyTurned(EditImageFlow& f)
{
    // 560 x 303 becomes 336 x 182, and the turn makes it 182 x 336. The turn also commits the
    // monochrome, so rows that start from here don't expect its button to offer a take-back.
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
        // The function has the same name as the field and hides it, so the field is reached
        // through the base class.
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
        // The two go together: selecting a range lights its button and enables the crop.
        cropEnabled = rangeLit = true;
        return *this;
    }
    Shows& tool(int lit)
    {
        litTool = lit;
        return *this;
    }
};
// Empty braces stand for the controls of a picture just opened, with the slider at 100. What 100 %
// means can change: the fitted size at first, the full size after showFullSize(), the new fit
// after fitToFrame().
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
                         // SizeStep is 20, so 60 goes to 40, and 40 % of 560 x 303 is 224 x 121.
                         f.stepSize(-Flow::SizeStep);
                     },
                     Shows().size(40),
                     Flow::SizeMode,
                     {224, 121},
                     {224, 121}},
        ControlsCase{"fullSize",
                     [](Flow& f) {
                         f.moveSizeSlider(60);
                         // The slider returns from 60 to 100, which now means 888 x 480.
                         f.showFullSize();
                     },
                     {},
                     Flow::SizeMode,
                     kPicture,
                     kPicture},
        ControlsCase{"sliderToNothing",
                     [](Flow& f) {
                         f.showFullSize();
                         // The slider may read 0, but neither side goes below 16, so the
                         // proportion is given up here.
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
                         // 100 % is the turned fitted picture, 303 x 560. It is higher than the
                         // 420 of the frame, as a turn doesn't fit the picture again.
                         f.moveSizeSlider(100);
                     },
                     {},
                     Flow::SizeMode,
                     {303, 560},
                     {303, 560}},
        ControlsCase{"fitMakesTheFittedSizeWhole",
                     [](Flow& f) {
                         SixtyTurned(f);
                         // Height is now the limit: 303 x 420 / 560 is 227.25, so 227 x 420. The
                         // slider goes to 100, as this becomes the new whole.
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
                         // Only one effect is on at a time, so the monochrome flag must be gone.
                         Sepia(f);
                     },
                     Shows().sepia(), Flow::ColourMode, kFitted, kFitted},
        ControlsCase{"sepiaTakenBack",
                     [](Flow& f) {
                         Sepia(f);
                         // The second press takes the effect back but the mode stays ColourMode,
                         // unlike a draw tool or the range, which end in NoMode.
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
                         // The first press commits the brightness and starts drawing, the second
                         // ends drawing with nothing drawn.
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
                         // Ends in NoMode and not in the SizeMode the picture opened with.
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
                         // Changes tools without leaving DrawMode; only 5 stays lit.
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

// A draw tool pressed and nothing drawn, then another edit: drawing ends,
// so that no shape is drawn that the next commit would drop unseen.
struct LeaveDrawingCase {
    const char* name;
    Steps press;
    // The mode of the edit that ended the drawing, not NoMode, so the edit itself must have taken
    // effect.
    int mode;
};

class LeaveDrawingTest : public EditImageFlowTest,
                         public testing::WithParamInterface<LeaveDrawingCase> {};

TEST_P(LeaveDrawingTest, endsTheTool)
{
    const LeaveDrawingCase& c = GetParam();
    EditImageFlow& flow = open();
    flow.pressDrawTool(1);
    // Without a tool set at this point the NoTool check below would pass for nothing.
    ASSERT_EQ(m_canvas.tool, int(EditCanvas::FreeHandTool));
    c.press(flow);
    EXPECT_EQ(flow.editMode(), c.mode);
    // The tool is kept in three places, the flow, the canvas and the lit button, and all three
    // must be cleared. A canvas left with its tool would go on taking shapes outside DrawMode.
    EXPECT_EQ(flow.drawTool(), 0);
    EXPECT_EQ(m_canvas.tool, int(EditCanvas::NoTool));
    EXPECT_EQ(m_view.shown.litTool, 0);
}

// One row for each way out of drawing into another mode. A command that starts a new kind of edit
// belongs here too.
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
