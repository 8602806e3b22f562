/*
 * Finds separators, dots and prefixes in text whose characters may take several bytes. CharLength
 * is the base: ForEachChar walks by it, LastSingleByte searches along that walk, and the path
 * functions cut or join at the position it returns. The search runs forward from the first byte
 * even for the last match, because in CP932 a byte met from behind cannot be told from the second
 * half of a character.
 */
#include "util/pathutil.h"

#include <algorithm>

namespace {

// The length the lead byte promises. A stray continuation byte and 0xC0, 0xC1 or 0xF5 and above,
// which valid UTF-8 never holds, count as one byte.
std::size_t Utf8SequenceLength(unsigned char lead)
{
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 1;
}

bool IsUtf8Continuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Separators that end a folder part in the given code page.
bool IsSeparator(char c, CodePage cp)
{
    if (cp == CodePage::Utf8)
        return c == '/';
    return c == '\\' || c == '/' || c == ':';
}

char PrimarySeparator(CodePage cp)
{
    return cp == CodePage::Utf8 ? '/' : '\\';
}

// Calls visit(pos, length) for every character of text, in order.
template <typename Visit>
void ForEachChar(std::string_view text, CodePage cp, Visit visit)
{
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t len = CharLength(text, pos, cp);
        visit(pos, len);
        pos += len;
    }
}

// Position of the last single-byte character satisfying pred, or npos.
template <typename Pred>
std::size_t LastSingleByte(std::string_view text, CodePage cp, std::size_t from, Pred pred)
{
    std::size_t found = std::string_view::npos;
    ForEachChar(text, cp, [&](std::size_t pos, std::size_t len) {
        // Characters before from are still walked, so that the steps stay on character boundaries;
        // they are just not accepted as a match.
        if (pos >= from && len == 1 && pred(text[pos]))
            found = pos;
    });
    return found;
}

std::size_t LastSeparator(std::string_view path, CodePage cp)
{
    return LastSingleByte(path, cp, 0, [cp](char c) { return IsSeparator(c, cp); });
}

char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
char AsciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

bool IsCp932LeadByte(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

std::size_t CharLength(std::string_view text, std::size_t pos, CodePage cp)
{
    const auto lead = static_cast<unsigned char>(text[pos]);
    // A lead byte at the very end has no partner and counts as 1. The pair 0x83 0x5C is one
    // character, although 0x5C alone is the backslash.
    if (cp == CodePage::Cp932)
        return (IsCp932LeadByte(lead) && pos + 1 < text.size()) ? 2 : 1;

    const std::size_t len = Utf8SequenceLength(lead);
    if (pos + len > text.size())
        return 1;
    for (std::size_t i = 1; i < len; ++i) {
        if (!IsUtf8Continuation(static_cast<unsigned char>(text[pos + i])))
            return 1;
    }
    return len;
}

std::size_t PathFileName(std::string_view path, CodePage cp)
{
    const std::size_t sep = LastSeparator(path, cp);
    return sep == std::string_view::npos ? 0 : sep + 1;
}

std::size_t PathExtension(std::string_view path, CodePage cp)
{
    // Starting at the file name keeps a folder's dot out: in "a.b/c" the name starts at 4, the dot
    // at 1 is passed over and the result is the size, 5.
    const std::size_t dot =
        LastSingleByte(path, cp, PathFileName(path, cp), [](char c) { return c == '.'; });
    return dot == std::string_view::npos ? path.size() : dot;
}

void PathRemoveFileName(std::string& path, CodePage cp)
{
    const std::size_t sep = LastSeparator(path, cp);
    path.resize(sep == std::string::npos ? 0 : sep + 1);
}

void PathRemoveExtension(std::string& path, CodePage cp)
{
    const std::size_t dot = PathExtension(path, cp);
    // The test for 0 covers only a path without a folder: "/a/.b" has its dot at 3 and is cut to
    // "/a/".
    if (dot == path.size() || dot == 0)
        return;
    path.resize(dot);
}

std::string JoinPath(std::string_view folder, std::string_view name, CodePage cp)
{
    std::string joined(folder);
    // In UTF-8 the last byte alone decides, since "/" never occurs inside a longer character; a
    // CP932 backslash may be a second byte and needs the full walk. An empty folder gives "/name",
    // a path from the root.
    const bool endsInSeparator = cp == CodePage::Utf8 ? (!folder.empty() && folder.back() == '/')
                                                      : HasTrailingSeparator(folder, cp);
    if (!endsInSeparator)
        joined += PrimarySeparator(cp);
    joined += name;
    return joined;
}

std::string ReplaceExtension(std::string_view name, std::string_view ext, CodePage cp)
{
    std::string replaced(name.substr(0, PathExtension(name, cp)));
    replaced += '.';
    replaced += ext;
    return replaced;
}

bool HasTrailingSeparator(std::string_view path, CodePage cp)
{
    const char sep = PrimarySeparator(cp);
    const std::size_t last = LastSingleByte(path, cp, 0, [sep](char c) { return c == sep; });
    return last != std::string_view::npos && last + 1 == path.size();
}

std::size_t StripTrailingSeparators(std::string& path, CodePage cp)
{
    // One separator goes, not a run of them: "a//" becomes "a/" and the result is 1, while "/"
    // stays as it is and gives 0.
    if (path.size() > 1 && HasTrailingSeparator(path, cp))
        path.pop_back();
    const char sep = PrimarySeparator(cp);
    return LastSingleByte(path, cp, 0, [sep](char c) { return c == sep; });
}

std::size_t DbcsPrefixLength(std::string_view text, std::size_t limit, CodePage cp)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t len = CharLength(text, pos, cp);
        // Stops before the character that would cross the limit: two double-byte characters with a
        // limit of 3 give 2.
        if (pos + len > limit)
            break;
        pos += len;
    }
    return pos;
}

