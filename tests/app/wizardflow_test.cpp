/*
 * Drives WizardFlow from page 0, where pictures are selected, to page 5 after the save, and checks
 * what it shows, stores and deletes. The view, selection, jobs and message sink are fakes that
 * record calls, while the settings file and the folders are real ones in a temporary home. A test
 * arranges files and locations, calls start() to build and wire a flow, then presses buttons,
 * accelerators or window messages and reads the records. start() may be called again within one
 * test: the flow is new, but the fakes keep their counts and results unless the test resets them.
 * The input mode is read and set through free functions, outside the flow object.
 */
#include "app/wizardflow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "app/inputmode.h"
#include "app/settingsfile.h"
#include "app/wizardmessagecodes.h"
#include "fakejobs.h"
#include "fakeselection.h"
#include "recordingsink.h"
#include "tempdir.h"
#include "testvolume.h"
#include "userfolders.h"

namespace fs = std::filesystem;

namespace {

// Records what the flow shows; the manual opens with a set result.
class FakeView : public WizardView {
public:
    // Keeps just the last call's values, so entered describes the page shown last. showButtons()
    // leaves entered and pagesShown alone, which lets a test tell a change of buttons from a page
    // being shown again.
    void showPage(const WizardButtons& shown, bool enterPage) override
    {
        buttons = shown;
        entered = enterPage;
        ++pagesShown;
    }
    void showButtons(const WizardButtons& shown) override { buttons = shown; }
    void focusNext() override { ++nextFocused; }
    // The path is recorded before the set result is returned, so an attempt that fails is counted
    // as well.
    bool openManual(const std::string& path) override
    {
        manualsOpened.push_back(path);
        return manualOpens;
    }
    // Counts the request and closes nothing; a test that wants the wizard closed calls
    // flow->close() itself, as a real window would on closing.
    void requestClose() override { ++closeRequests; }
    void closeDialogs() override { ++dialogsClosed; }
    void showWaitCursor(bool wait) override { waitCursor = wait; }

    WizardButtons buttons;
    bool entered = false;
    int pagesShown = 0;
    int nextFocused = 0;
    std::vector<std::string> manualsOpened;
    bool manualOpens = true;
    int closeRequests = 0;
    int dialogsClosed = 0;
    bool waitCursor = false;
};

// The folders that Back from page 1 and close() must leave in place but empty. TmpDirName is not
// among them because Back keeps the files there, so tests check it separately.
const StringSetting kWorkFolders[] = {Setting::ReSizeDirName, Setting::FullSizeDirName,
                                      Setting::ViewReSizeDirName, Setting::ViewFullSizeDirName,
                                      Setting::EditDirName};

// Compared as a whole string, so the full-width spaces at its end count too.
const char* const kSelectionMessage =
    "ファイルが選択されていないか、または、ファイルの認識ができません。　　";
const char* const kLossCaption = " 編集した画像の確認 ";

// A user's folders in a temporary home, the manual in the data folder, and
// a flow started on them with three pictures to choose from.
class FlowTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so locations is already filled in. The manual has
    // to be there before start(); a test that wants it missing removes it first.
    FlowTest() { WriteFile(locations.dataFolder + "Quillane_h.pdf", "%PDF-1.4\n"); }

    WizardFlow& start()
    {
        // The new flow is built before the assignment destroys the old one. A test that needs the
        // old flow gone first calls flow.reset().
        flow = std::make_unique<WizardFlow>(locations, settings, view);
        flow->setSelection(&selection);
        flow->setJobs(&jobs);
        flow->setMessageSink(&sink);
        // The lister reads the fixture's volumes when it is called, so a test can swap the drives
        // after start().
        flow->setVolumeLister([this] { return volumes; });
        // Runs after the wiring and shows page 0; this is the one page view that counts before a
        // test presses anything.
        flow->refreshPage();
        return *flow;
    }

    // Converts the first picture and moves on to page.
    void goToPage(int page)
    {
        // Replaces whatever the test had selected. From page 0 the first next() converts this
        // picture; from a later page the conversion already made stays in hand, whatever is
        // selected now.
        selection.selected = {0};
        // The loop has no limit: if the flow refuses Next on some page it never ends, so a test
        // must clear what blocks Next before calling this. Going to page 5 passes through the save
        // on page 4.
        while (flow->currentPage() < page)
            flow->next();
        ASSERT_EQ(flow->currentPage(), page);
    }

    // True means that each folder exists and is empty. The is_directory() test must come first,
    // since fs::is_empty() throws for a path that does not exist.
    bool workFoldersEmpty() const
    {
        for (const StringSetting& key : kWorkFolders) {
            const std::string folder = settings.readString(key);
            if (!fs::is_directory(folder) || !fs::is_empty(folder))
                return false;
        }
        return true;
    }

    // Falls back to -1, so a key that was never written is not mistaken for a stored 0.
    int setting(const IntSetting& key) const { return settings.readInt(key.section, key.key, -1); }

    // The order of these members matters. locations is made from dir, settings from locations and
    // jobs from settings. flow comes last and is therefore destroyed first, while the objects it
    // was given pointers to still exist.
    TempDir dir;
    AppLocations locations = MakeUserFolders(dir);
    SettingsFile settings{locations.configFolder + "Quillane.ini"};
    FakeView view;
    FakeSelection selection{{"/p/a.jpg", "/p/b.png", "/p/c.bmp"}};
    FakeJobs jobs{settings};
    RecordingSink sink;
    std::vector<Volume> volumes = {{"/", "ローカル ディスク"}};
    std::unique_ptr<WizardFlow> flow;
};

