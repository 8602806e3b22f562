#pragma once

// The BMP reader and writer. Reads uncompressed files of 1, 4, 8, 16, 24 and
// 32 bits, bottom-up or top-down, with any info header version and with
// bit-field masks; writes the form the navigation unit reads: "BM", a 40-byte
// info header, bottom-up rows padded to 4 bytes.

#include "imaging/dib.h"
#include "imaging/picturecodec.h"

// Reads the header; a status of BQStatus.
int ReadBmpInfo(ByteSpan data, PictureInfo& info);
int DecodeBmp(ByteSpan data, Dib& out);
ByteBuffer EncodeBmp(const Dib& dib);
