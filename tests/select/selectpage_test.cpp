#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>
#include <future>
#include <thread>

#include "app/cqldlg.h"
#include "app/settingsfile.h"
#include "app/wizardjobs.h"
#include "imaging/cbqeffect.h"
#include "picturefixtures.h"
#include "recordingsink.h"
#include "select/cql_listctrl.h"
#include "select/cql_selectdlg.h"
#include "tempdir.h"

namespace fs = std::filesystem;

namespace {

class RecordingJobs : public WizardJobs {
public:
    ConversionResult convert(const std::vector<std::string>& paths) override
    {
        converted = paths;
        ConversionResult result;
        result.converted = static_cast<int>(paths.size());
        return result;
    }
    std::vector<std::string> converted;
};

QTreeWidgetItem* ChildNamed(QTreeWidgetItem* parent, const QString& text)
{
    for (int i = 0; i < parent->childCount(); ++i) {
        if (parent->child(i)->text(0) == text)
            return parent->child(i);
    }
    return nullptr;
}

// JPEG colours within a small tolerance.
bool IsRed(const QColor& colour)
{
    return colour.red() > 240 && colour.green() < 16 && colour.blue() < 16;
}

bool IsBlue(const QColor& colour)
{
    return colour.blue() > 240 && colour.red() < 16 && colour.green() < 16;
}

}  // namespace

class SelectPageTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void theRememberedFolderOpensAndItsThumbnailsArrive();
    void anotherFolderWhileThumbnailsArriveNeverShowsTheFirstFoldersPictures();
    void labelsKeepTheirExtensionAndAreDrawnWhole();
    void itemPathOfABadIndexIsEmpty();
    void clickingEmptySpaceDeselectsAndReportsIt();
    void enterAndEscapeOnThePageCloseNothing();
    void keyASelectsEveryThumbnailThroughTheWizardAndNextConverts();
    void leavingThePageWritesTheFolderOnceMore();
    void droppedPhotosOpenTheirFolderAndAreSelected();
    void partsAndPreviewsLoadFromBitmapsUpToTheFirstFailure();

private:
    void makePictures(const char* folder, int count, RgbQuad colour, int width = 640,
                      int height = 480);
    FolderLocations locations() const;
    void remember(const char* folder);
    std::unique_ptr<CQL_SelectDlg> makePage();
    void makeWizard();
    QTreeWidgetItem* picturesItem(QTreeWidget* tree);
    static bool runEnded(CQL_ListCtrl* list) { return !list->IsExpanding(); }

    std::unique_ptr<TempDir> m_dir;
    std::unique_ptr<SettingsFile> m_settings;
    std::unique_ptr<CBQEffect> m_engine;
    std::unique_ptr<RecordingSink> m_sink;
    std::unique_ptr<RecordingJobs> m_jobs;
    std::unique_ptr<CQLDlg> m_wizard;
    CQL_SelectDlg* m_page = nullptr;
};

void SelectPageTest::init()
{
    m_dir = std::make_unique<TempDir>();
    for (const char* folder :
         {"home/Pictures/A", "home/Pictures/B", "home/Documents", "vol", "config", "cache", "data"})
        fs::create_directories(m_dir->path() / folder);
    WriteFile(m_dir->file("data/Quillane_h.pdf"), "%PDF-1.4\n");
    const std::string ini = m_dir->file("config/Quillane.ini");
    SettingsFile::setProgramPath(ini);
    m_settings = std::make_unique<SettingsFile>(ini);
    m_engine = std::make_unique<CBQEffect>();
    m_sink = std::make_unique<RecordingSink>();
    m_jobs = std::make_unique<RecordingJobs>();
}

void SelectPageTest::cleanup()
{
    m_wizard.reset();
    m_page = nullptr;
    m_engine.reset();
    m_dir.reset();
}

void SelectPageTest::makePictures(const char* folder, int count, RgbQuad colour, int width,
                                  int height)
{
    const std::string jpeg = MakeJpeg(SolidDib(width, height, colour));
    for (int i = 0; i < count; ++i)
        WriteFile(m_dir->file(std::string("home/Pictures/") + folder + "/IMG_" +
                              std::to_string(1000 + i) + ".jpg"),
                  jpeg);
}

