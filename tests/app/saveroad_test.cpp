// The whole road through the real wizard: photos in a folder, three of them
// selected and converted, a wallpaper kind chosen, the preview passed, a
// folder standing in for a memory card (it holds MEMSTICK.IND) or a PC
// folder chosen, and the save with its dialogs; then the files on the card
// as the navigation unit reads them.

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/cql_renamedlg.h"
#include "app/cql_renameinputdlg.h"
#include "app/cql_savecopydlg.h"
#include "app/cqldlg.h"
#include "app/dialogjobs.h"
#include "app/settingsfile.h"
#include "cardimage.h"
#include "colournear.h"
#include "controls/cdrivecmb.h"
#include "controls/cimagebutton.h"
#include "controls/cxpstylebuttonst.h"
#include "fakecardservice.h"
#include "folderwaits.h"
#include "imaging/cbqeffect.h"
#include "imaging/copgjpeg.h"
#include "imaging/opgcheck.h"
#include "ordinaryuser.h"
#include "pages/cql_choosedlg.h"
#include "pages/cql_completedlg.h"
#include "pages/cql_methoddlg.h"
#include "pages/cql_savedlg.h"
#include "pages/cql_scenerydlg.h"
#include "pages/pictureeditors.h"
#include "progressdialogwatch.h"
#include "recordingopener.h"
#include "recordingsink.h"
#include "select/cql_listctrl.h"
#include "select/cql_selectdlg.h"
#include "tempdir.h"
#include "userfolders.h"
#include "util/cp932codec.h"
#include "util/systemerrortext.h"

namespace fs = std::filesystem;

namespace {

// The photos of the folder; the three the tests select come first.
const char* const kSelected[] = {"beach.jpg", "old_opening.opg", "夕焼けの海岸.png"};
const char* const kNotSelected[] = {"flower.bmp", "broken.jpg"};

// Each photo is a sky of its own over the same ground, the sky two thirds
// of its height. The photos' skies, with the names their wallpapers are
// saved under in these tests.
const QColor kGround(0x3E, 0x6B, 0x3A);
const QColor kBeachSky(0x4F, 0x8F, 0xC8);
const QColor kSunsetSky(0xF0, 0x7E, 0x3C);
const QColor kFlowerSky(0xC2, 0x4E, 0x5B);
const QColor kOpeningSky(0x1B, 0x2A, 0x4E);
const struct {
    const QColor& sky;
    std::vector<std::string> wallpapers;
} kSkies[] = {
    {kBeachSky, {"beach.bmp"}},
    {kSunsetSky, {"夕焼けの.bmp", "夕焼け.bmp", "______.bmp"}},
    {kFlowerSky, {"flower.bmp"}},
    {kOpeningSky, {"old_open.bmp", "oldopen.bmp"}},
};

std::optional<QColor> SkyOf(const std::string& wallpaper)
{
    for (const auto& photo : kSkies)
        if (std::ranges::find(photo.wallpapers, wallpaper) != photo.wallpapers.end())
            return photo.sky;
    return std::nullopt;
}

void WritePhoto(const QString& path, const QColor& sky, QSize size = QSize(800, 600))
{
    QImage photo(size, QImage::Format_RGB32);
    QPainter painter(&photo);
    painter.fillRect(photo.rect(), sky);
    painter.fillRect(QRect(0, size.height() * 2 / 3, size.width(), size.height() / 3), kGround);
    painter.end();
    QVERIFY(photo.save(path));
}

// Commits text into the edit as an input method does, then presses Enter.
// Clicks browse and chooses folder in the folder chooser it opens.
void ChooseFolder(QWidget* browse, const std::string& folder)
{
    QTimer::singleShot(0, browse, [folder] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(chooser);
        chooser->setDirectory(QString::fromStdString(folder));
        static_cast<QDialog*>(chooser)->accept();
    });
    QTest::mouseClick(browse, Qt::LeftButton);
}

void TypeAndPressEnter(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(edit, &event);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Answers the save's dialogs as they come, in order, and records what the
// progress dialog showed and whether the wizard was disabled meanwhile.
class SaveDriver : public QObject {
public:
    using Answer = std::function<void(QDialog*)>;

    SaveDriver(QWidget* wizard, std::vector<Answer> answers)
        : m_wizard(wizard), m_answers(std::move(answers))
    {
        qApp->installEventFilter(this);
    }
    ~SaveDriver() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        if (auto* dialog = qobject_cast<QDialog*>(watched);
            dialog &&
            (qobject_cast<CQL_ReNameInputDlg*>(dialog) || qobject_cast<CQL_ReNameDlg*>(dialog) ||
             dialog->objectName() == QStringLiteral("codePageQuestion"))) {
            asked.push_back(qobject_cast<QMessageBox*>(dialog) ? dialog->objectName().toStdString()
                                                               : dialog->metaObject()->className());
            if (m_next < m_answers.size()) {
                Answer answer = m_answers[m_next++];
                QTimer::singleShot(0, dialog, [answer, dialog] { answer(dialog); });
            }
        }
        return false;
    }

    ProgressDialogWatch<CQL_SaveCopyDlg> progress{[this](CQL_SaveCopyDlg* dialog, int) {
        description = dialog->description()->text();
        wizardDisabled = !m_wizard->isEnabled();
    }};
    QString description;
    std::vector<std::string> asked;
    bool wizardDisabled = false;

private:
    QWidget* m_wizard;
    std::vector<Answer> m_answers;
    std::size_t m_next = 0;
};

