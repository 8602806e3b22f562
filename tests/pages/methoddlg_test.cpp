/*
 * Tests the page that switches between fitted and stretched pictures and opens an editor on the
 * selected one, using the real engine, settings and work folders. A test first writes photos with
 * photo(), then fills the work folders with convert(), and then opens the page with makePage(), in
 * that order, since each step uses the files of the one before. The pictures are of one flat
 * colour, so the colour in the middle of a work picture tells what it was made from: green or blue
 * for a photo, red or yellow for an edit. An edit is followed in two parts, the preview on show at
 * once and the other work pictures later by a timer, so the tests check before and after the event
 * loop has run.
 */
#include <QRadioButton>
#include <QTest>

#include <filesystem>

#include "app/conversionrun.h"
#include "app/inputmode.h"
#include "app/progresssink.h"
#include "app/settingsfile.h"
#include "app/wizardmessage.h"
#include "colournear.h"
#include "controls/cimagebutton.h"
#include "controls/skins.h"
#include "countingprogress.h"
#include "imaging/cbqeffect.h"
#include "pages/cql_methoddlg.h"
#include "pages/pictureeditors.h"
#include "recordingsink.h"
#include "select/cql_listctrl.h"
#include "tempdir.h"
#include "wizardmessagerecorder.h"
#include "workfoldersettings.h"

namespace fs = std::filesystem;

namespace {

// Editors that paint the whole picture in one colour and answer as told,
// recording what they were opened on.
class PaintingEditors : public PictureEditors {
public:
    // Both editors share paint() and differ just in the name recorded, which tells a test which
    // button led here.
    bool edit(QWidget*, const std::string& path) override { return paint(path, "edit"); }
    bool compose(QWidget*, const std::string& path) override { return paint(path, "compose"); }

    // Public so that a test can change the colour, size or answer between two clicks.
    QColor colour = Qt::red;
    // The same size as the pictures photo() writes, so an edit changes the colour but not the
    // proportions.
    QSize size{300, 200};
    bool accept = true;
    struct Call {
        std::string editor;
        std::string path;
        QColor found;  // the centre of the picture it was opened on
        // Noted while the editor is open, because the page may change the mode once the editor
        // returns: after a cancelled edit it is kInputModeJob.
        int inputMode;
    };
    std::vector<Call> calls;

private:
    bool paint(const std::string& path, const char* editor)
    {
        // Read before painting, since the same path is overwritten below.
        const QImage before(QString::fromStdString(path));
        calls.push_back({editor, path, before.pixelColor(before.width() / 2, before.height() / 2),
                         GetInputMode()});
        // A refused edit leaves the file as it was, as when a user cancels.
        if (accept) {
            QImage painted(size, QImage::Format_RGB888);
            painted.fill(colour);
            painted.save(QString::fromStdString(path), "BMP");
        }
        return accept;
    }
};

// The middle is clear of the margins a fitted picture has at its edges, so it shows the picture's
// colour with either method.
QColor Centre(const QImage& picture)
{
    return picture.pixelColor(picture.width() / 2, picture.height() / 2);
}

QColor CentreOf(const std::string& path)
{
    return Centre(QImage(QString::fromStdString(path)));
}

}  // namespace

class MethodDlgTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensWithTheStoredMethod_data();
    void opensWithTheStoredMethod();
    void choosingTheChosenMethodKeepsTheList();
    void switchingShowsTheOtherPreviews();
    void anEditRemakesTheWorkPicturesInTwoParts();
    void aSecondEditStartsFromTheEditCopy();
    void aCancelledEditChangesNothing();
    void aCompositionIsStretchedEverywhere();
    void withoutASelectionNoEditorOpens();
    void theInstructionsSkinFillsTheRightHalf();
    void lettersGoToTheWizardAndEnterMovesOn();

private:
    void photo(const std::string& name, const QColor& colour);
    void convert(const std::vector<std::string>& names);
    // Work pictures keep the photo's whole name and add .bmp: for the folder "Edit", the photo
    // b.jpg is found at Edit/b.jpg.bmp.
    std::string work(const char* folder, const std::string& name) const
    {
        return m_dir->file(std::string(folder) + "/" + name);
    }
    std::unique_ptr<CQL_MethodDlg> makePage();

    // The pages made in the tests hold references to the settings, engine, sink and editors. They
    // are locals of the test functions, so they are gone before cleanup() frees these.
    std::unique_ptr<TempDir> m_dir;
    std::unique_ptr<SettingsFile> m_settings;
    std::unique_ptr<CBQEffect> m_engine;
    std::unique_ptr<PaintingEditors> m_editors;
    // Unlike the members above, the sink is not made anew in init(), so it lives through all the
    // tests.
    RecordingSink m_sink;
};

