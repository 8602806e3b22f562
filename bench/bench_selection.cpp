// bench_selection FOLDER: opens FOLDER on the selection page (headless) and
// measures, in one run: the time from the folder's selection to the first
// thumbnail shown and to the last, the floor (one 1/8-scale decode of every
// picture, file reading included), the longest stall of the interface
// thread while the thumbnails arrive, and the peak memory of the process.
// The last line reads
//   first N ms, last N ms, floor N ms, stall N ms, peak N MiB
//
// bench_selection --large FOLDER: a large folder in the wizard, with the
// desktop's thumbnail cache in a fresh folder. Measures the time from the
// folder's choice to the first thumbnail and to every thumbnail of the
// first screen; from a jump to the end to every thumbnail of that screen;
// from select-all and Next, pressed while thumbnails load, to the
// conversion's progress dialog (then cancelled); once the whole folder has
// loaded, the first screen on a second visit (from the cache); the longest
// stall of the interface thread through all of it; the peak memory. The
// last line reads
//   first N ms, visible N ms, scrolled N ms, next N ms, cached N ms, stall N ms, peak N MiB
#include <sys/resource.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "app/cql_previewdlg.h"
#include "app/cqldlg.h"
#include "app/dialogjobs.h"
#include "app/settingsfile.h"
#include "imaging/cbqeffect.h"
#include "imaging/jpegcodec.h"
#include "platform/applocations.h"
#include "select/cql_listctrl.h"
#include "select/cql_selectdlg.h"
#include "util/fileutil.h"
#include "util/pathutil.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTickInterval = 2;

// Milliseconds of one 1/8-scale decode of every JPEG of the folder.
double DecodeFloor(const fs::path& folder)
{
    QElapsedTimer clock;
    clock.start();
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const auto bytes = ReadFileBytes(entry.path().string(), 1u << 30);
        Dib picture;
        if (bytes)
            DecodeJpeg(*bytes, 8, picture);
    }
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

QTreeWidgetItem* FindItem(QTreeWidgetItem* parent, const QString& text)
{
    for (int i = 0; parent && i < parent->childCount(); ++i) {
        if (parent->child(i)->text(0) == text)
            return parent->child(i);
    }
    return nullptr;
}

QString NameOf(const fs::path& path)
{
    return QString::fromStdString(path.filename().string());
}

double PeakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// A clock from the folder's choice, and the longest stall of the interface
// thread: the largest delay of a timer ticking every few milliseconds.
class StallWatch {
public:
    StallWatch()
    {
        QObject::connect(&m_ticks, &QTimer::timeout, [this] {
            const double time = now();
            m_stall = std::max(m_stall, time - m_lastTick - kTickInterval);
            m_lastTick = time;
        });
    }
    void start()
    {
        m_clock.start();
        m_ticks.start(kTickInterval);
        m_lastTick = now();
    }
    void stop() { m_ticks.stop(); }
    double now() const { return static_cast<double>(m_clock.nsecsElapsed()) / 1e6; }
    double stall() const { return m_stall; }

private:
    QElapsedTimer m_clock;
    QTimer m_ticks;
    double m_stall = 0;
    double m_lastTick = 0;
};

// Calls then once the tree has been filled, as a user would wait for it.
void AfterTheTree(QTreeWidget* tree, const std::function<void()>& then)
{
    QTimer::singleShot(1000, [tree, then] {
        if (tree->topLevelItemCount() == 0) {
            std::fputs("the folder tree is empty\n", stderr);
            QCoreApplication::exit(1);
            return;
        }
        then();
    });
}

// The folder's item in the tree, under its parent folder (a child of the
// tree's root); its parent expanded.
QTreeWidgetItem* FolderItemOf(QTreeWidget* tree, const fs::path& folder)
{
    QTreeWidgetItem* parent = FindItem(tree->topLevelItem(0), NameOf(folder.parent_path()));
    if (parent)
        parent->setExpanded(true);
    return FindItem(parent, NameOf(folder));
}