TEST_F(FlowTest, NextOnTheSelectionPageConvertsTheSelectionInListOrder)
{
    start();
    EXPECT_EQ(GetInputMode(), kInputModeSelection);
    // Nothing is selected yet: Next must give the message and stay, without starting a conversion.
    flow->next();
    EXPECT_EQ(flow->currentPage(), 0);
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].caption, " ファイルの選択確認 ");
    EXPECT_EQ(sink.shown[0].text, kSelectionMessage);
    EXPECT_EQ(sink.shown[0].icon, MessageIcon::Error);
    EXPECT_TRUE(jobs.converted.empty());

    // Picked as third then first; the conversion still receives a.jpg before c.bmp, the order of
    // the list.
    selection.selected = {2, 0};
    flow->next();
    EXPECT_EQ(flow->currentPage(), 1);
    EXPECT_EQ(jobs.converted, (std::vector<std::string>{"/p/a.jpg", "/p/c.bmp"}));
    EXPECT_EQ(selection.focusCleared, 1);
    EXPECT_EQ(flow->convertedCount(), 2);
    EXPECT_EQ(setting(Setting::ConvertCount), 2);
    // MenuNo holds the page now shown and FormerNo the one before it, so the move from 0 to 1
    // stores 1 and 0.
    EXPECT_EQ(setting(Setting::MenuNo), 1);
    EXPECT_EQ(setting(Setting::FormerNo), 0);
    EXPECT_EQ(GetInputMode(), kInputModePage);
}

// The conversion's folder becomes the wizard's InportDirName, which the page
// set writes; a conversion of nothing keeps the folder there was.
TEST_F(FlowTest, TheFolderOfAConversionReachesTheWizard)
{
    start();
    EXPECT_EQ(settings.readString(Setting::InportDirName), locations.picturesFolder);
    selection.selected = {1};
    // With a result of 0 the wizard still moves to page 1, but InportDirName must keep the
    // pictures folder that start() gave it.
    jobs.convertResult = 0;
    flow->next();
    EXPECT_EQ(flow->currentPage(), 1);
    EXPECT_EQ(flow->convertedCount(), 0);
    EXPECT_EQ(settings.readString(Setting::InportDirName), locations.picturesFolder);

    flow->back();
    // The selection is still {1}, so Next converts again. This time the conversion's folder
    // arrives and has to show both in the flow's own settings and in the file.
    jobs.convertResult = -1;
    flow->next();
    EXPECT_EQ(flow->settings().inportDirName, "/photos/taken");
    EXPECT_EQ(settings.readString(Setting::InportDirName), "/photos/taken");
    // Read back from the file before the save, it stays.
    goToPage(4);
    flow->next();
    EXPECT_EQ(settings.readString(Setting::InportDirName), "/photos/taken");
}

TEST_F(FlowTest, BackOnTheSelectionPageDoesNothing)
{
    start();
    EXPECT_FALSE(view.buttons.backEnabled);
    // The button and the key are separate routes to Back, so both are tried.
    flow->back();
    flow->onMessage(WM_QL_KEY_COMMAND, QL_KEY_BACK);
    EXPECT_EQ(flow->currentPage(), 0);
    EXPECT_EQ(flow->previousPage(), 0);
    // The single showing is the one from start(): a Back that is refused does not show the page
    // again.
    EXPECT_EQ(view.pagesShown, 1);
    EXPECT_TRUE(sink.shown.empty());
}

TEST_F(FlowTest, BackFromTheMethodPageEmptiesTheWorkFolders)
{
    start();
    const std::string temporaryFile = settings.readString(Setting::TmpDirName) + "/keep";
    WriteFile(temporaryFile, "x");
    goToPage(1);
    // Makes sure the conversion put files there; without this the check for empty folders after
    // Back would prove nothing.
    EXPECT_FALSE(workFoldersEmpty());
    flow->back();
    EXPECT_EQ(flow->currentPage(), 0);
    EXPECT_TRUE(workFoldersEmpty());
    EXPECT_EQ(setting(Setting::ConvertCount), 0);
    EXPECT_EQ(setting(Setting::PreviewCount), 0);
    EXPECT_TRUE(fs::exists(temporaryFile)) << "Back keeps the temporary folder's own files";
    EXPECT_EQ(GetInputMode(), kInputModeSelection);
    // The count covers the whole test from start(), so it also shows that neither the start nor
    // the move to page 1 put the focus on Next.
    EXPECT_EQ(view.nextFocused, 1);
    EXPECT_FALSE(view.waitCursor);

    // A later Next converts again.
    flow->next();
    // The picture chosen by goToPage() is still selected, so Next works without choosing again.
    EXPECT_EQ(flow->currentPage(), 1);
    EXPECT_FALSE(workFoldersEmpty());
}