// The rename dialog: type a name, tick the automatic renaming or not, OK.
SaveDriver::Answer Rename(const QString& name, bool autoRename)
{
    return [name, autoRename](QDialog* dialog) {
        auto* rename = qobject_cast<CQL_ReNameInputDlg*>(dialog);
        QVERIFY(rename);
        rename->autoRenameBox()->setChecked(autoRename);
        TypeAndPressEnter(rename->nameEdit(), name);
    };
}

SaveDriver::Answer Press(int button)
{
    return [button](QDialog* dialog) {
        auto* overwrite = qobject_cast<CQL_ReNameDlg*>(dialog);
        QVERIFY(overwrite);
        overwrite->button(button)->click();
    };
}

// The card's code-page question: the button of that name, once the text
// says what the unit would show.
SaveDriver::Answer Choose(const char* button, const QString& shown)
{
    return [button, shown](QDialog* dialog) {
        auto* question = qobject_cast<QMessageBox*>(dialog);
        QVERIFY(question);
        QVERIFY2(question->text().contains(shown), qPrintable(question->text()));
        QCOMPARE(question->textFormat(), Qt::PlainText);
        question->findChild<QPushButton*>(QString::fromLatin1(button))->click();
    };
}

SaveDriver::Answer CancelRename()
{
    return [](QDialog* dialog) {
        QVERIFY(qobject_cast<CQL_ReNameInputDlg*>(dialog));
        QTest::keyClick(dialog, Qt::Key_Escape);
    };
}

std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The stem's length as the unit counts it.
std::size_t Cp932StemLength(const std::string& name)
{
    const std::string stem = fs::path(name).stem().string();
    return Utf8ToCp932(stem).value_or(std::string(99, 'x')).size();
}

}  // namespace

class SaveRoadTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void openingWallpapersGoOntoTheMarkedCard();
    void userWallpapersGoToTheCardAndToAPcFolder();
    void cancelInTheRenameDialogEndsTheSave();
    void theKeyboardAloneReachesTheLastPage();
    void enterNeverOpensTheManualNorEndsTheWizard();
    void aCardPulledOutAfterThePageShowedIsRefused();
    void pcFoldersWithALineBreak();
    void aPcFolderWithoutWriteAccessIsRefused();
    void wallpapersReachFatAndExfatCards_data();
    void wallpapersReachFatAndExfatCards();
    void aFatCardThatLosesJapaneseNamesAsksBeforeTheSave();

private:
    void makeWizard();
    void selectAndConvert();
    void chooseMethod(bool stretch);
    void chooseWallpaperKind(bool opening);
    bool convert();
    bool convertAndChoose(bool opening, std::optional<bool> stretch = std::nullopt);
    void nextTo(int page);
    void save(std::vector<SaveDriver::Answer> answers, SaveDriver** driver = nullptr);
    void verifyOpeningFiles(const std::vector<std::string>& expected);
    void verifyUserWallpapers(const std::string& folder, const std::vector<std::string>& expected);
    std::string card(const char* folder) const { return m_card + folder; }

    RecordedFolderWaits m_folderWaits;
    std::unique_ptr<TempDir> m_dir;
    AppLocations m_locations;
    std::unique_ptr<SettingsFile> m_settings;
    std::unique_ptr<RecordingSink> m_sink;
    std::unique_ptr<CBQEffect> m_engine;
    std::unique_ptr<PictureEditors> m_editors;
    std::unique_ptr<CQLDlg> m_wizard;
    std::unique_ptr<DialogJobs> m_jobs;
    std::string m_photos;
    std::string m_card;
    // The system's mount table as the save reads it, and the mount service.
    std::string m_mountTable;
    FakeCardService m_cards;
    CQL_SelectDlg* m_selection = nullptr;
    CQL_SaveDlg* m_destination = nullptr;
    std::unique_ptr<SaveDriver> m_driver;
};

