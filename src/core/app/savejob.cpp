#include "app/savejob.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "app/cardlayout.h"
#include "app/progresssink.h"
#include "app/savenamerules.h"
#include "app/settingsfile.h"
#include "app/workfolders.h"
#include "imaging/copgjpeg.h"
#include "pages/wallpaperproduction.h"
#include "util/fileutil.h"
#include "util/messagesink.h"
#include "util/ownedtemp.h"
#include "util/pathutil.h"
#include "util/systemerrortext.h"
#include "util/volumesync.h"

namespace {

constexpr const char* kRecheckCaption = " フォルダの再確認 ";
constexpr const char* kFolderMissing =
    "選択されたフォルダが認識できないか、または、存在しません。　　";
constexpr const char* kFolderNotMade =
    "選択されたフォルダが認識できないか、または、作成できません。　　";
constexpr const char* kNotProducedCaption = "　壁紙の作成エラー　";
constexpr const char* kNotProducedText =
    "　この画像から壁紙を作成できませんでした。　　\n"
    "　変換した画像が読めないか、作業用のフォルダに書き込めません。　\n\n"
    "　ファイル名：";

constexpr const char* kFolderNotWritable =
    "選択されたフォルダにファイルを書き込むことができません。　　\n\n　";

void ShowError(MessageSink& sink, const char* caption, const std::string& text)
{
    sink.show({caption, text, MessageIcon::Error, MessageButtons::Ok});
}

// Whether folder takes a new file: one is made there and removed again.
// 0, or the errno value that refused it.
int WritingError(const std::string& folder)
{
    std::string probe;
    const int fd = CreateTempBeside(JoinPath(folder, "probe"), 0600, probe);
    if (fd < 0)
        return errno;
    close(fd);
    unlink(probe.c_str());
    return 0;
}

// The folder nearest to folder that exists: itself, or the first of its
// parents; empty when none does.
std::string NearestFolder(std::string folder)
{
    while (!folder.empty() && !IsDirectory(folder)) {
        const std::string child = folder;
        PathRemoveFileName(folder);
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        if (folder == child)
            return {};
    }
    return folder;
}

// The save's work pictures: those of names that lie in the work folder, in
// the folder listing's order.
std::vector<std::string> PicturesToSave(const std::string& folder,
                                        const std::vector<std::string>& names)
{
    std::vector<std::string> pictures = ListWorkPictures(folder);
    std::erase_if(pictures, [&names](const std::string& picture) {
        return std::find(names.begin(), names.end(), picture) == names.end();
    });
    return pictures;
}

}  // namespace

bool CheckDestinationWritable(const SettingsFile& settings, MessageSink& sink)
{
    const bool card = IsCardSaveType(settings.readInt(Setting::SaveType));
    const std::string destination =
        settings.readString(card ? Setting::ExportMsDirName : Setting::ExportPcDirName);
    std::string folder = NearestFolder(destination);
    // A folder not made yet is tried on the card it will be made on; a
    // missing PC folder is the save's to report.
    if (folder != destination &&
        (!card || !JoinPath(folder, "").starts_with(settings.readString(Setting::ExportDrive))))
        return true;
    if (folder.empty())
        return true;
    const int error = WritingError(folder);
    if (error == 0)
        return true;
    ShowError(
        sink, kRecheckCaption,
        kFolderNotWritable + SystemErrorText(error) + "　\n\n　フォルダ：" + destination + "　");
    return false;
}

SaveJob::SaveJob(CBQEffect& engine, COpgJpeg& container, const SettingsFile& settings,
                 SaveQuestions& questions, MessageSink& sink)
    : m_engine(engine),
      m_container(container),
      m_settings(settings),
      m_questions(questions),
      m_sink(sink)
{
}

// The source folder must exist; a card folder is made when missing, a PC
// folder must exist. The destination folder is returned in destination.
bool SaveJob::checkFolders(const std::string& source, std::string& destination) const
{
    if (!IsDirectory(source)) {
        ShowError(m_sink, kRecheckCaption, kFolderMissing);
        return false;
    }
    const int saveType = m_settings.readInt(Setting::SaveType);
    if (IsCardSaveType(saveType)) {
        destination = m_settings.readString(Setting::ExportMsDirName);
        if (!IsDirectory(destination) && !CreateFolderPath(JoinPath(destination, ""), m_sink)) {
            ShowError(m_sink, kRecheckCaption, kFolderNotMade);
            return false;
        }
    } else {
        destination = m_settings.readString(Setting::ExportPcDirName);
        if (!IsDirectory(destination)) {
            ShowError(m_sink, kRecheckCaption, kFolderMissing);
            return false;
        }
    }
    // A read-only card or folder is said once, before any picture.
    return CheckDestinationWritable(m_settings, m_sink);
}

