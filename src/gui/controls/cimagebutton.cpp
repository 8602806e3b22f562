/*
 * Keeps one state number that selects the picture and caption style, while QAbstractButton
 * supplies the clicking. Mouse handlers change the state through SetState before passing the event
 * on; changeEvent adjusts it when enabling comes from elsewhere. m_held separates a button lit by
 * a press in progress from one the page keeps lit.
 */
#include "controls/cimagebutton.h"

#include <QMouseEvent>
#include <QPainter>

#include "controls/skins.h"

CImageButton::CImageButton(QWidget* parent) : QAbstractButton(parent)
{
    // Moves must arrive with no button down too, so that pointerInside can restore the hover look
    // after the state was set to Normal under the pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

void CImageButton::setPictures(const QPixmap& normal, const QPixmap& lit, const QPixmap& hover,
                               const QPixmap& disabled)
{
    m_pictures[Normal] = normal;
    m_pictures[Lit] = lit;
    m_pictures[Hover] = hover;
    m_pictures[Disabled] = disabled;
    updateGeometry();
    update();
}

void CImageButton::LoadBitmaps(int normal, int lit, int hover, int disabled)
{
    const auto skin = [](int id) {
        // A null pixmap for number 0 later makes pictureForState fall back to the normal picture.
        return id == 0 ? QPixmap() : QPixmap::fromImage(Skins::picture(id));
    };
    setPictures(skin(normal), skin(lit), skin(hover), skin(disabled));
    resize(sizeHint());
}

int CImageButton::SetState(int state)
{
    const int previous = m_state;
    // A number outside the four states changes nothing; the caller still gets the current state.
    if (state < Normal || state > Disabled)
        return previous;
    // Must be stored before setEnabled, which calls changeEvent at once. With the new state
    // already in place, changeEvent neither overwrites m_enabledState nor puts the remembered
    // state over the requested one.
    m_state = state;
    setEnabled(state != Disabled);
    if (state != previous)
        update();
    return previous;
}

QSize CImageButton::sizeHint() const
{
    if (!m_pictures[Normal].isNull())
        return m_pictures[Normal].deviceIndependentSize().toSize();
    // Without a normal picture the caption sets the size: a text of 50 x 16 gives 62 x 24.
    return fontMetrics().size(Qt::TextShowMnemonic, text()) + QSize(12, 8);
}

QPixmap CImageButton::pictureForState(int state) const
{
    if (!m_pictures[state].isNull())
        return m_pictures[state];
    return m_pictures[Normal];
}

void CImageButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPixmap picture = pictureForState(m_state);
    if (!picture.isNull())
        painter.drawPixmap(0, 0, picture);
    drawCaption(painter);
    if (hasFocus()) {
        QPen pen(palette().color(QPalette::WindowText), 1, Qt::DotLine);
        painter.setPen(pen);
        // Leaves one pixel free on each side: on a button 40 wide the outline runs from column 1
        // to column 38.
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}

// The caption sits centred in the window-frame colour; a disabled caption is
// embossed: once in the highlight colour one pixel down and right, then in
// the shadow colour.
void CImageButton::drawCaption(QPainter& painter)
{
    if (text().isEmpty())
        return;
    const int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
    if (m_state == Disabled) {
        painter.setPen(palette().color(QPalette::Light));
        painter.drawText(rect().translated(1, 1), flags, text());
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawText(rect(), flags, text());
        return;
    }
    // The Active group is named so that the caption keeps its colour when the window is inactive.
    painter.setPen(palette().color(QPalette::Active, QPalette::WindowText));
    painter.drawText(rect(), flags, text());
}

void CImageButton::pointerInside()
{
    // A press still in progress lights the button again; one that is lit without being held keeps
    // the page's mark instead of turning to hover.
    if (m_held)
        SetState(Lit);
    else if (m_state != Lit)
        SetState(Hover);
}

void CImageButton::mouseMoveEvent(QMouseEvent* event)
{
    if (rect().contains(event->position().toPoint()))
        pointerInside();
    QAbstractButton::mouseMoveEvent(event);
}

void CImageButton::enterEvent(QEnterEvent* event)
{
    pointerInside();
    QAbstractButton::enterEvent(event);
}

void CImageButton::leaveEvent(QEvent* event)
{
    // A lit button that is not held stays lit. m_held is left set, so coming back with the mouse
    // button still down lights it again.
    if (m_held || m_state == Hover)
        SetState(Normal);
    QAbstractButton::leaveEvent(event);
}

void CImageButton::mousePressEvent(QMouseEvent* event)
{
    // Pressing a button that is already lit does not set m_held, so leaving it cannot clear the
    // page's mark.
    if (event->button() == Qt::LeftButton && m_state != Lit) {
        m_held = true;
        SetState(Lit);
    }
    QAbstractButton::mousePressEvent(event);
}

void CImageButton::mouseReleaseEvent(QMouseEvent* event)
{
    // Cleared before the base class emits clicked, so a handler finds the press finished and the
    // state it sets is not undone by a later leave.
    if (event->button() == Qt::LeftButton)
        m_held = false;
    QAbstractButton::mouseReleaseEvent(event);
}

// Keeps the state in step when the button is enabled or disabled from
// outside SetState, by the page or with its whole window while a long run
// goes on: enabled again, it shows the state it had before (a lit choice
// stays lit).
void CImageButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        if (!isEnabled() && m_state != Disabled) {
            // Hover is remembered as Normal, since the pointer may be elsewhere by the time the
            // button is enabled again.
            m_enabledState = m_state == Hover ? Normal : m_state;
            m_state = Disabled;
        } else if (isEnabled() && m_state == Disabled) {
            m_state = m_enabledState;
        }
        update();
    }
    QAbstractButton::changeEvent(event);
}
