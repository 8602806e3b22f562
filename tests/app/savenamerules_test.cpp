#include "app/savenamerules.h"

#include <gtest/gtest.h>

#include "app/settingsfile.h"
#include "recordingsink.h"
#include "scriptedquestions.h"
#include "tempdir.h"

namespace {

// A save into dir/card with its own settings file.
class SaveNameRulesTest : public ::testing::Test {
protected:
    SaveNameRulesTest() : m_settings(m_dir.file("Quillane.ini"))
    {
        std::filesystem::create_directory(m_dir.file("card"));
    }

    std::string card(const std::string& name = "") const { return m_dir.file("card/" + name); }
    std::string folder() const { return card(); }

    void setReNameType(int value) { m_settings.writeInt(kHistoryData, "ReNameType", value); }
    int reNameType() const { return m_settings.readInt(kHistoryData, "ReNameType", -1); }

    TempDir m_dir;
    SettingsFile m_settings;
    ScriptedQuestions m_questions;
    RecordingSink m_sink;
    SaveNameRules m_rules{m_settings, m_questions, m_sink};
};

TEST(CheckNewStem, MeasuresTheShiftJisForm)
{
    const std::pair<std::string, StemCheck> cases[] = {
        {"", StemCheck::Empty},
        {"abcdefgh", StemCheck::Ok},
        {"abcdefghi", StemCheck::TooLong},
        {"写真日記", StemCheck::Ok},  // 12 bytes in UTF-8, 8 in Shift-JIS
        {"写真日記a", StemCheck::TooLong},
        {"ｶﾒﾗｶﾒﾗｶﾒ", StemCheck::Ok},  // half-width kana: one byte each
        {"a:b", StemCheck::Invalid},
        {"a?", StemCheck::Invalid},
        {" ab", StemCheck::Invalid},
        {".ab", StemCheck::Invalid},
        {"a\nb", StemCheck::Invalid},
        {"旅\xF0\x9F\x93\xB7", StemCheck::Invalid},  // a camera emoji
        {"ソ表", StemCheck::Ok},                     // second bytes 0x5C are no backslash
    };
    for (const auto& [stem, expected] : cases) {
        EXPECT_EQ(CheckNewStem(stem), expected) << stem;
    }
    EXPECT_EQ(StemCheckMessage(StemCheck::TooLong).text,
              "ファイル名は、全角４文字 あるいは 半角８文字 以内にしてください。　　");
    EXPECT_EQ(StemCheckMessage(StemCheck::Invalid).caption,
              " ファイル名 または フォルダ名 の確認 ");
}

TEST(AutomaticStem, CutsTheShiftJisFormToEightBytesAndReplacesWhatTheUnitCannotRead)
{
    const std::pair<std::string, std::string> cases[] = {
        {"abcdefghij", "abcdefgh"},
        {"abcdefg写", "abcdefg"},  // the double-byte character does
                                   // not fit whole
        {"写真日記です", "写真日記"},
        {"short", "short"},
        {"旅\xF0\x9F\x93\xB7行", "旅_行"},
        {"a:b?c", "a_b_c"},
        {".hidden", "_hidden"},
        {"", "_"},
    };
    for (const auto& [stem, expected] : cases) {
        EXPECT_EQ(AutomaticStem(stem), expected) << stem;
    }
}

TEST(DisplayName, ReplacesTheWorkExtensionsByTheWallpapers)
{
    EXPECT_EQ(DisplayName("photo.jpg.bmp", 1), "photo.bmp");
    EXPECT_EQ(DisplayName("photo.jpg.bmp", 2), "photo.opg");
    EXPECT_EQ(DisplayName("my.photo.png.bmp", 0), "my.photo.bmp");
}

TEST_F(SaveNameRulesTest, KeepsANameTheUnitReadsWithoutAsking)
{
    setReNameType(0);
    const std::pair<std::string, std::string> cases[] = {
        {"abcdefgh.jpg.bmp", "abcdefgh.bmp"},
        {"写真日記.jpg.bmp", "写真日記.bmp"},
    };
    for (const auto& [work, saved] : cases) {
        EXPECT_EQ(m_rules.destinationPath(work, folder(), 1), card(saved));
    }
    EXPECT_EQ(m_rules.destinationPath("abcdefgh.png.bmp", folder(), 2), card("abcdefgh.opg"));
    EXPECT_TRUE(m_questions.renameRequests.empty());
}

TEST_F(SaveNameRulesTest, AutomaticRenamingCutsWithoutAsking)
{
    setReNameType(1);
    EXPECT_EQ(m_rules.destinationPath("abcdefghij.jpg.bmp", folder(), 1), card("abcdefgh.bmp"));
    EXPECT_EQ(m_rules.destinationPath("abcdefg写.jpg.bmp", folder(), 2), card("abcdefg.opg"));
    EXPECT_EQ(m_rules.destinationPath("旅\xF0\x9F\x93\xB7.jpg.bmp", folder(), 1), card("旅_.bmp"));
    EXPECT_TRUE(m_questions.renameRequests.empty());
}

TEST_F(SaveNameRulesTest, AsksForANameTheUnitCannotReadAndRemembersTheChoice)
{
    setReNameType(0);
    m_questions.renameAnswers = {{"", false},           // empty: asked again silently
                                 {"nine_byte", false},  // too long: message, asked again
                                 {"a:b", false},        // forbidden character
                                 {"trip", true}};       // taken; rename later ones itself
    EXPECT_EQ(m_rules.destinationPath("旅\xF0\x9F\x93\xB7.jpg.bmp", folder(), 1), card("trip.bmp"));

    ASSERT_EQ(m_questions.renameRequests.size(), 4u);
    const RenameRequest& first = m_questions.renameRequests[0];
    EXPECT_EQ(first.formerName, "旅\xF0\x9F\x93\xB7.jpg");
    EXPECT_EQ(first.proposedStem, "旅_");
    EXPECT_EQ(first.extension, ".bmp");
    EXPECT_FALSE(first.autoRename);
    EXPECT_EQ(m_questions.renameRequests[2].proposedStem, "nine_byte");
    ASSERT_EQ(m_sink.shown.size(), 2u);
    EXPECT_EQ(m_sink.shown[0].caption, " ファイル名の確認 ");
    EXPECT_EQ(m_sink.shown[1].caption, " ファイル名 または フォルダ名 の確認 ");
    EXPECT_EQ(reNameType(), 1);

    // The choice holds for the next picture of the same save.
    EXPECT_EQ(m_rules.destinationPath("abcdefghij.jpg.bmp", folder(), 1), card("abcdefgh.bmp"));
    EXPECT_EQ(m_questions.renameRequests.size(), 4u);
}

TEST_F(SaveNameRulesTest, CancelledRenameStopsTheSave)
{
    setReNameType(0);
    EXPECT_EQ(m_rules.destinationPath("abcdefghi.jpg.bmp", folder(), 2), std::nullopt);
    ASSERT_EQ(m_questions.renameRequests.size(), 1u);
    EXPECT_EQ(m_questions.renameRequests[0].formerName, "abcdefghi.jpg");
    EXPECT_EQ(m_questions.renameRequests[0].proposedStem, "abcdefgh");
    EXPECT_EQ(m_questions.renameRequests[0].extension, ".opg");
    EXPECT_EQ(reNameType(), 0);
}

TEST_F(SaveNameRulesTest, SecondPictureOfTheSameNameAsksBeforeOverwriting)
{
    setReNameType(0);
    std::string first = *m_rules.destinationPath("photo.jpg.bmp", folder(), 1);
    EXPECT_EQ(m_rules.checkOverwrite(first), OverwriteResult::Write);
    WriteFile(first, "first wallpaper");

    std::string second = *m_rules.destinationPath("photo.png.bmp", folder(), 1);
    EXPECT_EQ(second, first);
    m_questions.overwriteAnswers = {{OverwriteChoice::Skip, {}}};
    EXPECT_EQ(m_rules.checkOverwrite(second), OverwriteResult::Skip);
    ASSERT_EQ(m_questions.overwriteMessages.size(), 1u);
    EXPECT_EQ(m_questions.overwriteMessages[0],
              "このフォルダにはすでに‘ photo.bmp ’ファイルが存在します。\n上書きしますか？");
    EXPECT_EQ(m_questions.saveAsRequests[0].formerName, "photo.bmp");
    EXPECT_EQ(m_questions.saveAsRequests[0].proposedStem, "photo");

    m_questions.overwriteAnswers = {{OverwriteChoice::Overwrite, {}}};
    EXPECT_EQ(m_rules.checkOverwrite(second), OverwriteResult::Write);
    EXPECT_EQ(second, first);
    EXPECT_FALSE(m_rules.overwriteAll());
}

TEST_F(SaveNameRulesTest, OverwriteAllAsksNoMoreInThisSave)
{
    WriteFile(card("a.bmp"), "a");
    WriteFile(card("b.bmp"), "b");
    m_questions.overwriteAnswers = {{OverwriteChoice::OverwriteAll, {}}};
    std::string a = card("a.bmp");
    std::string b = card("b.bmp");
    EXPECT_EQ(m_rules.checkOverwrite(a), OverwriteResult::Write);
    EXPECT_EQ(m_rules.checkOverwrite(b), OverwriteResult::Write);
    EXPECT_EQ(m_questions.overwriteMessages.size(), 1u);
    EXPECT_TRUE(m_rules.overwriteAll());

    SaveNameRules nextSave(m_settings, m_questions, m_sink);
    EXPECT_EQ(nextSave.checkOverwrite(b), OverwriteResult::Skip);
    EXPECT_EQ(m_questions.overwriteMessages.size(), 2u);
}

TEST_F(SaveNameRulesTest, SaveAsChangesThePathAndAsksAgainWhenThatNameIsTakenToo)
{
    WriteFile(card("photo.opg"), "old");
    WriteFile(card("other.opg"), "other");
    m_questions.overwriteAnswers = {{OverwriteChoice::SaveAs, {"other", false}},
                                    {OverwriteChoice::SaveAs, {"toolongname", false}},
                                    {OverwriteChoice::SaveAs, {"fresh", true}}};
    std::string path = card("photo.opg");
    EXPECT_EQ(m_rules.checkOverwrite(path), OverwriteResult::Write);
    EXPECT_EQ(path, card("fresh.opg"));
    EXPECT_EQ(m_questions.overwriteFiles,
              (std::vector<std::string>{"photo.opg", "other.opg", "other.opg"}));
    ASSERT_EQ(m_sink.shown.size(), 1u);
    EXPECT_EQ(m_sink.shown[0].caption, " ファイル名の確認 ");
    EXPECT_EQ(reNameType(), 1);
}

TEST_F(SaveNameRulesTest, AFolderOfThatNameIsNoFileToConfirm)
{
    std::filesystem::create_directory(card("photo.bmp"));
    std::string path = card("photo.bmp");
    EXPECT_EQ(m_rules.checkOverwrite(path), OverwriteResult::Write);
    EXPECT_TRUE(m_questions.overwriteMessages.empty());
}

}  // namespace
