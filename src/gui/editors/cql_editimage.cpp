/*
 * Lays out the edit dialog with fixed coordinates, connects its widgets to an EditImageFlow and
 * shows the state that the flow reports. A click or slider move becomes a call on the flow. The
 * flow answers through the EditImageView methods, above all showControls, which sets captions, lit
 * buttons and sliders without signalling back. The canvas is a separate child kept over the frame
 * by layCanvas, and what it reports returns to the flow through OnCanvasNotify. The constructor's
 * order matters: canvas and controls first, then the flow, then the connections that use it, and
 * only then open().
 */
#include "editors/cql_editimage.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "app/pagekeyfilter.h"
#include "app/wizardmessagecodes.h"
#include "controls/ccolourpickerxp.h"
#include "controls/cimagebutton.h"
#include "controls/ctransparentimage.h"
#include "controls/ctransslider.h"
#include "controls/cxpstylebuttonst.h"
#include "controls/skins.h"
#include "editors/cimageedit.h"
#include "platform/desktopopener.h"
#include "platform/qtmessagesink.h"

namespace {

// The rectangles below are written for this size. The constructor also passes it to
// SetTrackingBounds, so a change here means moving the controls too.
constexpr int kDialogWidth = 880;
constexpr int kDialogHeight = 600;
const QRect kFrameRect(12, 52, 560, 420);
constexpr int kSizeStep = EditImageFlow::SizeStep;
// The tone sliders: an arrow key moves by one, PageUp, PageDown and a click
// on the track by a tick.
constexpr int kToneTick = 25;

// The pictures of the draw tools' buttons 1..6, plain and lit.
struct DrawToolPictures {
    int normal, highlighted;
};
// Index 0 belongs to tool 1: the flow counts its tools from 1, so code that goes from a tool
// number to a button or picture subtracts one.
constexpr DrawToolPictures kDrawTools[EditImageFlow::ToolCount] = {
    {373, 374}, {369, 370}, {367, 368}, {371, 372}, {377, 379}, {375, 376}};

// The order is the meaning: a row's index in the combo box is what choosePenWidth receives and
// what penWidthIndex selects when the dialog opens.
constexpr const char* kPenWidths[EditImageFlow::PenWidthCount] = {" 細い ", " 標準 ", " 太い "};

// A skin picture with its magenta pixels see-through (a picture with an
// alpha channel already has its see-through parts).
QPixmap SeeThroughPicture(int id)
{
    QPixmap picture = QPixmap::fromImage(Skins::picture(id));
    // Only exact magenta becomes transparent. A shade one step off stays visible, so a skin
    // picture must not have smoothed edges against the magenta.
    if (!picture.isNull() && !picture.hasAlphaChannel())
        picture.setMask(picture.createMaskFromColor(QColor(0xFF, 0x00, 0xFF), Qt::MaskInColor));
    return picture;
}

// Makes a button as large as its plain picture; the highlighted one does not affect the size. The
// size is in device-independent pixels, so a picture 60 pixels wide with a pixel ratio of 2 gives
// a button 30 wide.
CImageButton* PictureButton(QWidget* parent, const QString& name, int normal, int highlighted,
                            QPoint position)
{
    auto* button = new CImageButton(parent);
    button->setObjectName(name);
    const QPixmap first = SeeThroughPicture(normal), second = SeeThroughPicture(highlighted);
    button->setPictures(first, second, second, first);
    button->move(position);
    button->resize(first.deviceIndependentSize().toSize());
    return button;
}

QLabel* Label(QWidget* parent, int id, const char* text, const QRect& geometry, int points = 9)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(QStringLiteral("label%1").arg(id));
    label->setGeometry(geometry);
    label->setFont(Skins::font(points));
    return label;
}

// Makes a push button whose object name is built from id, for example "button1143".
// connectControls finds buttons by that name, so the id here and the name there must change
// together.
QPushButton* Button(QWidget* parent, int id, const char* text, const QRect& geometry)
{
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(QStringLiteral("button%1").arg(id));
    button->setGeometry(geometry);
    // In a QDialog a push button is auto-default unless told otherwise, and Enter would then press
    // whichever one has the focus. Switching it off leaves Enter to the finish button.
    button->setAutoDefault(false);
    return button;
}