int RunCount(QApplication& app, const fs::path& folder)
{
    const double floor = DecodeFloor(folder);
    const fs::path home =
        fs::temp_directory_path() / ("quillane-bench-" + std::to_string(getpid()));
    fs::create_directories(home);
    SettingsFile settings((home / "Quillane.ini").string());
    FolderLocations places;
    places.picturesFolder = folder.parent_path().string();
    places.volumes = [] { return std::vector<Volume>{{"/", "ローカル ディスク"}}; };

    CBQEffect engine;
    CQL_SelectDlg page(engine, places, settings);
    page.show();
    CQL_ListCtrl* list = page.list();

    StallWatch watch;
    double first = -1, last = -1;
    int shown = 0;
    QObject::connect(list, &CQL_ListCtrl::thumbnailShown, [&](int) {
        if (first < 0)
            first = watch.now();
        last = watch.now();
        ++shown;
    });
    QObject::connect(list, &CQL_ListCtrl::listExpandState, [&](int state) {
        if (state == 0)
            app.quit();
    });
    AfterTheTree(page.tree(), [&] {
        QTreeWidgetItem* target = FolderItemOf(page.tree(), folder);
        if (!target) {
            std::fputs("the folder is not in the tree\n", stderr);
            app.exit(1);
            return;
        }
        watch.start();
        page.tree()->setCurrentItem(target);
    });
    const int status = app.exec();
    watch.stop();
    fs::remove_all(home);
    if (status != 0 || shown == 0)
        return 1;
    std::printf("thumbnails shown: %d of %d\n", shown, list->count());
    std::printf("first %.0f ms, last %.0f ms, floor %.0f ms, stall %.0f ms, peak %.0f MiB\n", first,
                last, floor, watch.stall(), PeakMiB());
    return 0;
}

// The steps of the large run, each started by the end of the one before.
class LargeRun : public QObject {
public:
    LargeRun(CQLDlg& wizard, CQL_SelectDlg& page, fs::path folder)
        : m_wizard(wizard), m_page(page), m_list(*page.list()), m_folder(std::move(folder))
    {
        connect(&m_list, &CQL_ListCtrl::thumbnailShown, this, [this](int) { onThumbnail(); });
        connect(&m_list, &CQL_ListCtrl::listExpandState, this, [this](int state) {
            if (state == 0 && m_step == Step::Loading)
                revisit();
        });
        qApp->installEventFilter(this);
    }

    void open()
    {
        m_step = Step::Opening;
        m_watch.start();
        m_since = m_watch.now();
        m_page.tree()->setCurrentItem(FolderItemOf(m_page.tree(), m_folder));
    }

    bool done() const { return m_step == Step::Done; }
    void print() const
    {
        std::printf("thumbnails made: %d of %d\n", m_list.LoadedCount(), m_list.count());
        std::printf(
            "first %.0f ms, visible %.0f ms, scrolled %.0f ms, next %.0f ms, cached %.0f "
            "ms, stall %.0f ms, peak %.0f MiB\n",
            m_first, m_visible, m_scrolled, m_next, m_cached, m_watch.stall(), PeakMiB());
    }

protected:
    // The conversion's progress dialog: its showing ends the measure of
    // Next, and it is cancelled at once.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_step == Step::Converting && event->type() == QEvent::Show &&
            qobject_cast<CQL_PreviewDlg*>(watched)) {
            m_next = m_watch.now() - m_since;
            m_step = Step::Loading;
            auto* dialog = static_cast<CQL_PreviewDlg*>(watched);
            QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
        }
        return false;
    }