void SaveRoadTest::init()
{
    m_dir = std::make_unique<TempDir>();
    m_locations = MakeUserFolders(*m_dir);
    m_locations.dataFolder = QUILLANE_BIN_DIR "/";
    const std::string ini = m_locations.configFolder + "Quillane.ini";
    SettingsFile::setProgramPath(ini);
    m_settings = std::make_unique<SettingsFile>(ini);
    m_sink = std::make_unique<RecordingSink>();

    m_photos = m_dir->file("Pictures/旅行 [2024]");
    fs::create_directories(m_photos);
    const QString photos = QString::fromStdString(m_photos) + QStringLiteral("/");
    WritePhoto(photos + QStringLiteral("beach.jpg"), kBeachSky);
    WritePhoto(photos + QStringLiteral("夕焼けの海岸.png"), kSunsetSky);
    WritePhoto(photos + QStringLiteral("flower.bmp"), kFlowerSky);
    WriteFile(m_photos + "/broken.jpg", std::string("\xFF\xD8\xFF\xE0 not a picture"));
    // An opening picture made earlier, in its container.
    const std::string jpeg = m_dir->file("opening.jpg");
    WritePhoto(QString::fromStdString(jpeg), kOpeningSky, QSize(496, 240));
    QCOMPARE(TheOpgJpeg().MakeContainer(jpeg, m_dir->file("open.opg")), 1);
    fs::rename(m_dir->file("open.opg"), m_photos + "/old_opening.opg");

    // The card: a folder of a volume of its own, with the marker file.
    m_card = m_dir->file("media/NAVI CARD") + "/";
    fs::create_directories(m_card);
    WriteFile(m_card + "MEMSTICK.IND", "");
}

void SaveRoadTest::cleanup()
{
    m_driver.reset();
    m_wizard.reset();
    m_jobs.reset();
    m_editors.reset();
    m_engine.reset();
    m_sink.reset();
    m_settings.reset();
    m_dir.reset();
}

void SaveRoadTest::makeWizard()
{
    const VolumeLister volumes = [this] {
        return std::vector<Volume>{{"/", "ローカル ディスク", VolumeKind::Fixed},
                                   {m_card, "NAVI CARD", VolumeKind::Removable}};
    };
    m_engine = std::make_unique<CBQEffect>();
    m_editors = std::make_unique<PictureEditors>(*m_engine, *m_settings);
    m_wizard = std::make_unique<CQLDlg>(m_locations);
    // The selection page opens the photos' folder (the wizard's first run
    // has written the settings file).
    m_settings->writeString(Setting::LatestOpenDirectory, m_photos);
    m_settings->writeString(Setting::LatestOpenFolderName, "旅行 [2024]");
    m_settings->writeInt(Setting::LatestOpenDirAttr, 0x20);
    m_wizard->setMessageSink(m_sink.get());
    m_wizard->setVolumeLister(volumes);
    m_jobs = std::make_unique<DialogJobs>(*m_engine, *m_settings, m_wizard.get(), *m_sink);
    m_jobs->setCardService(&m_cards, [this] { return m_mountTable; });
    m_wizard->setJobs(m_jobs.get());
    m_selection = new CQL_SelectDlg(*m_engine, SelectionLocations(m_locations), *m_settings);
    m_wizard->setSelectionPage(m_selection);
    m_wizard->setPage(1, new CQL_MethodDlg(*m_engine, *m_settings, *m_sink, *m_editors));
    m_wizard->setPage(2, new CQL_ChooseDlg(*m_settings));
    m_wizard->setPage(3, new CQL_SceneryDlg(*m_engine, *m_settings,
                                            [this] { return m_wizard->convertedCount(); }));
    m_destination = new CQL_SaveDlg(*m_settings, volumes, "/usr/bin/quillane");
    m_wizard->setPage(4, m_destination);
    m_wizard->setPage(5, new CQL_CompleteDlg([this] { return m_jobs->lastSave(); }, &m_cards));
    m_wizard->show();
    m_wizard->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_wizard.get()));
    // The wizard hears that the thumbnails are done after the list: Next
    // is enabled again then.
    QTRY_VERIFY_WITH_TIMEOUT(m_selection->list()->count() == 5 &&
                                 !m_selection->list()->IsExpanding() &&
                                 m_wizard->button(CQLDlg::Next)->isEnabled(),
                             20000);
}

void SaveRoadTest::selectAndConvert()
{
    for (int i = 0; i < m_selection->list()->count(); ++i) {
        std::string path;
        QVERIFY(m_selection->picturePath(i, path));
        const std::string name = fs::path(path).filename().string();
        const bool wanted =
            std::find(std::begin(kSelected), std::end(kSelected), name) != std::end(kSelected);
        m_selection->list()->item(i)->setSelected(wanted);
    }
    QCOMPARE(m_selection->selectedCount(), 3);
    m_wizard->button(CQLDlg::Next)->click();
    QCOMPARE(m_wizard->currentPage(), 1);
    QCOMPARE(m_wizard->convertedCount(), 3);
}

