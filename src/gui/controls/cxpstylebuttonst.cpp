/*
 * Chooses between two icons in refreshIcon, which derives the choice from the pointer flag and the
 * pressed state. Every handler that changes either one calls it.
 */
#include "controls/cxpstylebuttonst.h"

CXPStyleButtonST::CXPStyleButtonST(QWidget* parent) : QPushButton(parent)
{
    setIconSize(QSize(16, 16));
    // The button updates its down state before emitting either signal, so isDown() is current in
    // refreshIcon.
    connect(this, &QPushButton::pressed, this, &CXPStyleButtonST::refreshIcon);
    connect(this, &QPushButton::released, this, &CXPStyleButtonST::refreshIcon);
}

void CXPStyleButtonST::SetIcon(const QIcon& active, const QIcon& inactive)
{
    m_active = active;
    m_inactive = inactive.isNull() ? active : inactive;
    refreshIcon();
}

void CXPStyleButtonST::SetFlat(bool flat)
{
    setFlat(flat);
    setAttribute(Qt::WA_Hover, flat);
    // Otherwise a button made normal under the pointer would keep its active icon until the
    // pointer left.
    if (!flat)
        m_pointerOver = false;
    refreshIcon();
}

void CXPStyleButtonST::enterEvent(QEnterEvent* event)
{
    m_pointerOver = isFlat();
    refreshIcon();
    QPushButton::enterEvent(event);
}

void CXPStyleButtonST::leaveEvent(QEvent* event)
{
    m_pointerOver = false;
    refreshIcon();
    QPushButton::leaveEvent(event);
}

void CXPStyleButtonST::refreshIcon()
{
    m_showsActive = m_pointerOver || isDown();
    setIcon(m_showsActive ? m_active : m_inactive);
}