SaveResult SaveJob::run(const std::vector<std::string>& workNames, int convertCount,
                        ProgressSink& progress)
{
    m_written.clear();
    m_outcomes.clear();
    if (convertCount == 0)
        return SaveResult::NothingSaved;

    const std::string inportDirName = m_settings.readString(Setting::InportDirName);
    std::string destination;
    if (!checkFolders(inportDirName, destination))
        return SaveResult::DestinationRefused;
    // What a save that was killed left half-written in the destination.
    RemoveStaleOwnedEntries(destination);
    VolumeSync volume(destination);

    const std::string source = WorkPictureFolder(m_settings);
    const int chooseType = m_settings.readInt(Setting::ChooseType);
    const std::vector<std::string> workPictures = PicturesToSave(source, workNames);
    if (workPictures.empty())
        return SaveResult::NothingSaved;

    progress.setDescription(inportDirName + "　から　" + destination + "　へ　　");
    const int count = static_cast<int>(workPictures.size());
    progress.setRange(count);
    SaveNameRules names(m_settings, m_questions, m_sink, m_charset);
    names.keepUntouched(m_kept);
    for (int i = 0; i < count; ++i) {
        if (progress.isCancelled())
            break;
        progress.setPosition(i);
        const std::string& workName = workPictures[static_cast<std::size_t>(i)];
        m_settings.writeString(Setting::ExportingFileName, workName);
        progress.setFileName(DisplayName(workName, chooseType));
        std::optional<std::string> path = names.destinationPath(workName, destination, chooseType);
        if (!path)
            break;
        const OverwriteResult decision = names.checkOverwrite(*path);
        if (decision == OverwriteResult::Skip) {
            m_outcomes.push_back({workName, PictureResult::Skipped, *path});
            continue;
        }
        const PictureResult result = savePicture(JoinPath(source, workName), *path, decision,
                                                 chooseType == kChooseOpeningWallpaper, names);
        m_outcomes.push_back({workName, result, *path});
        if (result == PictureResult::Written) {
            names.recordWritten(*path);
            m_written.push_back(*path);
        }
    }
    if (!m_written.empty())
        syncDestination(volume, destination);
    progress.setPosition(convertCount);
    return m_written.empty() ? SaveResult::NothingSaved : SaveResult::Saved;
}

// The save ends only when its files are on the medium, so that a card can
// be taken out once the wizard or the command says it is done. Should the
// file system report that something written was lost, no wallpaper of this
// save counts as written.
void SaveJob::syncDestination(VolumeSync& volume, const std::string& destination)
{
    if (volume.sync())
        return;
    m_sink.show(FileWriteErrorMessage(errno, destination));
    for (PictureOutcome& outcome : m_outcomes) {
        if (outcome.result == PictureResult::Written)
            outcome.result = PictureResult::NotWritten;
    }
    m_written.clear();
}

void SaveJob::setBeforeCopy(std::function<void(const std::string&)> hook)
{
    m_beforeCopy = std::move(hook);
}

// Produces the wallpaper of one work picture and writes it to destination.
PictureResult SaveJob::savePicture(const std::string& workPicture, std::string& destination,
                                   OverwriteResult decision, bool opening,
                                   SaveNameRules& names) const
{
    const WallpaperProduction production(m_engine, editFolder(),
                                         m_settings.readString(Setting::CurDirName));
    const std::optional<std::string> made = opening
                                                ? production.produceOpeningWallpaper(workPicture)
                                                : production.produceUserWallpaper(workPicture);
    if (!made) {
        reportNotProduced(workPicture);
        return PictureResult::NotProduced;
    }
    return writeWallpaper(*made, destination, decision, opening, names);
}

// The finished wallpaper is copied into the destination, which it replaces
// only where the user approved that; a file of that name that appeared after
// the check meets the overwrite question instead of being destroyed.
PictureResult SaveJob::writeWallpaper(const std::string& picture, std::string& destination,
                                      OverwriteResult decision, bool opening,
                                      SaveNameRules& names) const
{
    for (;;) {
        const std::string fileName = destination.substr(PathFileName(destination));
        const std::optional<std::string> finished =
            opening ? makeContainer(picture, fileName) : std::optional(picture);
        if (!finished)
            return PictureResult::NotWritten;
        if (m_beforeCopy)
            m_beforeCopy(destination);
        const bool copied =
            CopyFileAtomic(*finished, destination, decision != OverwriteResult::Replace);
        const int error = errno;
        if (opening)
            unlink(finished->c_str());
        if (copied)
            return PictureResult::Written;
        if (error == EEXIST && decision == OverwriteResult::Write) {
            const std::string checked = destination;
            decision = names.checkOverwrite(destination);
            if (decision == OverwriteResult::Skip)
                return PictureResult::Skipped;
            if (decision == OverwriteResult::Replace || destination != checked)
                continue;
        }
        m_sink.show(FileWriteErrorMessage(error, fileName));
        return PictureResult::NotWritten;
    }
}

// The opening container for the picture, made in the edit folder under the
// name it will have, since its header carries that name.
std::optional<std::string> SaveJob::makeContainer(const std::string& jpeg,
                                                  const std::string& fileName) const
{
    const std::string container = JoinPath(editFolder(), fileName);
    errno = 0;
    if (m_container.MakeContainer(jpeg, container) == 1)
        return container;
    m_sink.show(FileWriteErrorMessage(errno != 0 ? errno : EIO, fileName));
    return std::nullopt;
}

std::string SaveJob::editFolder() const
{
    return m_settings.readString(Setting::EditDirName);
}

// A wallpaper that could not be made is named, so that no picture goes
// missing without a word: the picture as the user chose it (photo.jpg).
void SaveJob::reportNotProduced(const std::string& workPicture) const
{
    std::string picture = workPicture.substr(PathFileName(workPicture));
    PathRemoveExtension(picture);
    ShowError(m_sink, kNotProducedCaption, kNotProducedText + picture + "　");
}
