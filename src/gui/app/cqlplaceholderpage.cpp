/*
 * Builds a grey page with one centred notice; as it counts no pictures and selects none, the
 * wizard's questions about the selection get empty answers.
 */
#include "app/cqlplaceholderpage.h"

#include <QLabel>
#include <QVBoxLayout>

CQLPlaceholderPage::CQLPlaceholderPage(QHash<int, int> letterCodes, QWidget* parent)
    : CQLSelectionPage(std::move(letterCodes), parent)
{
    // A child widget lets its parent show through unless it fills itself, so without this the
    // Window colour below would not be painted.
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(0xEE, 0xF1, 0xF4));
    background.setColor(QPalette::WindowText, QColor(0x7D, 0x7D, 0x7D));
    setPalette(background);
    auto* notice = new QLabel(QStringLiteral("この画面は準備中です。"), this);
    notice->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(notice);
}
