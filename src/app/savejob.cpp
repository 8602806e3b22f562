/*
 * Turns the work bitmaps of a conversion into wallpaper files in the chosen destination folder.
 * run() checks the folders, lists the bitmaps and takes them one by one through naming, the
 * overwrite check and savePicture(). A picture that fails or is skipped is recorded in m_outcomes
 * and the loop goes on, while a cancel or an abandoned rename question ends it. The settings are
 * read when the run starts, but SaveNameRules keeps consulting them between pictures.
 */
#include "app/savejob.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "app/cardlayout.h"
#include "app/progresssink.h"
#include "app/savenamerules.h"
#include "app/settingsfile.h"
#include "imaging/copgjpeg.h"
#include "pages/wallpaperproduction.h"
#include "util/fileutil.h"
#include "util/messagesink.h"
#include "util/ownedtemp.h"
#include "util/pathutil.h"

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

void ShowError(MessageSink& sink, const char* caption, const std::string& text)
{
    sink.show({caption, text, MessageIcon::Error, MessageButtons::Ok});
}

// The work pictures of the source folder, by name.
std::vector<std::string> ListWorkPictures(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception; run() then ends without saving.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(ec) && name.ends_with(".bmp"))
            names.push_back(name);
    }
    // Directory order is unspecified, so sorting fixes which pictures come first. It compares
    // bytes: photo10.jpg.bmp comes before photo2.jpg.bmp.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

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
    // The source is checked first, so a missing one stops the save before a card folder is created
    // for nothing.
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
    return true;
}

bool SaveJob::run(int convertedCount, int convertCount, ProgressSink& progress)
{
    // Cleared ahead of the early returns, so that a run that stops there does not leave the
    // results of the previous one on show.
    m_written.clear();
    m_outcomes.clear();
    if (convertCount == 0)
        return false;

    // This folder is checked and shown to the user, but the bitmaps themselves are read from the
    // full-size or resized work folder picked below.
    const std::string inportDirName = m_settings.readString(Setting::InportDirName);
    std::string destination;
    if (!checkFolders(inportDirName, destination))
        return false;
    // What a save that was killed left half-written in the destination.
    RemoveStaleOwnedEntries(destination);

    const bool stretched = m_settings.readInt(Setting::SizeType) == kSizeStretch;
    const std::string source =
        m_settings.readString(stretched ? Setting::FullSizeDirName : Setting::ReSizeDirName);
    const int chooseType = m_settings.readInt(Setting::ChooseType);
    const std::vector<std::string> workPictures = ListWorkPictures(source);
    if (workPictures.empty())
        return false;

    progress.setDescription(inportDirName + "　から　" + destination + "　へ　　");
    progress.setRange(convertedCount);
    // One object serves the whole run, because it remembers an "overwrite all" answer; making it
    // inside the loop would ask again for each picture.
    SaveNameRules names(m_settings, m_questions, m_sink);
    // The smaller number keeps the index inside the list: with 5 pictures converted but 3 bitmaps
    // found, the loop stops after 3.
    const int count = std::min(convertedCount, static_cast<int>(workPictures.size()));
    for (int i = 0; i < count; ++i) {
        // Cancel takes effect between pictures; the one in progress is finished, and files already
        // written stay.
        if (progress.isCancelled())
            break;
        progress.setPosition(i);
        const std::string& workName = workPictures[static_cast<std::size_t>(i)];
        m_settings.writeString(Setting::ExportingFileName, workName);
        progress.setFileName(DisplayName(workName, chooseType));
        // No path means the user cancelled the rename question. That ends the run and leaves no
        // outcome for this picture, unlike a skip, which is recorded.
        std::optional<std::string> path = names.destinationPath(workName, destination, chooseType);
        if (!path)
            break;
        // This call may replace *path when the user saves under another name, so it has to come
        // before the path is written to or recorded.
        if (names.checkOverwrite(*path) == OverwriteResult::Skip) {
            m_outcomes.push_back({workName, PictureResult::Skipped, *path});
            continue;
        }
        const PictureResult result =
            savePicture(JoinPath(source, workName), *path, chooseType == kChooseOpeningWallpaper);
        m_outcomes.push_back({workName, result, *path});
        if (result == PictureResult::Written)
            m_written.push_back(*path);
    }
    progress.setPosition(convertCount);
    return !m_written.empty();
}

// Produces the wallpaper of one work picture and writes it to destination.
PictureResult SaveJob::savePicture(const std::string& workPicture, const std::string& destination,
                                   bool opening) const
{
    const WallpaperProduction production(m_engine, m_settings.readString(Setting::EditDirName),
                                         m_settings.readString(Setting::CurDirName));
    const std::optional<std::string> made = opening
                                                ? production.produceOpeningWallpaper(workPicture)
                                                : production.produceUserWallpaper(workPicture);
    // Reported here because nothing has reached the destination yet; the two write failures below
    // have messages of their own.
    if (!made) {
        reportNotProduced(workPicture);
        return PictureResult::NotProduced;
    }
    if (opening) {
        // MakeContainer() signals success with 1 and the cause of a failure is taken from errno,
        // so a value left by an earlier call is wiped first.
        errno = 0;
        if (m_container.MakeContainer(*made, destination) == 1)
            return PictureResult::Written;
        reportFailure(destination, errno);
        return PictureResult::NotWritten;
    }
    return CopyFileReport(*made, destination, destination.substr(PathFileName(destination)), false,
                          m_sink)
               ? PictureResult::Written
               : PictureResult::NotWritten;
}

// A container that could not be written is reported like a failed copy, so
// that a full or write-protected card does not go unnoticed.
void SaveJob::reportFailure(const std::string& destination, int error) const
{
    // A failure that left errno at 0 is shown as a general I/O error, since a message for error 0
    // would speak of success.
    m_sink.show(FileWriteErrorMessage(error != 0 ? error : EIO,
                                      destination.substr(PathFileName(destination))));
}

// A wallpaper that could not be made is named, so that no picture goes
// missing without a word: the picture as the user chose it (photo.jpg).
void SaveJob::reportNotProduced(const std::string& workPicture) const
{
    // The work name carries two extensions, so removing the last one gives back the user's file:
    // photo.jpg.bmp becomes photo.jpg.
    std::string picture = workPicture.substr(PathFileName(workPicture));
    PathRemoveExtension(picture);
    ShowError(m_sink, kNotProducedCaption, kNotProducedText + picture + "　");
}
