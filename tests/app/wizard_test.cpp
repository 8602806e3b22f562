#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <filesystem>
#include <functional>

#include "app/caboutdlg.h"
#include "app/cql_previewdlg.h"
#include "app/cqldlg.h"
#include "app/dialogjobs.h"
#include "app/inputmode.h"
#include "app/settingsfile.h"
#include "app/wizardmessage.h"
#include "controls/canimationlabel.h"
#include "fakejobs.h"
#include "fakeselectionpage.h"
#include "imaging/cbqeffect.h"
#include "platform/qtmessagesink.h"
#include "progressdialogwatch.h"
#include "recordingopener.h"
#include "recordingsink.h"
#include "tempdir.h"
#include "userfolders.h"

namespace fs = std::filesystem;

namespace {

// Puts an executable shell script named name into folder.
void WriteScript(const std::string& folder, const char* name, const std::string& body)
{
    const std::string path = folder + "/" + name;
    WriteFile(path, "#!/bin/sh\n" + body);
    // The script has to be executable to be found and started through PATH.
    fs::permissions(path, fs::perms::owner_all);
}

// Watches the conversion's progress dialog: records what the user sees at
// each picture and, once the bar reaches cancelAt, presses Cancel or does
// what stopAt does instead.
class ProgressWatcher : public ProgressDialogWatch<CQL_PreviewDlg> {
public:
    // The callback handed to the base uses m_wizard and m_cancelAt, which are set only after the
    // base is built, so it must not run during construction.
    ProgressWatcher(QWidget* wizard, int cancelAt, std::function<void()> stopAt = {})
        : ProgressDialogWatch(
              [this](CQL_PreviewDlg* dialog, int value) { onProgress(dialog, value); }),
          m_wizard(wizard),
          m_cancelAt(cancelAt),
          m_stopAt(std::move(stopAt))
    {
    }

    // Gets one entry for each reported position; the fields below keep just the latest report, and
    // -1 means that none came.
    std::vector<bool> wizardEnabled;
    int maximum = -1;
    bool animationPlaying = false;
    int inputMode = -1;

private:
    // Runs inside the conversion, at each position the dialog reports. A cancelAt of -1 matches no
    // picture, so the run goes to its end.
    void onProgress(CQL_PreviewDlg* dialog, int value)
    {
        wizardEnabled.push_back(m_wizard->isEnabled());
        maximum = dialog->progressBar()->maximum();
        animationPlaying = dialog->animation()->isPlaying();
        inputMode = GetInputMode();
        if (value == m_cancelAt && m_stopAt) {
            m_stopAt();
        } else if (value == m_cancelAt) {
            QVERIFY(dialog->cancelButton()->isEnabled());
            // Queued, so the click arrives once this report has returned and the run next handles
            // events, as a user's click would.
            QMetaObject::invokeMethod(dialog->cancelButton(), &QPushButton::click,
                                      Qt::QueuedConnection);
        }
    }

    QWidget* m_wizard;
    int m_cancelAt;
    std::function<void()> m_stopAt;
};

// Keys of the DocumentsData section that hold the paths of the five work folders.
const char* const kWorkFolderKeys[] = {"ReSizeDirName", "FullSizeDirName", "ViewReSizeDirName",
                                       "ViewFullSizeDirName", "EditDirName"};

}  // namespace

// Qt Test runs each private slot as a test, with init() before it and cleanup() after it. Other
// helpers therefore belong in the plain private section, or they would be run as tests too.
class WizardTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void nextReadsSaveOnPage4AndIsHiddenOnPage5();
    void pictureOfEveryPageIsShown();
    void altKeysReachTheFlow();
    void busyLeavesNextAndSelectAllAtWork();
    void selectAllButtonReadsWhatItWillDo();
    void closingEmptiesTheWorkFolders();
    void theCloseBoxWaitsForARunningJob();
    void enterAndEscapeNeverCloseTheWizard();
    void completionPageKeysGoBackButNotOn();
    void pageKeysMoveTheFocusAndSpareTextFields();
    void helpStaysDisabledWithoutTheManual();
    void helpAsksTheDesktopForAPdfViewer();
    void aboutBoxShowsTheVersionAndTheUser();
    void contextMenuOpensTheAboutBox();
    void contextMenuShowsAndSwitchesAutomaticRenaming();
    void conversionShowsItsProgressWithTheWizardDisabled();
    void cancelAfterTheSecondOfFivePicturesKeepsTwo();
    void anEndSignalClosesTheWizardAsExit();
    void anEndSignalStopsTheConversionBetweenPictures();
    void closingAsksBeforeEditsAreLost();
    void messageBoxesKeepTheirCaptionWholeAndTheirTextSelectable();
    void systemInformationIsOfferedOnlyWhereAProgramShowsIt();