void SaveRoadTest::chooseMethod(bool stretch)
{
    auto* method = static_cast<CQL_MethodDlg*>(m_wizard->page(1));
    QTest::mouseClick(stretch ? method->stretchRadio() : method->fitRadio(), Qt::LeftButton, {},
                      QPoint(8, 7));
    QCOMPARE(m_settings->readInt(Setting::SizeType), stretch ? 2 : 1);
}

// Chooses the kind on page 2 and steps through the preview page's pictures.
void SaveRoadTest::chooseWallpaperKind(bool opening)
{
    nextTo(2);
    auto* format = static_cast<CQL_ChooseDlg*>(m_wizard->page(2));
    QTest::mouseClick(opening ? format->openingButton() : format->userWallpaperButton(),
                      Qt::LeftButton);
    QCOMPARE(m_settings->readInt(Setting::ChooseType), opening ? 2 : 1);
    nextTo(3);
    auto* preview = static_cast<CQL_SceneryDlg*>(m_wizard->page(3));
    for (int i = 0; i < 3; ++i)
        preview->nextButton()->click();
}

// Starts the wizard and converts the pictures; false once a step failed.
bool SaveRoadTest::convert()
{
    makeWizard();
    if (QTest::currentTestFailed())
        return false;
    selectAndConvert();
    return !QTest::currentTestFailed();
}

// Converts the pictures, chooses fit or stretch when told which, and
// chooses the wallpaper kind; false once a step failed.
bool SaveRoadTest::convertAndChoose(bool opening, std::optional<bool> stretch)
{
    if (!convert())
        return false;
    if (stretch)
        chooseMethod(*stretch);
    chooseWallpaperKind(opening);
    return !QTest::currentTestFailed();
}

void SaveRoadTest::nextTo(int page)
{
    while (m_wizard->currentPage() < page)
        m_wizard->button(CQLDlg::Next)->click();
    QCOMPARE(m_wizard->currentPage(), page);
}

void SaveRoadTest::save(std::vector<SaveDriver::Answer> answers, SaveDriver** driver)
{
    nextTo(4);
    QCOMPARE(m_wizard->button(CQLDlg::Next)->text(), QStringLiteral("保存"));
    m_driver = std::make_unique<SaveDriver>(m_wizard.get(), std::move(answers));
    if (driver)
        *driver = m_driver.get();
    QTest::mouseClick(m_wizard->button(CQLDlg::Next), Qt::LeftButton);
    QVERIFY(m_wizard->isEnabled());
    QVERIFY(m_wizard->findChildren<CQL_SaveCopyDlg*>().isEmpty());
}

// Sound containers by the unit's rules, with names of at most 8 bytes.
void SaveRoadTest::verifyOpeningFiles(const std::vector<std::string>& expected)
{
    const std::string folder = card("MSTOR/USR_OPNG");
    QCOMPARE(FilesIn(folder), expected);
    for (const std::string& name : expected) {
        const std::vector<std::string> faults = CheckOpgContainer(folder + "/" + name);
        QVERIFY2(faults.empty(), (name + ": " + (faults.empty() ? "" : faults[0])).c_str());
        QVERIFY(Cp932StemLength(name) <= 8);
    }
}

