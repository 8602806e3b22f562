#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>

#include "app/caboutdlg.h"
#include "app/cqldlg.h"
#include "app/inputmode.h"
#include "app/settingsfile.h"
#include "app/wizardjobs.h"
#include "app/wizardmessage.h"
#include "fakeselectionpage.h"
#include "recordingopener.h"
#include "recordingsink.h"
#include "tempdir.h"

namespace fs = std::filesystem;

namespace {

// Converts by leaving a work picture in every work folder; saves with a
// set result.
class FakeJobs : public WizardJobs {
public:
    explicit FakeJobs(const SettingsFile& settings) : m_settings(settings) {}

    int convert(const std::vector<std::string>& paths) override
    {
        converted = paths;
        for (const char* key : {"ReSizeDirName", "FullSizeDirName", "ViewReSizeDirName",
                                "ViewFullSizeDirName", "EditDirName"}) {
            const std::string folder = m_settings.readString(kDocumentsData, key);
            for (const std::string& path : paths)
                WriteFile((fs::path(folder) / (fs::path(path).filename().string() + ".bmp")), "BM");
            fs::create_directories(fs::path(folder) / "sub");
        }
        return convertResult < 0 ? static_cast<int>(paths.size()) : convertResult;
    }
    int save(int convertedCount) override
    {
        savedCount = convertedCount;
        ++saves;
        return saveResult;
    }

    std::vector<std::string> converted;
    int convertResult = -1;
    int saveResult = 1;
    int savedCount = -1;
    int saves = 0;

private:
    const SettingsFile& m_settings;
};

const char* const kWorkFolderKeys[] = {"ReSizeDirName", "FullSizeDirName", "ViewReSizeDirName",
                                       "ViewFullSizeDirName", "EditDirName"};

}  // namespace

class WizardTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void nextWithNothingSelectedShowsTheSelectionMessage();
    void backOnTheFirstPageDoesNothing();
    void nextConvertsTheSelectionInListOrder();
    void nextMovesOnAlsoWhenNothingWasConverted();
    void backFromTheMethodPageEmptiesTheWorkFolders();
    void nextReadsSaveOnPage4AndIsHiddenOnPage5();
    void pictureOfEveryPageIsShown();
    void altNWorksBelowPage4Only();
    void afterAnEditorOnlyAltHWorks();
    void backKeyFromAnEditorDoesNothing();
    void busyDisablesNextAndSelectAllAndIgnoresPageKeys();
    void folderChangeForgetsTheSelectAllState();
    void selectAllTogglesAndWarnsWithoutPictures();
    void closingEmptiesTheWorkFolders();
    void enterAndEscapeNeverCloseTheWizard();
    void completionPageKeysGoBackButNotOn();
    void pageKeysMoveTheFocusAndSpareTextFields();
    void helpOpensTheManualOrSaysWhyNot();
    void helpStaysDisabledWithoutTheManual();
    void anInvalidDestinationStopsTheSave();
    void aFailedSaveReturnsToTheDestinationPage();
    void aboutBoxShowsTheVersionAndTheUser();
    void contextMenuOpensTheAboutBox();

private:
    void makeWizard(std::vector<std::string> pictures = {"/p/a.jpg", "/p/b.png", "/p/c.bmp"});
    void goToPage(int page);
    void settle() { QCoreApplication::processEvents(); }
    int setting(std::string_view section, const char* key) const
    {
        return m_settings->readInt(section, key, -1);
    }
    std::string workFolder(const char* key) const
    {
        return m_settings->readString(kDocumentsData, key);
    }
    bool workFoldersEmpty() const;
    void pressAlt(Qt::Key key);

    std::unique_ptr<TempDir> m_dir;
    AppLocations m_locations;
    std::unique_ptr<SettingsFile> m_settings;
    std::unique_ptr<RecordingSink> m_sink;
    std::unique_ptr<RecordingOpener> m_opener;
    std::unique_ptr<FakeJobs> m_jobs;
    std::unique_ptr<CQLDlg> m_wizard;
    FakeSelectionPage* m_selection = nullptr;
};