private:
    void makeWizard(std::vector<std::string> pictures = {"/p/a.jpg", "/p/b.png", "/p/c.bmp"});
    void goToPage(int page);
    // Delivers what has been posted so far, such as a WizardMessage or the wizard's own close
    // request.
    void settle() { QCoreApplication::processEvents(); }
    int setting(std::string_view section, const char* key) const
    {
        // -1 stands for a key that was never written, so a comparison with 0 also proves that the
        // key is there.
        return m_settings->readInt(section, key, -1);
    }
    std::string workFolder(const char* key) const
    {
        return m_settings->readString(kDocumentsData, key);
    }
    bool workFoldersEmpty() const;
    void pressAlt(Qt::Key key);
    std::vector<std::string> photos(int count);
    // A wizard on `count` real pictures that converts them with its
    // progress dialog.
    void makeWizardWithDialogJobs(int count);
    std::vector<std::string> workFiles(const char* key) const;

    std::unique_ptr<TempDir> m_dir;
    AppLocations m_locations;
    std::unique_ptr<SettingsFile> m_settings;
    std::unique_ptr<RecordingSink> m_sink;
    std::unique_ptr<RecordingOpener> m_opener;
    std::unique_ptr<FakeJobs> m_jobs;
    std::unique_ptr<CQLDlg> m_wizard;
    std::unique_ptr<CBQEffect> m_engine;
    std::unique_ptr<DialogJobs> m_dialogJobs;
    // The page given to the latest wizard. makeWizard() replaces it, so it must not be used
    // between resetting the wizard and making the next one.
    FakeSelectionPage* m_selection = nullptr;
};

void WizardTest::init()
{
    m_dir = std::make_unique<TempDir>();
    m_locations = MakeUserFolders(*m_dir);
    // A manual has to be in place for Help to be enabled; the test of the missing manual removes
    // it again.
    WriteFile(m_locations.dataFolder + "Quillane_h.pdf", "%PDF-1.4\n");
    const std::string ini = m_locations.configFolder + "Quillane.ini";
    // Points the program's own settings at the file m_settings reads, so tests see what the wizard
    // writes and can prepare what it reads.
    SettingsFile::setProgramPath(ini);
    m_settings = std::make_unique<SettingsFile>(ini);
    m_sink = std::make_unique<RecordingSink>();
    m_opener = std::make_unique<RecordingOpener>();
    m_jobs = std::make_unique<FakeJobs>(*m_settings);
}

void WizardTest::cleanup()
{
    // The wizard goes first because it was given bare pointers to the jobs and the sink.
    // DialogJobs goes before the engine it was built on, and the folders go last.
    m_wizard.reset();
    m_dialogJobs.reset();
    m_engine.reset();
    m_jobs.reset();
    m_opener.reset();
    m_dir.reset();
}

void WizardTest::makeWizard(std::vector<std::string> pictures)
{
    m_wizard = std::make_unique<CQLDlg>(m_locations);
    m_wizard->setMessageSink(m_sink.get());
    m_wizard->setJobs(m_jobs.get());
    m_selection = new FakeSelectionPage(std::move(pictures));
    m_wizard->setSelectionPage(m_selection);
    m_wizard->show();
    m_wizard->activateWindow();
    // Key presses and focus checks need an active window, which the window system grants some time
    // after show().
    QVERIFY(QTest::qWaitForWindowActive(m_wizard.get()));
}

void WizardTest::goToPage(int page)
{
    // One picture is chosen so that Next has something to convert and can leave the first page.
    // The clicks only lead forward, so the page asked for must not lie before the current one.
    m_selection->selected = {0};
    while (m_wizard->currentPage() < page)
        m_wizard->button(CQLDlg::Next)->click();
    QCOMPARE(m_wizard->currentPage(), page);
}

bool WizardTest::workFoldersEmpty() const
{
    for (const char* key : kWorkFolderKeys) {
        const std::string folder = workFolder(key);
        // A missing folder counts as not empty: true means that the five folders exist and hold
        // nothing.
        if (!fs::is_directory(folder) || !fs::is_empty(folder))
            return false;
    }
    return true;
}

void WizardTest::pressAlt(Qt::Key key)
{
    // Sends the key where a real one would go, to the focused widget, or to the wizard when
    // nothing has the focus.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget()
                                                : static_cast<QWidget*>(m_wizard.get()),
                    key, Qt::AltModifier);
    settle();
}

