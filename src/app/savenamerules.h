#pragma once

// The names of the wallpaper files a save writes. The navigation unit reads
// a stem of at most 8 bytes in Shift-JIS (8 half-width or 4 full-width
// characters) that passes IsValidFileName; names are measured, cut and
// checked in that form and kept in UTF-8 everywhere else.
//
// One SaveNameRules object serves one save: it holds the save's
// overwrite-all choice.

#include <optional>
#include <string>
#include <string_view>

#include "app/savequestions.h"
#include "util/messagesink.h"

class SettingsFile;

enum class StemCheck { Ok, Empty, Invalid, TooLong };

// Whether the unit can read stem as a file-name stem.
StemCheck CheckNewStem(std::string_view stem);

// The message for a stem that is Invalid or TooLong.
Message StemCheckMessage(StemCheck check);

// The stem the unit reads in place of stem: every character that Shift-JIS
// cannot encode or a file name cannot hold becomes "_", a leading blank or
// dot too, and the result is cut to 8 bytes without splitting a character.
std::string AutomaticStem(std::string_view stem);

// The extension of the wallpaper kind, without dot: "opg" for the opening
// wallpaper (chooseType 2), "bmp" otherwise.
std::string_view WallpaperExtension(int chooseType);

// The name a work picture is saved under before any renaming: photo.jpg.bmp
// gives photo.bmp, or photo.opg for an opening wallpaper.
std::string DisplayName(std::string_view workName, int chooseType);

enum class OverwriteResult { Write, Skip };

class SaveNameRules {
public:
    SaveNameRules(const SettingsFile& settings, SaveQuestions& questions, MessageSink& sink);

    // The destination path of the work picture workName in folder, or
    // nothing when the user stopped the save. Reads ReNameType first: 1 cuts
    // the name automatically; otherwise a name the unit cannot read is asked
    // for anew.
    std::optional<std::string> destinationPath(std::string_view workName, std::string_view folder,
                                               int chooseType);

    // Confirms before a file at path is replaced; a "save as" answer changes
    // path (and is checked again). Asks nothing once overwrite-all is set.
    OverwriteResult checkOverwrite(std::string& path);

    bool overwriteAll() const { return m_overwriteAll; }

private:
    std::optional<std::string> askValidStem(RenameRequest request);
    std::optional<std::string> acceptStem(const RenameAnswer& answer);

    const SettingsFile& m_settings;
    SaveQuestions& m_questions;
    MessageSink& m_sink;
    bool m_overwriteAll = false;
};
