// The photos of phones and the web on the whole road through the real
// wizard: a folder holds a real photograph as a JPEG and as HEIC, AVIF and
// WebP files made from it (one HEIC shot in portrait, its pixels stored
// sideways). The selection page lists them all, each thumbnail shows the
// photo, Next converts every one into the work pictures of the photo, the
// editors get the photo whole and upright, and the user wallpaper and the
// opening picture made of the work pictures are the photo's.

#include <QPushButton>
#include <QTest>

#include <filesystem>

#include "app/cqldlg.h"
#include "app/dialogjobs.h"
#include "app/settingsfile.h"
#include "bmpfile.h"
#include "colourfixtures.h"
#include "controls/dibimage.h"
#include "encodedphotos.h"
#include "imaging/bqeffect.h"
#include "imaging/cbqeffect.h"
#include "imaging/orientation.h"
#include "imaging/picturecodec.h"
#include "pages/cql_methoddlg.h"
#include "pages/methodflow.h"
#include "pages/pictureeditors.h"
#include "pages/wallpaperproduction.h"
#include "recordingsink.h"
#include "select/cql_listctrl.h"
#include "select/cql_selectdlg.h"
#include "tempdir.h"
#include "userfolders.h"

namespace fs = std::filesystem;

namespace {

using Photos = EncodedPhotos;

// The photo as each format holds it, by the name it has in the folder; the
// JPEG first, as the one the others are compared with.
struct FormatPhoto {
    const char* name;
    EncodedPhoto photo;
    Orientation shown;  // how the JPEG must be turned to show the same
};

// The decoded JPEG of the file.
std::optional<Dib> ReadJpegFile(const std::string& path)
{
    const std::string bytes = ReadFile(path);
    const ByteSpan data(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    PictureInfo info;
    Dib dib;
    if (ReadPictureInfo(data, info) != BQ_OK || DecodePicture(data, info, 0, 0, dib) != BQ_OK)
        return std::nullopt;
    return dib;
}

}  // namespace

class PhotoRoadTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void everyFormatGoesTheWholeRoad();

private:
    bool makePhotos();
    void makeWizard();
    // The editors' copy, the work picture, wallpaper and opening picture of
    // the work name, and what the same steps make of the JPEG turned as
    // `shown` says.
    void compareWithTheJpeg(const std::string& workName, Orientation shown);
    std::string workPicture(const std::string& name) const;

    std::unique_ptr<TempDir> m_dir;
    AppLocations m_locations;
    std::unique_ptr<SettingsFile> m_settings;
    std::unique_ptr<RecordingSink> m_sink;
    std::unique_ptr<CBQEffect> m_engine;
    std::unique_ptr<PictureEditors> m_editors;
    std::unique_ptr<CQLDlg> m_wizard;
    std::unique_ptr<DialogJobs> m_jobs;
    std::string m_photos;
    std::vector<FormatPhoto> m_formats;
    CQL_SelectDlg* m_selection = nullptr;
};

void PhotoRoadTest::init()
{
    m_dir = std::make_unique<TempDir>();
    m_locations = MakeUserFolders(*m_dir);
    m_locations.dataFolder = QUILLANE_BIN_DIR "/";
    const std::string ini = m_locations.configFolder + "Quillane.ini";
    SettingsFile::setProgramPath(ini);
    m_settings = std::make_unique<SettingsFile>(ini);
    m_sink = std::make_unique<RecordingSink>();
    m_photos = m_dir->file("Pictures/携帯 [2024] ");
    fs::create_directories(m_photos);
}

void PhotoRoadTest::cleanup()
{
    m_wizard.reset();
    m_jobs.reset();
    m_editors.reset();
    m_engine.reset();
    m_sink.reset();
    m_settings.reset();
    m_dir.reset();
}

// Copies the photos into the folder; false when one cannot be made.
bool PhotoRoadTest::makePhotos()
{
    Photos& photos = Photos::Shared();
    const std::vector<std::string> heifEnc = {"heif-enc", "-q",        "90", "-t",
                                              "160",      Photos::kIn, "-o", Photos::kOut};
    m_formats = {
        {"jpeg.jpg", photos.source(), Orientation::Upright},
        {"heic.heic", photos.encoded("photo-thumbnail.heic", heifEnc), Orientation::Upright},
        {"portrait.HEIC", photos.heicByLibheif("portrait.heic", 6), Orientation::RotateRight},
        {"avif.avif",
         photos.encoded("photo.avif", {"avifenc", "-s", "10", Photos::kIn, Photos::kOut}),
         Orientation::Upright},
        {"webp.webp",
         photos.encoded("photo.webp",
                        {"cwebp", "-quiet", "-q", "90", Photos::kIn, "-o", Photos::kOut}),
         Orientation::Upright},
    };
    for (const FormatPhoto& format : m_formats) {
        if (!format.photo.missing.empty()) {
            qWarning("%s", format.photo.missing.c_str());
            return false;
        }
        fs::copy_file(format.photo.path, m_photos + "/" + format.name);
    }
    return true;
}

void PhotoRoadTest::makeWizard()
{
    m_engine = std::make_unique<CBQEffect>();
    m_editors = std::make_unique<PictureEditors>(*m_engine, *m_settings);
    m_wizard = std::make_unique<CQLDlg>(m_locations);
    m_settings->writeString(Setting::LatestOpenDirectory, m_photos);
    m_settings->writeString(Setting::LatestOpenFolderName, "携帯 [2024] ");
    m_settings->writeInt(Setting::LatestOpenDirAttr, 0x20);
    m_wizard->setMessageSink(m_sink.get());
    m_jobs = std::make_unique<DialogJobs>(*m_engine, *m_settings, m_wizard.get(), *m_sink);
    m_wizard->setJobs(m_jobs.get());
    m_selection = new CQL_SelectDlg(*m_engine, SelectionLocations(m_locations), *m_settings);
    m_wizard->setSelectionPage(m_selection);
    m_wizard->setPage(1, new CQL_MethodDlg(*m_engine, *m_settings, *m_sink, *m_editors));
    m_wizard->show();
    m_wizard->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_wizard.get()));
}

