/*
 * Turns the text of the mount table into entries and answers questions about them. The parser
 * works on text handed to it, so only ReadMountInfo touches the system, and the lookups work on a
 * snapshot that does not follow later mounts.
 */
#include "platform/mounttable.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

bool IsOctalDigit(char c)
{
    return c >= '0' && c <= '7';
}

// Mount tables write blanks, tabs, newlines and backslashes as \ooo.
std::string Unescape(std::string_view field)
{
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // "\040" gives 0*64 + 4*8 + 0 = 32, a blank. A backslash without three octal digits after
        // it is copied as it is. Decoded characters are not examined again, so "\134040" becomes
        // the text "\040" and not a blank.
        if (field[i] == '\\' && i + 3 < field.size() && IsOctalDigit(field[i + 1]) &&
            IsOctalDigit(field[i + 2]) && IsOctalDigit(field[i + 3])) {
            text += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                      (field[i + 3] - '0'));
            i += 3;
        } else {
            text += field[i];
        }
    }
    return text;
}

std::string WithoutTrailingSlash(std::string_view path)
{
    // Stops at one character so that "/" stays "/".
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    return std::string(path);
}

}  // namespace

std::vector<MountEntry> ParseMountInfo(std::string_view mountinfo)
{
    std::vector<MountEntry> entries;
    std::istringstream lines{std::string(mountinfo)};
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string id, parent, field;
        MountEntry entry;
        fields >> id >> parent >> entry.device >> entry.root >> entry.mountPoint >>
            entry.mountOptions;
        bool separated = false;
        // The number of tags before the "-" varies and may be zero, so they are skipped by looking
        // for the separator and not by position.
        while (fields >> field) {
            if (field == "-") {
                separated = true;
                break;
            }
        }
        fields >> entry.type >> entry.source >> entry.superOptions;
        if (!separated || entry.type.empty() || !entry.mountPoint.starts_with('/'))
            continue;
        // Decoding has to wait until the line is split: a blank decoded earlier would cut a path
        // in two.
        entry.root = Unescape(entry.root);
        entry.mountPoint = Unescape(entry.mountPoint);
        entry.source = Unescape(entry.source);
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::optional<MountEntry> MountAt(const std::vector<MountEntry>& entries,
                                  std::string_view mountPoint)
{
    const std::string point = WithoutTrailingSlash(mountPoint);
    // Searching from the end finds the latest mount on the point, the one that hides the others.
    const auto last = std::find_if(entries.rbegin(), entries.rend(),
                                   [&](const MountEntry& e) { return e.mountPoint == point; });
    if (last == entries.rend())
        return std::nullopt;
    return *last;
}

std::optional<std::string> MountOption(std::string_view options, std::string_view key)
{
    while (!options.empty()) {
        const std::size_t comma = options.find(',');
        const std::string_view option = options.substr(0, comma);
        if (option == key)
            return std::string();
        // For "codepage" in "rw,codepage=437", "rw" fails both tests, then the character at index
        // 8 is "=" and "437" is returned. Without that test a longer key with the same beginning
        // would match. The first occurrence of a repeated key wins.
        if (option.size() > key.size() && option.starts_with(key) && option[key.size()] == '=')
            return std::string(option.substr(key.size() + 1));
        options = comma == std::string_view::npos ? "" : options.substr(comma + 1);
    }
    return std::nullopt;
}

std::string ReadMountInfo()
{
    std::ifstream in("/proc/self/mountinfo");
    // If the table cannot be opened the text is empty, which parses to no entries.
    return std::string(std::istreambuf_iterator<char>(in), {});
}
