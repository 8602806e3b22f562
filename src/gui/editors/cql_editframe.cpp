/*
 * Lays out the compose dialog and joins its widgets to a ComposeFlow, which holds the state of the
 * work. Most user actions go through forward: a step runs on the flow, then UpdateControls copies
 * the flow's state back into the widgets and the picture area is repainted. The flow calls back
 * into the dialog for what needs widgets, such as filling part lists, burning text or the wait
 * cursor. Writing to a widget can raise the same signals as the user does, so m_showingParts and
 * signal blockers keep such changes from reaching the flow as new input.
 */
#include "editors/cql_editframe.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QThread>

#include "app/pagekeyfilter.h"
#include "app/wizardmessagecodes.h"
#include "controls/ccolourpickerxp.h"
#include "controls/cimagebutton.h"
#include "controls/colorrefcolour.h"
#include "controls/skins.h"
#include "editors/cfontchooser.h"
#include "editors/composearea.h"
#include "editors/compositetext.h"
#include "pages/pagecontrols.h"
#include "platform/desktopopener.h"
#include "platform/qtmessagesink.h"
#include "select/cql_listctrl.h"

namespace {

constexpr int kWidth = 860;
constexpr int kHeight = 572;
// The picture area: its control's size; the picture box P lies 463 from its
// right edge and 11 from its top, the picture 4 pixels inside P.
constexpr QRect kPictureArea(8, 52, ComposeFlow::AreaWidth, 272);
const QColor ListText(72, 72, 72);

// Skin pictures.
constexpr int kTitleStrip = 353;
constexpr int kPartsPanel = 351;
constexpr int kTextPanel = 352;
constexpr int kButtonBar = 198;
constexpr int kStrip = 180;

QLabel* SkinLabel(QWidget* parent, const QString& name, int picture, const QRect& geometry)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setPixmap(QPixmap::fromImage(Skins::picture(picture, geometry.size())));
    // Puts the skin picture behind its siblings, so it cannot cover the controls lying on it.
    label->lower();
    return label;
}

QLabel* TextLabel(QWidget* parent, const QString& name, const QString& text, const QRect& geometry,
                  int points = 9)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setFont(Skins::font(points));
    return label;
}

QFrame* PlainFrame(QWidget* parent, const QString& name, const QRect& geometry)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setGeometry(geometry);
    return frame;
}

}  // namespace

// A sink of the dialog's own is made only when the caller passes none. It has to be initialised
// before m_flow, which is given a reference to it, so the order of these members in the class
// matters.
CQL_EditFrame::CQL_EditFrame(CBQEffect& engine, SettingsFile settings, QWidget* parent,
                             MessageSink* sink)
    : QDialog(parent),
      m_ownSink(sink ? nullptr : std::make_unique<QtMessageSink>(this)),
      m_flow(engine, std::move(settings), sink ? *sink : *m_ownSink, *this)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kWidth, kHeight);
    // The controls must exist before the flow starts, because the flow can call back into the
    // dialog, for instance to fill the part lists.
    buildControls();
    connectControls();
    setWindowTitle(QString::fromStdString(m_flow.title()));
    new PageKeyFilter(this, {{Qt::Key_H, QL_KEY_HELP}, {Qt::Key_B, QL_KEY_BACK}});
    m_flow.start();
    // If no composition began, the font and the pickers keep their defaults; the controls are
    // still brought in line with the flow below.
    if (m_flow.isComposing()) {
        takeTextFont();
        m_textColour->setColour(ToQColor(m_flow.textColour()));
        m_shadowColour->setColour(ToQColor(m_flow.shadowColour()));
    }
    UpdateControls();
}

// Defined here, where the sink held by the unique_ptr is a complete type, as its deletion needs.
CQL_EditFrame::~CQL_EditFrame() = default;

