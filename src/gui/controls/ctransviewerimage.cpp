#include "controls/ctransviewerimage.h"

CTransViewerImage::CTransViewerImage(QWidget* parent)
    : CTransparentImage(QColor(0xC1, 0xC4, 0xCA), parent)
{
}
