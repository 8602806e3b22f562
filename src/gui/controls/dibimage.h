#pragma once

// The engine's bitmaps as Qt pictures and back, for controls that show
// them and the edit canvas that draws on them.

#include <QImage>

#include "imaging/dib.h"

// A copy of the bitmap's pixels, top row first, as an opaque RGB32
// picture; any depth the bitmap can be read at. A null image for an empty
// bitmap.
QImage DibToImage(const Dib& dib);
// The same into `image`, in its memory when it has the bitmap's size: the
// edit canvas shows every step of a photo-sized picture this way.
void DibToImage(const Dib& dib, QImage& image);
// The picture's pixels as a 24-bit bitmap.
Dib ImageToDib(const QImage& image);