void WizardTest::nextReadsSaveOnPage4AndIsHiddenOnPage5()
{
    makeWizard();
    QPushButton* next = m_wizard->button(CQLDlg::Next);
    QCOMPARE(next->text(), QStringLiteral("次へ(&N) >"));
    QVERIFY(m_wizard->button(CQLDlg::SelectAll)->isVisible());
    goToPage(4);
    QCOMPARE(next->text(), QStringLiteral("保存"));
    QVERIFY(!m_wizard->button(CQLDlg::SelectAll)->isVisible());
    QCOMPARE(GetInputMode(), 4);
    next->click();
    QCOMPARE(m_wizard->currentPage(), 5);
    // One entry: this click ran the save once.
    QCOMPARE(m_jobs->savedCounts.size(), 1u);
    QVERIFY(!next->isVisible());
    QVERIFY(!next->isEnabled());
    // Enter on the focused button never ends the program.
    QVERIFY(m_wizard->button(CQLDlg::Back)->hasFocus());
    QVERIFY(m_wizard->button(CQLDlg::Back)->isEnabled());
    // Calls the handler directly, past the disabled button, to show that the last page itself
    // refuses to go on.
    m_wizard->OnNext();
    QCOMPARE(m_wizard->currentPage(), 5);
    m_wizard->button(CQLDlg::Back)->click();
    QCOMPARE(m_wizard->currentPage(), 4);
    QCOMPARE(next->text(), QStringLiteral("保存"));
    QVERIFY(next->isVisible());
}

void WizardTest::pictureOfEveryPageIsShown()
{
    makeWizard();
    goToPage(5);
    for (int index = 0; index < CQLDlg::PageCount; ++index)
        QCOMPARE(m_wizard->page(index)->isVisible(), index == 5);
    QCOMPARE(m_wizard->page(5)->pos(), QPoint(0, 47));
    const QImage shown = m_wizard->grab().toImage();
    const QImage completion = m_wizard->page(5)->grab().toImage();
    // The page stands at y = 47, so its pixel (358, 100) is the window's (358, 147). Equal colours
    // show that the page is really drawn there and not covered by another one.
    QCOMPARE(shown.pixelColor(358, 47 + 100), completion.pixelColor(358, 100));
}

// The accelerators act in the wizard's window; when they may is the flow's
// to decide.
void WizardTest::altKeysReachTheFlow()
{
    makeWizard();
    pressAlt(Qt::Key_A);
    // A single call with true: the accelerator selected the pictures and fired once.
    QCOMPARE(m_selection->selectAllCalls, std::vector<bool>{true});
    goToPage(1);
    pressAlt(Qt::Key_N);
    QCOMPARE(m_wizard->currentPage(), 2);
    pressAlt(Qt::Key_B);
    QCOMPARE(m_wizard->currentPage(), 1);
    pressAlt(Qt::Key_H);
    QCOMPARE(m_opener->opened.size(), 1);
    goToPage(4);
    // On page 4 the button reads 保存, and Alt+N must neither save nor move on.
    pressAlt(Qt::Key_N);
    QCOMPARE(m_wizard->currentPage(), 4);
    QVERIFY(m_jobs->savedCounts.empty());
}

// Thumbnails still being made hold nothing up: the buttons stay enabled
// and act.
void WizardTest::busyLeavesNextAndSelectAllAtWork()
{
    makeWizard();
    // The value 1 marks the thumbnails as being made, and 0 further down ends that state.
    WizardMessage::post(WM_QL_EXPAND_STATE, 1);
    settle();
    QVERIFY(m_wizard->isBusy());
    QVERIFY(m_wizard->button(CQLDlg::Next)->isEnabled());
    QVERIFY(m_wizard->button(CQLDlg::SelectAll)->isEnabled());
    m_wizard->button(CQLDlg::SelectAll)->click();
    QCOMPARE(m_selection->selectedCount(), 3);

    WizardMessage::post(WM_QL_EXPAND_STATE, 0);
    settle();
    QVERIFY(!m_wizard->isBusy());
    QVERIFY(m_wizard->button(CQLDlg::Next)->isEnabled());
}

void WizardTest::selectAllButtonReadsWhatItWillDo()
{
    makeWizard();
    QPushButton* selectAll = m_wizard->button(CQLDlg::SelectAll);
    selectAll->click();
    QCOMPARE(m_selection->selected.size(), 3u);
    QCOMPARE(selectAll->text(), QStringLiteral("すべて解除(&A)"));
    // A folder change drops the selection the label spoke of, so the button must offer to select
    // again.
    WizardMessage::post(WM_QL_FOLDER_CHANGING);
    settle();
    QCOMPARE(selectAll->text(), QStringLiteral("すべて選択(&A)"));
}

