#include "editors/cql_editimage.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <utility>

#include "app/pagekeyfilter.h"
#include "app/settingsfile.h"
#include "app/wizardmessagecodes.h"
#include "controls/ccolourpickerxp.h"
#include "controls/cimagebutton.h"
#include "controls/ctransparentimage.h"
#include "controls/ctransslider.h"
#include "controls/cxpstylebuttonst.h"
#include "controls/skins.h"
#include "editors/cimageedit.h"
#include "imaging/cbqeffect.h"
#include "platform/desktopopener.h"
#include "platform/qtmessagesink.h"
#include "util/fileutil.h"
#include "util/pathutil.h"

namespace {

constexpr int kDialogWidth = 880;
constexpr int kDialogHeight = 600;
const QRect kFrameRect(12, 52, 560, 420);
constexpr int kJpegQuality = 95;
constexpr int kToneThird = 64;
constexpr int kSizeStep = 20;
// The tone sliders: an arrow key moves by one, PageUp, PageDown and a click
// on the track by a tick.
constexpr int kToneTick = 25;

// The draw tools 1..6: their buttons' pictures and what they set on the canvas.
struct DrawToolEntry {
    int normal, highlighted;
    int canvasTool, fill, cursor;
};
constexpr DrawToolEntry kDrawTools[6] = {
    {373, 374, CImageEdit::FreeHandTool, 0, CImageEdit::PencilCursor},
    {369, 370, CImageEdit::EllipseTool, 0, CImageEdit::CrossCursor},
    {367, 368, CImageEdit::EllipseTool, 1, CImageEdit::CrossCursor},
    {371, 372, CImageEdit::LineTool, 0, CImageEdit::PencilCursor},
    {377, 379, CImageEdit::RectangleTool, 0, CImageEdit::CrossCursor},
    {375, 376, CImageEdit::RectangleTool, 1, CImageEdit::CrossCursor},
};

struct PenWidthEntry {
    const char* text;
    int width;
};
constexpr PenWidthEntry kPenWidths[] = {{" 細い ", 1}, {" 標準 ", 3}, {" 太い ", 5}};

// A skin picture with its magenta pixels see-through (a picture with an
// alpha channel already has its see-through parts).
QPixmap SeeThroughPicture(int id)
{
    QPixmap picture = QPixmap::fromImage(Skins::picture(id));
    if (!picture.isNull() && !picture.hasAlphaChannel())
        picture.setMask(picture.createMaskFromColor(QColor(0xFF, 0x00, 0xFF), Qt::MaskInColor));
    return picture;
}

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

QPushButton* Button(QWidget* parent, int id, const char* text, const QRect& geometry)
{
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(QStringLiteral("button%1").arg(id));
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    return button;
}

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

void SetSliderQuietly(QSlider* slider, int value)
{
    const QSignalBlocker blocker(slider);
    slider->setValue(value);
}

}  // namespace

CQL_EditImage::CQL_EditImage(CBQEffect& engine, const SettingsFile& settings, MessageSink* sink,
                             QWidget* parent)
    : CResizeDialog(parent), m_engine(engine), m_settings(settings), m_sink(sink)
{
    setObjectName(QStringLiteral("dialog196"));
    setFont(Skins::font());
    setWindowIcon(QIcon(QPixmap::fromImage(Skins::picture(197))));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    resize(kDialogWidth, kDialogHeight);
    m_canvas = new CImageEdit(engine, this);
    buildControls();
    SetTrackingBounds(QSize(kDialogWidth, kDialogHeight));
    readSettings();
    m_resizeTimer.setSingleShot(true);
    connectControls();
    new PageKeyFilter(this, {{Qt::Key_H, QL_KEY_HELP}, {Qt::Key_B, QL_KEY_BACK}});
    qApp->installEventFilter(this);

    std::string title = m_picturePath.substr(PathFileName(m_picturePath));
    PathRemoveExtension(title);
    setWindowTitle(QStringLiteral(" Quillane　＜画像編集＞ %1 ")
                       .arg(title.empty() ? QStringLiteral("　") : QString::fromStdString(title)));

    makeBackup();
    ReloadPicture(true);
    m_combo1140->setCurrentIndex(m_penWidthIndex);
    if (m_penColour != 0)
        m_picker1141->setColour(CColourPickerXP::fromColorRef(m_penColour));
    m_penColour = CColourPickerXP::toColorRef(m_picker1141->colour());
    RefreshControls();
}

