/*
 * Settles the names of a save onto a FAT memory card, once before it and once after. beforeSave
 * finds the card's mount entry, predicts from its mount options what the unit would show, asks
 * through CardQuestions and turns the answer into a NameCharset, going through CardService when
 * the user wants a remount. afterSave predicts nothing: it compares the card's directory entries
 * with the written paths. The mount table is read anew at each lookup, so the check after a
 * remount sees the new state. Callers should read the destination from the settings after
 * beforeSave, which may have moved it.
 */
#include "app/cardnamecheck.h"

#include <algorithm>
#include <map>

#include "app/cardlayout.h"
#include "app/savenamerules.h"
#include "app/settingsfile.h"
#include "app/workfolders.h"
#include "platform/volumes.h"
#include "util/messagesink.h"
#include "util/pathutil.h"

namespace {

constexpr const char* kQuestionCaption = " カードのファイル名の確認 ";
constexpr const char* kRemountCaption = " カードのマウント ";
constexpr const char* kMismatchCaption = " ファイル名の確認 ";
constexpr std::size_t kNamesShown = 8;
constexpr std::size_t kAliasBasis = 6;

// A narrower test than the FormatOf check in fatCard: a card that passes there but fails here gets
// neither a remount nor a command.
bool IsKernelFat(const MountEntry& card)
{
    return card.type == "vfat" || card.type == "msdos";
}

bool IsAscii(std::string_view text)
{
    // The cast matters where char is signed: a UTF-8 byte such as 0xE3 would be negative there and
    // pass as below 0x80. Empty text counts as ASCII.
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Changes the letters a to z alone, whatever the locale, so the bytes of a Japanese UTF-8
// character stay intact: 写真a.bmp gives 写真A.BMP.
std::string AsciiUpper(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper)
        c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    return upper;
}

// A path quoted for a POSIX shell: between single quotes, each single quote
// written as '\''. Any other character stands for itself there.
std::string ShellQuoted(std::string_view text)
{
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

// Why the card's short names lose Japanese characters, as the mount says.
std::string WhyNamesAreLost(const MountEntry& card)
{
    if (!IsKernelFat(card))
        return card.type;
    // The fallback values stand in for options the mount does not list. With
    // rw,codepage=437,iocharset=ascii the reason reads コードページ 437、名前の文字コード ascii. The second part
    // also explains a card that has code page 932 but lacks UTF-8 names.
    const std::string codepage = MountOption(card.superOptions, "codepage").value_or("437");
    std::string why = "コードページ " + codepage;
    if (!MountOption(card.superOptions, "utf8") &&
        MountOption(card.superOptions, "iocharset") != "utf8")
        why += "、名前の文字コード " +
               MountOption(card.superOptions, "iocharset").value_or(std::string("iso8859-1"));
    return why;
}

// "　name　→　shown" lines for the first names, and how many more there are.
std::string NameList(const std::vector<std::pair<std::string, std::string>>& names)
{
    std::string list;
    for (std::size_t i = 0; i < names.size() && i < kNamesShown; ++i)
        list += "　" + names[i].first + "　→　" + names[i].second + "\n";
    // With 11 names, 8 lines are followed by a count of 3.
    if (names.size() > kNamesShown)
        list += "　ほか " + std::to_string(names.size() - kNamesShown) + " 件\n";
    return list;
}

std::string RunCommandText(const std::optional<std::string>& command)
{
    if (!command)
        return {};
    return "次のコマンドでカードをマウントし直してから、もう一度「保存」を押してください。\n\n　" +
           *command + "\n";
}

// Lists just the names with characters outside ASCII. beforeSave calls this after finding at least
// one, so the list is not empty. The text stops at kNamesShown names, while the question's own
// list holds them all.
CodePageQuestion MakeQuestion(const MountEntry& card, const std::vector<std::string>& names,
                              bool canRemount)
{
    std::vector<std::pair<std::string, std::string>> shown;
    for (const std::string& name : names) {
        if (!IsAscii(name))
            shown.emplace_back(name, UnitShownName(name, card));
    }
    std::string text =
        "このメモリーカードは、日本語のファイル名をHDDナビが読める形で書き込めない設定（" +
        WhyNamesAreLost(card) +
        "）でマウントされています。\nこのまま保存すると、HDDナビには次の名前で表示されます。\n\n" +
        NameList(shown) + "\n";
    // Worked out even when the service can remount, because the question carries the command too.
    // beforeSave sets canRemount under the same type and /dev/ conditions that RemountCommand
    // tests, so the last branch below means that neither way exists.
    const std::optional<std::string> command = RemountCommand(card);
    if (canRemount)
        text +=
            "「マウントし直して保存」：コードページ 932 でマウントし直し、日本語の名前のまま"
            "保存します。\n";
    else if (command)
        text += "日本語の名前のまま保存するには、" + RunCommandText(command) + "\n";
    else
        text += "このカードは、コードページ 932 でマウントし直すことができません。\n";
    text +=
        "「英数字の名前で保存」：日本語の文字を使わない名前（「_」に置き換えた名前）で保存"
        "します。\n「戻る」：保存しないで戻ります。";
    return {kQuestionCaption, text, canRemount, shown, command.value_or(std::string())};
}

// Done is a failure here as well: remount comes here with it when the mount table did not confirm
// code page 932 with UTF-8 names. The service's own detail is shown for Failed, which has no fixed
// explanation.
std::string RemountFailure(const CardServiceReply& reply)
{
    switch (reply.result) {
        case CardServiceResult::Busy:
            return "カードが使用中のため、マウントし直せませんでした。\nカードのファイルを開いて"
                   "いるプログラムを閉じてから、もう一度「保存」を押してください。\n";
        case CardServiceResult::NotAuthorized:
            return "カードをマウントし直すことが許可されませんでした。\n";
        case CardServiceResult::OptionRefused:
            return "デスクトップのマウント サービスは、コードページ 932 でのマウントを許可して"
                   "いません。\n";
        case CardServiceResult::NotAvailable:
            return "デスクトップのマウント サービスがこのカードを扱えないため、マウントし直せ"
                   "ませんでした。\n";
        case CardServiceResult::Done:
            return "カードをマウントし直しましたが、コードページ 932 になりませんでした。\n";
        case CardServiceResult::Failed:
            break;
    }
    return "カードをマウントし直せませんでした。\n" + reply.detail + "\n";
}

}  // namespace

bool KeepsJapaneseShortNames(const MountEntry& card)
{
    const std::string& options = card.superOptions;
    // A codepage option that is not listed compares unequal to 932, so the card counts as losing
    // names. Both halves are needed: code page 932 governs the short names, UTF-8 how the file
    // names passed to the kernel are read.
    return IsKernelFat(card) && MountOption(options, "codepage") == "932" &&
           (MountOption(options, "utf8").has_value() ||
            MountOption(options, "iocharset") == "utf8");
}

std::string UnitShownName(std::string_view fileName, const MountEntry& card)
{
    const std::size_t dot = PathExtension(fileName);
    const std::string_view stem = fileName.substr(0, dot);
    const std::string extension = AsciiUpper(fileName.substr(dot));
    if (IsAscii(stem) || KeepsJapaneseShortNames(card))
        return AsciiUpper(stem) + extension;
    // Steps by whole characters, so a Japanese character of three bytes gives one "_" and not
    // three. On a code page 437 card 写真1.bmp gives the basis __1 and the name __1~1.BMP; a stem of
    // seven Japanese characters gives seven "_", cut to six.
    std::string basis;
    for (std::size_t i = 0; i < stem.size();) {
        const std::size_t length = CharLength(stem, i, CodePage::Utf8);
        basis += IsAscii(stem.substr(i, length)) ? AsciiUpper(stem.substr(i, length)) : "_";
        i += length;
    }
    // The number is a prediction made without looking at the card's other files; afterSave reads
    // the alias really given.
    return basis.substr(0, kAliasBasis) + "~1" + extension;
}

std::optional<std::string> RemountCommand(const MountEntry& card)
{
    if (!IsKernelFat(card) || !card.source.starts_with("/dev/"))
        return std::nullopt;
    std::string options;
    std::string_view rest = card.superOptions;
    // Copies the mount's options one by one, dropping those that set the code page or character
    // set, so that the pair added at the end has no rival. For example
    // rw,codepage=437,iocharset=ascii,shortname=mixed becomes
    // rw,shortname=mixed,codepage=932,utf8.
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view option = rest.substr(0, comma);
        if (!option.empty() && !option.starts_with("codepage=") &&
            !option.starts_with("iocharset=") && option != "utf8" && !option.starts_with("utf8="))
            options += std::string(option) + ",";
        rest = comma == std::string_view::npos ? "" : rest.substr(comma + 1);
    }
    options += "codepage=932,utf8";
    const std::string point = ShellQuoted(card.mountPoint);
    return "sudo umount " + point + " && sudo mount -t " + card.type + " -o " + options + " " +
           ShellQuoted(card.source) + " " + point;
}

