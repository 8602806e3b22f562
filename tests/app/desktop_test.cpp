// The wizard as a desktop program, run on a screen of 1600 x 1200 device
// pixels at QT_SCALE_FACTOR=2 (see CMakeLists.txt): sharp pictures, its place
// on the screen, its keys, Qt's own texts and a second start.
#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <filesystem>

#include "app/caboutdlg.h"
#include "app/cqldlg.h"
#include "app/settingsfile.h"
#include "controls/ctransparentimage.h"
#include "controls/skins.h"
#include "fakeselectionpage.h"
#include "platform/contextmenukey.h"
#include "platform/instancechannel.h"
#include "platform/instancelock.h"
#include "platform/qtmessagesink.h"
#include "platform/qttranslation.h"
#include "recordingopener.h"
#include "recordingsink.h"
#include "tempdir.h"

namespace fs = std::filesystem;

// Qt Test runs init before and cleanup after each test, so no wizard, folder or recorder carries
// over. The wizard is left to the tests, because some bring their own page and others need none.
class DesktopTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void headerIsDrawnFromItsDetailedPicture();
    void aboutIconIsWholeAndSharp();
    void wizardIsACentredMainWindow();
    void focusStartsOnThePageWithItsRingShown();
    void enterPressesTheFocusedButton();
    void pageKeysWorkOnTheFooterButtons();
    void shiftF10OpensTheContextMenu();
    void qtsOwnButtonsSpeakJapanese();
    void aSecondStartRaisesTheFirstAndEnds();

private:
    AppLocations locations() const;
    void makeWizard(CQLSelectionPage* page);
    void makeWizard();
    QString shownMenuItem(const std::function<void()>& open);

    // m_wizard stands last so that it is destroyed first: it keeps a raw pointer to the sink and
    // works in the folders under m_dir.
    std::unique_ptr<TempDir> m_dir;
    std::unique_ptr<RecordingSink> m_sink;
    std::unique_ptr<RecordingOpener> m_opener;
    std::unique_ptr<CQLDlg> m_wizard;
};

void DesktopTest::initTestCase()
{
    // The pixel sizes in the tests hold only at ratio 2. When a compare fails in initTestCase, Qt
    // Test runs none of the tests.
    QCOMPARE(qApp->devicePixelRatio(), 2.0);
    ContextMenuKey::install();
}

void DesktopTest::init()
{
    m_dir = std::make_unique<TempDir>();
    m_sink = std::make_unique<RecordingSink>();
    m_opener = std::make_unique<RecordingOpener>();
}

void DesktopTest::cleanup()
{
    // The wizard goes before what it uses. The sink may stay, since init replaces it when no
    // wizard points to it any more.
    m_wizard.reset();
    m_opener.reset();
    m_dir.reset();
}

// A throw-away home with a manual in its data folder.
AppLocations DesktopTest::locations() const
{
    AppLocations locations;
    // The folders must exist before the manual is written into one of them.
    for (const char* folder : {"data", "config", "cache", "Documents", "Pictures"})
        fs::create_directories(m_dir->file(folder));
    // The closing slash belongs to the value: file names are appended to it directly, as with the
    // manual below.
    locations.dataFolder = m_dir->file("data") + "/";
    locations.configFolder = m_dir->file("config") + "/";
    locations.cacheFolder = m_dir->file("cache") + "/";
    locations.documentsFolder = m_dir->file("Documents") + "/";
    locations.picturesFolder = m_dir->file("Pictures") + "/";
    WriteFile(locations.dataFolder + "Quillane_h.pdf", "%PDF-1.4\n");
    // This is a setting of the whole process. It is made while the constructor argument of CQLDlg
    // is worked out, so it is in place before the wizard exists, and it moves to the new folder
    // with every wizard.
    SettingsFile::setProgramPath(locations.configFolder + "Quillane.ini");
    return locations;
}

void DesktopTest::makeWizard(CQLSelectionPage* page)
{
    m_wizard = std::make_unique<CQLDlg>(locations());
    m_wizard->setMessageSink(m_sink.get());
    m_wizard->setSelectionPage(page);
    m_wizard->show();
    // Focus and key tests need the active window. A failure here leaves only this helper, not the
    // test that called it.
    QVERIFY(QTest::qWaitForWindowActive(m_wizard.get()));
}