private:
    enum class Step { Opening, Scrolling, Converting, Loading, Revisiting, Done };

    bool screenShown() const
    {
        const auto [first, last] = m_list.VisibleItems();
        for (int i = first; i <= last; ++i) {
            if (!m_list.HasThumbnail(i))
                return false;
        }
        return last >= first;
    }

    void onThumbnail()
    {
        const double elapsed = m_watch.now() - m_since;
        if (m_step == Step::Opening && m_first < 0)
            m_first = elapsed;
        if (!screenShown())
            return;
        switch (m_step) {
            case Step::Opening:
                m_visible = elapsed;
                m_step = Step::Scrolling;
                QTimer::singleShot(0, this, [this] { scroll(); });
                break;
            case Step::Scrolling:
                m_scrolled = elapsed;
                m_step = Step::Converting;
                QTimer::singleShot(0, this, [this] { convert(); });
                break;
            case Step::Revisiting:
                m_cached = elapsed;
                m_step = Step::Done;
                QTimer::singleShot(0, qApp, &QCoreApplication::quit);
                break;
            default:
                break;
        }
    }

    void scroll()
    {
        m_since = m_watch.now();
        m_list.scrollToBottom();
    }

    // Select-all and Next while the thumbnails load; after the cancelled
    // conversion, back to the selection page, where the load goes on.
    void convert()
    {
        m_since = m_watch.now();
        m_wizard.button(CQLDlg::SelectAll)->click();
        m_wizard.button(CQLDlg::Next)->click();
        m_wizard.button(CQLDlg::Back)->click();
        if (!m_list.IsExpanding() && m_step == Step::Loading)
            revisit();
    }

    // Another folder, then the large one again: its first screen comes from
    // the cache.
    void revisit()
    {
        m_step = Step::Revisiting;
        m_page.tree()->setCurrentItem(m_page.tree()->topLevelItem(0));
        m_since = m_watch.now();
        m_page.tree()->setCurrentItem(FolderItemOf(m_page.tree(), m_folder));
    }

    CQLDlg& m_wizard;
    CQL_SelectDlg& m_page;
    CQL_ListCtrl& m_list;
    fs::path m_folder;
    Step m_step = Step::Opening;
    StallWatch m_watch;
    double m_since = 0;
    double m_first = -1, m_visible = -1, m_scrolled = -1, m_next = -1, m_cached = -1;
};

int RunLarge(QApplication& app, const fs::path& folder)
{
    const fs::path home =
        fs::temp_directory_path() / ("quillane-bench-" + std::to_string(getpid()));
    fs::create_directories(home / "config");
    AppLocations locations;
    locations.dataFolder = home.string() + "/";
    locations.configFolder = (home / "config").string() + "/";
    locations.cacheFolder = (home / "cache/quillane").string() + "/";
    locations.thumbnailsFolder = (home / "cache/thumbnails").string() + "/";
    locations.homeFolder = home.string() + "/";
    locations.documentsFolder = home.string();
    locations.picturesFolder = folder.parent_path().string();
    SettingsFile::setProgramPath(JoinPath(locations.configFolder, "Quillane.ini"));

    CBQEffect engine;
    CQLDlg wizard(locations);
    DialogJobs jobs(engine, SettingsFile::program(), &wizard, wizard.flow().messageSink());
    wizard.setJobs(&jobs);
    FolderLocations places = SelectionLocations(locations);
    places.volumes = [] { return std::vector<Volume>{{"/", "ローカル ディスク"}}; };
    auto* page = new CQL_SelectDlg(engine, places, SettingsFile::program());
    wizard.setSelectionPage(page);
    wizard.show();

    LargeRun run(wizard, *page, folder);
    AfterTheTree(page->tree(), [&run] { run.open(); });
    const int status = app.exec();
    fs::remove_all(home);
    if (status != 0 || !run.done())
        return 1;
    run.print();
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc == 3 && std::string(argv[1]) == "--large")
        return RunLarge(app, fs::absolute(argv[2]));
    if (argc == 2)
        return RunCount(app, fs::absolute(argv[1]));
    std::fputs("usage: bench_selection [--large] FOLDER\n", stderr);
    return 2;
}