CQL_EditImage::~CQL_EditImage()
{
    m_resizeTimer.stop();
    if (m_hasBackup && PathFileExists(m_picturePath))
        DeleteFileForced(m_backupPath);
}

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
    m_canvas->raise();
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
    for (int tool = 0; tool < 6; ++tool) {
        m_toolButtons[tool] = PictureButton(this, QStringLiteral("button%1").arg(1132 + tool),
                                            kDrawTools[tool].normal, kDrawTools[tool].highlighted,
                                            QPoint(600 + tool * 40, 406));
        controls << m_toolButtons[tool];
    }
    controls << Label(this, 1138, "太さ ：", QRect(600, 452, 50, 20));
    m_combo1140 = new QComboBox(this);
    m_combo1140->setObjectName(QStringLiteral("combo1140"));
    for (const PenWidthEntry& entry : kPenWidths)
        m_combo1140->addItem(QString::fromUtf8(entry.text));
    m_combo1140->setGeometry(650, 448, 84, 26);
    controls << m_combo1140;
    controls << Label(this, 1139, "色 ：", QRect(746, 452, 36, 20));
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
    const auto clicked = [this](const char* name, auto slot) {
        auto* button = findChild<QAbstractButton*>(QString::fromLatin1(name));
        connect(button, &QAbstractButton::clicked, this, slot);
    };
    clicked("button1143", [this] { FitToFrame(); });
    clicked("button1144", [this] { OnFullSize(); });
    clicked("button1112", [this] { OnRange(); });
    clicked("button1113", [this] { OnCrop(); });
    clicked("button1115", [this] { OnQuarterTurn(90); });
    clicked("button1116", [this] { OnQuarterTurn(-90); });
    clicked("button1117", [this] { OnFlip(1); });
    clicked("button1118", [this] { OnFlip(0); });
    clicked("button1119", [this] { OnFineTurn(1); });
    clicked("button1120", [this] { OnFineTurn(-1); });
    clicked("button1126", [this] { OnColourEffect(false); });
    clicked("button1127", [this] { OnColourEffect(true); });
    for (int tool = 1; tool <= 6; ++tool)
        connect(m_toolButtons[tool - 1], &QAbstractButton::clicked, this,
                [this, tool] { OnDrawTool(tool); });
    clicked("button1106", [this] { OnHelp(); });
    clicked("button1107", [this] { OnRestoreOriginal(); });
    clicked("button1108", [this] { OnUndoShape(); });
    clicked("button1109", [this] { OnFinish(); });
    clicked("button1110", [this] { reject(); });
    connect(m_slider1146, &QSlider::valueChanged, this, &CQL_EditImage::OnSizeSlider);
    connect(m_slider1128, &QSlider::valueChanged, this, &CQL_EditImage::OnTone);
    connect(m_slider1129, &QSlider::valueChanged, this, &CQL_EditImage::OnTone);
    connect(m_combo1140, &QComboBox::activated, this, &CQL_EditImage::OnPenWidth);
    connect(m_picker1141, &CColourPickerXP::colourMessage, this, &CQL_EditImage::OnColourMessage);
    connect(m_canvas, &CImageEdit::notify, this, &CQL_EditImage::OnCanvasNotify);
    connect(&m_resizeTimer, &QTimer::timeout, this, &CQL_EditImage::OnResizeTimer);
}

void CQL_EditImage::readSettings()
{
    m_picturePath = m_settings.readString(Setting::SelectFileName);
    m_manualPath = m_settings.readString(Setting::PDFFileName);
    m_manualEnabled = m_settings.readInt(Setting::PDFCheck);
    m_penWidthIndex = std::clamp(m_settings.readInt(Setting::PaintCombo), 0, 2);
    m_penColour = static_cast<quint32>(m_settings.readInt(Setting::PaintColor));
}

void CQL_EditImage::showMessage(const char* caption, const char* text)
{
    QtMessageSink boxes(this);
    (m_sink ? *m_sink : boxes).show({caption, text, MessageIcon::Error, MessageButtons::Ok});
}

// The file as it was at the start, to go back to; only a file that can be
// read is kept.
void CQL_EditImage::makeBackup()
{
    if (m_picturePath.empty() || !FileReadable(m_picturePath))
        return;
    m_backupPath = m_picturePath;
    PathRemoveExtension(m_backupPath);
    m_backupPath += ".bak";
    QtMessageSink boxes(this);
    m_hasBackup =
        CopyFileReport(m_picturePath, m_backupPath, m_backupPath.substr(PathFileName(m_backupPath)),
                       false, m_sink ? *m_sink : boxes);
}