// A wizard whose first page holds one selected picture.
void DesktopTest::makeWizard()
{
    auto* page = new FakeSelectionPage({"/p/a.jpg"});
    page->selected = {0};
    makeWizard(page);
}

// Opens a menu with open and returns the text of its first item; empty when
// no menu came within half a second.
QString DesktopTest::shownMenuItem(const std::function<void()>& open)
{
    QString item;
    QTimer watcher;
    int looks = 0;
    // The watcher runs on the event loop, so it also fires inside open when the menu runs a loop
    // of its own. Closing the menu is then what lets open return.
    connect(&watcher, &QTimer::timeout, this, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            item = menu->actions().value(0)->text();
            menu->close();
        }
        // Looks are counted only while no text was found. The 51st look gives up, about 510 ms
        // after the start at 10 ms a look.
        if (!item.isEmpty() || ++looks > 50)
            watcher.stop();
    });
    // Started before open, which may not return until the menu is closed.
    watcher.start(10);
    open();
    // When open returns at once, as it does when no menu comes, this keeps events running until
    // the watcher has found a menu or given up.
    while (watcher.isActive())
        QTest::qWait(10);
    return item;
}

// At twice the density the header is the 2x drawing itself, pixel for
// pixel, not the plain one enlarged.
void DesktopTest::headerIsDrawnFromItsDetailedPicture()
{
    makeWizard();
    auto* header = m_wizard->findChild<CTransparentImage*>();
    QVERIFY(header);
    const QPixmap& shown = header->picture();
    QCOMPARE(shown.devicePixelRatio(), 2.0);
    QCOMPARE(shown.size(), QSize(1432, 94));
    // 1432 x 94 device pixels at ratio 2 take up 716 x 47 units of the layout.
    QCOMPARE(shown.deviceIndependentSize(), QSizeF(716, 47));
    // QImage compares the format too, so both sides are brought to RGB32 and differ only if their
    // colours do.
    const QImage detailed =
        QImage(QStringLiteral(":/skin/137@2x.png")).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.toImage().convertToFormat(QImage::Format_RGB32), detailed);
    const QImage enlarged = QImage(QStringLiteral(":/skin/137.png"))
                                .scaled(1432, 94, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_RGB32);
    // The counter-check: were the two drawings alike once enlarged, the compare above could not
    // tell which one is shown.
    QVERIFY(detailed != enlarged);

    // The window shows it: the grab at ratio 2 holds the detailed pixels.
    const QImage window = m_wizard->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(window.devicePixelRatio(), 2.0);
    // The copied rectangle is in device pixels: the top left 716 x 47 units of the window, where
    // the header lies.
    QCOMPARE(window.copy(0, 0, 1432, 94), detailed);
}

void DesktopTest::aboutIconIsWholeAndSharp()
{
    CAboutDlg about(*m_sink);
    auto* icon = about.findChild<QLabel*>(QStringLiteral("icon"));
    QVERIFY(icon);
    // Whole means that the label is as large as the picture's 48 units; sharp means that 96 device
    // pixels fill them at ratio 2.
    QCOMPARE(icon->size(), QSize(48, 48));
    QCOMPARE(icon->pixmap().deviceIndependentSize(), QSizeF(48, 48));
    QCOMPARE(icon->pixmap().size(), QSize(96, 96));
}