TEST_F(FlowTest, ButtonsAndPageRefreshOfEachPage)
{
    struct Case {
        int page;
        bool selectAllShown, backEnabled, nextShown, nextSaves, entered;
        int inputMode;
    };
    // Rows must go up by page, since the loop below only presses Next. Next saves on page 4 alone
    // and is hidden on page 5, and entered is false on pages 0 and 2.
    const Case cases[] = {
        {0, true, false, true, false, false, kInputModeSelection},
        {1, false, true, true, false, true, kInputModePage},
        {2, false, true, true, false, false, kInputModePage},
        {3, false, true, true, false, true, kInputModePage},
        {4, false, true, true, true, true, kInputModeDestination},
        {5, false, true, false, false, true, kInputModePage},
    };
    start();
    // Needed to leave page 0; the one selection serves for the whole walk, as the flow is not
    // restarted between rows.
    selection.selected = {0};
    for (const Case& c : cases) {
        while (flow->currentPage() < c.page)
            flow->next();
        ASSERT_EQ(flow->currentPage(), c.page);
        EXPECT_TRUE(view.buttons.helpEnabled) << c.page;
        EXPECT_EQ(view.buttons.selectAllShown, c.selectAllShown) << c.page;
        EXPECT_EQ(view.buttons.backEnabled, c.backEnabled) << c.page;
        EXPECT_EQ(view.buttons.nextShown, c.nextShown) << c.page;
        EXPECT_EQ(view.buttons.nextSaves, c.nextSaves) << c.page;
        EXPECT_EQ(view.entered, c.entered) << c.page;
        EXPECT_EQ(GetInputMode(), c.inputMode) << c.page;
        EXPECT_EQ(setting(Setting::MenuNo), c.page);
    }
    // Next on the last page does nothing: previousPage() stays 4 and the view is not asked to
    // close.
    flow->next();
    EXPECT_EQ(flow->currentPage(), 5);
    EXPECT_EQ(flow->previousPage(), 4);
    EXPECT_EQ(view.closeRequests, 0);
}

TEST_F(FlowTest, AcceleratorsActOnTheirConditions)
{
    enum Effect { Nothing, Moved, Selected, Opened };
    struct Case {
        WizardAccelerator key;
        int page;
        bool foreground;
        bool editor;  // an editor is open or has just closed with OK
        Effect effect;
        int pageAfter;
    };
    using A = WizardAccelerator;
    // Two rules are easy to miss here. Next on page 4 does nothing by accelerator, although the
    // button saves there, so a save is not started this way. Help needs the foreground or an
    // editor, so it opens with foreground false and editor true, while the other keys are stopped
    // by an editor.
    const Case cases[] = {
        {A::Next, 1, true, false, Moved, 2},        {A::Next, 3, true, false, Moved, 4},
        {A::Next, 4, true, false, Nothing, 4},      {A::Next, 5, true, false, Nothing, 5},
        {A::Next, 1, false, false, Nothing, 1},     {A::Next, 1, true, true, Nothing, 1},
        {A::Back, 2, true, false, Moved, 1},        {A::Back, 5, true, false, Moved, 4},
        {A::Back, 0, true, false, Nothing, 0},      {A::Back, 1, true, true, Nothing, 1},
        {A::Back, 2, false, false, Nothing, 2},     {A::SelectAll, 0, true, false, Selected, 0},
        {A::SelectAll, 0, true, true, Nothing, 0},  {A::SelectAll, 0, false, false, Nothing, 0},
        {A::SelectAll, 1, true, false, Nothing, 1}, {A::Help, 2, true, false, Opened, 2},
        {A::Help, 2, false, true, Opened, 2},       {A::Help, 2, false, false, Nothing, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "accelerator " << static_cast<int>(c.key) << " page " << c.page
                     << " foreground " << c.foreground << " editor " << c.editor);
        // view and selection outlive the flow that start() replaces, so the records of the
        // previous row have to go.
        view.manualsOpened.clear();
        selection.selectAllCalls.clear();
        start();
        goToPage(c.page);
        // Set after goToPage(), because a page change ends the editor mode and would undo it.
        if (c.editor)
            SetInputMode(kInputModeEditor);
        // savedCounts adds up over the rows, and going to page 5 makes a save of its own.
        // Comparing with the count just before the key shows whether the key itself saved.
        const int saves = static_cast<int>(jobs.savedCounts.size());
        flow->onAccelerator(c.key, c.foreground);
        EXPECT_EQ(flow->currentPage(), c.pageAfter);
        EXPECT_EQ(!selection.selectAllCalls.empty(), c.effect == Selected);
        EXPECT_EQ(!view.manualsOpened.empty(), c.effect == Opened);
        EXPECT_EQ(static_cast<int>(jobs.savedCounts.size()), saves);
        // Covers the rows where a key is refused on page 1. A Back that stayed on the page but had
        // already emptied the folders would be caught here.
        if (c.page == 1 && c.pageAfter == 1) {
            EXPECT_FALSE(workFoldersEmpty()) << "the conversion stays in hand";
        }
    }
}

TEST_F(FlowTest, AfterAnEditorThePageKeysWaitForTheNextPage)
{
    start();
    goToPage(1);
    // Leaves the mode as it is after an editor, with no page change since. Back by key must then
    // neither move nor throw the conversion away.
    SetInputMode(kInputModeEditor);
    flow->onMessage(WM_QL_KEY_COMMAND, QL_KEY_BACK);
    EXPECT_EQ(flow->currentPage(), 1);
    EXPECT_FALSE(workFoldersEmpty());
    EXPECT_EQ(setting(Setting::ConvertCount), 1);

    // The next page change ends it.
    flow->next();
    flow->onAccelerator(WizardAccelerator::Back, true);
    // next() went to page 2 and ended the editor mode, so the accelerator works again and returns
    // to page 1.
    EXPECT_EQ(flow->currentPage(), 1);
}

