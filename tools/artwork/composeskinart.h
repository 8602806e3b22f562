#pragma once

// The skin pictures of the compose dialog: its title strip (353, 860 x 44),
// the parts panel at the right (351, 340 x 464), the text panel under the
// picture (352, 496 x 150) and the bar of its buttons (198, 860 x 48). They
// are drawn at the scale set on ArtworkPainter.

#include <QList>

#include "skinart.h"

class ComposeSkinArt {
public:
    static QList<SkinPicture> all();

private:
    static QImage titleStrip();
    static QImage partsPanel();
    static QImage textPanel();
    static QImage buttonBar();
};