void MethodDlgTest::init()
{
    m_dir = std::make_unique<TempDir>();
    m_settings = std::make_unique<SettingsFile>(m_dir->file("Quillane.ini"));
    m_engine = std::make_unique<CBQEffect>();
    m_editors = std::make_unique<PaintingEditors>();
    // Puts the work folders inside the temporary folder, which is where work() looks for them.
    UseWorkFolders(*m_settings, m_dir->path());
    // QImage::save() does not create folders, so photo() needs this one to exist.
    fs::create_directories(m_dir->file("photos"));
    m_settings->writeString(kHistoryData, "InportDirName", m_dir->file("photos"));
    m_settings->writeString(kHistoryData, "LatestOpenDirectory", m_dir->file("photos"));
    m_settings->writeString(kDocumentsData, "MyDocDirName", fs::current_path().string());
    // The mode is global and an earlier test may have left it at the editor or job value;
    // withoutASelectionNoEditorOpens() expects to find the page value still there.
    SetInputMode(kInputModePage);
}

void MethodDlgTest::cleanup()
{
    // The reverse of the order in init(), so the folder goes last, after the objects that use
    // files in it.
    m_editors.reset();
    m_engine.reset();
    m_settings.reset();
    m_dir.reset();
}

void MethodDlgTest::photo(const std::string& name, const QColor& colour)
{
    QImage picture(300, 200, QImage::Format_RGB888);
    picture.fill(colour);
    // JPEG is lossy even at quality 95, so colours made from these photos are compared with Near()
    // and not for equality.
    QVERIFY(picture.save(QString::fromStdString(m_dir->file("photos/" + name)), "JPG", 95));
}

void MethodDlgTest::convert(const std::vector<std::string>& names)
{
    std::vector<std::string> paths;
    for (const std::string& name : names)
        paths.push_back(m_dir->file("photos/" + name));
    CountingProgress progress;
    // Checks the count so that a photo that was not converted shows up here and not later as a
    // missing list entry.
    QCOMPARE(ConversionRun(*m_engine, *m_settings).run(paths, progress).converted,
             int(names.size()));
}

std::unique_ptr<CQL_MethodDlg> MethodDlgTest::makePage()
{
    auto page = std::make_unique<CQL_MethodDlg>(*m_engine, *m_settings, m_sink, *m_editors);
    page->show();
    // The list is compared right after this call, so the work pictures must be in place, or
    // deliberately removed, before makePage().
    page->enterPage();
    return page;
}

void MethodDlgTest::opensWithTheStoredMethod_data()
{
    QTest::addColumn<int>("stored");  // -1: no key
    QTest::addColumn<bool>("stretched");
    QTest::newRow("no key") << -1 << false;
    QTest::newRow("fitted") << 1 << false;
    QTest::newRow("stretched") << 2 << true;
    // An unknown method counts as fitted.
    QTest::newRow("unknown") << 9 << false;
}

void MethodDlgTest::opensWithTheStoredMethod()
{
    QFETCH(int, stored);
    QFETCH(bool, stretched);
    if (stored >= 0)
        m_settings->writeInt(kHistoryData, "SizeType", stored);
    // Neither show() nor enterPage() is called here: the constructor alone has to set the buttons
    // and write the settings.
    CQL_MethodDlg page(*m_engine, *m_settings, m_sink, *m_editors);
    QCOMPARE(page.fitRadio()->isChecked(), !stretched);
    QCOMPARE(page.stretchRadio()->isChecked(), stretched);
    QCOMPARE(page.fitLabel()->state(), int(stretched ? CImageButton::Normal : CImageButton::Lit));
    QCOMPARE(page.stretchLabel()->state(),
             int(stretched ? CImageButton::Lit : CImageButton::Normal));
    QCOMPARE(page.editButton()->state(), int(CImageButton::Normal));
    QCOMPARE(page.composeButton()->state(), int(CImageButton::Normal));
    // The method in use is written back, so a missing key and the unknown 9 both become 1.
    QCOMPARE(m_settings->readInt(kHistoryData, "SizeType", -1), stretched ? 2 : 1);
    QCOMPARE(m_settings->readInt(kProgramData, "FormerNo", -1), 1);
}

