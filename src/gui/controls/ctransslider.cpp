/*
 * Adjusts input before QSlider handles it: page keys become slider actions, and presses are moved
 * onto the groove's centre line.
 */
#include "controls/ctransslider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

CTransSlider::CTransSlider(Qt::Orientation orientation, QWidget* parent)
    : QSlider(orientation, parent)
{
    setAutoFillBackground(false);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
}

void CTransSlider::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
        case Qt::Key_PageDown:
            // QSlider by default lowers the value on PageDown and raises it on PageUp, so both
            // keys are handled here instead of being passed on.
            triggerAction(SliderPageStepAdd);
            break;
        case Qt::Key_PageUp:
            triggerAction(SliderPageStepSub);
            break;
        default:
            QSlider::keyPressEvent(event);
            return;
    }
    event->accept();
}

void CTransSlider::mousePressEvent(QMouseEvent* event)
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QPointF groove =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this).center();
    QPointF onTrack = event->position();
    // Only the coordinate across the track changes: on a horizontal slider with its groove at y
    // 12, a press at (80, 3) becomes (80, 12).
    if (orientation() == Qt::Horizontal)
        onTrack.setY(groove.y());
    else
        onTrack.setX(groove.x());
    QMouseEvent press(event->type(), onTrack, event->globalPosition(), event->button(),
                      event->buttons(), event->modifiers(), event->pointingDevice());
    QSlider::mousePressEvent(&press);
    // The base class saw only the copy, so its verdict is carried back to the real event.
    event->setAccepted(press.isAccepted());
}