void WizardTest::init()
{
    m_dir = std::make_unique<TempDir>();
    m_locations.dataFolder = m_dir->file("data") + "/";
    m_locations.configFolder = m_dir->file("config") + "/";
    m_locations.cacheFolder = m_dir->file("cache") + "/";
    m_locations.documentsFolder = m_dir->file("Documents") + "/";
    m_locations.picturesFolder = m_dir->file("Pictures") + "/";
    for (const std::string& folder :
         {m_locations.dataFolder, m_locations.configFolder, m_locations.cacheFolder,
          m_locations.documentsFolder, m_locations.picturesFolder})
        fs::create_directories(folder);
    WriteFile(m_locations.dataFolder + "Quillane_h.pdf", "%PDF-1.4\n");
    const std::string ini = m_locations.configFolder + "Quillane.ini";
    SettingsFile::setProgramPath(ini);
    m_settings = std::make_unique<SettingsFile>(ini);
    m_sink = std::make_unique<RecordingSink>();
    m_opener = std::make_unique<RecordingOpener>();
    m_jobs = std::make_unique<FakeJobs>(*m_settings);
}

void WizardTest::cleanup()
{
    m_wizard.reset();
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
    QVERIFY(QTest::qWaitForWindowActive(m_wizard.get()));
}

void WizardTest::goToPage(int page)
{
    m_selection->selected = {0};
    while (m_wizard->currentPage() < page)
        m_wizard->button(CQLDlg::Next)->click();
    QCOMPARE(m_wizard->currentPage(), page);
}

bool WizardTest::workFoldersEmpty() const
{
    for (const char* key : kWorkFolderKeys) {
        const std::string folder = workFolder(key);
        if (!fs::is_directory(folder) || !fs::is_empty(folder))
            return false;
    }
    return true;
}

void WizardTest::pressAlt(Qt::Key key)
{
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget()
                                                : static_cast<QWidget*>(m_wizard.get()),
                    key, Qt::AltModifier);
    settle();
}

void WizardTest::nextWithNothingSelectedShowsTheSelectionMessage()
{
    makeWizard();
    m_wizard->button(CQLDlg::Next)->click();
    QCOMPARE(m_wizard->currentPage(), 0);
    QCOMPARE(m_sink->shown.size(), 1u);
    QCOMPARE(m_sink->shown[0].caption, std::string(" ファイルの選択確認 "));
    QCOMPARE(m_sink->shown[0].text,
             std::string("ファイルが選択されていないか、または、ファイルの認識ができません。　　"));
    QCOMPARE(m_sink->shown[0].icon, MessageIcon::Error);
    QVERIFY(m_jobs->converted.empty());
}

void WizardTest::backOnTheFirstPageDoesNothing()
{
    makeWizard();
    QVERIFY(!m_wizard->button(CQLDlg::Back)->isEnabled());
    m_wizard->OnBack();
    WizardMessage::post(WM_QL_KEY_COMMAND, QL_KEY_BACK);
    settle();
    QCOMPARE(m_wizard->currentPage(), 0);
    QCOMPARE(m_wizard->previousPage(), 0);
    QVERIFY(m_sink->shown.empty());
}

void WizardTest::nextConvertsTheSelectionInListOrder()
{
    makeWizard();
    m_selection->selected = {2, 0};
    m_wizard->button(CQLDlg::Next)->click();
    QCOMPARE(m_wizard->currentPage(), 1);
    QCOMPARE(m_jobs->converted, (std::vector<std::string>{"/p/a.jpg", "/p/c.bmp"}));
    QCOMPARE(m_selection->focusCleared, 1);
    QCOMPARE(m_wizard->convertedCount(), 2);
    QCOMPARE(setting(kHistoryData, "ConvertCount"), 2);
    QCOMPARE(setting(kProgramData, "MenuNo"), 1);
    QCOMPARE(setting(kProgramData, "FormerNo"), 0);
    QCOMPARE(GetInputMode(), 0);
}

void WizardTest::nextMovesOnAlsoWhenNothingWasConverted()
{
    makeWizard();
    m_jobs->convertResult = 0;
    m_selection->selected = {1};
    m_wizard->button(CQLDlg::Next)->click();
    QCOMPARE(m_wizard->currentPage(), 1);
    QCOMPARE(m_wizard->convertedCount(), 0);
}

