#include "app/settingsfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>
#include <vector>

#include "util/fileutil.h"
#include "util/pathutil.h"

namespace {

// Writers in this process take turns, so that two rewrites never lose each
// other's change.
std::mutex& WriteMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::string_view Trim(std::string_view text)
{
    constexpr std::string_view blanks = " \t\r";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

// Whether a value must be written between double quotes to read back the
// same: blanks at either end (a reader trims them), a value that is itself
// quoted (a reader removes the quotes), or a line end.
bool NeedsQuotes(std::string_view value)
{
    return !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()) ||
                              (value.size() >= 2 && value.front() == '"' && value.back() == '"') ||
                              value.find_first_of("\n\r") != std::string_view::npos);
}

// The value as it stands in the file. Between the quotes a line end is
// written as \n or \r, so that a value never adds a line; a backslash is
// doubled only where it would otherwise start one of these, so a Windows
// path keeps its form.
std::string EncodeValue(std::string_view value)
{
    if (!NeedsQuotes(value))
        return std::string(value);
    std::string text = "\"";
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (IsLineEnd(c)) {
            text += c == '\n' ? "\\n" : "\\r";
        } else if (c == '\\' && i + 1 < value.size() &&
                   (value[i + 1] == 'n' || value[i + 1] == 'r' || value[i + 1] == '\\' ||
                    IsLineEnd(value[i + 1]))) {
            text += "\\\\";
        } else {
            text += c;
        }
    }
    return text + "\"";
}

// The value a line holds after "=": trimmed, and without the quotes around
// it, whose escapes are undone.
std::string DecodeValue(std::string_view text)
{
    text = Trim(text);
    if (text.size() < 2 || text.front() != '"' || text.back() != '"')
        return std::string(text);
    text = text.substr(1, text.size() - 2);
    std::string value;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[i + 1];
            if (next == 'n' || next == 'r' || next == '\\') {
                value += next == 'n' ? '\n' : next == 'r' ? '\r' : '\\';
                ++i;
                continue;
            }
        }
        value += text[i];
    }
    return value;
}

// A settings file is a few kilobytes; anything larger is not one.
constexpr std::uint64_t kMaxFileSize = 16 << 20;

// The file's lines without their line ends; none when it is not a readable
// regular file (a named pipe is not waited on).
std::vector<std::string> ReadLines(const std::string& path)
{
    std::vector<std::string> lines;
    const std::optional<std::vector<std::uint8_t>> bytes = ReadFileBytes(path, kMaxFileSize);
    if (!bytes)
        return lines;
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        lines.emplace_back(line);
        start = end + 1;
    }
    return lines;
}

// The section named by a "[name]" line, if the line is one.
std::optional<std::string_view> SectionOf(std::string_view line)
{
    line = Trim(line);
    if (line.size() < 2 || line.front() != '[' || line.back() != ']')
        return std::nullopt;
    return Trim(line.substr(1, line.size() - 2));
}

// The key of a "key=value" line, if the line is one.
std::optional<std::string_view> KeyOf(std::string_view line)
{
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos || Trim(line).starts_with(';'))
        return std::nullopt;
    return Trim(line.substr(0, eq));
}

// Where a key stands in the file: the index of its line, or, when the key
// is missing, the line after which it is to be added (the section's last
// key) and whether the section exists at all.
struct KeyPosition {
    std::optional<std::size_t> line;
    std::optional<std::size_t> insertAfter;
};

KeyPosition FindKey(const std::vector<std::string>& lines, std::string_view section,
                    std::string_view key)
{
    KeyPosition position;
    bool inSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (const auto name = SectionOf(lines[i])) {
            if (inSection)
                break;
            inSection = CompareNoCase(*name, section) == 0;
            if (inSection)
                position.insertAfter = i;
            continue;
        }
        if (!inSection)
            continue;
        if (const auto lineKey = KeyOf(lines[i])) {
            position.insertAfter = i;
            if (CompareNoCase(*lineKey, key) == 0) {
                position.line = i;
                break;
            }
        }
    }
    return position;
}

// The file a write of path changes: path itself, or the file it links to,
// also one that is not there yet, so that a settings file kept elsewhere and
// linked here stays linked.
std::string WrittenFile(const std::string& path)
{
    namespace fs = std::filesystem;
    constexpr int kMostLinks = 40;
    fs::path file = path;
    std::error_code ec;
    for (int links = 0; links < kMostLinks && fs::is_symlink(file, ec); ++links) {
        const fs::path target = fs::read_symlink(file, ec);
        if (ec)
            return path;
        file = target.is_absolute() ? target : file.parent_path() / target;
    }
    return file.lexically_normal().string();
}