// Thumbnails being made hold nothing up: every route to Next and select-all
// acts, and the thumbnails wait while the conversion runs.
TEST_F(FlowTest, WhileThumbnailsAreMadeNextAndSelectAllAct)
{
    // Each route is pressed on page 0 with one picture selected; converts tells whether it should
    // lead to a conversion or to select-all.
    const struct {
        const char* route;
        std::function<void(WizardFlow&)> press;
        bool converts;
    } cases[] = {
        {"select-all button", [](WizardFlow& f) { f.selectAll(); }, false},
        {"key A", [](WizardFlow& f) { f.onMessage(WM_QL_KEY_COMMAND, QL_KEY_SELECT_ALL); }, false},
        {"Alt+A", [](WizardFlow& f) { f.onAccelerator(WizardAccelerator::SelectAll, true); },
         false},
        {"Next button", [](WizardFlow& f) { f.next(); }, true},
        {"key N", [](WizardFlow& f) { f.onMessage(WM_QL_KEY_COMMAND, QL_KEY_NEXT); }, true},
        {"Alt+N", [](WizardFlow& f) { f.onAccelerator(WizardAccelerator::Next, true); }, true},
        {"double-click", [](WizardFlow& f) { f.onMessage(WM_QL_ITEM_OPEN, 0); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        // Assigning keeps the object's address, which flows hold as a pointer, and clears the
        // recorded holds and select-all calls of the previous route.
        selection = FakeSelection({"/p/a.jpg", "/p/b.png", "/p/c.bmp"});
        jobs.converted.clear();
        start();
        // A value of 1 reports that thumbnails are being made, which isBusy() reflects; 0 reports
        // their end.
        flow->onMessage(WM_QL_EXPAND_STATE, 1);
        EXPECT_TRUE(flow->isBusy());
        selection.selected = {1};
        std::vector<bool> heldDuringJob;
        // Set anew for each route, since it captures that pass's heldDuringJob by reference. It
        // copies the holds as they stand in the middle of the run.
        jobs.duringJob = [&] { heldDuringJob = selection.holds; };
        c.press(*flow);
        if (c.converts) {
            EXPECT_EQ(flow->currentPage(), 1);
            EXPECT_EQ(jobs.converted, std::vector<std::string>{"/p/b.png"});
            EXPECT_EQ(heldDuringJob, std::vector<bool>{true});
            // Inside the run the record was {true}, after it {true, false}: the thumbnails are
            // held before the conversion starts and let go when it is over.
            EXPECT_EQ(selection.holds, (std::vector<bool>{true, false}));
        } else {
            EXPECT_EQ(flow->currentPage(), 0);
            EXPECT_EQ(selection.selectAllCalls, std::vector<bool>{true});
        }
    }
}

// The end of the thumbnails, reported while a conversion runs, is kept.
TEST_F(FlowTest, ThumbnailsEndingDuringAJobAreSeenAfterIt)
{
    start();
    flow->onMessage(WM_QL_EXPAND_STATE, 1);
    // Sends the end of the thumbnails from inside the conversion, when the flow turns most other
    // messages away. If this one were dropped, isBusy() would stay true with nothing left to clear
    // it.
    jobs.duringJob = [&] { flow->onMessage(WM_QL_EXPAND_STATE, 0); };
    selection.selected = {0};
    flow->next();
    EXPECT_EQ(flow->currentPage(), 1);
    EXPECT_FALSE(flow->isBusy());
}

// Pictures the conversion could not read are named once it ends; the
// wizard goes on to the method page all the same.
TEST_F(FlowTest, PicturesAConversionLeftOutAreNamed)
{
    // A null text means that no message is due. Names are given without their folder and stop
    // after ten: with 12 left out, the first line says 12, ten names follow, and the last line
    // counts the other 2.
    const struct {
        std::vector<std::string> leftOut;
        const char* text;
    } cases[] = {
        {{}, nullptr},
        {{"/p/broken.jpg", "/p/fake.jpg"},
         "次の 2 個のファイルは画像として読み込めなかったため、変換されませんでした。　　\n"
         "\nbroken.jpg\nfake.jpg"},
        {std::vector<std::string>(12, "/p/x [1]*.jpg"),
         "次の 12 個のファイルは画像として読み込めなかったため、変換されませんでした。　　\n"
         "\nx [1]*.jpg\nx [1]*.jpg\nx [1]*.jpg\nx [1]*.jpg\nx [1]*.jpg\nx [1]*.jpg"
         "\nx [1]*.jpg\nx [1]*.jpg\nx [1]*.jpg\nx [1]*.jpg\nほか 2 個"},
    };
    for (const auto& c : cases) {
        start();
        // The sink is shared by the rows, so the message of the previous one must go before they
        // are counted.
        sink.shown.clear();
        jobs.leftOut = c.leftOut;
        selection.selected = {0, 1, 2};
        flow->next();
        EXPECT_EQ(flow->currentPage(), 1);
        if (!c.text) {
            EXPECT_TRUE(sink.shown.empty());
            continue;
        }
        ASSERT_EQ(sink.shown.size(), 1u);
        EXPECT_EQ(sink.shown[0].caption, " 画像の変換 ");
        EXPECT_EQ(sink.shown[0].text, c.text);
        EXPECT_EQ(sink.shown[0].icon, MessageIcon::Warning);
    }
}

TEST_F(FlowTest, SelectAllTogglesUntilTheFolderChanges)
{
    start();
    flow->selectAll();
    EXPECT_EQ(selection.selected.size(), 3u);
    // With everything selected the button turns into one that clears, and the next press, here by
    // key, empties the selection.
    EXPECT_TRUE(view.buttons.selectAllClears);
    flow->onMessage(WM_QL_KEY_COMMAND, QL_KEY_SELECT_ALL);
    EXPECT_TRUE(selection.selected.empty());
    EXPECT_FALSE(view.buttons.selectAllClears);

    flow->selectAll();
    // A change of folder forgets the toggle. Without that the fourth call would be false, clearing
    // the new folder instead of selecting it.
    flow->onMessage(WM_QL_FOLDER_CHANGING, 0);
    EXPECT_FALSE(view.buttons.selectAllClears);
    flow->selectAll();
    EXPECT_EQ(selection.selectAllCalls, (std::vector<bool>{true, false, true, true}));

    // With no pictures at all, select-all gives a message that differs from the one for Next
    // without a selection.
    selection.pictures.clear();
    flow->selectAll();
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].caption, " ファイルの選択確認 ");
    EXPECT_EQ(sink.shown[0].text,
              "イメージファイルが存在しないか、または、ファイルの認識ができません。　　");
}

