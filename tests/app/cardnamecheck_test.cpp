/*
 * Tests the check that warns when Japanese file names on a memory card would turn into FAT short
 * aliases. The first tests pass mount lines and directory entries straight to the helper
 * functions; the fixture tests run beforeSave and afterSave against a fake mount service, a
 * scripted question and a recording message sink. The check reads the mount table and the FAT
 * names through callbacks onto fixture members, so a test sets those, calls check() and then looks
 * at the result, the service calls, the messages and the settings. An empty result from beforeSave
 * means that nothing is to be saved.
 */
#include "app/cardnamecheck.h"

#include <gtest/gtest.h>

#include <deque>

#include "app/settingsfile.h"
#include "fakecardservice.h"
#include "recordingsink.h"
#include "tempdir.h"
#include "workfoldersettings.h"

namespace {

// Mount lines as the kernel writes them for a card the desktop's
// automounter (udisks2) mounted, and as the FUSE drivers write theirs.
const std::string kAutomounted437 =
    "40 28 8:17 / /media/taro/NAVI\\040CARD rw,nosuid,nodev,relatime shared:300 - vfat /dev/sdb1 "
    "rw,uid=1000,gid=1000,fmask=0022,dmask=0022,codepage=437,iocharset=ascii,shortname=mixed,"
    "showexec,utf8,flush,errors=remount-ro\n";
// Differs from the line above in its mount point as well as its code page: a test that uses this
// table has to point ExportDrive at NAVI CARD1, or the drive is not found in it.
const std::string kMounted932 =
    "41 28 8:17 / /media/taro/NAVI\\040CARD1 rw,nosuid,nodev,relatime shared:301 - vfat /dev/sdb1 "
    "rw,uid=1000,gid=1000,fmask=0022,dmask=0022,codepage=932,iocharset=ascii,shortname=mixed,"
    "showexec,utf8,flush,errors=remount-ro\n";
// The parser sees \040 and \012, the octal escapes mountinfo uses for a space and a newline. With
// the apostrophe they make a mount point that breaks a shell command unless it is quoted.
const std::string kMountedByHand =
    "42 28 8:17 / /mnt/it's\\040a\\012card rw,relatime - vfat /dev/sdb1 "
    "rw,fmask=0022,dmask=0022,codepage=437,iocharset=iso8859-1,shortname=mixed,errors=remount-ro\n";
const std::string kFuseFat =
    "45 27 0:40 / /media/taro/NAVI\\040CARD rw,nosuid,nodev,relatime - fuse.fusefat fusefat "
    "rw,user_id=0,group_id=0\n";
// exFAT has an iocharset but no codepage option, because it stores no 8.3 short names that would
// need one.
const std::string kExfat =
    "46 27 8:17 / /media/taro/NAVI\\040CARD rw,nosuid,nodev,relatime - exfat /dev/sdb1 "
    "rw,uid=1000,gid=1000,fmask=0022,dmask=0022,iocharset=utf8,errors=remount-ro\n";

// at(0) throws if the parser finds no entry, so a mistyped mount line fails its test instead of
// reading past the end.
MountEntry Mount(const std::string& line)
{
    return ParseMountInfo(line).at(0);
}

TEST(KeepsJapaneseShortNames, OnlyCodePage932WithUtf8NamesOnTheKernelsFat)
{
    EXPECT_FALSE(KeepsJapaneseShortNames(Mount(kAutomounted437)));
    EXPECT_TRUE(KeepsJapaneseShortNames(Mount(kMounted932)));
    EXPECT_FALSE(KeepsJapaneseShortNames(Mount(kFuseFat)));
    EXPECT_FALSE(KeepsJapaneseShortNames(Mount(kExfat)));
    // Code page 932 but names in ISO 8859-1: Japanese names cannot be made.
    MountEntry latin = Mount(kMounted932);
    // Replacing superOptions keeps vfat as the type, so the options alone decide. The first set
    // fails on iocharset although its code page is right; the second passes with iocharset=utf8
    // where kMounted932 has the bare utf8 option, so either spelling counts.
    latin.superOptions = "rw,codepage=932,iocharset=iso8859-1,shortname=mixed";
    EXPECT_FALSE(KeepsJapaneseShortNames(latin));
    latin.superOptions = "rw,codepage=932,iocharset=utf8,shortname=mixed";
    EXPECT_TRUE(KeepsJapaneseShortNames(latin));
}

TEST(UnitShownName, IsTheAliasLinuxMakesUnlessTheCardKeepsTheName)
{
    const MountEntry card437 = Mount(kAutomounted437);
    const MountEntry card932 = Mount(kMounted932);
    // On code page 437 each Japanese character becomes one underscore, and the base is cut to six
    // before ~1: eight half-width kana give ______~1. In code page 932 夏休みの takes 4 x 2 = 8 bytes
    // and the eight kana 8 x 1, so both just fill the eight-byte base and keep their names, with
    // ASCII letters in upper case.
    const std::tuple<std::string, std::string, std::string> cases[] = {
        // name, on code page 437, on code page 932
        {"夏休みの.bmp", "____~1.BMP", "夏休みの.BMP"},
        {"ｶﾒﾗ.opg", "___~1.OPG", "ｶﾒﾗ.OPG"},
        {"a写真b.bmp", "A__B~1.BMP", "A写真B.BMP"},
        {"ｱｲｳｴｵｶｷｸ.bmp", "______~1.BMP", "ｱｲｳｴｵｶｷｸ.BMP"},
        {"photo.bmp", "PHOTO.BMP", "PHOTO.BMP"},
    };
    for (const auto& [name, shown437, shown932] : cases) {
        EXPECT_EQ(UnitShownName(name, card437), shown437) << name;
        EXPECT_EQ(UnitShownName(name, card932), shown932) << name;
    }
}

TEST(RemountCommand, KeepsTheCardsOptionsWithCodePage932AndQuotesEveryPath)
{
    // The old codepage, iocharset and utf8 options are dropped and codepage=932,utf8 goes at the
    // end, while the others keep their order. nosuid, nodev and relatime stand before the " - " of
    // the mount line and do not reach the command.
    EXPECT_EQ(RemountCommand(Mount(kAutomounted437)),
              "sudo umount '/media/taro/NAVI CARD' && sudo mount -t vfat -o "
              "rw,uid=1000,gid=1000,fmask=0022,dmask=0022,shortname=mixed,showexec,flush,"
              "errors=remount-ro,codepage=932,utf8 '/dev/sdb1' '/media/taro/NAVI CARD'");
    // A newline may stand as it is inside single quotes, but an apostrophe ends them. It is
    // therefore written '\'': close the quotes, add an escaped apostrophe, open them again.
    EXPECT_EQ(RemountCommand(Mount(kMountedByHand)),
              "sudo umount '/mnt/it'\\''s a\ncard' && sudo mount -t vfat -o "
              "rw,fmask=0022,dmask=0022,shortname=mixed,errors=remount-ro,codepage=932,utf8 "
              "'/dev/sdb1' '/mnt/it'\\''s a\ncard'");
    EXPECT_EQ(RemountCommand(Mount(kFuseFat)), std::nullopt);
    EXPECT_EQ(RemountCommand(Mount(kExfat)), std::nullopt);
}

TEST(ShortNameMismatches, ComparesTheShortNamesTheKernelGivesBack)
{
    // VFAT_IOCTL_READDIR_BOTH's answers on a card mounted with code page
    // 437 (the alias), with code page 932, and for names FAT keeps short.
    const std::vector<FatNames> entries = {
        {"____~1.BMP", "夏休みの.bmp"}, {"秋.BMP", "秋.bmp"}, {"PHOTO.BMP", ""},
        {"SNOW.BMP", "Snow.bmp"},       {"~1", "trip.bmp"},   {"MEMSTICK.IND", ""},
    };
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"夏休みの.bmp", "____~1.BMP"}, {"trip.bmp", "~1"}};
    // A name is reported when its short form differs by more than letter case, so 秋.BMP and
    // SNOW.BMP pass and ~1 does not. photo.bmp, whose entry has no long name, and gone.bmp, which
    // has no entry, are not reported either.
    EXPECT_EQ(ShortNameMismatches(entries, {"夏休みの.bmp", "秋.bmp", "photo.bmp", "Snow.bmp",
                                            "trip.bmp", "gone.bmp"}),
              expected);
}