void MethodDlgTest::choosingTheChosenMethodKeepsTheList()
{
    photo("a.jpg", Qt::green);
    photo("b.jpg", Qt::blue);
    convert({"a.jpg", "b.jpg"});
    auto page = makePage();
    QCOMPARE(page->list()->count(), 2);
    QCOMPARE(page->list()->item(0)->text(), QStringLiteral("a.jpg"));

    // If either click filled the list again, a.jpg would drop out for want of its preview and the
    // count would fall to 1.
    fs::remove(work("View_ReSize", "a.jpg.bmp"));
    QTest::mouseClick(page->fitRadio(), Qt::LeftButton, {}, QPoint(8, 7));
    QTest::mouseClick(page->fitLabel(), Qt::LeftButton);
    QCOMPARE(page->list()->count(), 2);
    QCOMPARE(page->fitLabel()->state(), int(CImageButton::Lit));
    QVERIFY(page->fitRadio()->isChecked());
    QCOMPARE(m_settings->readInt(kHistoryData, "SizeType", -1), 1);
}

// The stretched previews of a tall picture fill the box; the fitted ones
// have margins in the list's colour, which the list shows through.
void MethodDlgTest::switchingShowsTheOtherPreviews()
{
    photo("a.jpg", Qt::green);
    photo("b.jpg", Qt::blue);
    convert({"a.jpg", "b.jpg"});
    // Makes the two preview folders differ, so the count tells which one the list was filled from:
    // two entries when fitted, one when stretched.
    fs::remove(work("View_FullSize", "a.jpg.bmp"));
    auto page = makePage();
    QCOMPARE(page->list()->count(), 2);

    QTest::mouseClick(page->stretchLabel(), Qt::LeftButton);
    QCOMPARE(m_settings->readInt(kHistoryData, "SizeType", -1), 2);
    QVERIFY(page->stretchRadio()->isChecked());
    QVERIFY(!page->fitRadio()->isChecked());
    QCOMPARE(page->stretchLabel()->state(), int(CImageButton::Lit));
    QCOMPARE(page->fitLabel()->state(), int(CImageButton::Normal));
    QCOMPARE(page->list()->count(), 1);
    QCOMPARE(page->list()->item(0)->text(), QStringLiteral("b.jpg"));
    // Entry 0 was a.jpg before the switch; its picture must now be the blue one, not a green one
    // left from the old list.
    QVERIFY(Near(Centre(page->list()->ItemPicture(0)), Qt::blue));

    QTest::mouseClick(page->fitRadio(), Qt::LeftButton, {}, QPoint(8, 7));
    QCOMPARE(m_settings->readInt(kHistoryData, "SizeType", -1), 1);
    QCOMPARE(page->fitLabel()->state(), int(CImageButton::Lit));
    QCOMPARE(page->stretchLabel()->state(), int(CImageButton::Normal));
    // The fitted previews are still complete, so a.jpg is back.
    QCOMPARE(page->list()->count(), 2);
}

void MethodDlgTest::anEditRemakesTheWorkPicturesInTwoParts()
{
    photo("a.jpg", Qt::green);
    photo("b.jpg", Qt::blue);
    convert({"a.jpg", "b.jpg"});
    auto page = makePage();
    // Selects the second picture, so that an edit applied to the first row by mistake would be
    // noticed.
    page->list()->setCurrentRow(1);
    WizardMessageRecorder wizard;
    QTest::mouseClick(page->editButton(), Qt::LeftButton);
    // The wizard learns that the conversion in hand holds the user's work.
    QCOMPARE(wizard.messages(), (std::vector<std::pair<int, int>>{{WM_QL_PICTURE_EDITED, 0}}));

    QCOMPARE(m_editors->calls.size(), std::size_t(1));
    const PaintingEditors::Call& call = m_editors->calls.front();
    QCOMPARE(call.editor, std::string("edit"));
    // The editor works on a copy in the Edit folder, not on the user's photo.
    QCOMPARE(call.path, work("Edit", "b.jpg.bmp"));
    QVERIFY(Near(call.found, Qt::blue));
    QCOMPARE(call.inputMode, kInputModeEditor);
    // After an accepted edit the mode stays at the editor value; a cancelled one moves it to
    // kInputModeJob.
    QCOMPARE(GetInputMode(), kInputModeEditor);
    QCOMPARE(m_settings->readString(kHistoryData, "SelectFileName"), work("Edit", "b.jpg.bmp"));
    QCOMPARE(page->editButton()->state(), int(CImageButton::Normal));

    // At once: the preview on show, and the list shows it, still selected.
    QVERIFY(Near(CentreOf(work("View_ReSize", "b.jpg.bmp")), Qt::red));
    QCOMPARE(page->list()->count(), 2);
    QVERIFY(page->list()->item(1)->isSelected());
    // The list holds its own pictures, so the new file alone is not enough: the entry must have
    // been refreshed as well.
    QVERIFY(Near(Centre(page->list()->ItemPicture(1)), Qt::red));
    // These have to be checked before the event loop runs again, or the timer could already have
    // turned them red.
    for (const char* folder : {"View_FullSize", "ReSize", "FullSize"})
        QVERIFY2(Near(CentreOf(work(folder, "b.jpg.bmp")), Qt::blue), folder);
    // By the timer: the rest.
    QTRY_VERIFY(!page->flow().reconversionPending());
    for (const char* folder : {"View_FullSize", "ReSize", "FullSize"})
        QVERIFY2(Near(CentreOf(work(folder, "b.jpg.bmp")), Qt::red), folder);
    // The 300 x 200 edit is fitted into 444 x 240: the height allows a factor of 1.2 and the width
    // 1.48, so 1.2 is used and gives 360 x 240.
    QCOMPARE(QImage(QString::fromStdString(work("ReSize", "b.jpg.bmp"))).size(), QSize(360, 240));
    // The picture that was not selected keeps its colour.
    QVERIFY(Near(CentreOf(work("FullSize", "a.jpg.bmp")), Qt::green));
}

