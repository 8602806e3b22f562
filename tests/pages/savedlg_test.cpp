/*
 * Tests the page on which the user picks a card drive or a PC folder to save to, through its real
 * widgets and the settings file it writes. A test puts its starting values into the settings and
 * marker files onto the volumes, then calls makePage(), because the page takes up the stored
 * drive, layout and save type as it is built. After that it clicks or selects, and compares both
 * the widgets and the stored keys. The list of mounted volumes comes from m_mounted, which a test
 * can change while the page exists.
 */
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <filesystem>

#include "app/settingsfile.h"
#include "controls/cdrivecmb.h"
#include "controls/cimagebutton.h"
#include "controls/cxpstylebuttonst.h"
#include "controls/skins.h"
#include "pages/cql_savedlg.h"
#include "tempdir.h"
#include "wizardmessagerecorder.h"

// Folders of a temporary folder stand in for the program's volume and two
// cards, E and F.
class SaveDlgTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init() before and cleanup() after each of the test slots below, so no settings
    // or files pass from one test to the next.
    void init();
    void cleanup();

    void opensOnTheMarkedCardWithItsLayout();
    void thePcFolderLeavesTheCardFolderAsItWas();
    void anotherDriveRebuildsTheCardFolder();
    void browseChoosesThePcFolder();
    void thePcFolderBoxIsReadOnlyInLook();
    void aStoredSdCardKeepsItsLayoutWithItsControlsHidden();
    void aCardPutInAfterTheStartIsListedWhenThePageShows();
    void backAndHelpKeysGoToTheWizard();
    void theSystemsDiskIsNotListedAndAnExfatCardIsNoted();

private:
    // Ends in a slash, as the page appends the card's folders directly: volume("E") +
    // "MSTOR/USR_OPNG".
    std::string volume(const char* name) const { return m_dir->file(name) + "/"; }
    // The order matters: the tests address the drive list by index, 0 for system, 1 for E and 2
    // for F. E is exFAT and F is FAT, which decides whether the card note shows.
    std::vector<Volume> volumes() const
    {
        return {{volume("system"), "ローカル ディスク", VolumeKind::Fixed},
                {volume("E"), "CARD E", VolumeKind::Removable, "exfat"},
                {volume("F"), "CARD F", VolumeKind::Removable, "vfat"}};
    }
    // The lambda reads m_mounted at each call, so a later change reaches a page already made. The
    // page works on *m_settings and must go before cleanup() resets it; the tests ensure this by
    // holding it in a local.
    std::unique_ptr<CQL_SaveDlg> makePage()
    {
        return std::make_unique<CQL_SaveDlg>(
            *m_settings, [this] { return m_mounted; }, volume("system") + "bin/quillane");
    }
    // Numbers come back as text too, so a save type is compared with "1". A key never written
    // gives "(missing)", which differs from an empty value.
    std::string history(const char* key) const
    {
        return m_settings->readString(kHistoryData, key, "(missing)");
    }

    // Declared before m_settings, whose file lies in this folder.
    std::unique_ptr<TempDir> m_dir;
    std::unique_ptr<SettingsFile> m_settings;
    std::vector<Volume> m_mounted;
};

void SaveDlgTest::init()
{
    m_dir = std::make_unique<TempDir>();
    for (const char* name : {"system", "E", "F", "pc"})
        std::filesystem::create_directory(m_dir->file(name));
    m_settings = std::make_unique<SettingsFile>(m_dir->file("Quillane.ini"));
    // Restores the full list after a test that took volumes away or added one.
    m_mounted = volumes();
}

// The settings go first, while the folder with their file still exists.
void SaveDlgTest::cleanup()
{
    m_settings.reset();
    m_dir.reset();
}