void CQL_EditImage::restoreBackup()
{
    if (!m_hasBackup)
        return;
    QtMessageSink boxes(this);
    CopyFileReport(m_backupPath, m_picturePath, m_picturePath.substr(PathFileName(m_picturePath)),
                   false, m_sink ? *m_sink : boxes);
}

void CQL_EditImage::showEvent(QShowEvent* event)
{
    CResizeDialog::showEvent(event);
    layCanvas();
    if (!m_fitted) {
        m_fitted = true;
        FitToFrame();
    }
}

// The canvas lies over the picture frame, wherever the dialog's size put it.
void CQL_EditImage::paintEvent(QPaintEvent* event)
{
    layCanvas();
    CResizeDialog::paintEvent(event);
}

void CQL_EditImage::layCanvas()
{
    if (m_canvas->geometry() != m_frame1111->geometry())
        m_canvas->setGeometry(m_frame1111->geometry());
}

// The dialog's own keys, ahead of the control that has the focus: Ctrl
// with the keypad's plus or minus steps the size; Shift frees the
// selection's proportion in range mode.
bool CQL_EditImage::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() != QEvent::KeyPress || !widget || widget->window() != this)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool keypad = key->modifiers() & Qt::KeypadModifier;
    if (key->modifiers() & Qt::ControlModifier && keypad &&
        (key->key() == Qt::Key_Plus || key->key() == Qt::Key_Minus)) {
        SizeStep(key->key() == Qt::Key_Plus ? kSizeStep : -kSizeStep);
        return true;
    }
    if (key->key() == Qt::Key_Shift && m_editMode == RangeMode)
        m_canvas->SetSelectionMode(CImageEdit::SelectionFree);
    return false;
}

EditSize CQL_EditImage::sourceSize() const
{
    BitmapInfoHeader header;
    if (!m_engine.GetInfoHeader(header, ImageForm::Source))
        return {};
    return {header.biWidth, header.biHeight};
}

EditSize CQL_EditImage::shownSize() const
{
    BitmapInfoHeader header;
    if (!m_engine.GetInfoHeader(header, ImageForm::Current))
        return {};
    return {header.biWidth, header.biHeight};
}

int CQL_EditImage::penWidth() const
{
    return kPenWidths[m_penWidthIndex].width;
}

void CQL_EditImage::CommitPicture()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    {
        const auto lock = m_engine.Lock();
        m_engine.AdoptCurrent();
        m_engine.SaveImage(m_picturePath, QL_FORMAT_BY_EXTENSION, ImageForm::Source, kJpegQuality);
    }
    ReloadPicture(false);
    KeepAdjusters();
    QApplication::restoreOverrideCursor();
}

void CQL_EditImage::ReloadPicture(bool takeFullSize)
{
    m_canvas->LoadPicture(m_picturePath);
    m_canvas->SetSelectionMode(CImageEdit::SelectionOff);
    m_referenceSize = sourceSize();
    if (takeFullSize)
        m_fullSize = m_referenceSize;
    m_canvas->DiscardWork();
}

// The size slider's 100 % becomes the picture shown; a resize still
// waiting for its timer is forgotten. The tone stays as the picture has it.
void CQL_EditImage::ResetAdjusters()
{
    m_referenceSize = shownSize();
    m_sizePercent = 100;
    m_angle = 0;
    forgetWaitingResize();
    SetSliderQuietly(m_slider1146, 100);
}

// After a commit the sliders go on showing the picture: the size slider
// keeps its percentage of what its 100 % stood for, the tone sliders the
// tone now in the picture.
void CQL_EditImage::KeepAdjusters()
{
    m_referenceSize =
        EditGeometry::ReferenceAfterCommit(m_referenceSize, m_sizePercent, shownSize());
    m_angle = 0;
    forgetWaitingResize();
    m_committedTone = m_lastTone;
}

// Back to the picture before any tone.
void CQL_EditImage::ResetTone()
{
    m_committedTone = m_lastTone = EditTone{};
    SetSliderQuietly(m_slider1128, 0);
    SetSliderQuietly(m_slider1129, 0);
}

EditTone CQL_EditImage::sliderTone() const
{
    return {m_slider1128->value(), m_slider1129->value()};
}

void CQL_EditImage::forgetWaitingResize()
{
    m_resizeTimer.stop();
    m_waitingPercent = -1;
}