void WizardTest::closingEmptiesTheWorkFolders()
{
    makeWizard();
    goToPage(2);
    const std::string temporary = m_settings->readString(kProgramData, "TmpDirName");
    // Planted in the temporary folder, which is not among the five work folders and has to be
    // emptied as well.
    WriteFile(temporary + "/opened.jpg", "x");
    m_wizard->button(CQLDlg::Exit)->click();
    QVERIFY(m_wizard->isVisible());  // the close request is posted
    settle();
    QVERIFY(!m_wizard->isVisible());
    QCOMPARE(m_wizard->result(), 0);
    QVERIFY(workFoldersEmpty());
    QVERIFY(!fs::exists(temporary + "/opened.jpg"));
    // Closing removes what is in the folders but leaves the folders themselves.
    QVERIFY(fs::is_directory(workFolder("EditDirName")));
    QCOMPARE(setting(kHistoryData, "ConvertCount"), 0);
}

// A run lets events through between pictures; the close box, Exit and
// Ctrl+Q then leave the wizard open.
void WizardTest::theCloseBoxWaitsForARunningJob()
{
    makeWizard();
    // Starts as true so that the check below fails if the job never ran the callback, not just if
    // the close was accepted.
    bool closed = true;
    m_jobs->duringJob = [&] {
        closed = m_wizard->close();
        m_wizard->button(CQLDlg::Exit)->click();
        QTest::keyClick(m_wizard.get(), Qt::Key_Q, Qt::ControlModifier);
        // Exit posts its close request, so it has to be delivered while the job still runs;
        // otherwise it would be tested too late.
        settle();
    };
    m_selection->selected = {0};
    m_wizard->button(CQLDlg::Next)->click();
    QVERIFY(!closed);
    QVERIFY(m_wizard->isVisible());
    QCOMPARE(m_wizard->currentPage(), 1);
    // The files of the run are still there, so the refused closes did not clean up either.
    QVERIFY(!workFoldersEmpty());
}

void WizardTest::enterAndEscapeNeverCloseTheWizard()
{
    makeWizard();
    // By default a QDialog closes on Escape and clicks its default button on Enter. The keys go
    // both to the window and to the page, since either may handle them first.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        QTest::keyClick(m_wizard.get(), key);
        QTest::keyClick(m_wizard->page(0), key);
        settle();
        QVERIFY(m_wizard->isVisible());
        QCOMPARE(m_wizard->currentPage(), 0);
    }
    QVERIFY(m_sink->shown.empty());
}

void WizardTest::completionPageKeysGoBackButNotOn()
{
    makeWizard();
    goToPage(5);
    // Plain letters without Alt work as commands here: N is ignored on the last page, H opens the
    // manual and B goes back.
    QTest::keyClick(m_wizard->page(5), Qt::Key_N);
    settle();
    QCOMPARE(m_wizard->currentPage(), 5);
    QTest::keyClick(m_wizard->page(5), Qt::Key_H);
    settle();
    QCOMPARE(m_opener->opened.size(), 1);
    QTest::keyClick(m_wizard->page(5), Qt::Key_B);
    settle();
    QCOMPARE(m_wizard->currentPage(), 4);
}

void WizardTest::pageKeysMoveTheFocusAndSpareTextFields()
{
    makeWizard();
    goToPage(2);
    CQLPage* page = m_wizard->page(2);
    // The order of creation sets the tab order: Return moves the focus from the first button to
    // the second, and Escape moves it from there to the text field.
    auto* first = new QPushButton(QStringLiteral("一"), page);
    auto* second = new QPushButton(QStringLiteral("二"), page);
    auto* name = new QLineEdit(page);
    first->show();
    second->show();
    name->show();
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    QVERIFY(second->hasFocus());
    QTest::keyClick(second, Qt::Key_Escape);
    QVERIFY(name->hasFocus());

    // The three letters are the page's own commands for back, next and help; in a text field they
    // must stay text, so neither the page nor the manual may react.
    QTest::keyClicks(name, QStringLiteral("bnh"));
    settle();
    QCOMPARE(name->text(), QStringLiteral("bnh"));
    QCOMPARE(m_wizard->currentPage(), 2);
    QVERIFY(m_opener->opened.isEmpty());

    // keyClick() sends the key to the button even though the text field has the focus; from a
    // button, N is a command again.
    QTest::keyClick(second, Qt::Key_N);
    settle();
    QCOMPARE(m_wizard->currentPage(), 3);
    QTest::keyClick(m_wizard->page(3), Qt::Key_B);
    settle();
    QCOMPARE(m_wizard->currentPage(), 2);
}

