// The compose dialog's rules without its window: parts tried from the lists,
// confirmed and taken back with their limit, text placed and burnt in,
// dragging, what each control shows, and when the file is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include <sys/stat.h>

#include "app/settingsfile.h"
#include "bmpfile.h"
#include "composeparts.h"
#include "editors/composeflow.h"
#include "recordingsink.h"

namespace {

// These three colours must differ from each other and from the photo at the probed pixels.
// Otherwise a probe could not tell a stamp, a border, a burnt text and the bare picture apart.
constexpr ColorRef StampColour = ComposeStampColour;
constexpr ColorRef BorderColour = ComposeBorderColour;
constexpr ColorRef Burnt = MakeColorRef(255, 255, 255);

// Turns a stored quad into the ColorRef form the expectations use. The quad's fourth byte is left
// out, so two pixels that differ only there compare equal.
ColorRef ColourAt(const Dib& picture, int x, int y)
{
    const RgbQuad quad = picture.pixel(x, y);
    return MakeColorRef(quad.rgbRed, quad.rgbGreen, quad.rgbBlue);
}

// Builds the photo afresh for each pixel asked, so nothing the flow did to its own pictures can
// change the expected colour. It speaks only for work that began at 444 x 240; the save cases that
// begin at 496 x 240 therefore probe the stamp alone.
ColorRef PhotoAt(int x, int y)
{
    return ColourAt(ComposePhoto(444, 240), x, y);
}

// Shows nothing; burns a text as a white block of 9 x 5 pixels around its
// centre; the manual opens when manualOpens says so.
class FakeView : public ComposeFlowView {
public:
    // Answers how many entries the list could show, as if the first unreadable thumbnail ended it.
    // With three stamp records and a limit of 2 the answer is 2; the two frame records are not cut
    // by the same limit.
    int showParts(int, const std::vector<CImgFileInf>& records) override
    {
        return std::min(static_cast<int>(records.size()), readableThumbnails);
    }
    void showState() override {}
    void showPartsAnew() override { ++partsShownAnew; }
    void repaintPicture() override {}
    void showWaitCursor(bool) override {}
    // A block of known size lets single pixels prove where the text went. Around (222, 120) it
    // covers x 218 to 226 and y 118 to 122, so a probe at the centre hits it and one at (150, 60)
    // does not. The centre counts from the picture's corner, while the flow's textCentre() counts
    // from the area's.
    bool burnText(Dib& picture, const std::string& text, int style, ComposePoint centre) override
    {
        burnt.push_back(text);
        burntStyle = style;
        FillDib(picture, centre.x - 4, centre.y - 2, 9, 5, Burnt);
        return true;
    }
    bool openManual(const std::string& path) override
    {
        openedManuals.push_back(path);
        return manualOpens;
    }

    // Longer than the lists built here, so nothing is cut unless a test lowers it before open().
    int readableThumbnails = 1000;
    int partsShownAnew = 0;
    std::vector<std::string> burnt;
    // Stays -1 until a text is burnt, so a burn that did not happen cannot pass for style 0.
    int burntStyle = -1;
    bool manualOpens = true;
    std::vector<std::string> openedManuals;
};

class ComposeFlowTest : public testing::Test {
protected:
    // Lays out the folders and the settings but opens no flow, so a test can still change a
    // setting, delete a folder or replace the target before it calls open().
    ComposeFlowTest()
    {
        MakeComposeParts(path(""));
        MakeComposeWorkPictures(path(""));
        m_settings.writeString(Setting::CurDirName, path("data"));
        m_settings.writeString(Setting::EditDirName, path("Temp/Edit"));
        m_settings.writeString(Setting::ReSizeDirName, path("Temp/ReSize"));
        m_settings.writeString(Setting::FullSizeDirName, path("Temp/FullSize"));
        m_settings.writeString(Setting::SelectFileName, target());
        m_settings.writeInt(Setting::SizeType, kSizeFit);
    }
    // The body runs before the members are destroyed, so the engine is told to release its
    // pictures while an open m_flow still exists.
    ~ComposeFlowTest() override { m_engine.Release(QL_RELEASE_SOURCE | QL_RELEASE_CURRENT); }

    // Everything lies in a folder whose name holds a bracket, a star and a
    // trailing blank.
    std::string path(const std::string& name) const { return m_dir.file("odd [1]* /" + name); }
    // The file finish() writes. Its two endings matter elsewhere: the title drops .bmp and shows
    // photo.jpg, and the backup puts .bak in its place and is called photo.jpg.bak.
    std::string target() const { return path("Temp/Edit/photo.jpg.bmp"); }

    ComposeFlow& open()
    {
        // On a second call the new flow is built first, the assignment then destroys the old one,
        // and start() runs last. A reference kept from an earlier open() dangles from then on, so
        // use the one returned last.
        m_flow = std::make_unique<ComposeFlow>(m_engine, m_settings, m_sink, m_view);
        m_flow->start();
        return *m_flow;
    }

    // The user clicks entry index of a list: the list takes the focus, then
    // reports the entry.
    void choose(int kind, int index)
    {
        // Changing the mode drops what the previous mode had pending. Asking for the current mode
        // again keeps it, which is why the steps "stamp 1", a drag and "stamp 1" leave the stamp
        // where it was dragged. A kind other than QL_PART_FRAME is taken for a stamp.
        m_flow->selectMode(kind == QL_PART_FRAME ? ComposeFlow::ModeFrame : ComposeFlow::ModeStamp);
        m_flow->choosePart(kind, index);
    }
    // A drag in the picture's coordinates: pressed at from, moved to to,
    // released at release.
    void drag(ComposePoint from, ComposePoint to, ComposePoint release)
    {
        // The flow expects pointer positions in the area around the picture, so the picture's own
        // corner is added to each point. Negative coordinates reach left of the picture and above
        // it.
        const ComposePoint at = ComposeFlow::PicturePosition();
        m_flow->pointerPressed({at.x + from.x, at.y + from.y});
        m_flow->pointerMoved({at.x + to.x, at.y + to.y});
        m_flow->pointerReleased({at.x + release.x, at.y + release.y});
    }

