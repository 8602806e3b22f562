/*
 * Checks how a page with two choices, each offered by a radio button and a picture button, agrees
 * with the ChooseType number in a settings file. The tests put a number in the file, build the
 * page on the same SettingsFile object, and then compare the widgets and the number read back. The
 * stored number has to be written before the page is built, because the constructor already reads
 * it. Qt Test runs init() and cleanup() around each test function and each data row, so no row
 * sees a number left by another.
 */
#include <QRadioButton>
#include <QTest>

#include "app/settingsfile.h"
#include "controls/cimagebutton.h"
#include "controls/skins.h"
#include "pages/cql_choosedlg.h"
#include "tempdir.h"

class ChooseDlgTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensWithTheStoredChoice_data();
    void opensWithTheStoredChoice();
    void aClickChoosesAndWritesAtOnce();
    void theBackgroundSkinCarriesTheChoices();

private:
    // The default of -1 lets a missing key be told from the stored values used here, 0 included.
    int chooseType() const { return m_settings->readInt(kHistoryData, "ChooseType", -1); }

    std::unique_ptr<TempDir> m_dir;
    std::unique_ptr<SettingsFile> m_settings;
};

void ChooseDlgTest::init()
{
    m_dir = std::make_unique<TempDir>();
    m_settings = std::make_unique<SettingsFile>(m_dir->file("Quillane.ini"));
}

void ChooseDlgTest::cleanup()
{
    // The settings file lies inside the temporary folder, so its object goes before the folder
    // does.
    m_settings.reset();
    m_dir.reset();
}

void ChooseDlgTest::opensWithTheStoredChoice_data()
{
    QTest::addColumn<int>("stored");  // -1: no key
    QTest::addColumn<bool>("openingRadio");
    QTest::addColumn<int>("userButton");
    QTest::addColumn<int>("openingButton");
    QTest::addColumn<int>("written");
    // The one row where the page changes the file: with no key it takes the user wallpaper and
    // writes 1.
    QTest::newRow("no key") << -1 << false << 1 << 0 << 1;
    QTest::newRow("user wallpaper") << 1 << false << 1 << 0 << 1;
    QTest::newRow("opening") << 2 << true << 0 << 1 << 2;
    // An unknown number is left in the file as it is. Neither picture button is lit, yet the
    // wallpaper radio button is still checked.
    QTest::newRow("unknown") << 5 << false << 0 << 0 << 5;
    QTest::newRow("none") << 0 << false << 0 << 0 << 0;
}

void ChooseDlgTest::opensWithTheStoredChoice()
{
    QFETCH(int, stored);
    QFETCH(bool, openingRadio);
    QFETCH(int, userButton);
    QFETCH(int, openingButton);
    QFETCH(int, written);
    // For -1 nothing is written, so the page really meets a file without the key.
    if (stored >= 0)
        m_settings->writeInt(kHistoryData, "ChooseType", stored);
    CQL_ChooseDlg page(*m_settings);
    QCOMPARE(page.openingRadio()->isChecked(), openingRadio);
    QCOMPARE(page.userWallpaperRadio()->isChecked(), !openingRadio);
    QCOMPARE(page.userWallpaperButton()->state(), userButton);
    QCOMPARE(page.openingButton()->state(), openingButton);
    QCOMPARE(chooseType(), written);
    // The save format follows the lit picture button, not the radio button: a stored 5 checks the
    // wallpaper radio button but gives 0.
    QCOMPARE(page.saveFormat(), userButton == 1 ? 1 : openingButton == 1 ? 2 : 0);
}

void ChooseDlgTest::aClickChoosesAndWritesAtOnce()
{
    // Starting from 5 leaves both picture buttons unlit, so the states after the first click come
    // from that click.
    m_settings->writeInt(kHistoryData, "ChooseType", 5);
    CQL_ChooseDlg page(*m_settings);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));

    QTest::mouseClick(page.openingButton(), Qt::LeftButton);
    QCOMPARE(chooseType(), 2);
    QVERIFY(page.openingRadio()->isChecked());
    QVERIFY(!page.userWallpaperRadio()->isChecked());
    QCOMPARE(page.openingButton()->state(), int(CImageButton::Lit));
    QCOMPARE(page.userWallpaperButton()->state(), int(CImageButton::Normal));

    // The point (8, 7) is near the radio button's left edge, where its indicator is; the widget's
    // centre might lie outside the part that takes clicks.
    QTest::mouseClick(page.userWallpaperRadio(), Qt::LeftButton, {}, QPoint(8, 7));
    QCOMPARE(chooseType(), 1);
    QCOMPARE(page.userWallpaperButton()->state(), int(CImageButton::Lit));
    QCOMPARE(page.openingButton()->state(), int(CImageButton::Normal));

    // The chosen button again: the same value is written, nothing changes.
    m_settings->writeInt(kHistoryData, "ChooseType", 7);
    // Had the click been ignored, the 7 would still be in the file.
    QTest::mouseClick(page.userWallpaperButton(), Qt::LeftButton);
    QCOMPARE(chooseType(), 1);
    QVERIFY(page.userWallpaperRadio()->isChecked());
    QCOMPARE(page.userWallpaperButton()->state(), int(CImageButton::Lit));

    QTest::mouseClick(page.openingRadio(), Qt::LeftButton, {}, QPoint(8, 7));
    QCOMPARE(chooseType(), 2);
    QCOMPARE(page.openingButton()->state(), int(CImageButton::Lit));
}

void ChooseDlgTest::theBackgroundSkinCarriesTheChoices()
{
    CQL_ChooseDlg page(*m_settings);
    const QImage shown = page.grab().toImage();
    const QImage skin = Skins::picture(341, QSize(716, 413));
    // The spots keep clear of the picture buttons: (300, 200), for instance, lies between the
    // first, which ends above y = 114, and the second, which starts at y = 260.
    for (const QPoint& spot : {QPoint(300, 200), QPoint(600, 120), QPoint(20, 400)})
        QCOMPARE(shown.pixelColor(spot), skin.pixelColor(spot));
    // The radio buttons sit on the panels in the panels' own colour.
    const QColor panel(0xEF, 0xF1, 0xF5);
    QCOMPARE(skin.pixelColor(60, 90), panel);
    QCOMPARE(shown.pixelColor(page.userWallpaperRadio()->geometry().topLeft()), panel);
    QCOMPARE(shown.pixelColor(page.openingRadio()->geometry().topLeft()), panel);
    // The picture buttons show their own pictures.
    QCOMPARE(page.userWallpaperButton()->geometry(), QRect(89, 86, 252, 28));
    QCOMPARE(page.openingButton()->geometry(), QRect(91, 260, 290, 27));
    // This is the middle of the 252 x 28 button, compared with the same point of its own picture.
    QCOMPARE(shown.pixelColor(89 + 126, 86 + 14), Skins::picture(266).pixelColor(126, 14));
}

QTEST_MAIN(ChooseDlgTest)
#include "choosedlg_test.moc"