void WizardTest::helpStaysDisabledWithoutTheManual()
{
    // Has to happen before the wizard is built, since PDFCheck is already expected to be 0 right
    // after that.
    fs::remove(m_locations.dataFolder + "Quillane_h.pdf");
    makeWizard();
    QCOMPARE(setting(kProgramData, "PDFCheck"), 0);
    QVERIFY(!m_wizard->button(CQLDlg::Help)->isEnabled());
    goToPage(2);
    QVERIFY(!m_wizard->button(CQLDlg::Help)->isEnabled());
    // A disabled button does not stop the other ways to Help, so the accelerator and the posted
    // command are tried too. Neither may open anything or show a message.
    pressAlt(Qt::Key_H);
    WizardMessage::post(WM_QL_KEY_COMMAND, QL_KEY_HELP);
    settle();
    QVERIFY(m_opener->opened.isEmpty());
    QVERIFY(m_sink->shown.empty());
}

// The desktop's opener reports success as soon as it starts, viewer or not:
// Help asks xdg-mime for a PDF viewer first, and opens the manual only when
// there is one or xdg-mime cannot say.
void WizardTest::helpAsksTheDesktopForAPdfViewer()
{
    // Opens through the desktop's rules and records what reaches the opener.
    class PdfOpener : public RecordingOpener {
    public:
        // Skips the recording version so that the check for a viewer really runs; what that lets
        // through is still recorded.
        bool openPdf(const QString& path) override { return DesktopOpener::openPdf(path); }
    };
    const std::string bin = m_dir->file("bin");
    const std::string asked = m_dir->file("asked");
    fs::create_directories(bin);
    const QByteArray path = qgetenv("PATH");
    // With only this folder in PATH, the xdg-mime found is the script below or none. The scripts
    // still work, as /bin/sh is named by its full path and echo is built into the shell.
    qputenv("PATH", QByteArray::fromStdString(bin));
    m_opener.reset();
    // Nothing passes this object to the wizard: constructing it is what puts it in place, after
    // m_opener has gone.
    PdfOpener opener;
    makeWizard();
    const QString manual = QString::fromStdString(m_locations.dataFolder + "Quillane_h.pdf");

    // Notes its arguments and prints nothing, which is the answer for "no viewer": a message
    // appears and the manual is not opened.
    WriteScript(bin, "xdg-mime", "echo \"$@\" > '" + asked + "'\n");
    m_wizard->button(CQLDlg::Help)->click();
    QCOMPARE(ReadFile(asked), std::string("query default application/pdf\n"));
    QVERIFY(opener.opened.isEmpty());
    QCOMPARE(m_sink->shown.size(), 1u);
    QCOMPARE(m_sink->shown[0].caption, std::string(" 取り扱い説明書を表示できません"));

    // Prints the name of a viewer, so the manual is opened this time.
    WriteScript(bin, "xdg-mime", "echo org.example.Viewer.desktop\n");
    m_wizard->button(CQLDlg::Help)->click();
    QCOMPARE(opener.opened, QStringList{manual});

    // Without xdg-mime there is no answer at all. The manual is opened anyway, a second time, and
    // the count of messages stays at 1.
    fs::remove(bin + "/xdg-mime");
    m_wizard->button(CQLDlg::Help)->click();
    qputenv("PATH", path);
    QCOMPARE(opener.opened, (QStringList{manual, manual}));
    QCOMPARE(m_sink->shown.size(), 1u);
}

void WizardTest::aboutBoxShowsTheVersionAndTheUser()
{
    RecordingSink sink;
    CAboutDlg about(sink);
    QCOMPARE(about.windowTitle(), QStringLiteral(" バージョン情報 "));
    QCOMPARE(about.text(1000)->text(), QStringLiteral("Quillane HDDナビ壁紙ウィザード"));
    QCOMPARE(about.text(1001)->text(), QStringLiteral("バージョン " QUILLANE_VERSION_STRING));
    QCOMPARE(about.text(1002)->text(), QStringLiteral("© 2026 Quillane developers"));
    QVERIFY(about.text(1003)->isHidden());
    QVERIFY(about.text(1006)->isHidden());
    QVERIFY(!about.text(1007)->isEnabled());
    // The user's login name, as the system tells it.
    QProcess id;
    id.start(QStringLiteral("id"), {QStringLiteral("-un")});
    QVERIFY(id.waitForFinished());
    const QString user = QString::fromLocal8Bit(id.readAllStandardOutput()).trimmed();
    QVERIFY(!user.isEmpty());
    QCOMPARE(about.text(1008)->text(), user);

    // Takes the place of m_opener and reports failure, but still records the request. The dialog
    // then has to tell the user through the sink it was given.
    RecordingOpener failing(false);
    about.systemInfoButton()->click();
    QCOMPARE(failing.opened, QStringList{QStringLiteral("system information")});
    QCOMPARE(sink.shown.size(), 1u);
    QCOMPARE(sink.shown[0].text, std::string("　シェルが処理できません。　"));
}

