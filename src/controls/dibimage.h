#pragma once

// The engine's bitmaps as Qt pictures, for controls that show them.

#include <QImage>

#include "imaging/dib.h"

// A copy of the bitmap's pixels, top row first; any depth the bitmap can
// be read at. A null image for an empty bitmap.
QImage DibToImage(const Dib& dib);