TEST_F(FlowTest, ClosingEmptiesTheWorkFoldersAndTheTemporaryFiles)
{
    start();
    goToPage(2);
    const std::string temporary = settings.readString(Setting::TmpDirName);
    // Lies in the temporary folder itself. Back leaves such a file alone, while close() has to
    // delete it.
    WriteFile(temporary + "/opened.jpg", "x");
    EXPECT_TRUE(flow->close());
    EXPECT_TRUE(workFoldersEmpty());
    EXPECT_FALSE(fs::exists(temporary + "/opened.jpg"));
    EXPECT_TRUE(fs::is_directory(settings.readString(Setting::EditDirName)));
    EXPECT_EQ(setting(Setting::ConvertCount), 0);
}

// A cache folder's name may hold what a pattern reads as wildcards, and a
// blank at its end: the clean-up empties the work folders and nothing beside
// them.
TEST_F(FlowTest, CleanUpKeepsToTheWorkFoldersWhateverTheirNames)
{
    // Must be set before start(), which hands locations to the flow. Read as a pattern with its
    // last blank dropped, "ca[c]he *" matches the neighbour "cache x": [c] stands for c and * for
    // x.
    locations.cacheFolder = dir.file("ca[c]he * ") + "/quillane/";
    const std::string neighbour = dir.file("cache x/quillane/Temp");
    fs::create_directories(neighbour + "/ReSize");
    // The neighbour has the same folders below it and a file named as a conversion would name it,
    // so a clean-up that followed the pattern would delete something here.
    WriteFile(neighbour + "/ReSize/a.jpg.bmp", "BM");
    WriteFile(neighbour + "/opened.jpg", "x");
    start();
    EXPECT_EQ(settings.readString(Setting::TmpDirName), locations.cacheFolder + "Temp");
    goToPage(1);
    flow->back();
    EXPECT_TRUE(workFoldersEmpty());
    // Written after Back, so that the close below has a temporary file to delete under the odd
    // name as well.
    WriteFile(locations.cacheFolder + "Temp/opened.jpg", "x");
    goToPage(1);
    EXPECT_TRUE(flow->close());
    EXPECT_TRUE(workFoldersEmpty());
    EXPECT_FALSE(fs::exists(locations.cacheFolder + "Temp/opened.jpg"));
    // Exact listings, taken after both clean-ups, show that nothing beside the work folders was
    // removed or added.
    EXPECT_EQ(FolderEntries(neighbour), (std::vector<std::string>{"ReSize", "opened.jpg"}));
    EXPECT_EQ(FolderEntries(neighbour + "/ReSize"), std::vector<std::string>{"a.jpg.bmp"});
}

TEST_F(FlowTest, HelpOpensTheManualOrSaysWhyNot)
{
    start();
    const std::string manual = locations.dataFolder + "Quillane_h.pdf";
    EXPECT_EQ(settings.readString(Setting::PDFFileName), manual);
    flow->openManual();
    EXPECT_EQ(view.manualsOpened, std::vector<std::string>{manual});
    EXPECT_TRUE(sink.shown.empty());

    // Without a program for PDF files, the manual's place is given.
    view.manualOpens = false;
    flow->onMessage(WM_QL_KEY_COMMAND, QL_KEY_HELP);
    // One entry from the first, successful opening and one from this attempt. The message follows
    // from the view's answer of false.
    EXPECT_EQ(view.manualsOpened.size(), 2u);
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].caption, " 取り扱い説明書を表示できません");
    EXPECT_EQ(sink.shown[0].text,
              "ＰＤＦ書類を表示するプログラムがインストールされていません。　　\n\n"
              "取り扱い説明書のファイル：\n" +
                  manual);
}

TEST_F(FlowTest, WithoutTheManualHelpDoesNothing)
{
    // Removed before start(), so the flow finds no manual from its first page on.
    fs::remove(locations.dataFolder + "Quillane_h.pdf");
    start();
    EXPECT_EQ(setting(Setting::PDFCheck), 0);
    EXPECT_FALSE(view.buttons.helpEnabled);
    goToPage(2);
    EXPECT_FALSE(view.buttons.helpEnabled);
    // The button, the accelerator and the key are tried in turn: with no manual each must stay
    // silent rather than report an error.
    flow->openManual();
    flow->onAccelerator(WizardAccelerator::Help, true);
    flow->onMessage(WM_QL_KEY_COMMAND, QL_KEY_HELP);
    EXPECT_TRUE(view.manualsOpened.empty());
    EXPECT_TRUE(sink.shown.empty());
}