// A card holding the card folder, work pictures named from Japanese and
// ASCII photos, and the mount table the check reads.
class CardNameCheckTest : public ::testing::Test {
protected:
    CardNameCheckTest()
    {
        UseWorkFolders(m_settings, m_dir.path(), {kReSizeFolder});
        // With 1 the save goes to the card and the check applies; the tests below write 2 for a PC
        // folder.
        m_settings.writeInt(Setting::SaveType, 1);
        m_settings.writeInt(Setting::ChooseType, 1);
        // The drive ends in a slash and the mount point in the table does not, so the check has to
        // find the card across that difference.
        m_settings.writeString(Setting::ExportDrive, "/media/taro/NAVI CARD/");
        m_settings.writeString(Setting::ExportMsDirName, "/media/taro/NAVI CARD/DCIM/HDD_NAVI");
        for (const std::string& name : m_workNames)
            WriteFile(m_dir.file("ReSize/") + name, "");
        // Lets the mount table change once the fake service has mounted the card. Otherwise the
        // check would still read code page 437 after mounting and refuse the save.
        m_service.onRemounted = [this] { m_table = kMounted932; };
    }

    // Builds a new check for each call, so that only the fixture's members carry over. The
    // callbacks return m_table and m_entries as they are at that moment, which lets a table
    // swapped in the middle of beforeSave be seen.
    CardNameCheck check()
    {
        return CardNameCheck(
            m_service, m_questions, m_sink, [this] { return m_table; },
            [this](const std::string& folder) {
                m_readFolders.push_back(folder);
                return m_entries;
            });
    }