void DesktopTest::wizardIsACentredMainWindow()
{
    makeWizard();
    QCOMPARE(m_wizard->windowType(), Qt::Window);
    QVERIFY(!m_wizard->isModal());
    // The window handle exists because makeWizard has shown the window. Without a transient parent
    // the desktop treats it as a window of its own.
    QVERIFY(!m_wizard->windowHandle()->transientParent());
    QVERIFY(!(m_wizard->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(m_wizard->windowFlags() & Qt::WindowMinimizeButtonHint);
    // Equal limits fix the size, which is why there is no maximize button either.
    QCOMPARE(m_wizard->minimumSize(), m_wizard->maximumSize());

    const QRect screen = m_wizard->screen()->availableGeometry();
    // 1600 x 1200 device pixels at ratio 2 are 800 x 600 units, and no panel takes any of them.
    QCOMPARE(screen.size(), QSize(800, 600));
    // QRect halves in whole numbers: a width of 800 from 0 has its centre at 399. Rounding can
    // therefore put a centred window one unit off.
    const QPoint offCentre = m_wizard->geometry().center() - screen.center();
    QVERIFY2(offCentre.manhattanLength() <= 1,
             qPrintable(QStringLiteral("%1,%2").arg(offCentre.x()).arg(offCentre.y())));
}

void DesktopTest::focusStartsOnThePageWithItsRingShown()
{
    makeWizard();
    // The placeholder page has no control: the focus starts on Next.
    QCOMPARE(QApplication::focusWidget(), m_wizard->button(CQLDlg::Next));
    // Qt styles draw the focus ring only when the window has this attribute, which is normally set
    // by moving the focus with the keyboard.
    QVERIFY(m_wizard->testAttribute(Qt::WA_KeyboardFocusChange));
    // The first wizard goes before the second is shown, so the two do not compete for activation
    // and focus.
    m_wizard.reset();

    auto* page = new FakeSelectionPage;
    // The label comes first but takes no focus, and a second button follows. The focus must skip
    // the one and not run on to the other.
    auto* label = new QLabel(QStringLiteral("画像"), page);
    auto* first = new QPushButton(QStringLiteral("一"), page);
    new QPushButton(QStringLiteral("二"), page);
    label->setFocusPolicy(Qt::NoFocus);
    makeWizard(page);
    QCOMPARE(QApplication::focusWidget(), first);
}

void DesktopTest::enterPressesTheFocusedButton()
{
    makeWizard();
    QPushButton* help = m_wizard->button(CQLDlg::Help);
    help->setFocus();
    QTest::keyClick(help, Qt::Key_Return);
    // QTRY_COMPARE keeps the event loop running until the value fits, so the press may take effect
    // after keyClick has returned.
    QTRY_COMPARE(m_opener->opened.size(), 1);

    QPushButton* next = m_wizard->button(CQLDlg::Next);
    next->setFocus();
    // The Enter of the number pad is a key code of its own, apart from Return.
    QTest::keyClick(next, Qt::Key_Enter, Qt::KeypadModifier);
    QTRY_COMPARE(m_wizard->currentPage(), 1);

    // A disabled button stays unpressed; Escape still closes nothing.
    QPushButton* back = m_wizard->button(CQLDlg::Back);
    back->setFocus();
    QTest::keyClick(back, Qt::Key_Escape);
    // That nothing happens cannot be polled for, as the check would pass at once. The fixed wait
    // gives a wrong reaction time to show.
    QTest::qWait(300);
    QVERIFY(m_wizard->isVisible());
    QCOMPARE(m_wizard->currentPage(), 1);
    QVERIFY(m_sink->shown.empty());
}

void DesktopTest::pageKeysWorkOnTheFooterButtons()
{
    makeWizard();
    QPushButton* exit = m_wizard->button(CQLDlg::Exit);
    // The focus is put on Exit so that the letters are seen to reach the wizard from a button that
    // does something else. The window still being visible at the end shows that Exit was not
    // pressed.
    exit->setFocus();
    QTest::keyClick(exit, Qt::Key_N);
    QTRY_COMPARE(m_wizard->currentPage(), 1);
    QTest::keyClick(exit, Qt::Key_B);
    QTRY_COMPARE(m_wizard->currentPage(), 0);
    QTest::keyClick(exit, Qt::Key_H);
    QTRY_COMPARE(m_opener->opened.size(), 1);
    QVERIFY(m_wizard->isVisible());
}

void DesktopTest::shiftF10OpensTheContextMenu()
{
    makeWizard();
    // A key sent to the window goes on to the focused widget, so one must have the focus.
    m_wizard->button(CQLDlg::Next)->setFocus();
    // Keys as the desktop delivers them: to the window, for its focused widget.
    QWindow* window = m_wizard->windowHandle();
    const QString item =
        shownMenuItem([&] { QTest::keyClick(window, Qt::Key_F10, Qt::ShiftModifier); });
    QCOMPARE(item, QStringLiteral("バージョン情報(&A)..."));
    // F10 without Shift opens nothing. This call waits out the full half second and returns the
    // empty text.
    QCOMPARE(shownMenuItem([&] { QTest::keyClick(window, Qt::Key_F10); }), QString());
}

void DesktopTest::qtsOwnButtonsSpeakJapanese()
{
    QVERIFY(QtTranslation::install());
    // This box is never shown: its standard buttons have their texts as soon as they are made.
    QMessageBox box(QMessageBox::Critical, QStringLiteral(" ドライブ "), QStringLiteral("本文"),
                    QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Abort |
                        QMessageBox::Retry | QMessageBox::Ignore);
    QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("OK"));
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("キャンセル"));
    QCOMPARE(box.button(QMessageBox::Abort)->text(), QStringLiteral("中止"));
    QCOMPARE(box.button(QMessageBox::Retry)->text(), QStringLiteral("再試行"));
    QCOMPARE(box.button(QMessageBox::Ignore)->text(), QStringLiteral("無視"));

    // The program's own box: its caption and text stay as they are, Qt's
    // buttons speak Japanese.
    QString caption, text;
    QStringList buttons;
    // Queued before show, which blocks in the box's own event loop. The lambda runs inside that
    // loop, and its click on Retry ends it.
    QTimer::singleShot(0, this, [&] {
        auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(shown);
        caption = shown->windowTitle();
        text = shown->text();
        for (QAbstractButton* button : shown->buttons())
            buttons.append(button->text());
        shown->button(QMessageBox::Retry)->click();
    });
    QCOMPARE(QtMessageSink().show({" ドライブ ", "　カードを入れてください。　",
                                   MessageIcon::Warning, MessageButtons::RetryCancel}),
             MessageAnswer::Retry);
    QCOMPARE(caption, QStringLiteral(" ドライブ "));
    QCOMPARE(text, QStringLiteral("　カードを入れてください。　"));
    // The order of the buttons depends on the platform's style, so they are sorted by character
    // code, which puts katakana before kanji.
    buttons.sort();
    QCOMPARE(buttons, (QStringList{QStringLiteral("キャンセル"), QStringLiteral("再試行")}));
}