bool HasDoubleByte(std::string_view text, CodePage cp)
{
    bool multiByte = false;
    ForEachChar(text, cp, [&](std::size_t, std::size_t len) { multiByte = multiByte || len > 1; });
    return multiByte;
}

int CompareNoCase(std::string_view a, std::string_view b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        // The bytes are compared unsigned, so those from 0x80 up sort after ASCII whatever the
        // sign of char.
        const auto ca = static_cast<unsigned char>(AsciiLower(a[i]));
        const auto cb = static_cast<unsigned char>(AsciiLower(b[i]));
        if (ca != cb)
            return ca > cb ? 1 : -1;
    }
    // With the common part equal, the shorter text sorts first.
    if (a.size() == b.size())
        return 0;
    return a.size() > b.size() ? 1 : -1;
}

bool MatchPrefix(std::string_view text, std::string_view prefix, std::size_t minLength,
                 bool exactCase, CodePage cp)
{
    if (text.size() < minLength)
        return false;
    for (std::size_t pos = 0; pos < prefix.size();) {
        if (pos >= text.size())
            return false;
        const std::size_t len = CharLength(prefix, pos, cp);
        // Equal lengths at every step keep pos on a character boundary in both texts, so one index
        // serves for the two.
        if (CharLength(text, pos, cp) != len)
            return false;
        // The second byte of a CP932 character can have the value of an ASCII letter; folding its
        // case would make two different characters equal.
        if (len > 1) {
            if (text.substr(pos, len) != prefix.substr(pos, len))
                return false;
        } else if (exactCase ? text[pos] != prefix[pos]
                             : AsciiUpper(text[pos]) != AsciiUpper(prefix[pos])) {
            return false;
        }
        pos += len;
    }
    return true;
}

bool IsValidFileName(std::string_view name, CodePage cp)
{
    // This must come first, as front() and back() need at least one byte.
    if (name.empty())
        return false;
    const char first = name.front();
    if (first == '\t' || first == ' ' || first == '.' || name.back() == '\t')
        return false;
    constexpr std::string_view forbidden = "\"*/:<>?\\|";
    bool valid = true;
    // The backslash and "|" also occur as second bytes in CP932, so only characters of one byte
    // are looked up.
    ForEachChar(name, cp, [&](std::size_t pos, std::size_t len) {
        if (len == 1 && forbidden.find(name[pos]) != std::string_view::npos)
            valid = false;
    });
    return valid;
}
