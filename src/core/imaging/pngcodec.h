#pragma once

// The PNG reader and writer on libpng. Reads every colour type and bit
// depth, interlaced or not, 16-bit samples reduced to 8; transparency is
// composited over white in the picture's stored values, as viewers show it.

#include "imaging/dib.h"
#include "imaging/picturecodec.h"

class ByteSource;
class RowTarget;

int ReadPngInfo(ByteSource& source, PictureInfo& info);
int ReadPngInfo(ByteSpan data, PictureInfo& info);
// A grey picture without transparency as 8 bits with a grey palette, any
// other as 24 bits; an embedded colour profile converted to sRGB.
int DecodePng(ByteSource& source, RowTarget& target);
int DecodePng(ByteSpan data, Dib& out);
int EncodePng(const Dib& dib, ByteBuffer& out);
