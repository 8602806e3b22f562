// quillane-screens DIR: renders every page of the wizard and every dialog
// to PNG files in DIR, for review and for the README, at the pixel density
// of the screen (QT_SCALE_FACTOR=2 for the 2x set). It walks the wizard from
// a folder of made-up photos with four of them selected, converted for
// real, and a save that succeeds, in a throw-away home, so the user's own settings are not touched;
// what the pictures show is the same on every machine (a fixture folder
// tree, a fixed user name).
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>

#include "app/caboutdlg.h"
#include "app/conversionrun.h"
#include "app/cql_previewdlg.h"
#include "app/cql_renamedlg.h"
#include "app/cql_renameinputdlg.h"
#include "app/cql_savecopydlg.h"
#include "app/cqldlg.h"
#include "app/progresssink.h"
#include "app/settingsfile.h"
#include "app/wizardjobs.h"
#include "app/wizardmessage.h"
#include "controls/ccolourpickerxp.h"
#include "controls/ccolourpopupxp.h"
#include "editors/cimageedit.h"
#include "editors/cql_editframe.h"
#include "editors/cql_editimage.h"
#include "imaging/cbqeffect.h"
#include "pages/cql_choosedlg.h"
#include "pages/cql_completedlg.h"
#include "pages/cql_methoddlg.h"
#include "pages/cql_savedlg.h"
#include "pages/cql_scenerydlg.h"
#include "pages/pictureeditors.h"
#include "platform/desktopopener.h"
#include "select/cql_listctrl.h"
#include "select/cql_selectdlg.h"
#include "util/messagesink.h"

namespace {

class QuietProgress : public ProgressSink {
public:
    void setRange(int) override {}
    void setPosition(int) override {}
    void setFileName(const std::string&) override {}
    bool isCancelled() override { return false; }
};

// Converts for real, so that the later pages show the photos; saves
// nothing.
class SucceedingJobs : public WizardJobs {
public:
    explicit SucceedingJobs(CBQEffect& engine) : m_engine(engine) {}