void SaveDlgTest::opensOnTheMarkedCardWithItsLayout()
{
    m_settings->writeString(kHistoryData, "ExportDrive", volume("E"));
    m_settings->writeString(kHistoryData, "ExportPcDirName", m_dir->file("pc"));
    m_settings->writeInt(kHistoryData, "ChooseType", 2);
    // The marker counts by being there; it is empty. It makes the page open on F although E is the
    // stored drive.
    WriteFile(volume("F") + "MEMSTICK.IND", "");
    const auto page = makePage();

    QCOMPARE(page->driveList()->count(), 3);
    QCOMPARE(page->driveList()->itemText(0),
             QString::fromStdString(volume("system") + " ローカル ディスク"));
    // Index 2 is F, the marked card, not the stored E.
    QCOMPARE(page->driveList()->currentIndex(), 2);
    QCOMPARE(page->driveList()->currentText(),
             QString::fromStdString(volume("F") + " CARD F（リムーバブル ディスク・FAT）"));
    QCOMPARE(page->driveList()->driveType(2), int(VolumeKind::Removable));
    QVERIFY(!page->driveList()->itemIcon(2).isNull());
    QCOMPARE(page->driveList()->toolTip(), QStringLiteral("ドライブ選択"));

    QVERIFY(page->cardRadio()->isChecked());
    QCOMPARE(page->cardButton()->state(), int(CImageButton::Lit));
    QCOMPARE(page->pcButton()->state(), int(CImageButton::Normal));
    QVERIFY(page->pcFolderEdit()->isReadOnly());
    QCOMPARE(page->pcFolderEdit()->text(), QString::fromStdString(m_dir->file("pc")));

    // Building the page already stores the drive it settled on and the folder that goes with it.
    // The save type 1 is written too, though this test stored none.
    QCOMPARE(history("ExportDrive"), volume("F"));
    QCOMPARE(history("ExportMsDirName"), volume("F") + "MSTOR/USR_OPNG");
    QCOMPARE(history("SaveType"), std::string("1"));

    // The skin shows around the controls.
    const QImage shown = page->grab().toImage();
    // The skin is drawn at the size expected of the page, so the same point can be compared in
    // both. The three spots lie where no control covers it.
    const QImage skin = Skins::picture(340, QSize(716, 413));
    for (const QPoint& spot : {QPoint(20, 20), QPoint(420, 110), QPoint(650, 390)})
        QCOMPARE(shown.pixelColor(spot), skin.pixelColor(spot));
}

void SaveDlgTest::thePcFolderLeavesTheCardFolderAsItWas()
{
    m_settings->writeString(kHistoryData, "ExportDrive", volume("E"));
    m_settings->writeInt(kHistoryData, "SaveType", 1);
    const auto page = makePage();
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    // No ChooseType is stored here, which gives DCIM/HDD_NAVI instead of the MSTOR folder that
    // type 2 gives.
    const std::string cardFolder = history("ExportMsDirName");
    QCOMPARE(cardFolder, volume("E") + "DCIM/HDD_NAVI");
    // A value the page would not build itself, so any rewriting of the key shows.
    m_settings->writeString(kHistoryData, "ExportMsDirName", "/kept/as/it/was");

    QTest::mouseClick(page->pcButton(), Qt::LeftButton);
    QVERIFY(page->pcRadio()->isChecked());
    QCOMPARE(page->pcButton()->state(), int(CImageButton::Lit));
    QCOMPARE(page->cardButton()->state(), int(CImageButton::Normal));
    QCOMPARE(history("SaveType"), std::string("2"));
    // SaveTypeMC keeps the card type last used while SaveType moves on to the PC folder.
    QCOMPARE(history("SaveTypeMC"), std::string("1"));
    QCOMPARE(history("ExportMsDirName"), std::string("/kept/as/it/was"));

    // Without a point mouseClick() aims at the centre of the widget, which need not be on the part
    // of a radio button that takes clicks.
    QTest::mouseClick(page->cardRadio(), Qt::LeftButton, {}, QPoint(8, 7));
    QCOMPARE(page->cardButton()->state(), int(CImageButton::Lit));
    QCOMPARE(history("SaveType"), std::string("1"));
    // Choosing the card again builds its folder anew and replaces the planted value.
    QCOMPARE(history("ExportMsDirName"), cardFolder);
}

