/*
 * Drives the custom widgets with synthetic events and compares their states, signals and painted
 * pixels with fixed values. Painting is mostly checked by grabbing a widget, or a red parent with
 * its child, into an image and reading single pixels, so red at a point means that the child left
 * it unpainted. Pointer events are sent synchronously, so a state can be read on the next line.
 * Modal dialogs are answered by timers queued before the blocking call. The table-driven tests
 * take their rows from the slot of the same name ending in _data.
 */
#include <QDir>
#include <QEnterEvent>
#include <QFileDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

#include "controls/canimationlabel.h"
#include "controls/ccolourpickerxp.h"
#include "controls/ccolourpopupxp.h"
#include "controls/cdrivecmb.h"
#include "controls/cfolderdialog.h"
#include "controls/choverbutton.h"
#include "controls/chyperlink.h"
#include "controls/cimagebutton.h"
#include "controls/cresizedialog.h"
#include "controls/ctransparentimage.h"
#include "controls/ctransslider.h"
#include "controls/ctransviewerimage.h"
#include "controls/cxpstylebuttonst.h"
#include "recordingopener.h"

namespace {

// Differs from all the state colours, so a pixel of this colour can only be the parent showing
// through.
const QColor Background(0xFF, 0x00, 0x00);
// Indexed by the button's state number, 0 to 3, and passed to setPictures in that same order.
const QColor StateColours[4] = {QColor(0x10, 0x10, 0x10), QColor(0x20, 0x80, 0x20),
                                QColor(0x30, 0x30, 0xC0), QColor(0x90, 0x90, 0x90)};

QPixmap filled(QSize size, const QColor& colour)
{
    QPixmap pixmap(size);
    pixmap.fill(colour);
    return pixmap;
}

// A parent with a plain red background, so that see-through parts show red.
std::unique_ptr<QWidget> redParent()
{
    // The caller owns the parent, and children created with it as their parent are deleted along
    // with it.
    auto parent = std::make_unique<QWidget>();
    QPalette palette;
    palette.setColor(QPalette::Window, Background);
    parent->setPalette(palette);
    parent->setAutoFillBackground(true);
    parent->resize(100, 60);
    return parent;
}

// The colour the parent shows at a point of a child, after painting both.
QColor shownAt(QWidget& parent, QWidget& child, QPoint point)
{
    // grab paints the parent and its children off screen, so nothing has to be shown first. The
    // point is in the child's coordinates: {5, 5} of a child placed at 10,10 is read at 15,15 of
    // the image.
    const QImage image = parent.grab().toImage();
    return image.pixelColor(child.mapTo(&parent, point));
}

void sendEnter(QWidget& widget)
{
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), widget.mapToGlobal(QPointF(2, 2)));
    // sendEvent delivers before it returns and takes no ownership, so the event can live on the
    // stack.
    QCoreApplication::sendEvent(&widget, &enter);
}

void sendMove(QWidget& widget, QPoint at)
{
    // No button is given as pressed, so this is plain pointer movement and not a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(at), widget.mapToGlobal(QPointF(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &move);
}

void sendLeave(QWidget& widget)
{
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&widget, &leave);
}

}  // namespace

// Qt Test finds the tests through the meta-object and runs the private slots in the order they are
// declared. A new test must be declared here, or it will not run.
class ControlsTest : public QObject {
    Q_OBJECT

private slots:
    void pictureButtonLitByPageStaysLitUnderThePointer();
    void pictureButtonHoversAndReturnsToNormal();
    void pictureButtonStaysLitAfterRelease();
    void pictureButtonStatesSwitchEnabling();
    void pictureButtonDrawsThePictureOfItsState();
    void hoverButtonDrawsItsImageListEntries();
    void transparentImageShowsTheParentThrough_data();
    void transparentImageShowsTheParentThrough();
    void driveListDrawsIconAndTextAtTheirOffsets();
    void driveListKeepsDriveTypes();
    void folderChooserIsTheDesktopsFolderDialog();
    void folderChooserOpensInTheStartFolder();
    void folderChooserFallsBackToTheHomeFolder_data();
    void folderChooserFallsBackToTheHomeFolder();
    void iconButtonSwitchesIconsByStyle();
    void sliderLetsTheParentShowThrough();
    void sliderPagesAsItsToolTipSays();
    void sliderPagesOnAPressBesideTheGroove();
    void colourPickerReportsAChoiceInOrder();
    void colourPickerReportsTheSameColourWithoutChange();
    void colourPickerReportsACancelInOrder();
    void colourRefIsBlueGreenRed();
    void resizeMovesEdgesByTheirFactors_data();
    void resizeMovesEdgesByTheirFactors();
    void resizeAddsFactorsOnASecondRegistration();
    void hyperLinkOpensItsAddress();
    void animationLabelLoopsAtTheFileRate();
    void animationLabelShowsNothingWithoutAPlayableFile();
};

