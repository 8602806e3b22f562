#include "app/savenamerules.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "app/savequestions.h"
#include "app/settingsfile.h"
#include "util/cp932codec.h"
#include "util/pathutil.h"

namespace {

constexpr std::size_t kStemLimit = 8;

// Single-byte characters a name on the unit cannot hold: those no file name
// holds, and those a short (8.3) name on the card's FAT file system cannot
// hold, which would make the card store a long name with an alias the unit
// does not match. A stem's dot would be its name's second one.
bool IsForbiddenByte(unsigned char byte)
{
    constexpr std::string_view forbidden = "\"*/:<>?\\| +,;=[].";
    return byte < 0x20 || byte == 0x7F || forbidden.find(static_cast<char>(byte)) != forbidden.npos;
}

// The Shift-JIS form of one character, or nothing when the unit cannot show
// it in a name of charset.
std::optional<std::string> UnitCharacter(std::string_view character, NameCharset charset)
{
    std::optional<std::string> cp932 = Utf8ToCp932(character);
    if (!cp932 || cp932->empty() ||
        (cp932->size() == 1 && IsForbiddenByte(static_cast<unsigned char>((*cp932)[0]))))
        return std::nullopt;
    if (charset == NameCharset::Ascii &&
        (cp932->size() != 1 || static_cast<unsigned char>((*cp932)[0]) >= 0x80))
        return std::nullopt;
    return cp932;
}

// The stem in Shift-JIS with "_" for every character the unit cannot show;
// the places of those characters go to unreadable.
std::string UnitForm(std::string_view stem, NameCharset charset,
                     std::vector<StemMeasure::Range>& unreadable)
{
    std::string cp932;
    for (std::size_t i = 0; i < stem.size();) {
        const std::size_t length = CharLength(stem, i, CodePage::Utf8);
        if (const std::optional<std::string> character =
                UnitCharacter(stem.substr(i, length), charset)) {
            cp932 += *character;
        } else {
            cp932 += '_';
            unreadable.push_back({i, length});
        }
        i += length;
    }
    return cp932;
}

std::string UnitForm(std::string_view stem, NameCharset charset)
{
    std::vector<StemMeasure::Range> unreadable;
    return UnitForm(stem, charset, unreadable);
}

// CON, PRN, AUX, NUL, COM1-9 and LPT1-9 name devices, not files, on a card.
bool IsDeviceName(std::string_view cp932)
{
    std::string upper(cp932);
    for (char& c : upper)
        c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL")
        return true;
    return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) &&
           upper[3] >= '1' && upper[3] <= '9';
}

// The first bytes of a Shift-JIS text, at most limit, as UTF-8.
std::string CutToUtf8(std::string cp932, std::size_t limit)
{
    cp932.resize(DbcsPrefixLength(cp932, limit, CodePage::Cp932));
    return Cp932ToUtf8(cp932).value_or("_");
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
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return std::nullopt;
    if (lstat(path.c_str(), &st) != 0)
        return std::nullopt;
    const std::string name = path.substr(PathFileName(path));
    std::string folder = path;
    PathRemoveFileName(folder);
    std::optional<std::string> sameButCase;
    std::error_code ec;
    for (const auto& entry :
         std::filesystem::directory_iterator(folder.empty() ? "." : folder, ec)) {
        const std::string found = entry.path().filename().string();
        if (found == name)
            return name;
        if (!sameButCase && CompareNoCase(found, name) == 0)
            sameButCase = found;
    }
    return sameButCase.value_or(name);
}

std::string OverwriteQuestion(const std::string& fileName)
{
    return "このフォルダにはすでに‘ " + fileName + " ’ファイルが存在します。\n上書きしますか？";
}

}  // namespace

StemMeasure MeasureStem(std::string_view stem, NameCharset charset)
{
    StemMeasure measure;
    const std::string cp932 = UnitForm(stem, charset, measure.unreadable);
    measure.cp932Length = cp932.size();
    measure.deviceName = IsDeviceName(cp932);
    return measure;
}

