#pragma once

// The BMP reader and writer. Reads files of 1, 4, 8, 16, 24 and 32 bits,
// bottom-up or top-down, with any info header version, with bit-field masks
// (an alpha mask drawn over white) and run-length compressed (RLE8, RLE4);
// writes the form the navigation unit reads: "BM", a 40-byte info header,
// bottom-up rows padded to 4 bytes.

#include "imaging/dib.h"
#include "imaging/picturecodec.h"

class ByteSource;
class RowTarget;

// Reads the headers, not the pixels; a status of BQStatus.
int ReadBmpInfo(ByteSource& source, PictureInfo& info);
int ReadBmpInfo(ByteSpan data, PictureInfo& info);
// A colour profile that a version 5 header embeds is converted to sRGB
// (for 24-bit and paletted pictures).
int DecodeBmp(ByteSource& source, RowTarget& target);
int DecodeBmp(ByteSpan data, Dib& out);
ByteBuffer EncodeBmp(const Dib& dib);
