// quillane-screens DIR: renders every page of the wizard and every dialog
// to PNG files in DIR, for review and for the README, at the pixel density
// of the screen (QT_SCALE_FACTOR=2 for the 2x set). It walks the wizard
// with a stand-in selection of one picture and runs that succeed, in a
// throw-away home, so the user's own settings are not touched; what the
// pictures show is the same on every machine (a fixture folder tree, a
// fixed user name).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QLabel>
#include <QTemporaryDir>

#include <cstdio>

#include "app/caboutdlg.h"
#include "app/cql_previewdlg.h"
#include "app/cqldlg.h"
#include "app/cqlplaceholderpage.h"
#include "app/settingsfile.h"
#include "app/wizardjobs.h"
#include "app/wizardmessage.h"
#include "controls/ccolourpopupxp.h"
#include "controls/cfolderdialog.h"
#include "pages/cql_choosedlg.h"
#include "util/messagesink.h"

namespace {

// The first page with one picture selected.
class OnePicturePage : public CQLPlaceholderPage {
public:
    OnePicturePage()
        : CQLPlaceholderPage(
              {{Qt::Key_H, QL_KEY_HELP}, {Qt::Key_A, QL_KEY_SELECT_ALL}, {Qt::Key_N, QL_KEY_NEXT}})
    {
    }
    int pictureCount() const override { return 1; }
    int selectedCount() const override { return 1; }
    int nextSelected(int index) const override { return index < 0 ? 0 : -1; }
    bool picturePath(int, std::string& path) const override
    {
        path = "photo.jpg";
        return true;
    }
};

class SucceedingJobs : public WizardJobs {
public:
    ConversionResult convert(const std::vector<std::string>& paths) override
    {
        ConversionResult result;
        result.converted = static_cast<int>(paths.size());
        return result;
    }
    int save(int, int) override { return 1; }
};

class SilentSink : public MessageSink {
public:
    MessageAnswer show(const Message&) override { return MessageAnswer::Ok; }
};

bool save(QWidget& widget, const QDir& dir, const QString& name)
{
    QCoreApplication::processEvents();
    const bool saved = widget.grab().save(dir.filePath(name + QStringLiteral(".png")));
    if (!saved)
        std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
    return saved;
}

// The folders of the throw-away home, as the folder chooser shows them.
const char* const kHomeFolders[] = {"Documents",     "Pictures",    "Pictures/2026 夏休み",
                                    "Pictures/家族", "Pictures/車", "config",
                                    "cache"};

AppLocations throwAwayLocations(const QTemporaryDir& home)
{
    AppLocations locations;
    locations.dataFolder = QUILLANE_BIN_DIR "/";
    for (const char* folder : kHomeFolders)
        QDir(home.path()).mkpath(QString::fromUtf8(folder));
    const std::string root = home.path().toStdString() + "/";
    locations.configFolder = root + "config/";
    locations.cacheFolder = root + "cache/";
    locations.documentsFolder = root + "Documents/";
    locations.picturesFolder = root + "Pictures/";
    return locations;
}

// Waits until the chooser's tree has read the folders it shows (it reads
// them in the background).
void waitForFolders(CFolderDialog& chooser, const QString& home)
{
    const auto* model = chooser.findChild<QFileSystemModel*>();
    const QModelIndex pictures = model->index(home + QStringLiteral("/Pictures"));
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 5000 &&
           (model->rowCount(model->index(home)) < 4 || model->rowCount(pictures) < 3))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: quillane-screens DIR\n", stderr);
        return 2;
    }
    QDir dir(QString::fromLocal8Bit(argv[1]));
    dir.mkpath(QStringLiteral("."));
    QTemporaryDir home;
    const AppLocations locations = throwAwayLocations(home);
    SettingsFile::setProgramPath(locations.configFolder + "Quillane.ini");

    SilentSink sink;
    SucceedingJobs jobs;
    CQLDlg wizard(locations);
    wizard.setMessageSink(&sink);
    wizard.setJobs(&jobs);
    wizard.setSelectionPage(new OnePicturePage);
    wizard.setPage(2, new CQL_ChooseDlg(SettingsFile::program()));
    wizard.show();
    bool saved = true;
    for (int page = 0; page < CQLDlg::PageCount; ++page) {
        saved &= save(wizard, dir, QStringLiteral("wizard-page-%1").arg(page));
        wizard.OnNext();
    }

    CQL_PreviewDlg progress(QUILLANE_BIN_DIR "/", &wizard);
    progress.setRange(5);
    progress.setPosition(2);
    progress.setFileName("IMG_2041 海辺の夕日.jpg");
    progress.start();
    saved &= save(progress, dir, QStringLiteral("conversion-progress"));
    progress.close();

    CAboutDlg about(sink);
    about.findChild<QLabel*>(QStringLiteral("text1008"))->setText(QStringLiteral("user"));
    saved &= save(about, dir, QStringLiteral("about"));
    CFolderDialog chooser(QStringLiteral(" ＰＣに保存する為のフォルダを選択してください。"));
    chooser.setRootFolder(home.path());
    chooser.setStartFolder(QString::fromStdString(locations.picturesFolder));
    chooser.show();
    waitForFolders(chooser, home.path());
    saved &= save(chooser, dir, QStringLiteral("folder-chooser"));
    CColourPopupXP popup(Qt::red);
    saved &= save(popup, dir, QStringLiteral("colour-popup"));
    return saved ? 0 : 1;
}
