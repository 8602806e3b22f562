/*
 * Drives a real CQL_SceneryDlg widget with simulated mouse clicks and reads back its labels,
 * buttons and mock-up pixmap. Before each test, init() lays out a fresh temporary folder with
 * screen frames, masks, three converted pictures and a settings file that points to them. A test
 * then adjusts the settings, builds the page through makePage() and compares pixels at fixed
 * points. Frames and pictures are plain colours, so one pixel tells which screen and which picture
 * were composed. The settings file is the shared state: the tests write the position, the
 * wallpaper kind and the frame option there, and the page takes them up when it is built or
 * entered.
 */
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <sys/stat.h>

#include <filesystem>

#include "app/settingsfile.h"
#include "controls/choverbutton.h"
#include "controls/ctransparentimage.h"
#include "controls/skins.h"
#include "imaging/cbqeffect.h"
#include "pages/cql_scenerydlg.h"
#include "picturefixtures.h"
#include "tempdir.h"
#include "workfoldersettings.h"

namespace fs = std::filesystem;

namespace {

// Screen A hides the top half under its frame and shows the bottom half;
// screen B shows the whole picture.
constexpr RgbQuad kFrameA{0, 0, 200, 0};
// An RgbQuad lists blue, green, red and a spare byte, so kFrameA above is QColor(200, 0, 0) and
// this one is a green of 200.
constexpr RgbQuad kFrameB{0, 200, 0, 0};
const QColor kPictures[] = {QColor(0, 150, 150), QColor(0, 0, 250), QColor(250, 250, 0)};
// The names sort in array order, so kPictures[i] is the picture at position i + 1. Brackets, an
// asterisk and a blank are there because a lookup by file pattern would misread them.
const char* const kWorkNames[] = {"a [1].jpg.bmp", "b *.jpg.bmp", "c .jpg.bmp"};

// Rows 0 to 119 get the first colour and rows 120 to 239 the second, so the tests look at y = 60
// and y = 180, the middle of each half.
Dib TopHalf(RgbQuad top, RgbQuad bottom)
{
    Dib dib = SolidDib(444, 240, bottom);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 444; ++x)
            dib.setPixel(x, y, top);
    return dib;
}

// The helper files work with blue first, while Qt names red first; the channels are matched by
// name here.
RgbQuad Quad(const QColor& colour)
{
    return {static_cast<std::uint8_t>(colour.blue()), static_cast<std::uint8_t>(colour.green()),
            static_cast<std::uint8_t>(colour.red()), 0};
}

}  // namespace

class SceneryDlgTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void stepsBackFromTheLastPictureToTheFirst();
    void openingWallpaperShowsItsFrameWithoutTheSwitch();
    void switchChangesTheScreenOnTheSamePicture();
    void withoutTheScreenFramesAnOldMockUpIsShown();
    void nothingToShowGivesThePlaceholder();
    void hiddenControlsStayHidden();

private:
    void save(const Dib& dib, const std::string& name);
    std::unique_ptr<CQL_SceneryDlg> makePage();
    QColor shown(int x, int y) const;

    // Held by pointer so that init() can make new ones for each test, while m_engine serves the
    // whole run.
    std::unique_ptr<TempDir> m_dir;
    std::unique_ptr<SettingsFile> m_settings;
    CBQEffect m_engine;
    // The number of converted pictures the page is told; a test may change it while the page is
    // alive.
    int m_count = 3;
    std::unique_ptr<CQL_SceneryDlg> m_page;
};

void SceneryDlgTest::save(const Dib& dib, const std::string& name)
{
    QCOMPARE(m_engine.SetDib(&dib), 0);
    QCOMPARE(m_engine.SaveImage(m_dir->file(name), QL_FORMAT_BMP, ImageForm::Source, 95), 0);
}