    ConversionResult convert(const std::vector<std::string>& paths) override
    {
        QuietProgress progress;
        return ConversionRun(m_engine, SettingsFile::program()).run(paths, progress);
    }
    SaveResult save(const std::vector<std::string>&, int) override { return SaveResult::Saved; }
    // Three wallpapers on the card the destination page shows.
    SaveSummary lastSave() const override
    {
        SaveSummary save;
        save.written = 3;
        save.onCard = true;
        save.cardRoot = "/media/user/NAVI_CARD/";
        save.cardFolder = "DCIM/HDD_NAVI";
        save.folder = save.cardRoot + save.cardFolder;
        save.cardDevice = "/dev/sdb1";
        return save;
    }

private:
    CBQEffect& m_engine;
};

// The desktop's mount service as the completion page finds it on a
// desktop; nothing is taken out while the screens are drawn.
class DesktopCardService : public NoCardService {
public:
    bool available() override { return true; }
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

// The preview page on audio screens A and B, and as it shows an opening
// wallpaper.
bool saveScreens(CQLDlg& wizard, CQL_SceneryDlg& page, const QDir& dir)
{
    bool saved = save(wizard, dir, QStringLiteral("wizard-page-3-a"));
    page.switchButton()->click();
    saved &= save(wizard, dir, QStringLiteral("wizard-page-3-b"));
    page.switchButton()->click();
    SettingsFile::program().writeInt(Setting::ChooseType, kChooseOpeningWallpaper);
    page.enterPage();
    saved &= save(wizard, dir, QStringLiteral("wizard-page-3-opening"));
    SettingsFile::program().writeInt(Setting::ChooseType, kChooseUserWallpaper);
    page.enterPage();
    return saved;
}

// The folders of the throw-away home.
const char* const kHomeFolders[] = {"Documents",     "Pictures",    "Pictures/2026 夏休み",
                                    "Pictures/家族", "Pictures/車", "config",
                                    "cache"};

// Made-up photos (skies over hills at different hours) in a folder of the
// home, the folder the first page remembers.
void makePhotos(const AppLocations& locations, const SettingsFile& settings)
{
    const QString folder =
        QString::fromStdString(locations.picturesFolder) + QStringLiteral("2026 夏休み");
    const QColor skies[][2] = {{QColor(0x4F, 0x8F, 0xC8), QColor(0xBF, 0xE3, 0xF7)},
                               {QColor(0xF0, 0x7E, 0x3C), QColor(0xF9, 0xD9, 0x8C)},
                               {QColor(0x1B, 0x2A, 0x4E), QColor(0x6A, 0x5A, 0x8E)},
                               {QColor(0x7F, 0xB8, 0xD8), QColor(0xE8, 0xF1, 0xF4)},
                               {QColor(0xC2, 0x4E, 0x5B), QColor(0xF4, 0xB6, 0x8A)}};
    const char* names[] = {"IMG_2041.jpg", "IMG_2042.jpg", "IMG_2043.jpg", "夕焼けの海岸.jpg",
                           "hokkaido_summer_trip_panorama_2024.jpg"};
    for (int i = 0; i < 5; ++i) {
        QImage photo(i == 4 ? 1800 : 1200, i == 2 ? 1200 : 900, QImage::Format_RGB32);
        QPainter painter(&photo);
        QLinearGradient sky(0, 0, 0, photo.height());
        sky.setColorAt(0, skies[i][0]);
        sky.setColorAt(1, skies[i][1]);
        painter.fillRect(photo.rect(), sky);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xFF, 0xE0, 0x8A));
        painter.drawEllipse(QPointF(photo.width() * (0.25 + 0.12 * i), photo.height() * 0.3), 70,
                            70);
        painter.setBrush(QColor(0x3E, 0x6B, 0x3A).lighter(100 + 12 * i));
        painter.drawEllipse(QRectF(-photo.width() * 0.2, photo.height() * 0.62, photo.width() * 0.9,
                                   photo.height() * 0.8));
        painter.setBrush(QColor(0x2F, 0x55, 0x2E).lighter(100 + 10 * i));
        painter.drawEllipse(QRectF(photo.width() * 0.35, photo.height() * 0.7, photo.width(),
                                   photo.height() * 0.7));
        painter.end();
        photo.save(folder + QStringLiteral("/") + QString::fromUtf8(names[i]), "JPG", 90);
    }
    settings.writeString(Setting::LatestOpenDirectory, folder.toStdString());
    settings.writeString(Setting::LatestOpenFolderName, "2026 夏休み");
    settings.writeInt(Setting::LatestOpenDirAttr, static_cast<int>(FIF_PATHFOLDER));
}

// Waits until the page has opened its folder, every thumbnail is in and
// the wizard has heard so (it enables Next then).
void waitForThumbnails(CQL_SelectDlg& page, const CQLDlg& wizard)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000 && (page.list()->count() == 0 || page.list()->IsExpanding() ||
                                       !wizard.button(CQLDlg::Next)->isEnabled()))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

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

// A drag with the left button across a widget, through a few points.
void drag(QWidget* widget, const QList<QPoint>& points)
{
    const auto send = [widget](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    };
    send(QEvent::MouseButtonPress, points.first(), Qt::LeftButton);
    for (const QPoint& point : points)
        send(QEvent::MouseMove, point, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, points.last(), Qt::NoButton);
}