void WizardTest::backFromTheMethodPageEmptiesTheWorkFolders()
{
    makeWizard();
    const std::string temporaryFile = m_settings->readString(kProgramData, "TmpDirName") + "/keep";
    WriteFile(temporaryFile, "x");
    goToPage(1);
    QVERIFY(!workFoldersEmpty());
    m_wizard->button(CQLDlg::Back)->click();
    QCOMPARE(m_wizard->currentPage(), 0);
    QVERIFY(workFoldersEmpty());
    QCOMPARE(setting(kHistoryData, "ConvertCount"), 0);
    QCOMPARE(setting(kHistoryData, "PreviewCount"), 0);
    QVERIFY2(fs::exists(temporaryFile), "Back keeps the temporary folder's own files");
    QCOMPARE(GetInputMode(), 1);

    // A later Next converts again.
    m_wizard->button(CQLDlg::Next)->click();
    QCOMPARE(m_wizard->currentPage(), 1);
    QVERIFY(!workFoldersEmpty());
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
    QCOMPARE(m_jobs->savedCount, 1);
    QVERIFY(!next->isVisible());
    QVERIFY(!next->isEnabled());
    QVERIFY(m_wizard->button(CQLDlg::Exit)->hasFocus());
    QVERIFY(m_wizard->button(CQLDlg::Back)->isEnabled());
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
    QCOMPARE(shown.pixelColor(358, 47 + 100), completion.pixelColor(358, 100));
}

void WizardTest::altNWorksBelowPage4Only()
{
    makeWizard();
    goToPage(1);
    pressAlt(Qt::Key_N);
    QCOMPARE(m_wizard->currentPage(), 2);
    pressAlt(Qt::Key_B);
    QCOMPARE(m_wizard->currentPage(), 1);
    goToPage(4);
    pressAlt(Qt::Key_N);
    QCOMPARE(m_wizard->currentPage(), 4);
    QCOMPARE(m_jobs->saves, 0);
}

void WizardTest::afterAnEditorOnlyAltHWorks()
{
    makeWizard();
    goToPage(1);
    SetInputMode(kInputModeEditor);  // an editor returned with OK
    pressAlt(Qt::Key_N);
    pressAlt(Qt::Key_B);
    QCOMPARE(m_wizard->currentPage(), 1);
    QVERIFY(!workFoldersEmpty());
    pressAlt(Qt::Key_H);
    QCOMPARE(m_opener->opened,
             QStringList{QString::fromStdString(m_locations.dataFolder + "Quillane_h.pdf")});

    // The next page change ends it.
    m_wizard->button(CQLDlg::Next)->click();
    QCOMPARE(m_wizard->currentPage(), 2);
    pressAlt(Qt::Key_B);
    QCOMPARE(m_wizard->currentPage(), 1);

    // Alt+A likewise on the first page.
    m_wizard->button(CQLDlg::Back)->click();
    SetInputMode(kInputModeEditor);
    pressAlt(Qt::Key_A);
    QVERIFY(m_selection->selectAllCalls.empty());
}

void WizardTest::backKeyFromAnEditorDoesNothing()
{
    makeWizard();
    goToPage(1);
    SetInputMode(kInputModeEditor);
    WizardMessage::post(WM_QL_KEY_COMMAND, QL_KEY_BACK);
    settle();
    QCOMPARE(m_wizard->currentPage(), 1);
    QVERIFY(!workFoldersEmpty());
    QCOMPARE(setting(kHistoryData, "ConvertCount"), 1);
}

void WizardTest::busyDisablesNextAndSelectAllAndIgnoresPageKeys()
{
    makeWizard();
    m_selection->selected = {0};
    WizardMessage::post(WM_QL_EXPAND_STATE, 1);
    settle();
    QVERIFY(m_wizard->isBusy());
    QVERIFY(!m_wizard->button(CQLDlg::Next)->isEnabled());
    QVERIFY(!m_wizard->button(CQLDlg::SelectAll)->isEnabled());

    WizardMessage::post(WM_QL_ITEM_OPEN);
    WizardMessage::post(WM_QL_KEY_COMMAND, QL_KEY_SELECT_ALL);
    WizardMessage::post(WM_QL_KEY_COMMAND, QL_KEY_NEXT);
    settle();
    QCOMPARE(m_wizard->currentPage(), 0);
    QVERIFY(m_selection->selectAllCalls.empty());
    QVERIFY(m_jobs->converted.empty());

    pressAlt(Qt::Key_A);  // the accelerator still selects all
    QCOMPARE(m_selection->selectAllCalls, std::vector<bool>{true});

    WizardMessage::post(WM_QL_EXPAND_STATE, 0);
    settle();
    QVERIFY(!m_wizard->isBusy());
    QVERIFY(m_wizard->button(CQLDlg::Next)->isEnabled());
    QVERIFY(m_wizard->button(CQLDlg::SelectAll)->isEnabled());
    WizardMessage::post(WM_QL_ITEM_OPEN);
    settle();
    QCOMPARE(m_wizard->currentPage(), 1);
}