void MethodDlgTest::aSecondEditStartsFromTheEditCopy()
{
    photo("a.jpg", Qt::green);
    convert({"a.jpg"});
    auto page = makePage();
    QTest::mouseClick(page->editButton(), Qt::LeftButton);
    m_editors->colour = Qt::yellow;
    // Clicked with no wait in between, so the timer's part of the first edit is still outstanding
    // when the second one starts.
    QTest::mouseClick(page->composeButton(), Qt::LeftButton);
    QCOMPARE(m_editors->calls.size(), std::size_t(2));
    QVERIFY(Near(m_editors->calls[0].found, Qt::green));
    // The second editor finds red, the first edit's result, and not the green of the photo, so
    // edits build on each other.
    QVERIFY(Near(m_editors->calls[1].found, Qt::red));
    QCOMPARE(m_editors->calls[1].path, work("Edit", "a.jpg.bmp"));
    // The first edit's rest was made before the second editor opened.
    QVERIFY(Near(CentreOf(work("FullSize", "a.jpg.bmp")), Qt::red));
    // The second edit has put off a rest of its own, which the timer still has to make.
    QVERIFY(page->flow().reconversionPending());
    QTRY_VERIFY(Near(CentreOf(work("FullSize", "a.jpg.bmp")), Qt::yellow));
}

void MethodDlgTest::aCancelledEditChangesNothing()
{
    photo("a.jpg", Qt::green);
    convert({"a.jpg"});
    auto page = makePage();
    m_editors->accept = false;
    WizardMessageRecorder wizard;
    QTest::mouseClick(page->editButton(), Qt::LeftButton);
    // With nothing changed, the wizard must not be told that there is work of the user's to lose.
    QVERIFY(wizard.messages().empty());
    QCOMPARE(m_editors->calls.size(), std::size_t(1));
    QCOMPARE(m_editors->calls[0].inputMode, kInputModeEditor);
    // The editor was opened in editor mode, so this value was set after it returned.
    QCOMPARE(GetInputMode(), kInputModeJob);
    QVERIFY(!page->flow().reconversionPending());
    QCOMPARE(page->editButton()->state(), int(CImageButton::Normal));
    for (const char* folder : {"View_ReSize", "View_FullSize", "ReSize", "FullSize"})
        QVERIFY2(Near(CentreOf(work(folder, "a.jpg.bmp")), Qt::green), folder);
}

void MethodDlgTest::aCompositionIsStretchedEverywhere()
{
    photo("a.jpg", Qt::green);
    convert({"a.jpg"});
    auto page = makePage();
    QTest::mouseClick(page->composeButton(), Qt::LeftButton);
    QCOMPARE(m_editors->calls.at(0).editor, std::string("compose"));
    QCOMPARE(page->composeButton()->state(), int(CImageButton::Normal));
    // The full work pictures belong to the timer's part, so the size below can be checked only
    // after it is done.
    QTRY_VERIFY(!page->flow().reconversionPending());
    // The page is still set to fitted, which would give 360 x 240 for this 300 x 200 picture; a
    // composition fills the whole 444 x 240 instead.
    QCOMPARE(QImage(QString::fromStdString(work("ReSize", "a.jpg.bmp"))).size(), QSize(444, 240));
    // A stretched preview has no margins.
    const QImage preview(QString::fromStdString(work("View_ReSize", "a.jpg.bmp")));
    QVERIFY(Near(preview.pixelColor(0, 40), Qt::red));
}

