/*
 * Ties a temporary folder to the life of an object: the constructor makes it, path() and folder()
 * name places in it, and the destructor deletes it with its content.
 */
#include "cli/privateworkspace.h"

#include <stdlib.h>

#include <filesystem>

#include "util/ownedtemp.h"
#include "util/pathutil.h"

namespace fs = std::filesystem;

PrivateWorkspace::PrivateWorkspace(std::string_view purpose)
{
    std::error_code ec;
    const fs::path temp = fs::temp_directory_path(ec);
    if (ec)
        return;
    const std::string prefix = "quillane-" + std::string(purpose) + "-";
    RemoveStaleOwnedEntries(temp.string(), prefix);
    // mkdtemp replaces the X's in this string with the name it made. On failure m_root stays
    // empty, which ok() reports.
    std::string pattern = (temp / (OwnedFolderPrefix(prefix) + "XXXXXX")).string();
    if (mkdtemp(pattern.data()) != nullptr)
        m_root = pattern;
}

PrivateWorkspace::~PrivateWorkspace()
{
    std::error_code ec;
    if (!m_root.empty())
        fs::remove_all(m_root, ec);
}

std::string PrivateWorkspace::path(std::string_view name) const
{
    return JoinPath(m_root, name);
}

std::string PrivateWorkspace::folder(std::string_view name) const
{
    const std::string folder = path(name);
    std::error_code ec;
    fs::create_directories(folder, ec);
    return folder;
}