TEST_F(FlowTest, SaveNeedsAVolumeWithRoom)
{
    start();
    goToPage(4);
    // Written straight to the settings once page 4 is reached; the flow picks the destination up
    // from there when Next is pressed.
    settings.writeInt(Setting::SaveType, kSaveToMemoryStick);
    settings.writeString(Setting::ExportMsDirName, dir.file("card/DCIM/HDD_NAVI"));
    // The only volume listed does not hold the card folder, so the drive check must fail before
    // the job is called.
    volumes = {{"/nowhere/", "リムーバブル ディスク", VolumeKind::Removable}};
    flow->next();
    EXPECT_EQ(flow->currentPage(), 4);
    EXPECT_TRUE(jobs.savedCounts.empty());
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].caption, " ドライブ、空き容量の確認 ");
    EXPECT_EQ(sink.shown[0].text,
              "選択されたドライブが有効でないか、または、正常に認識することができません。　　");

    // A card folder not made yet is measured on the volume that will hold it.
    volumes = {{dir.path().string() + "/", "SD", VolumeKind::Removable}};
    settings.writeString(Setting::ExportDrive, volumes[0].root);
    flow->next();
    EXPECT_EQ(flow->currentPage(), 5);
    // The pair is the number converted and the number selected, here 1 of 1.
    EXPECT_EQ(jobs.savedCounts, (std::vector<std::pair<int, int>>{{1, 1}}));
}

// The question a card raises before the save is asked after the space
// test; going back from it stays on the destination page, saying nothing.
TEST_F(FlowTest, StayingOnTheDestinationPageBeforeTheSaveSavesNothing)
{
    start();
    goToPage(4);
    // Stands for the user going back from the card's question. The names are handed over for
    // preparing, but no save may start.
    jobs.prepareResult = false;
    flow->next();
    ASSERT_EQ(flow->workNames().size(), 1u);
    using Calls = std::vector<std::vector<std::string>>;
    EXPECT_EQ(jobs.prepared, Calls{flow->workNames()});
    EXPECT_TRUE(jobs.savedCounts.empty());
    EXPECT_EQ(flow->currentPage(), 4);
    EXPECT_EQ(GetInputMode(), kInputModeDestination);
    EXPECT_TRUE(sink.shown.empty());

    jobs.prepareResult = true;
    flow->next();
    // The question is put again on the second Next, with the same names, so two entries are
    // recorded.
    EXPECT_EQ(jobs.prepared, (Calls{flow->workNames(), flow->workNames()}));
    EXPECT_EQ(flow->currentPage(), 5);
}

TEST_F(FlowTest, AFailedSaveReturnsToTheDestinationPage)
{
    start();
    selection.selected = {0, 2};
    // One of the two selected pictures gets converted. goToPage() then selects a single picture,
    // yet the save still reports {1, 2}: the counts belong to the conversion, not to what is
    // selected now.
    jobs.convertResult = 1;
    flow->next();
    goToPage(4);
    jobs.saveResult = SaveResult::NothingSaved;
    flow->next();
    EXPECT_EQ(jobs.savedCounts, (std::vector<std::pair<int, int>>{{1, 2}}));
    EXPECT_EQ(jobs.savedPictures, std::vector<std::vector<std::string>>{{"a.jpg.bmp"}});
    EXPECT_EQ(flow->currentPage(), 4);
    // After the failure the pages read as if page 5 had not been reached, so page 3 is still the
    // one before.
    EXPECT_EQ(flow->previousPage(), 3);
    EXPECT_EQ(GetInputMode(), kInputModeDestination);
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].caption, " ファイルの再確認 ");
    EXPECT_EQ(sink.shown[0].text,
              "選択されたファイルが認識できないか、\nまたは、ファイル名の変更が必要なファイルが存在"
              "します。　　");
}

// A save that refused its folder has said why: the wizard adds nothing.
// A PC folder on a read-only volume is found before the save starts, and
// said once.
TEST_F(FlowTest, ARefusedFolderIsSaidOnce)
{
    start();
    goToPage(4);
    // Differs from NothingSaved, for which the flow shows its own message.
    jobs.saveResult = SaveResult::DestinationRefused;
    flow->next();
    EXPECT_EQ(jobs.savedCounts.size(), 1u);
    EXPECT_EQ(flow->currentPage(), 4);
    EXPECT_TRUE(sink.shown.empty());

    const std::string pc = dir.file("read-only pc");
    fs::create_directories(pc);
    TestVolume volume(pc, "2m");
    // Mounting may not be possible where the tests run. The skip ends the test here, after the
    // first half has already been checked.
    if (!volume.mounted() || !volume.makeReadOnly())
        GTEST_SKIP() << "cannot mount a volume here (it needs the superuser)";
    settings.writeInt(Setting::SaveType, kSaveToPcFolder);
    settings.writeString(Setting::ExportPcDirName, pc);
    flow->next();
    // Still the one save from the first half. saveResult is unchanged, so a second save would have
    // shown up as a count of 2.
    EXPECT_EQ(jobs.savedCounts.size(), 1u) << "no save started";
    EXPECT_EQ(flow->currentPage(), 4);
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].caption, " フォルダの再確認 ");
    EXPECT_NE(sink.shown[0].text.find("書き込みが禁止されています（読み取り専用）。"),
              std::string::npos);
}