std::vector<std::pair<std::string, std::string>> ShortNameMismatches(
    const std::vector<FatNames>& entries, const std::vector<std::string>& fileNames)
{
    std::vector<std::pair<std::string, std::string>> mismatches;
    for (const std::string& name : fileNames) {
        // An entry without a long name is known by its short name, in any ASCII case, so it can
        // match but is never reported. With the long name 写真.bmp and the short name __~1.BMP the
        // pair is reported. A name found in no entry is passed over.
        const auto entry = std::find_if(entries.begin(), entries.end(), [&](const FatNames& e) {
            return e.longName.empty() ? AsciiUpper(e.shortName) == AsciiUpper(name)
                                      : e.longName == name;
        });
        if (entry != entries.end() && AsciiUpper(entry->shortName) != AsciiUpper(name))
            mismatches.emplace_back(name, entry->shortName);
    }
    return mismatches;
}

std::vector<std::string> SaveFileNames(const SettingsFile& settings,
                                       const std::vector<std::string>& workNames)
{
    const int chooseType = settings.readInt(Setting::ChooseType);
    std::vector<std::string> names;
    for (const std::string& workName : workNames)
        names.push_back(DisplayName(workName, chooseType));
    return names;
}

CardNameCheck::CardNameCheck(CardService& service, CardQuestions& questions, MessageSink& sink,
                             std::function<std::string()> mountTable, FatNamesReader readNames)
    : m_service(service),
      m_questions(questions),
      m_sink(sink),
      m_mountTable(std::move(mountTable)),
      m_readNames(std::move(readNames))
{
}

