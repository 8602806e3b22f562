// bench_selection FOLDER: opens FOLDER on the selection page (headless) and
// measures, in one run: the time from the folder's selection to the first
// thumbnail shown and to the last, the floor (one 1/8-scale decode of every
// picture, file reading included), the longest stall of the interface
// thread while the thumbnails arrive, and the peak memory of the process.
// The last line reads
//   first N ms, last N ms, floor N ms, stall N ms, peak N MiB
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QTreeWidget>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>

#include "imaging/cbqeffect.h"
#include "imaging/jpegcodec.h"
#include "select/cql_listctrl.h"
#include "select/cql_selectdlg.h"
#include "util/fileutil.h"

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
    for (int i = 0; i < parent->childCount(); ++i) {
        if (parent->child(i)->text(0) == text)
            return parent->child(i);
    }
    return nullptr;
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: bench_selection FOLDER\n", stderr);
        return 2;
    }
    const fs::path folder = fs::absolute(argv[1]);
    const double floor = DecodeFloor(folder);

    const fs::path home = fs::temp_directory_path() / ("quillane-bench-" + std::to_string(getpid()));
    fs::create_directories(home);
    SettingsFile settings((home / "Quillane.ini").string());
    FolderLocations places;
    places.picturesFolder = folder.parent_path().string();
    places.volumes = [] { return std::vector<Volume>{{"/", "ローカル ディスク"}}; };

    CBQEffect engine;
    CQL_SelectDlg page(engine, places, settings);
    page.show();
    CQL_ListCtrl* list = page.list();

    QElapsedTimer clock;
    double first = -1, last = -1, stall = 0, lastTick = 0;
    int shown = 0;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const double now = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        stall = std::max(stall, now - lastTick - kTickInterval);
        lastTick = now;
    });
    QObject::connect(list, &CQL_ListCtrl::thumbnailShown, [&](int) {
        const double now = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        if (first < 0)
            first = now;
        last = now;
        ++shown;
    });
    QObject::connect(list, &CQL_ListCtrl::listExpandState, [&](int state) {
        if (state == 0)
            app.quit();
    });
    // Once the tree is filled: the folder is chosen as a user would.
    QTimer::singleShot(1000, [&] {
        QTreeWidgetItem* pictures = page.tree()->topLevelItem(0)
                                        ? FindItem(page.tree()->topLevelItem(0),
                                                   QString::fromStdString(folder.parent_path().filename().string()))
                                        : nullptr;
        if (!pictures) {
            std::fputs("the folder is not in the tree\n", stderr);
            app.exit(1);
            return;
        }
        pictures->setExpanded(true);
        QTreeWidgetItem* target =
            FindItem(pictures, QString::fromStdString(folder.filename().string()));
        clock.start();
        ticks.start(kTickInterval);
        page.tree()->setCurrentItem(target);
        lastTick = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    });
    const int status = app.exec();
    ticks.stop();
    fs::remove_all(home);
    if (status != 0 || shown == 0)
        return 1;

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("thumbnails shown: %d of %d\n", shown, list->count());
    std::printf("first %.0f ms, last %.0f ms, floor %.0f ms, stall %.0f ms, peak %.0f MiB\n", first,
                last, floor, stall, static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
}
