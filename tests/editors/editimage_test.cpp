#include <QAbstractButton>
#include <QSlider>
#include <QTest>

#include <sys/stat.h>
#include <filesystem>
#include <fstream>
#include <iterator>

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

namespace {

// 888 x 480 fits the 560 x 420 frame as 560 x 303.
constexpr int kPictureWidth = 888;
constexpr int kPictureHeight = 480;
const QSize kFitted(560, 303);

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

QSize FileSize(const std::string& path)
{
    return QImage(QString::fromStdString(path)).size();
}

// What the engine makes of a picture file by one operation, as the bytes of
// a BMP file.
template <typename Operation>
std::string EngineResult(const std::string& picture, const std::string& out, Operation operation)
{
    CBQEffect& engine = TestEngine();
    engine.LoadFile(picture);
    operation(engine);
    engine.AdoptCurrent();
    engine.SaveImage(out, QL_FORMAT_BMP, ImageForm::Source, 95);
    engine.Release(QL_RELEASE_SOURCE | QL_RELEASE_CURRENT);
    return ReadBytes(out);
}

// Receives what the dialog posts to the wizard.
class WizardRecorder : public QObject {
public:
    QList<int> keyCommands;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == WizardMessage::eventType(WM_QL_KEY_COMMAND))
            keyCommands.append(static_cast<WizardMessage*>(event)->param());
        return QObject::event(event);
    }
};

}  // namespace

class EditImageTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void finishingAtOnceWritesTheFittedPicture();
    void fourLeftTurnsComeBackRewritingEachTime();
    void fineTurnsAreOneTurnOfTheCommittedPicture();
    void sepiaAfterMonochromeIsSepiaOfTheCommittedPicture();
    void aCropNeedsSixteenPixelsAndShiftFreesTheProportion();
    void undoingEveryShapeLeavesDrawingWithNothingBurnedIn();
    void drawnShapesAreBurnedIntoTheFile();
    void closingPutsTheFileBackAsItWas();
    void restoringGoesBackToTheStartingPicture();
    void theSizeSliderScalesTheFittedPicture();
    void aSizeWithoutDelayStopsAWaitingOne();
    void theSizeSliderShowsThePictureAfterOtherEdits();
    void theToneSlidersShowThePictureAfterALineIsDrawn();
    void toneSlidersStepByOneAndMoveOnATrackClick();
    void pageDownEnlargesAsTheToolTipSays();
    void sepiaCanBeTakenBackAfterABrightnessChange();
    void altHOpensTheManual();
    void helpAndBackKeysGoToTheWizard();
    void theHelpButtonOpensTheManualOrSaysWhy();
    void theTitleAndPenSettings();
    void oddFilesDoNotLoseThePicture_data();
    void oddFilesDoNotLoseThePicture();
    void withoutAFileThereIsNothingToEdit();

private:
    CQL_EditImage* open();
    QAbstractButton* button(int id) const;
    void press(int id) const { QTest::mouseClick(button(id), Qt::LeftButton); }
    // The file as it stands now, its bytes.
    std::string picture() const { return ReadBytes(m_picture); }
    QSlider* slider(int id) const;
    // The picture as the canvas shows it, at (x, y) of the canvas.
    QColor shown(int x, int y) const { return m_dialog->canvas()->Compose().pixelColor(x, y); }

    std::unique_ptr<TempDir> m_dir;
    std::unique_ptr<SettingsFile> m_settings;
    std::unique_ptr<RecordingSink> m_sink;
    std::unique_ptr<CQL_EditImage> m_dialog;
    std::string m_picture;
    std::string m_original;
};

void EditImageTest::init()
{
    m_dir = std::make_unique<TempDir>();
    m_settings = std::make_unique<SettingsFile>(m_dir->file("Quillane.ini"));
    m_sink = std::make_unique<RecordingSink>();
    m_picture = m_dir->file("photo.bmp");
    m_settings->writeString(Setting::SelectFileName, m_picture);
    CBQEffect& engine = TestEngine();
    const Dib place = PlaceDib(kPictureWidth, kPictureHeight);
    engine.SaveImage(m_picture, QL_FORMAT_BMP, place, 95);
    m_original = picture();
}

