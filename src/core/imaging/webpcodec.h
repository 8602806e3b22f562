#pragma once

// The WebP reader on libwebp: lossy and lossless files, with or without
// transparency (composited over white), the first frame of an animation.
// An embedded ICC profile converts the colours to sRGB. libwebp shrinks a
// still picture on load, at the reductions libjpeg offers.

#include "imaging/picturecodec.h"

class ByteSource;
class RowTarget;

// True when the bytes start with a WebP file's RIFF header.
bool IsWebPStart(ByteSpan data);

int ReadWebPInfo(ByteSource& bytes, PictureInfo& info);
// Decodes a still picture at 1/scale of its size (rounded up; scale 1, 2, 4
// or 8), an animation's first frame at full size, at 24 bits.
int DecodeWebP(ByteSource& bytes, int scale, RowTarget& target);
int DecodeWebP(ByteSpan data, int scale, Dib& out);
