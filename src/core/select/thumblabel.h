#pragma once

// How the thumbnail list shortens and breaks its labels. The widths come
// from the caller, which measures with the list's font; nothing here draws.

#include <functional>
#include <string>
#include <string_view>

// The width of a text in pixels.
using TextWidth = std::function<int(std::string_view)>;

// A label wider than measure shortened to its first characters, "..." and
// its extension (abcdefghij....jpg): candidates start at startLength bytes
// of the base name and grow, never splitting a character; the first one at
// least measure - 1 pixels wide is the label. A text that fits, or that no
// candidate reaches, stays as it is.
std::string ShortenLabel(std::string_view text, bool withExtension, int measure,
                         std::size_t startLength, const TextWidth& width);

// A label without double-byte characters broken into two lines before the
// first character at which it grows wider than limit; any other label stays
// as it is.
std::string BreakLabel(std::string_view label, int limit, const TextWidth& width);
