#pragma once

// The bridge between the engine's bitmaps (rows bottom-up, blue-green-red)
// and the pictures the canvas paints on (rows top-down, 32 bits a pixel).

#include <QImage>

#include "imaging/dib.h"

class DibImage {
public:
    // The bitmap as an opaque RGB32 picture, at any depth the bitmap has.
    static QImage ToImage(const Dib& dib);
    // The picture's pixels as a 24-bit bitmap.
    static Dib ToDib(const QImage& image);
};