void ControlsTest::pictureButtonLitByPageStaysLitUnderThePointer()
{
    CImageButton button;
    button.resize(40, 20);
    button.SetState(CImageButton::Lit);
    // Enter, move and leave are each handled separately, so the state is checked after each: none
    // may turn Lit into Hover or Normal.
    sendEnter(button);
    QCOMPARE(button.state(), int(CImageButton::Lit));
    sendMove(button, QPoint(10, 10));
    QCOMPARE(button.state(), int(CImageButton::Lit));
    sendLeave(button);
    QCOMPARE(button.state(), int(CImageButton::Lit));
}

void ControlsTest::pictureButtonHoversAndReturnsToNormal()
{
    CImageButton button;
    button.resize(40, 20);
    sendEnter(button);
    QCOMPARE(button.state(), int(CImageButton::Hover));
    sendMove(button, QPoint(10, 10));
    QCOMPARE(button.state(), int(CImageButton::Hover));
    sendLeave(button);
    QCOMPARE(button.state(), int(CImageButton::Normal));
}

void ControlsTest::pictureButtonStaysLitAfterRelease()
{
    CImageButton button;
    button.resize(40, 20);
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    // The button lights on the press already, before any click is reported.
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(button.isHeld());
    QCOMPARE(button.state(), int(CImageButton::Lit));
    // Releasing inside the button ends the hold and gives one click but keeps it Lit; going back
    // to Normal takes a SetState call.
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(!button.isHeld());
    QCOMPARE(button.state(), int(CImageButton::Lit));
    QCOMPARE(clicked.count(), 1);

    // Held and dragged out: back to normal.
    button.SetState(CImageButton::Normal);
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
    // The leave arrives with the mouse button still down, and no release follows before the state
    // is read.
    sendLeave(button);
    QCOMPARE(button.state(), int(CImageButton::Normal));
}

void ControlsTest::pictureButtonStatesSwitchEnabling()
{
    CImageButton button;
    // SetState returns the state it replaces: Normal here, and Disabled on the next call.
    QCOMPARE(button.SetState(CImageButton::Disabled), int(CImageButton::Normal));
    QVERIFY(!button.isEnabled());
    // Any state other than Disabled has to enable the widget again, or it would show Hover while
    // ignoring input.
    QCOMPARE(button.SetState(CImageButton::Hover), int(CImageButton::Disabled));
    QVERIFY(button.isEnabled());
    // The link works in the other direction too: Qt's own setEnabled changes the state.
    button.setEnabled(false);
    QCOMPARE(button.state(), int(CImageButton::Disabled));
    button.setEnabled(true);
    QCOMPARE(button.state(), int(CImageButton::Normal));

    // A lit choice stays lit while its window is disabled for a long run.
    QWidget window;
    // The window owns the button. Disabling the window disables its children too, without a call
    // on the child itself.
    auto* choice = new CImageButton(&window);
    choice->SetState(CImageButton::Lit);
    window.setEnabled(false);
    QCOMPARE(choice->state(), int(CImageButton::Disabled));
    window.setEnabled(true);
    // The state from before the disabling is brought back, so it is Lit here where the button
    // above, never lit, returned to Normal.
    QCOMPARE(choice->state(), int(CImageButton::Lit));
}

