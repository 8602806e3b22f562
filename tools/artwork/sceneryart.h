#pragma once

// The skins of the screen preview page: its background (716 x 413) with
// the panel that holds the mock-up, the two title strips (676 x 48: the
// user wallpaper's with both sentences, the opening wallpaper's with the
// first) and the instruction strip under the mock-up (676 x 30). Drawn at
// the scale set on ArtworkPainter.

#include <QList>

#include "skinart.h"

class SceneryArt {
public:
    static QList<SkinPicture> all();

private:
    static QImage background();
    static QImage strip(int width, int height, const QString& text, int pixelSize);
};