FolderLocations SelectPageTest::locations() const
{
    FolderLocations places;
    places.homeFolder = m_dir->file("home");
    places.documentsFolder = m_dir->file("home/Documents");
    places.picturesFolder = m_dir->file("home/Pictures");
    const std::string volume = m_dir->file("vol/");
    places.volumes = [volume] { return std::vector<Volume>{{volume, "ローカル ディスク"}}; };
    return places;
}

void SelectPageTest::remember(const char* folder)
{
    m_settings->writeString(Setting::LatestOpenDirectory,
                            m_dir->file(std::string("home/Pictures/") + folder));
    m_settings->writeString(Setting::LatestOpenFolderName, folder);
    m_settings->writeInt(Setting::LatestOpenDirAttr, 0x20);
}

std::unique_ptr<CQL_SelectDlg> SelectPageTest::makePage()
{
    return std::make_unique<CQL_SelectDlg>(*m_engine, locations(), *m_settings);
}

void SelectPageTest::makeWizard()
{
    AppLocations app;
    app.dataFolder = m_dir->file("data") + "/";
    app.configFolder = m_dir->file("config") + "/";
    app.cacheFolder = m_dir->file("cache") + "/";
    app.documentsFolder = m_dir->file("home/Documents") + "/";
    app.picturesFolder = m_dir->file("home/Pictures") + "/";
    m_wizard = std::make_unique<CQLDlg>(app);
    m_wizard->setMessageSink(m_sink.get());
    m_wizard->setJobs(m_jobs.get());
    m_page = new CQL_SelectDlg(*m_engine, locations(), *m_settings);
    m_wizard->setSelectionPage(m_page);
    m_wizard->show();
}

QTreeWidgetItem* SelectPageTest::picturesItem(QTreeWidget* tree)
{
    if (tree->topLevelItemCount() == 0)
        return nullptr;
    return ChildNamed(tree->topLevelItem(0), QStringLiteral("Pictures"));
}

void SelectPageTest::theRememberedFolderOpensAndItsThumbnailsArrive()
{
    makePictures("B", 3, kBlue);
    remember("B");
    const auto page = makePage();
    QCOMPARE(page->tree()->topLevelItemCount(), 0);  // filled once the page has shown
    QTRY_VERIFY(page->tree()->currentItem() != nullptr);
    QCOMPARE(page->tree()->currentItem()->text(0), QStringLiteral("B"));
    QCOMPARE(page->pictureCount(), 3);
    QCOMPARE(page->list()->count(), 3);
    QTRY_VERIFY(runEnded(page->list()));
    QTRY_VERIFY(page->list()->ItemPicture(2).size() == QSize(96, 96));
    for (int i = 0; i < 3; ++i)
        QVERIFY(IsBlue(page->list()->ItemPicture(i).pixelColor(48, 48)));
}

// The first folder's worker is held in the engine past the two seconds
// the folder change waits for it, so that it makes a thumbnail of the first
// folder after the second folder's items are in the list.
void SelectPageTest::anotherFolderWhileThumbnailsArriveNeverShowsTheFirstFoldersPictures()
{
    makePictures("A", 3, kRed);
    makePictures("B", 3, kBlue);
    const auto page = makePage();
    QTRY_VERIFY(picturesItem(page->tree()) != nullptr);
    QTreeWidgetItem* pictures = picturesItem(page->tree());
    pictures->setExpanded(true);

    std::promise<void> held;
    std::jthread holder([this, &held] {
        const auto lock = m_engine->Lock();
        held.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    });
    held.get_future().wait();
    page->tree()->setCurrentItem(ChildNamed(pictures, QStringLiteral("A")));
    QCOMPARE(page->list()->count(), 3);
    QVERIFY(page->list()->IsExpanding());
    // Time for the worker to reach the engine with its first picture.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    QSignalSpy shown(page->list(), &CQL_ListCtrl::thumbnailShown);
    page->tree()->setCurrentItem(ChildNamed(pictures, QStringLiteral("B")));
    QCOMPARE(page->list()->count(), 3);
    QTRY_VERIFY_WITH_TIMEOUT(runEnded(page->list()), 10000);
    holder.join();
    QTest::qWait(300);
    QCOMPARE(shown.count(), 3);
    for (int i = 0; i < 3; ++i) {
        const QImage picture = page->list()->ItemPicture(i);
        QVERIFY(!IsRed(picture.pixelColor(48, 48)));
        QVERIFY(IsBlue(picture.pixelColor(48, 48)));
    }
}