// Makes a horizontal slider with tick marks as far apart as its page step, so PageUp, PageDown and
// a click on the track each move by one mark.
CTransSlider* Slider(QWidget* parent, int id, int minimum, int maximum, int step, int tick,
                     const QRect& geometry)
{
    auto* slider = new CTransSlider(Qt::Horizontal, parent);
    slider->setObjectName(QStringLiteral("slider%1").arg(id));
    slider->setRange(minimum, maximum);
    slider->setSingleStep(step);
    slider->setPageStep(tick);
    slider->setTickInterval(tick);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setGeometry(geometry);
    return slider;
}

CTransparentImage* Skin(QWidget* parent, int id, int picture, const QRect& geometry)
{
    auto* skin = new CTransparentImage(parent);
    skin->setObjectName(QStringLiteral("picture%1").arg(id));
    skin->setGeometry(geometry);
    skin->setPicture(Skins::picture(picture, geometry.size()));
    return skin;
}

// Moves a slider without valueChanged being emitted, so that a value coming from the flow is not
// sent back to it as a user's move. The slider still clamps to its range: 230 on the size slider
// shows as 200. Signals return to their former state when the blocker goes out of scope.
void SetSliderQuietly(QSlider* slider, int value)
{
    const QSignalBlocker blocker(slider);
    slider->setValue(value);
}

}  // namespace

CQL_EditImage::CQL_EditImage(CBQEffect& engine, const SettingsFile& settings, MessageSink* sink,
                             QWidget* parent)
    : CResizeDialog(parent), m_boxes(this)
{
    setObjectName(QStringLiteral("dialog196"));
    setFont(Skins::font());
    setWindowIcon(QIcon(QPixmap::fromImage(Skins::picture(197))));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    resize(kDialogWidth, kDialogHeight);
    m_canvas = new CImageEdit(engine, this);
    buildControls();
    SetTrackingBounds(QSize(kDialogWidth, kDialogHeight));
    // EditImageView is a private base, so the conversion is possible only inside this class.
    // make_unique could not do it from *this, which is why the reference is made here first.
    EditImageView& view = *this;
    m_flow =
        std::make_unique<EditImageFlow>(engine, settings, *m_canvas, view, sink ? *sink : m_boxes);
    // Each start gives one timeout. The flow must ask again through startResizeTimer if it wants
    // another.
    m_resizeTimer.setSingleShot(true);
    connectControls();
    new PageKeyFilter(this, {{Qt::Key_H, QL_KEY_HELP}, {Qt::Key_B, QL_KEY_BACK}});
    // Installed on the application, the filter sees key presses before the focused control does,
    // but also those of other windows. eventFilter therefore checks the window itself.
    qApp->installEventFilter(this);

    const std::string title = m_flow->pictureTitle();
    setWindowTitle(QStringLiteral(" Quillane　＜画像編集＞ %1 ")
                       .arg(title.empty() ? QStringLiteral("　") : QString::fromStdString(title)));

    // The pen settings are read from the flow only after open(). Setting the combo box's index
    // from code does not emit activated, so this is not taken for a user's choice.
    m_flow->open();
    m_combo1140->setCurrentIndex(m_flow->penWidthIndex());
    if (m_flow->penColour() != 0)
        m_picker1141->setColour(CColourPickerXP::fromColorRef(m_flow->penColour()));
    // A pen colour of 0 leaves the picker on its own initial colour. Handing the picker's colour
    // back in either case makes the flow draw with the colour that is on display.
    m_flow->takePenColour(CColourPickerXP::toColorRef(m_picker1141->colour()));
}

// The flow is declared after the message sink and the timer, so it is destroyed before them. The
// canvas is a child widget and goes later still, in the base class, so what the flow refers to
// outlives it.
CQL_EditImage::~CQL_EditImage() = default;