    // Answers the code-page question from a script and keeps what it asked.
    struct Questions : CardQuestions {
        CodePageChoice askCodePage(const CodePageQuestion& question) override
        {
            asked.push_back(question);
            return answer;
        }
        // A test that sets no answer goes back, so it cannot save by accident.
        CodePageChoice answer = CodePageChoice::GoBack;
        std::vector<CodePageQuestion> asked;
    };

    // Has to be declared before m_settings, whose initializer asks it for a path: members are
    // built in the order of their declaration.
    TempDir m_dir;
    SettingsFile m_settings{m_dir.file("Quillane.ini")};
    // The pictures of the conversion in hand.
    const std::vector<std::string> m_workNames{"夏休みの.jpg.bmp", "beach.png.bmp", "写真.jpg.bmp"};
    FakeCardService m_service;
    Questions m_questions;
    RecordingSink m_sink;
    std::string m_table = kAutomounted437;
    // No value means that the folder's FAT names cannot be read, as with ReadFatNames.
    std::optional<std::vector<FatNames>> m_entries;
    std::vector<std::string> m_readFolders;
};

TEST_F(CardNameCheckTest, AsksOnceShowingWhatTheUnitWouldShowAndSavesAsciiNamesWhenChosen)
{
    m_questions.answer = CodePageChoice::AsciiNames;
    EXPECT_EQ(check().beforeSave(m_settings, m_workNames), NameCharset::Ascii);
    ASSERT_EQ(m_questions.asked.size(), 1u);
    const CodePageQuestion& question = m_questions.asked[0];
    EXPECT_EQ(question.caption, " カードのファイル名の確認 ");
    EXPECT_TRUE(question.canRemount);
    // The list shows the names as they would be written, without the photo's extension:
    // 夏休みの.jpg.bmp appears as 夏休みの.bmp. 写真 has two characters and gives __~1.BMP; beach.png.bmp is
    // not listed, since its name survives.
    EXPECT_EQ(
        question.text,
        "このメモリーカードは、日本語のファイル名をHDDナビが読める形で書き込めない設定"
        "（コードページ 437）でマウントされています。\nこのまま保存すると、HDDナビには次の"
        "名前で表示されます。\n\n　夏休みの.bmp　→　____~1.BMP\n　写真.bmp　→　__~1.BMP\n\n"
        "「マウントし直して保存」：コードページ 932 でマウントし直し、日本語の名前のまま保存"
        "します。\n「英数字の名前で保存」：日本語の文字を使わない名前（「_」に置き換えた名前）"
        "で保存します。\n「戻る」：保存しないで戻ります。");
    // ASCII names need no other code page, so the mount is left alone.
    EXPECT_TRUE(m_service.calls.empty());
    EXPECT_TRUE(m_sink.shown.empty());
}

TEST_F(CardNameCheckTest, GoingBackSavesNothing)
{
    EXPECT_EQ(check().beforeSave(m_settings, m_workNames), std::nullopt);
    EXPECT_EQ(m_questions.asked.size(), 1u);
    EXPECT_TRUE(m_service.calls.empty());
}

