/*
 * Drives the picture editing dialog through its real widgets, with clicks, drags, keys and slider
 * values, and checks the canvas, the controls, the messages and the file on disk. Before each test
 * init() saves a new bitmap and names it in the settings; the test then adds the settings it needs
 * and calls open(), which must come after them. Buttons and sliders are found by number in the
 * dialog open at that moment, so none can be used before open(). The engine comes from
 * TestEngine() and not from the fixture, so cleanup() has to release the pictures it holds.
 */
#include <QAbstractButton>
#include <QSlider>
#include <QTest>

#include <filesystem>

#include "app/settingsfile.h"
#include "app/wizardmessage.h"
#include "editors/cimageedit.h"
#include "editors/cql_editimage.h"
#include "editortestsupport.h"
#include "imaging/cbqeffect.h"
#include "recordingopener.h"
#include "recordingsink.h"
#include "tempdir.h"
#include "testregistry.h"
#include "wizardmessagerecorder.h"

namespace {

// 888 x 480 fits the 560 x 420 frame as 560 x 303.
constexpr int kPictureWidth = 888;
constexpr int kPictureHeight = 480;
// 480 x 560 / 888 is 302.7, which rounds up to 303. The sizes expected at other percentages are
// worked out from this size.
const QSize kFitted(560, 303);

// Decodes the whole file. One that can't be read gives a null image of size 0 x 0, so the
// comparison fails instead of crashing.
QSize FileSize(const std::string& path)
{
    return QImage(QString::fromStdString(path)).size();
}

}  // namespace

// QTest calls init() before and cleanup() after each of the other private slots, so no test sees
// the files or settings of another.
class EditImageTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void finishingEndsWithOkAndTheFittedPicture();
    void theEffectButtonsSayWhatTheyTakeBack();
    void aCropNeedsSixteenPixelsAndShiftFreesTheProportion();
    void undoingEveryShapeDisablesUndo();
    void drawnShapesAreBurnedIntoTheFile();
    void closingPutsTheFileBackAsItWas();
    void restoringGoesBackToTheStartingPicture();
    void theSizeSliderScalesTheFittedPicture();
    void aLargeSizeWaitsForTheSliderToRest();
    void theToneSlidersShowThePictureAfterALineIsDrawn();
    void toneSlidersStepByOneAndMoveOnATrackClick();
    void pageDownEnlargesAsTheToolTipSays();
    void altHOpensTheManual();
    void helpAndBackKeysGoToTheWizard();
    void theHelpButtonOpensTheManual();
    void theTitleAndPenSettings();

private:
    // Call it once the settings are written. The pointer belongs to m_dialog and dies with the
    // next open() or reset.
    CQL_EditImage* open();
    QAbstractButton* button(int id) const;
    // The click goes through the widget's own event handling, so a disabled button does nothing,
    // as it would for a user.
    void press(int id) const { QTest::mouseClick(button(id), Qt::LeftButton); }
    // The file as it stands now, its bytes.
    std::string picture() const { return ReadFile(m_picture); }
    QSlider* slider(int id) const;
    // The picture as the canvas shows it, at (x, y) of the canvas.
    QColor shown(int x, int y) const { return m_dialog->canvas()->Compose().pixelColor(x, y); }

    // The dialog holds on to the settings and the sink, and the settings file and picture live in
    // the directory, so the members are declared in the order they depend on each other.
    std::unique_ptr<TempDir> m_dir;
    std::unique_ptr<SettingsFile> m_settings;
    std::unique_ptr<RecordingSink> m_sink;
    std::unique_ptr<CQL_EditImage> m_dialog;
    std::string m_picture;
    // The bytes init() saved, before a dialog opened them. A test that saves another picture over
    // the file, as the 1,000 x 800 one does, can't compare with this.
    std::string m_original;
};