// Creation order is stacking order: a later sibling lies above an earlier one. Each build step
// therefore makes its skin picture first and the controls that stand on it afterwards.
void CQL_EditImage::buildControls()
{
    Skin(this, 1101, 361, QRect(0, 0, kDialogWidth, 40));
    m_frame1111 = new QFrame(this);
    m_frame1111->setObjectName(QStringLiteral("frame1111"));
    m_frame1111->setFrameShape(QFrame::Box);
    m_frame1111->setGeometry(kFrameRect);
    auto* strip = new QLabel(this);
    strip->setObjectName(QStringLiteral("static1148"));
    strip->setAutoFillBackground(true);
    strip->setPalette(QPalette(CImageEdit::Background));
    strip->hide();
    m_canvas->setGeometry(kFrameRect);
    // The canvas was created before the frame and would lie beneath it without this.
    m_canvas->raise();
    // Only the frame is registered for resizing. The canvas is not, because layCanvas copies the
    // frame's geometry to it.
    AddControl(m_frame1111, 0, 0, 1, 1);
    buildSizeBar();
    buildPanel();
    buildBottomBar();
}

void CQL_EditImage::buildSizeBar()
{
    auto* bar = Skin(this, 1104, 366, QRect(12, 480, 560, 56));
    AddControl(bar, 0, 1, 1, 1);
    const QList<QWidget*> controls = {
        Button(this, 1143, "画面にフィット", QRect(22, 494, 104, 28)),
        Button(this, 1144, "原寸サイズ", QRect(130, 494, 90, 28)),
        Label(this, 1145, "画像サイズ ：", QRect(230, 498, 78, 20)),
        Label(this, 1147, "0　　　　　　　　　　100　　　　　　　　　200", QRect(314, 514, 252, 16),
              7)};
    // The range fits the printed scale of 0, 100 and 200. Arrow keys and page keys both move by
    // kSizeStep, the same step as the keypad shortcut in eventFilter.
    m_slider1146 = Slider(this, 1146, 0, 200, kSizeStep, kSizeStep, QRect(310, 486, 250, 28));
    m_slider1146->setToolTip(
        QStringLiteral("ズームイン（PageDown, →, Ctrl++）、ズームアウト（PageUp, ←, Ctrl+-）"));
    for (QWidget* control : controls)
        AddControl(control, 0, 1, 0, 1);
    AddControl(m_slider1146, 0, 1, 0, 1);
}