// Positions are fixed for the 860 x 572 window. The widgets are children of the dialog, which
// deletes them, and their order of creation is also the default tab order.
void CQL_EditFrame::buildControls()
{
    SkinLabel(this, QStringLiteral("picture1151"), kTitleStrip, QRect(0, 0, kWidth, 44));
    SkinLabel(this, QStringLiteral("picture1153"), kPartsPanel, QRect(512, 52, 340, 464));
    SkinLabel(this, QStringLiteral("picture1154"), kTextPanel, QRect(8, 366, 496, 150));
    SkinLabel(this, QStringLiteral("picture1155"), kButtonBar, QRect(0, 524, kWidth, 48));

    // The look is fetched through a callback at each rendering, so a new font or colour needs no
    // call to the area. The colour pickers it reads are made further down, so nothing may render
    // the area before this method has finished.
    m_pictureArea = new ComposeArea(
        m_flow, [this](int style) { return textLook(style); }, this);
    m_pictureArea->setObjectName(QStringLiteral("frame1161"));
    m_pictureArea->setGeometry(kPictureArea);
    // QRect::bottom() is the last row inside, here 52 + 272 - 1 = 323, so adding 1 starts the
    // strip at 324, right under the picture area.
    QLabel* strip = SkinLabel(
        this, QStringLiteral("picture1181"), kStrip,
        QRect(kPictureArea.left(), kPictureArea.bottom() + 1, kPictureArea.width() - 3, 35));
    strip->setScaledContents(true);
    m_countLabel = TextLabel(this, QStringLiteral("label1182"), QString(), QRect(18, 332, 200, 24));
    m_confirm = MakePictureButton(QStringLiteral("button1183"), QPoint(266, 328),
                                  {384, 383, 382, 385}, this);

    TextLabel(this, QStringLiteral("label1164"),
              QStringLiteral("・ 「文字入力 >」を押してから文字を入力します。 "
                             "文字はマウスで位置調整ができます。"),
              QRect(16, 372, 484, 16), 8);
    TextLabel(this, QStringLiteral("label1165"),
              QStringLiteral("　 「パーツの合成を確定する」で確定します。"),
              QRect(16, 388, 484, 16), 8);
    m_textButton = MakeButton(QStringLiteral("button1172"), QStringLiteral("文字入力 >"),
                              QRect(16, 412, 96, 26), this);
    m_textEdit = new QLineEdit(this);
    m_textEdit->setObjectName(QStringLiteral("edit1173"));
    m_textEdit->setGeometry(118, 412, 376, 26);
    // Typing is possible only once the flow reports the text as enabled; UpdateControls then
    // switches the box on.
    m_textEdit->setEnabled(false);
    TextLabel(this, QStringLiteral("label1168"), QStringLiteral("フォント ："),
              QRect(16, 446, 72, 24));
    m_fontName = new QLineEdit(this);
    m_fontName->setObjectName(QStringLiteral("edit1175"));
    m_fontName->setGeometry(88, 446, 240, 24);
    // The face changes only through the font chooser; this box just shows it.
    m_fontName->setReadOnly(true);
    m_fontButton = MakeButton(QStringLiteral("button1174"), QStringLiteral("フォント"),
                              QRect(334, 446, 90, 24), this);
    TextLabel(this, QStringLiteral("label1169"), QStringLiteral("文字種 ："),
              QRect(16, 480, 72, 24));
    m_styleList = new QComboBox(this);
    m_styleList->setObjectName(QStringLiteral("combo1176"));
    m_styleList->setGeometry(88, 480, 110, 24);
    // The entries must stand in the order of the style values: a choice is read from the item's
    // data, but UpdateControls sets the flow's style as a row index.
    m_styleList->addItem(QStringLiteral("飾り無し"), QL_TEXT_PLAIN);
    m_styleList->addItem(QStringLiteral("影文字　"), QL_TEXT_SHADOW);
    m_styleList->addItem(QStringLiteral("袋文字　"), QL_TEXT_OUTLINE);
    TextLabel(this, QStringLiteral("label1170"), QStringLiteral("文字色 ："),
              QRect(210, 480, 64, 24));
    m_textColour = new CColourPickerXP(1177, this);
    m_textColour->setObjectName(QStringLiteral("picker1177"));
    m_textColour->setGeometry(274, 480, 72, 24);
    TextLabel(this, QStringLiteral("label1171"), QStringLiteral("影色 ："),
              QRect(358, 480, 54, 24));
    m_shadowColour = new CColourPickerXP(1178, this);
    m_shadowColour->setObjectName(QStringLiteral("picker1178"));
    m_shadowColour->setGeometry(412, 480, 72, 24);

    TextLabel(this, QStringLiteral("label1166"),
              QStringLiteral("・ パーツを選択して配置します。 スタンプはマウスで位置調"),
              QRect(522, 60, 326, 16), 8);
    TextLabel(this, QStringLiteral("label1167"),
              QStringLiteral("　 整ができます。「パーツの合成を確定する」で確定します。"),
              QRect(522, 76, 326, 16), 8);
    QFrame* stampFrame = PlainFrame(this, QStringLiteral("frame1179"), QRect(520, 118, 324, 178));
    QFrame* frameFrame = PlainFrame(this, QStringLiteral("frame1180"), QRect(520, 328, 324, 180));
    m_stampList = makePartList(QStringLiteral("list1163"), stampFrame, QL_PART_STAMP);
    m_frameList = makePartList(QStringLiteral("list1162"), frameFrame, QL_PART_FRAME);

    m_helpButton = MakeButton(QStringLiteral("button1156"), QStringLiteral("ヘルプ(&H)"),
                              QRect(12, 534, 96, 28), this);
    m_resetButton = MakeButton(QStringLiteral("button1157"), QStringLiteral("元画像に戻す"),
                               QRect(374, 534, 112, 28), this);
    m_undoButton = MakeButton(QStringLiteral("button1158"), QStringLiteral("１段階戻す"),
                              QRect(492, 534, 104, 28), this);
    m_finishButton = MakeButton(QStringLiteral("button1159"), QStringLiteral("合成完了"),
                                QRect(618, 534, 112, 28), this);
    // Enter presses the default button, so it finishes the composition unless another control
    // takes the key.
    m_finishButton->setDefault(true);
    m_cancelButton = MakeButton(QStringLiteral("button1160"), QStringLiteral("キャンセル"),
                                QRect(736, 534, 112, 28), this);
}