void WizardTest::folderChangeForgetsTheSelectAllState()
{
    makeWizard();
    m_wizard->button(CQLDlg::SelectAll)->click();
    QCOMPARE(m_wizard->button(CQLDlg::SelectAll)->text(), QStringLiteral("すべて解除(&A)"));
    WizardMessage::post(WM_QL_FOLDER_CHANGING);
    settle();
    QCOMPARE(m_wizard->button(CQLDlg::SelectAll)->text(), QStringLiteral("すべて選択(&A)"));
}

void WizardTest::selectAllTogglesAndWarnsWithoutPictures()
{
    makeWizard();
    QPushButton* selectAll = m_wizard->button(CQLDlg::SelectAll);
    selectAll->click();
    QCOMPARE(m_selection->selected.size(), 3u);
    QCOMPARE(selectAll->text(), QStringLiteral("すべて解除(&A)"));
    WizardMessage::post(WM_QL_KEY_COMMAND, QL_KEY_SELECT_ALL);
    settle();
    QVERIFY(m_selection->selected.empty());
    QCOMPARE(selectAll->text(), QStringLiteral("すべて選択(&A)"));

    m_selection->pictures.clear();
    selectAll->click();
    QCOMPARE(m_sink->shown.size(), 1u);
    QCOMPARE(m_sink->shown[0].caption, std::string(" ファイルの選択確認 "));
    QCOMPARE(
        m_sink->shown[0].text,
        std::string("イメージファイルが存在しないか、または、ファイルの認識ができません。　　"));
}

void WizardTest::closingEmptiesTheWorkFolders()
{
    makeWizard();
    goToPage(2);
    const std::string temporary = m_settings->readString(kProgramData, "TmpDirName");
    WriteFile(temporary + "/opened.jpg", "x");
    m_wizard->button(CQLDlg::Exit)->click();
    QVERIFY(m_wizard->isVisible());  // the close request is posted
    settle();
    QVERIFY(!m_wizard->isVisible());
    QCOMPARE(m_wizard->result(), 0);
    QVERIFY(workFoldersEmpty());
    QVERIFY(!fs::exists(temporary + "/opened.jpg"));
    QVERIFY(fs::is_directory(workFolder("EditDirName")));
    QCOMPARE(setting(kHistoryData, "ConvertCount"), 0);
}

void WizardTest::enterAndEscapeNeverCloseTheWizard()
{
    makeWizard();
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

    QTest::keyClicks(name, QStringLiteral("bnh"));
    settle();
    QCOMPARE(name->text(), QStringLiteral("bnh"));
    QCOMPARE(m_wizard->currentPage(), 2);
    QVERIFY(m_opener->opened.isEmpty());

    QTest::keyClick(second, Qt::Key_N);
    settle();
    QCOMPARE(m_wizard->currentPage(), 3);
    QTest::keyClick(m_wizard->page(3), Qt::Key_B);
    settle();
    QCOMPARE(m_wizard->currentPage(), 2);
}

void WizardTest::helpOpensTheManualOrSaysWhyNot()
{
    makeWizard();
    QVERIFY(m_wizard->button(CQLDlg::Help)->isEnabled());
    QCOMPARE(QString::fromStdString(m_settings->readString(kProgramData, "PDFFileName")),
             QString::fromStdString(m_locations.dataFolder + "Quillane_h.pdf"));
    m_wizard->button(CQLDlg::Help)->click();
    QCOMPARE(m_opener->opened.size(), 1);
    QVERIFY(m_sink->shown.empty());

    RecordingOpener failing(false);
    WizardMessage::post(WM_QL_KEY_COMMAND, QL_KEY_HELP);
    settle();
    QCOMPARE(failing.opened.size(), 1);
    QCOMPARE(m_sink->shown.size(), 1u);
    QCOMPARE(m_sink->shown[0].caption, std::string(" 取り扱い説明書を表示できません"));
    QCOMPARE(
        m_sink->shown[0].text,
        std::string("ＰＤＦ書類をご覧いただくには、アクロバットリーダーが必要となります。　　"));
}