// Selecting a drive in the list has to store both the drive and the card folder on it; the page
// need not be shown for this.
void SaveDlgTest::anotherDriveRebuildsTheCardFolder()
{
    m_settings->writeString(kHistoryData, "ExportDrive", volume("E"));
    m_settings->writeInt(kHistoryData, "ChooseType", 2);
    const auto page = makePage();
    QCOMPARE(page->driveList()->currentIndex(), 1);
    page->driveList()->setCurrentIndex(2);
    QCOMPARE(history("ExportDrive"), volume("F"));
    QCOMPARE(history("ExportMsDirName"), volume("F") + "MSTOR/USR_OPNG");
}

void SaveDlgTest::browseChoosesThePcFolder()
{
    // A folder name a desktop allows: brackets, a star, a trailing blank.
    const std::string odd = m_dir->file("pc/[壁紙]* ");
    std::filesystem::create_directory(odd);
    m_settings->writeString(kHistoryData, "ExportPcDirName", m_dir->file("pc"));
    const auto page = makePage();
    page->show();
    QString title;
    QString startedIn;
    // The click below does not return while the modal chooser is open. The timer is therefore set
    // beforehand and fires inside the chooser's own event loop.
    QTimer::singleShot(0, this, [&] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(chooser);
        title = chooser->windowTitle();
        startedIn = chooser->directory().absolutePath();
        chooser->selectFile(QString::fromStdString(odd));
        // accept() is protected in QFileDialog but public in QDialog, hence the cast.
        static_cast<QDialog*>(chooser)->accept();
    });
    QTest::mouseClick(page->browseButton(), Qt::LeftButton);
    QCOMPARE(title, QStringLiteral(" ＰＣに保存する為のフォルダを選択してください。"));
    QCOMPARE(startedIn, QString::fromStdString(m_dir->file("pc")));
    QCOMPARE(page->pcFolderEdit()->text(), QString::fromStdString(odd));
    QCOMPARE(history("ExportPcDirName"), odd);
    QCOMPARE(page->browseButton()->toolTip(), QStringLiteral("フォルダ選択"));

    // It opens in the folder chosen; Cancel keeps the folder.
    QTimer::singleShot(0, this, [&] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(chooser);
        startedIn = chooser->directory().absolutePath();
        // The chooser is moved elsewhere before it is cancelled, so a page that took over its
        // folder regardless of the result would fail.
        chooser->setDirectory(QStringLiteral("/"));
        chooser->reject();
    });
    QTest::mouseClick(page->browseButton(), Qt::LeftButton);
    QCOMPARE(startedIn, QString::fromStdString(odd));
    QCOMPARE(history("ExportPcDirName"), odd);
    QCOMPARE(page->pcFolderEdit()->text(), QString::fromStdString(odd));
}

// The PC folder's box takes no typing and looks it: it has the colour of a
// box that cannot be typed into, not that of an editable one.
void SaveDlgTest::thePcFolderBoxIsReadOnlyInLook()
{
    m_settings->writeString(kHistoryData, "ExportPcDirName", "/");
    const auto page = makePage();
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QLineEdit* box = page->pcFolderEdit();
    // The keys go to the box directly, and the text must still be the stored folder.
    QTest::keyClicks(box, QStringLiteral("abc"));
    QCOMPARE(box->text(), QStringLiteral("/"));
    // An ordinary line edit of the same size gives the colour the box must not have.
    QLineEdit editable;
    editable.resize(box->size());
    const QImage shown = box->grab().toImage();
    const QImage typed = editable.grab().toImage();
    // Near the right end at half height, clear of the frame and of the short text on the left.
    const QPoint inside(box->width() - 8, box->height() / 2);
    QCOMPARE(shown.pixelColor(inside), box->palette().color(QPalette::Disabled, QPalette::Base));
    QVERIFY(shown.pixelColor(inside) != typed.pixelColor(inside));
}

