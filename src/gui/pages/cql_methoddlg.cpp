/*
 * Lets the user compare the converted pictures under two sizing methods and send one to an editor.
 * MethodFlow holds the method and supplies the preview records; ShowMethod and FillList copy its
 * state to the controls and the list. A click on a method goes through ChooseMethod, one on an
 * editor button through RunEditor, which also starts the timer that lets the flow finish the
 * remaining pictures. The constructor leaves the list empty: enterPage must run to fill it.
 */
#include "pages/cql_methoddlg.h"

#include <QFrame>
#include <QRadioButton>

#include "app/inputmode.h"
#include "app/settingsfile.h"
#include "app/wizardmessage.h"
#include "controls/cimagebutton.h"
#include "controls/colorrefcolour.h"
#include "controls/ctransparentimage.h"
#include "controls/skins.h"
#include "pages/pagecontrols.h"
#include "pages/pictureeditors.h"
#include "select/cql_listctrl.h"
#include "util/pathutil.h"

namespace {

constexpr int kInstructionsPicture = 309;
constexpr int kCornerPicture = 180;
// The pause returns control to the event loop, so the refilled list can be painted before the rest
// of the work starts.
constexpr int kReconversionDelay = 200;  // ms

// Places in pixels: the list at the left, the instructions at the right.
const QRect kFrameRect(6, 9, 368, 394);
const QRect kInstructionsRect(380, 0, 336, 413);
constexpr int kCornerX = 8;
constexpr int kTopCornerY = 1;
// The strips cover the frame's horizontal lines: the top one takes rows 1 to 9 and the frame
// begins at row 9; the bottom one begins at row 402, the frame's last, 9 + 394 - 1.
constexpr int kBottomCornerY = 402;
constexpr int kCornerHeight = 9;
const QSize kPreviewSpacing(172, 130);

const QColor kPageColour(0xEE, 0xF1, 0xF4);
const QColor kLabelColour(0x48, 0x48, 0x48);
// Behind the radio buttons: the skin's panel, 0xE3E1E1 as a 0x00BBGGRR value.
const QColor kRadioBackground(0xE1, 0xE1, 0xE3);

}  // namespace

CQL_MethodDlg::CQL_MethodDlg(CBQEffect& engine, const SettingsFile& settings, MessageSink& sink,
                             PictureEditors& editors, QWidget* parent)
    : CQLPage({{Qt::Key_B, QL_KEY_BACK}, {Qt::Key_H, QL_KEY_HELP}, {Qt::Key_N, QL_KEY_NEXT}},
              parent),
      m_flow(engine, settings, sink),
      m_editors(editors),
      m_skin309(new CTransparentImage(this)),
      m_frame1087(new QFrame(this)),
      m_list(new CQL_ListCtrl(settings, this)),
      m_corner1088(new CTransparentImage(this)),
      m_corner1089(new CTransparentImage(this)),
      m_radio1046(MakePanelRadio(QStringLiteral("radio1046"), QRect(398, 73, 18, 15),
                                 kRadioBackground, this)),
      m_radio1047(MakePanelRadio(QStringLiteral("radio1047"), QRect(398, 141, 18, 15),
                                 kRadioBackground, this)),
      m_button1051(MakePictureButton(QStringLiteral("button1051"), QPoint(420, 68),
                                     {312, 310, 311, 313}, this)),
      m_button1052(MakePictureButton(QStringLiteral("button1052"), QPoint(420, 136),
                                     {316, 314, 315, 317}, this)),
      m_button1053(MakePictureButton(QStringLiteral("button1053"), QPoint(398, 270),
                                     {165, 163, 164, 166}, this)),
      m_button1054(MakePictureButton(QStringLiteral("button1054"), QPoint(398, 340),
                                     {169, 167, 168, 170}, this))
{
    // Without this a child widget leaves its background to the parent, and the Window colour set
    // below would not be painted.
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, kPageColour);
    setPalette(background);

    m_skin309->setObjectName(QStringLiteral("picture309"));
    m_skin309->setGeometry(kInstructionsRect);
    m_skin309->setPicture(Skins::picture(kInstructionsPicture, kInstructionsRect.size()));
    m_skin309->lower();

    m_frame1087->setObjectName(QStringLiteral("frame1087"));
    m_frame1087->setFrameShape(QFrame::Box);
    m_frame1087->setFrameShadow(QFrame::Sunken);
    m_frame1087->setGeometry(kFrameRect);

    m_list->setObjectName(QStringLiteral("list1086"));
    QPalette listColours = m_list->palette();
    listColours.setColor(QPalette::Base, MarginColour());
    listColours.setColor(QPalette::Text, kLabelColour);
    m_list->setPalette(listColours);
    m_list->setFont(Skins::font());
    m_list->SetFrameWnd(m_frame1087);
    m_list->setGridSize(kPreviewSpacing);
    // Must follow the frame's setGeometry: the strips take their width from it.
    PlaceEdgeStrips();

    ShowMethod();
    m_reconversionTimer.setSingleShot(true);
    m_reconversionTimer.setInterval(kReconversionDelay);

    // The handlers listen to clicked, which setChecked does not emit, so ShowMethod can set the
    // radios without coming back into ChooseMethod.
    connect(m_radio1046, &QRadioButton::clicked, this, [this] { ChooseMethod(kSizeFit); });
    connect(m_radio1047, &QRadioButton::clicked, this, [this] { ChooseMethod(kSizeStretch); });
    connect(m_button1051, &CImageButton::clicked, this, [this] { ChooseMethod(kSizeFit); });
    connect(m_button1052, &CImageButton::clicked, this, [this] { ChooseMethod(kSizeStretch); });
    connect(m_button1053, &CImageButton::clicked, this,
            [this] { RunEditor(EditKind::Edit, m_button1053); });
    connect(m_button1054, &CImageButton::clicked, this,
            [this] { RunEditor(EditKind::Compose, m_button1054); });
    connect(m_list, &CQL_ListCtrl::command, this, &CQL_MethodDlg::OnListCommand);
    connect(&m_reconversionTimer, &QTimer::timeout, this, &CQL_MethodDlg::OnReconversionTimer);
}

