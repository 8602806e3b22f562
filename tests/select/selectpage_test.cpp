/*
 * Drives the picture selection page with real widgets over a temporary home folder, alone or
 * inside the wizard. Choosing a folder in the tree fills the list at once and starts a worker,
 * whose thumbnails arrive later through the event loop; that is why some checks follow directly
 * and others wait with QTRY. Settings, makers, thread counts and memory limits must be in place
 * before the folder opens, because opening it starts the run. Where timing matters, a Gate holds
 * the makers until the test has set the scene, and a recording sink and recording jobs take the
 * place of message boxes and conversion.
 */
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "app/cqldlg.h"
#include "app/settingsfile.h"
#include "app/wizardjobs.h"
#include "controls/skins.h"
#include "imaging/cbqeffect.h"
#include "picturefixtures.h"
#include "recordingsink.h"
#include "select/cql_listctrl.h"
#include "select/cql_selectdlg.h"
#include "select/thumbnailhandover.h"
#include "select/thumbnailmaker.h"
#include "tempdir.h"

namespace fs = std::filesystem;

namespace {

// Converts nothing: it keeps the paths of the latest call and reports them all as converted, so
// that the wizard can move on from the selection page.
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

// Looks at direct children only and takes the first match, or gives null when there is none. The
// parent is used unchecked, so it must not be null.
QTreeWidgetItem* ChildNamed(QTreeWidgetItem* parent, const QString& text)
{
    for (int i = 0; i < parent->childCount(); ++i) {
        if (parent->child(i)->text(0) == text)
            return parent->child(i);
    }
    return nullptr;
}

// Thumbnail makers that hold every picture until the gate opens, and count
// the pictures they were given. Makers left running keep the gate's state.
class Gate {
public:
    // The makers of one Gate share a single state, so one call of open lets every thread through.
    ThumbnailMakerFactory makers() const
    {
        return [state = m_state] { return std::make_unique<GatedMaker>(state); };
    }
    void open()
    {
        {
            // Changed under the mutex so that a maker between its check and its sleep can't miss
            // the notify. Nothing closes the gate again, so pictures taken later pass without
            // waiting.
            const std::lock_guard lock(m_state->mutex);
            m_state->open = true;
        }
        m_state->changed.notify_all();
    }
    int entered() const { return m_state->entered; }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool open = false;
        std::atomic<int> entered{0};
    };

    class GatedMaker : public ThumbnailMaker {
    public:
        explicit GatedMaker(std::shared_ptr<State> state)
            : ThumbnailMaker(ThumbnailCache()), m_state(std::move(state))
        {
        }
        std::optional<Dib> Make(const ThumbnailRequest& request) override
        {
            // Counted on arrival, before the wait: a count above zero with the gate closed means
            // that a picture is being held.
            ++m_state->entered;
            {
                std::unique_lock lock(m_state->mutex);
                m_state->changed.wait(lock, [this] { return m_state->open; });
            }
            return ThumbnailMaker::Make(request);
        }