// Save type 3 has no visible controls any more, but a stored 3 must still select its hidden radio
// button and build its own folder layout.
void SaveDlgTest::aStoredSdCardKeepsItsLayoutWithItsControlsHidden()
{
    m_settings->writeString(kHistoryData, "ExportDrive", volume("E"));
    m_settings->writeInt(kHistoryData, "ChooseType", 2);
    m_settings->writeInt(kHistoryData, "SaveType", 3);
    const auto page = makePage();
    // A child of a page that is not shown is never visible, so without this the two checks for
    // hidden controls would pass in any case.
    page->show();
    QVERIFY(page->sdCardRadio()->isChecked());
    QVERIFY(!page->sdCardRadio()->isVisible());
    QVERIFY(!page->sdCardButton()->isVisible());
    QCOMPARE(page->cardButton()->state(), int(CImageButton::Normal));
    QCOMPARE(history("ExportMsDirName"), volume("E") + "PRIVATE/TORVANE/USR_OPNG");
    QCOMPARE(history("SaveTypeMC"), std::string("3"));

    // The Memory Stick chosen, the layout follows.
    QTest::mouseClick(page->cardButton(), Qt::LeftButton);
    // ChooseType is still 2; only the save type has changed, and with it the folder from
    // PRIVATE/TORVANE to MSTOR.
    QVERIFY(page->cardRadio()->isChecked());
    QCOMPARE(history("ExportMsDirName"), volume("E") + "MSTOR/USR_OPNG");
}

void SaveDlgTest::aCardPutInAfterTheStartIsListedWhenThePageShows()
{
    // Only the system volume at first. E and its marker arrive after the page is built, and
    // enterPage() has to list the volumes again and select E.
    m_mounted = {volumes()[0]};
    const auto page = makePage();
    QCOMPARE(page->driveList()->count(), 1);
    QCOMPARE(page->driveList()->currentIndex(), 0);
    m_mounted = volumes();
    WriteFile(volume("E") + "MEMSTICK.IND", "");
    page->enterPage();
    QCOMPARE(page->driveList()->count(), 3);
    QCOMPARE(page->driveList()->currentIndex(), 1);
    QCOMPARE(history("ExportDrive"), volume("E"));
}

void SaveDlgTest::backAndHelpKeysGoToTheWizard()
{
    WizardMessageRecorder wizard;
    const auto page = makePage();
    page->show();
    page->activateWindow();
    page->cardRadio()->setFocus();
    for (Qt::Key key : {Qt::Key_B, Qt::Key_H, Qt::Key_N})
        QTest::keyClick(page->cardRadio(), key);
    // Three keys are sent and two commands arrive: N is not passed on.
    QCOMPARE(wizard.keyCommands(), (std::vector<int>{QL_KEY_BACK, QL_KEY_HELP}));
}

// The disk the system runs from is no card; a card the unit may not read
// is offered, with a note under the drive list while it is chosen.
void SaveDlgTest::theSystemsDiskIsNotListedAndAnExfatCardIsNoted()
{
    // A fourth volume at the root, flagged by its last field. The list must still count three.
    m_mounted.push_back({"/", "ローカル ディスク", VolumeKind::Fixed, "ext4", true});
    m_settings->writeString(kHistoryData, "ExportDrive", volume("F"));
    const auto page = makePage();
    page->show();
    QCOMPARE(page->driveList()->count(), 3);
    // An entry begins with its path and a blank. The other paths go on after their first slash, so
    // only the root would match "/ ".
    for (int i = 0; i < page->driveList()->count(); ++i)
        QVERIFY(!page->driveList()->itemText(i).startsWith(QStringLiteral("/ ")));
    QCOMPARE(page->driveList()->currentIndex(), 2);
    QVERIFY(!page->cardNote()->isVisible());

    page->driveList()->setCurrentIndex(1);
    QVERIFY(page->cardNote()->isVisible());
    QCOMPARE(page->cardNote()->text(),
             QStringLiteral("このカードは exFAT 形式です。HDDナビによっては FAT 形式のカードしか"
                            "読めず、壁紙が表示されないことがあります。"));
    // The note only informs: the exFAT card is stored as the drive like any other.
    QCOMPARE(history("ExportDrive"), volume("E"));

    page->driveList()->setCurrentIndex(2);
    QVERIFY(!page->cardNote()->isVisible());
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(SaveDlgTest)
#include "savedlg_test.moc"