std::optional<MountEntry> CardNameCheck::fatCard(const std::string& root) const
{
    // Nothing comes back both when no file system is mounted at root and when the one there is not
    // FAT.
    std::optional<MountEntry> card = MountAt(ParseMountInfo(m_mountTable()), root);
    if (!card || FormatOf(card->type) != CardFormat::Fat)
        return std::nullopt;
    return card;
}

// Cp932 means the names can stay as they are, and is returned without a question when the save is
// not to a card, no FAT card is at ExportDrive, the card keeps Japanese names or the names are all
// ASCII.
std::optional<NameCharset> CardNameCheck::beforeSave(const SettingsFile& settings,
                                                     const std::vector<std::string>& workNames)
{
    if (!IsCardSaveType(settings.readInt(Setting::SaveType)))
        return NameCharset::Cp932;
    const std::optional<MountEntry> card = fatCard(settings.readString(Setting::ExportDrive));
    if (!card || KeepsJapaneseShortNames(*card))
        return NameCharset::Cp932;
    const std::vector<std::string> names = SaveFileNames(settings, workNames);
    // With no names at all this is true as well, so an empty list asks nothing.
    if (std::all_of(names.begin(), names.end(), IsAscii))
        return NameCharset::Cp932;
    const bool canRemount =
        IsKernelFat(*card) && card->source.starts_with("/dev/") && m_service.available();
    switch (m_questions.askCodePage(MakeQuestion(*card, names, canRemount))) {
        case CodePageChoice::AsciiNames:
            return NameCharset::Ascii;
        case CodePageChoice::Remount:
            // Checked again here so that a Remount answer to a question that did not offer it
            // saves nothing, like GoBack.
            if (canRemount)
                return remount(settings, *card);
            break;
        case CodePageChoice::GoBack:
            break;
    }
    return std::nullopt;
}