void CQL_EditFrame::connectControls()
{
    connect(m_confirm, &CImageButton::clicked, this, [this] { ConfirmPending(); });
    connect(m_textButton, &QPushButton::clicked, this, [this] {
        // The flow's step comes first because it can enable the text box through UpdateControls,
        // and a disabled widget does not take the focus.
        forward([this] { m_flow.startText(); });
        m_textEdit->setFocus();
    });
    // textChanged also fires when the program sets the text, which is why UpdateControls blocks it
    // while writing the flow's text back.
    connect(m_textEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        forward([this, &text] { m_flow.setText(text.toStdString()); });
    });
    connect(m_styleList, &QComboBox::currentIndexChanged, this, [this] {
        forward([this] { m_flow.setTextStyle(m_styleList->currentData().toInt()); });
    });
    connect(m_fontButton, &QPushButton::clicked, this, &CQL_EditFrame::OnFontButton);
    for (CColourPickerXP* picker : {m_textColour, m_shadowColour}) {
        // Messages other than a finished choice are ignored. Whichever picker reports, both
        // colours are sent, so the flow gets them as a pair.
        connect(picker, &CColourPickerXP::colourMessage, this, [this](int message) {
            if (message != WM_QL_COLOUR_CHOSEN)
                return;
            forward([this] {
                m_flow.chooseColours(ToColorRef(m_textColour->colour()),
                                     ToColorRef(m_shadowColour->colour()));
            });
        });
    }
    connect(m_helpButton, &QPushButton::clicked, this, [this] { m_flow.openManual(); });
    connect(m_resetButton, &QPushButton::clicked, this, &CQL_EditFrame::BackToStart);
    connect(m_undoButton, &QPushButton::clicked, this, &CQL_EditFrame::Undo);
    connect(m_finishButton, &QPushButton::clicked, this, &CQL_EditFrame::Finish);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Both lists are made alike and stay empty until showParts fills them. The kind is captured in the
// connection, so one handler can serve stamps and frames.
CQL_ListCtrl* CQL_EditFrame::makePartList(const QString& name, QFrame* frame, int kind)
{
    auto* list = new CQL_ListCtrl(m_flow.settings(), this);
    list->setObjectName(name);
    list->SetFrameWnd(frame);
    list->setGridSize(QSize(126, 80));
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, MarginColour());
    palette.setColor(QPalette::Text, ListText);
    list->setPalette(palette);
    // Lets eventFilter see the list gain the focus, which switches the flow's mode.
    list->installEventFilter(this);
    connect(list, &CQL_ListCtrl::command, this,
            [this, kind](int id, int item) { OnPartCommand(kind, id, item); });
    return list;
}

