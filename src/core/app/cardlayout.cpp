/*
 * Decides where a save goes and whether it may start, from a list of mounted volumes and the
 * stored settings. Matching a path to its volume serves both the choice of a drive and the check
 * of the card destination, and the free-space test builds on that check. Volumes are handed around
 * as indexes, with -1 for none, so an index is valid only for the list it was found in.
 */
#include "app/cardlayout.h"

#include <algorithm>

#include "app/settingsfile.h"
#include "util/fileutil.h"
#include "util/messagesink.h"
#include "util/pathutil.h"

namespace {

constexpr std::uint64_t kMinimumFreeBytes = 1024000;
constexpr std::string_view kSpaceCaption = " ドライブ、空き容量の確認 ";

// The folder itself when it exists, else its nearest existing parent.
std::string NearestExistingFolder(std::string path)
{
    // Each pass drops one component: with only "/srv" present, "/srv/a/b" is cut back to that
    // folder in two passes. A path used up entirely, or empty from the start, falls back to "/".
    while (!path.empty() && !IsDirectory(path)) {
        StripTrailingSeparators(path);
        PathRemoveFileName(path);
    }
    return path.empty() ? "/" : path;
}

}  // namespace

bool IsCardSaveType(int saveType)
{
    return saveType == kSaveToMemoryStick || saveType == kSaveToSdCard;
}

std::string CardFolder(std::string_view drive, int saveType, int chooseType)
{
    const bool opening = chooseType == kChooseOpeningWallpaper;
    std::string_view folder = "DCIM/HDD_NAVI";
    // The card type matters for opening wallpapers only.
    if (opening)
        folder = saveType == kSaveToSdCard ? "PRIVATE/TORVANE/USR_OPNG" : "MSTOR/USR_OPNG";
    return JoinPath(drive, folder);
}

int ChooseCardVolume(const std::vector<Volume>& volumes, std::string_view exportDrive,
                     std::string_view programPath)
{
    for (std::size_t i = 0; i < volumes.size(); ++i) {
        if (PathFileExists(JoinPath(volumes[i].root, kMemoryStickMarker)))
            return static_cast<int>(i);
    }
    if (!exportDrive.empty()) {
        // JoinPath with an empty name puts the drive in the form the roots have, so that plain
        // equality works.
        const std::string drive = JoinPath(exportDrive, "");
        for (std::size_t i = 0; i < volumes.size(); ++i) {
            if (volumes[i].root == drive)
                return static_cast<int>(i);
        }
    }
    const int programVolume = VolumeHolding(volumes, programPath);
    if (programVolume >= 0)
        return programVolume;
    const auto removable = std::find_if(volumes.begin(), volumes.end(), [](const Volume& volume) {
        return volume.kind == VolumeKind::Removable;
    });
    return removable == volumes.end() ? -1 : static_cast<int>(removable - volumes.begin());
}

int VolumeHolding(const std::vector<Volume>& volumes, std::string_view path)
{
    if (path.empty())
        return -1;
    const std::string folderPath = JoinPath(path, "");
    int best = -1;
    for (std::size_t i = 0; i < volumes.size(); ++i) {
        const std::string& root = volumes[i].root;
        // With roots "/" and "/media/card/", a path under the card matches both, and the longer
        // root wins. Of equal roots the first is kept.
        if (folderPath.starts_with(root) &&
            (best < 0 || root.size() > volumes[static_cast<std::size_t>(best)].root.size()))
            best = static_cast<int>(i);
    }
    return best;
}

bool HasRoomToSave(std::uint64_t freeBytes)
{
    // The limit itself is enough: 1,024,000 passes and 1,023,999 does not.
    return freeBytes >= kMinimumFreeBytes;
}

int CardDestinationVolume(const SettingsFile& settings, const std::vector<Volume>& volumes)
{
    const std::string drive = settings.readString(Setting::ExportDrive);
    const int volume = VolumeHolding(volumes, settings.readString(Setting::ExportMsDirName));
    if (drive.empty() || volume < 0)
        return -1;
    const Volume& holding = volumes[static_cast<std::size_t>(volume)];
    // A folder on a volume mounted inside the chosen drive belongs to that volume's root, not the
    // drive's, and is refused here.
    if (holding.root != JoinPath(drive, "") || holding.system)
        return -1;
    return volume;
}

std::vector<Volume> CardVolumes(std::vector<Volume> volumes)
{
    // Removing volumes shifts the indexes, so those of the result need not fit the list passed in.
    std::erase_if(volumes, [](const Volume& volume) { return volume.system; });
    return volumes;
}

std::string CardFormatNote(const Volume& volume)
{
    // Any format other than these two gets no note.
    const CardFormat format = FormatOf(volume.fileSystem);
    if (format != CardFormat::ExFat && format != CardFormat::Ntfs)
        return {};
    return "このカードは " + FileSystemName(volume.fileSystem) +
           " 形式です。HDDナビによっては FAT 形式のカードしか読めず、壁紙が表示されないことが"
           "あります。";
}

bool CheckSaveSpace(const SettingsFile& settings, const std::vector<Volume>& volumes,
                    MessageSink& sink)
{
    const int saveType = settings.readInt(Setting::SaveType);
    std::string root;
    if (IsCardSaveType(saveType)) {
        // Without a valid card volume root stays empty, which leads to the first error below.
        const int volume = CardDestinationVolume(settings, volumes);
        if (volume >= 0)
            root = volumes[static_cast<std::size_t>(volume)].root;
    } else {
        root = NearestExistingFolder(settings.readString(Setting::ExportPcDirName));
    }
    std::uint64_t total = 0;
    std::uint64_t free = 0;
    if (root.empty() || !GetDiskSpace(root, total, free)) {
        sink.show({std::string(kSpaceCaption),
                   "選択されたドライブが有効でないか、または、正常に認識することができません。　　",
                   MessageIcon::Error, MessageButtons::Ok});
        return false;
    }
    if (!HasRoomToSave(free)) {
        sink.show({std::string(kSpaceCaption),
                   "画像ファイルを保存する為に必要なディスクの空き容量が十分ではありません。　　",
                   MessageIcon::Error, MessageButtons::Ok});
        return false;
    }
    return true;
}
