#pragma once

// The eight lossless turns and mirrors of a picture, numbered as EXIF
// orientation values: the transform that makes a picture stored with that
// orientation upright.

#include "imaging/dib.h"
#include "imaging/picturecodec.h"

enum class Orientation {
    Upright = 1,
    MirrorHorizontal = 2,
    Rotate180 = 3,
    MirrorVertical = 4,
    Transpose = 5,
    RotateRight = 6,  // a quarter turn clockwise
    Transverse = 7,
    RotateLeft = 8,  // a quarter turn counter-clockwise
};

// Applies the transform; paletted bitmaps of 8 bits and 24-bit bitmaps keep
// their depth, other depths come out at 24 bits. The result is made in the
// memory of `storage` when it holds enough.
Dib OrientDib(const Dib& dib, Orientation orientation, Dib storage = {});

// True for the orientations that swap width and height.
bool SwapsSides(Orientation orientation);

// The orientation stored in a JPEG's EXIF block (the APP1 payload starting
// with "Exif\0\0"); 1 when there is none or it is unreadable.
int ExifOrientation(ByteSpan app1);