// This process plays the running instance; the real program is started
// again beside it.
void DesktopTest::aSecondStartRaisesTheFirstAndEnds()
{
    const QString runtime = QString::fromStdString(m_dir->file("run"));
    fs::create_directories(runtime.toStdString());
    fs::permissions(runtime.toStdString(), fs::perms::owner_all);
    // The variable is needed only while the lock picks its folder. Later steps ask lock.folder(),
    // and the second process gets the variable through its own environment.
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    const InstanceLock lock("Vid-AvidUV", m_dir->file("fallback"));
    qunsetenv("XDG_RUNTIME_DIR");
    QVERIFY(lock.isOwner());

    // A plain window takes the wizard's part. It is declared before the channel, which holds its
    // address, and so outlives it.
    QWidget window;
    window.show();
    window.showMinimized();
    QVERIFY(window.isMinimized());
    InstanceChannel channel;
    // The channel has to listen before the second start, which finds the socket by the same folder
    // and name.
    QVERIFY(channel.listen(InstanceChannel::socketPath(lock.folder(), "Vid-AvidUV")));
    channel.raiseOnRequest(&window);
    const auto socket =
        fs::status(InstanceChannel::socketPath(lock.folder(), "Vid-AvidUV").toStdString());
    QCOMPARE(socket.type(), fs::file_type::socket);
    // Only the owner may reach the socket: no bit for group or others is set.
    QCOMPARE(socket.permissions() & (fs::perms::group_all | fs::perms::others_all),
             fs::perms::none);

    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    // A private config folder makes the later check meaningful: a settings file there could only
    // come from the second process.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                       QString::fromStdString(m_dir->file("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"),
                       QString::fromStdString(m_dir->file("cache")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    second.setProcessEnvironment(environment);
    second.start(QStringLiteral(QUILLANE_BIN_DIR "/quillane"), {});
    QVERIFY(second.waitForStarted());
    // The wait must keep this process's event loop turning, so that the channel can answer while
    // the second process runs. A blocking waitForFinished would hold it up.
    QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 20000);
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    // No settings file means that the second process ended before it got as far as a wizard.
    QVERIFY(!fs::exists(m_dir->file("config/quillane/Quillane.ini")));

    // The request may be handled only after the second process has ended, so the window's state is
    // polled.
    QTRY_VERIFY(!window.isMinimized());
    QVERIFY(window.isVisible());
    QTRY_VERIFY(window.isActiveWindow());
}

// Makes the QApplication and runs the slots. The moc file is included below because the Q_OBJECT
// class is defined in this source file.
QTEST_MAIN(DesktopTest)
#include "desktop_test.moc"