void SaveRoadTest::verifyUserWallpapers(const std::string& folder,
                                        const std::vector<std::string>& expected)
{
    QCOMPARE(FilesIn(folder), expected);
    for (const std::string& name : expected) {
        QFile file(QString::fromStdString(folder + "/" + name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(2) == "BM");
        const QImage wallpaper(file.fileName(), "BMP");
        QVERIFY(!wallpaper.isNull());
        if (m_settings->readInt(Setting::SizeType) == kSizeStretch)
            QCOMPARE(wallpaper.size(), QSize(496, 240));
        else
            QVERIFY(wallpaper.width() <= 496 && wallpaper.height() <= 240);
        // Its photo's own sky and the ground, where they lie in the photo
        // (fitting keeps the whole height, stretching the proportions of
        // both).
        const std::optional<QColor> sky = SkyOf(name);
        QVERIFY2(sky, name.c_str());
        const auto verifyColour = [&](double height, const QColor& colour) {
            const QColor found = wallpaper.pixelColor(
                wallpaper.width() / 2, static_cast<int>(wallpaper.height() * height));
            QVERIFY2(Near(found, colour),
                     qPrintable(QString::fromStdString(name) + QStringLiteral(": ") + found.name() +
                                QStringLiteral(" for ") + colour.name()));
        };
        verifyColour(1.0 / 6, *sky);
        verifyColour(0.9, kGround);
        QVERIFY(Cp932StemLength(name) <= 8);
    }
}

void SaveRoadTest::openingWallpapersGoOntoTheMarkedCard()
{
    // An opening of the same name is on the card already.
    fs::create_directories(card("MSTOR/USR_OPNG"));
    WriteFile(card("MSTOR/USR_OPNG/beach.opg"), "an older opening");
    if (!convertAndChoose(true, false))
        return;
    nextTo(4);
    QVERIFY(m_destination->cardRadio()->isChecked());
    QCOMPARE(m_destination->driveList()->currentIndex(), 1);

    // beach.opg is there: overwrite all. old_opening is too long: renamed,
    // with the automatic renaming ticked for the pictures after it.
    SaveDriver* driver = nullptr;
    save({Press(CQL_ReNameDlg::OverwriteAll), Rename(QStringLiteral("古い開始"), true)}, &driver);
    QCOMPARE(m_wizard->currentPage(), 5);
    QVERIFY(m_sink->shown.empty());
    QCOMPARE(driver->asked, (std::vector<std::string>{"CQL_ReNameDlg", "CQL_ReNameInputDlg"}));
    QCOMPARE(driver->progress.caption, QStringLiteral(" 画像を保存しています "));
    QVERIFY(driver->wizardDisabled);
    QCOMPARE(driver->progress.names,
             (std::vector<QString>{QStringLiteral("beach.opg"), QStringLiteral("old_opening.opg"),
                                   QStringLiteral("夕焼けの海岸.opg")}));
    QVERIFY(driver->description.contains(QStringLiteral("　から　")));
    verifyOpeningFiles({"beach.opg", "古い開始.opg", "夕焼けの.opg"});
    QCOMPARE(m_settings->readInt(Setting::ReNameType), 1);
}

void SaveRoadTest::userWallpapersGoToTheCardAndToAPcFolder()
{
    if (!convertAndChoose(false, true))
        return;
    m_settings->writeInt(Setting::ReNameType, 1);
    save({});
    QCOMPARE(m_wizard->currentPage(), 5);
    verifyUserWallpapers(card("DCIM/HDD_NAVI"), {"beach.bmp", "old_open.bmp", "夕焼けの.bmp"});

    // Back to the destination page: a PC folder whose name a desktop
    // allows, chosen with the folder chooser.
    const std::string pc = m_dir->file("home/壁紙 [*] ");
    fs::create_directories(pc);
    QTest::keyClick(m_wizard->page(5), Qt::Key_B);
    QCoreApplication::processEvents();
    QCOMPARE(m_wizard->currentPage(), 4);
    QTest::mouseClick(m_destination->pcButton(), Qt::LeftButton);
    ChooseFolder(m_destination->browseButton(), pc);
    QCOMPARE(m_settings->readString(Setting::ExportPcDirName), pc);
    const std::string cardFolder = m_settings->readString(Setting::ExportMsDirName);
    save({});
    QCOMPARE(m_wizard->currentPage(), 5);
    verifyUserWallpapers(pc, {"beach.bmp", "old_open.bmp", "夕焼けの.bmp"});
    QCOMPARE(m_settings->readString(Setting::ExportMsDirName), cardFolder);
    QVERIFY(m_sink->shown.empty());
    const auto* completion = static_cast<CQL_CompleteDlg*>(m_wizard->page(5));
    QVERIFY(completion->summary()->text().startsWith(
        QStringLiteral("3 枚の壁紙を、PC のフォルダ「") + QString::fromStdString(pc) +
        QStringLiteral("」に保存しました。")));
    QVERIFY(!completion->ejectButton()->isVisible());
}

// Cancel in the rename dialog stops the save at once: the picture before it
// stays written, none after it is; the wizard says why and stays on page 4.
void SaveRoadTest::cancelInTheRenameDialogEndsTheSave()
{
    if (!convertAndChoose(false))
        return;
    SaveDriver* driver = nullptr;
    save({CancelRename()}, &driver);
    QCOMPARE(driver->asked, (std::vector<std::string>{"CQL_ReNameInputDlg"}));
    QCOMPARE(FilesIn(card("DCIM/HDD_NAVI")), (std::vector<std::string>{"beach.bmp"}));
    QCOMPARE(m_wizard->currentPage(), 5);
    QVERIFY(m_sink->shown.empty());

    // With nothing written at all, the wizard stays on the destination page;
    // the folder that could not be made is said, and nothing blames the
    // pictures' names.
    QTest::keyClick(m_wizard->page(5), Qt::Key_B);
    QCoreApplication::processEvents();
    fs::remove_all(card("DCIM"));
    WriteFile(card("DCIM"), "a file where the folder should be");
    save({});
    QCOMPARE(m_wizard->currentPage(), 4);
    QVERIFY(!m_sink->shown.empty());
    QCOMPARE(m_sink->shown.back().caption, std::string(" フォルダの再確認 "));
    for (const Message& message : m_sink->shown)
        QVERIFY(message.caption != " ファイルの再確認 ");
}

// The wizard's accelerators and the focus keys only: Alt+A selects every
// photo, Alt+N goes on, Tab reaches "保存" (Alt+N does not save), and the
// rename dialogs take a typed name and Enter.
void SaveRoadTest::theKeyboardAloneReachesTheLastPage()
{
    makeWizard();
    if (QTest::currentTestFailed())
        return;
    const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        QCoreApplication::processEvents();
    };
    press(Qt::Key_A, Qt::AltModifier);
    QCOMPARE(m_selection->selectedCount(), 5);
    press(Qt::Key_N, Qt::AltModifier);
    QCOMPARE(m_wizard->currentPage(), 1);
    QCOMPARE(m_wizard->convertedCount(), 4);  // broken.jpg is no picture
    QCOMPARE(m_sink->shown.size(), 1u);
    QVERIFY(m_sink->shown[0].text.ends_with("\n\nbroken.jpg"));
    m_sink->shown.clear();
    press(Qt::Key_N, Qt::AltModifier);
    press(Qt::Key_N, Qt::AltModifier);
    press(Qt::Key_N, Qt::AltModifier);
    QCOMPARE(m_wizard->currentPage(), 4);
    press(Qt::Key_N, Qt::AltModifier);
    QCOMPARE(m_wizard->currentPage(), 4);

    const auto typeName = [](const QString& name) {
        return [name](QDialog* dialog) {
            QVERIFY(qobject_cast<CQL_ReNameInputDlg*>(dialog));
            TypeAndPressEnter(static_cast<CQL_ReNameInputDlg*>(dialog)->nameEdit(), name);
        };
    };
    m_driver = std::make_unique<SaveDriver>(
        m_wizard.get(), std::vector<SaveDriver::Answer>{typeName(QStringLiteral("oldopen")),
                                                        typeName(QStringLiteral("夕焼け"))});
    for (int tabs = 0; tabs < 20 && QApplication::focusWidget() != m_wizard->button(CQLDlg::Next);
         ++tabs)
        press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m_wizard->button(CQLDlg::Next));
    press(Qt::Key_Space);
    QCOMPARE(m_wizard->currentPage(), 5);
    QCOMPARE(m_driver->asked.size(), 2u);
    verifyUserWallpapers(card("DCIM/HDD_NAVI"),
                         {"beach.bmp", "flower.bmp", "oldopen.bmp", "夕焼け.bmp"});
    QVERIFY(m_sink->shown.empty());
}

