/*
 * Decides the file name of a saved wallpaper and what happens when that name is taken.
 * destinationPath() derives a stem from the work name and shortens it, accepts it or asks for
 * another; checkOverwrite() then compares the result with the folder. Stems typed in either
 * question pass through acceptStem(), which also stores the automatic-renaming choice that
 * destinationPath() reads for the next picture. Names are UTF-8 outside, but are measured and
 * checked in CP932.
 */
#include "app/savenamerules.h"

#include <sys/stat.h>

#include <filesystem>

#include "app/savequestions.h"
#include "app/settingsfile.h"
#include "util/cp932codec.h"
#include "util/pathutil.h"

namespace {

// Counted in CP932 bytes: eight half-width characters or four full-width ones.
constexpr std::size_t kStemLimit = 8;

// Single-byte characters a name on the unit cannot hold.
bool IsForbiddenByte(unsigned char byte)
{
    constexpr std::string_view forbidden = "\"*/:<>?\\|";
    return byte < 0x20 || byte == 0x7F || forbidden.find(static_cast<char>(byte)) != forbidden.npos;
}

// The name without its last extension.
std::string WithoutExtension(std::string_view name)
{
    std::string stem(name);
    PathRemoveExtension(stem);
    return stem;
}

// The name of the entry at path as the folder spells it (the same letters,
// or the same but for case on a card that ignores case); nothing when no
// such entry exists or it is a folder.
std::optional<std::string> ExistingFileName(const std::string& path)
{
    struct stat st {};
    // stat() follows links and lstat() does not. A link to a folder therefore counts as a folder,
    // while a link whose target is gone still counts as an existing entry.
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return std::nullopt;
    if (lstat(path.c_str(), &st) != 0)
        return std::nullopt;
    const std::string name = path.substr(PathFileName(path));
    std::string folder = path;
    PathRemoveFileName(folder);
    std::optional<std::string> sameButCase;
    std::error_code ec;
    // The folder is read to learn the real spelling. On a card that ignores case, a query for
    // PHOTO.bmp finds Photo.bmp, and the question should show that name. An exact match wins at
    // once; one differing in case is kept until the listing ends.
    for (const auto& entry :
         std::filesystem::directory_iterator(folder.empty() ? "." : folder, ec)) {
        const std::string found = entry.path().filename().string();
        if (found == name)
            return name;
        if (!sameButCase && CompareNoCase(found, name) == 0)
            sameButCase = found;
    }
    // If the listing fails or finds no match, the entry is still known to exist, so the name asked
    // for is returned.
    return sameButCase.value_or(name);
}

std::string OverwriteQuestion(const std::string& fileName)
{
    return "このフォルダにはすでに‘ " + fileName + " ’ファイルが存在します。\n上書きしますか？";
}

}  // namespace

StemCheck CheckNewStem(std::string_view stem)
{
    if (stem.empty())
        return StemCheck::Empty;
    const std::optional<std::string> cp932 = Utf8ToCp932(stem);
    if (!cp932 || !IsValidFileName(*cp932, CodePage::Cp932))
        return StemCheck::Invalid;
    // Steps by whole characters, because the second byte of a double-byte character can equal a
    // forbidden one: 表 is 95 5C in CP932, and 5C alone is the backslash.
    for (std::size_t i = 0; i < cp932->size(); i += CharLength(*cp932, i, CodePage::Cp932)) {
        if (IsForbiddenByte(static_cast<unsigned char>((*cp932)[i])))
            return StemCheck::Invalid;
    }
    // Length is judged last, so a stem that is both too long and holds a forbidden character is
    // reported as Invalid.
    return cp932->size() > kStemLimit ? StemCheck::TooLong : StemCheck::Ok;
}

Message StemCheckMessage(StemCheck check)
{
    if (check == StemCheck::TooLong)
        return {" ファイル名の確認 ",
                "ファイル名は、全角４文字 あるいは 半角８文字 以内にしてください。　　",
                MessageIcon::Error, MessageButtons::Ok};
    return {" ファイル名 または フォルダ名 の確認 ",
            "名称に ￥／：＊”？＜＞｜ の文字は使用できません。　　", MessageIcon::Error,
            MessageButtons::Ok};
}

std::string AutomaticStem(std::string_view stem)
{
    std::string cp932;
    for (std::size_t i = 0; i < stem.size();) {
        const std::size_t length = CharLength(stem, i, CodePage::Utf8);
        const std::optional<std::string> character = Utf8ToCp932(stem.substr(i, length));
        // The test holds only while nothing has been output, so just the first character is
        // affected: " .a" becomes "_.a".
        const bool leading = cp932.empty() && (stem[i] == ' ' || stem[i] == '.');
        const bool readable = character && !character->empty() &&
                              (character->size() > 1 ||
                               !IsForbiddenByte(static_cast<unsigned char>((*character)[0])));
        // Each character that has no CP932 form or is forbidden becomes one underscore, so "a?b"
        // gives "a_b".
        cp932 += readable && !leading ? *character : "_";
        i += length;
    }
    // Cut before converting back, as the limit applies to CP932 bytes. Different pictures can end
    // up alike: holiday01 and holiday02 both give holiday0, which checkOverwrite() then catches.
    cp932.resize(DbcsPrefixLength(cp932, kStemLimit, CodePage::Cp932));
    if (cp932.empty())
        return "_";
    return Cp932ToUtf8(cp932).value_or("_");
}

