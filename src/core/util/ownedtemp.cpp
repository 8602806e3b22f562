/*
 * Builds names that carry the id of the process and sweeps a folder for entries whose process has
 * ended. NameOwner takes apart what OwnedTempFileName and OwnedFolderPrefix put together, so the
 * shape of a name must change on both sides at once. RemoveStaleOwnedEntries deletes an entry
 * after its name, its user, its process and its kind have passed in turn.
 */
#include "util/ownedtemp.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "util/pathutil.h"

namespace {

constexpr std::string_view kTempFilePrefix = ".quillane-";
constexpr std::string_view kTempFileSuffix = ".tmp";
constexpr std::size_t kTailSize = 6;

bool IsAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsAsciiAlnum(char c)
{
    return IsAsciiDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// "<pid>-<tail>" with a pid of digits and a tail of kTailSize letters and
// digits.
std::optional<pid_t> ParseOwnerAndTail(std::string_view text)
{
    const std::size_t dash = text.find('-');
    // At most 9 digits keep the sum below inside a 32-bit pid_t. "1234-00ab3f" has its dash at 4
    // and must be 4 + 1 + 6 = 11 bytes long.
    if (dash == 0 || dash == std::string_view::npos || dash > 9 ||
        text.size() != dash + 1 + kTailSize)
        return std::nullopt;
    pid_t pid = 0;
    for (const char c : text.substr(0, dash)) {
        if (!IsAsciiDigit(c))
            return std::nullopt;
        pid = pid * 10 + (c - '0');
    }
    for (const char c : text.substr(dash + 1)) {
        if (!IsAsciiAlnum(c))
            return std::nullopt;
    }
    return pid > 0 ? std::optional(pid) : std::nullopt;
}

}  // namespace

std::string OwnedTempFileName(unsigned random)
{
    char tail[16];
    // The mask keeps the tail at 6 digits, the length ParseOwnerAndTail insists on: 0x12345678
    // gives "345678".
    std::snprintf(tail, sizeof tail, "%06x", random & 0xFFFFFFu);
    return std::string(kTempFilePrefix) + std::to_string(getpid()) + "-" + tail +
           std::string(kTempFileSuffix);
}

std::string OwnedFolderPrefix(std::string_view prefix)
{
    return std::string(prefix) + std::to_string(getpid()) + "-";
}

std::optional<pid_t> NameOwner(std::string_view name, std::string_view prefix)
{
    if (prefix.empty()) {
        if (!name.starts_with(kTempFilePrefix) || !name.ends_with(kTempFileSuffix))
            return std::nullopt;
        name.remove_suffix(kTempFileSuffix.size());
        prefix = kTempFilePrefix;
    }
    if (!name.starts_with(prefix))
        return std::nullopt;
    return ParseOwnerAndTail(name.substr(prefix.size()));
}

bool ProcessIsAlive(pid_t pid)
{
    // Signal 0 delivers nothing and only tests the process; EPERM means that it exists but belongs
    // to another user.
    return kill(pid, 0) == 0 || errno == EPERM;
}

int RemoveStaleOwnedEntries(const std::string& folder, std::string_view prefix)
{
    namespace fs = std::filesystem;
    int removed = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string path = entry.path().string();
        const std::optional<pid_t> owner = NameOwner(entry.path().filename().string(), prefix);
        struct stat st {};
        if (!owner || lstat(path.c_str(), &st) != 0 || st.st_uid != geteuid() ||
            ProcessIsAlive(*owner))
            continue;
        const bool wantedKind = prefix.empty() ? S_ISREG(st.st_mode) : S_ISDIR(st.st_mode);
        std::error_code removeError;
        // On failure remove_all returns the largest uintmax_t, which is above 0, so the error code
        // must be tested too.
        if (wantedKind && fs::remove_all(path, removeError) > 0 && !removeError)
            ++removed;
    }
    return removed;
}