void ControlsTest::pictureButtonDrawsThePictureOfItsState()
{
    CImageButton button;
    button.setPictures(filled({20, 10}, StateColours[0]), filled({20, 10}, StateColours[1]),
                       filled({20, 10}, StateColours[2]), filled({20, 10}, StateColours[3]));
    // The size hint comes from the pictures, which are 20 x 10.
    QCOMPARE(button.sizeHint(), QSize(20, 10));
    button.resize(20, 10);
    for (int state = 0; state < 4; ++state) {
        // The loop ends with state 3, which disables the button; its picture must still be drawn.
        button.SetState(state);
        QCOMPARE(button.grab().toImage().pixelColor(10, 5), StateColours[state]);
    }
    // A missing picture falls back to the normal one.
    button.setPictures(filled({20, 10}, StateColours[0]));
    button.SetState(CImageButton::Hover);
    QCOMPARE(button.grab().toImage().pixelColor(10, 5), StateColours[0]);
}

void ControlsTest::hoverButtonDrawsItsImageListEntries()
{
    auto parent = redParent();
    auto* button = new CHoverButton(parent.get());
    button->setGeometry(10, 10, 20, 10);
    // The list has two entries, and setStateImages picks one by index for each state. Lit uses
    // entry 1 and Normal entry 0; Disabled has -1, which draws nothing and lets the red parent
    // show.
    button->setImageList({filled({20, 10}, StateColours[0]), filled({20, 10}, StateColours[1])});
    button->setStateImages(0, 1, 1, -1);
    button->SetState(CImageButton::Lit);
    QCOMPARE(shownAt(*parent, *button, {10, 5}), StateColours[1]);
    button->SetState(CImageButton::Normal);
    QCOMPARE(shownAt(*parent, *button, {10, 5}), StateColours[0]);
    button->SetState(CImageButton::Disabled);
    QCOMPARE(shownAt(*parent, *button, {10, 5}), Background);
}

void ControlsTest::transparentImageShowsTheParentThrough_data()
{
    QTest::addColumn<bool>("viewer");
    QTest::addColumn<QColor>("seeThrough");
    QTest::addColumn<QColor>("kept");
    // The two classes treat different colours as see-through, and each row keeps a colour that the
    // class must not drop. The viewer row keeps magenta, which is see-through in the plain class.
    // The first row's kept colour is the viewer's see-through colour with red and blue exchanged.
    QTest::newRow("magenta") << false << QColor(0xFF, 0x00, 0xFF) << QColor(0xCA, 0xC4, 0xC1);
    QTest::newRow("preview margin") << true << QColor(0xC1, 0xC4, 0xCA) << QColor(0xFF, 0x00, 0xFF);
}

void ControlsTest::transparentImageShowsTheParentThrough()
{
    QFETCH(bool, viewer);
    QFETCH(QColor, seeThrough);
    QFETCH(QColor, kept);
    auto parent = redParent();
    CTransparentImage* image =
        viewer ? new CTransViewerImage(parent.get()) : new CTransparentImage(parent.get());
    // The widget is 40 x 40 but the picture only 20 x 20, so {30, 30} lies inside the widget and
    // outside the picture.
    image->setGeometry(10, 10, 40, 40);
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(seeThrough);
    // Only the pixels at 5,5 and 6,5 differ from the see-through fill, so neighbouring pixels are
    // tested for exact edges.
    picture.setPixelColor(5, 5, kept);
    picture.setPixelColor(6, 5, Qt::blue);
    image->setPicture(picture);

    QCOMPARE(shownAt(*parent, *image, {5, 5}), kept);
    QCOMPARE(shownAt(*parent, *image, {6, 5}), QColor(Qt::blue));
    QCOMPARE(shownAt(*parent, *image, {0, 0}), Background);    // see-through colour
    QCOMPARE(shownAt(*parent, *image, {30, 30}), Background);  // not covered
}

