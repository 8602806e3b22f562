/*
 * Leaves the margin colour unpainted in place of the default see-through colour.
 */
#include "controls/ctransviewerimage.h"

#include "controls/colorrefcolour.h"

CTransViewerImage::CTransViewerImage(QWidget* parent) : CTransparentImage(MarginColour(), parent) {}