void EditImageTest::cleanup()
{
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
    if (!QTest::qWaitForWindowExposed(m_dialog.get()))
        qWarning("dialog not exposed");
    return m_dialog.get();
}

QSlider* EditImageTest::slider(int id) const
{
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

void EditImageTest::finishingAtOnceWritesTheFittedPicture()
{
    open();
    QCOMPARE(m_dialog->canvas()->pictureSize(), kFitted);
    QCOMPARE(picture(), m_original);
    press(1109);
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    QCOMPARE(FileSize(m_picture), kFitted);
    // The backup goes with the dialog.
    QVERIFY(std::filesystem::exists(m_dialog->flow().backupPath()));
    const std::string backup = m_dialog->flow().backupPath();
    m_dialog.reset();
    QVERIFY(!std::filesystem::exists(backup));
}

void EditImageTest::fourLeftTurnsComeBackRewritingEachTime()
{
    open();
    press(1115);
    const QSize turned = kFitted.transposed();
    QCOMPARE(FileSize(m_picture), turned);
    const QColor corner = FilePixel(m_picture, 0, turned.height() - 1);
    std::string last = picture();
    for (int turn = 2; turn <= 4; ++turn) {
        press(1115);
        QVERIFY2(picture() != last, qPrintable(QStringLiteral("turn %1").arg(turn)));
        last = picture();
        QCOMPARE(FileSize(m_picture), turn % 2 == 0 ? kFitted : turned);
    }
    // The first picture's top-left corner went to the bottom-left with the
    // first turn, and is back at the top-left.
    QCOMPARE(FilePixel(m_picture, 0, 0), corner);
    press(1109);
    QCOMPARE(FileSize(m_picture), kFitted);
}

void EditImageTest::fineTurnsAreOneTurnOfTheCommittedPicture()
{
    open();
    press(1119);  // commits the fitted picture first
    const std::string committed = m_dir->file("committed.bmp");
    std::filesystem::copy_file(m_picture, committed);
    for (int step = 2; step <= 11; ++step)
        press(1119);
    press(1120);
    QCOMPARE(picture(), ReadBytes(committed));
    press(1109);
    const std::string expected =
        EngineResult(committed, m_dir->file("expected.bmp"),
                     [](CBQEffect& e) { e.Rotate(10, ImageForm::Source); });
    QCOMPARE(FileSize(m_picture), FileSize(m_dir->file("expected.bmp")));
    QVERIFY(picture() == expected);
}

void EditImageTest::sepiaAfterMonochromeIsSepiaOfTheCommittedPicture()
{
    open();
    press(1126);
    QCOMPARE(button(1126)->text(), QStringLiteral("元に戻す"));
    const std::string committed = m_dir->file("committed.bmp");
    std::filesystem::copy_file(m_picture, committed);
    press(1127);
    QCOMPARE(button(1126)->text(), QStringLiteral("モノクロ"));
    QCOMPARE(button(1127)->text(), QStringLiteral("元に戻す"));
    QCOMPARE(picture(), ReadBytes(committed));

    // Back to the committed picture, which is in colour.
    press(1127);
    QCOMPARE(button(1127)->text(), QStringLiteral("セピア調"));
    const QImage shown = m_dialog->canvas()->Compose();
    QCOMPARE(shown.pixelColor(200, 100), FilePixel(committed, 200, 100));

    press(1127);
    press(1109);
    const std::string expected = EngineResult(committed, m_dir->file("expected.bmp"),
                                              [](CBQEffect& e) { e.Sepia(ImageForm::Source); });
    QVERIFY(picture() == expected);
}

void EditImageTest::aCropNeedsSixteenPixelsAndShiftFreesTheProportion()
{
    open();
    CImageEdit* canvas = m_dialog->canvas();
    press(1112);
    QCOMPARE(m_dialog->flow().editMode(), int(EditImageFlow::RangeMode));
    QVERIFY(button(1113)->isEnabled());
    const std::string committed = m_dir->file("committed.bmp");
    std::filesystem::copy_file(m_picture, committed);

    Drag(canvas, QPoint(10, 10), QPoint(40, 20));
    QCOMPARE(canvas->GetSelection(), (EditRect{10, 10, 28, 20}));
    press(1113);
    QCOMPARE(m_sink->shown.size(), std::size_t{1});
    QCOMPARE(m_sink->shown[0].caption, std::string(" 切り出し "));
    QCOMPARE(m_sink->shown[0].text,
             std::string("幅および高さは １６ドット以上を選択してください。　　"));
    QCOMPARE(canvas->pictureSize(), kFitted);
    QCOMPARE(button(1113)->text(), QStringLiteral("切り出し"));

    QTest::keyPress(canvas, Qt::Key_Shift);
    QTest::keyRelease(canvas, Qt::Key_Shift);
    Drag(canvas, QPoint(100, 120), QPoint(116, 136));
    QCOMPARE(canvas->GetSelection(), (EditRect{100, 120, 116, 136}));
    press(1113);
    QCOMPARE(m_sink->shown.size(), std::size_t{1});
    QCOMPARE(canvas->pictureSize(), QSize(16, 16));
    QCOMPARE(button(1113)->text(), QStringLiteral("元に戻す"));
    const QImage cropped = canvas->Compose();
    QCOMPARE(cropped.pixelColor(0, 0), FilePixel(committed, 100, 120));
    QCOMPARE(cropped.pixelColor(15, 15), FilePixel(committed, 115, 135));
    // Finishing commits the crop and fits it to the frame, as every
    // picture the dialog shows first.
    press(1109);
    QCOMPARE(FileSize(m_picture), QSize(533, 420));
}

void EditImageTest::undoingEveryShapeLeavesDrawingWithNothingBurnedIn()
{
    open();
    CImageEdit* canvas = m_dialog->canvas();
    press(1137);  // filled rectangle
    QCOMPARE(m_dialog->flow().editMode(), int(EditImageFlow::DrawMode));
    const std::string committed = picture();
    QVERIFY(!button(1108)->isEnabled());
    for (int shape = 0; shape < 3; ++shape)
        Drag(canvas, QPoint(10 + shape * 40, 10), QPoint(40 + shape * 40, 40));
    QCOMPARE(canvas->GetAnnotationCount(), 3);
    QVERIFY(button(1108)->isEnabled());
    for (int undo = 0; undo < 3; ++undo)
        press(1108);
    QCOMPARE(canvas->GetAnnotationCount(), 0);
    QCOMPARE(m_dialog->flow().editMode(), int(EditImageFlow::NoMode));
    QVERIFY(!button(1108)->isEnabled());
    QCOMPARE(canvas->tool(), int(CImageEdit::NoTool));
    press(1109);
    QCOMPARE(picture(), committed);
}

void EditImageTest::drawnShapesAreBurnedIntoTheFile()
{
    m_settings->writeInt(Setting::PaintColor, static_cast<int>(MakeColorRef(0, 0, 255)));
    open();
    press(1137);
    Drag(m_dialog->canvas(), QPoint(10, 10), QPoint(30, 30));
    // Pressing the active tool again ends drawing and keeps the shape.
    press(1137);
    QCOMPARE(m_dialog->flow().editMode(), int(EditImageFlow::NoMode));
    QCOMPARE(FilePixel(m_picture, 10, 10), QColor(Qt::blue));
    QCOMPARE(FilePixel(m_picture, 29, 29), QColor(Qt::blue));
    QVERIFY(FilePixel(m_picture, 30, 30) != QColor(Qt::blue));
    press(1109);
    QCOMPARE(FilePixel(m_picture, 20, 20), QColor(Qt::blue));
}

void EditImageTest::closingPutsTheFileBackAsItWas()
{
    open();
    press(1115);
    press(1117);
    press(1126);
    QVERIFY(picture() != m_original);
    m_dialog->close();
    QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
    QVERIFY(picture() == m_original);
    m_dialog.reset();
    QVERIFY(picture() == m_original);
}

void EditImageTest::restoringGoesBackToTheStartingPicture()
{
    open();
    press(1115);
    press(1107);
    QVERIFY(picture() == m_original);
    QCOMPARE(m_dialog->canvas()->pictureSize(), kFitted);
    QCOMPARE(m_dialog->flow().editMode(), int(EditImageFlow::SizeMode));
    press(1109);
    QCOMPARE(FileSize(m_picture), kFitted);
}

void EditImageTest::theSizeSliderScalesTheFittedPicture()
{
    open();
    auto* slider = m_dialog->findChild<QSlider*>(QStringLiteral("slider1146"));
    QCOMPARE(slider->value(), 100);
    slider->setValue(60);
    QCOMPARE(m_dialog->canvas()->pictureSize(), QSize(336, 182));
    // Ctrl with the keypad's minus: 20 down.
    QTest::keyClick(slider, Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
    QCOMPARE(slider->value(), 40);
    QCOMPARE(m_dialog->canvas()->pictureSize(), QSize(224, 121));
    press(1144);  // full size
    QCOMPARE(m_dialog->canvas()->pictureSize(), QSize(kPictureWidth, kPictureHeight));
    QCOMPARE(slider->value(), 100);
    slider->setValue(0);
    QCOMPARE(m_dialog->canvas()->pictureSize(), QSize(16, 16));
    press(1109);
    QCOMPARE(FileSize(m_picture), QSize(16, 16));
}

// 1,000 x 800 at 110 % waits for its timer; 90 % does not, and the waiting
// 110 % must not follow it. A size the slider shows is the size committed.
void EditImageTest::aSizeWithoutDelayStopsAWaitingOne()
{
    TestEngine().SaveImage(m_picture, QL_FORMAT_BMP, PlaceDib(1000, 800), 95);
    open();
    press(1144);  // full size: 100 % is 1,000 x 800
    slider(1146)->setValue(110);
    QCOMPARE(m_dialog->canvas()->pictureSize(), QSize(1000, 800));
    slider(1146)->setValue(90);
    QCOMPARE(m_dialog->canvas()->pictureSize(), QSize(900, 720));
    QTest::qWait(300);
    QCOMPARE(m_dialog->canvas()->pictureSize(), QSize(900, 720));

    // Another edit while 110 % still waits: the picture is committed at 110 %.
    slider(1146)->setValue(110);
    press(1126);
    QCOMPARE(slider(1146)->value(), 110);
    QCOMPARE(m_dialog->canvas()->pictureSize(), QSize(1100, 880));
    QTest::qWait(300);
    QCOMPARE(m_dialog->canvas()->pictureSize(), QSize(1100, 880));
    press(1109);
    QCOMPARE(FileSize(m_picture), QSize(1100, 880));
}

// The slider keeps saying how large the picture is once another edit has
// committed the size: 100 % is still the fitted picture, turned with it.
void EditImageTest::theSizeSliderShowsThePictureAfterOtherEdits()
{
    open();
    slider(1146)->setValue(60);
    press(1126);  // monochrome
    QCOMPARE(slider(1146)->value(), 60);
    QCOMPARE(m_dialog->canvas()->pictureSize(), QSize(336, 182));
    press(1115);  // a quarter turn
    QCOMPARE(slider(1146)->value(), 60);
    QCOMPARE(m_dialog->canvas()->pictureSize(), QSize(182, 336));
    slider(1146)->setValue(100);
    QCOMPARE(m_dialog->canvas()->pictureSize(), kFitted.transposed());
    press(1143);  // a fit makes the fitted size 100 % again
    QCOMPARE(slider(1146)->value(), 100);
}

// Blue is 77 all over the picture: +50 makes it 127. The line commits the
// brightness, and the slider goes on showing it; back at 0 the picture is
// as bright as it was, the line kept.
void EditImageTest::theToneSlidersShowThePictureAfterALineIsDrawn()
{
    open();
    slider(1128)->setValue(50);
    QCOMPARE(shown(10, 10).blue(), 127);
    press(1135);  // line
    QCOMPARE(slider(1128)->value(), 50);
    Drag(m_dialog->canvas(), QPoint(100, 100), QPoint(200, 100));
    press(1135);  // drawing ends, the line burned in
    QCOMPARE(slider(1128)->value(), 50);
    QCOMPARE(slider(1129)->value(), 0);
    QCOMPARE(shown(10, 10).blue(), 127);
    slider(1128)->setValue(0);
    QVERIFY(qAbs(shown(10, 10).blue() - 77) <= 1);
    slider(1129)->setValue(50);
    slider(1129)->setValue(0);
    QVERIFY(qAbs(shown(10, 10).blue() - 77) <= 1);
    press(1109);
    QVERIFY(qAbs(FilePixel(m_picture, 10, 10).blue() - 77) <= 1);
    QCOMPARE(FilePixel(m_picture, 150, 100), QColor(Qt::black));
}

// Right moves a tone slider by one; PageDown and a click on the track by a
// tick of 25.
void EditImageTest::toneSlidersStepByOneAndMoveOnATrackClick()
{
    open();
    QSlider* brightness = slider(1128);
    brightness->setFocus();
    for (int press = 0; press < 3; ++press)
        QTest::keyClick(brightness, Qt::Key_Right);
    QCOMPARE(brightness->value(), 3);
    QCOMPARE(shown(10, 10).blue(), 80);
    QTest::keyClick(brightness, Qt::Key_PageDown);
    QCOMPARE(brightness->value(), 28);
    QCOMPARE(shown(10, 10).blue(), 105);

    QSlider* contrast = slider(1129);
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
    QTest::keyClick(size, Qt::Key_PageDown);
    QCOMPARE(size->value(), 120);
    QCOMPARE(m_dialog->canvas()->pictureSize(), QSize(672, 364));
    QTest::keyClick(size, Qt::Key_PageUp);
    QTest::keyClick(size, Qt::Key_PageUp);
    QCOMPARE(size->value(), 80);
    QCOMPARE(m_dialog->canvas()->pictureSize(), QSize(448, 242));
}

// Sepia and brightness are one colour edit: "元に戻す" still takes the sepia
// back, and the brightness stays.
void EditImageTest::sepiaCanBeTakenBackAfterABrightnessChange()
{
    open();
    press(1127);
    QCOMPARE(button(1127)->text(), QStringLiteral("元に戻す"));
    const QColor sepia = shown(300, 10);
    slider(1128)->setValue(25);
    QCOMPARE(button(1127)->text(), QStringLiteral("元に戻す"));
    QVERIFY(shown(300, 10).red() > sepia.red());
    press(1127);
    QCOMPARE(button(1127)->text(), QStringLiteral("セピア調"));
    QCOMPARE(slider(1128)->value(), 25);
    // The colours of the place picture again, 25 brighter: blue 77 + 25.
    QCOMPARE(shown(10, 10).blue(), 102);
    QCOMPARE(shown(300, 10).blue(), 102);
    QVERIFY(shown(300, 10).red() != shown(10, 10).red());
}

// As in the compose dialog, Alt+H presses the dialog's Help (the wizard's
// Alt+H waits while a dialog is open in front of it).
void EditImageTest::altHOpensTheManual()
{
    m_settings->writeString(Setting::PDFFileName, "/manual/Quillane_h.pdf");
    m_settings->writeInt(Setting::PDFCheck, 1);
    RecordingOpener opener;
    open();
    m_dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
    QCOMPARE(button(1106)->text(), QStringLiteral("ヘルプ(&H)"));
    QTest::keyClick(m_dialog.get(), Qt::Key_H, Qt::AltModifier);
    QTRY_COMPARE(opener.opened, QStringList{QStringLiteral("/manual/Quillane_h.pdf")});
}

void EditImageTest::helpAndBackKeysGoToTheWizard()
{
    WizardRecorder wizard;
    WizardMessage::setReceiver(&wizard);
    RecordingOpener opener;
    m_settings->writeInt(Setting::PDFCheck, 1);
    open();
    QTest::keyClick(button(1143), Qt::Key_H);
    QTest::keyClick(button(1143), Qt::Key_B);
    QTest::keyClick(button(1143), Qt::Key_Escape);
    QCoreApplication::processEvents();
    WizardMessage::setReceiver(nullptr);
    QCOMPARE(wizard.keyCommands, (QList<int>{QL_KEY_HELP, QL_KEY_BACK}));
    QVERIFY(opener.opened.isEmpty());
    QVERIFY(m_dialog->isVisible());
}

void EditImageTest::theHelpButtonOpensTheManualOrSaysWhy()
{
    m_settings->writeString(Setting::PDFFileName, "/manual/Quillane.pdf");
    open();
    QVERIFY(!button(1106)->isEnabled());
    m_dialog.reset();
    m_settings->writeInt(Setting::PDFCheck, 1);
    RecordingOpener opener(false);
    open();
    QVERIFY(button(1106)->isEnabled());
    press(1106);
    QCOMPARE(opener.opened, QStringList{QStringLiteral("/manual/Quillane.pdf")});
    QCOMPARE(m_sink->shown.size(), std::size_t{1});
    QCOMPARE(m_sink->shown[0].caption, std::string(" 取り扱い説明書を表示できません"));
}

void EditImageTest::theTitleAndPenSettings()
{
    m_settings->writeInt(Setting::PaintCombo, 2);
    open();
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral(" Quillane　＜画像編集＞ photo "));
    press(1132);
    QCOMPARE(m_dialog->canvas()->cursorShape(), int(CImageEdit::PencilCursor));
    Drag(m_dialog->canvas(), QPoint(100, 100), QPoint(140, 100));
    QCOMPARE(m_dialog->canvas()->annotations().back().width, 5);
    QCOMPARE(m_dialog->canvas()->annotations().back().colour, ColorRef{0});
    // Another tool keeps the shapes drawn so far.
    press(1133);
    QCOMPARE(m_dialog->canvas()->GetAnnotationCount(), 1);
    QCOMPARE(m_dialog->canvas()->cursorShape(), int(CImageEdit::CrossCursor));
}

void EditImageTest::oddFilesDoNotLoseThePicture_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("removed while open") << "removed";
    QTest::newRow("read-only") << "read-only";
    QTest::newRow("one pixel") << "one pixel";
}

