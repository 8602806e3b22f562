#pragma once

// The BMP reader and writer. Reads files of 1, 4, 8, 16, 24 and 32 bits,
// bottom-up or top-down, with any info header version, with bit-field masks
// (an alpha mask drawn over white) and run-length compressed (RLE8, RLE4);
// writes the form the navigation unit reads: "BM", a 40-byte info header,
// bottom-up rows padded to 4 bytes.

#include "imaging/dib.h"
#include "imaging/picturecodec.h"

// Reads the header; a status of BQStatus.
int ReadBmpInfo(ByteSpan data, PictureInfo& info);
// The same from the first bytes of a file of fileSize bytes, without its
// pixels: head must hold BmpHeadLength bytes.
int ReadBmpInfo(ByteSpan head, std::uint64_t fileSize, PictureInfo& info);
// How many first bytes of the file ReadBmpInfo needs, told by its first 18
// bytes (start) or fewer.
std::size_t BmpHeadLength(ByteSpan start, std::uint64_t fileSize);
int DecodeBmp(ByteSpan data, Dib& out);
ByteBuffer EncodeBmp(const Dib& dib);
