#pragma once

// The HEIF reader on libheif: the HEIC photos of phones, HEIF files of
// cameras and AVIF files. The primary picture is decoded turned and mirrored
// once, as the file's transforms say (an EXIF orientation inside the file is
// not applied again), transparency composited over white, and its colours
// converted to sRGB by its ICC profile or its nclx colour description. The
// file is read through its byte source, the parts libheif needs only.

#include "imaging/picturecodec.h"

class ByteSource;
class RowTarget;

// True when the bytes start with the file-type box of a HEIF or AVIF file.
bool IsHeifStart(ByteSpan data);

// The primary picture's upright size, and the size of the largest thumbnail
// image the file carries of the picture's own proportions.
int ReadHeifInfo(ByteSource& bytes, PictureInfo& info);
// Decodes the primary picture at 24 bits, or its thumbnail image (the one
// ReadHeifInfo reported) when asked; a thumbnail that fails to decode gives
// way to the primary picture.
int DecodeHeif(ByteSource& bytes, bool fromThumbnail, RowTarget& target);
int DecodeHeif(ByteSpan data, bool fromThumbnail, Dib& out);
