/*
 * Works on the folders named in the settings file: creates them, empties them, picks one for the
 * work pictures and lists its bitmaps. Making and emptying go key by key through one check that
 * lets only absolute paths pass. No state is kept between calls, so a changed setting counts from
 * the next call on.
 */
#include "app/workfolders.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "app/settingsfile.h"
#include "util/fileutil.h"
#include "util/pathutil.h"

namespace {

// The folder the settings name under key, when it is an absolute path.
std::optional<std::string> AbsoluteFolder(const SettingsFile& settings, const StringSetting& key)
{
    // The test for empty comes first because front() needs at least one character. A relative name
    // such as "work" is refused, as it would resolve against the current directory.
    std::string folder = settings.readString(key);
    if (folder.empty() || folder.front() != '/')
        return std::nullopt;
    return folder;
}

}  // namespace

void MakeWorkFolders(const SettingsFile& settings)
{
    for (const StringSetting& key :
         {Setting::TmpDirName, Setting::EditDirName, Setting::ReSizeDirName,
          Setting::FullSizeDirName, Setting::ViewReSizeDirName, Setting::ViewFullSizeDirName}) {
        if (const std::optional<std::string> folder = AbsoluteFolder(settings, key)) {
            std::error_code ec;
            // With the error_code overload a failure does not throw and the loop goes on to the
            // next folder; an existing folder is no error.
            std::filesystem::create_directories(*folder, ec);
        }
    }
}

void EmptyWorkFolders(const SettingsFile& settings)
{
    for (const StringSetting& key :
         {Setting::ReSizeDirName, Setting::FullSizeDirName, Setting::ViewReSizeDirName,
          Setting::ViewFullSizeDirName, Setting::EditDirName}) {
        const std::optional<std::string> folder = AbsoluteFolder(settings, key);
        // The pattern "*" takes the contents and leaves the folder itself. TmpDirName is not in
        // this list, so the temporary folder keeps its files.
        if (folder && IsDirectory(*folder))
            DeleteTree(JoinPath(*folder, "*"));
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
    // An unreadable folder gives an end iterator through ec, so the loop body does not run. The
    // ending is compared by case: "a.bmp" is listed, "a.BMP" is not.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(ec) && name.ends_with(".bmp"))
            names.push_back(name);
    }
    // Names compare character by character, so "10.bmp" comes before "2.bmp".
    std::sort(names.begin(), names.end());
    return names;
}