TEST_F(CardNameCheckTest, MountingAgainKeepsTheNamesAndFollowsTheCardToItsNewMountPoint)
{
    m_questions.answer = CodePageChoice::Remount;
    // Has to agree with the mount point in kMounted932, because the check reads the table again
    // after mounting.
    m_service.remountReply.mountPoint = "/media/taro/NAVI CARD1";
    EXPECT_EQ(check().beforeSave(m_settings, m_workNames), NameCharset::Cp932);
    EXPECT_EQ(m_service.calls, std::vector<std::string>{"remount /dev/sdb1 codepage=932"});
    // Both settings take the new mount point and keep what follows it. If one stayed behind, the
    // save would go to a path where the card is no longer mounted.
    EXPECT_EQ(m_settings.readString(Setting::ExportDrive), "/media/taro/NAVI CARD1/");
    EXPECT_EQ(m_settings.readString(Setting::ExportMsDirName),
              "/media/taro/NAVI CARD1/DCIM/HDD_NAVI");
    EXPECT_TRUE(m_sink.shown.empty());
}

TEST_F(CardNameCheckTest, AFailedMountIsSaidPlainlyWithTheCommandThatDoesIt)
{
    m_questions.answer = CodePageChoice::Remount;
    // Begins with a newline which, after the one added in the comparison below, leaves a blank
    // line between the reason and the command.
    const std::string command =
        "\n次のコマンドでカードをマウントし直してから、もう一度「保存」を押してください。\n\n"
        "　sudo umount '/media/taro/NAVI CARD' && sudo mount -t vfat -o "
        "rw,uid=1000,gid=1000,fmask=0022,dmask=0022,shortname=mixed,showexec,flush,"
        "errors=remount-ro,codepage=932,utf8 '/dev/sdb1' '/media/taro/NAVI CARD'\n";
    // The service's own message is shown for Failed alone; "not permitted" and "target is busy" do
    // not appear in the expected texts.
    const std::pair<CardServiceReply, std::string> cases[] = {
        {{CardServiceResult::OptionRefused, "not permitted", {}},
         "デスクトップのマウント サービスは、コードページ 932 でのマウントを許可していません。"},
        {{CardServiceResult::Busy, "target is busy", {}},
         "カードが使用中のため、マウントし直せませんでした。\nカードのファイルを開いているプログラ"
         "ムを閉じてから、もう一度「保存」を押してください。"},
        {{CardServiceResult::NotAuthorized, "", {}},
         "カードをマウントし直すことが許可されませんでした。"},
        {{CardServiceResult::Failed, "wrong fs type", {}},
         "カードをマウントし直せませんでした。\nwrong fs type"},
    };
    for (const auto& [reply, text] : cases) {
        SCOPED_TRACE(text);
        // The sink keeps earlier messages, so it is emptied for the size check to mean one message
        // per attempt.
        m_sink.shown.clear();
        m_service.remountReply = reply;
        EXPECT_EQ(check().beforeSave(m_settings, m_workNames), std::nullopt);
        ASSERT_EQ(m_sink.shown.size(), 1u);
        EXPECT_EQ(m_sink.shown[0].caption, " カードのマウント ");
        EXPECT_EQ(m_sink.shown[0].text, text + "\n" + command);
        EXPECT_EQ(m_sink.shown[0].icon, MessageIcon::Error);
        EXPECT_EQ(m_settings.readString(Setting::ExportDrive), "/media/taro/NAVI CARD/");
    }

    // Mounted again, but not with code page 932.
    m_sink.shown.clear();
    m_service.remountReply = {CardServiceResult::Done, {}, {}};
    // The table now stays at code page 437 although the service answers Done: the check goes by
    // the table it reads afterwards, not by the reply.
    m_service.onRemounted = nullptr;
    EXPECT_EQ(check().beforeSave(m_settings, m_workNames), std::nullopt);
    ASSERT_EQ(m_sink.shown.size(), 1u);
    EXPECT_TRUE(m_sink.shown[0].text.starts_with(
        "カードをマウントし直しましたが、コードページ 932 になりませんでした。\n"));
}

TEST_F(CardNameCheckTest, WithoutTheMountServiceTheQuestionShowsTheCommand)
{
    m_service.isAvailable = false;
    m_questions.answer = CodePageChoice::Remount;  // not offered: taken as going back
    EXPECT_EQ(check().beforeSave(m_settings, m_workNames), std::nullopt);
    ASSERT_EQ(m_questions.asked.size(), 1u);
    EXPECT_FALSE(m_questions.asked[0].canRemount);
    EXPECT_NE(
        m_questions.asked[0].text.find(
            "日本語の名前のまま保存するには、次のコマンドでカードをマウントし直してから、"
            "もう一度「保存」を押してください。\n\n　sudo umount '/media/taro/NAVI CARD' && "),
        std::string::npos);
    EXPECT_TRUE(m_service.calls.empty());

    // A FAT driver in user space cannot be mounted with another code page.
    m_table = kFuseFat;
    // With the service back, the driver is the one reason left for canRemount to be false.
    m_service.isAvailable = true;
    m_questions.asked.clear();
    EXPECT_EQ(check().beforeSave(m_settings, m_workNames), std::nullopt);
    ASSERT_EQ(m_questions.asked.size(), 1u);
    EXPECT_FALSE(m_questions.asked[0].canRemount);
    EXPECT_NE(m_questions.asked[0].text.find("（fuse.fusefat）"), std::string::npos);
    EXPECT_NE(m_questions.asked[0].text.find(
                  "このカードは、コードページ 932 でマウントし直すことができません。"),
              std::string::npos);
}