void WizardTest::contextMenuOpensTheAboutBox()
{
    makeWizard();
    QString item;
    QString aboutTitle;
    // Set before the menu is requested, because the request returns only when the menu has closed;
    // the timer fires while the menu is open. The captured strings outlive it for the same reason.
    QTimer::singleShot(0, this, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        item = menu->actions().value(0)->text();
        // Must be set before Return is pressed below, which opens the about box; it then closes
        // the box from inside, or the test would wait for a user.
        QTimer::singleShot(0, this, [&] {
            QWidget* about = QApplication::activeModalWidget();
            QVERIFY(about);
            aboutTitle = about->windowTitle();
            about->close();
        });
        menu->setActiveAction(menu->actions().value(0));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    emit m_wizard->customContextMenuRequested(QPoint(20, 20));
    QCOMPARE(item, QStringLiteral("バージョン情報(&A)..."));
    QCOMPARE(aboutTitle, QStringLiteral(" バージョン情報 "));
}

// Once ticked in the rename dialog, automatic renaming shows as ticked in
// the context menu, and choosing it there switches it off and on again.
void WizardTest::contextMenuShowsAndSwitchesAutomaticRenaming()
{
    makeWizard();
    // Opens the menu, clicks the renaming entry and returns whether it was ticked before the
    // click. Each call therefore reports the old state and switches to the other one.
    const auto chooseRenaming = [this] {
        bool ticked = false;
        QTimer::singleShot(0, this, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            QAction* rename = menu->actions().value(1);
            QVERIFY(rename);
            QCOMPARE(rename->text(), QStringLiteral("自動でファイル名を変更する(&R)"));
            QVERIFY(rename->isCheckable());
            ticked = rename->isChecked();
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(rename).center());
        });
        emit m_wizard->customContextMenuRequested(QPoint(20, 20));
        return ticked;
    };
    // Set to 1 as the rename dialog would leave it: the first call sees the tick and writes 0, the
    // second sees none and writes 1 again.
    m_settings->writeInt(kHistoryData, "ReNameType", 1);
    QVERIFY(chooseRenaming());
    QCOMPARE(setting(kHistoryData, "ReNameType"), 0);
    QVERIFY(!chooseRenaming());
    QCOMPARE(setting(kHistoryData, "ReNameType"), 1);
    QVERIFY(m_sink->shown.empty());
}

// Real pictures in a folder whose name holds a bracket, a star and a blank.
std::vector<std::string> WizardTest::photos(int count)
{
    const fs::path folder = fs::path(m_dir->file("my [photos]* "));
    fs::create_directories(folder);
    std::vector<std::string> paths;
    for (int i = 1; i <= count; ++i) {
        QImage picture(320, 200, QImage::Format_RGB32);
        // Gives each picture its own colour. The red part is 40 * i, so 5 pictures reach 200, and
        // more than 6 would pass the limit of 255.
        picture.fill(QColor(40 * i, 90, 200));
        const fs::path path = folder / ("p" + std::to_string(i) + ".png");
        picture.save(QString::fromStdString(path.string()));
        paths.push_back(path.string());
    }
    // The progress dialog plays this animation. copy_file() fails when the target exists, so
    // photos() may run once per test.
    fs::copy_file(QUILLANE_BIN_DIR "/QL_FilePreview.avi",
                  m_locations.dataFolder + "QL_FilePreview.avi");
    return paths;
}

void WizardTest::makeWizardWithDialogJobs(int count)
{
    // The wizard has to exist first, as DialogJobs takes it as the parent for its dialogs. Until
    // setJobs() below it still holds the fake jobs.
    makeWizard(photos(count));
    m_settings->writeString(kHistoryData, "LatestOpenDirectory", m_dir->file("my [photos]* "));
    m_engine = std::make_unique<CBQEffect>();
    m_dialogJobs = std::make_unique<DialogJobs>(*m_engine, *m_settings, m_wizard.get(), *m_sink);
    m_wizard->setJobs(m_dialogJobs.get());
}

std::vector<std::string> WizardTest::workFiles(const char* key) const
{
    return FolderEntries(workFolder(key));
}

