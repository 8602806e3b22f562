/*
 * Copies, reads, writes, creates and deletes files and folders through POSIX calls. New content
 * goes into a temporary file made by CreateTempBeside in the destination's folder and gets its
 * final name by a rename, so that a reader finds the old file or the complete new one. Wildcard
 * operations collect their matches with MatchingEntries before acting on them. Since close and
 * unlink may overwrite errno, failure paths save it before cleaning up and restore it afterwards.
 * The wait between folder attempts and the counter behind temporary names are shared by the whole
 * program.
 */
#include "util/fileutil.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "util/messagesink.h"
#include "util/ownedtemp.h"
#include "util/pathutil.h"

namespace {

// The entries of a folder whose names match the file-name part of pattern,
// dot files included, "." and ".." excluded. The folder part is taken as it
// stands: a folder whose name holds "[", "*" or "?" is that folder, never a
// pattern matching its siblings.
std::vector<std::string> MatchingEntries(const std::string& pattern)
{
    // For "/a[1]/b*" the folder is "/a[1]/" and only "b*" goes to fnmatch. The folder keeps its
    // slash, so an entry name can be appended to it directly.
    const std::size_t nameStart = PathFileName(pattern);
    const std::string folder = pattern.substr(0, nameStart);
    const std::string namePattern = pattern.substr(nameStart);
    std::vector<std::string> matches;
    DIR* listing = opendir(folder.empty() ? "." : folder.c_str());
    if (listing == nullptr)
        return matches;
    while (const dirent* entry = readdir(listing)) {
        const std::string_view name = entry->d_name;
        // Without the FNM_PERIOD flag, "*" matches a leading dot too, which is why "." and ".."
        // need their own test.
        if (name != "." && name != ".." && fnmatch(namePattern.c_str(), entry->d_name, 0) == 0)
            matches.push_back(folder + entry->d_name);
    }
    closedir(listing);
    return matches;
}

// Removes the entry name of the folder open as parent; a folder is emptied
// first. Links are removed, never followed, also when a folder is swapped
// for one while it is being emptied.
void RemoveEntryAt(int parent, const char* name)
{
    struct stat st {};
    if (fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    if (!S_ISDIR(st.st_mode)) {
        unlinkat(parent, name, 0);
        return;
    }
    // O_NOFOLLOW makes the open fail on a link put here since the fstatat, so the walk does not
    // enter the link's target.
    const int folder = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder >= 0) {
        // Removing entries takes write and search permission on the folder itself. The change goes
        // through the descriptor, so it reaches the very folder that is about to be emptied.
        fchmod(folder, (st.st_mode & 07777) | S_IRWXU);
        // On success the listing owns the descriptor and closedir closes it; only when fdopendir
        // fails is it closed by hand.
        if (DIR* listing = fdopendir(folder)) {
            while (const dirent* entry = readdir(listing)) {
                const std::string_view entryName = entry->d_name;
                // Going down by descriptor instead of by a joined path keeps the walk in the
                // opened folder, even if a folder further up is renamed meanwhile.
                if (entryName != "." && entryName != "..")
                    RemoveEntryAt(dirfd(listing), entry->d_name);
            }
            closedir(listing);
        } else {
            close(folder);
        }
    }
    // This succeeds only on an empty folder: when an entry could not be removed, the folders above
    // it stay as well, without a report.
    unlinkat(parent, name, AT_REMOVEDIR);
}

// A link to a folder is not a real directory here, so DeleteFilesIn removes the link like a file.
// IsDirectory, by contrast, follows links.
bool IsRealDirectory(const std::string& path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Creating the same folder twice is not a failure.
bool MakeFolder(const std::string& path)
{
    // EEXIST also comes back when a plain file has the name, so IsDirectory has the last word; it
    // accepts a link to a folder.
    return mkdir(path.c_str(), 0777) == 0 || (errno == EEXIST && IsDirectory(path));
}

constexpr std::chrono::milliseconds kFolderRetryDelay{600};

// Returns a reference to the one stored wait, which SetFolderRetryWait exchanges in place. No lock
// guards it, so it has to be replaced before other threads create folders.
FolderRetryWait& RetryWait()
{
    static FolderRetryWait wait = [](std::chrono::milliseconds delay) {
        std::this_thread::sleep_for(delay);
    };
    return wait;
}

// Tests the text alone, without touching the disk. "/a /b/" is refused for the blank before a
// slash, while "/a b/" passes.
bool IsRefusedFolderPath(std::string_view path)
{
    constexpr std::string_view forbidden = ",;:*\"<>|\\";
    return path.empty() || path.front() != '/' ||
           path.find_first_of(forbidden) != std::string_view::npos ||
           path.find("//") != std::string_view::npos || path.find(" /") != std::string_view::npos;
}

MessageAnswer ReportFolderFailure(const std::string& folder, int error, MessageSink& sink)
{
    return sink.show({"　フォルダの作成に失敗しました。　",
                      "　" + SystemErrorText(error) + "　　\n\n　フォルダ名：" + folder + "　",
                      MessageIcon::Error, MessageButtons::AbortRetryIgnore});
}

// Copies from both descriptors' current positions until read returns 0, the end of the file. On
// false, errno is that of the failed read or write, which CopyFileAtomic relies on.
bool CopyContents(int from, int to)
{
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t got = read(from, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got == 0;
        if (!WriteAll(to, buffer.data(), static_cast<std::size_t>(got)))
            return false;
    }
}

// Gives the open file its permissions where the file system keeps any. A
// FAT card holds none: user-space drivers answer ENOSYS, the kernel's
// EPERM, others ENOTSUP; the file's bytes are what counts there.
bool SetModeWhereKept(int fd, mode_t mode)
{
    if (fchmod(fd, mode) == 0)
        return true;
    return errno == ENOSYS || errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP;
}

// Makes a rename into folder durable: the folder's new entry is written to
// the medium, where a card taken out right after the save would otherwise
// lack it. A file system that cannot sync a folder has nothing to wait for.
bool SyncFolder(const std::string& folder)
{
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
    // The result is already decided; errno is carried past close because CopyFileAtomic hands it
    // on to its caller.
    const int error = errno;
    close(fd);
    errno = error;
    return synced;
}

// The permissions of the copy: those of the file it replaces, else those of
// its source.
mode_t CopyMode(const std::string& destination, bool replacing, const struct stat& source)
{
    struct stat replaced {};
    // A link at the destination is not followed: the rename will replace the link itself, so its
    // target's permissions do not matter and the source's are used.
    if (replacing && lstat(destination.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode))
        return replaced.st_mode & 0777;
    return source.st_mode & 0777;
}

// Moves the finished copy into place, refusing to replace an existing file
// when asked to. Falls back to a plain test where the file system cannot
// rename without replacing.
bool MoveIntoPlace(const std::string& temp, const std::string& destination, bool failIfExists)
{
    if (!failIfExists)
        return rename(temp.c_str(), destination.c_str()) == 0;
    if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // These two errors mean that the flag is not supported here. Others, EEXIST among them, are
    // final and must not reach the plain rename, which would replace the file.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (PathFileExists(destination)) {
        errno = EEXIST;
        return false;
    }
    return rename(temp.c_str(), destination.c_str()) == 0;
}

}  // namespace