void ControlsTest::driveListDrawsIconAndTextAtTheirOffsets()
{
    QImage canvas(120, 16, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPalette palette;
    palette.setColor(QPalette::Text, Qt::black);
    {
        // The inner block ends the painter before the pixels are read, and before the canvas is
        // filled again below.
        QPainter painter(&canvas);
        CDriveCmb::drawItem(painter, canvas.rect(), QIcon(filled({16, 16}, Qt::green)),
                            QStringLiteral("WWWW"), false, false, palette);
    }
    // The 16-pixel icon covers columns 3 to 18, so columns 2 and 19 on either side must still be
    // white.
    QCOMPARE(canvas.pixelColor(2, 8), QColor(Qt::white));
    QCOMPARE(canvas.pixelColor(3, 8), QColor(Qt::green));
    QCOMPARE(canvas.pixelColor(18, 8), QColor(Qt::green));
    QCOMPARE(canvas.pixelColor(19, 8), QColor(Qt::white));
    // Scans column by column, starting right of the icon, for the first dark pixel of the text. It
    // stays -1 if no text was drawn, which fails the check below.
    int firstInk = -1;
    for (int x = 19; x < canvas.width() && firstInk < 0; ++x) {
        for (int y = 0; y < canvas.height(); ++y) {
            if (canvas.pixelColor(x, y).lightness() < 128) {
                firstInk = x;
                break;
            }
        }
    }
    // Up to three pixels past TextLeft are allowed, because a glyph may begin a little right of
    // its origin, depending on the font.
    QVERIFY2(firstInk >= CDriveCmb::TextLeft && firstInk < CDriveCmb::TextLeft + 4,
             qPrintable(QString::number(firstInk)));

    canvas.fill(Qt::white);
    palette.setColor(QPalette::Highlight, Qt::darkBlue);
    {
        QPainter painter(&canvas);
        // With no icon or text and the first flag set, the row's middle shows the highlight colour
        // alone.
        CDriveCmb::drawItem(painter, canvas.rect(), QIcon(), QString(), true, false, palette);
    }
    QCOMPARE(canvas.pixelColor(60, 8), QColor(Qt::darkBlue));
}

void ControlsTest::driveListKeepsDriveTypes()
{
    CDriveCmb drives;
    drives.addDrive(QStringLiteral("/ ルート"), {}, 3);
    // addDrive returns the index of the new row, so the second drive gives 1. The type is kept per
    // row, beside the text.
    QCOMPARE(drives.addDrive(QStringLiteral("/media/card カード"), {}, 2), 1);
    QCOMPARE(drives.driveType(1), 2);
    QCOMPARE(drives.itemText(0), QStringLiteral("/ ルート"));
    // The height is asked of the delegate with a default style option, so it must not depend on
    // the icon or the view.
    const QModelIndex index = drives.model()->index(0, 0);
    QCOMPARE(drives.itemDelegate()->sizeHint(QStyleOptionViewItem(), index).height(),
             CDriveCmb::ItemHeight);
}

// The desktop's folder dialog: nothing keeps it from being the native or
// portal one; where there is none (here), Qt's own stands in.
void ControlsTest::folderChooserIsTheDesktopsFolderDialog()
{
    CFolderDialog chooser(QStringLiteral(" 保存先を選んでください。"));
    const QFileDialog* dialog = chooser.dialog();
    QCOMPARE(dialog->windowTitle(), QStringLiteral(" 保存先を選んでください。"));
    QCOMPARE(dialog->fileMode(), QFileDialog::Directory);
    QVERIFY(dialog->testOption(QFileDialog::ShowDirsOnly));
    // While this option is off, Qt is free to use the platform's own dialog.
    QVERIFY(!dialog->testOption(QFileDialog::DontUseNativeDialog));
    QCOMPARE(dialog->labelText(QFileDialog::Accept), QStringLiteral("選択"));
    QCOMPARE(dialog->labelText(QFileDialog::Reject), QStringLiteral("キャンセル"));
}

// It opens in the start folder, and choosing at once keeps that folder; a
// folder entered from there may have any name a desktop allows.
void ControlsTest::folderChooserOpensInTheStartFolder()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/写真/夏");
    // Brackets, an asterisk, a trailing space and a newline are all legal in a Unix folder name,
    // and must come back neither trimmed nor read as a pattern.
    const QString odd = folder + QStringLiteral("/[壁紙]* \n");
    QVERIFY(QDir().mkpath(odd));
    CFolderDialog chooser(QString{});
    QString openedIn;
    // DoModal blocks until the dialog closes, so the answer is queued first. The zero timer fires
    // once the dialog's event loop runs, and the start folder is set by then.
    QTimer::singleShot(0, this, [&] {
        openedIn = chooser.dialog()->directory().absolutePath();
        // accept is protected in QFileDialog but public in QDialog. The call is virtual, so
        // QFileDialog's own version still runs.
        static_cast<QDialog*>(chooser.dialog())->accept();
    });
    // The start folder is passed with a trailing slash, and the folder comes back without it.
    QCOMPARE(chooser.DoModal(folder + QLatin1Char('/')), 1);
    QCOMPARE(openedIn, folder);
    QCOMPARE(chooser.GetFolderPath(), folder);

    QTimer::singleShot(0, this, [&] {
        chooser.dialog()->setDirectory(odd);
        static_cast<QDialog*>(chooser.dialog())->accept();
    });
    QCOMPARE(chooser.DoModal(folder), 1);
    QCOMPARE(chooser.GetFolderPath(), odd);

    // A cancel returns 0 and empties the path, so the folder chosen in the run before cannot be
    // mistaken for a new choice.
    QTimer::singleShot(0, chooser.dialog(), &QDialog::reject);
    QCOMPARE(chooser.DoModal(folder), 0);
    QCOMPARE(chooser.GetFolderPath(), QString());
}