void SelectPageTest::labelsKeepTheirExtensionAndAreDrawnWhole()
{
    const std::string jpeg = MakeJpeg(SolidDib(40, 30, kGreen));
    const std::string wide = "旅行の写真_とても長いファイル名_2024年夏休み_北海道.jpg";
    WriteFile(m_dir->file("home/Pictures/B/" + wide), jpeg);
    remember("B");
    const auto page = makePage();
    QTRY_COMPARE(page->list()->count(), 1);
    const QString label = page->list()->DrawnLabel(0);
    QVERIFY(label.endsWith(QStringLiteral(".jpg")));
    QVERIFY(label.size() < QString::fromStdString(wide).size());
    QVERIFY(!label.contains(QChar::ReplacementCharacter));
    const QFontMetrics metrics(page->list()->font());
    QVERIFY(metrics.horizontalAdvance(label) <= page->list()->gridSize().width() - 4);
}

void SelectPageTest::itemPathOfABadIndexIsEmpty()
{
    makePictures("B", 2, kBlue);
    remember("B");
    const auto page = makePage();
    QTRY_COMPARE(page->list()->count(), 2);
    std::string path = "left over";
    QCOMPARE(page->list()->GetItemPath(-1, path), 0);
    QCOMPARE(path, std::string());
    path = "left over";
    QCOMPARE(page->list()->GetItemPath(2, path), 0);
    QCOMPARE(path, std::string());
    QVERIFY(page->picturePath(1, path));
    QCOMPARE(path, m_dir->file("home/Pictures/B/IMG_1001.jpg"));
}

void SelectPageTest::clickingEmptySpaceDeselectsAndReportsIt()
{
    makePictures("B", 2, kBlue);
    remember("B");
    const auto page = makePage();
    page->show();
    QTRY_VERIFY(page->list()->count() == 2 && runEnded(page->list()));
    CQL_ListCtrl* list = page->list();
    QSignalSpy commands(list, &CQL_ListCtrl::command);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(0)).center());
    QCOMPARE(list->GetSelectedCount(), 1);
    QCOMPARE(commands.last().at(0).toInt(), ID_QL_ITEM_CHOSEN);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      QPoint(list->viewport()->width() - 5, list->viewport()->height() - 5));
    QCOMPARE(list->GetSelectedCount(), 0);
    QCOMPARE(commands.last().at(0).toInt(), ID_QL_CLICK_EMPTY);
    // The former current item was item 0: the list is redrawn as a whole.
    QCOMPARE(commands.at(commands.size() - 2).at(0).toInt(), ID_QL_REDRAW_LIST);
}

void SelectPageTest::enterAndEscapeOnThePageCloseNothing()
{
    makePictures("B", 2, kBlue);
    remember("B");
    makeWizard();
    QTRY_COMPARE(m_page->list()->count(), 2);
    for (QWidget* target :
         {static_cast<QWidget*>(m_page->tree()), static_cast<QWidget*>(m_page->list())}) {
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            QTest::keyClick(target, key);
            QCoreApplication::processEvents();
            QVERIFY(m_wizard->isVisible());
            QCOMPARE(m_wizard->currentPage(), 0);
        }
    }
    QVERIFY(m_sink->shown.empty());
    QVERIFY(m_jobs->converted.empty());
}

void SelectPageTest::keyASelectsEveryThumbnailThroughTheWizardAndNextConverts()
{
    makePictures("B", 4, kBlue);
    remember("B");
    makeWizard();
    QSignalSpy states(m_page->list(), &CQL_ListCtrl::listExpandState);
    QTRY_COMPARE(m_page->list()->count(), 4);
    QTRY_VERIFY(!states.isEmpty() && states.last().at(0).toInt() == 0);
    QTRY_VERIFY(!m_wizard->isBusy());
    QVERIFY(m_wizard->button(CQLDlg::Next)->isEnabled());
    QTest::keyClick(m_page->tree(), Qt::Key_A);
    QTRY_COMPARE(m_page->selectedCount(), 4);
    m_wizard->button(CQLDlg::Next)->click();
    QCOMPARE(m_wizard->currentPage(), 1);
    std::vector<std::string> expected;
    for (int i = 0; i < 4; ++i)
        expected.push_back(m_dir->file("home/Pictures/B/IMG_" + std::to_string(1000 + i) + ".jpg"));
    QCOMPARE(m_jobs->converted, expected);
}