void SceneryDlgTest::init()
{
    m_dir = std::make_unique<TempDir>();
    m_settings = std::make_unique<SettingsFile>(m_dir->file("Quillane.ini"));
    fs::create_directories(m_dir->file("data/Frame"));
    UseWorkFolders(*m_settings, m_dir->path(), {kEditFolder, kReSizeFolder, kFullSizeFolder});
    // The blue byte of a mask is the weight of the frame: 255 shows the frame alone, 0 the picture
    // alone.
    const RgbQuad hide{255, 0, 0, 0};
    const RgbQuad show{0, 0, 0, 0};
    save(SolidDib(444, 240, kFrameA), "data/Frame/NAVI_Audio_A_Frame.bmp");
    save(TopHalf(hide, show), "data/Frame/NAVI_Audio_A_Blend.bmp");
    save(SolidDib(444, 240, kFrameB), "data/Frame/NAVI_Audio_B_Frame.bmp");
    save(SolidDib(444, 240, show), "data/Frame/NAVI_Audio_B_Blend.bmp");
    // The opening screen gets no mask file. Its lower half has the colour that lets the picture
    // show through.
    save(TopHalf(kWhite, {0xCA, 0xC4, 0xC1, 0}), "data/Frame/NAVI_Opening_Frame.bmp");
    for (int i = 0; i < 3; ++i)
        save(SolidDib(444, 240, Quad(kPictures[i])), std::string("ReSize/") + kWorkNames[i]);
    // The folder is stored with its closing slash, and the frames lie in Frame below it.
    m_settings->writeString(Setting::CurDirName, m_dir->file("data") + "/");
    m_settings->writeInt(Setting::FrameCheck, 1);
    m_settings->writeInt(Setting::ButtonCheck, 1);
    // Zero stands for no position kept yet, which opens the page on the first picture.
    m_settings->writeInt(Setting::PreviewCount, 0);
    m_count = 3;
}

void SceneryDlgTest::cleanup()
{
    // Taken down in the reverse order of init(): the page was given the settings, and the settings
    // file lies in the temporary folder.
    m_page.reset();
    m_settings.reset();
    m_dir.reset();
}

// The function given to the page reads m_count each time it is called, so a later change reaches a
// page that already exists.
std::unique_ptr<CQL_SceneryDlg> SceneryDlgTest::makePage()
{
    return std::make_unique<CQL_SceneryDlg>(m_engine, *m_settings, [this] { return m_count; });
}

// The points belong to the 444 by 240 mock-up, so this is asked only where a mock-up is expected,
// not the placeholder.
QColor SceneryDlgTest::shown(int x, int y) const
{
    return m_page->mockUp()->pixmap().toImage().pixelColor(x, y);
}

void SceneryDlgTest::stepsBackFromTheLastPictureToTheFirst()
{
    // A kept position of 3 out of 3 opens the page at the end, where only the way back is open.
    m_settings->writeInt(Setting::PreviewCount, 3);
    m_page = makePage();
    m_page->enterPage();
    QVERIFY(!m_page->nextButton()->isEnabled());
    QVERIFY(m_page->previousButton()->isEnabled());
    QCOMPARE(m_page->positionLabel()->text(), QStringLiteral("（ 3 ／ 3 ）"));
    QCOMPARE(shown(200, 60), QColor(200, 0, 0));  // screen A's frame
    QCOMPARE(shown(200, 180), kPictures[2]);

    QTest::mouseClick(m_page->previousButton(), Qt::LeftButton);
    QCOMPARE(m_page->positionLabel()->text(), QStringLiteral("（ 2 ／ 3 ）"));
    QVERIFY(m_page->nextButton()->isEnabled());
    QTest::mouseClick(m_page->previousButton(), Qt::LeftButton);
    QCOMPARE(m_page->positionLabel()->text(), QStringLiteral("（ 1 ／ 3 ）"));
    QVERIFY(!m_page->previousButton()->isEnabled());
    QVERIFY(m_page->nextButton()->isEnabled());
    // Each step is also written to the settings, which is how a later visit finds its place.
    QCOMPARE(m_settings->readInt(Setting::PreviewCount), 1);
    QCOMPARE(shown(200, 180), kPictures[0]);
}

