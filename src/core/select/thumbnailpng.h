#pragma once

// The PNG files of the desktop's thumbnail cache: a picture and text
// attributes (Thumb::URI, Thumb::MTime ...) in its text chunks.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "imaging/dib.h"
#include "imaging/picturecodec.h"

using PngTextList = std::vector<std::pair<std::string, std::string>>;

// The picture as an 8-bit, non-interlaced RGBA PNG (opaque), the text
// attributes in tEXt chunks before the pixels; false when it cannot be
// encoded. Keys and values are Latin-1 (the URIs of the cache are ASCII).
bool EncodeThumbnailPng(const Dib& picture, const PngTextList& text, ByteBuffer& out);

// The text attributes of a PNG (tEXt, zTXt and iTXt chunks, wherever they
// stand), read without decoding its picture; empty when data is no PNG. A
// damaged chunk ends the reading with what was read before it.
std::map<std::string, std::string> ReadPngText(ByteSpan data);
