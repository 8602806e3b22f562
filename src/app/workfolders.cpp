#include "app/workfolders.h"

#include <filesystem>

#include "app/settingsfile.h"

void MakeWorkFolders(const SettingsFile& settings)
{
    for (const StringSetting& key :
         {Setting::TmpDirName, Setting::EditDirName, Setting::ReSizeDirName,
          Setting::FullSizeDirName, Setting::ViewReSizeDirName, Setting::ViewFullSizeDirName}) {
        const std::string folder = settings.readString(key);
        if (folder.empty() || folder.front() != '/')
            continue;
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
    }
}