// The two strips along the list's top and bottom edges.
void CQL_MethodDlg::PlaceEdgeStrips()
{
    // The frame is 368 wide, so a strip asks for 364 and, placed at x = 8, stays two pixels inside
    // both sides of the frame, which begins at x = 6.
    const QImage strip =
        Skins::picture(kCornerPicture, QSize(m_frame1087->width() - 4, kCornerHeight));
    m_corner1088->setObjectName(QStringLiteral("picture1088"));
    m_corner1089->setObjectName(QStringLiteral("picture1089"));
    for (auto [corner, y] :
         {std::pair{m_corner1088, kTopCornerY}, {m_corner1089, kBottomCornerY}}) {
        corner->setGeometry(kCornerX, y, strip.width(), strip.height());
        corner->setPicture(strip);
        corner->raise();
    }
}

void CQL_MethodDlg::enterPage()
{
    FillList();
}

void CQL_MethodDlg::ChooseMethod(int method)
{
    // The list is loaded again only when choose() reports a change, but the controls are set
    // either way, so a click on the method already in use leaves its label lit.
    if (m_flow.choose(method))
        FillList();
    ShowMethod();
}

// The radio button and the lit label of the method chosen.
void CQL_MethodDlg::ShowMethod()
{
    const bool stretched = m_flow.method() == kSizeStretch;
    m_radio1046->setChecked(!stretched);
    m_radio1047->setChecked(stretched);
    m_button1051->SetState(stretched ? CImageButton::Normal : CImageButton::Lit);
    m_button1052->SetState(stretched ? CImageButton::Lit : CImageButton::Normal);
}

// The previews of the method chosen, the remembered one selected; the page
// is not redrawn until the list is whole.
void CQL_MethodDlg::FillList()
{
    setUpdatesEnabled(false);
    m_list->LoadPreviewImages(m_flow.previewRecords());
    m_list->ShowPreviews();
    setUpdatesEnabled(true);
}

// Opens an editor on the edit copy of the selected picture. While it is
// open the wizard's page keys wait (input mode 3); after OK they wait until
// the next page shows, after Cancel the mode says so.
void CQL_MethodDlg::RunEditor(EditKind kind, CImageButton* button)
{
    std::string path;
    const int item = m_list->GetNextSelected(-1);
    // The tests run left to right: GetItemPath fills path before it is cut, and PathFileName gives
    // the offset from which substr takes the tail. With nothing selected, no path or no edit
    // source, no editor opens and the input mode stays as it was.
    if (item >= 0 && m_list->GetItemPath(item, path) &&
        m_flow.prepareEditSource(path.substr(PathFileName(path)))) {
        SetInputMode(kInputModeEditor);
        const std::string& picture = m_flow.selectFileName();
        const bool accepted = kind == EditKind::Edit ? m_editors.edit(this, picture)
                                                     : m_editors.compose(this, picture);
        if (accepted) {
            WizardMessage::post(WM_QL_PICTURE_EDITED);
            // The order matters: the preview is made again before FillList loads it, and the timer
            // for the other pictures starts when the list is already filled.
            m_flow.reconvertShownPreview(kind);
            FillList();
            m_reconversionTimer.start();
        } else {
            SetInputMode(kInputModeJob);
        }
    }
    button->SetState(CImageButton::Normal);
}

void CQL_MethodDlg::OnReconversionTimer()
{
    // The list needs no refill here, because the preview it shows was made again in RunEditor.
    m_flow.finishReconversion();
}

void CQL_MethodDlg::OnListCommand(int id, int)
{
    // repaint() draws at once instead of waiting for the event loop, and goes to the viewport
    // because that is where an item view draws its items. Other commands are ignored.
    if (id == ID_QL_REDRAW_LIST)
        m_list->viewport()->repaint();
}
