/*
 * Lays out the progress dialog from a Look and lets a run that occupies the event loop drive it.
 * The run reports through the ProgressSink methods, whose texts and position are painted at once,
 * and polls isCancelled, the point where pending clicks are delivered. Cancel and the close box
 * both end in reject, which only raises a flag and hides the dialog; the run itself has to see the
 * flag and stop. The flag is never lowered again, so one dialog object serves one run.
 */
#include "app/cqlprogressdlg.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "controls/canimationlabel.h"
#include "util/pathutil.h"

namespace {

constexpr int kWidth = 360;
constexpr int kWidthWithDescription = 390;
constexpr int kDescriptionHeight = 40;
// The dialog's face, which the animation is drawn on.
const QColor Face(0xEE, 0xF1, 0xF4);
// The bar: 0x35B938 on 0xF4F4F4 as 0x00BBGGRR values.
const QColor BarFill(0x38, 0xB9, 0x35);
const QColor BarBackground(0xF4, 0xF4, 0xF4);

QLabel* MakeText(int id, const QRect& geometry, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("text%1").arg(id));
    label->setGeometry(geometry);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

CQLProgressDlg::CQLProgressDlg(const Look& look, const std::string& programFolder, QWidget* parent)
    : QDialog(parent),
      m_animationPath(JoinPath(programFolder, look.animationFile)),
      m_animation(new CAnimationLabel(this)),
      m_fileName(MakeText(look.fileNameId, QRect(), this)),
      m_progress(new QProgressBar(this)),
      m_cancel(new QPushButton(QStringLiteral("キャンセル"), this))
{
    const bool described = look.descriptionId != 0;
    const int width = described ? kWidthWithDescription : kWidth;
    // The description line pushes the bar, the button and the bottom edge down by 44 pixels: the
    // bar moves from 104 to 148, the button from 134 to 178, and the height grows from 176 to 220.
    // The description itself takes 102 to 142, which leaves a small gap above the bar.
    const int below = described ? kDescriptionHeight + 4 : 0;
    setObjectName(QStringLiteral("dialog%1").arg(look.dialogId));
    setWindowTitle(QString::fromUtf8(look.caption));
    setFixedSize(width, 176 + below);
    QPalette face = palette();
    face.setColor(QPalette::Window, Face);
    setPalette(face);
    setAutoFillBackground(true);

    m_animation->setObjectName(QStringLiteral("animation%1").arg(look.animationId));
    m_animation->setGeometry((width - 272) / 2, 12, 272, 60);
    m_fileName->setGeometry(20, 80, width - 40, 20);
    if (described) {
        m_description =
            MakeText(look.descriptionId, QRect(20, 102, width - 40, kDescriptionHeight), this);
        m_description->setWordWrap(true);
        m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    m_progress->setObjectName(QStringLiteral("progress%1").arg(look.progressId));
    m_progress->setGeometry(20, 104 + below, width - 40, 18);
    m_progress->setTextVisible(false);
    m_progress->setStyleSheet(
        QStringLiteral("QProgressBar { background: %1; border: 1px solid #A9B4C0; }"
                       "QProgressBar::chunk { background: %2; }")
            .arg(BarBackground.name(), BarFill.name()));
    m_cancel->setObjectName(QStringLiteral("button2"));
    m_cancel->setGeometry((width - 96) / 2, 134 + below, 96, 28);
    // QDialog lets Enter press an auto-default button; without this a stray Enter would cancel the
    // run.
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &CQLProgressDlg::reject);
}

CQLProgressDlg::~CQLProgressDlg() = default;

void CQLProgressDlg::setRange(int maximum)
{
    m_progress->setRange(0, maximum);
}

void CQLProgressDlg::setPosition(int position)
{
    m_progress->setValue(position);
    // An ordinary update would wait for the event loop, which the run holds; repaint draws now.
    m_progress->repaint();
}

void CQLProgressDlg::setFileName(const std::string& name)
{
    m_fileName->setText(QString::fromStdString(name));
    m_fileName->repaint();
}

void CQLProgressDlg::setDescription(const std::string& text)
{
    // The label exists only when the Look gave a descriptionId; for the other dialogs the text is
    // dropped.
    if (!m_description)
        return;
    m_description->setText(QString::fromStdString(text));
    m_description->repaint();
}

bool CQLProgressDlg::isCancelled()
{
    // A waiting click on Cancel runs reject inside this call, so the flag read next is already up
    // to date. Other pending events are handled here too, so the caller must be ready for them
    // between two pictures.
    QCoreApplication::processEvents();
    return m_cancelled;
}

void CQLProgressDlg::start()
{
    // The run does not wait for the dialog, but the wizard waits for the
    // run: its close box is refused until the dialog goes.
    setWindowModality(Qt::WindowModal);
    // The dialog's own centre is taken from the parent's: a 360 x 176 dialog has its centre at
    // (179, 87), so over a parent centred at (500, 400) it goes to (321, 313).
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    show();
    // An animation that cannot be opened leaves its label empty and the run goes on without it.
    if (m_animation->open(QString::fromStdString(m_animationPath)))
        m_animation->play();
}

void CQLProgressDlg::reject()
{
    // QDialog::reject hides the dialog but does not delete it, so the run can still call the sink
    // until it next asks isCancelled.
    m_cancelled = true;
    m_animation->stop();
    QDialog::reject();
}
