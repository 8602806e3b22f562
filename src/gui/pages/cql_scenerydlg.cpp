/*
 * Shows a mock-up of a converted picture on the unit's screen and steps through the pictures.
 * m_preview holds the position and the screen variant; the click handlers change it and then call
 * Refresh, which takes a SceneryDisplay from it and sets the controls accordingly. ShowMockUp ends
 * that path: it reads the mock-up file through the engine and turns it into a pixmap.
 */
#include "pages/cql_scenerydlg.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "app/wizardmessage.h"
#include "controls/choverbutton.h"
#include "controls/ctransparentimage.h"
#include "controls/dibimage.h"
#include "controls/skins.h"
#include "imaging/cbqeffect.h"
#include "pages/pagecontrols.h"

namespace {

constexpr int kBackgroundPicture = 344;
constexpr int kInstructionPicture = 348;
// Shown until the first mock-up.
constexpr int kPlaceholderAtStart = 178;
constexpr QSize kPlaceholderSize(96, 96);
constexpr QSize kMockUpSize(444, 240);
// The picture spans x = 136 to 580. The button for the previous picture begins at 136 and the one
// for the next ends at 476 + 104 = 580, so moving this rectangle means moving them too.
const QRect kMockUpRect(QPoint(136, 84), kMockUpSize);
// The caption and the position are drawn on the page's brush (0xCCC5C1
// as a 0x00BBGGRR value), which the background's panel shows.
const QColor kCaptionColour(0x7D, 0x7D, 0x7D);

// Set when the page is made and never shown.
const char* const kHiddenTexts[] = {
    "ＨＤＤナビ上での画面に近いイメージを確認することができます。",
    "「ＯＦＦ」ボタン、「ＣＤ」ボタンを押すことで画面構成が変化します。",
    "「< 前画像」「次画像 >」を押すことで選択された画像を切り換えます。",
};

CTransparentImage* MakePicture(const QString& name, const QRect& geometry, QWidget* parent)
{
    auto* picture = new CTransparentImage(parent);
    picture->setObjectName(name);
    picture->setGeometry(geometry);
    return picture;
}

QLabel* MakeCaption(const QString& name, const QRect& geometry, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kCaptionColour);
    label->setPalette(palette);
    // The caption stays transparent, so that the background's panel shows through.
    label->setAutoFillBackground(false);
    return label;
}

CHoverButton* MakeHiddenHoverButton(const QString& name, bool enabled, QWidget* parent)
{
    auto* button = new CHoverButton(parent);
    button->setObjectName(name);
    button->setEnabled(enabled);
    button->hide();
    return button;
}

}  // namespace

// convertedCount must be callable already here, because Refresh at the end calls it without a
// test. rect() and size() are read during construction and give the size that the CQLPage
// constructor has left.
CQL_SceneryDlg::CQL_SceneryDlg(CBQEffect& engine, const SettingsFile& settings,
                               std::function<int()> convertedCount, QWidget* parent)
    : CQLPage({{Qt::Key_B, QL_KEY_BACK}, {Qt::Key_H, QL_KEY_HELP}, {Qt::Key_N, QL_KEY_NEXT}},
              parent),
      m_engine(engine),
      m_convertedCount(std::move(convertedCount)),
      m_preview(engine, settings),
      m_background1220(MakePicture(QStringLiteral("picture1220"), rect(), this)),
      m_title1233(MakePicture(QStringLiteral("picture1233"), QRect(20, 10, 676, 48), this)),
      m_strip1234(MakePicture(QStringLiteral("picture1234"), QRect(20, 372, 676, 30), this)),
      m_picture1226(new QLabel(this)),
      m_text1224(MakeCaption(QStringLiteral("text1224"), QRect(28, 84, 100, 20), this)),
      m_text1225(MakeCaption(QStringLiteral("text1225"), QRect(28, 106, 100, 20), this)),
      m_button1302(MakeButton(QStringLiteral("button1302"), QStringLiteral("表示切替"),
                              QRect(594, 84, 94, 28), this)),
      m_button1227(MakeButton(QStringLiteral("button1227"), QStringLiteral("< 前画像"),
                              QRect(136, 332, 104, 26), this)),
      m_button1228(MakeButton(QStringLiteral("button1228"), QStringLiteral("次画像 >"),
                              QRect(476, 332, 104, 26), this)),
      m_button1229(MakeButton(QStringLiteral("button1229"), QString(), QRect(), this)),
      m_button1230(MakeHiddenHoverButton(QStringLiteral("button1230"), true, this)),
      m_button1231(MakeHiddenHoverButton(QStringLiteral("button1231"), false, this))
{
    m_background1220->setPicture(Skins::picture(kBackgroundPicture, size()));
    m_background1220->lower();
    m_strip1234->setPicture(Skins::picture(kInstructionPicture));

    // The names count up with the texts: text1221, text1222 and text1223, stopping just before the
    // text1224 of the caption.
    int id = 1221;
    for (const char* text : kHiddenTexts) {
        auto* label = new QLabel(QString::fromUtf8(text), this);
        label->setObjectName(QStringLiteral("text%1").arg(id++));
        label->hide();
    }
    auto* border = new QFrame(this);
    border->setFrameStyle(QFrame::Box | QFrame::Plain);
    // Four pixels more on each side give a frame of 452 x 248 at (132, 80). Its middle is not
    // filled, so it can lie over the picture without hiding it.
    border->setGeometry(kMockUpRect.adjusted(-4, -4, 4, 4));
    border->setEnabled(false);

    m_picture1226->setObjectName(QStringLiteral("picture1226"));
    m_picture1226->setGeometry(kMockUpRect);
    m_picture1226->setAlignment(Qt::AlignCenter);
    m_picture1226->setPixmap(
        QPixmap::fromImage(Skins::picture(kPlaceholderAtStart, kPlaceholderSize)));
    m_text1224->setText(QStringLiteral("画面イメージ"));
    m_button1229->setEnabled(false);
    m_button1229->hide();

    connect(m_button1227, &QPushButton::clicked, this, &CQL_SceneryDlg::OnPrevious);
    connect(m_button1228, &QPushButton::clicked, this, &CQL_SceneryDlg::OnNext);
    connect(m_button1229, &QPushButton::clicked, this, &CQL_SceneryDlg::OnSwitch);
    connect(m_button1302, &QPushButton::clicked, this, &CQL_SceneryDlg::OnSwitch);
    connect(m_button1230, &CImageButton::clicked, this, &CQL_SceneryDlg::OnScreenC);
    Refresh();
}