StemCheck CheckNewStem(std::string_view stem, NameCharset charset)
{
    if (stem.empty())
        return StemCheck::Empty;
    const StemMeasure measure = MeasureStem(stem, charset);
    if (!measure.unreadable.empty() || measure.deviceName)
        return StemCheck::Invalid;
    return measure.cp932Length > kStemLimit ? StemCheck::TooLong : StemCheck::Ok;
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

std::string AutomaticStem(std::string_view stem, NameCharset charset)
{
    std::string cut = CutToUtf8(UnitForm(stem, charset), kStemLimit);
    if (cut.empty())
        return "_";
    return IsDeviceName(cut) ? cut + "_" : cut;
}

std::string ShortenedName(std::string_view name, const std::function<bool(std::string_view)>& fits)
{
    if (fits(name))
        return std::string(name);
    constexpr std::size_t kShortestStem = 10;
    const std::string extension(name.substr(PathExtension(name)));
    const std::string_view stem = name.substr(0, name.size() - extension.size());
    auto candidate = [&](std::size_t bytes) {
        return std::string(stem.substr(0, bytes)) + "..." + extension;
    };
    std::size_t bytes = DbcsPrefixLength(stem, kShortestStem, CodePage::Utf8);
    std::string shown = candidate(bytes);
    while (bytes < stem.size()) {
        bytes += CharLength(stem, bytes, CodePage::Utf8);
        const std::string longer = candidate(bytes);
        if (!fits(longer))
            break;
        shown = longer;
    }
    return shown;
}

std::string_view WallpaperExtension(int chooseType)
{
    return chooseType == kChooseOpeningWallpaper ? "opg" : "bmp";
}

std::string DisplayName(std::string_view workName, int chooseType)
{
    return ReplaceExtension(WithoutExtension(workName), WallpaperExtension(chooseType));
}

SaveNameRules::SaveNameRules(const SettingsFile& settings, SaveQuestions& questions,
                             MessageSink& sink, NameCharset charset)
    : m_settings(settings), m_questions(questions), m_sink(sink), m_charset(charset)
{
}

std::optional<std::string> SaveNameRules::destinationPath(std::string_view workName,
                                                          std::string_view folder, int chooseType)
{
    const std::string extension(WallpaperExtension(chooseType));
    const std::string name = DisplayName(workName, chooseType);
    const std::string stem = WithoutExtension(name);
    const std::string formerName = WithoutExtension(workName);
    std::optional<std::string> newStem;
    if (reNameType() == 1)
        newStem = AutomaticStem(stem, m_charset);
    else if (CheckNewStem(stem, m_charset) == StemCheck::Ok)
        newStem = stem;
    else
        newStem = askValidStem({formerName, AutomaticStem(WithoutExtension(formerName), m_charset),
                                "." + extension, reNameType() != 0, false, m_charset});

    // A name given to another picture of this save goes the same way once
    // more, so that the second picture never replaces the first.
    while (newStem && isTaken(JoinPath(folder, *newStem + "." + extension))) {
        const std::string proposal = freeStem(*newStem, folder, extension);
        if (reNameType() == 1)
            newStem = proposal;
        else
            newStem = askValidStem(
                {formerName, proposal, "." + extension, reNameType() != 0, true, m_charset});
    }
    if (!newStem)
        return std::nullopt;
    return JoinPath(folder, *newStem + "." + extension);
}

OverwriteResult SaveNameRules::checkOverwrite(std::string& path)
{
    for (;;) {
        if (m_overwriteAll)
            return OverwriteResult::Replace;
        const std::optional<std::string> existing = ExistingFileName(path);
        if (!existing)
            return OverwriteResult::Write;
        const std::string extension = path.substr(PathExtension(path));
        const RenameRequest saveAs{*existing, AutomaticStem(WithoutExtension(*existing), m_charset),
                                   extension, reNameType() != 0,
                                   false,     m_charset};
        const OverwriteAnswer answer =
            m_questions.askOverwrite(OverwriteQuestion(*existing), *existing, saveAs);
        switch (answer.choice) {
            case OverwriteChoice::Overwrite:
                return OverwriteResult::Replace;
            case OverwriteChoice::OverwriteAll:
                m_overwriteAll = true;
                return OverwriteResult::Replace;
            case OverwriteChoice::Skip:
                return OverwriteResult::Skip;
            case OverwriteChoice::SaveAs:
                if (const std::optional<std::string> stem = acceptStem(answer.newName)) {
                    std::string folder = path;
                    PathRemoveFileName(folder);
                    // A picture of this save is never offered for replacing.
                    if (!isTaken(folder + *stem + extension))
                        path = folder + *stem + extension;
                }
                break;  // the new name may be taken as well: look again
        }
    }
}

void SaveNameRules::recordWritten(const std::string& path)
{
    m_written.push_back(path);
}

void SaveNameRules::keepUntouched(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths) {
        struct stat st {};
        if (stat(path.c_str(), &st) == 0)
            m_kept.emplace_back(st.st_dev, st.st_ino);
    }
}