// The focus rests where Enter does no harm: after the conversion on the
// method page's first control (not on Help, where the wizard's window gets
// it back from the progress dialog), on the last page on Back (not on
// Exit). Enter on Exit does nothing.
void SaveRoadTest::enterNeverOpensTheManualNorEndsTheWizard()
{
    RecordingOpener opener;
    const auto focusOnceActive = [this] {
        m_wizard->activateWindow();
        if (!QTest::qWaitForWindowActive(m_wizard.get()))
            qWarning("the wizard is not active");
        return QApplication::focusWidget();
    };
    const auto pressEnter = [] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    if (!convert())
        return;
    QWidget* focus = focusOnceActive();
    QVERIFY(focus);
    QVERIFY2(m_wizard->page(1)->isAncestorOf(focus), focus->metaObject()->className());
    pressEnter();
    QCOMPARE(m_wizard->currentPage(), 1);
    QVERIFY(opener.opened.isEmpty());

    chooseWallpaperKind(false);
    if (QTest::currentTestFailed())
        return;
    // The destination page starts on the destination chosen before.
    m_settings->writeString(Setting::ExportPcDirName, m_dir->file("pc"));
    fs::create_directories(m_dir->file("pc"));
    nextTo(4);
    QCOMPARE(focusOnceActive(), m_destination->cardRadio());
    QTest::mouseClick(m_destination->pcButton(), Qt::LeftButton);
    m_wizard->button(CQLDlg::Back)->click();
    nextTo(4);
    QCOMPARE(focusOnceActive(), m_destination->pcRadio());
    m_settings->writeInt(Setting::ReNameType, 1);
    save({});
    QCOMPARE(m_wizard->currentPage(), 5);
    // The page's first control: the button that opens the folder saved into.
    QCOMPARE(focusOnceActive(), m_wizard->page(5)->findChild<QPushButton*>("openFolder"));
    // Enter moves on past Help.
    pressEnter();
    QCOMPARE(QApplication::focusWidget(), m_wizard->button(CQLDlg::Back));
    m_wizard->button(CQLDlg::Exit)->setFocus();
    pressEnter();
    pressEnter();
    QVERIFY(m_wizard->isVisible());
    QCOMPARE(m_wizard->currentPage(), 5);
    QVERIFY(opener.opened.isEmpty());
}