bool CopyFileAtomic(const std::string& source, const std::string& destination, bool failIfExists)
{
    // Spares the copying when the name is already taken. A file that appears later is met by
    // MoveIntoPlace.
    if (failIfExists && PathFileExists(destination)) {
        errno = IsDirectory(destination) ? EISDIR : EEXIST;
        return false;
    }
    const int from = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0)
        return false;
    struct stat st {};
    if (fstat(from, &st) != 0 || S_ISDIR(st.st_mode)) {
        const int error = S_ISDIR(st.st_mode) ? EISDIR : errno;
        close(from);
        errno = error;
        return false;
    }

    std::string temp;
    // The copy starts readable by its owner only and gets its real permissions once the content is
    // complete. It lies beside the destination because rename cannot cross file systems.
    const int to = CreateTempBeside(destination, 0600, temp);
    if (to < 0) {
        const int error = errno;
        close(from);
        errno = error;
        return false;
    }
    // The order matters: content and permissions come before fsync, and fsync before the rename,
    // so that the final name does not point to data still unwritten.
    bool ok = CopyContents(from, to) &&
              SetModeWhereKept(to, CopyMode(destination, !failIfExists, st)) && fsync(to) == 0;
    int error = errno;
    close(from);
    // Some file systems report a failed write only at close, so its result counts. An earlier
    // error is kept in preference to this one.
    if (close(to) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && MoveIntoPlace(temp, destination, failIfExists)) {
        std::string folder = destination;
        PathRemoveFileName(folder);
        // The temporary name is gone after the rename, so a failed sync returns false without any
        // cleanup.
        return SyncFolder(folder);
    }
    // With ok still true, it was the rename that failed and errno is fresh; otherwise the error
    // saved earlier is the cause.
    error = ok ? errno : error;
    unlink(temp.c_str());
    errno = error;
    return false;
}