bool SaveNameRules::writtenInThisSave(std::string_view path) const
{
    return std::any_of(m_written.begin(), m_written.end(), [path](const std::string& written) {
        return CompareNoCase(written, path) == 0;
    });
}

// A name no picture of this save may take: one written in this save, or a
// file kept untouched (compared as files, so that another spelling or a link
// to it counts too).
bool SaveNameRules::isTaken(const std::string& path) const
{
    if (writtenInThisSave(path))
        return true;
    struct stat st {};
    return stat(path.c_str(), &st) == 0 &&
           std::find(m_kept.begin(), m_kept.end(), std::pair(st.st_dev, st.st_ino)) != m_kept.end();
}

// The first of stem(2), stem(3), ... that no picture of this save has taken,
// cut so that it stays a name the unit reads.
std::string SaveNameRules::freeStem(std::string_view stem, std::string_view folder,
                                    std::string_view extension) const
{
    const std::string cp932 = UnitForm(stem, m_charset);
    for (int n = 2;; ++n) {
        const std::string tag = "(" + std::to_string(n) + ")";
        const std::string candidate = CutToUtf8(cp932, kStemLimit - tag.size()) + tag;
        if (!isTaken(JoinPath(folder, candidate + "." + std::string(extension))))
            return candidate;
    }
}

bool AutomaticRenaming(const SettingsFile& settings)
{
    return settings.readInt(Setting::ReNameType) != 0;
}

void SetAutomaticRenaming(const SettingsFile& settings, bool on)
{
    settings.writeInt(Setting::ReNameType, on ? 1 : 0);
}

int SaveNameRules::reNameType() const
{
    return m_settings.readInt(Setting::ReNameType);
}

std::optional<std::string> SaveNameRules::askValidStem(RenameRequest request)
{
    for (;;) {
        const std::optional<RenameAnswer> answer = m_questions.askNewName(request);
        if (!answer)
            return std::nullopt;
        if (std::optional<std::string> stem = acceptStem(*answer))
            return stem;
        request.proposedStem = answer->stem;
    }
}

// A valid stem is taken and its automatic-renaming choice written; an
// invalid one is refused with its message (an empty one silently).
std::optional<std::string> SaveNameRules::acceptStem(const RenameAnswer& answer)
{
    const StemCheck check = CheckNewStem(answer.stem, m_charset);
    if (check == StemCheck::Ok) {
        SetAutomaticRenaming(m_settings, answer.autoRename);
        return answer.stem;
    }
    if (check != StemCheck::Empty)
        m_sink.show(StemCheckMessage(check));
    return std::nullopt;
}