// The card's folder gone between the page and "保存" (the card pulled out,
// its mount point left empty or removed): the drive message, nothing made
// where the card was, the wizard on page 4.
void SaveRoadTest::aCardPulledOutAfterThePageShowedIsRefused()
{
    if (!convert())
        return;
    nextTo(4);
    QCOMPARE(m_settings->readString(Setting::ExportDrive), m_card);
    fs::remove_all(m_card);
    save({});
    QCOMPARE(m_wizard->currentPage(), 4);
    QCOMPARE(m_sink->shown.size(), 1u);
    QCOMPARE(m_sink->shown[0].caption, std::string(" ドライブ、空き容量の確認 "));
    QVERIFY(!fs::exists(m_card));
}

void SaveRoadTest::pcFoldersWithALineBreak()
{
    if (!convert())
        return;
    m_settings->writeInt(Setting::ReNameType, 1);
    const std::string broken = m_dir->file("home/two\nlines");
    fs::create_directories(broken);
    nextTo(4);
    QTest::mouseClick(m_destination->pcButton(), Qt::LeftButton);
    ChooseFolder(m_destination->browseButton(), broken);
    QCOMPARE(m_settings->readString(Setting::ExportPcDirName), broken);
    save({});
    QCOMPARE(m_wizard->currentPage(), 5);
    QCOMPARE(FilesIn(broken),
             (std::vector<std::string>{"beach.bmp", "old_open.bmp", "夕焼けの.bmp"}));
}

// A PC folder the user may not write into: one message says so before
// anything is written, and the wizard stays on page 4. The superuser writes into
// read-only folders, so there this test runs again as an ordinary user.
void SaveRoadTest::aPcFolderWithoutWriteAccessIsRefused()
{
    if (geteuid() == 0) {
        QCOMPARE(RunThisProgramAsOrdinaryUser({"aPcFolderWithoutWriteAccessIsRefused"}), 0);
        return;
    }
    const std::string readOnly = m_dir->file("home/read only");
    fs::create_directories(readOnly);
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
    m_settings->writeString(Setting::ExportPcDirName, readOnly);
    m_settings->writeInt(Setting::ReNameType, 1);
    if (!convertAndChoose(false))
        return;
    nextTo(4);
    QTest::mouseClick(m_destination->pcButton(), Qt::LeftButton);
    save({});
    fs::permissions(readOnly, fs::perms::owner_all);
    QCOMPARE(m_wizard->currentPage(), 4);
    QVERIFY(FilesIn(readOnly).empty());
    QCOMPARE(m_sink->shown.size(), 1u);
    QCOMPARE(m_sink->shown[0].text,
             "選択されたフォルダにファイルを書き込むことができません。　　\n\n　" +
                 SystemErrorText(EACCES) + "　\n\n　フォルダ：" + readOnly + "　");
}

void SaveRoadTest::wallpapersReachFatAndExfatCards_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("opening");
    for (const CardFormat format : {CardFormat::Fat, CardFormat::ExFat}) {
        for (const bool opening : {false, true}) {
            const std::string row = std::string(CardFormatName(format)) +
                                    (opening ? ", opening wallpapers" : ", user wallpapers");
            QTest::newRow(row.c_str()) << static_cast<int>(format) << opening;
        }
    }
}