void EditImageTest::oddFilesDoNotLoseThePicture()
{
    QFETCH(QString, kind);
    if (kind == QLatin1String("one pixel")) {
        TestEngine().SaveImage(m_picture, QL_FORMAT_BMP, SolidDib(1, 1, Qt::red), 95);
        m_original = picture();
    }
    if (kind == QLatin1String("read-only"))
        chmod(m_picture.c_str(), 0444);
    open();
    if (kind == QLatin1String("removed"))
        std::filesystem::remove(m_picture);
    press(1115);
    QVERIFY(std::filesystem::exists(m_picture));
    m_dialog->close();
    QVERIFY(picture() == m_original);
    if (kind == QLatin1String("one pixel")) {
        open();
        press(1109);
        QCOMPARE(FileSize(m_picture), QSize(560, 420));
        QCOMPARE(FilePixel(m_picture, 300, 200), QColor(Qt::red));
    }
}

void EditImageTest::withoutAFileThereIsNothingToEdit()
{
    m_settings->writeString(Setting::SelectFileName, m_dir->file("missing.bmp"));
    open();
    QVERIFY(!m_dialog->canvas()->hasView());
    press(1115);
    press(1110);
    QVERIFY(!std::filesystem::exists(m_dir->file("missing.bak")));
    QVERIFY(m_sink->shown.empty());
}

QUILLANE_REGISTER_TEST(EditImageTest);
#include "editimage_test.moc"