std::string PhotoRoadTest::workPicture(const std::string& name) const
{
    return m_settings->readString(Setting::ReSizeDirName) + "/" + name;
}

void PhotoRoadTest::compareWithTheJpeg(const std::string& workName, Orientation shown)
{
    const std::optional<Dib> jpeg = ReadJpegFile(m_photos + "/jpeg.jpg");
    QVERIFY(jpeg.has_value());
    const Dib upright = OrientDib(*jpeg, shown);

    // The editors' copy of the photo: whole and upright.
    MethodFlow flow(*m_engine, *m_settings, *m_sink);
    QVERIFY(flow.prepareEditSource(workName));
    const std::optional<Dib> editSource = ReadBmpFile(flow.selectFileName());
    QVERIFY(editSource.has_value());
    QCOMPARE(editSource->width(), upright.width());
    QCOMPARE(editSource->height(), upright.height());
    QVERIFY2(Rmse(*editSource, upright) <= 0.02, workName.c_str());

    // The JPEG turned as the format shows it, through the same steps: the
    // fitted work picture (384 x 240 of a 640 x 400 photo, 150 x 240 of the
    // portrait), its wallpaper and its opening picture.
    const std::string turned = m_dir->file("turned.bmp");
    const ByteBuffer turnedBmp = EncodeBmp(upright);
    WriteFile(turned, std::string(turnedBmp.begin(), turnedBmp.end()));
    const std::string expectedWork = m_dir->file("expected-work.bmp");
    QCOMPARE(m_engine->ConvertFileToKind(turned, expectedWork, 4, QL_SCALE_FIT_INSIDE), 0);

    const std::optional<Dib> work = ReadBmpFile(workPicture(workName));
    const std::optional<Dib> expected = ReadBmpFile(expectedWork);
    QVERIFY(work && expected);
    QCOMPARE(work->width(), shown == Orientation::RotateRight ? 150 : 384);
    QCOMPARE(work->height(), 240);
    QVERIFY2(Rmse(*work, *expected) <= 0.02, workName.c_str());

    const std::string editFolder = m_settings->readString(Setting::EditDirName);
    const WallpaperProduction production(*m_engine, editFolder, m_locations.dataFolder);
    const auto wallpaperOf = [&](const std::string& picture) {
        const std::optional<std::string> made = production.produceUserWallpaper(picture);
        return made ? ReadBmpFile(*made) : std::nullopt;
    };
    const std::optional<Dib> wallpaper = wallpaperOf(workPicture(workName));
    const std::optional<Dib> expectedWallpaper = wallpaperOf(expectedWork);
    QVERIFY(wallpaper && expectedWallpaper);
    QCOMPARE(wallpaper->width(), expectedWallpaper->width());
    QVERIFY2(Rmse(*wallpaper, *expectedWallpaper) <= 0.02, workName.c_str());

    const auto openingOf = [&](const std::string& picture) {
        const std::optional<std::string> made = production.produceOpeningWallpaper(picture);
        return made ? ReadJpegFile(*made) : std::nullopt;
    };
    const std::optional<Dib> opening = openingOf(workPicture(workName));
    const std::optional<Dib> expectedOpening = openingOf(expectedWork);
    QVERIFY(opening && expectedOpening);
    QCOMPARE(opening->width(), 496);
    QVERIFY2(Rmse(*opening, *expectedOpening) <= 0.03, workName.c_str());
}

void PhotoRoadTest::everyFormatGoesTheWholeRoad()
{
    if (!makePhotos())
        QSKIP("a photo of the road cannot be made (see the warning above)");
    makeWizard();
    if (QTest::currentTestFailed())
        return;
    CQL_ListCtrl* list = m_selection->list();
    QTRY_VERIFY_WITH_TIMEOUT(list->count() == 5 && !list->IsExpanding(), 30000);

    // Each thumbnail shows the photo as the JPEG's thumbnail does, turned
    // as the format shows it.
    std::map<std::string, int> items;
    for (int i = 0; i < list->count(); ++i) {
        std::string path;
        QVERIFY(m_selection->picturePath(i, path));
        items[fs::path(path).filename().string()] = i;
    }
    QCOMPARE(items.size(), m_formats.size());
    const QImage jpegThumbnail = list->ItemPicture(items.at("jpeg.jpg"));
    QCOMPARE(jpegThumbnail.size(), QSize(96, 96));
    for (const FormatPhoto& format : m_formats) {
        const QImage thumbnail = list->ItemPicture(items.at(format.name));
        const QImage expected = format.shown == Orientation::RotateRight
                                    ? jpegThumbnail.transformed(QTransform().rotate(90))
                                    : jpegThumbnail;
        QCOMPARE(thumbnail.size(), QSize(96, 96));
        QVERIFY2(Rmse(ImageToDib(thumbnail), ImageToDib(expected)) <= 0.05, format.name);
    }

    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setSelected(true);
    m_wizard->button(CQLDlg::Next)->click();
    QCOMPARE(m_wizard->currentPage(), 1);
    QCOMPARE(m_wizard->convertedCount(), 5);
    QVERIFY(m_sink->shown.empty());
    for (const FormatPhoto& format : m_formats) {
        compareWithTheJpeg(std::string(format.name) + ".bmp", format.shown);
        if (QTest::currentTestFailed())
            return;
    }
}

QTEST_MAIN(PhotoRoadTest)
#include "photoroad_test.moc"
