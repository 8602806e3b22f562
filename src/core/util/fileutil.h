#pragma once

// File and folder operations on native (UTF-8) paths. Only CreateFolderPath
// and CopyFileReport talk to the user, through a MessageSink; the others
// report by their result.

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/messagesink.h"
#include "util/systemerrortext.h"

// Patterns: only the file-name part is a wildcard pattern ("*", "?", "[...]");
// the folder part names one folder, whatever characters it holds.

// True when a file, folder or wildcard pattern matches something.
bool PathExists(const std::string& pathOrPattern);
// True when the regular file opens for reading.
bool FileReadable(const std::string& path);
// Size in bytes; 0 when the regular file cannot be opened.
std::uint64_t FileSize(const std::string& path);
bool IsDirectory(const std::string& path);
bool PathFileExists(const std::string& path);

// Makes the file writable by its owner, keeping its other permissions.
void ClearReadOnly(const std::string& path);
// ClearReadOnly, then delete.
bool DeleteFileForced(const std::string& path);
// Deletes every file (not folder) matching the pattern; not recursive. Always 1.
int DeleteFilesIn(const std::string& pattern);
// Deletes every file and folder tree matching the pattern; links are removed,
// never followed. Always 1.
int DeleteTree(const std::string& pattern);

// Creates the folder named by an absolute path ending in "/", with its
// missing parents. Refuses, silently, a relative path and one holding
// , ; : * " < > | \ or "//" or a blank before a "/". When the folder cannot be
// made it waits 600 ms and tries again, asking Abort, Retry or Ignore after
// every failure. An existing folder counts as made.
bool CreateFolderPath(const std::string& path, MessageSink& sink);

// How CreateFolderPath waits before it tries a folder again: a sleep of the
// delay it is given. Replaced, for the whole program, before anything makes
// folders (tests count the waits instead of sleeping); returns the former way.
using FolderRetryWait = std::function<void(std::chrono::milliseconds)>;
FolderRetryWait SetFolderRetryWait(FolderRetryWait wait);

// Copies source to destination without ever leaving a partial destination:
// the copy is written beside it under a temporary name, synced, and renamed
// over it, and the folder is synced after the rename, so that the copy is on
// the medium when this returns. The copy has the permissions of the file it
// replaces, else of its source, where the file system keeps permissions (a
// FAT card keeps none, and that is no failure). With failIfExists an
// existing destination is an error. Failures are reported with displayName
// and the system's reason.
bool CopyFileReport(const std::string& source, const std::string& destination,
                    std::string_view displayName, bool failIfExists, MessageSink& sink);

// CopyFileReport without the report: false with errno set when it fails
// (EEXIST: failIfExists and a file of that name is there, also one that
// appeared while the copy was made; EISDIR: a folder of that name is there).
// When only the folder's sync after the rename fails, the complete copy is in
// place and errno tells why the folder could not be synced.
bool CopyFileAtomic(const std::string& source, const std::string& destination, bool failIfExists);

// Opens a regular file for reading (close-on-exec) and returns its
// descriptor; -1 with errno set for anything else. A named pipe or a device
// is refused without waiting for a writer or a medium.
int OpenRegularFile(const std::string& path);

// The whole content of a regular file of at most maxSize bytes; nothing when it
// cannot be read or is larger.
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path,
                                                       std::uint64_t maxSize);

// Writes all of data to the descriptor, going on after interruptions. False
// with errno set when a write fails.
bool WriteAll(int fd, const void* data, std::size_t size);

// Creates a new empty file beside destination under a hidden temporary name
// that names this process (OwnedTempFileName), for a write that is renamed
// over destination once it is complete. Returns
// the descriptor, open for writing, and sets tempPath; -1 with errno set when
// the folder takes no new file.
int CreateTempBeside(const std::string& destination, mode_t mode, std::string& tempPath);

// Makes data the complete new content of path without ever leaving a partial
// file: written beside it, then renamed over it; a replaced file keeps its
// permissions where the file system keeps any. On failure (errno set) an old
// file at path is untouched and nothing is left behind.
bool WriteFileReplacing(const std::string& path, const void* data, std::size_t size);

// The message of a file that could not be written: the system's reason and
// the file's display name.
Message FileWriteErrorMessage(int error, std::string_view displayName);

// Size and free bytes of the volume holding path (all free blocks, also
// those reserved from ordinary users). Both 0 when the query fails.
bool GetDiskSpace(const std::string& path, std::uint64_t& total, std::uint64_t& free);

// The kind of operating system: 10, a current system.
int GetOsKind();
// The version compiled into this program, for its own executable; false for
// any other file.
bool GetFileVersion(const std::string& modulePath, std::uint16_t parts[4]);
// True: the current desktop's folder chooser is always available.
bool ShellIsModern();