void CQL_SceneryDlg::Refresh()
{
    // The count is asked for anew on each refresh, so that a conversion made since the last one is
    // taken into account.
    const SceneryDisplay display = m_preview.refresh(m_convertedCount());
    if (display.titlePicture != m_titlePicture) {
        m_titlePicture = display.titlePicture;
        m_title1233->setPicture(Skins::picture(m_titlePicture));
    }
    m_button1227->setEnabled(display.previousEnabled);
    m_button1228->setEnabled(display.nextEnabled);
    m_text1225->setText(
        QString::fromStdString(SceneryPreview::positionText(display.position, display.count)));
    ShowMockUp(display.previewFile);
    m_button1302->setVisible(display.switchShown);
}

// The mock-up at 444 x 240, read through the engine, which opens regular
// files only; the placeholder when there is none.
void CQL_SceneryDlg::ShowMockUp(const std::string& previewFile)
{
    // An empty file name or a load that fails leaves this empty, and both end in the placeholder.
    std::optional<Dib> mockUp;
    if (!previewFile.empty()) {
        // Loading, copying the bitmap out and releasing happen under one lock; otherwise another
        // user of the engine could replace the source between the steps. The lock ends with this
        // block, before the scaling. Release also runs after a failed load.
        const auto lock = m_engine.Lock();
        if (m_engine.LoadFile(previewFile) == 0)
            mockUp = m_engine.CreateBitmapHandle(ImageForm::Source);
        m_engine.Release(QL_RELEASE_SOURCE | QL_RELEASE_CURRENT);
    }
    if (!mockUp) {
        m_picture1226->setPixmap(
            QPixmap::fromImage(Skins::picture(Skins::placeholderId(), kPlaceholderSize)));
        return;
    }
    // scaled() ignores proportions by default, so the result fills the 444 x 240 exactly: a
    // mock-up of 800 x 480 would shrink to 0.555 across and 0.5 down.
    m_picture1226->setPixmap(QPixmap::fromImage(DibToImage(*mockUp).scaled(kMockUpSize)));
}

void CQL_SceneryDlg::OnPrevious()
{
    // The state changes first and Refresh reads it afterwards; the other handlers keep the same
    // order. Refresh also disables the button when the display allows no step back.
    m_preview.showPrevious();
    Refresh();
}

void CQL_SceneryDlg::OnNext()
{
    m_preview.showNext();
    Refresh();
}

void CQL_SceneryDlg::OnSwitch()
{
    m_preview.switchAandB();
    Refresh();
}

void CQL_SceneryDlg::OnScreenC()
{
    // The toggle goes through the full Refresh, because the title, the mock-up and the visibility
    // of button1302 all come from the display that m_preview returns.
    m_preview.toggleScreenC();
    Refresh();
}
