#pragma once

// Names of the temporary files and folders the program leaves while it
// works. Each carries the id of the process that owns it, so that a later
// run can tell what a killed process left behind from what a running one
// still writes, and remove only the former.
//
//   a file written beside its destination   .quillane-<pid>-<6 hex>.tmp
//   a private workspace                      <prefix><pid>-<6 characters>

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

// The name of a new temporary file of this process; random picks its tail.
std::string OwnedTempFileName(unsigned random);

// The start of a workspace folder's name for this process ("quillane-make-"
// gives "quillane-make-1234-"); mkdtemp adds the 6 characters.
std::string OwnedFolderPrefix(std::string_view prefix);

// The process owning a name of the forms above, or nothing when name is not
// exactly of that form. prefix is empty for a temporary file.
std::optional<pid_t> NameOwner(std::string_view name, std::string_view prefix = {});

// True while the process runs (also one of another user).
bool ProcessIsAlive(pid_t pid);

// Removes, in folder, the temporary files (prefix empty) or the workspace
// folders (prefix given) of this user whose owner no longer runs. Links and
// anything else of another kind are left alone. Returns how many went.
int RemoveStaleOwnedEntries(const std::string& folder, std::string_view prefix = {});