    private:
        std::shared_ptr<State> m_state;
    };

    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// JPEG colours within a small tolerance.
bool IsRed(const QColor& colour)
{
    // The limits are strict: a red of 241 passes and 240 does not, and a green or blue of 15
    // passes and 16 does not.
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
    // Qt Test recognises these two names and calls them before and after each test slot, so no
    // test sees another's folder or settings.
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
    void unreadablePicturesAreMarkedInTheList();
    void theItemsInViewAreMadeFirstAndTheWorkFollowsAScroll();
    void aNewFolderOpensAtItsTop();
    void thumbnailsFarFromTheViewAreLetGoAndComeBack();
    void nextAndSelectAllWorkWhileThumbnailsAreMade();

private:
    void makePictures(const char* folder, int count, RgbQuad colour, int width = 640,
                      int height = 480);
    FolderLocations locations() const;
    void remember(const char* folder);
    std::unique_ptr<CQL_SelectDlg> makePage();
    void makeWizard();
    QTreeWidgetItem* picturesItem(QTreeWidget* tree);
    // The page shown, with folder chosen in the tree.
    std::unique_ptr<CQL_SelectDlg> pageOnFolder(std::unique_ptr<CQL_SelectDlg> page,
                                                const char* folder,
                                                const ThumbnailMakerFactory& makers = {});
    // Tells only that the list isn't expanding, so tests that wait for a page to open ask for the
    // item count as well.
    static bool runEnded(CQL_ListCtrl* list) { return !list->IsExpanding(); }

    std::unique_ptr<TempDir> m_dir;
    std::unique_ptr<SettingsFile> m_settings;
    std::unique_ptr<CBQEffect> m_engine;
    // The wizard gets plain pointers to the sink and the jobs. Both are declared before it and so
    // are destroyed after it.
    std::unique_ptr<RecordingSink> m_sink;
    std::unique_ptr<RecordingJobs> m_jobs;
    std::unique_ptr<CQLDlg> m_wizard;
    // Set by makeWizard alone. cleanup clears it together with the wizard and does not delete it.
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
    // The static path and m_settings name the same ini, so settings reached either way are in one
    // file.
    SettingsFile::setProgramPath(ini);
    m_settings = std::make_unique<SettingsFile>(ini);
    m_engine = std::make_unique<CBQEffect>();
    m_sink = std::make_unique<RecordingSink>();
    m_jobs = std::make_unique<RecordingJobs>();
}

void SelectPageTest::cleanup()
{
    // The wizard goes first, because it points to the sink and jobs and its page was given the
    // engine and settings. The folder goes last, since a closing page still writes its folder to
    // the settings.
    m_wizard.reset();
    m_page = nullptr;
    m_engine.reset();
    m_dir.reset();
}

void SelectPageTest::makePictures(const char* folder, int count, RgbQuad colour, int width,
                                  int height)
{
    // Encoded once and written count times. Numbering from 1000 keeps every name at four digits,
    // so name order matches list order: index 3 is IMG_1003.jpg.
    const std::string jpeg = MakeJpeg(SolidDib(width, height, colour));
    for (int i = 0; i < count; ++i)
        WriteFile(m_dir->file(std::string("home/Pictures/") + folder + "/IMG_" +
                              std::to_string(1000 + i) + ".jpg"),
                  jpeg);
}

FolderLocations SelectPageTest::locations() const
{
    // Every place lies under the temporary folder, the thumbnail cache included, so a test can
    // count cache files knowing that only its own are there.
    FolderLocations places;
    places.homeFolder = m_dir->file("home");
    places.documentsFolder = m_dir->file("home/Documents");
    places.picturesFolder = m_dir->file("home/Pictures");
    // Captured by value, because the function is called after this one has returned.
    const std::string volume = m_dir->file("vol/");
    places.volumes = [volume] { return std::vector<Volume>{{volume, "ローカル ディスク"}}; };
    places.thumbnailsFolder = m_dir->file("cache/thumbnails");
    return places;
}

// Call this before the page is made: the page takes up the remembered folder by itself once the
// event loop runs.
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
    // The wizard's folders end with a slash, unlike those in locations().
    app.dataFolder = m_dir->file("data") + "/";
    app.configFolder = m_dir->file("config") + "/";
    app.cacheFolder = m_dir->file("cache") + "/";
    app.documentsFolder = m_dir->file("home/Documents") + "/";
    app.picturesFolder = m_dir->file("home/Pictures") + "/";
    m_wizard = std::make_unique<CQLDlg>(app);
    // Sink and jobs are in place before the wizard shows, so no message or conversion can go
    // anywhere else.
    m_wizard->setMessageSink(m_sink.get());
    m_wizard->setJobs(m_jobs.get());
    m_page = new CQL_SelectDlg(*m_engine, locations(), *m_settings);
    m_wizard->setSelectionPage(m_page);
    m_wizard->show();
}