void CQL_EditImage::buildPanel()
{
    QList<QWidget*> controls = {Skin(this, 1103, 354, QRect(584, 52, 284, 488))};
    controls << Label(this, 1114, "・ 画像から任意の範囲を切り出せます", QRect(594, 55, 270, 20));
    m_button1112 = PictureButton(this, QStringLiteral("button1112"), 380, 381, QPoint(600, 78));
    m_button1112->setText(QStringLiteral("範囲指定　"));
    m_button1112->setToolTip(
        QStringLiteral("Shift+ で、切り出したい範囲を自由に囲うことが可能となります。"));
    m_button1113 = Button(this, 1113, "切り出し", QRect(730, 78, 120, 28));
    controls << m_button1112 << m_button1113;

    controls << Label(this, 1122, "・ 画像の回転や反転ができます", QRect(594, 119, 270, 20));
    const struct {
        int id;
        const char* text;
        int picture;
        QRect geometry;
    } turns[] = {{1115, "左回転", 363, QRect(600, 142, 120, 28)},
                 {1116, "右回転", 364, QRect(730, 142, 120, 28)},
                 {1117, "上下反転", 0, QRect(600, 174, 120, 28)},
                 {1118, "左右反転", 0, QRect(730, 174, 120, 28)}};
    // These buttons are of another class than Button() makes, so the naming and the auto-default
    // setting are repeated here. A picture of 0 means text only.
    for (const auto& turn : turns) {
        auto* button = new CXPStyleButtonST(this);
        button->setObjectName(QStringLiteral("button%1").arg(turn.id));
        button->setText(QString::fromUtf8(turn.text));
        button->setGeometry(turn.geometry);
        button->setAutoDefault(false);
        if (turn.picture != 0)
            button->SetIcon(QIcon(SeeThroughPicture(turn.picture)));
        controls << button;
    }
    controls << Label(this, 1121, "微調整 ：", QRect(600, 208, 70, 20));
    // Plain and highlighted are the same picture, so these two buttons look alike in both states.
    // They reuse the pictures of the quarter turns.
    controls << PictureButton(this, QStringLiteral("button1119"), 363, 363, QPoint(680, 206));
    controls << PictureButton(this, QStringLiteral("button1120"), 364, 364, QPoint(712, 206));

    controls << Label(this, 1131, "・ 画像の見た目を調整できます", QRect(594, 241, 270, 20));
    controls << Label(this, 1123, "色調 ：", QRect(600, 268, 60, 20));
    m_button1126 = Button(this, 1126, "モノクロ", QRect(668, 264, 88, 28));
    m_button1127 = Button(this, 1127, "セピア調", QRect(762, 264, 88, 28));
    controls << m_button1126 << m_button1127;
    controls << Label(this, 1124, "明るさ ：", QRect(600, 302, 90, 20));
    controls << Label(this, 1125, "コントラスト ：", QRect(600, 330, 90, 20));
    m_slider1128 = Slider(this, 1128, -100, 100, 1, kToneTick, QRect(690, 298, 170, 26));
    m_slider1129 = Slider(this, 1129, -100, 100, 1, kToneTick, QRect(690, 326, 170, 26));
    controls << m_slider1128 << m_slider1129;
    controls << Label(this, 1130, "-100　　　　　0　　　　　+100", QRect(692, 352, 176, 16), 7);

    controls << Label(this, 1142, "・ 画像の上にマウスで自由な線が描けます",
                      QRect(594, 381, 270, 20));
    // Names run from button1132 to button1137 and the buttons stand 40 apart, from x = 600 for
    // tool 1 to x = 800 for tool 6.
    for (int tool = 0; tool < 6; ++tool) {
        m_toolButtons[tool] = PictureButton(this, QStringLiteral("button%1").arg(1132 + tool),
                                            kDrawTools[tool].normal, kDrawTools[tool].highlighted,
                                            QPoint(600 + tool * 40, 406));
        controls << m_toolButtons[tool];
    }
    controls << Label(this, 1138, "太さ ：", QRect(600, 452, 50, 20));
    m_combo1140 = new QComboBox(this);
    m_combo1140->setObjectName(QStringLiteral("combo1140"));
    for (const char* text : kPenWidths)
        m_combo1140->addItem(QString::fromUtf8(text));
    m_combo1140->setGeometry(650, 448, 84, 26);
    controls << m_combo1140;
    controls << Label(this, 1139, "色 ：", QRect(746, 452, 36, 20));
    // The picker sends this id back with its messages, and OnColourMessage compares against it.
    m_picker1141 = new CColourPickerXP(1141, this);
    m_picker1141->setObjectName(QStringLiteral("picker1141"));
    m_picker1141->setGeometry(782, 448, 72, 26);
    controls << m_picker1141;
    for (QWidget* control : controls)
        AddControl(control, 1, 0, 1, 0);
}

void CQL_EditImage::buildBottomBar()
{
    auto* bar = Skin(this, 1105, 198, QRect(0, 548, kDialogWidth, 52));
    AddControl(bar, 0, 1, 1, 1);
    // Alt+H presses it: the wizard's own Alt+H waits while this dialog is open.
    m_button1106 = Button(this, 1106, "ヘルプ(&H)", QRect(12, 560, 100, 30));
    m_button1108 = Button(this, 1108, "１段階戻す", QRect(426, 560, 110, 30));
    const QList<QWidget*> left = {
        m_button1106, Button(this, 1107, "元画像に戻す", QRect(300, 560, 120, 30)), m_button1108};
    auto* finish = Button(this, 1109, "編集完了", QRect(650, 560, 106, 30));
    // Enter presses this button when the focused control does not use the key itself.
    finish->setDefault(true);
    const QList<QWidget*> right = {finish,
                                   Button(this, 1110, "キャンセル", QRect(762, 560, 106, 30))};
    for (QWidget* control : left)
        AddControl(control, 0, 1, 0, 1);
    for (QWidget* control : right)
        AddControl(control, 1, 1, 1, 1);
}

