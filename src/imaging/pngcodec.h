#pragma once

// The PNG reader and writer on libpng. Reads every colour type and bit
// depth; transparency is composited over white.

#include "imaging/dib.h"
#include "imaging/picturecodec.h"

int ReadPngInfo(ByteSpan data, PictureInfo& info);
// A grey picture without transparency as 8 bits with a grey palette, any
// other as 24 bits.
int DecodePng(ByteSpan data, Dib& out);
int EncodePng(const Dib& dib, ByteBuffer& out);