void EditImageTest::init()
{
    m_dir = std::make_unique<TempDir>();
    m_settings = std::make_unique<SettingsFile>(m_dir->file("Quillane.ini"));
    m_sink = std::make_unique<RecordingSink>();
    m_picture = m_dir->file("photo.bmp");
    // This setting is how the dialog learns which picture to edit; open() passes no path.
    m_settings->writeString(Setting::SelectFileName, m_picture);
    CBQEffect& engine = TestEngine();
    const Dib place = PlaceDib(kPictureWidth, kPictureHeight);
    engine.SaveImage(m_picture, QL_FORMAT_BMP, place, 95);
    // Read back from the file, so that later comparisons are byte for byte with what the engine
    // wrote.
    m_original = picture();
}

void EditImageTest::cleanup()
{
    // The dialog goes first: it was given the settings by reference and the sink as a bare
    // pointer, and closing may still touch the picture in the directory.
    m_dialog.reset();
    m_sink.reset();
    m_settings.reset();
    m_dir.reset();
    TestEngine().Release(QL_RELEASE_SOURCE | QL_RELEASE_CURRENT);
}

CQL_EditImage* EditImageTest::open()
{
    m_dialog = std::make_unique<CQL_EditImage>(TestEngine(), *m_settings, m_sink.get());
    m_dialog->show();
    // A window that is not exposed in time only gives a warning; the test goes on and its own
    // checks decide.
    if (!QTest::qWaitForWindowExposed(m_dialog.get()))
        qWarning("dialog not exposed");
    return m_dialog.get();
}

QSlider* EditImageTest::slider(int id) const
{
    // The number is part of the object name: 1146 looks for "slider1146". A missing one ends the
    // whole run through qFatal, so callers never get null.
    auto* found = m_dialog->findChild<QSlider*>(QStringLiteral("slider%1").arg(id));
    if (!found)
        qFatal("no slider %d", id);
    return found;
}

QAbstractButton* EditImageTest::button(int id) const
{
    auto* found = m_dialog->findChild<QAbstractButton*>(QStringLiteral("button%1").arg(id));
    if (!found)
        qFatal("no button %d", id);
    return found;
}

void EditImageTest::finishingEndsWithOkAndTheFittedPicture()
{
    open();
    QCOMPARE(m_dialog->canvas()->pictureSize(), kFitted);
    // No edit was made, yet finishing replaces the 888 x 480 file with the fitted picture.
    press(1109);
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    QCOMPARE(FileSize(m_picture), kFitted);
}

// "元に戻す" on the effect that is on, and on "切り出し" while a crop can be
// taken back.
void EditImageTest::theEffectButtonsSayWhatTheyTakeBack()
{
    open();
    press(1126);
    QCOMPARE(button(1126)->text(), QStringLiteral("元に戻す"));
    // Sepia takes the place of monochrome, so the first button gets its own name back.
    press(1127);
    QCOMPARE(button(1126)->text(), QStringLiteral("モノクロ"));
    QCOMPARE(button(1127)->text(), QStringLiteral("元に戻す"));
    // A brightness change on top of the sepia must not use up its take-back, and taking the sepia
    // back must leave the brightness at 25.
    slider(1128)->setValue(25);
    QCOMPARE(button(1127)->text(), QStringLiteral("元に戻す"));
    press(1127);
    QCOMPARE(button(1127)->text(), QStringLiteral("セピア調"));
    QCOMPARE(slider(1128)->value(), 25);
}

void EditImageTest::aCropNeedsSixteenPixelsAndShiftFreesTheProportion()
{
    open();
    CImageEdit* canvas = m_dialog->canvas();
    press(1112);
    QCOMPARE(m_dialog->flow().editMode(), int(EditImageFlow::RangeMode));
    QVERIFY(button(1113)->isEnabled());

    // The drag is 30 x 10, but the selection keeps the picture's proportion: 10 x 560 / 303 is
    // 18.5, so it ends at 10 + 18 = 28. With 18 x 10 the height is under sixteen, so the crop is
    // refused with one message.
    Drag(canvas, QPoint(10, 10), QPoint(40, 20));
    QCOMPARE(canvas->GetSelection(), (EditRect{10, 10, 28, 20}));
    press(1113);
    QCOMPARE(m_sink->shown.size(), std::size_t{1});
    QCOMPARE(canvas->pictureSize(), kFitted);
    QCOMPARE(button(1113)->text(), QStringLiteral("切り出し"));

    QTest::keyPress(canvas, Qt::Key_Shift);
    QTest::keyRelease(canvas, Qt::Key_Shift);
    // With the proportion free the selection follows the drag exactly. 16 x 16 is the smallest
    // size allowed, and the message count stays at one.
    Drag(canvas, QPoint(100, 120), QPoint(116, 136));
    QCOMPARE(canvas->GetSelection(), (EditRect{100, 120, 116, 136}));
    press(1113);
    QCOMPARE(m_sink->shown.size(), std::size_t{1});
    QCOMPARE(canvas->pictureSize(), QSize(16, 16));
    QCOMPARE(button(1113)->text(), QStringLiteral("元に戻す"));
}

