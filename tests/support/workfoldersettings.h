#pragma once

// The work folders a conversion fills, for tests: each made under a root
// folder and its path written into the settings, as the wizard's start does
// with the desktop's cache folder. All five unless told which.

#include <filesystem>
#include <initializer_list>
#include <string>

#include "app/settingkeys.h"
#include "app/settingsfile.h"

struct WorkFolder {
    StringSetting key;
    const char* name;
};

inline constexpr WorkFolder kEditFolder{Setting::EditDirName, "Edit"};
inline constexpr WorkFolder kReSizeFolder{Setting::ReSizeDirName, "ReSize"};
inline constexpr WorkFolder kFullSizeFolder{Setting::FullSizeDirName, "FullSize"};
inline constexpr WorkFolder kViewReSizeFolder{Setting::ViewReSizeDirName, "View_ReSize"};
inline constexpr WorkFolder kViewFullSizeFolder{Setting::ViewFullSizeDirName, "View_FullSize"};

inline void UseWorkFolders(const SettingsFile& settings, const std::filesystem::path& root,
                           std::initializer_list<WorkFolder> folders = {
                               kEditFolder, kReSizeFolder, kFullSizeFolder, kViewReSizeFolder,
                               kViewFullSizeFolder})
{
    for (const WorkFolder& folder : folders) {
        const std::filesystem::path path = root / folder.name;
        std::filesystem::create_directories(path);
        settings.writeString(folder.key, path.string());
    }
}
