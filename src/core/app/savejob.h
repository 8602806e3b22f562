#pragma once

// The save: every converted picture of the current scaling choice becomes a
// wallpaper file (a BMP user wallpaper or an .opg opening wallpaper) under a
// name the navigation unit reads, in the memory-card folder or the PC folder
// the destination page chose. Every write into the destination is complete
// or absent; a file it replaces stays as it was until its successor is whole.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/savenamerules.h"

class CBQEffect;
class COpgJpeg;
class MessageSink;
class ProgressSink;
class SaveQuestions;
class SettingsFile;
class VolumeSync;

// What became of one work picture that the save took on.
enum class PictureResult {
    Written,      // the wallpaper file is at its destination
    Skipped,      // a file of that name was kept, as the user chose
    NotProduced,  // the wallpaper could not be made from the work picture
    NotWritten,   // the wallpaper file could not be written
};

// How a save ended.
enum class SaveResult {
    Saved,               // at least one wallpaper file was written
    NothingSaved,        // none was written
    DestinationRefused,  // a folder failed its check before any picture; the user was told why
};

struct PictureOutcome {
    std::string workName;  // photo.jpg.bmp
    PictureResult result = PictureResult::NotWritten;
    std::string path;  // the destination path it went or would have gone to
};

// Whether the destination the settings name (the card folder or the PC
// folder) takes a new file; a card folder not made yet is tried in the
// nearest of its folders on the card (ExportDrive). When it does not, the
// user is told why, once, and the result is false. A destination that is
// not there to try passes: the save's own folder checks report it.
bool CheckDestinationWritable(const SettingsFile& settings, MessageSink& sink);

class SaveJob {
public:
    SaveJob(CBQEffect& engine, COpgJpeg& container, const SettingsFile& settings,
            SaveQuestions& questions, MessageSink& sink);

    // Saves the work pictures named workNames (the pictures of the
    // conversion in hand), in the order of the work folder's listing, which
    // is the order the pages show them in; nothing else that lies in the
    // work folder. convertCount is the number of pictures the conversion
    // took in. The destination and choices are read from the settings file;
    // the destination folder must take a new file before the first picture.
    // It returns only once the destination's file system holds what was
    // written.
    SaveResult run(const std::vector<std::string>& workNames, int convertCount,
                   ProgressSink& progress);

    // Files no run replaces, whatever the user answers (the photos being
    // made into wallpapers): a wallpaper that would take the place of one
    // is renamed instead.
    void keepUntouched(std::vector<std::string> paths) { m_kept = std::move(paths); }

    // The characters the names of the next run may hold (Shift-JIS unless
    // the card's short names keep ASCII alone).
    void setNameCharset(NameCharset charset) { m_charset = charset; }

    // The destination paths written by the last run, in order.
    const std::vector<std::string>& writtenFiles() const { return m_written; }
    // Every work picture the last run took on, in order; pictures after a
    // stop (Cancel, or a rename question cancelled) are not among them.
    const std::vector<PictureOutcome>& outcomes() const { return m_outcomes; }

    // Called with the destination path after a wallpaper's overwrite check,
    // just before it is copied there: what another program may do in that
    // moment (write a file of that name) can be brought about at that point.
    void setBeforeCopy(std::function<void(const std::string&)> hook);

private:
    bool checkFolders(const std::string& source, std::string& destination) const;
    PictureResult savePicture(const std::string& workPicture, std::string& destination,
                              OverwriteResult decision, bool opening, SaveNameRules& names) const;
    PictureResult writeWallpaper(const std::string& picture, std::string& destination,
                                 OverwriteResult decision, bool opening,
                                 SaveNameRules& names) const;
    std::optional<std::string> makeContainer(const std::string& jpeg,
                                             const std::string& fileName) const;
    std::string editFolder() const;
    void reportNotProduced(const std::string& workPicture) const;
    void syncDestination(VolumeSync& volume, const std::string& destination);

    CBQEffect& m_engine;
    COpgJpeg& m_container;
    const SettingsFile& m_settings;
    SaveQuestions& m_questions;
    MessageSink& m_sink;
    std::vector<std::string> m_kept;
    NameCharset m_charset = NameCharset::Cp932;
    std::vector<std::string> m_written;
    std::vector<PictureOutcome> m_outcomes;
    std::function<void(const std::string&)> m_beforeCopy;
};
