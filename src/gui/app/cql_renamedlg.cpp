/*
 * Asks what to do about an existing file and turns the button pressed into an OverwriteAnswer.
 * Three buttons close the dialog at once with their own result; "別名で保存" first runs
 * CQL_ReNameInputDlg and closes only when that is accepted. The caller passes the result to
 * answer, which adds the name stored by OnSaveAs.
 */
#include "app/cql_renamedlg.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "app/cql_renameinputdlg.h"

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 112;

}  // namespace

// The request is copied, but settings and sink are kept by reference and must outlive the dialog.
CQL_ReNameDlg::CQL_ReNameDlg(const std::string& message, const RenameRequest& saveAs,
                             const SettingsFile& settings, MessageSink& sink, QWidget* parent)
    : QDialog(parent), m_saveAs(saveAs), m_settings(settings), m_sink(sink)
{
    setObjectName(QStringLiteral("dialog172"));
    setWindowTitle(QStringLiteral(" ファイルの上書き確認 "));
    setFixedSize(kWidth, kHeight);

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("icon1067"));
    icon->setGeometry(16, 14, 32, 32);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    auto* text = new QLabel(this);
    text->setObjectName(QStringLiteral("text1068"));
    text->setGeometry(60, 10, kWidth - 72, 50);
    // Plain text keeps a "<" in a file name from being read as markup.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setText(QString::fromStdString(message));

    const struct {
        int id;
        const char* text;
    } buttons[] = {
        {1, "ＯＫ"}, {OverwriteAll, "すべて上書き"}, {SaveAs, "別名で保存"}, {2, "キャンセル"}};
    int x = 12;
    // The buttons start at 12, 126, 240 and 354; the last ends at 462 of 480 pixels.
    for (const auto& entry : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(entry.text), this);
        button->setObjectName(QStringLiteral("button%1").arg(entry.id));
        button->setGeometry(x, kHeight - 40, 108, 28);
        // Without auto-default, Enter presses OK even while another button has the focus.
        button->setAutoDefault(false);
        x += 114;
    }
    button(1)->setDefault(true);
    button(1)->setFocus();
    connect(button(1), &QPushButton::clicked, this, &QDialog::accept);
    connect(button(OverwriteAll), &QPushButton::clicked, this, [this] { done(OverwriteAll); });
    connect(button(SaveAs), &QPushButton::clicked, this, &CQL_ReNameDlg::OnSaveAs);
    connect(button(2), &QPushButton::clicked, this, &QDialog::reject);
}

QPushButton* CQL_ReNameDlg::button(int id) const
{
    return findChild<QPushButton*>(QStringLiteral("button%1").arg(id));
}

OverwriteAnswer CQL_ReNameDlg::answer(int result) const
{
    switch (result) {
        case Accepted:
            return {OverwriteChoice::Overwrite, {}};
        case OverwriteAll:
            return {OverwriteChoice::OverwriteAll, {}};
        case SaveAs:
            return {OverwriteChoice::SaveAs, m_newName};
        // Cancel, Esc and closing the window all arrive here as Rejected.
        default:
            return {OverwriteChoice::Skip, {}};
    }
}

// The rename dialog for the file in question; its Cancel keeps this dialog
// open.
void CQL_ReNameDlg::OnSaveAs()
{
    CQL_ReNameInputDlg rename(m_saveAs, m_settings, m_sink, this);
    if (rename.exec() != Accepted)
        return;
    // Stored before done, as the caller reads it through answer once the dialog has closed.
    m_newName = rename.answer();
    done(SaveAs);
}