// Mounts the card again with code page 932 and checks that it took; a card
// now mounted elsewhere becomes the destination's drive.
std::optional<NameCharset> CardNameCheck::remount(const SettingsFile& settings,
                                                  const MountEntry& card)
{
    // Asks for the code page alone; whether the names are also UTF-8 is read from the mount table
    // afterwards.
    const CardServiceReply reply = m_service.remount(card.source, "codepage=932");
    // Both roots go through the same JoinPath call, so they compare in one form. A reply that
    // names no mount point means the card is taken to be where it was.
    const std::string oldRoot = JoinPath(card.mountPoint, "");
    const std::string newRoot =
        JoinPath(reply.mountPoint.empty() ? card.mountPoint : reply.mountPoint, "");
    // Mounted again, with the option or without it, the card may be
    // elsewhere now.
    if (newRoot != oldRoot) {
        // Swaps the root and keeps the rest: when /media/SD moves to /media/SD1, the folder
        // /media/SD/PIC becomes /media/SD1/PIC. A folder outside the old root is left alone,
        // though ExportDrive still changes.
        const std::string folder = settings.readString(Setting::ExportMsDirName);
        settings.writeString(Setting::ExportDrive, newRoot);
        if (folder.starts_with(oldRoot))
            settings.writeString(Setting::ExportMsDirName, newRoot + folder.substr(oldRoot.size()));
    }
    // A Done reply is not enough by itself: the save goes on with Japanese names once the table
    // shows the options in force at the new root.
    if (reply.result == CardServiceResult::Done) {
        const std::optional<MountEntry> now = fatCard(newRoot);
        if (now && KeepsJapaneseShortNames(*now))
            return NameCharset::Cp932;
    }
    std::string text = RemountFailure(reply);
    if (const std::optional<std::string> command = RemountCommand(card))
        text += "\n" + RunCommandText(command);
    m_sink.show({kRemountCaption, text, MessageIcon::Error, MessageButtons::Ok});
    return std::nullopt;
}

void CardNameCheck::afterSave(const SettingsFile& settings, const std::vector<std::string>& written)
{
    if (written.empty() || !IsCardSaveType(settings.readInt(Setting::SaveType)) ||
        !fatCard(settings.readString(Setting::ExportDrive)))
        return;
    // Grouped so that each folder is read once, however many files went into it. The message then
    // follows the order of the folders, not the order of writing.
    std::map<std::string, std::vector<std::string>> byFolder;
    for (const std::string& path : written) {
        std::string folder = path;
        PathRemoveFileName(folder);
        byFolder[folder].push_back(path.substr(PathFileName(path)));
    }
    std::vector<std::pair<std::string, std::string>> mismatches;
    for (const auto& [folder, names] : byFolder) {
        // A folder whose names cannot be read adds nothing to the report.
        if (const std::optional<std::vector<FatNames>> entries = m_readNames(folder)) {
            for (auto& mismatch : ShortNameMismatches(*entries, names))
                mismatches.push_back(std::move(mismatch));
        }
    }
    if (mismatches.empty())
        return;
    m_sink.show({kMismatchCaption,
                 "次のファイルは、カードに別の短い名前で書き込まれたため、HDDナビでは違う名前で"
                 "表示されます。\n\n" +
                     NameList(mismatches),
                 MessageIcon::Warning, MessageButtons::Ok});
}
