/*
 * Tells the user how the last save ended and offers to open its folder or take out its card.
 * enterPage asks the callback for a summary and keeps the answer in m_shown; ShowSummary then
 * derives the text, the visibility and the button positions from it. The click handlers act on
 * that same m_shown, so they refer to the save on show, and both report through the one state
 * label.
 */
#include "pages/cql_completedlg.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include "app/wizardmessage.h"
#include "controls/ctransparentimage.h"
#include "controls/skins.h"
#include "pages/pagecontrols.h"
#include "platform/cardservice.h"
#include "platform/desktopopener.h"

namespace {

constexpr int kCompletionPicture = 308;
// The buttons' row in the panel: the folder button at the right, or left
// of the card's button when there is one.
constexpr int kButtonRow = 174;
constexpr int kButtonWidth = 136;
constexpr int kButtonHeight = 28;
// With the card's button shown, the folder button goes to 528 - 136 - 8 = 384, just clear of the
// state label, which ends at 64 + 312 = 376.
constexpr int kRightButton = 528;
constexpr int kButtonGap = 8;
const QColor Ink(0x2B, 0x33, 0x3D);
const QString kGeneralMessage = QStringLiteral(
    "保存した画像は、メモリーカードでHDDナビに取り込むと、オーディオ画面の壁紙やオープニング画面"
    "の画像として使うことができます。\n続けて別の画像を変換するときは「< 戻る」、終わるときは"
    "「終了」を押してください。");
const QString kEjectText = QStringLiteral("カードを取り外す(&E)");
const QString kCannotEjectText = QStringLiteral("取り外しはできません");

QLabel* MakeLabel(const QString& name, const QRect& place, int pixelSize, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(place);
    label->setWordWrap(true);
    // The general message holds a "<" and a line break, which plain text shows as they are instead
    // of guessing at markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Ink);
    label->setPalette(palette);
    return label;
}

}  // namespace

// The two buttons start on the same rectangle; ShowSummary moves the folder button aside when both
// are needed.
CQL_CompleteDlg::CQL_CompleteDlg(std::function<SaveSummary()> lastSave, CardService* cards,
                                 QWidget* parent)
    : CQLPage({{Qt::Key_H, QL_KEY_HELP}, {Qt::Key_B, QL_KEY_BACK}}, parent),
      m_lastSave(std::move(lastSave)),
      m_cards(cards),
      m_picture(new CTransparentImage(this)),
      m_summary(MakeLabel(QStringLiteral("summary"), QRect(64, 74, 600, 92), 14, this)),
      m_ejectState(MakeLabel(QStringLiteral("ejectState"), QRect(64, 162, 312, 50), 12, this)),
      m_openFolder(MakeButton(QStringLiteral("openFolder"), QStringLiteral("フォルダを開く(&O)"),
                              QRect(kRightButton, kButtonRow, kButtonWidth, kButtonHeight), this)),
      m_eject(MakeButton(QStringLiteral("eject"), kEjectText,
                         QRect(kRightButton, kButtonRow, kButtonWidth, kButtonHeight), this))
{
    m_picture->setObjectName(QStringLiteral("picture1238"));
    m_picture->setGeometry(0, 0, Width, Height);
    m_picture->setPicture(Skins::picture(kCompletionPicture, QSize(Width, Height)));
    m_picture->lower();
    connect(m_openFolder, &QPushButton::clicked, this, &CQL_CompleteDlg::OnOpenFolder);
    connect(m_eject, &QPushButton::clicked, this, &CQL_CompleteDlg::OnEject);
    ShowSummary();
}

void CQL_CompleteDlg::enterPage()
{
    // Calling an empty std::function would throw; without one m_shown keeps its default.
    if (m_lastSave)
        m_shown = m_lastSave();
    ShowSummary();
}

// The save's own message, the folder to open, and for a card the way to
// take it out: offered where the mount service can, said otherwise.
void CQL_CompleteDlg::ShowSummary()
{
    const bool saved = m_shown.written > 0;
    m_summary->setText(saved ? QString::fromStdString(CompletionText(m_shown)) : kGeneralMessage);
    m_openFolder->setVisible(saved);
    // A card taken out earlier left this button disabled; a new summary must give it back.
    m_openFolder->setEnabled(true);
    m_openFolder->move(m_shown.onCard ? kRightButton - kButtonWidth - kButtonGap : kRightButton,
                       kButtonRow);
    m_eject->setVisible(saved && m_shown.onCard);
    // The null test comes first because the page may have no card service. OnEject calls m_cards
    // without a test of its own and relies on the button being disabled here.
    const bool canEject = m_cards && !m_shown.cardDevice.empty() && m_cards->available();
    m_eject->setEnabled(canEject);
    m_eject->setText(canEject ? kEjectText : kCannotEjectText);
    // An empty text also clears what an earlier eject or a failed folder opening left behind.
    ShowEjectState(saved && m_shown.onCard && !canEject
                       ? QString::fromStdString(EjectUnavailableText())
                       : QString());
}

void CQL_CompleteDlg::ShowEjectState(const QString& text)
{
    m_ejectState->setText(text);
    m_ejectState->setVisible(!text.isEmpty());
}

void CQL_CompleteDlg::OnOpenFolder()
{
    if (!DesktopOpener::instance().openFile(QString::fromStdString(m_shown.folder)))
        ShowEjectState(
            QStringLiteral("フォルダを開けませんでした（ファイルマネージャーが見つかり"
                           "ません）。"));
}

// Nothing is forced: a card in use stays where it is, and the page says why.
// Once out, its folder is gone with it.
void CQL_CompleteDlg::OnEject()
{
    // The eject call returns only with its reply; with the whole window disabled the user cannot
    // leave the page or start a second eject meanwhile.
    QWidget* wizard = window();
    wizard->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const CardServiceReply reply = m_cards->eject(m_shown.cardDevice);
    QApplication::restoreOverrideCursor();
    wizard->setEnabled(true);
    ShowEjectState(QString::fromStdString(EjectText(reply)));
    const bool out = reply.result == CardServiceResult::Done;
    // A refusal leaves both buttons enabled, so the user can close what uses the card and try
    // again.
    m_eject->setEnabled(!out);
    m_openFolder->setEnabled(!out);
}