// A run that was killed left its pictures (and the temporary folder's
// files); the next start empties the folders, and the save takes exactly
// the pictures of the conversion in hand, also after another conversion.
TEST_F(FlowTest, TheSaveTakesThePicturesOfTheConversionInHand)
{
    start();
    const std::string temporary = settings.readString(Setting::TmpDirName);
    // Fills each work folder with pictures that no conversion of the next flow will know about.
    for (const StringSetting& key : kWorkFolders) {
        for (const char* name : {"a1.jpg.bmp", "a2.jpg.bmp"})
            WriteFile(settings.readString(key) + "/" + name, "BM");
    }
    WriteFile(temporary + "/opened.jpg", "x");
    // Dropped without close(), and before the next flow is built, as when a run ends without its
    // clean-up.
    flow.reset();

    start();
    EXPECT_TRUE(workFoldersEmpty());
    EXPECT_FALSE(fs::exists(temporary + "/opened.jpg"));
    selection.selected = {0, 2};
    flow->next();
    // A work name is the whole file name with .bmp added, so c.bmp becomes c.bmp.bmp.
    EXPECT_EQ(flow->workNames(), (std::vector<std::string>{"a.jpg.bmp", "c.bmp.bmp"}));
    flow->back();
    selection.selected = {1};
    while (flow->currentPage() < 5)
        flow->next();
    // Only the second conversion counts: a and c, converted before Back, must not come along.
    EXPECT_EQ(jobs.savedPictures, std::vector<std::vector<std::string>>{{"b.png.bmp"}});
}

// Edited and composed pictures are the user's work: Back from the method
// page and closing ask first, and do nothing when told No; without edits,
// and once a save wrote them, nothing is asked.
TEST_F(FlowTest, EditedPicturesAreNotLostWithoutAsking)
{
    enum class Action { Back, Close };
    struct Case {
        const char* what;
        Action action;
        bool edited, editorOpen, savedAfter;
        MessageAnswer answer;
        bool asked, goesOn;
    };
    using A = MessageAnswer;
    // In rows where nothing should be asked the answer is set to No, so a question asked by
    // mistake would also stop the action and show in goesOn.
    const Case cases[] = {
        {"back, nothing edited", Action::Back, false, false, false, A::No, false, true},
        {"back after an edit, no", Action::Back, true, false, false, A::No, true, false},
        {"back after an edit, yes", Action::Back, true, false, false, A::Yes, true, true},
        {"close, nothing edited", Action::Close, false, false, false, A::No, false, true},
        {"close after an edit, no", Action::Close, true, false, false, A::No, true, false},
        {"close after an edit, yes", Action::Close, true, false, false, A::Yes, true, true},
        {"close with an editor open, no", Action::Close, false, true, false, A::No, true, false},
        {"close after an edit and a save", Action::Close, true, false, true, A::No, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new sink loaded with this row's answer, assigned in place before start() passes its
        // address to the flow.
        sink = RecordingSink({c.answer});
        start();
        goToPage(1);
        if (c.edited)
            flow->onMessage(WM_QL_PICTURE_EDITED, 0);
        // Going to page 5 saves the edited picture. Walking back to page 1 keeps the conversion,
        // so close() starts from the same page as in the other rows and differs only by the save.
        if (c.savedAfter) {
            goToPage(5);
            while (flow->currentPage() > 1)
                flow->back();
        }
        // Done last, since any page change on the way would end the editor mode.
        if (c.editorOpen)
            SetInputMode(kInputModeEditor);
        view.dialogsClosed = 0;
        const bool wentOn =
            c.action == Action::Back ? (flow->back(), flow->currentPage() == 0) : flow->close();
        EXPECT_EQ(wentOn, c.goesOn);
        // The folders are empty exactly when the action went on; after a No the pictures must
        // still be there.
        EXPECT_EQ(workFoldersEmpty(), c.goesOn);
        ASSERT_EQ(sink.shown.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(sink.shown[0].caption, kLossCaption);
            EXPECT_EQ(sink.shown[0].buttons, MessageButtons::YesNo);
            EXPECT_NE(
                sink.shown[0].text.find(c.action == Action::Back ? "戻りますか" : "終了しますか"),
                std::string::npos);
        }
        // A closing wizard dismisses the editor in front before it empties
        // the folders under it.
        EXPECT_EQ(view.dialogsClosed, c.action == Action::Close && c.goesOn ? 1 : 0);
    }
}

// Logging out (SIGTERM, SIGHUP) ends the wizard as Exit does, without
// asking: a run stops after its current picture and the wizard closes once
// it has; the work folders are emptied and nothing more is said.
TEST_F(FlowTest, AnEndRequestClosesWithoutAsking)
{
    start();
    goToPage(1);
    flow->onMessage(WM_QL_PICTURE_EDITED, 0);
    // end() closes the dialogs and asks the view to close; the folders are emptied by the close()
    // that follows. The edit recorded above would normally raise the question, which end()
    // suppresses.
    flow->end();
    EXPECT_EQ(view.closeRequests, 1);
    EXPECT_EQ(view.dialogsClosed, 1);
    EXPECT_TRUE(flow->close());
    EXPECT_TRUE(workFoldersEmpty());
    EXPECT_EQ(setting(Setting::ConvertCount), 0);
    EXPECT_TRUE(sink.shown.empty());

    // During a run: the run is cancelled, the wizard closes after it, and
    // the save's failure is not reported.
    view.closeRequests = 0;
    start();
    goToPage(4);
    jobs.saveResult = SaveResult::NothingSaved;
    // Runs inside the save. end() must only cancel here and leave the request to close until the
    // run has returned.
    jobs.duringJob = [&] {
        flow->end();
        EXPECT_EQ(view.closeRequests, 0) << "not while the run goes on";
    };
    flow->next();
    // Counts from the beginning of the test, so it also shows that the first end(), with no run
    // going on, cancelled nothing.
    EXPECT_EQ(jobs.cancels, 1);
    EXPECT_EQ(view.closeRequests, 1);
    EXPECT_TRUE(sink.shown.empty());
    EXPECT_TRUE(flow->close());
    EXPECT_TRUE(workFoldersEmpty());
}

// Asked whether to lose the edits, the user logs out: the wizard closes.
TEST_F(FlowTest, AnEndRequestDuringTheQuestionCloses)
{
    // Ends the wizard while its question is open and then answers No, so the two replies
    // contradict each other and the end request has to win.
    class EndingSink : public RecordingSink {
    public:
        explicit EndingSink(std::unique_ptr<WizardFlow>& flow) : m_flow(flow) {}
        MessageAnswer show(const Message& message) override
        {
            m_flow->end();
            RecordingSink::show(message);
            return MessageAnswer::No;
        }

    private:
        // A reference to the fixture's pointer, not to a flow: the sink is made before start()
        // creates the flow it will end.
        std::unique_ptr<WizardFlow>& m_flow;
    };
    EndingSink ending(flow);
    start();
    // start() has just connected the fixture's own sink, so this one can only be set afterwards.
    flow->setMessageSink(&ending);
    goToPage(1);
    flow->onMessage(WM_QL_PICTURE_EDITED, 0);
    EXPECT_TRUE(flow->close());
    EXPECT_EQ(ending.shown.size(), 1u);
    EXPECT_TRUE(workFoldersEmpty());
}

// A settings file that could not be read was set aside: the wizard says
// where, once, when it is first shown.
TEST_F(FlowTest, ASetAsideSettingsFileIsSaidOnce)
{
    // First the ordinary case: a settings file that can be read gives no message.
    start();
    flow->onShown();
    EXPECT_TRUE(sink.shown.empty());
    flow.reset();

    // A folder under the settings file's name cannot be read as a file, whatever rights the tests
    // run with.
    fs::remove(settings.path());
    fs::create_directory(settings.path());
    start();
    flow->onShown();
    // The second showing must add nothing, so one message is expected in all.
    flow->onShown();
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].caption, " 設定ファイルの確認 ");
    EXPECT_NE(sink.shown[0].text.find("\n" + settings.path() + ".aside"), std::string::npos)
        << sink.shown[0].text;
    // What was in the way is kept under the new name, and an ordinary file has taken its place.
    EXPECT_TRUE(fs::is_directory(settings.path() + ".aside"));
    EXPECT_TRUE(fs::is_regular_file(settings.path()));
}