void CQL_EditFrame::OnPartCommand(int kind, int id, int item)
{
    // Filling a list or moving its current row from the program can raise the same commands as a
    // click. They are dropped while m_showingParts is set; otherwise showing the flow's choice
    // would choose that part again.
    if (m_showingParts || (id != ID_QL_ITEM_CHOSEN && id != ID_QL_ITEM_OPEN))
        return;
    forward([this, kind, item] { m_flow.choosePart(kind, item); });
}

// Runs the step at once and returns only after the controls are refreshed. Callers may therefore
// capture locals by reference, as ConfirmPending does with its result.
template <typename Step>
void CQL_EditFrame::forward(Step step)
{
    step();
    showState();
}

void CQL_EditFrame::showState()
{
    UpdateControls();
    // update() only queues a paint, so several steps in a row cost one drawing; repaintPicture is
    // the immediate form.
    m_pictureArea->update();
}

int CQL_EditFrame::exec()
{
    // An unusable flow ends the dialog as cancelled without ever showing it.
    if (!m_flow.isUsable())
        return QDialog::Rejected;
    return QDialog::exec();
}

QPoint CQL_EditFrame::picturePosition() const
{
    return m_pictureArea->picturePosition();
}

QImage CQL_EditFrame::renderPictureArea()
{
    return m_pictureArea->render();
}

QPoint CQL_EditFrame::textCentre() const
{
    return {m_flow.textCentre().x, m_flow.textCentre().y};
}

CQL_ListCtrl* CQL_EditFrame::listOfKind(int kind) const
{
    // Any kind other than the frame kind gets the stamp list.
    return kind == QL_PART_FRAME ? m_frameList : m_stampList;
}

int CQL_EditFrame::showParts(int kind, const std::vector<CImgFileInf>& records)
{
    CQL_ListCtrl* list = listOfKind(kind);
    // The guard holds until the method returns and then restores the former value, so nested use
    // does not end the outer protection early.
    const QScopedValueRollback guard(m_showingParts, true);
    if (kind == QL_PART_STAMP) {
        list->LoadStampImages(records);
        list->ShowStamps();
    } else {
        list->LoadFrameImages(records);
        list->ShowFrames();
    }
    // The count is taken from the list and not from records, so it tells how many rows are really
    // there.
    return list->count();
}

// Shows both lists again from what was loaded before; no new records are read in.
void CQL_EditFrame::showPartsAnew()
{
    const QScopedValueRollback guard(m_showingParts, true);
    m_stampList->ShowStamps();
    m_frameList->ShowFrames();
}

void CQL_EditFrame::repaintPicture()
{
    // Paints before returning, so progress is visible even while the flow goes on working without
    // reaching the event loop.
    m_pictureArea->repaint();
}