// The program reads back what it writes: a settings file that its owner
// could not read or write (and that was replaced, so is now this user's)
// gets those rights, its other permissions kept.
void LetTheOwnerReadAndWrite(const std::string& file)
{
    constexpr mode_t kOwnerReadWrite = S_IRUSR | S_IWUSR;
    struct stat status {};
    if (stat(file.c_str(), &status) == 0 && (status.st_mode & kOwnerReadWrite) != kOwnerReadWrite)
        chmod(file.c_str(), (status.st_mode & 07777) | kOwnerReadWrite);
}

// Makes the lines the new content of path, never leaving a partial file.
void ReplaceFile(const std::string& path, const std::vector<std::string>& lines)
{
    const std::string file = WrittenFile(path);
    std::string folder = file;
    PathRemoveFileName(folder);
    if (!folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
    }
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    if (WriteFileReplacing(file, text.data(), text.size()))
        LetTheOwnerReadAndWrite(file);
}

int LeadingNumber(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        value = std::min(value * 10 + (c - '0'), static_cast<long long>(INT_MAX) + 1);
    }
    value = negative ? -value : std::min(value, static_cast<long long>(INT_MAX));
    return static_cast<int>(value);
}

std::optional<std::string> ReadValue(const std::string& path, std::string_view section,
                                     std::string_view key)
{
    const std::vector<std::string> lines = ReadLines(path);
    const KeyPosition position = FindKey(lines, section, key);
    if (!position.line)
        return std::nullopt;
    const std::string& line = lines[*position.line];
    return DecodeValue(std::string_view(line).substr(line.find('=') + 1));
}

// Fixed at start-up, before any other thread runs.
SettingsFile& ProgramSettings()
{
    static SettingsFile settings{""};
    return settings;
}

// Whether what stands at path can be read as a settings file; a path with
// nothing there (nor behind its link) can be written as one.
bool IsUsable(const std::string& path)
{
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        return errno == ENOENT;
    if (!S_ISREG(status.st_mode) || static_cast<std::uint64_t>(status.st_size) > kMaxFileSize)
        return false;
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

}  // namespace

SettingsFile::SettingsFile(std::string path) : m_path(std::move(path)) {}

int SettingsFile::readInt(std::string_view section, std::string_view key, int defaultValue) const
{
    const std::optional<std::string> value = ReadValue(m_path, section, key);
    if (!value || value->empty())
        return defaultValue;
    return LeadingNumber(*value);
}

void SettingsFile::writeInt(std::string_view section, std::string_view key, int value) const
{
    writeString(section, key, std::to_string(value));
}

std::string SettingsFile::readString(std::string_view section, std::string_view key,
                                     std::string_view defaultValue) const
{
    return ReadValue(m_path, section, key).value_or(std::string(defaultValue));
}

void SettingsFile::writeString(std::string_view section, std::string_view key,
                               std::string_view value) const
{
    const std::lock_guard<std::mutex> lock(WriteMutex());
    std::vector<std::string> lines = ReadLines(m_path);
    const KeyPosition position = FindKey(lines, section, key);
    std::string keyLine = std::string(key) + "=" + EncodeValue(value);
    if (position.line) {
        lines[*position.line] = std::move(keyLine);
    } else if (position.insertAfter) {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*position.insertAfter) + 1,
                     std::move(keyLine));
    } else {
        if (!lines.empty() && !Trim(lines.back()).empty())
            lines.emplace_back();
        lines.push_back("[" + std::string(section) + "]");
        lines.push_back(std::move(keyLine));
    }
    ReplaceFile(m_path, lines);
}

std::string SettingsFile::setAsideUnusable() const
{
    if (IsUsable(m_path))
        return {};
    for (int n = 1;; ++n) {
        std::string aside = m_path + ".aside";
        if (n > 1)
            aside += "-" + std::to_string(n);
        if (renameat2(AT_FDCWD, m_path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
            return aside;
        if (errno != EEXIST)
            return {};
    }
}

const SettingsFile& SettingsFile::program()
{
    return ProgramSettings();
}

void SettingsFile::setProgramPath(std::string path)
{
    ProgramSettings() = SettingsFile(std::move(path));
}