void ControlsTest::folderChooserFallsBackToTheHomeFolder_data()
{
    QTest::addColumn<QString>("start");
    // None of these starts names an existing folder by an absolute path, so each must lead to the
    // home folder.
    QTest::newRow("none") << QString();
    QTest::newRow("gone") << QStringLiteral("/no/such/folder");
    QTest::newRow("a card taken out") << QStringLiteral("/media/card-gone/MSTOR/");
    QTest::newRow("relative") << QStringLiteral("Pictures");
    QTest::newRow("a file") << QStringLiteral("/etc/hostname");
    QTest::newRow("pattern characters") << QStringLiteral("/tmp/[*] ");
}

void ControlsTest::folderChooserFallsBackToTheHomeFolder()
{
    QFETCH(QString, start);
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    // The home folder is looked up through HOME, so an empty temporary folder stands in while the
    // chooser is set up.
    qputenv("HOME", home.path().toLocal8Bit());
    CFolderDialog chooser(QString{});
    chooser.setStartFolder(start);
    // HOME is restored before the comparison, because a failing QCOMPARE returns at once and would
    // leave the changed value to later tests.
    qputenv("HOME", oldHome);
    QCOMPARE(chooser.dialog()->directory().absolutePath(), home.path());
}

// PageDown enlarges and PageUp reduces, as the edit dialog's tool tip says;
// the arrow keys step by one step.
void ControlsTest::sliderPagesAsItsToolTipSays()
{
    // A plain QSlider does the opposite with the page keys: PageUp adds and PageDown subtracts.
    // From 100 the value goes to 120, then by two PageUps to 80, and the arrows take it to 85 and
    // back. The range is wide enough that no step is clamped.
    CTransSlider slider(Qt::Horizontal);
    slider.setRange(0, 200);
    slider.setSingleStep(5);
    slider.setPageStep(20);
    slider.setValue(100);
    QTest::keyClick(&slider, Qt::Key_PageDown);
    QCOMPARE(slider.value(), 120);
    QTest::keyClick(&slider, Qt::Key_PageUp);
    QTest::keyClick(&slider, Qt::Key_PageUp);
    QCOMPARE(slider.value(), 80);
    QTest::keyClick(&slider, Qt::Key_Right);
    QCOMPARE(slider.value(), 85);
    QTest::keyClick(&slider, Qt::Key_Left);
    QCOMPARE(slider.value(), 80);
}