// A run lets events through between pictures: nothing that arrives then
// moves a page, cleans up or closes the wizard under it.
TEST_F(FlowTest, WhileAJobRunsTheWizardWaits)
{
    start();
    std::vector<int> inputModes;
    // Calls back into the flow from inside its own next(), by method, message and accelerator. It
    // stays set for the save further down and so runs twice.
    jobs.duringJob = [&] {
        inputModes.push_back(GetInputMode());
        EXPECT_TRUE(flow->isJobRunning());
        EXPECT_FALSE(flow->close());
        flow->onMessage(WM_QL_KEY_COMMAND, QL_KEY_BACK);
        flow->onMessage(WM_QL_KEY_COMMAND, QL_KEY_NEXT);
        flow->onMessage(WM_QL_ITEM_OPEN, 0);
        flow->onMessage(WM_QL_FOLDER_CHANGING, 0);
        flow->onAccelerator(WizardAccelerator::Next, true);
        flow->onAccelerator(WizardAccelerator::Back, true);
        flow->next();
        flow->back();
        flow->selectAll();
    };
    selection.selected = {0, 1};
    flow->next();
    EXPECT_EQ(flow->currentPage(), 1);
    // The two selected pictures, converted once; had the inner Next calls got through, there would
    // be more.
    EXPECT_EQ(jobs.converted.size(), 2u);
    EXPECT_FALSE(workFoldersEmpty());
    EXPECT_EQ(setting(Setting::ConvertCount), 2);
    EXPECT_TRUE(selection.selectAllCalls.empty());

    goToPage(4);
    flow->next();
    EXPECT_EQ(flow->currentPage(), 5);
    EXPECT_EQ(jobs.savedCounts.size(), 1u);
    // A save leaves the work folders filled; it is close() that empties them.
    EXPECT_FALSE(workFoldersEmpty());
    // One entry from the conversion and one from the save: both put the input mode to
    // kInputModeJob while they run.
    EXPECT_EQ(inputModes, (std::vector<int>{kInputModeJob, kInputModeJob}));
    EXPECT_FALSE(flow->isJobRunning());
    // The same call that was refused during the run goes through once no job is running.
    EXPECT_TRUE(flow->close());
}

}  // namespace