void SelectPageTest::leavingThePageWritesTheFolderOnceMore()
{
    makePictures("B", 1, kBlue);
    remember("B");
    auto page = makePage();
    QTRY_COMPARE(page->list()->count(), 1);
    m_settings->writeString(Setting::LatestOpenDirectory, "");
    page.reset();
    QCOMPARE(m_settings->readString(Setting::LatestOpenDirectory), m_dir->file("home/Pictures/B"));
    QCOMPARE(m_settings->readString(Setting::LatestOpenFolderName), std::string("B"));
}

void SelectPageTest::droppedPhotosOpenTheirFolderAndAreSelected()
{
    makePictures("A", 1, kRed);
    makePictures("B", 4, kBlue);
    remember("A");
    const auto page = makePage();
    QTRY_COMPARE(page->list()->count(), 1);
    QMimeData data;
    data.setUrls(
        {QUrl::fromLocalFile(QString::fromStdString(m_dir->file("home/Pictures/B/IMG_1001.jpg"))),
         QUrl::fromLocalFile(QString::fromStdString(m_dir->file("home/Pictures/B/IMG_1003.jpg")))});
    QDragEnterEvent enter(QPoint(300, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(page.get(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(300, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(page.get(), &drop);
    QCOMPARE(page->tree()->currentItem()->text(0), QStringLiteral("B"));
    QCOMPARE(page->list()->count(), 4);
    QCOMPARE(page->selectedCount(), 2);
    QCOMPARE(page->nextSelected(-1), 1);
    QCOMPARE(page->nextSelected(1), 3);

    // A dropped folder opens without selecting anything.
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(m_dir->file("home/Pictures/A")))});
    QDragEnterEvent folderEnter(QPoint(300, 100), Qt::CopyAction, &data, Qt::LeftButton,
                                Qt::NoModifier);
    QCoreApplication::sendEvent(page.get(), &folderEnter);
    QDropEvent folderDrop(QPointF(300, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(page.get(), &folderDrop);
    QCOMPARE(page->tree()->currentItem()->text(0), QStringLiteral("A"));
    QCOMPARE(page->list()->count(), 1);
    QCOMPARE(page->selectedCount(), 0);
}

void SelectPageTest::partsAndPreviewsLoadFromBitmapsUpToTheFirstFailure()
{
    std::vector<CImgFileInf> records(3);
    for (int i = 0; i < 3; ++i) {
        const std::string path = m_dir->file("part" + std::to_string(i) + ".bmp");
        if (i < 2)
            QVERIFY(QImage(92, 48, QImage::Format_RGB32).save(QString::fromStdString(path), "BMP"));
        records[static_cast<std::size_t>(i)].SetPath(path);
    }
    CQL_ListCtrl list(*m_engine, *m_settings);
    QCOMPARE(list.LoadStampImages(records), 0);
    QCOMPARE(list.ShowStamps(), 1);
    QCOMPARE(list.GetKind(), LK_STAMP);
    QCOMPARE(list.count(), 2);
    QCOMPARE(list.item(0)->text(), QStringLiteral("part0"));
    QCOMPARE(list.GetSelectedCount(), 1);
    list.SetKind(LK_PREVIEW);
    QCOMPARE(list.GetKind(), LK_STAMP);
    std::string path;
    QCOMPARE(list.GetCurrentPath(path), 0);
    QCOMPARE(path, m_dir->file("part0.bmp"));

    m_settings->writeInt(Setting::FormerNo, 0);
    m_settings->writeInt(Setting::SelectedImage, 1);
    records.pop_back();
    QCOMPARE(list.LoadPreviewImages(records), 1);
    QCOMPARE(list.ShowPreviews(), 1);
    QCOMPARE(list.GetKind(), LK_PREVIEW);
    QCOMPARE(m_settings->readInt(Setting::SelectedImage), 0);
    QVERIFY(list.item(0)->isSelected());
}

QTEST_MAIN(SelectPageTest)
#include "selectpage_test.moc"
