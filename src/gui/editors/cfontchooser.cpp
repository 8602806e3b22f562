/*
 * A dialog whose whole state is the current row of three lists; the getters read face, style and
 * size back from there. A new face refills the style list, and any change of row ends in
 * showSample, which puts the resulting font on the sample label. The constructor fills and selects
 * first and connects the row signals last, so that setting up does not run the handlers.
 */
#include "editors/cfontchooser.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Selects the row whose text is `text`, else the first row.
void SelectText(QListWidget* list, const QString& text)
{
    // On an empty list item(0) is null, so no row becomes current and CurrentText gives an empty
    // string.
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    list->setCurrentItem(found.isEmpty() ? list->item(0) : found.first());
    if (list->currentItem())
        list->scrollToItem(list->currentItem());
}

QString CurrentText(const QListWidget* list)
{
    return list->currentItem() ? list->currentItem()->text() : QString();
}

}  // namespace

CFontChooser::CFontChooser(const QString& face, const QString& style, int points, QWidget* parent)
    : QDialog(parent),
      m_faces(new QListWidget(this)),
      m_styles(new QListWidget(this)),
      m_sizes(new QListWidget(this)),
      m_sample(new QLabel(this))
{
    setWindowTitle(QStringLiteral(" フォントの選択　"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_faces->addItems(QFontDatabase::families());
    for (int size = MinPoints; size <= MaxPoints; ++size)
        m_sizes->addItem(QString::number(size));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("フォント名(&F):"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("スタイル(&Y):"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("サイズ(&S):"), this), 0, 2);
    grid->addWidget(m_faces, 1, 0);
    grid->addWidget(m_styles, 1, 1);
    grid->addWidget(m_sizes, 1, 2);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 1);

    auto* sampleBox = new QGroupBox(QStringLiteral("サンプル"), this);
    auto* sampleLayout = new QVBoxLayout(sampleBox);
    m_sample->setText(QStringLiteral("Aaあぁアァ亜宇"));
    m_sample->setAlignment(Qt::AlignCenter);
    m_sample->setMinimumHeight(60);
    sampleLayout->addWidget(m_sample);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("ＯＫ"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(sampleBox);
    layout->addWidget(buttons);
    resize(460, 360);

    // The face must be chosen before fillStyles, which asks face() for the styles to list.
    SelectText(m_faces, face);
    fillStyles(style);
    // Clamping first means a row with that text exists: 40 selects "28" instead of falling back to
    // the first row, 8.
    SelectText(m_sizes, QString::number(std::clamp(points, MinPoints, MaxPoints)));
    // The old style's name is read before the list is cleared, so a face that has the same style
    // keeps it; otherwise its first style is taken. The "this->" is needed because the
    // constructor's parameter hides the method's name.
    connect(m_faces, &QListWidget::currentRowChanged, this, [this] { fillStyles(this->style()); });
    connect(m_styles, &QListWidget::currentRowChanged, this, &CFontChooser::showSample);
    connect(m_sizes, &QListWidget::currentRowChanged, this, &CFontChooser::showSample);
    // fillStyles has already set a sample font, but before a size row was current, hence at 8
    // points.
    showSample();
}

void CFontChooser::fillStyles(const QString& style)
{
    // Clearing and refilling would fire currentRowChanged for passing rows; the signals are held
    // back and the sample is set once at the end.
    const QSignalBlocker blocker(m_styles);
    m_styles->clear();
    m_styles->addItems(QFontDatabase::styles(face()));
    SelectText(m_styles, style);
    showSample();
}

void CFontChooser::showSample()
{
    m_sample->setFont(chosenFont());
}

QString CFontChooser::face() const
{
    return CurrentText(m_faces);
}

QString CFontChooser::style() const
{
    return CurrentText(m_styles);
}

int CFontChooser::points() const
{
    // With no current row the text is empty, toInt gives 0 and the result is 8.
    return std::clamp(CurrentText(m_sizes).toInt(), MinPoints, MaxPoints);
}

QFont CFontChooser::chosenFont() const
{
    return QFontDatabase::font(face(), style(), points());
}
