#pragma once

// The parts of a JPEG's EXIF block (the APP1 payload starting with
// "Exif\0\0", a small TIFF file) the program uses: the orientation of the
// picture and the camera's thumbnail. Offsets are checked against the
// block: a damaged block gives orientation 1 and no thumbnail.

#include <cstdint>

#include "imaging/picturecodec.h"

class ExifBlock {
public:
    explicit ExifBlock(ByteSpan app1) noexcept;

    // The orientation 1-8 of the first directory; 1 when there is none.
    int orientation() const { return m_orientation; }
    // The JPEG file of the thumbnail the second directory points at; empty
    // when there is none.
    ByteSpan thumbnail() const { return m_thumbnail; }

private:
    int m_orientation = 1;
    ByteSpan m_thumbnail;
};