// A press anywhere beside the handle, above or below the thin groove too,
// pages toward it; one in line with the handle takes the handle.
void ControlsTest::sliderPagesOnAPressBesideTheGroove()
{
    CTransSlider slider(Qt::Horizontal);
    // With a range even about 0, the value 0 puts the handle in the middle of the 170-pixel
    // slider, near x = 85.
    slider.setRange(-100, 100);
    slider.setPageStep(25);
    slider.setTickPosition(QSlider::TicksBelow);
    slider.resize(170, 26);
    slider.show();
    // Waits until the window is really on screen, so the slider has its final layout when the
    // clicks are aimed at pixels.
    QVERIFY(QTest::qWaitForWindowExposed(&slider));
    // The three heights lie above, on and below the groove. From 0, a click at x = 150 pages up by
    // 25, and one at x = 10 pages back to 0.
    for (const int y : {1, 13, 24}) {
        slider.setValue(0);
        QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(150, y));
        QCOMPARE(slider.value(), 25);
        QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(10, y));
        QCOMPARE(slider.value(), 0);
    }
    // The value is 0 again, so x = 85 is in line with the handle, and a press low down still grabs
    // it instead of paging.
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(85, 24));
    QVERIFY(slider.isSliderDown());
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(85, 24));
}

void ControlsTest::iconButtonSwitchesIconsByStyle()
{
    CXPStyleButtonST button;
    button.resize(60, 24);
    button.SetIcon(QIcon(filled({16, 16}, Qt::yellow)), QIcon(filled({16, 16}, Qt::gray)));
    QVERIFY(!button.showsActiveIcon());
    sendEnter(button);
    QVERIFY2(!button.showsActiveIcon(), "a normal button does not track the pointer");
    sendLeave(button);
    // setDown changes only the look of the button and emits nothing, so the signal is emitted by
    // hand to complete the press.
    button.setDown(true);
    emit button.pressed();
    QVERIFY(button.showsActiveIcon());
    button.setDown(false);
    emit button.released();
    QVERIFY(!button.showsActiveIcon());

    // Once flat, the button takes its active icon from the pointer, with no press needed.
    button.SetFlat(true);
    sendEnter(button);
    QVERIFY(button.showsActiveIcon());
    sendLeave(button);
    QVERIFY(!button.showsActiveIcon());
}

void ControlsTest::sliderLetsTheParentShowThrough()
{
    auto parent = redParent();
    auto* slider = new CTransSlider(Qt::Horizontal, parent.get());
    slider->setGeometry(0, 0, 100, 40);
    // Both points are near opposite corners of the 100 x 40 slider, away from the groove and
    // handle.
    QCOMPARE(shownAt(*parent, *slider, {1, 1}), Background);
    QCOMPARE(shownAt(*parent, *slider, {98, 38}), Background);
}

namespace {

struct ColourMessage {
    int message;
    quint32 colour;
    int id;
    // QCOMPARE needs this to compare whole lists, so the order and number of messages count as
    // well as their values.
    bool operator==(const ColourMessage&) const = default;
};

// Collects the messages sent while act runs, in the order they arrive.
QList<ColourMessage> recordMessages(CColourPickerXP& picker, const std::function<void()>& act)
{
    QList<ColourMessage> messages;
    QObject::connect(&picker, &CColourPickerXP::colourMessage,
                     [&](int message, quint32 colour, int id) {
                         messages.append({message, colour, id});
                     });
    act();
    // The lambda holds a reference to the local list, so it must be disconnected before the
    // return. This drops every connection to the signal, not just this one.
    QObject::disconnect(&picker, &CColourPickerXP::colourMessage, nullptr, nullptr);
    return messages;
}

}  // namespace

void ControlsTest::colourPickerReportsAChoiceInOrder()
{
    CColourPickerXP picker(1090);
    picker.setColour(Qt::black);
    const auto messages =
        recordMessages(picker, [&] { picker.showPopup()->choose(QColor(0x11, 0x22, 0x33)); });
    // The popup's closing comes first and already carries the new colour. The colour travels as
    // blue, green, red, so 0x11, 0x22, 0x33 becomes 0x332211; the last number is the id given to
    // the constructor.
    const QList<ColourMessage> expected = {{WM_QL_COLOUR_CLOSEUP, 0x332211, 1090},
                                           {WM_QL_COLOUR_CHOSEN, 0x332211, 1090},
                                           {WM_QL_COLOUR_CHANGED, 0x332211, 1090}};
    QCOMPARE(messages, expected);
    QCOMPARE(picker.colour(), QColor(0x11, 0x22, 0x33));
}

