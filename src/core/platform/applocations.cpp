/*
 * Works out the user's folders from environment variables, the executable's path and the desktop's
 * user-dirs.dirs, without creating any of them. The base folders are composed from text alone,
 * while the data folder and the desktop's user folders depend on what exists on disk at the time
 * of the call.
 */
#include "platform/applocations.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "util/fileutil.h"
#include "util/pathutil.h"

namespace {

std::string Env(const char* name)
{
    // An unset variable reads as an empty one, so callers need a single test for both.
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string HomeFolder()
{
    const std::string home = Env("HOME");
    return home.empty() ? "/" : home;
}

// $VARIABLE when set to an absolute path, else ~/fallback; with "/name/".
std::string XdgBaseFolder(const char* variable, const char* fallback, const char* name = "quillane")
{
    // A relative value counts as unset: XDG_CACHE_HOME=cache still leads to ~/.cache/quillane/.
    std::string base = Env(variable);
    if (base.empty() || base.front() != '/')
        base = JoinPath(HomeFolder(), fallback);
    return JoinPath(JoinPath(base, name), "");
}

// A user directory (XDG_DOCUMENTS_DIR, XDG_PICTURES_DIR) as the desktop's
// user-dirs.dirs names it, else its usual place; empty when it does not
// exist or is the home folder itself (the desktop's way of saying "none").
std::string XdgUserFolder(const std::string& configHome, std::string_view key,
                          const char* usualName)
{
    const std::string home = HomeFolder();
    std::string folder = JoinPath(home, usualName);
    // When the file is missing the loop reads nothing and the usual place stands.
    std::ifstream dirs(JoinPath(configHome, "user-dirs.dirs"));
    for (std::string line; std::getline(dirs, line);) {
        // The "=" right after the key keeps a longer name that merely begins with it from
        // matching; the size test before it keeps the index inside the line.
        if (!line.starts_with(key) || line.size() <= key.size() || line[key.size()] != '=')
            continue;
        std::string value = line.substr(key.size() + 1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // With home /home/u, "$HOME/Bilder" loses its first five characters and becomes
        // /home/u/Bilder.
        if (value.starts_with("$HOME"))
            value = home + value.substr(5);
        // There is no break, so the last matching line wins, as it would if a shell read the file.
        folder = value;
    }
    std::error_code ec;
    // equivalent compares the files themselves and not their spelling, so a link to the home
    // folder counts as home too. If the comparison fails it gives false and the folder is kept.
    if (!IsDirectory(folder) || std::filesystem::equivalent(folder, home, ec))
        return {};
    return folder;
}

std::string DataFolderFor(const std::string& executablePath)
{
    std::string exeFolder = executablePath;
    PathRemoveFileName(exeFolder);
    const std::string installed = JoinPath(JoinPath(exeFolder, "../" QUILLANE_INSTALL_DATADIR), "");
    // Only a program in a bin folder looks for installed data, and only when that folder exists;
    // otherwise the executable's own folder is the answer. Resolving the path removes the "..", so
    // /usr/bin/../share becomes /usr/share.
    if (exeFolder.ends_with("/bin/") && IsDirectory(installed)) {
        std::error_code ec;
        const auto canonical = std::filesystem::canonical(installed, ec);
        if (!ec)
            return JoinPath(canonical.string(), "");
    }
    return exeFolder;
}

}  // namespace

AppLocations AppLocations::forExecutable(const std::string& executablePath)
{
    // user-dirs.dirs lies directly in the configuration base, not in the program's subfolder, so
    // the base is worked out here without a name added.
    std::string configHome = Env("XDG_CONFIG_HOME");
    if (configHome.empty() || configHome.front() != '/')
        configHome = JoinPath(HomeFolder(), ".config");

    AppLocations locations;
    locations.dataFolder = DataFolderFor(executablePath);
    locations.configFolder = XdgBaseFolder("XDG_CONFIG_HOME", ".config");
    locations.cacheFolder = XdgBaseFolder("XDG_CACHE_HOME", ".cache");
    locations.thumbnailsFolder = XdgBaseFolder("XDG_CACHE_HOME", ".cache", "thumbnails");
    locations.homeFolder = JoinPath(HomeFolder(), "");
    locations.documentsFolder = XdgUserFolder(configHome, "XDG_DOCUMENTS_DIR", "Documents");
    locations.picturesFolder = XdgUserFolder(configHome, "XDG_PICTURES_DIR", "Pictures");
    locations.desktopFolder = XdgUserFolder(configHome, "XDG_DESKTOP_DIR", "Desktop");
    return locations;
}

std::string AppLocations::currentExecutable()
{
    std::error_code ec;
    // If the link cannot be read the result is an empty string, not an exception.
    return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}