    // What the user sees, which in text mode is the base and not a tried part. The pointer is not
    // checked, so this needs open() and a picture that could be loaded.
    const Dib& shown() { return *m_flow->layer().DisplayedResult(); }
    // What has been confirmed up to the newest snapshot. A part that is merely tried is not in it:
    // after a frame is confirmed and undone, this shows the photo at (3, 3) while shown() has the
    // border there.
    const Dib& backBase() { return *m_flow->layer().Back().Base(); }

    // The order of the members matters. m_settings takes its path from m_dir, so m_dir must be
    // built first, and m_flow stands last so that it is destroyed before the engine, settings,
    // sink and view it was given.
    TempDir m_dir;
    SettingsFile m_settings{m_dir.file("Quillane.ini")};
    CBQEffect m_engine;
    RecordingSink m_sink;
    FakeView m_view;
    std::unique_ptr<ComposeFlow> m_flow;
};

// ---- steps and the state they leave ----

// What a probe of the picture shows.
enum class Shows { Photo, Border, Stamp, Text };

struct Probe {
    int x;
    int y;
    Shows shows;
};

// The defaults describe a flow just opened: one snapshot, nothing pending, both lists on the entry
// for no part, no confirm and no message. A case names what differs from that, and always its
// mode. Designated initialisers must follow the order of the fields, so moving a field here breaks
// the cases that name it.
struct StepCase {
    const char* name;
    // "frame N", "stamp N" (the list clicked), "confirm", "undo", "reset",
    // "text" (the text button), "type WORDS", "drag X,Y X,Y" (picture
    // coordinates: pressed, moved to and released there, or at a third
    // point), "style N".
    std::vector<std::string> steps;
    int mode;
    bool textPending = false;
    bool stampPending = false;
    bool framePending = false;
    // The opened picture counts as the first snapshot, so 2 means one confirmed composition.
    int snapshots = 1;
    // A row stays where the user left it when a part is merely dropped, and goes back to 0 when
    // the part is confirmed. "stamp 1", "undo" leaves row 1 with nothing pending; "stamp 1",
    // "confirm" leaves row 0.
    int stampRow = 0;
    int frameRow = 0;
    // The picture shown, and the base of the back snapshot.
    std::vector<Probe> shownProbes = {};
    std::vector<Probe> baseProbes = {};
    // Is -1 when no confirm step ran, 0 when the last one had nothing to confirm, and 1 when it
    // made a snapshot.
    int lastConfirm = -1;
    // Null demands that no message was shown, so a case that names none also checks for silence.
    const char* message = nullptr;
    // The picture shown is the base itself; the back snapshot holds no part.
    bool shownIsBase = false;
    bool noPart = false;
};

// GoogleTest prints a parameter through this operator. Without it a failing case would be reported
// as raw bytes instead of its sentence.
std::ostream& operator<<(std::ostream& out, const StepCase& c)
{
    return out << c.name;
}

// The photo's colour depends on the place, so that case leaves the switch and is looked up by its
// coordinates. There is no default label, which lets a compiler warn when Shows gains a value that
// is not handled here.
ColorRef Expected(const Probe& probe)
{
    switch (probe.shows) {
        case Shows::Border:
            return BorderColour;
        case Shows::Stamp:
            return StampColour;
        case Shows::Text:
            return Burnt;
        case Shows::Photo:
            break;
    }
    return PhotoAt(probe.x, probe.y);
}

class ComposeStepTest : public ComposeFlowTest, public testing::WithParamInterface<StepCase> {
protected:
    // Runs one step; the result of a confirm.
    int run(const std::string& step)
    {
        std::istringstream words(step);
        std::string verb;
        words >> verb;
        int n = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        char comma = 0;
        if (verb == "frame" || verb == "stamp") {
            words >> n;
            choose(verb == "frame" ? QL_PART_FRAME : QL_PART_STAMP, n);
        } else if (verb == "confirm") {
            return m_flow->confirm();
        } else if (verb == "undo") {
            m_flow->undo();
        } else if (verb == "reset") {
            m_flow->backToStart();
        } else if (verb == "text") {
            m_flow->startText();
        } else if (verb == "type") {
            std::string text;
            // std::ws skips the blank after the verb and getline takes the rest, inner blanks
            // included. For a bare "type" nothing is left, the read fails and text stays empty,
            // which is how a case clears the text.
            std::getline(words >> std::ws, text);
            m_flow->setText(text);
        } else if (verb == "style") {
            words >> n;
            m_flow->setTextStyle(n);
        } else if (verb == "drag") {
            // The separator is read into comma and not checked, so "-30,-12" gives -30 and -12.
            words >> x1 >> comma >> y1 >> x2 >> comma >> y2;
            // The release starts out equal to the second point. With "drag 119,64 300,150" the
            // stream is already at its end, so the next read fails before it stores anything and
            // the release stays at (300, 150). A third point such as "600,300" replaces it.
            int x3 = x2, y3 = y2;
            words >> x3 >> comma >> y3;
            drag({x1, y1}, {x2, y2}, {x3, y3});
        } else {
            // A misspelt verb fails the case without ending it. The steps after it still run, so
            // the first failure reported is the one to look at.
            ADD_FAILURE() << "unknown step " << step;
        }
        // Lies outside the 0 and 1 that confirm() gives, so the caller can tell that this step was
        // no confirm.
        return -1;
    }
};

TEST_P(ComposeStepTest, theStepsLeaveTheState)
{
    const StepCase& c = GetParam();
    ComposeFlow& flow = open();
    int lastConfirm = -1;
    for (const std::string& step : c.steps) {
        const int confirmed = run(step);
        // Keeps the result of the latest confirm through the steps after it. In the case that
        // confirms a stamp and a frame and then resets, the 1 of the second confirm is what
        // remains.
        if (confirmed >= 0)
            lastConfirm = confirmed;
    }
    EXPECT_EQ(flow.mode(), c.mode);
    EXPECT_EQ(flow.textPending(), c.textPending);
    EXPECT_EQ(flow.stampPending(), c.stampPending);
    EXPECT_EQ(flow.framePending(), c.framePending);
    // The confirm button follows from the three flags alone, whatever the mode, so the cases do
    // not state it separately.
    EXPECT_EQ(flow.confirmEnabled(), c.textPending || c.stampPending || c.framePending);
    EXPECT_EQ(flow.snapshotCount(), c.snapshots);
    // The opened picture cannot be taken back, so the button needs a second snapshot. The undo
    // step may still be run with one snapshot; it then drops what is pending and keeps the count
    // at 1.
    EXPECT_EQ(flow.undoEnabled(), c.snapshots >= 2);
    EXPECT_EQ(flow.chosenPart(QL_PART_STAMP), c.stampRow);
    EXPECT_EQ(flow.chosenPart(QL_PART_FRAME), c.frameRow);
    EXPECT_EQ(lastConfirm, c.lastConfirm);
    for (const Probe& probe : c.shownProbes)
        EXPECT_EQ(ColourAt(shown(), probe.x, probe.y), Expected(probe))
            << "shown at " << probe.x << ", " << probe.y;
    for (const Probe& probe : c.baseProbes)
        EXPECT_EQ(ColourAt(backBase(), probe.x, probe.y), Expected(probe))
            << "base at " << probe.x << ", " << probe.y;
    if (c.shownIsBase) {
        // Compares all the bits, which catches a change that a few probes would miss.
        EXPECT_EQ(shown().bits(), backBase().bits());
    }
    if (c.noPart) {
        EXPECT_FALSE(flow.layer().Back().Part());
    }
    if (c.message) {
        // Ends the test here when the count is wrong, because the next lines index the first
        // message.
        ASSERT_EQ(m_sink.shown.size(), 1U);
        EXPECT_EQ(m_sink.shown[0].text, c.message);
        EXPECT_TRUE(m_sink.shown[0].buttons == MessageButtons::OkCancel);
    } else {
        EXPECT_TRUE(m_sink.shown.empty());
    }
}

// The wide blank at the end belongs to the message and takes part in the comparison, so an editor
// that strips it would break the cases.
constexpr const char* kPartFailed = "パーツの取り込みに合成に失敗しました。　";
// Short names for the table below. Shows is a scoped enum, so its own Stamp and Text do not clash
// with these.
constexpr ComposeFlow::Mode None = ComposeFlow::ModeNone;
constexpr ComposeFlow::Mode Text = ComposeFlow::ModeText;
constexpr ComposeFlow::Mode Stamp = ComposeFlow::ModeStamp;
constexpr ComposeFlow::Mode Frame = ComposeFlow::ModeFrame;

// The probes are chosen by what covers them: (3, 3) lies in the border of frame 1 and (50, 50) in
// its opening, (110, 60) lies under stamp 1 where it is first tried, and (222, 120) is the middle
// of 444 x 240, where a text starts. The drag cases mostly probe two places, the one where the
// part should lie and the one it should have left or not reached, so a part drawn twice is caught
// as well as one that did not move.
INSTANTIATE_TEST_SUITE_P(
    Compose, ComposeStepTest,
    testing::Values(
        StepCase{.name = "opened: the picture, nothing pending, no mode",
                 .steps = {},
                 .mode = None,
                 .shownProbes = {{5, 7, Shows::Photo}, {3, 3, Shows::Photo}}},
        StepCase{.name = "a frame is tried at once",
                 .steps = {"frame 1"},
                 .mode = Frame,
                 .framePending = true,
                 .frameRow = 1,
                 .shownProbes = {{3, 3, Shows::Border}, {50, 50, Shows::Photo}}},
        StepCase{.name = "a stamp after a frame drops the frame",
                 .steps = {"frame 1", "stamp 1"},
                 .mode = Stamp,
                 .stampPending = true,
                 .stampRow = 1,
                 .frameRow = 1,
                 .shownProbes = {{3, 3, Shows::Photo}, {110, 60, Shows::Stamp}}},
        StepCase{.name = "the entry for no part leaves the picture",
                 .steps = {"stamp 1", "stamp 0"},
                 .mode = Stamp,
                 .shownProbes = {{110, 60, Shows::Photo}, {3, 3, Shows::Photo}},
                 .shownIsBase = true},
        StepCase{.name = "a stamp without visible pixels is refused",
                 .steps = {"stamp 2"},
                 .mode = Stamp,
                 .stampRow = 2,
                 .message = kPartFailed,
                 .noPart = true},
        StepCase{.name = "confirming makes the frame permanent, its list shows no part",
                 .steps = {"frame 1", "confirm"},
                 .mode = Frame,
                 .snapshots = 2,
                 .baseProbes = {{3, 3, Shows::Border}, {50, 50, Shows::Photo}},
                 .lastConfirm = 1},
        StepCase{.name = "confirming a stamp tries the entry for none on the new snapshot",
                 .steps = {"stamp 1", "confirm"},
                 .mode = Stamp,
                 .snapshots = 2,
                 .shownProbes = {{110, 60, Shows::Stamp}},
                 .baseProbes = {{110, 60, Shows::Stamp}},
                 .lastConfirm = 1},
        StepCase{.name = "undo brings the confirmed frame back, tried",
                 .steps = {"frame 1", "confirm", "undo"},
                 .mode = Frame,
                 .framePending = true,
                 .frameRow = 1,
                 .shownProbes = {{3, 3, Shows::Border}},
                 .baseProbes = {{3, 3, Shows::Photo}},
                 .lastConfirm = 1},
        StepCase{.name = "undo in another mode shows the part in its list, untried",
                 .steps = {"frame 1", "confirm", "stamp 1", "undo"},
                 .mode = Stamp,
                 .stampRow = 1,
                 .frameRow = 1,
                 .shownProbes = {{3, 3, Shows::Border}, {110, 60, Shows::Photo}},
                 .lastConfirm = 1},
        StepCase{.name = "undo with nothing confirmed drops what is pending",
                 .steps = {"stamp 1", "undo"},
                 .mode = Stamp,
                 .stampRow = 1},
        StepCase{.name = "nothing pending confirms nothing",
                 .steps = {"confirm"},
                 .mode = None,
                 .lastConfirm = 0},
        StepCase{.name = "a part chosen again is not tried again",
                 .steps = {"stamp 1", "drag 119,64 300,150", "stamp 1"},
                 .mode = Stamp,
                 .stampPending = true,
                 .stampRow = 1,
                 .shownProbes = {{300, 150, Shows::Stamp}, {110, 60, Shows::Photo}}},
        StepCase{.name = "leaving a mode drops what it had pending",
                 .steps = {"stamp 1", "text"},
                 .mode = Text,
                 .stampRow = 1},
        StepCase{.name = "typed text is pending",
                 .steps = {"text", "type Hello"},
                 .mode = Text,
                 .textPending = true},
        StepCase{.name = "text cleared again is not pending",
                 .steps = {"text", "type Hello", "type"},
                 .mode = Text},
        StepCase{.name = "text typed outside text mode is not pending",
                 .steps = {"text", "stamp 1", "type Hello"},
                 .mode = Stamp,
                 .stampPending = true,
                 .stampRow = 1},
        StepCase{.name = "a style change keeps the text pending",
                 .steps = {"text", "type Hello", "style 1"},
                 .mode = Text,
                 .textPending = true},
        StepCase{.name = "confirmed text is burnt at the picture's middle",
                 .steps = {"text", "type Hello", "confirm"},
                 .mode = Text,
                 .snapshots = 2,
                 .baseProbes = {{222, 120, Shows::Text}, {3, 3, Shows::Photo}},
                 .lastConfirm = 1},
        StepCase{.name = "a dragged text is burnt where it was dropped",
                 .steps = {"text", "type Hello", "drag 222,120 150,60", "confirm"},
                 .mode = Text,
                 .snapshots = 2,
                 .baseProbes = {{150, 60, Shows::Text}, {222, 120, Shows::Photo}},
                 .lastConfirm = 1},
        StepCase{.name = "a text lies where the pointer is released",
                 .steps = {"text", "type Hello", "drag 222,120 150,60 100,100", "confirm"},
                 .mode = Text,
                 .snapshots = 2,
                 .baseProbes = {{100, 100, Shows::Text}, {150, 60, Shows::Photo}},
                 .lastConfirm = 1},
        StepCase{.name = "a text released outside the picture stays where it was moved",
                 .steps = {"text", "type Hello", "drag 222,120 150,60 600,300", "confirm"},
                 .mode = Text,
                 .snapshots = 2,
                 .baseProbes = {{150, 60, Shows::Text}, {222, 120, Shows::Photo}},
                 .lastConfirm = 1},
        StepCase{.name = "a text dragged out of the picture stays",
                 .steps = {"text", "type Hello", "drag 222,120 600,300", "confirm"},
                 .mode = Text,
                 .snapshots = 2,
                 .baseProbes = {{222, 120, Shows::Text}},
                 .lastConfirm = 1},
        StepCase{.name = "an empty text box is not dragged",
                 .steps = {"text", "drag 222,120 150,60", "type Hello", "confirm"},
                 .mode = Text,
                 .snapshots = 2,
                 .baseProbes = {{222, 120, Shows::Text}, {150, 60, Shows::Photo}},
                 .lastConfirm = 1},
        StepCase{.name = "a stamp is dragged to where the pointer is released",
                 .steps = {"stamp 1", "drag 119,64 300,150"},
                 .mode = Stamp,
                 .stampPending = true,
                 .stampRow = 1,
                 .shownProbes = {{300, 150, Shows::Stamp}, {110, 60, Shows::Photo}}},
        StepCase{.name = "a stamp lies where the pointer is released",
                 .steps = {"stamp 1", "drag 119,64 300,150 200,100"},
                 .mode = Stamp,
                 .stampPending = true,
                 .stampRow = 1,
                 .shownProbes = {{200, 100, Shows::Stamp}, {300, 150, Shows::Photo}}},
        StepCase{.name = "a stamp released outside the picture stays",
                 .steps = {"stamp 1", "drag 119,64 300,150 600,300"},
                 .mode = Stamp,
                 .stampPending = true,
                 .stampRow = 1,
                 .shownProbes = {{110, 60, Shows::Stamp}, {300, 150, Shows::Photo}}},
        StepCase{.name = "a dragged stamp is confirmed where it lies",
                 .steps = {"stamp 1", "drag 119,64 300,150", "confirm"},
                 .mode = Stamp,
                 .snapshots = 2,
                 .baseProbes = {{300, 150, Shows::Stamp}, {110, 60, Shows::Photo}},
                 .lastConfirm = 1},
        StepCase{.name = "a press outside the picture drags nothing",
                 .steps = {"stamp 1", "drag -30,-12 300,150"},
                 .mode = Stamp,
                 .stampPending = true,
                 .stampRow = 1,
                 .shownProbes = {{110, 60, Shows::Stamp}, {300, 150, Shows::Photo}}},
        StepCase{.name = "a frame is not dragged",
                 .steps = {"frame 1", "drag 3,3 300,150"},
                 .mode = Frame,
                 .framePending = true,
                 .frameRow = 1,
                 .shownProbes = {{3, 3, Shows::Border}}},
        StepCase{.name = "back to start drops every composition",
                 .steps = {"stamp 1", "confirm", "frame 1", "confirm", "text", "type Hi", "reset"},
                 .mode = None,
                 .shownProbes = {{3, 3, Shows::Photo}, {110, 60, Shows::Photo}},
                 .baseProbes = {{3, 3, Shows::Photo}, {110, 60, Shows::Photo}},
                 .lastConfirm = 1}));

// The confirmed snapshot's base is the very picture tried, and undo brings
// that picture back as the one tried.
TEST_F(ComposeFlowTest, confirmAndUndoKeepThePictureTriedWhole)
{
    ComposeFlow& flow = open();
    choose(QL_PART_FRAME, 1);
    // A copy, because the confirm moves the flow on to a new snapshot, and Back() then no longer
    // means the one that held this picture.
    const Dib tried = *flow.layer().Back().Result();
    ASSERT_EQ(flow.confirm(), 1);
    EXPECT_EQ(backBase().bits(), tried.bits());
    flow.undo();
    EXPECT_EQ(flow.layer().Back().Result()->bits(), tried.bits());
    // After the undo Back() is the first snapshot again. Its base is the untouched photo, and the
    // frame exists only in the result tried on it.
    EXPECT_EQ(backBase().bits(), ComposePhoto(444, 240).bits());
}

// ---- hit tests ----

struct HitCase {
    const char* name;
    bool stampTried;
    // In the picture area's coordinates; P is (33, 11)-(485, 259).
    ComposePoint point;
    ComposeFlow::Pointer pointer;
};

std::ostream& operator<<(std::ostream& out, const HitCase& c)
{
    return out << c.name;
}

class ComposeHitTest : public ComposeFlowTest, public testing::WithParamInterface<HitCase> {};

// The pointer over the area: no entry outside the picture box, which reaches
// half a tried stamp's size further right and down.
TEST_P(ComposeHitTest, thePointerShowsWhereAPartCanGo)
{
    const HitCase& c = GetParam();
    open();
    // Otherwise no mode is chosen and nothing can be dragged, so the box keeps its plain size.
    if (c.stampTried)
        choose(QL_PART_STAMP, 1);
    // The same point is asked three times: before the press, while pressed and at the release.
    // Only a press inside the box with a stamp tried turns the pointer to Drag. With nothing tried
    // the arrow stays, and outside the box the press changes nothing.
    EXPECT_EQ(m_flow->pointerMoved(c.point), c.pointer);
    m_flow->pointerPressed(c.point);
    const bool inside = c.pointer == ComposeFlow::Pointer::Arrow;
    EXPECT_EQ(m_flow->pointerMoved(c.point),
              inside && c.stampTried ? ComposeFlow::Pointer::Drag : c.pointer);
    EXPECT_EQ(m_flow->pointerReleased(c.point), c.pointer);
}

constexpr auto Arrow = ComposeFlow::Pointer::Arrow;
constexpr auto NoEntry = ComposeFlow::Pointer::NoEntry;

// The edges of P are part of it, so (485, 259) is accepted while x 486 and y 260 are not. A tried
// stamp adds 20 to the right and 15 below: 485 + 20 = 505 and 259 + 15 = 274 are still accepted,
// 506 is not. Nothing is added on the left, so x 20 is refused even with a stamp.
INSTANTIATE_TEST_SUITE_P(
    Compose, ComposeHitTest,
    testing::Values(HitCase{"top-left corner of P", false, {33, 11}, Arrow},
                    HitCase{"bottom-right corner of P", false, {485, 259}, Arrow},
                    HitCase{"left of P", false, {32, 100}, NoEntry},
                    HitCase{"above P", false, {100, 10}, NoEntry},
                    HitCase{"right of P", false, {486, 100}, NoEntry},
                    HitCase{"below P", false, {100, 260}, NoEntry},
                    HitCase{"half a stamp right and below P", true, {505, 274}, Arrow},
                    HitCase{"beyond half a stamp right of P", true, {506, 259}, NoEntry},
                    HitCase{"left of P with a stamp", true, {20, 100}, NoEntry}));

// ---- opening ----

TEST_F(ComposeFlowTest, opensWithThePartsAndThePicture)
{
    ComposeFlow& flow = open();
    EXPECT_TRUE(flow.isUsable());
    EXPECT_TRUE(flow.isComposing());
    // The entry for no part is counted too. Two stamps and that entry make 3, one frame and that
    // entry make 2, and the indices run from 0 to the count minus 1.
    EXPECT_EQ(flow.partCount(QL_PART_STAMP), 3);
    EXPECT_EQ(flow.partCount(QL_PART_FRAME), 2);
    EXPECT_EQ(flow.title(), " Quillane　＜画像合成＞ photo.jpg ");
    EXPECT_EQ(flow.snapshotCount(), 1);
    EXPECT_FALSE(flow.confirmEnabled());
    EXPECT_FALSE(flow.undoEnabled());
    // The text box is closed until the text mode opens it, while the box with the font's name can
    // be used from the start.
    EXPECT_FALSE(flow.textEnabled());
    EXPECT_TRUE(flow.fontNameEnabled());
    const ComposePoint at = ComposeFlow::PicturePosition();
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    // The centre is half of 444 x 240, counted from the picture's corner within the area.
    EXPECT_EQ(flow.textCentre(), (ComposePoint{at.x + 222, at.y + 120}));
}

TEST_F(ComposeFlowTest, aTitleWithoutANameHoldsABlank)
{
    m_settings.writeString(Setting::SelectFileName, "");
    EXPECT_EQ(open().title(), " Quillane　＜画像合成＞ 　 ");
}

TEST_F(ComposeFlowTest, aMissingPictureMakesTheFlowUnusable)
{
    // With kSizeFit the work begins with the picture in the ReSize folder, so removing that one is
    // enough although the target itself is still there.
    std::filesystem::remove(path("Temp/ReSize/photo.jpg.bmp"));
    EXPECT_FALSE(open().isUsable());
}

TEST_F(ComposeFlowTest, aDataFolderWithoutFramesLeavesThePictureEmpty)
{
    // Usable and composing are two separate states. The picture can be read, so the flow is
    // usable, but without a frame list no base is set and a stamp has nothing to be tried on. Even
    // the entry for no frame is missing, hence a count of 0 and not 1.
    std::filesystem::remove_all(path("data/Frame"));
    ComposeFlow& flow = open();
    EXPECT_TRUE(flow.isUsable());
    EXPECT_FALSE(flow.isComposing());
    EXPECT_EQ(flow.partCount(QL_PART_FRAME), 0);
    EXPECT_FALSE(flow.layer().Back().Base());
    choose(QL_PART_STAMP, 1);
    EXPECT_FALSE(flow.stampPending());
}

// The list stops at the first thumbnail it cannot read; the parts after it
// are not offered.
TEST_F(ComposeFlowTest, thePartsEndWhereTheListStops)
{
    // The stamp list keeps its entry for none and the first stamp. Index 2 now lies beyond the end
    // and is ignored in silence, whereas in the full list the same index is refused with a
    // message. The frame list has two entries and stays whole.
    m_view.readableThumbnails = 2;
    ComposeFlow& flow = open();
    EXPECT_EQ(flow.partCount(QL_PART_STAMP), 2);
    choose(QL_PART_STAMP, 2);
    EXPECT_FALSE(flow.stampPending());
    // The frame's entry for none, tried when the flow opened, is still there.
    int kind = 0;
    EXPECT_EQ(flow.layer().Back().GetPartIndex(kind), 0);
    EXPECT_EQ(kind, QL_PART_FRAME);
    EXPECT_TRUE(m_sink.shown.empty());
    choose(QL_PART_STAMP, 1);
    EXPECT_TRUE(flow.stampPending());
}

struct NextPartCase {
    const char* name;
    std::vector<int> chosen;  // kind, index; none for a text
    int kind;
    // Is -1 when the snapshot should hold no part; the kind is then not compared.
    int index;
};

std::ostream& operator<<(std::ostream& out, const NextPartCase& c)
{
    return out << c.name;
}

class ComposeNextPartTest : public ComposeFlowTest,
                            public testing::WithParamInterface<NextPartCase> {};

// After a confirm the list of the mode tries its entry for none on the new
// snapshot; a text leaves the snapshot without a part.
TEST_P(ComposeNextPartTest, theNewSnapshotHoldsTheEntryForNone)
{
    const NextPartCase& c = GetParam();
    ComposeFlow& flow = open();
    if (c.chosen.empty()) {
        // A text is not one of the list parts, so it goes through the text mode instead of
        // choose().
        flow.startText();
        flow.setText("Hi");
    } else {
        choose(c.chosen[0], c.chosen[1]);
    }
    ASSERT_EQ(flow.confirm(), 1);
    int kind = 0;
    EXPECT_EQ(flow.layer().Back().GetPartIndex(kind), c.index);
    if (c.index >= 0) {
        EXPECT_EQ(kind, c.kind);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Compose, ComposeNextPartTest,
    testing::Values(NextPartCase{"a stamp", {QL_PART_STAMP, 1}, QL_PART_STAMP, 0},
                    NextPartCase{"a frame", {QL_PART_FRAME, 1}, QL_PART_FRAME, 0},
                    NextPartCase{"a text", {}, 0, -1}));

// Opening a named pipe for reading normally waits for a writer, so a list that tried to load this
// one as a thumbnail could hang the test instead of failing it.
TEST_F(ComposeFlowTest, oddPartFoldersAreHandled)
{
    // A named pipe and names with a bracket and a trailing blank.
    ASSERT_EQ(mkfifo(path("data/Stamp/Middle/s03_pipe.bmp").c_str(), 0600), 0);
    // The copy goes into both folders because the list takes its thumbnail from Middle and the
    // part that is tried comes from Big. The file s05 gets only a thumbnail, so it is listed and
    // fails once it is chosen.
    for (const char* folder : {"Middle", "Big"})
        std::filesystem::copy_file(path(std::string("data/Stamp/") + folder + "/s01_block.bmp"),
                                   path(std::string("data/Stamp/") + folder + "/s04_[x] .bmp"));
    // A thumbnail without its big picture.
    std::filesystem::copy_file(path("data/Stamp/Middle/s01_block.bmp"),
                               path("data/Stamp/Middle/s05_gone.bmp"));
    ComposeFlow& flow = open();
    // The entry for none, the two original stamps, s04 and s05 make 5. The pipe is not counted,
    // which puts s04 at index 3 and s05 at index 4.
    ASSERT_EQ(flow.partCount(QL_PART_STAMP), 5);
    choose(QL_PART_STAMP, 3);
    EXPECT_TRUE(flow.stampPending());
    EXPECT_EQ(ColourAt(shown(), 110, 60), StampColour);
    EXPECT_TRUE(m_sink.shown.empty());
    // The failed choice also drops the stamp tried just before it: the snapshot is left with
    // neither a result nor a part.
    choose(QL_PART_STAMP, 4);
    ASSERT_EQ(m_sink.shown.size(), 1U);
    EXPECT_EQ(m_sink.shown[0].text, kPartFailed);
    EXPECT_TRUE(m_sink.shown[0].buttons == MessageButtons::OkCancel);
    EXPECT_FALSE(flow.stampPending());
    EXPECT_FALSE(flow.layer().Back().Result());
    EXPECT_FALSE(flow.layer().Back().Part());
}

// ---- the limit and the file ----

TEST_F(ComposeFlowTest, theNinetyNinthConfirmIsRefusedAndFinishSavesWhatWasConfirmed)
{
    ComposeFlow& flow = open();
    // The opened picture is the first snapshot, so 98 confirms bring the count to 99. The stamp
    // must be chosen again in each round, because a confirm sets its list back to the entry for
    // none and leaves nothing pending.
    for (int i = 1; i < ComposeFlow::MaxSnapshots; ++i) {
        choose(QL_PART_STAMP, 1);
        ASSERT_EQ(flow.confirm(), 1);
    }
    EXPECT_EQ(flow.snapshotCount(), 99);
    EXPECT_TRUE(m_sink.shown.empty());
    choose(QL_PART_FRAME, 1);
    EXPECT_EQ(flow.confirm(), 0);
    ASSERT_EQ(m_sink.shown.size(), 1U);
    EXPECT_EQ(m_sink.shown[0].caption, " 画像合成 ");
    EXPECT_EQ(m_sink.shown[0].text, "合成が可能な回数は９９回までです。　　");
    EXPECT_TRUE(m_sink.shown[0].icon == MessageIcon::Error);
    EXPECT_EQ(flow.snapshotCount(), 99);

    // Reaching the limit does not prevent saving. finish() succeeds and writes the confirmed
    // stamps, without the frame that found no room.
    EXPECT_TRUE(flow.finish());
    const std::optional<Dib> read = ReadBmpFile(target());
    ASSERT_TRUE(read);
    const Dib& saved = *read;
    ASSERT_EQ(saved.width(), 444);
    ASSERT_EQ(saved.height(), 240);
    EXPECT_EQ(ColourAt(saved, 110, 60), StampColour);
    // The frame tried last was not confirmed.
    EXPECT_EQ(ColourAt(saved, 3, 3), PhotoAt(3, 3));
}

struct SaveCase {
    const char* name;
    // Selects the picture the work begins with; 0 takes the target itself.
    int sizeType;
};

std::ostream& operator<<(std::ostream& out, const SaveCase& c)
{
    return out << c.name;
}

class ComposeSaveTest : public ComposeFlowTest, public testing::WithParamInterface<SaveCase> {};

// Finishing confirms what is tried and writes 444 x 240, whichever picture
// the work began with.
TEST_P(ComposeSaveTest, theSavedFileIsAlways444By240)
{
    m_settings.writeInt(Setting::SizeType, GetParam().sizeType);
    // The target begins 496 wide, so reading back a width of 444 proves that finish() wrote the
    // file. It has to be replaced before open(), because the flow makes its backup of the target
    // when it opens.
    WriteBmpFile(target(), ComposePhoto(496, 240));
    ComposeFlow& flow = open();
    choose(QL_PART_STAMP, 1);
    const std::string before = ReadFile(target());
    EXPECT_EQ(flow.snapshotCount(), 1);
    // Trying a part must leave the file alone until finish(). The comparison sits inside
    // EXPECT_TRUE because EXPECT_EQ would print both pictures' bytes on a failure.
    EXPECT_TRUE(ReadFile(target()) == before);
    EXPECT_TRUE(flow.finish());
    EXPECT_EQ(flow.snapshotCount(), 2);
    const std::optional<Dib> read = ReadBmpFile(target());
    ASSERT_TRUE(read);
    const Dib& saved = *read;
    ASSERT_EQ(saved.width(), 444);
    ASSERT_EQ(saved.height(), 240);
    EXPECT_EQ(ColourAt(saved, 120, 70), StampColour);
}

INSTANTIATE_TEST_SUITE_P(Compose, ComposeSaveTest,
                         testing::Values(SaveCase{"fitted", kSizeFit},
                                         SaveCase{"stretched (496 x 240)", kSizeStretch},
                                         SaveCase{"the target itself (496 x 240)", 0}));

TEST_F(ComposeFlowTest, aFailedSaveIsSaidAndTheWorkStays)
{
    ComposeFlow& flow = open();
    choose(QL_PART_STAMP, 1);
    // The edit folder is gone (a cache folder deleted meanwhile).
    std::filesystem::remove_all(path("Temp/Edit"));
    // The confirm comes before the write, so when the write fails the stamp is already part of the
    // base and stays there.
    EXPECT_FALSE(flow.finish());
    ASSERT_EQ(m_sink.shown.size(), 1U);
    EXPECT_EQ(m_sink.shown[0].text, "合成した画像を保存できませんでした。　");
    EXPECT_TRUE(m_sink.shown[0].icon == MessageIcon::Error);
    EXPECT_EQ(ColourAt(backBase(), 110, 60), StampColour);
}

TEST_F(ComposeFlowTest, theBackupIsKeptWhileOpenAndRemovedAfter)
{
    // A backup that belongs to no open picture. It has to be gone as well once the flow has been
    // destroyed.
    WriteFile(path("Temp/Edit/stale.bak"), "old");
    // Read before open(), so it holds the target as the user left it. Both the backup and the
    // restored target must match it byte for byte.
    const std::string original = ReadFile(target());
    ComposeFlow& flow = open();
    EXPECT_TRUE(ReadFile(path("Temp/Edit/photo.jpg.bak")) == original);
    choose(QL_PART_STAMP, 1);
    ASSERT_EQ(flow.confirm(), 1);
    // Overwrites the target behind the flow's back. Without this the later comparison would pass
    // even if backToStart() did not restore the file.
    WriteBmpFile(target(), FilledDib(444, 240, MakeColorRef(0, 0, 255)));
    flow.backToStart();
    EXPECT_EQ(flow.snapshotCount(), 1);
    EXPECT_TRUE(ReadFile(target()) == original);
    EXPECT_EQ(ColourAt(backBase(), 110, 60), PhotoAt(110, 60));
    EXPECT_EQ(m_view.partsShownAnew, 2);
    // Destroys the flow, which must clear the backups away and keep the target. The reference flow
    // dangles from here on, so the remaining checks look at the disk only.
    m_flow.reset();
    EXPECT_FALSE(std::filesystem::exists(path("Temp/Edit/photo.jpg.bak")));
    EXPECT_FALSE(std::filesystem::exists(path("Temp/Edit/stale.bak")));
    EXPECT_TRUE(std::filesystem::exists(target()));
}

// Without the target the copies are all that is left of the picture.
TEST_F(ComposeFlowTest, theBackupStaysWhenTheTargetIsGone)
{
    open();
    std::filesystem::remove(target());
    // The flow's destruction must look for the target before it removes the backup, since a plain
    // cleanup would delete it here too.
    m_flow.reset();
    EXPECT_TRUE(std::filesystem::exists(path("Temp/Edit/photo.jpg.bak")));
}

// ---- the text ----

TEST_F(ComposeFlowTest, typedTextIsCentredClearedAndBurntOnConfirm)
{
    ComposeFlow& flow = open();
    flow.startText();
    EXPECT_EQ(flow.mode(), ComposeFlow::ModeText);
    EXPECT_TRUE(flow.textEnabled());
    EXPECT_FALSE(flow.confirmEnabled());
    flow.setTextStyle(QL_TEXT_OUTLINE);
    flow.setText("Hello");
    EXPECT_TRUE(flow.confirmEnabled());
    const ComposePoint at = ComposeFlow::PicturePosition();
    EXPECT_EQ(flow.textCentre(), (ComposePoint{at.x + 222, at.y + 120}));
    EXPECT_EQ(flow.confirm(), 1);
    // A single entry shows that the text is burnt by the confirm alone, not while it is typed or
    // given a style.
    EXPECT_EQ(m_view.burnt, std::vector<std::string>{"Hello"});
    EXPECT_EQ(m_view.burntStyle, QL_TEXT_OUTLINE);
    // The confirm empties the text and closes its box but stays in text mode.
    EXPECT_TRUE(flow.text().empty());
    EXPECT_FALSE(flow.textEnabled());
    EXPECT_EQ(flow.mode(), ComposeFlow::ModeText);
    // The text mode shows the base: the confirmed text.
    EXPECT_EQ(ColourAt(shown(), 222, 120), Burnt);
}

TEST_F(ComposeFlowTest, theTextBoxRestsWhileTheFontChooserIsOpen)
{
    ComposeFlow& flow = open();
    flow.startText();
    // The two calls belong together: the first closes the text box and the font name box, and
    // without the second both would stay closed. The end does not restore an earlier state but
    // decides anew: the name box opens again, and the text box opens if the mode is text, even
    // when it was closed before.
    flow.beginFontChoice();
    EXPECT_FALSE(flow.textEnabled());
    EXPECT_FALSE(flow.fontNameEnabled());
    flow.endFontChoice();
    EXPECT_TRUE(flow.textEnabled());
    EXPECT_TRUE(flow.fontNameEnabled());
    // A confirmed text closed the box; the chooser opens it again.
    flow.setText("Hi");
    ASSERT_EQ(flow.confirm(), 1);
    EXPECT_FALSE(flow.textEnabled());
    flow.beginFontChoice();
    flow.endFontChoice();
    EXPECT_TRUE(flow.textEnabled());
    // Outside text mode it stays closed.
    choose(QL_PART_STAMP, 1);
    flow.beginFontChoice();
    flow.endFontChoice();
    EXPECT_FALSE(flow.textEnabled());
}

TEST_F(ComposeFlowTest, theTextsLookIsReadFromTheSettings)
{
    // A stored style of 7 is read as QL_TEXT_OUTLINE. Of a stored colour the low three bytes are
    // kept, so 0x7F563412 becomes 0x563412.
    m_settings.writeInt(Setting::CompImageCombo, 7);
    m_settings.writeInt(Setting::CompImageFColor, 0x7F563412);
    m_settings.writeInt(Setting::CompImageBColor, 0x00ABCDEF);
    ComposeFlow& flow = open();
    EXPECT_EQ(flow.textStyle(), QL_TEXT_OUTLINE);
    EXPECT_EQ(flow.textColour(), 0x563412U);
    EXPECT_EQ(flow.shadowColour(), 0xABCDEFU);
}

TEST_F(ComposeFlowTest, aChosenStyleColourAndFontAreKeptInTheSettings)
{
    ComposeFlow& flow = open();
    // A choice reaches the settings at once, without a confirm or finish(), so each is checked
    // right after its call.
    flow.chooseColours(0x563412, 0x102030);
    EXPECT_EQ(m_settings.readInt(Setting::CompImageFColor), 0x563412);
    EXPECT_EQ(m_settings.readInt(Setting::CompImageBColor), 0x102030);
    flow.setTextStyle(2);
    EXPECT_EQ(m_settings.readInt(Setting::CompImageCombo), 2);
    // The font choice carries no width or character set. The width is written as 0, the character
    // set reads as its default, and the flag for italic is stored as 1.
    flow.chooseFont({120, 700, true, "IPAGothic", "Bold"});
    EXPECT_EQ(m_settings.readInt(Setting::FontHeight), 120);
    EXPECT_EQ(m_settings.readInt(Setting::FontWidth), 0);
    EXPECT_EQ(m_settings.readInt(Setting::FontWeight), 700);
    EXPECT_EQ(m_settings.readInt(Setting::FontItalic), 1);
    EXPECT_EQ(m_settings.readString(Setting::FontName), "IPAGothic");
    EXPECT_EQ(m_settings.readString(Setting::FontStyleName), "Bold");
    EXPECT_EQ(m_settings.readInt(Setting::FontCharSet), Setting::FontCharSet.defaultValue);
    // Every choice writes the others as they are.
    EXPECT_EQ(m_settings.readInt(Setting::CompImageFColor), 0x563412);
    EXPECT_EQ(m_settings.readInt(Setting::CompImageCombo), 2);
}

struct FontCase {
    const char* name;
    const char* storedFace;
    const char* storedStyle;
};

std::ostream& operator<<(std::ostream& out, const FontCase& c)
{
    return out << c.name;
}

class ComposeFontTest : public ComposeFlowTest, public testing::WithParamInterface<FontCase> {};

// The face the desktop draws with is what the settings keep and the font
// box shows, whatever was stored.
TEST_P(ComposeFontTest, theFaceInUseIsKept)
{
    const FontCase& c = GetParam();
    // These are stored before open(), as a previous run would have left them, and useFont() then
    // overrules them. With "IPAGothic" and "Bold" stored, the face stays and the style becomes
    // "Regular". Where the stored values already match, the case shows that they are left intact.
    m_settings.writeString(Setting::FontName, c.storedFace);
    m_settings.writeString(Setting::FontStyleName, c.storedStyle);
    ComposeFlow& flow = open();
    flow.useFont("IPAGothic", "Regular");
    EXPECT_EQ(flow.fontFace(), "IPAGothic");
    EXPECT_EQ(m_settings.readString(Setting::FontName), "IPAGothic");
    EXPECT_EQ(m_settings.readString(Setting::FontStyleName), "Regular");
}

INSTANTIATE_TEST_SUITE_P(Compose, ComposeFontTest,
                         testing::Values(FontCase{"first run", "", ""},
                                         FontCase{"a Windows font", "ＭＳ Ｐゴシック", ""},
                                         FontCase{"another style", "IPAGothic", "Bold"},
                                         FontCase{"installed", "IPAGothic", "Regular"}));

// ---- help ----

TEST_F(ComposeFlowTest, theManualOpensOnlyWhenItIsOffered)
{
    m_settings.writeString(Setting::PDFFileName, "/usr/share/doc/quillane/manual [1].pdf");
    ComposeFlow& closed = open();
    // The path is set but PDFCheck is not, so a path alone does not offer the manual, and
    // openManual() then does nothing and shows no message.
    EXPECT_FALSE(closed.helpEnabled());
    closed.openManual();
    EXPECT_TRUE(m_view.openedManuals.empty());

    m_settings.writeInt(Setting::PDFCheck, 1);
    // The flow is opened anew so that it starts with the changed setting. This destroys the first
    // one, and closed must not be used any more.
    ComposeFlow& flow = open();
    EXPECT_TRUE(flow.helpEnabled());
    flow.openManual();
    // The path reaches the view unchanged, with its blank and brackets, and exactly once.
    EXPECT_EQ(m_view.openedManuals,
              std::vector<std::string>{"/usr/share/doc/quillane/manual [1].pdf"});
    EXPECT_TRUE(m_sink.shown.empty());
    // The view fails only from here on, after a successful opening that showed no message, so the
    // single message found below belongs to the second call.
    m_view.manualOpens = false;
    flow.openManual();
    ASSERT_EQ(m_sink.shown.size(), 1U);
    EXPECT_EQ(m_sink.shown[0].caption, " 取り扱い説明書を表示できません");
    EXPECT_TRUE(m_sink.shown[0].icon == MessageIcon::Error);
}

}  // namespace