void WizardTest::helpStaysDisabledWithoutTheManual()
{
    fs::remove(m_locations.dataFolder + "Quillane_h.pdf");
    makeWizard();
    QCOMPARE(setting(kProgramData, "PDFCheck"), 0);
    QVERIFY(!m_wizard->button(CQLDlg::Help)->isEnabled());
    goToPage(2);
    QVERIFY(!m_wizard->button(CQLDlg::Help)->isEnabled());
    pressAlt(Qt::Key_H);
    WizardMessage::post(WM_QL_KEY_COMMAND, QL_KEY_HELP);
    settle();
    QVERIFY(m_opener->opened.isEmpty());
    QVERIFY(m_sink->shown.empty());
}

void WizardTest::anInvalidDestinationStopsTheSave()
{
    makeWizard();
    goToPage(4);
    m_settings->writeInt(kHistoryData, "SaveType", 1);
    m_settings->writeString(kHistoryData, "ExportMsDirName", "");
    m_wizard->button(CQLDlg::Next)->click();
    QCOMPARE(m_wizard->currentPage(), 4);
    QCOMPARE(m_jobs->saves, 0);
    QCOMPARE(m_sink->shown.size(), 1u);
    QCOMPARE(m_sink->shown[0].caption, std::string(" ドライブ、空き容量の確認 "));
    QCOMPARE(
        m_sink->shown[0].text,
        std::string("選択されたドライブが有効でないか、または、正常に認識することができません。"
                    "　　"));

    // A card folder not made yet is measured on the volume that will hold it,
    // here the root file system's, chosen as the drive.
    m_settings->writeString(kHistoryData, "ExportDrive", "/");
    m_settings->writeString(kHistoryData, "ExportMsDirName", m_dir->file("card/DCIM/HDD_NAVI"));
    m_wizard->button(CQLDlg::Next)->click();
    QCOMPARE(m_wizard->currentPage(), 5);
    QCOMPARE(m_jobs->saves, 1);
}

void WizardTest::aFailedSaveReturnsToTheDestinationPage()
{
    makeWizard();
    goToPage(4);
    m_jobs->saveResult = 0;
    m_wizard->button(CQLDlg::Next)->click();
    QCOMPARE(m_jobs->saves, 1);
    QCOMPARE(m_wizard->currentPage(), 4);
    QCOMPARE(m_wizard->previousPage(), 3);
    QCOMPARE(m_sink->shown.size(), 1u);
    QCOMPARE(m_sink->shown[0].caption, std::string(" ファイルの再確認 "));
    QCOMPARE(m_sink->shown[0].text,
             std::string("選択されたファイルが認識できないか、\nまたは、ファイル名の変更が必要な"
                         "ファイルが存在します。　　"));
}

void WizardTest::aboutBoxShowsTheVersionAndTheUser()
{
    RecordingSink sink;
    CAboutDlg about(sink);
    QCOMPARE(about.windowTitle(), QStringLiteral(" バージョン情報 "));
    QCOMPARE(about.text(1000)->text(), CAboutDlg::versionValue(QStringLiteral("FileDescription")));
    QVERIFY(about.text(1001)->text().contains(QStringLiteral(QUILLANE_VERSION_STRING)));
    QCOMPARE(about.text(1002)->text(), QStringLiteral("© 2026 Quillane developers"));
    QVERIFY(about.text(1003)->isHidden());
    QVERIFY(about.text(1006)->isHidden());
    QVERIFY(!about.text(1007)->isEnabled());
    QVERIFY(!about.text(1008)->text().isEmpty());
    QCOMPARE(about.text(1008)->text(), CAboutDlg::userName());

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
    QTimer::singleShot(0, this, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        item = menu->actions().value(0)->text();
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

QTEST_MAIN(WizardTest)
#include "wizard_test.moc"