void WizardTest::conversionShowsItsProgressWithTheWizardDisabled()
{
    makeWizardWithDialogJobs(3);
    // -1 lets the conversion run to the end. The click on Next returns only after the run, so the
    // watcher is complete when it is read.
    ProgressWatcher watcher(m_wizard.get(), -1);
    m_selection->selectAll(true);
    m_wizard->button(CQLDlg::Next)->click();

    QCOMPARE(watcher.caption, QStringLiteral(" プレビューを作成しています "));
    QCOMPARE(watcher.maximum, 3);
    QCOMPARE(watcher.positions, (std::vector<int>{1, 2, 3}));
    QCOMPARE(watcher.names, (std::vector<QString>{"p1.png", "p2.png", "p3.png"}));
    QCOMPARE(watcher.wizardEnabled, (std::vector<bool>{false, false, false}));
    QVERIFY(watcher.animationPlaying);
    QCOMPARE(watcher.inputMode, 2);
    QVERIFY(m_wizard->isEnabled());
    QCOMPARE(m_wizard->currentPage(), 1);
    QCOMPARE(m_wizard->convertedCount(), 3);
    QCOMPARE(m_settings->readString(kHistoryData, "InportDirName"), m_dir->file("my [photos]* "));
    // The new ending is added to the whole name, so p1.png and p1.jpg would not end up as the same
    // file.
    const std::vector<std::string> all{"p1.png.bmp", "p2.png.bmp", "p3.png.bmp"};
    for (const char* key :
         {"ReSizeDirName", "FullSizeDirName", "ViewReSizeDirName", "ViewFullSizeDirName"})
        QCOMPARE(workFiles(key), all);
    // The 320 x 200 picture comes out at a fixed 144 x 80; its own proportions would have given
    // 144 x 90.
    QCOMPARE(QImage(QString::fromStdString(workFolder("ViewReSizeDirName") + "/p2.png.bmp")).size(),
             QSize(144, 80));
    settle();
    QVERIFY(m_wizard->findChildren<CQL_PreviewDlg*>().isEmpty());
}

void WizardTest::cancelAfterTheSecondOfFivePicturesKeepsTwo()
{
    makeWizardWithDialogJobs(5);
    // Cancel is pressed when the bar reaches 2. The second picture is still finished and kept, and
    // the third is not begun.
    ProgressWatcher watcher(m_wizard.get(), 2);
    m_selection->selectAll(true);
    m_wizard->button(CQLDlg::Next)->click();

    // The last position is the run's end, shown before the dialog closes.
    QCOMPARE(watcher.positions, (std::vector<int>{1, 2, 5}));
    QCOMPARE(m_wizard->convertedCount(), 2);
    // A cancelled run still moves on to the method page with the pictures it has.
    QCOMPARE(m_wizard->currentPage(), 1);
    QVERIFY(m_wizard->isEnabled());
    QCOMPARE(m_settings->readString(kDocumentsData, "ThumbFileName"), std::string("p1.png.bmp"));
    QCOMPARE(workFiles("ReSizeDirName"), (std::vector<std::string>{"p1.png.bmp", "p2.png.bmp"}));
    QCOMPARE(workFiles("ViewFullSizeDirName"),
             (std::vector<std::string>{"p1.png.bmp", "p2.png.bmp"}));
}

// SIGTERM (a desktop logging out) ends the wizard as Exit does: the work
// folders emptied, the settings written, no question even with edits.
void WizardTest::anEndSignalClosesTheWizardAsExit()
{
    makeWizard();
    goToPage(2);
    // With an edited picture an ordinary close would ask first, so the empty sink below shows that
    // the signal skips the question.
    WizardMessage::post(WM_QL_PICTURE_EDITED);
    settle();
    QVERIFY(!workFoldersEmpty());
    raise(SIGTERM);
    // The wizard takes the signal up from its event loop, not inside raise(), so the test keeps
    // handling events until the window is gone.
    QTRY_VERIFY(!m_wizard->isVisible());
    QCOMPARE(m_wizard->endSignal(), SIGTERM);
    QVERIFY(workFoldersEmpty());
    QCOMPARE(setting(kHistoryData, "ConvertCount"), 0);
    QVERIFY(m_sink->shown.empty());
}

// A signal during the conversion stops it after the current picture; then
// the wizard closes and empties the work folders.
void WizardTest::anEndSignalStopsTheConversionBetweenPictures()
{
    makeWizardWithDialogJobs(5);
    // Raises the signal from inside the report for picture 2, in place of a click on Cancel, so
    // the run is sure to be under way.
    ProgressWatcher watcher(m_wizard.get(), 2, [] { raise(SIGHUP); });
    m_selection->selectAll(true);
    m_wizard->button(CQLDlg::Next)->click();
    QCOMPARE(watcher.positions, (std::vector<int>{1, 2, 5}));
    QCOMPARE(m_wizard->convertedCount(), 2);
    // The wizard stays until the run has returned and closes only then, which is why this has to
    // wait while the counts above do not.
    QTRY_VERIFY(!m_wizard->isVisible());
    QCOMPARE(m_wizard->endSignal(), SIGHUP);
    QVERIFY(workFoldersEmpty());
    QCOMPARE(setting(kHistoryData, "ConvertCount"), 0);
}

