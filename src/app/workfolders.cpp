/*
 * Creates the folders the settings name, picks the work picture folder that matches the size type,
 * and lists the bitmaps in a folder.
 */
#include "app/workfolders.h"

#include <algorithm>
#include <filesystem>

#include "app/settingsfile.h"

void MakeWorkFolders(const SettingsFile& settings)
{
    for (const StringSetting& key :
         {Setting::TmpDirName, Setting::EditDirName, Setting::ReSizeDirName,
          Setting::FullSizeDirName, Setting::ViewReSizeDirName, Setting::ViewFullSizeDirName}) {
        const std::string folder = settings.readString(key);
        // Testing for empty first keeps front() valid; the slash test keeps a relative name from
        // making folders under the current directory.
        if (folder.empty() || folder.front() != '/')
            continue;
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
    }
}

std::string WorkPictureFolder(const SettingsFile& settings)
{
    const bool stretched = settings.readInt(Setting::SizeType) == kSizeStretch;
    return settings.readString(stretched ? Setting::FullSizeDirName : Setting::ReSizeDirName);
}

std::vector<std::string> ListWorkPictures(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    // With ec, a folder that cannot be opened gives an empty list instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(ec) && name.ends_with(".bmp"))
            names.push_back(name);
    }
    // Directory order is unspecified. Sorting compares characters, so "10.bmp" comes before
    // "2.bmp".
    std::sort(names.begin(), names.end());
    return names;
}
