#pragma once

// The names of the wallpaper files a save writes. The navigation unit reads
// a stem of at most 8 bytes in Shift-JIS (8 half-width or 4 full-width
// characters) that passes IsValidFileName; names are measured, cut and
// checked in that form and kept in UTF-8 everywhere else.
//
// One SaveNameRules object serves one save: it holds the save's
// overwrite-all choice.

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/savequestions.h"
#include "util/messagesink.h"

class SettingsFile;

enum class StemCheck { Ok, Empty, Invalid, TooLong };

// Whether the unit can read stem as a file-name stem: 1 to 8 Shift-JIS
// bytes, every character one the unit shows (MeasureStem), and no device
// name.
StemCheck CheckNewStem(std::string_view stem, NameCharset charset = NameCharset::Cp932);

// The message for a stem that is Invalid or TooLong.
Message StemCheckMessage(StemCheck check);

// A stem as the rename dialog's counter shows it while it is typed.
struct StemMeasure {
    // A character, as a byte range of the UTF-8 stem.
    struct Range {
        std::size_t offset = 0;
        std::size_t length = 0;
        bool operator==(const Range&) const = default;
    };
    // The length in Shift-JIS bytes; a character the unit cannot show counts
    // as the one "_" that the automatic cut puts in its place.
    std::size_t cp932Length = 0;
    // The characters the unit cannot show in a name: those Shift-JIS cannot
    // encode (with NameCharset::Ascii, every one outside ASCII), those a file
    // name cannot hold, and those a short (8.3) name on the card's FAT file
    // system cannot hold (blank + , ; = [ ] and every dot: the stem's dot
    // would be the name's second one).
    std::vector<Range> unreadable;
    // The stem is a device name (CON, PRN, AUX, NUL, COM1-9, LPT1-9, in any
    // case), which no card holds as a file.
    bool deviceName = false;
};
StemMeasure MeasureStem(std::string_view stem, NameCharset charset = NameCharset::Cp932);

// The stem the unit reads in place of stem: every character it cannot show
// becomes "_", the result is cut to 8 bytes without splitting a character,
// and a device name gains a "_" (CON gives CON_).
std::string AutomaticStem(std::string_view stem, NameCharset charset = NameCharset::Cp932);

// Whether names too long for the unit are cut without asking (ReNameType
// 1): the rename dialog's tick box switches it on, the wizard's context
// menu shows it and switches it off.
bool AutomaticRenaming(const SettingsFile& settings);
void SetAutomaticRenaming(const SettingsFile& settings, bool on);

// The extension of the wallpaper kind, without dot: "opg" for the opening
// wallpaper (chooseType 2), "bmp" otherwise.
std::string_view WallpaperExtension(int chooseType);

// The name a work picture is saved under before any renaming: photo.jpg.bmp
// gives photo.bmp, or photo.opg for an opening wallpaper.
std::string DisplayName(std::string_view workName, int chooseType);

// A file name as a field too narrow for it shows it: whole when fits
// accepts it, else the longest "stem...ext" that fits, never shorter than 10
// bytes of the stem (nor cutting a character), which the field then clips.
std::string ShortenedName(std::string_view name, const std::function<bool(std::string_view)>& fits);

enum class OverwriteResult {
    Write,    // no file of that name: write without replacing any
    Replace,  // the user approved replacing the file there
    Skip,     // do not save this picture
};

class SaveNameRules {
public:
    // charset: the characters the names of this save may hold.
    SaveNameRules(const SettingsFile& settings, SaveQuestions& questions, MessageSink& sink,
                  NameCharset charset = NameCharset::Cp932);

    // The destination path of the work picture workName in folder, or
    // nothing when the user stopped the save. Reads ReNameType first: 1 cuts
    // the name automatically; otherwise a name the unit cannot read is asked
    // for anew. A name already written in this save is never given again:
    // it is renamed the same way, to a free "name(2)" form when automatic.
    std::optional<std::string> destinationPath(std::string_view workName, std::string_view folder,
                                               int chooseType);

    // Confirms before a file at path is replaced; a "save as" answer changes
    // path (and is checked again). Asks nothing once overwrite-all is set.
    OverwriteResult checkOverwrite(std::string& path);

    // Notes that path was written in this save, so that no later picture of
    // the save replaces it; names are compared without case, as on a card.
    void recordWritten(const std::string& path);
    // Names files the save never replaces, whatever the user answers: the
    // photos it makes wallpapers of. A destination that is one of them, by
    // any name or link, is renamed as a name written in this save is.
    void keepUntouched(const std::vector<std::string>& paths);

    bool overwriteAll() const { return m_overwriteAll; }

private:
    int reNameType() const;
    bool writtenInThisSave(std::string_view path) const;
    bool isTaken(const std::string& path) const;
    std::string freeStem(std::string_view stem, std::string_view folder,
                         std::string_view extension) const;
    std::optional<std::string> askValidStem(RenameRequest request);
    std::optional<std::string> acceptStem(const RenameAnswer& answer);

    const SettingsFile& m_settings;
    SaveQuestions& m_questions;
    MessageSink& m_sink;
    NameCharset m_charset;
    bool m_overwriteAll = false;
    std::vector<std::string> m_written;
    // The device and inode of each file kept untouched.
    std::vector<std::pair<dev_t, ino_t>> m_kept;
};