void CQL_EditImage::FinishPendingEdit()
{
    bool update = true;
    switch (m_editMode) {
        case RangeMode:
            if (m_cropApplied) {
                CommitPicture();
                ResetEditMode(true);
            } else {
                ResetEditMode(false);
            }
            break;
        case TurnMode:
            if (!m_quarterTurnPending && !m_fineTurnPending)
                return;
            CommitPicture();
            ResetEditMode(false);
            update = false;
            break;
        case ColourMode:
            if (!m_monochromeOn && !m_sepiaOn && !m_tonePending)
                return;
            CommitPicture();
            ResetEditMode(false);
            break;
        case DrawMode:
            if (m_canvas->GetAnnotationCount() == 0)
                return;
            m_canvas->BurnAnnotations();
            CommitPicture();
            ResetEditMode(false);
            break;
        case SizeMode:
            if (m_sizeKind == NoSize)
                return;
            // The size the slider shows is the size committed.
            if (m_resizeTimer.isActive())
                OnResizeTimer();
            CommitPicture();
            ResetEditMode(false);
            break;
        default:
            return;
    }
    if (update)
        RefreshControls();
}

void CQL_EditImage::ResetEditMode(bool reload)
{
    m_canvas->ClearSelection();
    m_canvas->SetSelectionMode(CImageEdit::SelectionOff);
    m_canvas->SetCursorShape(CImageEdit::ArrowCursor);
    m_canvas->SetPenColor(m_penColour);
    m_canvas->SetPenWidth(penWidth());
    SetDrawTool(0);
    if (m_editMode != DrawMode)
        m_canvas->Refresh();
    m_cropApplied = m_quarterTurnPending = m_fineTurnPending = false;
    m_monochromeOn = m_sepiaOn = m_tonePending = false;
    m_sizeKind = NoSize;
    m_editMode = NoMode;
    m_shapeCount = 0;
    if (reload) {
        setUpdatesEnabled(false);
        ReloadPicture(true);
        FitToFrame();
        ResetAdjusters();
        setUpdatesEnabled(true);
    }
}

void CQL_EditImage::RefreshControls()
{
    m_button1113->setText(m_cropApplied ? QStringLiteral("元に戻す") : QStringLiteral("切り出し"));
    m_button1126->setText(m_monochromeOn ? QStringLiteral("元に戻す") : QStringLiteral("モノクロ"));
    m_button1127->setText(m_sepiaOn ? QStringLiteral("元に戻す") : QStringLiteral("セピア調"));
    m_button1113->setEnabled(m_editMode == RangeMode);
    m_button1112->SetState(m_editMode == RangeMode ? CImageButton::Lit : CImageButton::Normal);
    for (int tool = 1; tool <= 6; ++tool)
        m_toolButtons[tool - 1]->SetState(m_editMode == DrawMode && m_drawTool == tool
                                              ? CImageButton::Lit
                                              : CImageButton::Normal);
    m_button1106->setEnabled(m_manualEnabled != 0);
    m_button1108->setEnabled(m_shapeCount != 0);
}

void CQL_EditImage::FitToFrame()
{
    if (m_editMode != SizeMode)
        FinishPendingEdit();
    m_editMode = SizeMode;
    m_sizeKind = FitSize;
    const QSize frame = m_frame1111->size();
    const EditSize target = EditGeometry::FitToFrame({frame.width(), frame.height()}, sourceSize());
    m_canvas->ResizePicture(target.width, target.height);
    ResetAdjusters();
}

void CQL_EditImage::OnFullSize()
{
    if (m_editMode != SizeMode)
        FinishPendingEdit();
    m_editMode = SizeMode;
    m_sizeKind = FullSize;
    m_canvas->ResizePicture(m_fullSize.width, m_fullSize.height);
    ResetAdjusters();
}

void CQL_EditImage::OnSizeSlider(int percent)
{
    if (m_sizeKind == NoSize && m_editMode != SizeMode)
        FinishPendingEdit();
    m_editMode = SizeMode;
    m_sizeKind = SliderSize;
    ResizeTo(percent);
}

void CQL_EditImage::SizeStep(int step)
{
    if (m_sizeKind == NoSize && m_editMode != SizeMode)
        FinishPendingEdit();
    m_editMode = SizeMode;
    m_sizeKind = KeyboardSize;
    int percent = m_slider1146->value() + step;
    percent = percent < 0 ? 1 : std::min(percent, 200);
    SetSliderQuietly(m_slider1146, percent);
    ResizeTo(percent);
}