// The image edit dialog on one of the photos: a selection in range mode,
// and shapes drawn in drawing mode.
bool saveEditDialog(CBQEffect& engine, const AppLocations& locations, MessageSink& sink,
                    const QDir& dir)
{
    const QString photo = QString::fromStdString(locations.picturesFolder) +
                          QStringLiteral("2026 夏休み/IMG_2042.jpg");
    const QString copy =
        QString::fromStdString(locations.cacheFolder) + QStringLiteral("IMG_2042.jpg.bmp");
    QImage(photo).save(copy, "BMP");
    SettingsFile::program().writeString(Setting::SelectFileName, copy.toStdString());
    bool saved = true;
    {
        CQL_EditImage dialog(engine, SettingsFile::program(), &sink);
        dialog.show();
        dialog.findChild<QAbstractButton*>(QStringLiteral("button1112"))->click();
        drag(dialog.canvas(), {QPoint(120, 60), QPoint(300, 140), QPoint(420, 200)});
        saved &= save(dialog, dir, QStringLiteral("edit-range"));
    }
    {
        SettingsFile::program().writeInt(Setting::PaintCombo, 1);
        SettingsFile::program().writeInt(Setting::PaintColor, 0x1E7AE8);
        CQL_EditImage dialog(engine, SettingsFile::program(), &sink);
        dialog.show();
        dialog.findChild<QAbstractButton*>(QStringLiteral("button1132"))->click();
        QList<QPoint> wave;
        for (int x = 60; x <= 260; x += 10)
            wave << QPoint(x, 230 + static_cast<int>(30 * std::sin(x / 25.0)));
        drag(dialog.canvas(), wave);
        dialog.findChild<QAbstractButton*>(QStringLiteral("button1136"))->click();
        drag(dialog.canvas(), {QPoint(320, 60), QPoint(470, 150)});
        dialog.findChild<QAbstractButton*>(QStringLiteral("button1133"))->click();
        drag(dialog.canvas(), {QPoint(330, 180), QPoint(500, 270)});
        saved &= save(dialog, dir, QStringLiteral("edit-draw"));
        dialog.reject();
    }
    return saved;
}

// The drives the destination page lists: the same on every machine, a
// Memory Stick among them, and a PC folder remembered from an earlier save.
std::vector<Volume> shownVolumes()
{
    return {{"/", "ローカル ディスク", VolumeKind::Fixed, "ext4", true},
            {"/media/user/NAVI_CARD/", "NAVI_CARD", VolumeKind::Removable, "vfat"},
            {"/media/user/USB_DISK/", "USB_DISK", VolumeKind::Removable, "exfat"}};
}

void rememberDestination(const SettingsFile& settings)
{
    settings.writeString(Setting::ExportDrive, "/media/user/NAVI_CARD/");
    settings.writeString(Setting::ExportPcDirName, "/home/user/Pictures/HDDナビ壁紙");
    settings.writeInt(Setting::SaveType, kSaveToMemoryStick);
}

void saveIntoTheHome(const AppLocations& locations, const SettingsFile& settings)
{
    settings.writeString(Setting::ExportPcDirName, locations.picturesFolder);
    settings.writeInt(Setting::SaveType, kSaveToPcFolder);
}

// The preview of the picture the rename dialog asks about, as the
// conversion leaves it in the preview work folder.
void makeRenamePreview(const AppLocations& locations, const SettingsFile& settings)
{
    const char* name = "hokkaido_summer_trip_panorama_2024.jpg";
    const QImage photo(QString::fromStdString(locations.picturesFolder) +
                       QStringLiteral("2026 夏休み/") + QString::fromUtf8(name));
    const std::string folder = locations.cacheFolder + "Temp/View_ReSize";
    QDir().mkpath(QString::fromStdString(folder));
    settings.writeString(Setting::ViewReSizeDirName, folder);
    settings.writeInt(Setting::SizeType, kSizeFit);
    photo.scaled(144, 80, Qt::KeepAspectRatio, Qt::SmoothTransformation)
        .save(QString::fromStdString(folder + "/" + name + ".bmp"), "BMP");
    settings.writeString(Setting::ExportingFileName, std::string(name) + ".bmp");
}

// A work picture of the compose dialog: a sky over hills, as the
// conversion leaves it (444 x 240) in the edit and resize folders.
std::string makeComposeFolders(const QString& root, SettingsFile& settings)
{
    QImage photo(444, 240, QImage::Format_RGB32);
    QPainter painter(&photo);
    QLinearGradient sky(0, 0, 0, 240);
    sky.setColorAt(0, QColor(0x4F, 0x8F, 0xC8));
    sky.setColorAt(1, QColor(0xF9, 0xD9, 0x8C));
    painter.fillRect(photo.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x5C, 0xA8, 0x4A));
    painter.drawEllipse(QRectF(-80, 150, 360, 200));
    painter.setBrush(QColor(0x3F, 0x8A, 0x3A));
    painter.drawEllipse(QRectF(180, 170, 400, 200));
    painter.end();
    for (const char* folder : {"Edit", "ReSize"}) {
        QDir(root).mkpath(QString::fromLatin1(folder));
        photo.save(root + QStringLiteral("/%1/beach.jpg.bmp").arg(QString::fromLatin1(folder)),
                   "BMP");
    }
    settings.writeString(Setting::CurDirName, QUILLANE_BIN_DIR "/");
    settings.writeString(Setting::EditDirName, (root + QStringLiteral("/Edit")).toStdString());
    settings.writeString(Setting::ReSizeDirName, (root + QStringLiteral("/ReSize")).toStdString());
    settings.writeString(Setting::SelectFileName,
                         (root + QStringLiteral("/Edit/beach.jpg.bmp")).toStdString());
    settings.writeInt(Setting::SizeType, kSizeFit);
    return (root + QStringLiteral("/Edit/beach.jpg.bmp")).toStdString();
}