void SceneryDlgTest::openingWallpaperShowsItsFrameWithoutTheSwitch()
{
    m_page = makePage();
    // isVisible() is true only when the page itself is shown; without this line the check that the
    // switch is visible again would fail.
    m_page->show();
    // Leaving screen A first makes the end of the test count: the return to a user wallpaper must
    // give screen A, not the screen B chosen here.
    QTest::mouseClick(m_page->switchButton(), Qt::LeftButton);
    QCOMPARE(m_page->screenMode(), 2);

    m_settings->writeInt(Setting::ChooseType, kChooseOpeningWallpaper);
    // Nothing tells the page about the new wallpaper kind; entering it again is what makes it take
    // up the setting.
    m_page->enterPage();
    QCOMPARE(m_page->screenMode(), 4);
    QVERIFY(!m_page->switchButton()->isVisible());
    // QPixmap has no equality operator, so images are compared. The expected picture goes through
    // a QPixmap as well, so both sides have had the same conversion.
    QCOMPARE(m_page->titleStrip()->picture().toImage(),
             QPixmap::fromImage(Skins::picture(346)).toImage());
    QCOMPARE(shown(200, 60), QColor(Qt::white));
    QCOMPARE(shown(200, 180), kPictures[0]);

    m_settings->writeInt(Setting::ChooseType, kChooseUserWallpaper);
    m_page->enterPage();
    QCOMPARE(m_page->screenMode(), 1);
    QVERIFY(m_page->switchButton()->isVisible());
    QCOMPARE(m_page->titleStrip()->picture().toImage(),
             QPixmap::fromImage(Skins::picture(347)).toImage());
    QCOMPARE(shown(200, 60), QColor(200, 0, 0));
}

void SceneryDlgTest::switchChangesTheScreenOnTheSamePicture()
{
    m_page = makePage();
    m_page->show();
    // Building the page has already composed the first picture and left fill.bmp behind; its bytes
    // are kept to compare after each click.
    const std::string fill = ReadFile(m_dir->file("Edit/fill.bmp"));
    QVERIFY(!fill.empty());
    // A picture converted again would show in fill.bmp.
    save(SolidDib(444, 240, kWhite), std::string("ReSize/") + kWorkNames[0]);

    QTest::mouseClick(m_page->switchButton(), Qt::LeftButton);
    QCOMPARE(m_page->screenMode(), 2);
    QCOMPARE(shown(200, 60), kPictures[0]);  // screen B shows it all
    // The work picture is white by now, so unchanged bytes show that only the screen was composed
    // anew.
    QVERIFY(ReadFile(m_dir->file("Edit/fill.bmp")) == fill);
    QCOMPARE(m_page->positionLabel()->text(), QStringLiteral("（ 1 ／ 3 ）"));

    QTest::mouseClick(m_page->switchButton(), Qt::LeftButton);
    QCOMPARE(m_page->screenMode(), 1);
    QCOMPARE(shown(200, 60), QColor(200, 0, 0));
    QCOMPARE(shown(200, 180), kPictures[0]);
    QVERIFY(ReadFile(m_dir->file("Edit/fill.bmp")) == fill);
}

void SceneryDlgTest::withoutTheScreenFramesAnOldMockUpIsShown()
{
    save(SolidDib(444, 240, kGreen), "Edit/preview.bmp");
    m_settings->writeInt(Setting::FrameCheck, 0);
    m_page = makePage();
    QCOMPARE(shown(10, 10), QColor(0, 255, 0));
    QCOMPARE(m_page->mockUp()->pixmap().size(), QSize(444, 240));
    // Composing writes fill.bmp on the way to the mock-up, so a missing file shows that no
    // composing took place.
    QVERIFY(!fs::exists(m_dir->file("Edit/fill.bmp")));
}