QTreeWidgetItem* SelectPageTest::picturesItem(QTreeWidget* tree)
{
    // Null as long as the tree is unfilled, and also when the first top-level item has no such
    // child, so callers can use it to check that the tree is ready.
    if (tree->topLevelItemCount() == 0)
        return nullptr;
    return ChildNamed(tree->topLevelItem(0), QStringLiteral("Pictures"));
}

std::unique_ptr<CQL_SelectDlg> SelectPageTest::pageOnFolder(std::unique_ptr<CQL_SelectDlg> page,
                                                            const char* folder,
                                                            const ThumbnailMakerFactory& makers)
{
    // Takes the page and gives it back, so that a caller can first set threads or memory on it.
    // Calling ShowFolderTree here fills the tree now instead of waiting for the event loop.
    page->show();
    page->ShowFolderTree();
    // QVERIFY leaves by a bare return, which a function with a result can't contain; the lambda
    // gives it a place to return from.
    [&] { QVERIFY(picturesItem(page->tree()) != nullptr); }();
    QTreeWidgetItem* pictures = picturesItem(page->tree());
    pictures->setExpanded(true);
    // The factory must be set before the next line, because choosing the folder starts the worker.
    // An empty one leaves the ordinary makers in use.
    page->list()->Worker().SetMakerFactory(makers);
    page->tree()->setCurrentItem(ChildNamed(pictures, QString::fromUtf8(folder)));
    return page;
}

void SelectPageTest::theRememberedFolderOpensAndItsThumbnailsArrive()
{
    makePictures("B", 3, kBlue);
    remember("B");
    const auto page = makePage();
    QCOMPARE(page->tree()->topLevelItemCount(), 0);  // filled once the page has shown
    QTRY_VERIFY(page->tree()->currentItem() != nullptr);
    QCOMPARE(page->tree()->currentItem()->text(0), QStringLiteral("B"));
    // No waiting here: by the time the tree has its current item, the list is filled. Only the
    // thumbnails come later.
    QCOMPARE(page->pictureCount(), 3);
    QCOMPARE(page->list()->count(), 3);
    QTRY_VERIFY(runEnded(page->list()));
    // The last picture's arrival is waited for separately from the run's end, because the loop
    // below reads pictures without waiting. A 640 by 480 picture fits as 96 by 72, so the middle
    // pixel is always inside it.
    QTRY_VERIFY(page->list()->ItemPicture(2).size() == QSize(96, 96));
    for (int i = 0; i < 3; ++i)
        QVERIFY(IsBlue(page->list()->ItemPicture(i).pixelColor(48, 48)));
}

// The first folder's worker is held in its pictures past the waits of the
// folder change (answered here without the clock), so that it makes
// thumbnails of the first folder after the second folder's items are in
// the list.
void SelectPageTest::anotherFolderWhileThumbnailsArriveNeverShowsTheFirstFoldersPictures()
{
    makePictures("A", 3, kRed);
    makePictures("B", 3, kBlue);
    const auto page = makePage();
    page->ShowFolderTree();
    QVERIFY(picturesItem(page->tree()) != nullptr);
    QTreeWidgetItem* pictures = picturesItem(page->tree());
    pictures->setExpanded(true);

    Gate gate;
    page->list()->Worker().SetMakerFactory(gate.makers());
    // The worker keeps the lambda for as long as the page lives, and the page, declared earlier,
    // outlives this local; sharing the counter keeps it valid until then.
    const auto stopWaits = std::make_shared<int>(0);
    page->list()->Worker().SetStopWait([stopWaits](std::chrono::milliseconds) {
        ++*stopWaits;
        // Every wait is refused, so Stop takes the worker for one that won't end and leaves it
        // behind after two.
        return false;
    });
    page->tree()->setCurrentItem(ChildNamed(pictures, QStringLiteral("A")));
    QCOMPARE(page->list()->count(), 3);
    QVERIFY(page->list()->IsExpanding());
    // The folder must not change before a picture of A is in hand, or there would be no late
    // thumbnail to turn away.
    QTRY_VERIFY(gate.entered() > 0);
    // Only the makers of A are held; B gets ordinary ones and can finish.
    page->list()->Worker().SetMakerFactory({});
    QSignalSpy shown(page->list(), &CQL_ListCtrl::thumbnailShown);
    page->tree()->setCurrentItem(ChildNamed(pictures, QStringLiteral("B")));
    QCOMPARE(*stopWaits, 2);
    QCOMPARE(page->list()->count(), 3);
    // Opened once B's three items are in the list, so that the late results of A carry indexes
    // that exist there too. One that got through would add to the count of three or show up red.
    gate.open();
    QTRY_VERIFY_WITH_TIMEOUT(runEnded(page->list()), 10000);
    QTRY_COMPARE(shown.count(), 3);
    for (int i = 0; i < 3; ++i) {
        const QImage picture = page->list()->ItemPicture(i);
        QVERIFY(!IsRed(picture.pixelColor(48, 48)));
        QVERIFY(IsBlue(picture.pixelColor(48, 48)));
    }
}