// Shapes drawn with the mouse enable "１段階戻す" until each is taken back.
void EditImageTest::undoingEveryShapeDisablesUndo()
{
    open();
    CImageEdit* canvas = m_dialog->canvas();
    press(1137);  // filled rectangle
    QVERIFY(!button(1108)->isEnabled());
    // Three 30 x 30 squares, 40 apart, so that they don't touch.
    for (int shape = 0; shape < 3; ++shape)
        Drag(canvas, QPoint(10 + shape * 40, 10), QPoint(40 + shape * 40, 40));
    QCOMPARE(canvas->GetAnnotationCount(), 3);
    QVERIFY(button(1108)->isEnabled());
    for (int undo = 0; undo < 3; ++undo)
        press(1108);
    QCOMPARE(canvas->GetAnnotationCount(), 0);
    QVERIFY(!button(1108)->isEnabled());
    // Taking back the last shape also ends drawing; the tool button was not pressed again.
    QCOMPARE(canvas->tool(), int(CImageEdit::NoTool));
}

void EditImageTest::drawnShapesAreBurnedIntoTheFile()
{
    // Set before open(), so that the dialog starts with a blue pen.
    m_settings->writeInt(Setting::PaintColor, static_cast<int>(MakeColorRef(0, 0, 255)));
    open();
    press(1137);
    Drag(m_dialog->canvas(), QPoint(10, 10), QPoint(30, 30));
    // Pressing the active tool again ends drawing and keeps the shape.
    press(1137);
    QCOMPARE(m_dialog->flow().editMode(), int(EditImageFlow::NoMode));
    QCOMPARE(FilePixel(m_picture, 10, 10), QColor(Qt::blue));
    QCOMPARE(FilePixel(m_picture, 29, 29), QColor(Qt::blue));
    // The rectangle covers 10 to 29: the end point of the drag is outside it.
    QVERIFY(FilePixel(m_picture, 30, 30) != QColor(Qt::blue));
    press(1109);
    QCOMPARE(FilePixel(m_picture, 20, 20), QColor(Qt::blue));
}

void EditImageTest::closingPutsTheFileBackAsItWas()
{
    open();
    press(1115);
    // Shows that the edit had reached the file, without which the last check would prove nothing.
    QVERIFY(picture() != m_original);
    m_dialog->close();
    QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
    QVERIFY(picture() == m_original);
}

void EditImageTest::restoringGoesBackToTheStartingPicture()
{
    open();
    press(1115);
    press(1107);
    QVERIFY(picture() == m_original);
    // The file is back at 888 x 480, byte for byte, while the canvas shows it fitted again.
    QCOMPARE(m_dialog->canvas()->pictureSize(), kFitted);
}

