#pragma once

// Where the program's files live for the current user:
// - the data folder (frames, stamps, the manual): the executable's own folder
//   in a build tree, <prefix>/share/quillane/ when installed;
// - the settings folder: $XDG_CONFIG_HOME/quillane (default ~/.config/quillane);
// - the cache folder that holds the work folders: $XDG_CACHE_HOME/quillane
//   (default ~/.cache/quillane);
// - the user's home folder;
// - the desktop's documents and pictures folders, from the XDG user
//   directories; empty when the desktop names none that exists.
// Every folder ends in "/".

#include <string>

struct AppLocations {
    std::string dataFolder;
    std::string configFolder;
    std::string cacheFolder;
    // The desktop's thumbnail cache, shared with the file managers:
    // $XDG_CACHE_HOME/thumbnails (default ~/.cache/thumbnails).
    std::string thumbnailsFolder;
    std::string homeFolder;
    std::string documentsFolder;
    std::string picturesFolder;
    // The desktop folder (XDG_DESKTOP_DIR), a root of the folder tree.
    std::string desktopFolder;

    // The locations for the program at executablePath, run by this user.
    static AppLocations forExecutable(const std::string& executablePath);
    // The full path of the running executable.
    static std::string currentExecutable();
};