TEST_F(CardNameCheckTest, NothingIsAskedWhereTheNamesSurvive)
{
    // Cp932 without a question means that the Japanese names are saved as they are.
    const auto asksNothing = [this](const char* why) {
        SCOPED_TRACE(why);
        EXPECT_EQ(check().beforeSave(m_settings, m_workNames), NameCharset::Cp932);
        EXPECT_TRUE(m_questions.asked.empty());
    };
    m_table = kMounted932;
    // Without this the drive would not be in the table, and the case would pass for that reason
    // instead of for its code page.
    m_settings.writeString(Setting::ExportDrive, "/media/taro/NAVI CARD1/");
    asksNothing("a card mounted with code page 932");
    m_table = kExfat;
    m_settings.writeString(Setting::ExportDrive, "/media/taro/NAVI CARD/");
    asksNothing("an exFAT card holds long names only");
    // This table would bring up the question again, so SaveType alone decides the next case, and
    // the plain ASCII name the one after it.
    m_table = kAutomounted437;
    m_settings.writeInt(Setting::SaveType, 2);
    asksNothing("a PC folder");
    m_settings.writeInt(Setting::SaveType, 1);
    EXPECT_EQ(check().beforeSave(m_settings, {"beach.png.bmp"}), NameCharset::Cp932)
        << "beach.bmp alone";
    EXPECT_TRUE(m_questions.asked.empty());
    m_settings.writeString(Setting::ExportDrive, "/media/taro/OTHER/");
    asksNothing("a drive not in the mount table");
}

TEST_F(CardNameCheckTest, AfterTheSaveNamesEachFileTheUnitWillShowDifferently)
{
    const std::vector<std::string> written = {"/media/taro/NAVI CARD/DCIM/HDD_NAVI/夏休みの.bmp",
                                              "/media/taro/NAVI CARD/DCIM/HDD_NAVI/beach.bmp"};
    m_entries = std::vector<FatNames>{{"____~1.BMP", "夏休みの.bmp"}, {"BEACH.BMP", "beach.bmp"}};
    check().afterSave(m_settings, written);
    // Two files were written to one folder, and it is read once.
    EXPECT_EQ(m_readFolders, std::vector<std::string>{"/media/taro/NAVI CARD/DCIM/HDD_NAVI/"});
    ASSERT_EQ(m_sink.shown.size(), 1u);
    EXPECT_EQ(m_sink.shown[0].caption, " ファイル名の確認 ");
    EXPECT_EQ(m_sink.shown[0].text,
              "次のファイルは、カードに別の短い名前で書き込まれたため、HDDナビでは違う名前で表示"
              "されます。\n\n　夏休みの.bmp　→　____~1.BMP\n");
    EXPECT_EQ(m_sink.shown[0].icon, MessageIcon::Warning);

    // The names as chosen; a card whose names cannot be read back.
    m_sink.shown.clear();
    // One short name differs in letter case only and the other entry has no long name, so neither
    // is a change. The sink adds up messages, so the single check below covers both calls.
    m_entries = std::vector<FatNames>{{"夏休みの.BMP", "夏休みの.bmp"}, {"BEACH.BMP", ""}};
    check().afterSave(m_settings, written);
    m_entries = std::nullopt;
    check().afterSave(m_settings, written);
    EXPECT_TRUE(m_sink.shown.empty());

    // A PC folder is not read back.
    m_readFolders.clear();
    m_settings.writeInt(Setting::SaveType, 2);
    check().afterSave(m_settings, written);
    EXPECT_TRUE(m_readFolders.empty());
}

TEST(ReadFatNames, IsNothingWhereTheFileSystemCannotTell)
{
    // Relies on the temporary folder not being on a FAT card. A folder that does not exist gives
    // the same empty answer, not an exception.
    TempDir dir;
    EXPECT_EQ(ReadFatNames(dir.path().string()), std::nullopt);
    EXPECT_EQ(ReadFatNames(dir.file("missing")), std::nullopt);
}

}  // namespace
