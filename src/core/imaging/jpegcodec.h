#pragma once

// The JPEG reader and writer on libjpeg. Reads baseline, progressive and
// arithmetic-coded files, grey, colour, CMYK and YCCK, turned upright by
// their EXIF orientation; writes baseline files.

#include "imaging/dib.h"
#include "imaging/picturecodec.h"

class ByteSource;
class RowTarget;

// Reads the header and the EXIF orientation; markers the program does not
// use are skipped unread.
int ReadJpegInfo(ByteSource& bytes, PictureInfo& info);
int ReadJpegInfo(ByteSpan data, PictureInfo& info);
// The largest reduction (1, 2, 4 or 8) at which the decoded, upright picture
// still covers minWidth x minHeight; 1 when either is 0.
int JpegScaleFor(const PictureInfo& info, int minWidth, int minHeight);
// Decodes at 1/scale of the stored size (scale 1, 2, 4 or 8), upright: a
// grey picture as 8 bits with a grey palette, any other as 24 bits; an
// embedded colour profile converted to sRGB.
int DecodeJpeg(ByteSource& bytes, int scale, RowTarget& target);
int DecodeJpeg(ByteSpan data, int scale, Dib& out);
// Decodes, upright and in sRGB, the smallest picture that still covers
// minWidth x minHeight (0 x 0: the whole picture at full size): the
// camera's thumbnail from the EXIF block when it covers that size and shows
// the photo's proportion (black letterbox bars cut off), else the photo at
// the largest reduction that covers it.
int DecodeJpegCovering(ByteSource& bytes, const PictureInfo& info, int minWidth, int minHeight,
                       RowTarget& target);
int EncodeJpeg(const Dib& dib, int quality, ByteBuffer& out);