void ControlsTest::colourPickerReportsTheSameColourWithoutChange()
{
    CColourPickerXP picker(7);
    picker.setColour(QColor(0x11, 0x22, 0x33));
    const auto messages =
        recordMessages(picker, [&] { picker.showPopup()->choose(QColor(0x11, 0x22, 0x33)); });
    // Choosing the colour already set is still reported as a choice, but no CHANGED message
    // follows.
    const QList<ColourMessage> expected = {{WM_QL_COLOUR_CLOSEUP, 0x332211, 7},
                                           {WM_QL_COLOUR_CHOSEN, 0x332211, 7}};
    QCOMPARE(messages, expected);
}

void ControlsTest::colourPickerReportsACancelInOrder()
{
    CColourPickerXP picker(7);
    picker.setColour(QColor(0x01, 0x02, 0x03));
    const auto messages = recordMessages(picker, [&] {
        CColourPopupXP* popup = picker.showPopup();
        // A failing QVERIFY returns only from this lambda; the rest of the test still runs, but
        // the failure is recorded.
        QVERIFY(popup->isVisible());
        QTest::keyClick(popup, Qt::Key_Escape);
    });
    // After a cancel both messages carry the old colour, and the picker keeps it.
    const QList<ColourMessage> expected = {{WM_QL_COLOUR_CLOSEUP, 0x030201, 7},
                                           {WM_QL_COLOUR_CANCELLED, 0x030201, 7}};
    QCOMPARE(messages, expected);
    QCOMPARE(picker.colour(), QColor(0x01, 0x02, 0x03));
}

void ControlsTest::colourRefIsBlueGreenRed()
{
    // Red is the lowest byte: 0xC1 + (0xC4 << 8) + (0xCA << 16) = 0xCAC4C1.
    QCOMPARE(CColourPickerXP::toColorRef(QColor(0xC1, 0xC4, 0xCA)), 0xCAC4C1u);
    QCOMPARE(CColourPickerXP::fromColorRef(0xCAC4C1), QColor(0xC1, 0xC4, 0xCA));
}

void ControlsTest::resizeMovesEdgesByTheirFactors_data()
{
    // The factors are for the left, top, right and bottom edges, and each edge moves by its factor
    // times the growth. For "stretched" the right edge goes from 60 to 100, so the width becomes
    // 90. For "half" left and right both move by 20, so the control shifts and stays 50 wide.
    QTest::addColumn<QList<double>>("factors");
    QTest::addColumn<QRect>("expected");
    // The control starts at 10,10 size 50 x 20; the dialog grows by 40 x 20.
    QTest::newRow("fixed") << QList<double>{0, 0, 0, 0} << QRect(10, 10, 50, 20);
    QTest::newRow("stretched") << QList<double>{0, 0, 1, 1} << QRect(10, 10, 90, 40);
    QTest::newRow("moved") << QList<double>{1, 1, 1, 1} << QRect(50, 30, 50, 20);
    QTest::newRow("half") << QList<double>{0.5, 0, 0.5, 0} << QRect(30, 10, 50, 20);
}

void ControlsTest::resizeMovesEdgesByTheirFactors()
{
    QFETCH(QList<double>, factors);
    QFETCH(QRect, expected);
    CResizeDialog dialog;
    dialog.resize(200, 100);
    auto* control = new QWidget(&dialog);
    control->setGeometry(10, 10, 50, 20);
    // The control is registered while the dialog is 200 x 100, and growth is counted from that
    // size; the resize to 240 x 120 must come after.
    dialog.AddControl(control, factors[0], factors[1], factors[2], factors[3]);
    dialog.show();
    dialog.resize(240, 120);
    QCOMPARE(control->geometry(), expected);
}

void ControlsTest::resizeAddsFactorsOnASecondRegistration()
{
    CResizeDialog dialog;
    dialog.resize(200, 100);
    dialog.SetTrackingBounds(QSize(150, 80));
    auto* control = new QWidget(&dialog);
    control->setGeometry(10, 10, 50, 20);
    dialog.AddControl(control, 0, 0, 0.5, 0);
    // Registering the same control again adds to its factors: right 0.5 + 0.5 = 1 and bottom 0 + 1
    // = 1. The control gains the full 40 x 20, from 50 x 20 to 90 x 40.
    dialog.AddControl(control, 0, 0, 0.5, 1);
    dialog.show();
    dialog.resize(240, 120);
    QCOMPARE(control->geometry(), QRect(10, 10, 90, 40));
    // The tracking bounds act as the dialog's minimum size.
    QCOMPARE(dialog.minimumSize(), QSize(150, 80));
}