void SelectPageTest::labelsKeepTheirExtensionAndAreDrawnWhole()
{
    const std::string jpeg = MakeJpeg(SolidDib(40, 30, kGreen));
    // Far too wide for one cell, so the label has to be shortened, and made of multi-byte
    // characters, so a cut at the wrong byte would leave a replacement character.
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
    // The drawn text has to fit the cell's width less four pixels.
    QVERIFY(metrics.horizontalAdvance(label) <= page->list()->gridSize().width() - 4);
}

void SelectPageTest::itemPathOfABadIndexIsEmpty()
{
    makePictures("B", 2, kBlue);
    remember("B");
    const auto page = makePage();
    QTRY_COMPARE(page->list()->count(), 2);
    // Filled beforehand, so that finding it empty shows that the failed call cleared it.
    std::string path = "left over";
    QCOMPARE(page->list()->GetItemPath(-1, path), 0);
    QCOMPARE(path, std::string());
    path = "left over";
    // With two items, 2 is the first index past the end, as -1 is the last one before the start.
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
    // The clicks below aim at item rectangles, so the list needs its laid-out size.
    page->show();
    QTRY_VERIFY(page->list()->count() == 2 && runEnded(page->list()));
    CQL_ListCtrl* list = page->list();
    QSignalSpy commands(list, &CQL_ListCtrl::command);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(0)).center());
    QCOMPARE(list->GetSelectedCount(), 1);
    QCOMPARE(commands.last().at(0).toInt(), ID_QL_ITEM_CHOSEN);
    // Two items fill only the start of the first row, so a point five pixels from the bottom right
    // corner hits none.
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
            // A close may be queued instead of done within the key press, so pending events run
            // before the wizard is checked.
            QCoreApplication::processEvents();
            QVERIFY(m_wizard->isVisible());
            QCOMPARE(m_wizard->currentPage(), 0);
        }
    }
    // Checked once for all six key presses: none brought up a message or began a conversion.
    QVERIFY(m_sink->shown.empty());
    QVERIFY(m_jobs->converted.empty());
}