// Large pictures wait until the slider rests, by a delay that grows with
// their size.
void CQL_EditImage::ResizeTo(int percent)
{
    const EditSize size = EditGeometry::ScaledSize(m_referenceSize, percent);
    const int delay = EditGeometry::ResizeDelay(size);
    if (delay == 0) {
        forgetWaitingResize();
        m_canvas->ResizePicture(size.width, size.height);
        m_sizePercent = percent;
        return;
    }
    if (percent != m_waitingPercent) {
        m_waitingPercent = percent;
        m_waitingSize = size;
        m_resizeTimer.start(delay);
    }
}

void CQL_EditImage::OnResizeTimer()
{
    const int percent = m_waitingPercent;
    forgetWaitingResize();
    m_canvas->ResizePicture(m_waitingSize.width, m_waitingSize.height);
    m_sizePercent = percent;
}

// Brightness, contrast, monochrome and sepia are one colour edit: each is
// taken from the committed picture with the others, so a tone does not
// commit an effect that could still be taken back.
void CQL_EditImage::OnTone()
{
    if (m_editMode != ColourMode)
        FinishPendingEdit();
    m_editMode = ColourMode;
    const EditTone tone = sliderTone();
    if (tone.brightness < -100 || tone.brightness > 100 || tone.contrast < -100 ||
        tone.contrast > 100)
        return;
    m_lastTone = tone;
    m_tonePending = tone != m_committedTone;
    ShowColourEdit();
}

// Monochrome and sepia are both taken from the committed picture, so the
// two never combine unless one was committed first.
void CQL_EditImage::OnColourEffect(bool sepia)
{
    if (m_editMode != ColourMode)
        FinishPendingEdit();
    bool& on = sepia ? m_sepiaOn : m_monochromeOn;
    on = !on;
    (sepia ? m_monochromeOn : m_sepiaOn) = false;
    m_editMode = ColourMode;
    ShowColourEdit();
    RefreshControls();
}

// The committed picture with the effect that is on, then the tone the
// sliders ask for beyond the one the picture already has.
void CQL_EditImage::ShowColourEdit()
{
    const int effect = m_monochromeOn ? 1 : m_sepiaOn ? 3 : 0;
    if (effect == 0 && !m_tonePending) {
        m_canvas->DiscardWork();
        return;
    }
    if (effect != 0)
        m_canvas->ApplyColorEffect(effect);
    if (!m_tonePending)
        return;
    const ImageForm image = effect != 0 ? ImageForm::Current : ImageForm::Source;
    if (m_committedTone == EditTone{})
        m_canvas->AdjustPictureTone(m_lastTone.brightness, m_lastTone.contrast, kToneThird, image);
    else
        m_canvas->MapPictureTones(EditTone::CorrectionTable(m_committedTone, m_lastTone), image);
}

void CQL_EditImage::OnQuarterTurn(int degrees)
{
    FinishPendingEdit();
    m_editMode = TurnMode;
    m_angle += degrees;
    m_canvas->RotatePicture(m_angle);
    m_quarterTurnPending = true;
    m_fineTurnPending = false;
    CommitPicture();
}

void CQL_EditImage::OnFlip(int vertical)
{
    FinishPendingEdit();
    m_editMode = TurnMode;
    m_canvas->FlipPicture(vertical);
    m_quarterTurnPending = true;
    m_fineTurnPending = false;
    CommitPicture();
}

// Fine turns stay pending: a series of them is one turn of the committed
// picture.
void CQL_EditImage::OnFineTurn(int degrees)
{
    if (!m_quarterTurnPending && m_editMode != TurnMode)
        FinishPendingEdit();
    m_angle += degrees;
    m_editMode = TurnMode;
    m_canvas->RotatePicture(m_angle);
    m_fineTurnPending = true;
    m_quarterTurnPending = false;
}

void CQL_EditImage::OnRange()
{
    if (m_editMode == RangeMode) {
        ResetEditMode(false);
        RefreshControls();
        return;
    }
    FinishPendingEdit();
    CommitPicture();
    m_canvas->ClearSelection();
    m_canvas->SetCursorShape(CImageEdit::CrossCursor);
    m_canvas->SetSelectionMode(CImageEdit::SelectionFixed);
    m_cropApplied = false;
    m_editMode = RangeMode;
    RefreshControls();
}