void ControlsTest::hyperLinkOpensItsAddress()
{
    // Must exist before the click, as it records the address that the link opens.
    RecordingOpener opener;
    CHyperLink link(QStringLiteral("ホームページ"));
    link.resize(100, 20);
    link.setUrl(QUrl(QStringLiteral("https://example.org/")));
    QCOMPARE(link.toolTip(), QStringLiteral("https://example.org/"));
    QVERIFY(link.font().underline());
    QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(opener.opened, QStringList{QStringLiteral("https://example.org/")});
}

void ControlsTest::animationLabelLoopsAtTheFileRate()
{
    CAnimationLabel label;
    // Opening alone already shows the first frame; play only starts the timer.
    QVERIFY(label.open(QStringLiteral(QUILLANE_BIN_DIR "/QL_FilePreview.avi")));
    QCOMPARE(label.frameCount(), 12);
    QCOMPARE(label.pixmap().size(), QSize(272, 60));
    const QImage first = label.pixmap().toImage();
    QCOMPARE(first.pixelColor(0, 0), QColor(0xEE, 0xF1, 0xF4));
    label.play();
    // An interval of 100 milliseconds shows ten frames a second.
    QCOMPARE(label.interval(), 100);
    QVERIFY(label.isPlaying());
    // The timer moves it on.
    QTRY_VERIFY(label.currentFrame() != 0);
    label.stop();
    QVERIFY(!label.isPlaying());
    const int stoppedAt = label.currentFrame();
    // Handles whatever is still waiting in the event queue, so a tick left over from before stop
    // would show as a changed frame.
    QCoreApplication::processEvents();
    QCOMPARE(label.currentFrame(), stoppedAt);

    // Tick by tick: each frame in turn, then the first again.
    while (label.currentFrame() != 0)
        label.showNextFrame();
    // The loop above stepped the label back to frame 0, so tick n now shows frame n until the end.
    QList<QImage> shown;
    for (int tick = 1; tick <= 12; ++tick) {
        label.showNextFrame();
        // With 12 frames, tick 11 shows frame 11 and tick 12 wraps to frame 0.
        QCOMPARE(label.currentFrame(), tick % 12);
        shown.append(label.pixmap().toImage());
    }
    // Entry 10 holds frame 11, the last of the file, and the last entry holds frame 0 again.
    // Comparing both proves that the picture changes and not only the counter.
    QVERIFY(shown.at(10) != first);
    QCOMPARE(shown.last(), first);
}

void ControlsTest::animationLabelShowsNothingWithoutAPlayableFile()
{
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("pipe [1].avi"));
    // Opening a pipe for reading normally blocks until a writer appears, and none does here, so
    // the label has to refuse it without waiting.
    QCOMPARE(mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    QFile damaged(dir.filePath(QStringLiteral("damaged.avi ")));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    // The size field, lowest byte first, claims 0x7FFFFFFF bytes in a file of 16. The literal is
    // split because the A of AVI would otherwise be read as another hex digit of the escape before
    // it.
    damaged.write(
        "RIFF\xff\xff\xff\x7f"
        "AVI LIST");
    damaged.close();

    CAnimationLabel label;
    // A good file is loaded first, so a failing open must also clear the old picture and frame
    // count.
    QVERIFY(label.open(QStringLiteral(QUILLANE_BIN_DIR "/FileCopy.avi")));
    for (const QString& path :
         {dir.filePath(QStringLiteral("missing.avi")), pipe, damaged.fileName(), dir.path()}) {
        QVERIFY(!label.open(path));
        QVERIFY(label.pixmap().isNull());
        QCOMPARE(label.frameCount(), 0);
        // With no frames, play must not start the timer.
        label.play();
        QVERIFY(!label.isPlaying());
    }
}

// The macro supplies main with a QApplication, which widgets need. The moc output is included
// after it because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(ControlsTest)
#include "controls_test.moc"