int OpenRegularFile(const std::string& path)
{
    // Without O_NONBLOCK, opening a named pipe waits for a writer.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    // A folder opens for reading without an error, so the type has to be checked here; zero stands
    // for a regular file.
    int error = fstat(fd, &st) != 0   ? errno
                : S_ISDIR(st.st_mode) ? EISDIR
                : S_ISREG(st.st_mode) ? 0
                                      : EINVAL;
    // O_NONBLOCK served only the open; callers get an ordinary blocking descriptor.
    if (error == 0 && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        error = errno;
    if (error == 0)
        return fd;
    close(fd);
    errno = error;
    return -1;
}

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path,
                                                       std::uint64_t maxSize)
{
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    std::optional<std::vector<std::uint8_t>> bytes;
    // The limit is checked before memory is taken. Exactly the size found here is read, so bytes
    // appended later are left out, and an empty file gives an empty vector rather than nullopt.
    if (fstat(fd, &st) == 0 && static_cast<std::uint64_t>(st.st_size) <= maxSize) {
        bytes.emplace(static_cast<std::size_t>(st.st_size));
        std::size_t done = 0;
        while (done < bytes->size()) {
            const ssize_t got = read(fd, bytes->data() + done, bytes->size() - done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += static_cast<std::size_t>(got);
        }
        if (done != bytes->size())
            bytes.reset();  // the file shrank or failed while it was read
    }
    close(fd);
    return bytes;
}

bool WriteAll(int fd, const void* data, std::size_t size)
{
    const auto* next = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = write(fd, next, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A write may take only part of the data: if 4096 of 10000 bytes are written, the next
        // round goes on with the remaining 5904.
        next += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// The process's file-creation mask, read without changing it for good.
mode_t CurrentUmask()
{
    // The mask can be read only by setting another one. The static limits this to the first call,
    // so later changes of the mask go unnoticed.
    static const mode_t mask = [] {
        const mode_t current = umask(022);
        umask(current);
        return current;
    }();
    return mask;
}

int CreateTempBeside(const std::string& destination, mode_t mode, std::string& tempPath)
{
    std::string folder = destination;
    PathRemoveFileName(folder);
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = JoinPath(folder.empty() ? "." : folder, OwnedTempFileName(random() ^ counter++));
        // O_EXCL refuses a name that exists, even as a link. Such a collision leads to another
        // name, up to 100 times; other errors end the search at once.
        const int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool WriteFileReplacing(const std::string& path, const void* data, std::size_t size)
{
    // A replaced file keeps its permissions; a new one gets the usual ones.
    struct stat st {};
    const mode_t mode = stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0666 & ~CurrentUmask();
    std::string temp;
    const int fd = CreateTempBeside(path, mode, temp);
    if (fd < 0)
        return false;
    // The mask applies to open but not to fchmod: an old file with 0666 under mask 022 gives a
    // temporary file with 0644, and this step restores 0666.
    bool ok = WriteAll(fd, data, size) && SetModeWhereKept(fd, mode);
    int error = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && rename(temp.c_str(), path.c_str()) == 0)
        return true;
    error = ok ? errno : error;
    unlink(temp.c_str());
    errno = error;
    return false;
}

bool PathExists(const std::string& pathOrPattern)
{
    // The literal name comes first, because a file called "a[1].txt" does not match itself as a
    // pattern, which stands for "a1.txt".
    return PathFileExists(pathOrPattern) || !MatchingEntries(pathOrPattern).empty();
}

bool FileReadable(const std::string& path)
{
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

std::uint64_t FileSize(const std::string& path)
{
    // The result 0 can mean an empty file as well as one that cannot be opened.
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return 0;
    struct stat st {};
    const std::uint64_t size = fstat(fd, &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    close(fd);
    return size;
}

bool IsDirectory(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PathFileExists(const std::string& path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

void ClearReadOnly(const std::string& path)
{
    struct stat st {};
    // chmod follows links, so a link is passed over to leave its target's permissions alone.
    if (lstat(path.c_str(), &st) == 0 && !S_ISLNK(st.st_mode))
        chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR);
}

bool DeleteFileForced(const std::string& path)
{
    ClearReadOnly(path);
    return unlink(path.c_str()) == 0;
}

int DeleteFilesIn(const std::string& pattern)
{
    for (const std::string& path : MatchingEntries(pattern)) {
        if (!IsRealDirectory(path))
            DeleteFileForced(path);
    }
    return 1;
}

int DeleteTree(const std::string& pattern)
{
    // AT_FDCWD makes the matched path resolve as usual; below it, RemoveEntryAt works relative to
    // the folders it opened.
    for (const std::string& path : MatchingEntries(pattern))
        RemoveEntryAt(AT_FDCWD, path.c_str());
    return 1;
}

FolderRetryWait SetFolderRetryWait(FolderRetryWait wait)
{
    return std::exchange(RetryWait(), std::move(wait));
}

bool CreateFolderPath(const std::string& path, MessageSink& sink)
{
    if (IsRefusedFolderPath(path))
        return false;
    const std::size_t sep = path.rfind('/');
    // Only what precedes the last slash is made: "/a/b/" makes "/a/b", and the call below with
    // "/a/b" makes "/a". The first slash guarantees that rfind finds one.
    std::string folder = path.substr(0, sep);
    if (folder.empty())
        return false;  // the root itself: nothing to make
    if (MakeFolder(folder))
        return true;

    // The result is not needed, since the next attempt shows whether the parents are there. With
    // only "/" present, "/a/b/c/" makes "/a" at once, then "/a/b" and "/a/b/c" after a wait of 600
    // ms each.
    CreateFolderPath(folder, sink);
    for (;;) {
        RetryWait()(kFolderRetryDelay);
        if (MakeFolder(folder))
            return true;
        // Abort and Ignore have the same effect: both give up this folder and return false.
        if (ReportFolderFailure(folder, errno, sink) != MessageAnswer::Retry)
            return false;
    }
}

bool CopyFileReport(const std::string& source, const std::string& destination,
                    std::string_view displayName, bool failIfExists, MessageSink& sink)
{
    if (CopyFileAtomic(source, destination, failIfExists))
        return true;
    sink.show(FileWriteErrorMessage(errno, displayName));
    return false;
}

Message FileWriteErrorMessage(int error, std::string_view displayName)
{
    return {
        "　ファイル書き込みエラー　",
        "　" + SystemErrorText(error) + "　　\n\n　ファイル名：" + std::string(displayName) + "　",
        MessageIcon::Error, MessageButtons::Ok};
}

bool GetDiskSpace(const std::string& path, std::uint64_t& total, std::uint64_t& free)
{
    struct statvfs vfs {};
    if (statvfs(JoinPath(path, "").c_str(), &vfs) != 0) {
        total = free = 0;
        return false;
    }
    // Block counts are in units of f_frsize, not f_bsize. The cast comes first so that the product
    // is 64 bits wide: 1000 blocks of 4096 bytes give 4096000.
    total = static_cast<std::uint64_t>(vfs.f_blocks) * vfs.f_frsize;
    free = static_cast<std::uint64_t>(vfs.f_bfree) * vfs.f_frsize;
    return true;
}

int GetOsKind()
{
    return 10;
}

bool GetFileVersion(const std::string& modulePath, std::uint16_t parts[4])
{
    std::error_code ec;
    const auto self = std::filesystem::canonical("/proc/self/exe", ec);
    // Both paths are resolved through their links, so a link to the running program counts as the
    // program. On false, parts is left untouched.
    if (ec || std::filesystem::canonical(modulePath, ec) != self || ec)
        return false;
    parts[0] = QUILLANE_VERSION_MAJOR;
    parts[1] = QUILLANE_VERSION_MINOR;
    parts[2] = QUILLANE_VERSION_PATCH;
    parts[3] = 0;
    return true;
}

bool ShellIsModern()
{
    return true;
}