// No picture chosen, or a photo gone from its folder (and no copy of an
// earlier edit): no editor opens, and the button is unlit again.
void MethodDlgTest::withoutASelectionNoEditorOpens()
{
    photo("a.jpg", Qt::green);
    convert({"a.jpg"});
    auto page = makePage();
    page->list()->clearSelection();
    QTest::mouseClick(page->editButton(), Qt::LeftButton);
    QVERIFY(m_editors->calls.empty());
    QCOMPARE(page->editButton()->state(), int(CImageButton::Normal));

    page->list()->setCurrentRow(0);
    // The first click opened no editor and so left no Edit copy; without the photo there is
    // nothing to make one from, even though a.jpg is still in the list.
    fs::remove(m_dir->file("photos/a.jpg"));
    QTest::mouseClick(page->composeButton(), Qt::LeftButton);
    QVERIFY(m_editors->calls.empty());
    // Still the value from init(): the mode changes only when an editor is really about to open.
    QCOMPARE(GetInputMode(), kInputModePage);
    QCOMPARE(page->composeButton()->state(), int(CImageButton::Normal));
}

void MethodDlgTest::theInstructionsSkinFillsTheRightHalf()
{
    CQL_MethodDlg page(*m_engine, *m_settings, m_sink, *m_editors);
    const QImage shown = page.grab().toImage();
    const QImage skin = Skins::picture(309, QSize(336, 413));
    QVERIFY(!skin.isNull());
    // The skin is 336 wide and starts 380 from the page's left edge, so its point (20, 20) is
    // (400, 20) on the page.
    for (const QPoint& spot : {QPoint(20, 20), QPoint(300, 240), QPoint(200, 395)})
        QCOMPARE(shown.pixelColor(spot + QPoint(380, 0)), skin.pixelColor(spot));
    // The radio buttons sit on the panel in the panel's own colour.
    const QColor panel(0xE1, 0xE1, 0xE3);
    // geometry() counts from the page's corner, so 380 is taken off to find the same point in the
    // skin.
    QCOMPARE(skin.pixelColor(page.fitRadio()->geometry().topLeft() - QPoint(380, 0)), panel);
    QCOMPARE(shown.pixelColor(page.fitRadio()->geometry().topLeft()), panel);
    QCOMPARE(shown.pixelColor(page.stretchRadio()->geometry().topLeft()), panel);
    // The buttons stay inside the page.
    for (const CImageButton* button :
         {page.fitLabel(), page.stretchLabel(), page.editButton(), page.composeButton()})
        QVERIFY(page.rect().contains(button->geometry()));
}

void MethodDlgTest::lettersGoToTheWizardAndEnterMovesOn()
{
    photo("a.jpg", Qt::green);
    convert({"a.jpg"});
    auto page = makePage();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    WizardMessageRecorder wizard;
    page->list()->setFocus();
    // Three of the four letters are commands. A is not, and must send nothing, so three messages
    // are expected for four keys.
    for (Qt::Key key : {Qt::Key_B, Qt::Key_H, Qt::Key_N, Qt::Key_A})
        QTest::keyClick(page->list(), key);
    const std::vector<std::pair<int, int>> expected = {{WM_QL_KEY_COMMAND, QL_KEY_BACK},
                                                       {WM_QL_KEY_COMMAND, QL_KEY_HELP},
                                                       {WM_QL_KEY_COMMAND, QL_KEY_NEXT}};
    QCOMPARE(wizard.messages(), expected);

    page->fitRadio()->setFocus();
    // Enter on a radio button just passes the focus on: it neither closes the page nor opens an
    // editor.
    QTest::keyClick(page->fitRadio(), Qt::Key_Return);
    QVERIFY(!page->fitRadio()->hasFocus());
    QVERIFY(page->isVisible());
    QVERIFY(m_editors->calls.empty());
}

// Supplies a main() of its own, so these tests build as a separate program. The .moc include after
// it is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(MethodDlgTest)
#include "methoddlg_test.moc"
