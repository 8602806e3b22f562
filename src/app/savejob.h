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

class SaveJob {
public:
    SaveJob(CBQEffect& engine, COpgJpeg& container, const SettingsFile& settings,
            SaveQuestions& questions, MessageSink& sink);

    // Saves up to convertedCount pictures; convertCount is the number of
    // pictures the conversion took in. True when at least one file was
    // written. The destination and choices are read from the settings file.
    bool run(int convertedCount, int convertCount, ProgressSink& progress);

    // The destination paths written by the last run, in order.
    const std::vector<std::string>& writtenFiles() const { return m_written; }

private:
    bool checkFolders(const std::string& source, std::string& destination) const;
    bool savePicture(const std::string& workPicture, std::string& destination,
                     OverwriteResult decision, bool opening, SaveNameRules& names) const;
    bool writeWallpaper(const std::string& picture, std::string& destination,
                        OverwriteResult decision, bool opening, SaveNameRules& names) const;
    std::optional<std::string> makeContainer(const std::string& jpeg,
                                             const std::string& fileName) const;
    std::string editFolder() const;

    CBQEffect& m_engine;
    COpgJpeg& m_container;
    const SettingsFile& m_settings;
    SaveQuestions& m_questions;
    MessageSink& m_sink;
    std::vector<std::string> m_written;
};