void EditImageTest::theSizeSliderScalesTheFittedPicture()
{
    open();
    // Looked up directly, because the local name hides the slider() helper from its own
    // declaration on.
    auto* slider = m_dialog->findChild<QSlider*>(QStringLiteral("slider1146"));
    QCOMPARE(slider->value(), 100);
    slider->setValue(60);
    // 60 % of 303 is 181.8, shown as 182; at 40 % it is 121.2, shown as 121.
    QCOMPARE(m_dialog->canvas()->pictureSize(), QSize(336, 182));
    // Ctrl with the keypad's minus: 20 down.
    QTest::keyClick(slider, Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
    QCOMPARE(slider->value(), 40);
    QCOMPARE(m_dialog->canvas()->pictureSize(), QSize(224, 121));
    press(1144);  // full size
    QCOMPARE(m_dialog->canvas()->pictureSize(), QSize(kPictureWidth, kPictureHeight));
    // Full size becomes the new 100 %, so the slider leaves 40 though the picture grew.
    QCOMPARE(slider->value(), 100);
}

// 1,000 x 800 at 110 % waits for the size timer, and follows when it fires.
void EditImageTest::aLargeSizeWaitsForTheSliderToRest()
{
    TestEngine().SaveImage(m_picture, QL_FORMAT_BMP, PlaceDib(1000, 800), 95);
    open();
    press(1144);  // full size: 100 % is 1,000 x 800
    slider(1146)->setValue(110);
    // No events run between the slider change and this check, so the timer can't have fired yet.
    // The next line runs the event loop until it has.
    QCOMPARE(m_dialog->canvas()->pictureSize(), QSize(1000, 800));
    QTRY_COMPARE(m_dialog->canvas()->pictureSize(), QSize(1100, 880));
}

void EditImageTest::theToneSlidersShowThePictureAfterALineIsDrawn()
{
    open();
    slider(1128)->setValue(50);
    // The picture's blue is 77 here, and 77 + 50 = 127.
    QCOMPARE(shown(10, 10).blue(), 127);
    press(1135);  // line
    QCOMPARE(slider(1128)->value(), 50);
    Drag(m_dialog->canvas(), QPoint(100, 100), QPoint(200, 100));
    press(1135);  // drawing ends, the line burned in
    // Drawing has written the brightness into the picture, but the slider must still say 50; at 0
    // it would give no way to take the tone back.
    QCOMPARE(slider(1128)->value(), 50);
    QCOMPARE(slider(1129)->value(), 0);
    QCOMPARE(shown(10, 10).blue(), 127);
    slider(1128)->setValue(0);
    // One step of rounding is allowed, since the tone now has to be taken out again.
    QVERIFY(qAbs(shown(10, 10).blue() - 77) <= 1);
    slider(1129)->setValue(50);
    slider(1129)->setValue(0);
    QVERIFY(qAbs(shown(10, 10).blue() - 77) <= 1);
    press(1109);
    QVERIFY(qAbs(FilePixel(m_picture, 10, 10).blue() - 77) <= 1);
    // The line, drawn with the default black pen, has come through the tone changes after it.
    QCOMPARE(FilePixel(m_picture, 150, 100), QColor(Qt::black));
}

void EditImageTest::toneSlidersStepByOneAndMoveOnATrackClick()
{
    open();
    QSlider* brightness = slider(1128);
    brightness->setFocus();
    // One step per key: 77 + 3 = 80. PageDown then adds 25, and 77 + 28 = 105.
    for (int press = 0; press < 3; ++press)
        QTest::keyClick(brightness, Qt::Key_Right);
    QCOMPARE(brightness->value(), 3);
    QCOMPARE(shown(10, 10).blue(), 80);
    QTest::keyClick(brightness, Qt::Key_PageDown);
    QCOMPARE(brightness->value(), 28);
    QCOMPARE(shown(10, 10).blue(), 105);

    QSlider* contrast = slider(1129);
    // Seven eighths of the width is to the right of the handle. Only the direction is checked, as
    // the exact value depends on the slider's width.
    QTest::mouseClick(contrast, Qt::LeftButton, {},
                      QPoint(contrast->width() * 7 / 8, contrast->height() / 2));
    QVERIFY(contrast->value() > 0);
    QCOMPARE(brightness->value(), 28);
    QVERIFY(shown(10, 10).blue() != 105);
}

void EditImageTest::pageDownEnlargesAsTheToolTipSays()
{
    open();
    QSlider* size = slider(1146);
    QVERIFY(size->toolTip().startsWith(QStringLiteral("ズームイン（PageDown")));
    size->setFocus();
    // A plain QSlider goes down on PageDown; this one goes up by 20. 120 % of 303 is 363.6, shown
    // as 364.
    QTest::keyClick(size, Qt::Key_PageDown);
    QCOMPARE(size->value(), 120);
    QCOMPARE(m_dialog->canvas()->pictureSize(), QSize(672, 364));
    QTest::keyClick(size, Qt::Key_PageUp);
    QTest::keyClick(size, Qt::Key_PageUp);
    QCOMPARE(size->value(), 80);
    QCOMPARE(m_dialog->canvas()->pictureSize(), QSize(448, 242));
}

void EditImageTest::altHOpensTheManual()
{
    m_settings->writeString(Setting::PDFFileName, "/manual/Quillane_h.pdf");
    m_settings->writeInt(Setting::PDFCheck, 1);
    RecordingOpener opener;
    open();
    m_dialog->activateWindow();
    // Qt takes a mnemonic only in the active window, so Alt+H would be lost without this wait.
    QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
    QCOMPARE(button(1106)->text(), QStringLiteral("ヘルプ(&H)"));
    QTest::keyClick(m_dialog.get(), Qt::Key_H, Qt::AltModifier);
    // The mnemonic animates the click, so the manual opens a moment later and the check has to be
    // repeated.
    QTRY_COMPARE(opener.opened, QStringList{QStringLiteral("/manual/Quillane_h.pdf")});
}

void EditImageTest::helpAndBackKeysGoToTheWizard()
{
    WizardMessageRecorder wizard;
    RecordingOpener opener;
    m_settings->writeInt(Setting::PDFCheck, 1);
    open();
    QTest::keyClick(button(1143), Qt::Key_H);
    QTest::keyClick(button(1143), Qt::Key_B);
    // Escape sends the wizard nothing and must not close the dialog, which would drop the edit.
    QTest::keyClick(button(1143), Qt::Key_Escape);
    QCOMPARE(wizard.keyCommands(), (std::vector<int>{QL_KEY_HELP, QL_KEY_BACK}));
    // A plain H is the wizard's key, even with the manual enabled; only Alt+H or the button opens
    // it from here.
    QVERIFY(opener.opened.isEmpty());
    QVERIFY(m_dialog->isVisible());
}

void EditImageTest::theHelpButtonOpensTheManual()
{
    m_settings->writeString(Setting::PDFFileName, "/manual/Quillane.pdf");
    open();
    // A file name alone is not enough: the button needs PDFCheck as well.
    QVERIFY(!button(1106)->isEnabled());
    // open() builds the new dialog before its assignment destroys the old one, so without this two
    // would be alive on the same picture.
    m_dialog.reset();
    m_settings->writeInt(Setting::PDFCheck, 1);
    RecordingOpener opener(false);
    open();
    QVERIFY(button(1106)->isEnabled());
    press(1106);
    QCOMPARE(opener.opened, QStringList{QStringLiteral("/manual/Quillane.pdf")});
    // This opener still records the path but reports failure, which the dialog answers with one
    // message.
    QCOMPARE(m_sink->shown.size(), std::size_t{1});
}

void EditImageTest::theTitleAndPenSettings()
{
    m_settings->writeInt(Setting::PaintCombo, 2);
    open();
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral(" Quillane　＜画像編集＞ photo "));
    press(1132);
    QCOMPARE(m_dialog->canvas()->cursorShape(), int(CImageEdit::PencilCursor));
    Drag(m_dialog->canvas(), QPoint(100, 100), QPoint(140, 100));
    // PaintCombo holds an index and not a width: 2 stands for a pen 5 wide.
    QCOMPARE(m_dialog->canvas()->annotations().back().width, 5);
    QCOMPARE(m_dialog->canvas()->annotations().back().colour, ColorRef{0});
    // Another tool keeps the shapes drawn so far.
    press(1133);
    QCOMPARE(m_dialog->canvas()->GetAnnotationCount(), 1);
    QCOMPARE(m_dialog->canvas()->cursorShape(), int(CImageEdit::CrossCursor));
}

// Q_OBJECT in a .cpp file needs its moc output included after the class, at the end of the file.
QUILLANE_REGISTER_TEST(EditImageTest);
#include "editimage_test.moc"
