/*
 * Shows how far a conversion run has come while that run keeps the interface thread busy. The run
 * calls start() once, then the setters and isCancelled() for its pictures; the name and the bar
 * are repainted at once because no event loop runs in between. A click on Cancel is delivered
 * inside isCancelled(), reaches reject() and sets the flag that isCancelled() then returns.
 * Nothing clears the flag, so one dialog serves one run.
 */
#include "app/cql_previewdlg.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "controls/canimationlabel.h"
#include "util/pathutil.h"

namespace {

constexpr int kWidth = 360;
constexpr int kHeight = 176;
// The dialog's face, which the animation is drawn on.
const QColor Face(0xEE, 0xF1, 0xF4);
// The bar: 0x35B938 on 0xF4F4F4 as 0x00BBGGRR values.
const QColor BarFill(0x38, 0xB9, 0x35);
const QColor BarBackground(0xF4, 0xF4, 0xF4);

}  // namespace

CQL_PreviewDlg::CQL_PreviewDlg(const std::string& programFolder, QWidget* parent)
    : QDialog(parent),
      m_animationPath(JoinPath(programFolder, "QL_FilePreview.avi")),
      m_animation(new CAnimationLabel(this)),
      m_fileName(new QLabel(this)),
      m_progress(new QProgressBar(this)),
      m_cancel(new QPushButton(QStringLiteral("キャンセル"), this))
{
    setObjectName(QStringLiteral("dialog177"));
    setWindowTitle(QStringLiteral(" プレビューを作成しています "));
    setFixedSize(kWidth, kHeight);
    QPalette face = palette();
    face.setColor(QPalette::Window, Face);
    setPalette(face);
    setAutoFillBackground(true);

    m_animation->setObjectName(QStringLiteral("animation1078"));
    m_animation->setGeometry(44, 12, 272, 60);
    m_fileName->setObjectName(QStringLiteral("text1079"));
    m_fileName->setGeometry(20, 80, kWidth - 40, 20);
    // A name such as "a<b>c.jpg" appears as it is written; left to detect the format, the label
    // could take it for rich text.
    m_fileName->setTextFormat(Qt::PlainText);
    m_progress->setObjectName(QStringLiteral("progress1080"));
    m_progress->setGeometry(20, 104, kWidth - 40, 18);
    m_progress->setTextVisible(false);
    m_progress->setStyleSheet(
        QStringLiteral("QProgressBar { background: %1; border: 1px solid #A9B4C0; }"
                       "QProgressBar::chunk { background: %2; }")
            .arg(BarBackground.name(), BarFill.name()));
    m_cancel->setObjectName(QStringLiteral("button2"));
    m_cancel->setGeometry((kWidth - 96) / 2, 134, 96, 28);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter would then press
    // Cancel.
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &CQL_PreviewDlg::reject);
}

CQL_PreviewDlg::~CQL_PreviewDlg() = default;

void CQL_PreviewDlg::setRange(int maximum)
{
    // With a maximum of 0, Qt shows a busy bar without a position.
    m_progress->setRange(0, maximum);
}

void CQL_PreviewDlg::setPosition(int position)
{
    m_progress->setValue(position);
    m_progress->repaint();
}

void CQL_PreviewDlg::setFileName(const std::string& name)
{
    m_fileName->setText(QString::fromStdString(name));
    m_fileName->repaint();
}

bool CQL_PreviewDlg::isCancelled()
{
    // The flag is read after the events, so a click that was waiting counts in this same call.
    QCoreApplication::processEvents();
    return m_cancelled;
}

void CQL_PreviewDlg::start()
{
    // The run does not wait for the dialog, but the wizard waits for the
    // run: its close box is refused until the dialog goes.
    setWindowModality(Qt::WindowModal);
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    show();
    // An animation that does not open is left out; the dialog works without it.
    if (m_animation->open(QString::fromStdString(m_animationPath)))
        m_animation->play();
}

void CQL_PreviewDlg::reject()
{
    m_cancelled = true;
    m_animation->stop();
    // This hides the dialog but does not delete it, so the run can go on calling it until it next
    // asks isCancelled().
    QDialog::reject();
}