void CQL_EditFrame::showWaitCursor(bool wait)
{
    // Qt stacks override cursors, so each call with true needs one with false to bring the normal
    // pointer back.
    if (wait)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

TextLook CQL_EditFrame::textLook(int style) const
{
    // Font and colours are the dialog's present ones, while the style comes from the caller: the
    // preview passes the flow's current style and burnText the one it was given.
    return {m_textFont, style, m_textColour->colour(), m_shadowColour->colour()};
}

bool CQL_EditFrame::burnText(Dib& picture, const std::string& text, int style, ComposePoint centre)
{
    // The centre is in picture coordinates here, unlike the one textCentre returns, which is
    // measured in the area.
    return CompositeText::RenderText(picture, QString::fromStdString(text), textLook(style),
                                     QPoint(centre.x, centre.y)) != 0;
}

bool CQL_EditFrame::openManual(const std::string& path)
{
    return DesktopOpener::instance().openPdf(QString::fromStdString(path));
}

// The text's font from the settings. The box shows the face the desktop
// draws it with, and a stored face the desktop does not have (a Windows
// font) gives way to it in the settings too.
void CQL_EditFrame::takeTextFont()
{
    m_textFont = CompositeText::FontFromSettings(m_flow.settings(), Skins::font().family());
    const QFontInfo used(m_textFont);
    m_flow.useFont(used.family().toStdString(), used.styleName().toStdString());
}

// The chooser opens on the font the text is drawn with.
void CQL_EditFrame::OnFontButton()
{
    const QFontInfo used(m_textFont);
    // The setting holds tenths of a point and the chooser takes whole points, so 105 opens as 10.
    CFontChooser chooser(used.family(), used.styleName(),
                         m_flow.settings().readInt(Setting::FontHeight) / 10, this);
    // The controls are refreshed between begin and exec so that they show the flow's state for an
    // open chooser. endFontChoice follows whether or not a font was chosen.
    m_flow.beginFontChoice();
    UpdateControls();
    const bool chosen = chooser.exec() == QDialog::Accepted;
    m_flow.endFontChoice();
    if (chosen) {
        const QFont font = chooser.chosenFont();
        // Points go back to tenths: 12 is handed over as 120.
        m_flow.chooseFont({chooser.points() * 10, font.weight(), font.italic(),
                           chooser.face().toStdString(), chooser.style().toStdString()});
        // takeTextFont reads the font from the flow's settings, so the choice must have been given
        // to the flow first.
        takeTextFont();
        m_pictureArea->update();
    }
    UpdateControls();
    // Holds the GUI thread for 100 ms; paints queued above appear only after it.
    QThread::msleep(100);
}

int CQL_EditFrame::ConfirmPending()
{
    int confirmed = 0;
    forward([this, &confirmed] { confirmed = m_flow.confirm(); });
    return confirmed;
}

void CQL_EditFrame::Undo()
{
    forward([this] { m_flow.undo(); });
}

void CQL_EditFrame::BackToStart()
{
    // With updates off, the steps in between are not painted, and repaint requests from the flow
    // have no effect. They must be on again before showState, or its request would be lost.
    setUpdatesEnabled(false);
    m_flow.backToStart();
    setUpdatesEnabled(true);
    showState();
}

void CQL_EditFrame::Finish()
{
    // When the flow reports failure the dialog stays open with the work as it is.
    if (m_flow.finish())
        accept();
}

void CQL_EditFrame::closeEvent(QCloseEvent* event)
{
    // Closing by the title bar ends like the cancel button, with the result Rejected.
    event->accept();
    reject();
}

// Every control as the flow's state has it.
void CQL_EditFrame::UpdateControls()
{
    m_countLabel->setText(QStringLiteral("合成画像イメージ %1").arg(m_flow.snapshotCount()));
    m_undoButton->setEnabled(m_flow.undoEnabled());
    m_helpButton->setEnabled(m_flow.helpEnabled());
    m_confirm->SetState(m_flow.confirmEnabled() ? CImageButton::Normal : CImageButton::Disabled);
    const QString text = QString::fromStdString(m_flow.text());
    // Setting the text moves the cursor to the end, so it is written only when it differs;
    // otherwise typing in the middle of a line would throw the cursor out of place.
    if (m_textEdit->text() != text) {
        // Without the blocker, textChanged would send the text to the flow again and call
        // UpdateControls from within itself.
        const QSignalBlocker blocker(m_textEdit);
        m_textEdit->setText(text);
    }
    m_textEdit->setEnabled(m_flow.textEnabled());
    m_fontName->setEnabled(m_flow.fontNameEnabled());
    const QString face = QString::fromStdString(m_flow.fontFace());
    if (m_fontName->text() != face)
        m_fontName->setText(face);
    // The style's value serves as the row, which relies on the order in which buildControls adds
    // the entries.
    if (m_styleList->currentIndex() != m_flow.textStyle()) {
        const QSignalBlocker blocker(m_styleList);
        m_styleList->setCurrentIndex(m_flow.textStyle());
    }
    showChosenPart(m_stampList, QL_PART_STAMP);
    showChosenPart(m_frameList, QL_PART_FRAME);
}

void CQL_EditFrame::showChosenPart(CQL_ListCtrl* list, int kind)
{
    const int row = m_flow.chosenPart(kind);
    // A row the list does not hold is skipped, such as row 5 in a list of 5, and a row already
    // current is not set again.
    if (list->currentRow() == row || row >= list->count())
        return;
    const QScopedValueRollback guard(m_showingParts, true);
    list->setCurrentRow(row);
}

bool CQL_EditFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Gaining the focus by mouse or by keyboard selects the mode of that list. The event is not
    // consumed: it goes on to the base class, so the list still handles it.
    if (event->type() == QEvent::FocusIn) {
        if (watched == m_stampList)
            forward([this] { m_flow.selectMode(ComposeFlow::ModeStamp); });
        else if (watched == m_frameList)
            forward([this] { m_flow.selectMode(ComposeFlow::ModeFrame); });
    }
    return QDialog::eventFilter(watched, event);
}