void CQL_EditImage::connectControls()
{
    // Looks the button up by object name. A name that matches no child gives null; connect then
    // only prints a warning and the button does nothing, so a spelling mistake shows up at run
    // time, not when compiling.
    const auto clicked = [this](const char* name, auto slot) {
        auto* button = findChild<QAbstractButton*>(QString::fromLatin1(name));
        connect(button, &QAbstractButton::clicked, this, slot);
    };
    // The lambdas below keep this reference. That holds because m_flow is set once in the
    // constructor and never replaced.
    EditImageFlow& flow = *m_flow;
    clicked("button1143", [&flow] { flow.fitToFrame(); });
    clicked("button1144", [&flow] { flow.showFullSize(); });
    clicked("button1112", [&flow] { flow.toggleRange(); });
    clicked("button1113", [&flow] { flow.crop(); });
    // Positive angles belong to the left-turn buttons and negative ones to the right-turn buttons,
    // here and in the fine adjustment.
    clicked("button1115", [&flow] { flow.turnQuarter(90); });
    clicked("button1116", [&flow] { flow.turnQuarter(-90); });
    // 1 turns the picture upside down and 0 swaps left and right.
    clicked("button1117", [&flow] { flow.flip(1); });
    clicked("button1118", [&flow] { flow.flip(0); });
    clicked("button1119", [&flow] { flow.turnFine(1); });
    clicked("button1120", [&flow] { flow.turnFine(-1); });
    clicked("button1126", [&flow] { flow.toggleColourEffect(false); });
    clicked("button1127", [&flow] { flow.toggleColourEffect(true); });
    for (int tool = 1; tool <= EditImageFlow::ToolCount; ++tool)
        connect(m_toolButtons[tool - 1], &QAbstractButton::clicked, this,
                [&flow, tool] { flow.pressDrawTool(tool); });
    clicked("button1106", [&flow] { flow.openManual(); });
    clicked("button1107", [&flow] { flow.restoreOriginal(); });
    clicked("button1108", [&flow] { flow.undoShape(); });
    // finish() comes before accept(), so the flow has done its last step by the time the dialog
    // closes with OK.
    clicked("button1109", [this] {
        m_flow->finish();
        accept();
    });
    clicked("button1110", [this] { reject(); });
    connect(m_slider1146, &QSlider::valueChanged, this,
            [&flow](int percent) { flow.moveSizeSlider(percent); });
    // Either slider sends both values, so the flow receives the complete tone whichever one moved.
    const auto tone = [this] { m_flow->moveToneSliders(sliderTone()); };
    connect(m_slider1128, &QSlider::valueChanged, this, tone);
    connect(m_slider1129, &QSlider::valueChanged, this, tone);
    // activated is emitted only when the user picks a row, unlike currentIndexChanged, which would
    // also report the constructor's setCurrentIndex.
    connect(m_combo1140, &QComboBox::activated, this,
            [&flow](int index) { flow.choosePenWidth(index); });
    connect(m_picker1141, &CColourPickerXP::colourMessage, this, &CQL_EditImage::OnColourMessage);
    connect(m_canvas, &CImageEdit::notify, this, &CQL_EditImage::OnCanvasNotify);
    connect(&m_resizeTimer, &QTimer::timeout, this, [&flow] { flow.onResizeTimer(); });
}

// The canvas is put in place before onShown, so the flow starts with the canvas already matching
// the frame that pictureFrame measures.
void CQL_EditImage::showEvent(QShowEvent* event)
{
    CResizeDialog::showEvent(event);
    layCanvas();
    m_flow->onShown();
}

// The canvas lies over the picture frame, wherever the dialog's size put it.
void CQL_EditImage::paintEvent(QPaintEvent* event)
{
    layCanvas();
    CResizeDialog::paintEvent(event);
}

void CQL_EditImage::layCanvas()
{
    // The comparison makes this cheap enough to call on each paint: when the frame has not moved,
    // the canvas is left alone and no further repaint is caused.
    if (m_canvas->geometry() != m_frame1111->geometry())
        m_canvas->setGeometry(m_frame1111->geometry());
}