void clickItem(QListWidget* list, int row)
{
    list->setFocus();
    list->setCurrentRow(row);
    QCoreApplication::processEvents();
}

void pointer(QWidget* area, QEvent::Type type, QPoint at)
{
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, area->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(area, &event);
}

// The compose dialog with a frame tried, a stamp being dragged and a text in
// outline style.
bool renderCompose(CBQEffect& engine, const QString& root, const QDir& dir)
{
    SettingsFile settings((root + QStringLiteral("/compose.ini")).toStdString());
    makeComposeFolders(root, settings);
    SilentSink sink;
    bool saved = true;
    {
        CQL_EditFrame dialog(engine, settings, nullptr, &sink);
        dialog.show();
        dialog.activateWindow();
        QElapsedTimer clock;
        clock.start();
        while (!dialog.isActiveWindow() && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        clickItem(dialog.findChild<QListWidget*>(QStringLiteral("list1162")), 4);
        saved &= save(dialog, dir, QStringLiteral("compose-frame"));
        dialog.ConfirmPending();
        clickItem(dialog.findChild<QListWidget*>(QStringLiteral("list1163")), 8);
        auto* area = dialog.findChild<QWidget*>(QStringLiteral("frame1161"));
        const QPoint at = dialog.picturePosition();
        pointer(area, QEvent::MouseButtonPress, at + QPoint(230, 120));
        pointer(area, QEvent::MouseMove, at + QPoint(300, 150));
        saved &= save(dialog, dir, QStringLiteral("compose-stamp"));
        pointer(area, QEvent::MouseButtonRelease, at + QPoint(300, 150));
        dialog.ConfirmPending();
        dialog.findChild<QPushButton*>(QStringLiteral("button1172"))->click();
        dialog.findChild<QComboBox*>(QStringLiteral("combo1176"))->setCurrentIndex(2);
        dialog.findChild<CColourPickerXP*>(QStringLiteral("picker1177"))->setColour(Qt::white);
        dialog.findChild<CColourPickerXP*>(QStringLiteral("picker1178"))
            ->setColour(QColor(0x1F, 0x3B, 0x5C));
        dialog.findChild<QLineEdit*>(QStringLiteral("edit1173"))
            ->setText(QStringLiteral("夏の思い出 2026"));
        pointer(area, QEvent::MouseButtonPress, dialog.textCentre());
        pointer(area, QEvent::MouseMove, at + QPoint(150, 60));
        pointer(area, QEvent::MouseButtonRelease, at + QPoint(150, 60));
        saved &= save(dialog, dir, QStringLiteral("compose-text"));
    }
    return saved;
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: quillane-screens DIR\n", stderr);
        return 2;
    }
    // Absolute: the conversion moves the current folder to the documents.
    QDir dir(QDir(QString::fromLocal8Bit(argv[1])).absolutePath());
    dir.mkpath(QStringLiteral("."));
    QTemporaryDir home;
    const AppLocations locations = throwAwayLocations(home);
    SettingsFile::setProgramPath(locations.configFolder + "Quillane.ini");

    SilentSink sink;
    CBQEffect engine;
    SucceedingJobs jobs(engine);
    PictureEditors editors(engine, SettingsFile::program());
    // The wizard's first start writes the work folders into the new
    // settings; the photos' folder is remembered after it.
    CQLDlg wizard(locations);
    makePhotos(locations, SettingsFile::program());
    rememberDestination(SettingsFile::program());
    wizard.setMessageSink(&sink);
    wizard.setJobs(&jobs);
    auto* selection =
        new CQL_SelectDlg(engine, SelectionLocations(locations), SettingsFile::program());
    wizard.setSelectionPage(selection);
    wizard.setPage(1, new CQL_MethodDlg(engine, SettingsFile::program(), sink, editors));
    wizard.setPage(2, new CQL_ChooseDlg(SettingsFile::program()));
    auto* scenery = new CQL_SceneryDlg(engine, SettingsFile::program(),
                                       [&wizard] { return wizard.convertedCount(); });
    wizard.setPage(3, scenery);
    wizard.setPage(4, new CQL_SaveDlg(SettingsFile::program(), shownVolumes, "/usr/bin/quillane"));
    DesktopCardService cards;
    wizard.setPage(5, new CQL_CompleteDlg([&jobs] { return jobs.lastSave(); }, &cards));
    wizard.show();
    waitForThumbnails(*selection, wizard);
    selection->list()->item(0)->setSelected(true);
    selection->list()->item(2)->setSelected(true);
    selection->list()->item(3)->setSelected(true);
    selection->list()->item(4)->setSelected(true);
    selection->list()->setCurrentRow(3, QItemSelectionModel::Select);
    bool saved = true;
    for (int page = 0; page < CQLDlg::PageCount; ++page) {
        if (page == WizardFlow::PreviewPage)
            saved &= saveScreens(wizard, *scenery, dir);
        else
            saved &= save(wizard, dir, QStringLiteral("wizard-page-%1").arg(page));
        // The card shown on page 4 is made up: the save goes to a folder
        // that exists, so that the free-space test lets it through.
        if (page == WizardFlow::DestinationPage)
            saveIntoTheHome(locations, SettingsFile::program());
        wizard.OnNext();
    }

    CQL_PreviewDlg progress(QUILLANE_BIN_DIR "/", &wizard);
    progress.setRange(5);
    progress.setPosition(2);
    progress.setFileName("IMG_2041 海辺の夕日.jpg");
    progress.start();
    saved &= save(progress, dir, QStringLiteral("conversion-progress"));
    progress.close();

    CQL_SaveCopyDlg saving(QUILLANE_BIN_DIR "/", &wizard);
    saving.setRange(3);
    saving.setPosition(1);
    saving.setFileName("夕焼けの海岸.bmp");
    saving.setDescription(
        "/home/user/Pictures/2026 夏休み　から　"
        "/media/user/NAVI_CARD/DCIM/HDD_NAVI　へ　　");
    saving.start();
    saved &= save(saving, dir, QStringLiteral("save-progress"));
    saving.close();

    makeRenamePreview(locations, SettingsFile::program());
    CQL_ReNameInputDlg rename({"hokkaido_summer_trip_panorama_2024.jpg", "hokkaido", ".bmp", false},
                              SettingsFile::program(), sink, &wizard);
    rename.nameEdit()->setText(QStringLiteral("北海道の夏"));
    rename.show();
    saved &= save(rename, dir, QStringLiteral("rename"));
    CQL_ReNameDlg overwrite(
        "このフォルダにはすでに‘ IMG_2041.bmp ’ファイルが存在します。\n上書きしますか？",
        {"IMG_2041.bmp", "IMG_2041", ".bmp", false}, SettingsFile::program(), sink, &wizard);
    overwrite.show();
    saved &= save(overwrite, dir, QStringLiteral("overwrite"));

    // The About box as a desktop with a system-information program shows it,
    // whatever this machine has.
    class DesktopWithSystemInformation : public DesktopOpener {
    public:
        QString systemInformationProgram() override
        {
            return QStringLiteral("/usr/bin/gnome-system-monitor");
        }
    } desktop;
    DesktopOpener::setInstance(&desktop);
    CAboutDlg about(sink);
    DesktopOpener::setInstance(nullptr);
    about.findChild<QLabel*>(QStringLiteral("text1008"))->setText(QStringLiteral("user"));
    saved &= save(about, dir, QStringLiteral("about"));
    saved &= saveEditDialog(engine, locations, sink, dir);
    CColourPopupXP popup(Qt::red);
    saved &= save(popup, dir, QStringLiteral("colour-popup"));
    saved &= renderCompose(engine, home.path(), dir);
    return saved ? 0 : 1;
}
