/*
 * Turns off the slider's own background painting through one property and two attributes.
 */
#include "controls/ctransslider.h"

CTransSlider::CTransSlider(Qt::Orientation orientation, QWidget* parent)
    : QSlider(orientation, parent)
{
    setAutoFillBackground(false);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
}