void SelectPageTest::keyASelectsEveryThumbnailThroughTheWizardAndNextConverts()
{
    makePictures("B", 4, kBlue);
    remember("B");
    makeWizard();
    // Attached before the event loop first runs and opens the folder, so no change of state is
    // missed. A last state of 0 marks the end of the expansion.
    QSignalSpy states(m_page->list(), &CQL_ListCtrl::listExpandState);
    QTRY_COMPARE(m_page->list()->count(), 4);
    QTRY_VERIFY(!states.isEmpty() && states.last().at(0).toInt() == 0);
    QTRY_VERIFY(!m_wizard->isBusy());
    QVERIFY(m_wizard->button(CQLDlg::Next)->isEnabled());
    // The key goes to the tree, not the list, so the thumbnails can only be selected if the key is
    // passed on.
    QTest::keyClick(m_page->tree(), Qt::Key_A);
    QTRY_COMPARE(m_page->selectedCount(), 4);
    m_wizard->button(CQLDlg::Next)->click();
    QCOMPARE(m_wizard->currentPage(), 1);
    // The paths must reach the jobs in list order, not merely be the same set.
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
    // Wiped, so that the folder read back after the page is gone can only have been written by the
    // page as it closed.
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
    // The events keep only a pointer to this, so it has to live until they are delivered. It is
    // filled anew for the folder drop below.
    QMimeData data;
    data.setUrls(
        {QUrl::fromLocalFile(QString::fromStdString(m_dir->file("home/Pictures/B/IMG_1001.jpg"))),
         QUrl::fromLocalFile(QString::fromStdString(m_dir->file("home/Pictures/B/IMG_1003.jpg")))});
    QDragEnterEvent enter(QPoint(300, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(page.get(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(300, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(page.get(), &drop);
    // Folder, list and selection are all in place when sendEvent returns, so nothing here waits.
    QCOMPARE(page->tree()->currentItem()->text(0), QStringLiteral("B"));
    QCOMPARE(page->list()->count(), 4);
    QCOMPARE(page->selectedCount(), 2);
    // The search starts after the given index, so -1 begins at the top: it finds 1 for
    // IMG_1001.jpg, then 3 for IMG_1003.jpg.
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
        // The third record names a file that is never written; it is the failure at which loading
        // stops.
        if (i < 2)
            QVERIFY(QImage(92, 48, QImage::Format_RGB32).save(QString::fromStdString(path), "BMP"));
        records[static_cast<std::size_t>(i)].SetPath(path);
    }
    CQL_ListCtrl list(*m_settings);
    // Returns 0 because of the missing file, yet the two pictures before it stay loaded and are
    // shown.
    QCOMPARE(list.LoadStampImages(records), 0);
    QCOMPARE(list.ShowStamps(), 1);
    QCOMPARE(list.GetKind(), LK_STAMP);
    QCOMPARE(list.count(), 2);
    // Parts are labelled without their extension, whereas pictures of a folder keep it.
    QCOMPARE(list.item(0)->text(), QStringLiteral("part0"));
    QCOMPARE(list.GetSelectedCount(), 1);
    // Asking for previews while parts are shown changes nothing; the kind moves on only with
    // ShowPreviews.
    list.SetKind(LK_PREVIEW);
    QCOMPARE(list.GetKind(), LK_STAMP);
    std::string path;
    QCOMPARE(list.GetCurrentPath(path), 0);
    QCOMPARE(path, m_dir->file("part0.bmp"));

    m_settings->writeInt(Setting::FormerNo, 0);
    // Starts at 1, so that the 0 read back below shows that ShowPreviews wrote it.
    m_settings->writeInt(Setting::SelectedImage, 1);
    // Without the missing file every record loads, and the call returns 1.
    records.pop_back();
    QCOMPARE(list.LoadPreviewImages(records), 1);
    QCOMPARE(list.ShowPreviews(), 1);
    QCOMPARE(list.GetKind(), LK_PREVIEW);
    QCOMPARE(m_settings->readInt(Setting::SelectedImage), 0);
    QVERIFY(list.item(0)->isSelected());
}

// A truncated JPEG and a text file with a picture's name are marked as
// unreadable, with a tool tip saying so; the readable one shows itself.
void SelectPageTest::unreadablePicturesAreMarkedInTheList()
{
    const std::string jpeg = MakeJpeg(SolidDib(64, 48, kBlue));
    // Half the bytes keep the start of a JPEG but not all of its data. By name the order is
    // broken, fake, good, which gives the indexes 0, 1 and 2 below.
    WriteFile(m_dir->file("home/Pictures/B/broken.jpg"), jpeg.substr(0, jpeg.size() / 2));
    WriteFile(m_dir->file("home/Pictures/B/fake.jpg"), "a text, not a picture");
    WriteFile(m_dir->file("home/Pictures/B/good.jpg"), jpeg);
    remember("B");
    const auto page = makePage();
    QTRY_VERIFY(page->list()->count() == 3 && runEnded(page->list()));
    CQL_ListCtrl* list = page->list();
    QCOMPARE(list->item(0)->text(), QStringLiteral("broken.jpg"));
    const QImage mark = list->ItemPicture(0);
    QVERIFY(list->IsUnreadable(0));
    QVERIFY(list->IsUnreadable(1));
    QVERIFY(!list->IsUnreadable(2));
    QCOMPARE(list->ItemPicture(1), mark);
    // The placeholder goes through the same margin step before the comparison, since otherwise the
    // two would differ by their margins alone.
    QVERIFY(mark != ThumbnailHandOver::SeeThroughMargin(Skins::picture(Skins::placeholderId())));
    QCOMPARE(list->item(1)->toolTip(), QStringLiteral("この画像は読み込めません。"));
    QVERIFY(list->item(2)->toolTip().isEmpty());
    QVERIFY(IsBlue(list->ItemPicture(2).pixelColor(48, 48)));
    // Unreadable pictures count as loaded too; without them the count could never reach the total.
    QCOMPARE(list->LoadedCount(), 3);
}

// The items in view are made first; after a jump to the end, the end's
// items come before anything else (but the picture already in hand), then
// those nearest them. One thread, so that pictures arrive as they are taken.
void SelectPageTest::theItemsInViewAreMadeFirstAndTheWorkFollowsAScroll()
{
    makePictures("B", 120, kBlue, 32, 24);
    Gate gate;
    auto page = makePage();
    // Set before the folder is chosen, since the run starts right there.
    page->list()->Worker().SetThreads(1);
    page = pageOnFolder(std::move(page), "B", gate.makers());
    CQL_ListCtrl* list = page->list();
    QCOMPARE(list->count(), 120);
    const auto [first, last] = list->VisibleItems();
    QCOMPARE(first, 0);
    // At least four items in view make the order worth checking, and fewer than 60 keep the view
    // at the bottom apart from the one at the top.
    QVERIFY(last >= 3 && last < 60);
    QCOMPARE(list->indexAt(QPoint(1, 1)).row(), first);
    QVERIFY(list->viewport()->rect().intersects(list->visualItemRect(list->item(last))));
    QVERIFY(!list->viewport()->rect().intersects(list->visualItemRect(list->item(last + 1))));

    // The only thread has to be holding item 0 before the scroll. That picture can't be put back,
    // so it comes first in the expected order.
    QTRY_COMPARE(gate.entered(), 1);
    list->scrollToBottom();
    const auto [end, endLast] = list->VisibleItems();
    QCOMPARE(endLast, 119);
    QVERIFY(list->viewport()->rect().intersects(list->visualItemRect(list->item(end))));
    QVERIFY(!list->viewport()->rect().intersects(list->visualItemRect(list->item(end - 1))));

    QSignalSpy shown(list, &CQL_ListCtrl::thumbnailShown);
    gate.open();
    QTRY_VERIFY(runEnded(list));
    // If the last view began at 100, the order would be 0, then 100 to 119, then 99 and 98: 23
    // entries. Only that many arrivals are compared, and the rest may follow in any order.
    QList<int> expected = {0};
    for (int i = end; i <= endLast; ++i)
        expected.append(i);
    expected.append({end - 1, end - 2});
    QList<int> order;
    for (const QList<QVariant>& arguments : shown.mid(0, expected.size()))
        order.append(arguments.at(0).toInt());
    QCOMPARE(order, expected);
}

// A folder chosen after scrolling down another opens at its top.
void SelectPageTest::aNewFolderOpensAtItsTop()
{
    makePictures("A", 80, kRed, 16, 16);
    makePictures("B", 80, kBlue, 16, 16);
    const auto page = pageOnFolder(makePage(), "A");
    QTRY_VERIFY(runEnded(page->list()));
    page->list()->scrollToBottom();
    // Makes sure that the list had really moved, as otherwise the 0 below would prove nothing.
    QVERIFY(page->list()->verticalScrollBar()->value() > 0);
    page->tree()->setCurrentItem(ChildNamed(picturesItem(page->tree()), QStringLiteral("B")));
    QCOMPARE(page->list()->verticalScrollBar()->value(), 0);
    QCOMPARE(page->list()->VisibleItems().first, 0);
    QTRY_VERIFY(runEnded(page->list()));
    QVERIFY(page->list()->HasThumbnail(0));
}

// With room for few thumbnails, those far from the view are let go once
// made, and made again when they come back into view; each was written to
// the desktop's thumbnail cache once.
void SelectPageTest::thumbnailsFarFromTheViewAreLetGoAndComeBack()
{
    makePictures("B", 150, kBlue, 32, 24);
    auto page = makePage();
    // So small a limit leaves only the thumbnails around the view. It has to be set before the
    // folder opens and its run begins.
    page->list()->SetKeptMemory(1);
    page = pageOnFolder(std::move(page), "B");
    CQL_ListCtrl* list = page->list();
    QTRY_VERIFY(runEnded(list));
    const auto [first, last] = list->VisibleItems();
    // Two more views beyond the last visible item are kept. With items 0 to 14 in view, that is 14
    // + 2 * 15 = 44: items 0 to 44 stay and 45 to 149 are let go.
    const int kept = last + 2 * (last - first + 1);
    QTRY_VERIFY(list->HasThumbnail(kept));
    for (int i = 0; i < list->count(); ++i)
        QCOMPARE(list->HasThumbnail(i), i <= kept);
    // One cache file for each picture, including those whose thumbnails the list no longer holds.
    QCOMPARE(std::distance(fs::directory_iterator(m_dir->file("cache/thumbnails/normal")),
                           fs::directory_iterator()),
             150);

    list->scrollToBottom();
    // The letting go happens within the scroll itself, so it is checked at once, while the return
    // of the items at the end is waited for.
    QVERIFY(!list->HasThumbnail(0));
    const auto [end, endLast] = list->VisibleItems();
    QTRY_VERIFY(list->HasThumbnail(end) && list->HasThumbnail(endLast));
    QVERIFY(IsBlue(list->ItemPicture(endLast).pixelColor(48, 48)));
    // Bringing thumbnails back is not a new run, so the list doesn't count as expanding.
    QVERIFY(!list->IsExpanding());
}

// While the thumbnails are still being made, select-all and Next act, the
// page says how many are done, and the thumbnails wait for the conversion.
void SelectPageTest::nextAndSelectAllWorkWhileThumbnailsAreMade()
{
    makePictures("B", 30, kBlue, 32, 24);
    remember("B");
    Gate gate;
    makeWizard();
    // Still in time after show: the folder opens only when the event loop runs, which first
    // happens in the wait below.
    m_page->list()->Worker().SetMakerFactory(gate.makers());
    QTRY_VERIFY(m_page->list()->count() == 30 && gate.entered() > 0);
    QVERIFY(m_page->list()->IsExpanding());
    QTRY_VERIFY(m_page->loadProgress()->isVisible());
    // The closed gate keeps the count at 0 of 30, so the text can be compared exactly.
    QCOMPARE(m_page->loadProgress()->text(), QStringLiteral("サムネイルを作成しています　0 ／ 30"));
    QVERIFY(m_wizard->button(CQLDlg::SelectAll)->isEnabled());
    m_wizard->button(CQLDlg::SelectAll)->click();
    QCOMPARE(m_page->selectedCount(), 30);
    QVERIFY(m_wizard->button(CQLDlg::Next)->isEnabled());
    m_wizard->button(CQLDlg::Next)->click();
    QCOMPARE(m_wizard->currentPage(), 1);
    // The conversion got all 30 paths before a single thumbnail was made, since the gate opens
    // only below.
    QCOMPARE(m_jobs->converted.size(), 30u);
    gate.open();
    QTRY_VERIFY(!m_page->list()->IsExpanding());
    QVERIFY(!m_page->loadProgress()->isVisible());
    QCOMPARE(m_page->list()->LoadedCount(), 30);
}

// The moc output is included here because the class with Q_OBJECT is defined in this source file
// and not in a header.
QTEST_MAIN(SelectPageTest)
#include "selectpage_test.moc"