void SceneryDlgTest::nothingToShowGivesThePlaceholder()
{
    // The placeholder is told by its size alone, taken from the same skin picture that the page is
    // expected to show.
    const QSize placeholder = Skins::picture(179, QSize(96, 96)).size();
    m_settings->writeInt(Setting::FrameCheck, 0);
    m_page = makePage();
    QCOMPARE(m_page->mockUp()->pixmap().size(), placeholder);

    // A named pipe where the mock-up should be is not waited on.
    fs::remove(m_dir->file("Edit/preview.bmp"));
    // mkfifo() fails when the name is taken, hence the removal before it. Opening a pipe to read
    // blocks until a writer comes, so a page that tried would hang here.
    QCOMPARE(mkfifo(m_dir->file("Edit/preview.bmp").c_str(), 0600), 0);
    m_page->enterPage();
    QCOMPARE(m_page->mockUp()->pixmap().size(), placeholder);

    // Nothing converted: nothing to step to.
    m_count = 0;
    // With the frames on again, the count of zero is what must lead to the placeholder.
    m_settings->writeInt(Setting::FrameCheck, 1);
    m_page->enterPage();
    QCOMPARE(m_page->positionLabel()->text(), QStringLiteral("（ 0 ／ 0 ）"));
    QVERIFY(!m_page->previousButton()->isEnabled());
    QVERIFY(!m_page->nextButton()->isEnabled());
    QCOMPARE(m_page->mockUp()->pixmap().size(), placeholder);
}

void SceneryDlgTest::hiddenControlsStayHidden()
{
    m_page = makePage();
    // Once the page is shown, a control that is not visible has been hidden itself and is not just
    // waiting for its parent.
    m_page->show();
    const char* const texts[] = {
        "ＨＤＤナビ上での画面に近いイメージを確認することができます。",
        "「ＯＦＦ」ボタン、「ＣＤ」ボタンを押すことで画面構成が変化します。",
        "「< 前画像」「次画像 >」を押すことで選択された画像を切り換えます。"};
    for (int i = 0; i < 3; ++i) {
        // Looks up text1221 to text1223 by object name. findChild() gives null for an unknown
        // name, so the check after it must come before the label is used.
        const auto* label = m_page->findChild<QLabel*>(QStringLiteral("text%1").arg(1221 + i));
        QVERIFY(label);
        QCOMPARE(label->text(), QString::fromUtf8(texts[i]));
        QVERIFY(!label->isVisible());
    }
    const auto* owner = m_page->findChild<QPushButton*>(QStringLiteral("button1229"));
    QVERIFY(owner && !owner->isVisible() && !owner->isEnabled());
    const auto* screenC = m_page->findChild<CHoverButton*>(QStringLiteral("button1230"));
    QVERIFY(screenC && !screenC->isVisible());
    const auto* idle = m_page->findChild<CHoverButton*>(QStringLiteral("button1231"));
    QVERIFY(idle && !idle->isVisible() && !idle->isEnabled());

    const auto* caption = m_page->findChild<QLabel*>(QStringLiteral("text1224"));
    QCOMPARE(caption->text(), QStringLiteral("画面イメージ"));
    QCOMPARE(caption->palette().color(QPalette::WindowText), QColor(0x7D, 0x7D, 0x7D));
    QCOMPARE(m_page->positionLabel()->palette().color(QPalette::WindowText),
             QColor(0x7D, 0x7D, 0x7D));
    QCOMPARE(m_page->switchButton()->text(), QStringLiteral("表示切替"));
    QCOMPARE(m_page->previousButton()->text(), QStringLiteral("< 前画像"));
    QCOMPARE(m_page->nextButton()->text(), QStringLiteral("次画像 >"));
}

// The page is a widget and needs the application object this macro makes. The moc file is included
// below because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(SceneryDlgTest)
#include "scenerydlg_test.moc"