// The whole road onto a card image mounted by the driver a desktop uses,
// by a user whose umask is 077 (modes the card cannot keep). The card is
// pulled out the moment page 5 shows and put in again: each wallpaper on it
// is, byte for byte, the one the same save writes into a PC folder, and no
// temporary file is left. This FAT driver stores no name outside ASCII:
// such a name is refused and said so, and the others are saved.
void SaveRoadTest::wallpapersReachFatAndExfatCards()
{
    QFETCH(int, format);
    QFETCH(bool, opening);
    const auto cardFormat = static_cast<CardFormat>(format);
    if (const std::optional<std::string> why = CardImageUnavailable(cardFormat))
        QSKIP(why->c_str());
    fs::remove(m_card + "MEMSTICK.IND");  // the mount point is empty
    CardImage cardImage(cardFormat, m_dir->file("card.img"), m_card);
    QVERIFY2(cardImage.mounted(), cardImage.error().c_str());
    // The marker makes page 4 choose the card.
    WriteFile(m_card + "MEMSTICK.IND", "");
    const std::string pc = m_dir->file("home/pc");
    fs::create_directories(pc);
    m_settings->writeString(Setting::ExportPcDirName, pc);
    m_settings->writeInt(Setting::ReNameType, 1);
    const mode_t formerMask = umask(077);
    const auto restoreMask = qScopeGuard([formerMask] { umask(formerMask); });
    if (!convertAndChoose(opening))
        return;
    nextTo(4);
    QVERIFY(m_settings->readString(Setting::ExportMsDirName).starts_with(m_card));
    save({});
    cardImage.pull();
    QCOMPARE(m_wizard->currentPage(), 5);
    QTest::keyClick(m_wizard->page(5), Qt::Key_B);
    QCoreApplication::processEvents();
    QTest::mouseClick(m_destination->pcButton(), Qt::LeftButton);
    save({});
    QCOMPARE(m_wizard->currentPage(), 5);
    QVERIFY2(cardImage.mount(), cardImage.error().c_str());

    const std::string extension = opening ? ".opg" : ".bmp";
    const std::string folder = opening ? "MSTOR/USR_OPNG" : "DCIM/HDD_NAVI";
    const std::vector<std::string> all = {"beach" + extension, "old_open" + extension,
                                          "夕焼けの" + extension};
    QCOMPARE(FilesIn(pc), all);
    const bool fat = cardFormat == CardFormat::Fat;
    const std::vector<std::string> onCard(all.begin(), all.end() - (fat ? 1 : 0));
    QCOMPARE(FilesIn(card(folder.c_str())), onCard);
    for (const std::string& name : onCard) {
        QVERIFY2(ReadFile(card(folder.c_str()) + "/" + name) == ReadFile(pc + "/" + name),
                 name.c_str());
    }
    const std::vector<std::string> cardRoot =
        opening ? std::vector<std::string>{"MEMSTICK.IND", "MSTOR"}
                : std::vector<std::string>{"DCIM", "MEMSTICK.IND"};
    QCOMPARE(FilesIn(m_card), cardRoot);
    if (opening)
        verifyOpeningFiles(onCard);
    else
        verifyUserWallpapers(card(folder.c_str()), onCard);
    if (fat) {
        QCOMPARE(m_sink->shown.size(), 1u);
        QCOMPARE(m_sink->shown[0].text, "　" + SystemErrorText(EPERM) +
                                            "　　\n\n　ファイル名：夕焼けの" + extension + "　");
    } else {
        QVERIFY(m_sink->shown.empty());
    }
    QVERIFY(cardImage.unmount());
}

// A card the automounter mounted with code page 437 would hold the Japanese
// name as an alias: the wizard asks before anything is written. Back saves
// nothing; ASCII names save "______.bmp"; mounting again with code page 932
// keeps the name.
void SaveRoadTest::aFatCardThatLosesJapaneseNamesAsksBeforeTheSave()
{
    std::string point;
    for (const char c : m_card.substr(0, m_card.size() - 1))
        point += c == ' ' ? std::string("\\040") : std::string(1, c);
    const auto mounted = [point](const char* codepage) {
        return "40 28 8:17 / " + point +
               " rw,nosuid - vfat /dev/sdz1 rw,uid=1000,codepage=" + codepage +
               ",iocharset=ascii,shortname=mixed,utf8,flush\n";
    };
    m_mountTable = mounted("437");
    m_cards.onRemounted = [this, mounted] { m_mountTable = mounted("932"); };
    if (!convertAndChoose(false))
        return;
    m_settings->writeInt(Setting::ReNameType, 1);
    const QString shown = QStringLiteral("夕焼けの海岸.bmp　→　______~1.BMP");

    SaveDriver* driver = nullptr;
    save({Choose("backButton", shown)}, &driver);
    QCOMPARE(driver->asked, std::vector<std::string>{"codePageQuestion"});
    QCOMPARE(m_wizard->currentPage(), 4);
    QVERIFY(!fs::exists(card("DCIM")));
    QVERIFY(m_sink->shown.empty());

    save({Choose("asciiButton", shown)}, &driver);
    QCOMPARE(driver->asked, std::vector<std::string>{"codePageQuestion"});
    QCOMPARE(m_wizard->currentPage(), 5);
    verifyUserWallpapers(card("DCIM/HDD_NAVI"), {"______.bmp", "beach.bmp", "old_open.bmp"});
    const auto* completion = static_cast<CQL_CompleteDlg*>(m_wizard->page(5));
    QVERIFY(completion->summary()->text().startsWith(
        QStringLiteral("3 枚の壁紙を、メモリーカード（") + QString::fromStdString(m_card)));
    QVERIFY(completion->ejectButton()->isEnabled());

    QTest::keyClick(m_wizard->page(5), Qt::Key_B);
    QCoreApplication::processEvents();
    save({Choose("remountButton", shown), Press(CQL_ReNameDlg::OverwriteAll)}, &driver);
    QCOMPARE(driver->asked, (std::vector<std::string>{"codePageQuestion", "CQL_ReNameDlg"}));
    QCOMPARE(m_cards.calls, std::vector<std::string>{"remount /dev/sdz1 codepage=932"});
    QCOMPARE(m_wizard->currentPage(), 5);
    verifyUserWallpapers(card("DCIM/HDD_NAVI"),
                         {"______.bmp", "beach.bmp", "old_open.bmp", "夕焼けの.bmp"});
    QVERIFY(m_sink->shown.empty());
}

QTEST_MAIN(SaveRoadTest)
#include "saveroad_test.moc"
