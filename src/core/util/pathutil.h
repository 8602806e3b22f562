#pragma once

// Path and text functions that step over whole characters.
//
// Text is held as bytes in one of two code pages: UTF-8 (paths on this
// system, the settings file, everything in memory) or CP932 (the form in
// which the navigation unit reads names). Every function takes the code page
// its text is in and never cuts a character in two nor reads the second byte
// of a double-byte character as a separator, dot or forbidden character.
//
// Separators: a native UTF-8 path is separated by "/" alone; in CP932 names
// "\", "/" and ":" all end a folder part, as the unit's own paths do.

#include <cstddef>
#include <string>
#include <string_view>

enum class CodePage { Utf8, Cp932 };

// The length in bytes of the character that starts at text[pos] (1 for a
// broken or cut-off sequence, so that stepping always advances).
std::size_t CharLength(std::string_view text, std::size_t pos, CodePage cp);

// True for the bytes that start a two-byte CP932 character (0x81-0x9F, 0xE0-0xFC).
bool IsCp932LeadByte(unsigned char byte);

// Position just after the last separator; 0 when there is none.
std::size_t PathFileName(std::string_view path, CodePage cp = CodePage::Utf8);

// Position of the last "." of the file-name part, or path.size() when that
// part has no dot.
std::size_t PathExtension(std::string_view path, CodePage cp = CodePage::Utf8);

// Cuts everything after the last separator, keeping it; a path without any
// separator becomes empty.
void PathRemoveFileName(std::string& path, CodePage cp = CodePage::Utf8);

// Cuts at the last "." of the file-name part; leaves the path alone when that
// part has no dot, or when the dot is the first byte of a path without
// separators (".profile").
void PathRemoveExtension(std::string& path, CodePage cp = CodePage::Utf8);

// folder + separator (unless folder already ends in one) + name. The
// separator is "/" for UTF-8 paths and "\" for CP932 ones.
std::string JoinPath(std::string_view folder, std::string_view name, CodePage cp = CodePage::Utf8);

// Replaces everything from the last dot of the file-name part by "." + ext,
// or appends "." + ext when that part has no dot.
std::string ReplaceExtension(std::string_view name, std::string_view ext,
                             CodePage cp = CodePage::Utf8);

// True when the last byte is the code page's separator ("/" or "\") and is
// not the second byte of a double-byte character.
bool HasTrailingSeparator(std::string_view path, CodePage cp = CodePage::Utf8);

// Removes one trailing separator unless it is the only byte. Returns the
// position of the last separator left in the path, or npos.
std::size_t StripTrailingSeparators(std::string& path, CodePage cp = CodePage::Utf8);

// The longest prefix of at most limit bytes that does not end inside a
// character; the whole length when the text is shorter.
std::size_t DbcsPrefixLength(std::string_view text, std::size_t limit, CodePage cp);

// True when the text has fewer characters than bytes.
bool HasDoubleByte(std::string_view text, CodePage cp);

// Byte-wise comparison after lower-casing ASCII letters: -1, 0 or 1.
int CompareNoCase(std::string_view a, std::string_view b);

// True when text has at least minLength bytes and begins with prefix, one
// character at a time: a multi-byte character must match all its bytes, a
// single-byte one exactly (exactCase) or after upper-casing; characters of
// different lengths never match.
bool MatchPrefix(std::string_view text, std::string_view prefix, std::size_t minLength,
                 bool exactCase, CodePage cp);

// A name the navigation unit accepts: not empty; not starting with a tab,
// blank or "."; not ending in a tab; no single-byte " * / : < > ? \ |.
bool IsValidFileName(std::string_view name, CodePage cp);
