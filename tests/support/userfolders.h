#pragma once

// A user's folders in a temporary home, for the wizard's start-up: the data
// folder, the settings and cache folders, the home folder, and the desktop's
// documents and pictures folders. All but the cache folder are made.

#include <filesystem>

#include "platform/applocations.h"
#include "tempdir.h"

inline AppLocations MakeUserFolders(const TempDir& dir)
{
    AppLocations locations;
    locations.dataFolder = dir.file("data") + "/";
    locations.configFolder = dir.file("config/quillane") + "/";
    locations.cacheFolder = dir.file("cache/quillane") + "/";
    locations.homeFolder = dir.file("home") + "/";
    locations.documentsFolder = dir.file("Documents");
    locations.picturesFolder = dir.file("Pictures");
    for (const std::string& folder :
         {locations.dataFolder, locations.configFolder, locations.homeFolder,
          locations.documentsFolder, locations.picturesFolder})
        std::filesystem::create_directories(folder);
    return locations;
}