void CQL_EditImage::OnCrop()
{
    if (m_editMode != RangeMode)
        return;
    if (m_cropApplied) {
        m_canvas->DiscardWork();
        m_canvas->SetCursorShape(CImageEdit::CrossCursor);
        m_canvas->SetSelectionMode(CImageEdit::SelectionFixed);
        m_canvas->Refresh();
        m_cropApplied = false;
    } else if (m_canvas->HasSelection()) {
        const EditRect selection = m_canvas->GetSelection().normalized();
        if (selection.width() < EditGeometry::MinimumSide ||
            selection.height() < EditGeometry::MinimumSide) {
            showMessage(" 切り出し ", "幅および高さは １６ドット以上を選択してください。　　");
        } else {
            m_canvas->SetCursorShape(CImageEdit::ArrowCursor);
            m_canvas->SetSelectionMode(CImageEdit::SelectionOff);
            m_canvas->CropToSelection();
            m_cropApplied = true;
        }
    }
    m_editMode = RangeMode;
    RefreshControls();
}

void CQL_EditImage::OnDrawTool(int tool)
{
    if (m_editMode != DrawMode) {
        FinishPendingEdit();
        CommitPicture();
        SetDrawTool(tool);
        m_editMode = DrawMode;
    } else if (tool == m_drawTool) {
        // The active tool again ends drawing, the shapes burned in.
        FinishPendingEdit();
        if (m_editMode == DrawMode)
            ResetEditMode(false);
    } else {
        SetDrawTool(tool);
    }
    RefreshControls();
}

void CQL_EditImage::SetDrawTool(int tool)
{
    m_drawTool = tool;
    if (tool < 1 || tool > 6) {
        m_canvas->SetTool(CImageEdit::NoTool);
        m_canvas->SetFill(0);
        m_canvas->SetCursorShape(CImageEdit::ArrowCursor);
    } else {
        const DrawToolEntry& entry = kDrawTools[tool - 1];
        m_canvas->SetTool(entry.canvasTool);
        m_canvas->SetFill(entry.fill);
        m_canvas->SetCursorShape(entry.cursor);
    }
    m_canvas->SetPenColor(m_penColour);
    m_canvas->SetPenWidth(penWidth());
}

void CQL_EditImage::OnCanvasNotify(int, int code)
{
    if (code != CImageEdit::PictureChanged || m_editMode != DrawMode || m_drawTool == 0)
        return;
    m_shapeCount = m_canvas->GetAnnotationCount();
    m_button1108->setEnabled(m_shapeCount != 0);
}

void CQL_EditImage::OnUndoShape()
{
    if (m_editMode == DrawMode && m_shapeCount > 0) {
        m_canvas->RemoveAnnotation(m_shapeCount - 1);
        if (m_shapeCount == 0)
            ResetEditMode(false);
    }
    RefreshControls();
}

void CQL_EditImage::OnRestoreOriginal()
{
    setUpdatesEnabled(false);
    restoreBackup();
    m_canvas->DiscardWork();
    ResetTone();
    ResetEditMode(true);
    RefreshControls();
    setUpdatesEnabled(true);
}

void CQL_EditImage::OnPenWidth(int index)
{
    m_penWidthIndex = std::clamp(index, 0, 2);
    m_canvas->SetPenWidth(penWidth());
    writePenSettings();
}

void CQL_EditImage::OnColourMessage(int message, quint32 colour, int controlId)
{
    if (message != WM_QL_COLOUR_CHOSEN || controlId != 1141)
        return;
    m_penColour = colour;
    m_canvas->SetPenColor(colour);
    writePenSettings();
}

void CQL_EditImage::writePenSettings() const
{
    m_settings.writeInt(Setting::PaintCombo, m_penWidthIndex);
    m_settings.writeInt(Setting::PaintColor, static_cast<int>(m_penColour));
}

void CQL_EditImage::OnFinish()
{
    FinishPendingEdit();
    CommitPicture();
    accept();
}

// "キャンセル" and the close box: the file goes back to how it was.
void CQL_EditImage::reject()
{
    restoreBackup();
    CResizeDialog::reject();
}

void CQL_EditImage::OnHelp()
{
    if (m_manualEnabled == 0)
        return;
    if (!DesktopOpener::instance().openPdf(QString::fromStdString(m_manualPath)))
        showMessage(" 取り扱い説明書を表示できません",
                    "ＰＤＦ書類をご覧いただくには、アクロバットリーダーが必要となります。　　");
}
