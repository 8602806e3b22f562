/*
 * Turns the settings and the list of written paths into a summary, and that summary into the
 * Japanese text shown to the user. SummariseSave is the one step that reads settings, so it must
 * run while they still hold the finished save's choices; CompletionText works from the summary
 * alone. The eject texts depend on no summary.
 */
#include "app/savesummary.h"

#include "app/cardlayout.h"
#include "app/settingsfile.h"
#include "platform/mounttable.h"
#include "util/pathutil.h"

namespace {

// The card folder of the layout of a card type and wallpaper kind, from the
// card's root: "DCIM/HDD_NAVI".
std::string CardFolderFromRoot(int cardType, int chooseType)
{
    // With "/" as the root the folder comes back absolute, so its first character is dropped:
    // "/DCIM/HDD_NAVI" becomes "DCIM/HDD_NAVI".
    return CardFolder("/", cardType, chooseType).substr(1);
}

}  // namespace

SaveSummary SummariseSave(const SettingsFile& settings, const std::vector<std::string>& written,
                          std::string_view mountinfo)
{
    SaveSummary summary;
    summary.written = static_cast<int>(written.size());
    const int chooseType = settings.readInt(Setting::ChooseType);
    summary.opening = chooseType == kChooseOpeningWallpaper;
    const int saveType = settings.readInt(Setting::SaveType);
    summary.onCard = IsCardSaveType(saveType);
    if (!summary.onCard) {
        summary.folder = settings.readString(Setting::ExportPcDirName);
        // SaveType names no card layout on this path, so the layout comes from SaveTypeMC.
        // cardRoot and cardDevice stay empty.
        summary.cardFolder = CardFolderFromRoot(settings.readInt(Setting::SaveTypeMC), chooseType);
        return summary;
    }
    summary.folder = settings.readString(Setting::ExportMsDirName);
    summary.cardRoot = JoinPath(settings.readString(Setting::ExportDrive), "");
    summary.cardFolder = CardFolderFromRoot(saveType, chooseType);
    const std::optional<MountEntry> card = MountAt(ParseMountInfo(mountinfo), summary.cardRoot);
    // A source outside /dev/, such as tmpfs or a network share, leaves cardDevice empty, as does a
    // root with no mount entry.
    if (card && card->source.starts_with("/dev/"))
        summary.cardDevice = card->source;
    return summary;
}

std::string CompletionText(const SaveSummary& summary)
{
    // Three user wallpapers give "3 枚の壁紙".
    const std::string what =
        std::to_string(summary.written) + " 枚の" + (summary.opening ? "オープニング画像" : "壁紙");
    const std::string use = summary.opening ? "オープニング画面の画像" : "オーディオ画面の壁紙";
    std::string text;
    if (summary.onCard)
        text = what + "を、メモリーカード（" + summary.cardRoot + "）の " + summary.cardFolder +
               " に保存しました。\nカードをHDDナビに差し込んで取り込むと、" + use +
               "として使うことができます。\n";
    else
        text = what + "を、PC のフォルダ「" + summary.folder +
               "」に保存しました。\nメモリーカードの " + summary.cardFolder +
               " フォルダにコピーしてHDDナビに取り込むと、" + use + "として使うことができます。\n";
    return text +
           "続けて別の画像を変換するときは「< 戻る」、終わるときは「終了」を押してください。";
}

std::string EjectText(const CardServiceReply& reply)
{
    switch (reply.result) {
        case CardServiceResult::Done:
            return "カードを取り外せます。";
        case CardServiceResult::Busy:
            return "カードが使用中のため、取り外せませんでした。カードのファイルを開いているプログ"
                   "ラ"
                   "ムを閉じてから、もう一度押してください。";
        case CardServiceResult::NotAuthorized:
            return "カードの取り外しが許可されませんでした。";
        case CardServiceResult::NotAvailable:
        case CardServiceResult::OptionRefused:
            return EjectUnavailableText();
        // Failed leaves the switch for the last return, the one text that carries reply.detail.
        case CardServiceResult::Failed:
            break;
    }
    return "カードを取り外せませんでした。" + reply.detail;
}

std::string EjectUnavailableText()
{
    return "デスクトップのマウント サービスがないため、ここからはカードを取り外せません。"
           "ファイルマネージャーから取り外してください。";
}
