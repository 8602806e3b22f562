/*
 * Shows a grid of fixed colours and a button for the full colour dialog, and ends with exactly one
 * signal, colourChosen or cancelled. Every way out goes through choose or cancel, where m_finished
 * lets only the first one report. Both then close the popup, which deletes itself. Since closing
 * also hides it, hideEvent treats a hide as a cancel unless an answer was already given or the
 * colour dialog is taking over.
 */
#include "controls/ccolourpopupxp.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int Columns = 8;
constexpr int CellSize = 18;

QIcon swatch(const QColor& colour)
{
    // The icon is 12 pixels square, which leaves a margin inside the 18 pixel cell for the
    // button's frame.
    QPixmap pixmap(CellSize - 6, CellSize - 6);
    pixmap.fill(colour);
    QPainter painter(&pixmap);
    painter.setPen(Qt::darkGray);
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

}  // namespace

const QList<QColor>& CColourPopupXP::paletteColours()
{
    // Built on the first call and shared by later ones, so the returned reference stays valid.
    static const QList<QColor> colours = [] {
        // These are 0xRRGGBB, unlike the picker's 0x00BBGGRR values: 0xFF0000 is red here. fromRgb
        // ignores the empty alpha byte and makes each colour opaque.
        const QRgb values[] = {0x000000, 0x993300, 0x333300, 0x003300, 0x003366, 0x000080, 0x333399,
                               0x333333, 0x800000, 0xFF6600, 0x808000, 0x008000, 0x008080, 0x0000FF,
                               0x666699, 0x808080, 0xFF0000, 0xFF9900, 0x99CC00, 0x339966, 0x33CCCC,
                               0x3366FF, 0x800080, 0x999999, 0xFF00FF, 0xFFCC00, 0xFFFF00, 0x00FF00,
                               0x00FFFF, 0x00CCFF, 0x993366, 0xC0C0C0, 0xFF99CC, 0xFFCC99, 0xFFFF99,
                               0xCCFFCC, 0xCCFFFF, 0x99CCFF, 0xCC99FF, 0xFFFFFF};
        QList<QColor> list;
        for (const QRgb value : values)
            list.append(QColor::fromRgb(value));
        return list;
    }();
    return colours;
}

CColourPopupXP::CColourPopupXP(const QColor& current, QWidget* parent)
    : QFrame(parent, Qt::Popup), m_current(current)
{
    // The picker relies on this: its pointer to the popup clears only when the popup is deleted.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    const QList<QColor>& colours = paletteColours();
    // The 40 colours fill five rows of eight; index 10, for example, goes to row 1, column 2.
    for (int i = 0; i < colours.size(); ++i)
        grid->addWidget(makeCell(colours.at(i), current), i / Columns, i % Columns);
    auto* other = new QPushButton(QStringLiteral("その他の色(&M)..."), this);
    connect(other, &QPushButton::clicked, this, &CColourPopupXP::chooseOther);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(grid);
    layout->addWidget(other);
}

QToolButton* CColourPopupXP::makeCell(const QColor& colour, const QColor& current)
{
    auto* cell = new QToolButton(this);
    cell->setAutoRaise(true);
    cell->setCheckable(true);
    // A current colour that is not in the palette leaves all cells unchecked.
    cell->setChecked(colour == current);
    cell->setFixedSize(CellSize, CellSize);
    cell->setIcon(swatch(colour));
    cell->setToolTip(colour.name());
    // The colour is captured by value, because the reference would not outlive this call.
    connect(cell, &QToolButton::clicked, this, [this, colour] { choose(colour); });
    return cell;
}

void CColourPopupXP::choose(const QColor& colour)
{
    if (m_finished)
        return;
    // Set before close(), which hides the popup and so runs hideEvent and cancel; without the flag
    // a chosen colour would be followed by cancelled.
    m_finished = true;
    emit colourChosen(colour);
    close();
}

void CColourPopupXP::cancel()
{
    if (m_finished)
        return;
    m_finished = true;
    emit cancelled();
    // Hiding alone does not trigger WA_DeleteOnClose; close() does.
    close();
}

// The colour dialog takes the focus, which would close the popup as
// cancelled; the popup steps aside first and ends with the dialog's answer.
void CColourPopupXP::chooseOther()
{
    // Must precede hide(), which calls hideEvent at once and would otherwise cancel the popup
    // before the dialog opens.
    m_choosingOther = true;
    hide();
    // The dialog's parent is the popup's parent, as the popup itself is hidden by now. An invalid
    // colour means the dialog was cancelled.
    const QColor colour = QColorDialog::getColor(m_current, parentWidget());
    if (colour.isValid())
        choose(colour);
    else
        cancel();
}

// A popup closed by Escape or by a click outside ends without a choice.
void CColourPopupXP::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    // After choose or cancel this call returns at once through m_finished, so only an unanswered
    // popup reports cancelled here.
    if (!m_choosingOther)
        cancel();
}