std::string_view WallpaperExtension(int chooseType)
{
    return chooseType == kChooseOpeningWallpaper ? "opg" : "bmp";
}

std::string DisplayName(std::string_view workName, int chooseType)
{
    // Swaps the double extension for the wallpaper's own: photo.jpg.bmp is shown as photo.bmp or
    // photo.opg.
    return ReplaceExtension(WithoutExtension(workName), WallpaperExtension(chooseType));
}

SaveNameRules::SaveNameRules(const SettingsFile& settings, SaveQuestions& questions,
                             MessageSink& sink)
    : m_settings(settings), m_questions(questions), m_sink(sink)
{
}

std::optional<std::string> SaveNameRules::destinationPath(std::string_view workName,
                                                          std::string_view folder, int chooseType)
{
    const std::string extension(WallpaperExtension(chooseType));
    const std::string name = DisplayName(workName, chooseType);
    const std::string stem = WithoutExtension(name);
    const int reNameType = m_settings.readInt(Setting::ReNameType);
    // With automatic renaming on, no question is asked, and a stem that is already valid goes
    // through the same conversion.
    if (reNameType == 1)
        return JoinPath(folder, AutomaticStem(stem) + "." + extension);
    if (CheckNewStem(stem) == StemCheck::Ok)
        return JoinPath(folder, name);

    // For vacation2.jpg.bmp the stem has nine bytes and is too long, so the question names
    // vacation2.jpg and proposes vacation.
    const std::string formerName = WithoutExtension(workName);
    const std::optional<std::string> newStem =
        askValidStem({formerName, AutomaticStem(WithoutExtension(formerName)), "." + extension,
                      reNameType != 0});
    if (!newStem)
        return std::nullopt;
    return JoinPath(folder, *newStem + "." + extension);
}

OverwriteResult SaveNameRules::checkOverwrite(std::string& path)
{
    for (;;) {
        // Tested ahead of the folder lookup: once the user has chosen to overwrite all, this
        // object asks no more overwrite questions.
        if (m_overwriteAll)
            return OverwriteResult::Write;
        const std::optional<std::string> existing = ExistingFileName(path);
        if (!existing)
            return OverwriteResult::Write;
        const std::string extension = path.substr(PathExtension(path));
        const RenameRequest saveAs{*existing, AutomaticStem(WithoutExtension(*existing)), extension,
                                   m_settings.readInt(Setting::ReNameType) != 0};
        const OverwriteAnswer answer =
            m_questions.askOverwrite(OverwriteQuestion(*existing), *existing, saveAs);
        switch (answer.choice) {
            case OverwriteChoice::Overwrite:
                return OverwriteResult::Write;
            case OverwriteChoice::OverwriteAll:
                m_overwriteAll = true;
                return OverwriteResult::Write;
            case OverwriteChoice::Skip:
                return OverwriteResult::Skip;
            case OverwriteChoice::SaveAs:
                // A refused stem leaves path as it was, so the loop puts the same overwrite
                // question again after the message. An accepted one changes the caller's path.
                if (const std::optional<std::string> stem = acceptStem(answer.newName)) {
                    std::string folder = path;
                    PathRemoveFileName(folder);
                    path = folder + *stem + extension;
                }
                break;  // the new name may be taken as well: look again
        }
    }
}

std::optional<std::string> SaveNameRules::askValidStem(RenameRequest request)
{
    for (;;) {
        const std::optional<RenameAnswer> answer = m_questions.askNewName(request);
        if (!answer)
            return std::nullopt;
        if (std::optional<std::string> stem = acceptStem(*answer))
            return stem;
        // The refused text becomes the next proposal, so the user corrects it instead of starting
        // over.
        request.proposedStem = answer->stem;
    }
}

// A valid stem is taken and its automatic-renaming choice written; an
// invalid one is refused with its message (an empty one silently).
std::optional<std::string> SaveNameRules::acceptStem(const RenameAnswer& answer)
{
    const StemCheck check = CheckNewStem(answer.stem);
    if (check == StemCheck::Ok) {
        // Stored only along with an accepted stem. Choosing automatic renaming here spares the
        // rename question for the pictures that follow.
        m_settings.writeInt(Setting::ReNameType, answer.autoRename ? 1 : 0);
        return answer.stem;
    }
    if (check != StemCheck::Empty)
        m_sink.show(StemCheckMessage(check));
    return std::nullopt;
}
