/*
 * Checks the texts shown after a save and after an eject. The save tests write the save settings,
 * let SummariseSave combine them with the written names and a mount table passed in as text, then
 * compare the fields and the message CompletionText builds from them. The eject test feeds
 * EjectText ready-made replies, so no card has to be mounted.
 */
#include "app/savesummary.h"

#include <gtest/gtest.h>

#include "app/settingsfile.h"
#include "tempdir.h"

namespace {

// Two mounts in the layout of Linux's mountinfo. A blank in a path stands there as \040, so the
// first line must be unescaped before it can match /media/taro/NAVI CARD.
const std::string kCardLine =
    "40 28 8:17 / /media/taro/NAVI\\040CARD rw,nosuid - vfat /dev/sdb1 rw,codepage=437,utf8\n"
    "45 27 0:40 / /media/taro/FUSE rw - fuse.fusefat fusefat rw\n";

class SaveSummaryTest : public ::testing::Test {
protected:
    TempDir m_dir;
    SettingsFile m_settings{m_dir.file("Quillane.ini")};
};

TEST_F(SaveSummaryTest, ACardSaveNamesTheCardItsFolderAndItsDevice)
{
    m_settings.writeInt(Setting::SaveType, kSaveToMemoryStick);
    m_settings.writeInt(Setting::ChooseType, kChooseOpeningWallpaper);
    m_settings.writeString(Setting::ExportDrive, "/media/taro/NAVI CARD");
    m_settings.writeString(Setting::ExportMsDirName, "/media/taro/NAVI CARD/MSTOR/USR_OPNG");
    const SaveSummary summary = SummariseSave(m_settings, {"a.opg", "b.opg"}, kCardLine);
    EXPECT_EQ(summary.written, 2);
    EXPECT_TRUE(summary.onCard);
    EXPECT_TRUE(summary.opening);
    EXPECT_EQ(summary.folder, "/media/taro/NAVI CARD/MSTOR/USR_OPNG");
    // The drive was written without a closing slash and the root comes back with one; cardFolder
    // is what remains of the folder after that root.
    EXPECT_EQ(summary.cardRoot, "/media/taro/NAVI CARD/");
    EXPECT_EQ(summary.cardFolder, "MSTOR/USR_OPNG");
    EXPECT_EQ(summary.cardDevice, "/dev/sdb1");
    EXPECT_EQ(CompletionText(summary),
              "2 枚のオープニング画像を、メモリーカード（/media/taro/NAVI CARD/）の MSTOR/USR_OPNG "
              "に保存しました。\nカードをHDDナビに差し込んで取り込むと、オープニング画面の"
              "画像として使うことができます。\n続けて別の画像を変換するときは「< 戻る」、終わるとき"
              "は「終了」を押してください。");

    // A card of a FUSE driver is no device of its own to take out.
    m_settings.writeString(Setting::ExportDrive, "/media/taro/FUSE/");
    EXPECT_EQ(SummariseSave(m_settings, {"a.opg"}, kCardLine).cardDevice, "");
    EXPECT_EQ(SummariseSave(m_settings, {"a.opg"}, "").cardDevice, "");
}

TEST_F(SaveSummaryTest, APcSaveSaysWhereOnTheCardTheWallpapersGo)
{
    m_settings.writeInt(Setting::SaveType, kSaveToPcFolder);
    // SaveType sends the files to the PC, while SaveTypeMC still picks the kind of card and with
    // it the folder the user is told to copy to.
    m_settings.writeInt(Setting::SaveTypeMC, kSaveToMemoryStick);
    m_settings.writeInt(Setting::ChooseType, kChooseUserWallpaper);
    m_settings.writeString(Setting::ExportPcDirName, "/home/taro/壁紙 [*] ");
    const SaveSummary summary = SummariseSave(m_settings, {"a.bmp"}, kCardLine);
    EXPECT_FALSE(summary.onCard);
    EXPECT_EQ(summary.cardDevice, "");
    EXPECT_EQ(
        CompletionText(summary),
        "1 枚の壁紙を、PC のフォルダ「/home/taro/壁紙 [*] 」に保存しました。\nメモリーカードの "
        "DCIM/HDD_NAVI フォルダにコピーしてHDDナビに取り込むと、オーディオ画面の壁紙として"
        "使うことができます。\n続けて別の画像を変換するときは「< 戻る」、終わるときは「終了」"
        "を押してください。");
    EXPECT_EQ(CompletionText(summary).find("メモリースティックで"), std::string::npos);

    m_settings.writeInt(Setting::SaveTypeMC, kSaveToSdCard);
    m_settings.writeInt(Setting::ChooseType, kChooseOpeningWallpaper);
    // Both settings decide the folder: opening pictures go to MSTOR/USR_OPNG on a Memory Stick but
    // to PRIVATE/TORVANE/USR_OPNG on an SD card.
    EXPECT_EQ(SummariseSave(m_settings, {"a.opg"}, "").cardFolder, "PRIVATE/TORVANE/USR_OPNG");
}

TEST(EjectText, SaysPlainlyWhatBecameOfTheCard)
{
    // The reply's detail ends the text for Failed, but for Busy it is dropped in favour of advice.
    const std::pair<CardServiceReply, std::string> cases[] = {
        {{CardServiceResult::Done, {}, {}}, "カードを取り外せます。"},
        {{CardServiceResult::Busy, "target is busy", {}},
         "カードが使用中のため、取り外せませんでした。カードのファイルを開いているプログラムを"
         "閉じてから、もう一度押してください。"},
        {{CardServiceResult::NotAuthorized, {}, {}}, "カードの取り外しが許可されませんでした。"},
        {{CardServiceResult::NotAvailable, {}, {}}, EjectUnavailableText()},
        {{CardServiceResult::Failed, "I/O error", {}}, "カードを取り外せませんでした。I/O error"},
    };
    for (const auto& [reply, text] : cases)
        EXPECT_EQ(EjectText(reply), text);
}

}  // namespace