// The dialog's own keys, ahead of the control that has the focus: Ctrl
// with the keypad's plus or minus steps the size; Shift frees the
// selection's proportion in range mode.
bool CQL_EditImage::eventFilter(QObject* watched, QEvent* event)
{
    // Objects that are not widgets, and widgets of another window such as a message box over the
    // dialog, keep their keys.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() != QEvent::KeyPress || !widget || widget->window() != this)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool keypad = key->modifiers() & Qt::KeypadModifier;
    // Plus and minus on the main keyboard lack the keypad modifier and pass through. A handled key
    // returns true, so the focused control never sees it; Shift below is only noticed and still
    // reaches the control.
    if (key->modifiers() & Qt::ControlModifier && keypad &&
        (key->key() == Qt::Key_Plus || key->key() == Qt::Key_Minus)) {
        m_flow->stepSize(key->key() == Qt::Key_Plus ? kSizeStep : -kSizeStep);
        return true;
    }
    if (key->key() == Qt::Key_Shift)
        m_flow->freeProportion();
    return false;
}

EditTone CQL_EditImage::sliderTone() const
{
    return {m_slider1128->value(), m_slider1129->value()};
}

// Shows the complete state on each call, so the flow need not say what changed. A button captioned
// "元に戻す" keeps its connection: the same flow step is called and the flow decides whether it
// applies or takes back. A litTool outside the tool numbers, such as 0, lights no tool button.
void CQL_EditImage::showControls(const EditImageControls& controls)
{
    const QString takeBack = QStringLiteral("元に戻す");
    m_button1113->setText(controls.cropTakesBack ? takeBack : QStringLiteral("切り出し"));
    m_button1126->setText(controls.monochromeTakesBack ? takeBack : QStringLiteral("モノクロ"));
    m_button1127->setText(controls.sepiaTakesBack ? takeBack : QStringLiteral("セピア調"));
    m_button1113->setEnabled(controls.cropEnabled);
    m_button1112->SetState(controls.rangeLit ? CImageButton::Lit : CImageButton::Normal);
    for (int tool = 1; tool <= EditImageFlow::ToolCount; ++tool)
        m_toolButtons[tool - 1]->SetState(controls.litTool == tool ? CImageButton::Lit
                                                                   : CImageButton::Normal);
    m_button1106->setEnabled(controls.helpEnabled);
    m_button1108->setEnabled(controls.undoEnabled);
    SetSliderQuietly(m_slider1146, controls.sizePercent);
    SetSliderQuietly(m_slider1128, controls.tone.brightness);
    SetSliderQuietly(m_slider1129, controls.tone.contrast);
}

// Measures the frame and not the canvas, which may lag behind after a resize until the next
// layCanvas.
EditSize CQL_EditImage::pictureFrame() const
{
    return {m_frame1111->width(), m_frame1111->height()};
}

void CQL_EditImage::startResizeTimer(int ms)
{
    // Starting a running timer restarts it, so several calls in quick succession lead to one
    // timeout, ms after the last.
    m_resizeTimer.start(ms);
}

void CQL_EditImage::stopResizeTimer()
{
    m_resizeTimer.stop();
}

// Qt keeps override cursors on a stack, so each call with true needs one with false, or the wait
// cursor stays for the whole application.
void CQL_EditImage::showWaitCursor(bool wait)
{
    if (wait)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

// Unlike the wait cursor this does not count: one call with false ends the hold, however many
// calls with true came before. Child widgets, the canvas included, are held too.
void CQL_EditImage::holdUpdates(bool hold)
{
    setUpdatesEnabled(!hold);
}

bool CQL_EditImage::openManual(const std::string& path)
{
    return DesktopOpener::instance().openPdf(QString::fromStdString(path));
}

// Passes on picture changes only, with the number of annotations the canvas has at that moment.
void CQL_EditImage::OnCanvasNotify(int, int code)
{
    if (code == CImageEdit::PictureChanged)
        m_flow->onShapesChanged(m_canvas->GetAnnotationCount());
}

void CQL_EditImage::OnColourMessage(int message, quint32 colour, int controlId)
{
    if (message == WM_QL_COLOUR_CHOSEN && controlId == 1141)
        m_flow->choosePenColour(colour);
}

// "キャンセル" and the close box: the file goes back to how it was.
void CQL_EditImage::reject()
{
    // The flow cancels before the base class closes the dialog. Escape also arrives here, because
    // QDialog turns it into reject(); accept() does not, so finished work is not cancelled.
    m_flow->cancel();
    CResizeDialog::reject();
}
