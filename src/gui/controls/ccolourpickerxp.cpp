/*
 * Paints a button with a colour swatch and links it to a popup that picks a new colour. A click
 * opens the popup, whose colourChosen or cancelled signal comes back to popupChose or
 * popupCancelled, and these translate it into the numbered colourMessage signals. m_colour is the
 * one state shared by the painting, the popup's starting colour and the reports.
 */
#include "controls/ccolourpickerxp.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "controls/ccolourpopupxp.h"
#include "controls/colorrefcolour.h"

CColourPickerXP::CColourPickerXP(int controlId, QWidget* parent)
    : QPushButton(parent), m_controlId(controlId)
{
    connect(this, &QPushButton::clicked, this, [this] { showPopup(); });
}

void CColourPickerXP::setColour(const QColor& colour)
{
    m_colour = colour;
    update();
}

CColourPopupXP* CColourPickerXP::showPopup()
{
    // One popup at a time: a second call returns the open one. The QPointer turns null when the
    // popup deletes itself, which lets the next call make a new one.
    if (m_popup)
        return m_popup;
    m_popup = new CColourPopupXP(m_colour, this);
    connect(m_popup, &CColourPopupXP::colourChosen, this, &CColourPickerXP::popupChose);
    connect(m_popup, &CColourPopupXP::cancelled, this, &CColourPickerXP::popupCancelled);
    // The popup is a window of its own, so the button's lower left corner has to be given in
    // screen coordinates.
    m_popup->move(mapToGlobal(QPoint(0, height())));
    m_popup->show();
    return m_popup;
}

void CColourPickerXP::popupChose(const QColor& colour)
{
    // Kept before setColour overwrites it, as the last test needs it. Choosing the colour already
    // set sends 2027 and 2028; a different one sends 2025 as well.
    const QColor old = m_colour;
    setColour(colour);
    const quint32 value = toColorRef(colour);
    emit colourMessage(WM_QL_COLOUR_CLOSEUP, value, m_controlId);
    emit colourMessage(WM_QL_COLOUR_CHOSEN, value, m_controlId);
    if (colour != old)
        emit colourMessage(WM_QL_COLOUR_CHANGED, value, m_controlId);
}

void CColourPickerXP::popupCancelled()
{
    // m_colour has not been touched, so both messages carry the colour from before the popup
    // opened.
    const quint32 value = toColorRef(m_colour);
    emit colourMessage(WM_QL_COLOUR_CLOSEUP, value, m_controlId);
    emit colourMessage(WM_QL_COLOUR_CANCELLED, value, m_controlId);
}

quint32 CColourPickerXP::toColorRef(const QColor& colour)
{
    // Red ends up in the lowest byte: the colour #123456 is 0x563412 in this order.
    return ToColorRef(colour);
}

QColor CColourPickerXP::fromColorRef(quint32 value)
{
    return ToQColor(value);
}

// A normal button face with the colour as a swatch and a drop-down arrow.
void CColourPickerXP::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The swatch takes the place of the caption, so the style must not draw any text under it.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);

    // On a button 60 pixels wide the face covers 5 to 54, the swatch 5 to 38 and the arrow 43 to
    // 54, with a gap of 4 between them.
    const QRect face = rect().adjusted(5, 5, -5, -5);
    const int arrowWidth = 12;
    const QRect swatch = face.adjusted(0, 0, -arrowWidth - 4, 0);
    // A disabled picker hides its colour behind the plain button colour, but m_colour is kept.
    painter.fillRect(swatch, isEnabled() ? m_colour : palette().color(QPalette::Button));
    painter.setPen(palette().color(QPalette::Dark));
    // drawRect with a thin pen reaches one pixel past the rectangle's width and height, hence the
    // reduction.
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));

    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect = QRect(face.right() - arrowWidth + 1, face.top(), arrowWidth, face.height());
    painter.drawPrimitive(QStyle::PE_IndicatorArrowDown, arrow);
}
