#pragma once

// The save: every converted picture of the current scaling choice becomes a
// wallpaper file (a BMP user wallpaper or an .opg opening wallpaper) under a
// name the navigation unit reads, in the memory-card folder or the PC folder
// the destination page chose. Every write into the destination is complete
// or absent; a file it replaces stays as it was until its successor is whole.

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

// What became of one work picture that the save took on.
enum class PictureResult {
    Written,      // the wallpaper file is at its destination
    Skipped,      // a file of that name was kept, as the user chose
    NotProduced,  // the wallpaper could not be made from the work picture
    NotWritten,   // the wallpaper file could not be written
};

struct PictureOutcome {
    std::string workName;  // photo.jpg.bmp
    PictureResult result = PictureResult::NotWritten;
    std::string path;  // the destination path it went or would have gone to
};

class SaveJob {
public:
    SaveJob(CBQEffect& engine, COpgJpeg& container, const SettingsFile& settings,
            SaveQuestions& questions, MessageSink& sink);

    // Saves up to convertedCount pictures; convertCount is the number of
    // pictures the conversion took in. True when at least one file was
    // written. The destination and choices are read from the settings file.
    bool run(int convertedCount, int convertCount, ProgressSink& progress);

    // The characters the names of the next run may hold (Shift-JIS unless
    // the card's short names keep ASCII alone).
    void setNameCharset(NameCharset charset) { m_charset = charset; }

    // The destination paths written by the last run, in order.
    const std::vector<std::string>& writtenFiles() const { return m_written; }
    // Every work picture the last run took on, in order; pictures after a
    // stop (Cancel, or a rename question cancelled) are not among them.
    const std::vector<PictureOutcome>& outcomes() const { return m_outcomes; }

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

    CBQEffect& m_engine;
    COpgJpeg& m_container;
    const SettingsFile& m_settings;
    SaveQuestions& m_questions;
    MessageSink& m_sink;
    NameCharset m_charset = NameCharset::Cp932;
    std::vector<std::string> m_written;
    std::vector<PictureOutcome> m_outcomes;
};