// After an editor changed a picture, Ctrl+Q and Back from the method page
// ask first; told No, the wizard and the work stay.
void WizardTest::closingAsksBeforeEditsAreLost()
{
    *m_sink = RecordingSink({MessageAnswer::No});
    makeWizard();
    goToPage(1);
    QTest::keyClick(m_wizard.get(), Qt::Key_Q, Qt::ControlModifier);
    settle();
    QVERIFY2(!m_wizard->isVisible(), "nothing edited: nothing asked");
    QVERIFY(m_sink->shown.empty());

    // A new wizard starts with no edits noted, so the questions counted below come from the
    // message posted to it.
    m_wizard.reset();
    makeWizard();
    goToPage(1);
    WizardMessage::post(WM_QL_PICTURE_EDITED);
    settle();
    QTest::keyClick(m_wizard.get(), Qt::Key_Q, Qt::ControlModifier);
    settle();
    m_wizard->button(CQLDlg::Back)->click();
    QVERIFY(m_wizard->isVisible());
    QCOMPARE(m_wizard->currentPage(), 1);
    QVERIFY(!workFoldersEmpty());
    // Two questions, one for Ctrl+Q and one for Back, each answered with No.
    QCOMPARE(m_sink->shown.size(), 2u);
    for (const Message& message : m_sink->shown) {
        QCOMPARE(message.caption, std::string(" 編集した画像の確認 "));
        QCOMPARE(message.buttons, MessageButtons::YesNo);
    }
}

// The window manager draws the caption in the box's title bar: the box is
// wide enough for it in a bold face and the title bar's buttons. A path or
// a reason in the text can be selected and copied.
void WizardTest::messageBoxesKeepTheirCaptionWholeAndTheirTextSelectable()
{
    const QString caption = QStringLiteral("　ファイル書き込みエラー　");
    int width = 0;
    Qt::TextInteractionFlags flags;
    // Set before show(), which returns only when the box is closed. The timer measures the open
    // box and then accepts it.
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        width = box->width();
        flags = box->textInteractionFlags();
        box->accept();
    });
    // The text is much shorter than the caption, so the width checked below cannot come from the
    // text.
    QtMessageSink().show(
        {caption.toStdString(), "　短い　", MessageIcon::Error, MessageButtons::Ok});
    QFont bold = QApplication::font();
    bold.setBold(true);
    // Measured in bold, with 100 pixels more for the buttons of the title bar.
    QVERIFY2(width >= QFontMetrics(bold).horizontalAdvance(caption) + 100,
             qPrintable(QString::number(width)));
    QVERIFY(flags & Qt::TextSelectableByMouse);

    // A question before something is lost: Enter answers No.
    QTimer::singleShot(0, this,
                       [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Return); });
    QCOMPARE(QtMessageSink().show({" 編集した画像の確認 ", "終了しますか？", MessageIcon::Warning,
                                   MessageButtons::YesNo}),
             MessageAnswer::No);
}

// "システム情報" starts the desktop's own program; without one it is not
// offered at all.
void WizardTest::systemInformationIsOfferedOnlyWhereAProgramShowsIt()
{
    // The recording opener has to go, so that the dialog asks the real desktop for a program.
    m_opener.reset();
    const std::string bin = m_dir->file("bin");
    fs::create_directories(bin);
    const QByteArray path = qgetenv("PATH");
    // An empty folder as PATH makes sure that no program of the machine running the test is found.
    qputenv("PATH", QByteArray::fromStdString(bin));
    {
        RecordingSink sink;
        CAboutDlg about(sink);
        QVERIFY(about.systemInfoButton()->isHidden());
    }
    const std::string started = m_dir->file("started");
    // The script takes the name of a known program and leaves a file behind as proof that it ran.
    WriteScript(bin, "hardinfo", "echo started > '" + started + "'\n");
    RecordingSink sink;
    // A second dialog is needed, as the button is shown or hidden when the dialog is built.
    CAboutDlg about(sink);
    QVERIFY(!about.systemInfoButton()->isHidden());
    about.systemInfoButton()->click();
    qputenv("PATH", path);
    // The program runs on its own after the click, so its file may appear a little later.
    QTRY_VERIFY(fs::exists(started));
    QVERIFY(sink.shown.empty());
}

// Supplies main() with a QApplication. The moc file has to be included after it because the class
// with Q_OBJECT is declared in a source file, not in a header.
QTEST_MAIN(WizardTest)
#include "wizard_test.moc"
