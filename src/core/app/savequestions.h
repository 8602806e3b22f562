#pragma once

// The questions a save asks its user about file names: a new name for a
// picture whose name the navigation unit cannot read, and whether to replace
// a file that is already there. The wizard asks with its rename and
// overwrite dialogs, the command-line tool on the terminal or by its options,
// tests from a script.

#include <optional>
#include <string>

// The characters a wallpaper's name may hold: every one Shift-JIS encodes
// (a card mounted with code page 932 keeps them in its short names), or
// ASCII alone (a card whose short names cannot keep Japanese characters).
enum class NameCharset { Cp932, Ascii };

struct RenameRequest {
    std::string formerName;    // the name in question: photo.jpg, or photo.bmp when it exists
    std::string proposedStem;  // its stem in a form the unit reads, cut to 8 bytes
    std::string extension;     // ".bmp" or ".opg"
    bool autoRename = false;   // the automatic-renaming choice as it stands now
    bool nameTaken = false;    // another picture of this save was written under the name, or it
                               // names a file the save keeps untouched
    NameCharset charset = NameCharset::Cp932;  // what the new name may hold
};

struct RenameAnswer {
    std::string stem;         // the new stem, without extension
    bool autoRename = false;  // rename the following pictures automatically
};

enum class OverwriteChoice {
    Overwrite,     // replace this file
    OverwriteAll,  // replace this and every later file of the save without asking
    SaveAs,        // save under the new name of the answer
    Skip,          // do not save this picture
};

struct OverwriteAnswer {
    OverwriteChoice choice = OverwriteChoice::Skip;
    RenameAnswer newName;  // for SaveAs
};

class SaveQuestions {
public:
    virtual ~SaveQuestions() = default;

    // The new name of a picture; nothing when the user cancels, which stops
    // the whole save.
    virtual std::optional<RenameAnswer> askNewName(const RenameRequest& request) = 0;

    // Whether to replace the file named fileName (as found in the folder).
    // message is the question's text; saveAs is the request a "save as"
    // answer starts from.
    virtual OverwriteAnswer askOverwrite(const std::string& message, const std::string& fileName,
                                         const RenameRequest& saveAs) = 0;
};
