/*
 * Checks how the name of a saved wallpaper is chosen, first through the free functions that judge,
 * cut and measure a stem, then through SaveNameRules, which joins them with the user's answers.
 * For each picture destinationPath gives the path, checkOverwrite settles what happens to a file
 * already there and may change that path, and recordWritten marks the name as used. The rules
 * object remembers used names and the "overwrite all" choice, so one object stands for one save.
 * The renaming choice lives in the settings and carries over. Scripted questions supply the
 * answers in order.
 */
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

    // Without a name this gives the folder with a slash at its end, the form in which the tests
    // pass it to destinationPath.
    std::string card(const std::string& name = "") const { return m_dir.file("card/" + name); }
    std::string folder() const { return card(); }

    void setReNameType(int value) { m_settings.writeInt(kHistoryData, "ReNameType", value); }
    // Returns -1 while no choice is stored, which cannot be mistaken for the values 0 and 1 used
    // here.
    int reNameType() const { return m_settings.readInt(kHistoryData, "ReNameType", -1); }

    // Members are built in the order they are declared. The settings need the folder, and the
    // rules need the settings, questions and sink, so this order has to stay.
    TempDir m_dir;
    SettingsFile m_settings;
    ScriptedQuestions m_questions;
    RecordingSink m_sink;
    SaveNameRules m_rules{m_settings, m_questions, m_sink};
};

TEST(CheckNewStem, MeasuresTheShiftJisForm)
{
    // The limit is 8 bytes in Shift-JIS, whatever the length in UTF-8: four kanji take 8 and pass,
    // one more letter makes 9 and is too long. A device name counts only as the whole stem and
    // only with the digits 1 to 9, so CONS, COM0 and LPT10 pass.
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
        {"a-b_c~1!", StemCheck::Ok},
        // Not short (8.3) names on a FAT card, which would store an alias.
        {"a b", StemCheck::Invalid},
        {"a+b,c;d", StemCheck::Invalid},
        {"[x]=y", StemCheck::Invalid},
        {"my.photo", StemCheck::Invalid},
        {"trail.", StemCheck::Invalid},
        {"trail ", StemCheck::Invalid},
        {"\xC2\xA5yen", StemCheck::Invalid},  // the yen sign is Shift-JIS's backslash
        // Device names, in any case.
        {"CON", StemCheck::Invalid},
        {"nul", StemCheck::Invalid},
        {"Com1", StemCheck::Invalid},
        {"LPT9", StemCheck::Invalid},
        {"PRN", StemCheck::Invalid},
        {"aux", StemCheck::Invalid},
        {"COM0", StemCheck::Ok},
        {"CONS", StemCheck::Ok},
        {"LPT10", StemCheck::Ok},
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
    // Each character that is not allowed becomes one "_", however many bytes it has, and the
    // result is cut to 8 Shift-JIS bytes at a character boundary. "[x]=y" gives _x__y. A device
    // name gets a "_" added, but lpt1.txt does not need one, because replacing its dot already
    // makes it lpt1_txt. An empty stem becomes "_", so there is always a name.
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
        {"a b", "a_b"},
        {"a+b,c;d", "a_b_c_d"},
        {"[x]=y", "_x__y"},
        {"my.photo", "my_photo"},
        {"trail.", "trail_"},
        {"CON", "CON_"},
        {"nul", "nul_"},
        {"COM1", "COM1_"},
        {"lpt1.txt", "lpt1_txt"},
    };
    for (const auto& [stem, expected] : cases) {
        EXPECT_EQ(AutomaticStem(stem), expected) << stem;
    }
}

// The rename dialog counts the bytes while the user types and marks what
// the unit cannot show.
TEST(MeasureStem, CountsShiftJisBytesAndFindsWhatTheUnitCannotShow)
{
    using Range = StemMeasure::Range;
    struct Case {
        std::string stem;
        // The length in Shift-JIS bytes, which is what the limit of 8 applies to.
        std::size_t length;
        // Start and length in bytes of the UTF-8 text, not of the Shift-JIS form. In the case with
        // the emoji the first kanji takes bytes 0 to 2, so the emoji is {3, 4}, while the
        // Shift-JIS length is 2 + 1 + 2 = 5.
        std::vector<Range> unreadable;
        // A device name is wrong as a whole and not at one character, so it has its own flag and
        // leaves the ranges empty.
        bool deviceName;
    };
    const Case cases[] = {
        {"", 0, {}, false},
        {"abcdefgh", 8, {}, false},
        {"写真日記a", 9, {}, false},
        {"ｶﾒﾗ", 3, {}, false},
        {"a b.c", 5, {{1, 1}, {3, 1}}, false},
        {"旅\xF0\x9F\x93\xB7行", 5, {{3, 4}}, false},  // the emoji counts as its "_"
        {"写:真", 5, {{3, 1}}, false},
        {"con", 3, {}, true},
        {"COM9", 4, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stem);
        const StemMeasure measure = MeasureStem(c.stem);
        EXPECT_EQ(measure.cp932Length, c.length);
        EXPECT_EQ(measure.unreadable, c.unreadable);
        EXPECT_EQ(measure.deviceName, c.deviceName);
    }
}

// A field that holds a set number of bytes stands in for the dialog's
// field and its font.
TEST(ShortenedName, KeepsTheExtensionAndAsMuchOfTheStemAsFits)
{
    struct Case {
        std::string name;
        // The number of bytes the field holds. With 20, "..." and ".jpg" take 7 and leave 13 for
        // the stem, which is hokkaido_summ. With 8 the minimum of 10 stem bytes wins, and the
        // result is 17 bytes long.
        std::size_t room;
        std::string shown;
    };
    const Case cases[] = {
        {"photo.jpg", 20, "photo.jpg"},
        {"hokkaido_summer_trip.jpg", 20, "hokkaido_summ....jpg"},
        // Never shorter than 10 bytes of the stem, even when that is too wide.
        {"hokkaido_summer_trip.jpg", 8, "hokkaido_s....jpg"},
        // Whole characters only: 12 bytes of room for the stem hold 4 of 5.
        {"夏休みの海辺写真.png", 19, "夏休みの....png"},
        {"no_extension_at_all_here", 16, "no_extension_..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The function only asks whether a text fits and does not measure it itself, so a byte
        // count can take the place of a font here.
        const std::string shown =
            ShortenedName(c.name, [&](std::string_view text) { return text.size() <= c.room; });
        EXPECT_EQ(shown, c.shown);
    }
}

// On a card whose short names cannot keep Japanese characters, every
// character outside ASCII is one the unit cannot show.
TEST(NameCharset, AsciiNamesTreatEveryOtherCharacterAsUnreadable)
{
    // Each character outside ASCII turns into one "_" and then counts as one byte. The six
    // characters of the fifth case therefore all stay, where the Shift-JIS form would be cut after
    // four.
    const std::pair<std::string, std::string> cuts[] = {
        {"夏休みの", "____"},       {"ｶﾒﾗ", "___"},  {"a写真b", "a__b"}, {"abcdefghij", "abcdefgh"},
        {"写真日記です", "______"}, {"con", "con_"},
    };
    for (const auto& [stem, expected] : cuts)
        EXPECT_EQ(AutomaticStem(stem, NameCharset::Ascii), expected) << stem;

    // The kanji counts as its "_", so the length is 3, while its range covers the three UTF-8
    // bytes that start at offset 1.
    const StemMeasure measure = MeasureStem("a写b", NameCharset::Ascii);
    EXPECT_EQ(measure.cp932Length, 3u);
    EXPECT_EQ(measure.unreadable, (std::vector<StemMeasure::Range>{{1, 3}}));
    EXPECT_EQ(CheckNewStem("写真", NameCharset::Ascii), StemCheck::Invalid);
    EXPECT_EQ(CheckNewStem("写真", NameCharset::Cp932), StemCheck::Ok);
    EXPECT_EQ(CheckNewStem("shashin", NameCharset::Ascii), StemCheck::Ok);
}

TEST_F(SaveNameRulesTest, AsciiNamesAreCutOrAskedForAsTheRenamingChoiceSays)
{
    // Shares the fixture's settings, questions and sink, so the choice set below and the recorded
    // requests apply to this object too.
    SaveNameRules ascii(m_settings, m_questions, m_sink, NameCharset::Ascii);
    setReNameType(1);
    EXPECT_EQ(ascii.destinationPath("夏休みの.jpg.bmp", folder(), 1), card("____.bmp"));
    // The last argument picks the extension: 1 gives .bmp and 2 gives .opg.
    EXPECT_EQ(ascii.destinationPath("beach.jpg.bmp", folder(), 2), card("beach.opg"));
    EXPECT_TRUE(m_questions.renameRequests.empty());

    setReNameType(0);
    // The first answer is refused because it is not ASCII, so the question comes again and takes
    // the second.
    m_questions.renameAnswers = {{"秋", false}, {"aki", false}};
    EXPECT_EQ(ascii.destinationPath("秋.jpg.bmp", folder(), 1), card("aki.bmp"));
    ASSERT_EQ(m_questions.renameRequests.size(), 2u);
    // The proposal is the automatic stem, in which the single kanji has become one "_".
    EXPECT_EQ(m_questions.renameRequests[0].proposedStem, "_");
    EXPECT_EQ(m_questions.renameRequests[0].charset, NameCharset::Ascii);
    ASSERT_EQ(m_sink.shown.size(), 1u) << "a Japanese answer is refused";
    EXPECT_EQ(m_sink.shown[0].caption, " ファイル名 または フォルダ名 の確認 ");
}

TEST(DisplayName, ReplacesTheWorkExtensionsByTheWallpapers)
{
    // Two extensions are removed, the .bmp of the work file and that of the source picture. Other
    // dots stay, so my.photo keeps its own, and the stem is neither cut nor cleaned.
    EXPECT_EQ(DisplayName("photo.jpg.bmp", 1), "photo.bmp");
    EXPECT_EQ(DisplayName("photo.jpg.bmp", 2), "photo.opg");
    EXPECT_EQ(DisplayName("my.photo.png.bmp", 0), "my.photo.bmp");
}

TEST_F(SaveNameRulesTest, KeepsANameTheUnitReadsWithoutAsking)
{
    setReNameType(0);
    // Both stems are exactly 8 bytes in Shift-JIS, the longest that passes without a question.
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
    // Seven letters and a kanji make 9 bytes. Half a kanji cannot be kept, so the stem ends up
    // with 7 bytes.
    EXPECT_EQ(m_rules.destinationPath("abcdefg写.jpg.bmp", folder(), 2), card("abcdefg.opg"));
    EXPECT_EQ(m_rules.destinationPath("旅\xF0\x9F\x93\xB7.jpg.bmp", folder(), 1), card("旅_.bmp"));
    EXPECT_TRUE(m_questions.renameRequests.empty());
}

TEST_F(SaveNameRulesTest, AsksForANameTheUnitCannotReadAndRemembersTheChoice)
{
    setReNameType(0);
    // The answers are used up in this order within a single call, which asks until a name is
    // accepted.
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
    // After a refusal the user's own text is proposed again, uncut, so that it can be corrected.
    EXPECT_EQ(m_questions.renameRequests[2].proposedStem, "nine_byte");
    // Four questions but two messages: the empty name brings none, and the accepted one needs
    // none.
    ASSERT_EQ(m_sink.shown.size(), 2u);
    EXPECT_EQ(m_sink.shown[0].caption, " ファイル名の確認 ");
    EXPECT_EQ(m_sink.shown[1].caption, " ファイル名 または フォルダ名 の確認 ");
    // The last answer asked for automatic renaming, and that is stored in the settings.
    EXPECT_EQ(reNameType(), 1);

    // The choice holds for the next picture of the same save.
    EXPECT_EQ(m_rules.destinationPath("abcdefghij.jpg.bmp", folder(), 1), card("abcdefgh.bmp"));
    EXPECT_EQ(m_questions.renameRequests.size(), 4u);
}

TEST_F(SaveNameRulesTest, CancelledRenameStopsTheSave)
{
    setReNameType(0);
    // No answer is scripted, so the question counts as cancelled. The missing path tells the
    // caller to stop the save.
    EXPECT_EQ(m_rules.destinationPath("abcdefghi.jpg.bmp", folder(), 2), std::nullopt);
    ASSERT_EQ(m_questions.renameRequests.size(), 1u);
    EXPECT_EQ(m_questions.renameRequests[0].formerName, "abcdefghi.jpg");
    EXPECT_EQ(m_questions.renameRequests[0].proposedStem, "abcdefgh");
    EXPECT_EQ(m_questions.renameRequests[0].extension, ".opg");
    // Cancelling leaves the stored renaming choice as it was.
    EXPECT_EQ(reNameType(), 0);
}

// photo.jpg and photo.png both want photo.bmp: the second is named anew,
// never written over the first, whatever the overwrite choice.
TEST_F(SaveNameRulesTest, ANameWrittenInThisSaveIsRenamedNeverReplaced)
{
    setReNameType(0);
    // checkOverwrite may change the path it is given, so this is a variable and not a constant.
    std::string first = *m_rules.destinationPath("photo.jpg.bmp", folder(), 1);
    EXPECT_EQ(m_rules.checkOverwrite(first), OverwriteResult::Write);
    WriteFile(first, "first wallpaper");
    // Without this record the second picture would meet the file as any older one, and the user
    // could choose to replace it.
    m_rules.recordWritten(first);

    // PHOTO differs from the written name only in case and is refused; the question then returns
    // with PHOTO(2) as its proposal.
    m_questions.renameAnswers = {{"PHOTO", false}, {"second", false}};
    EXPECT_EQ(m_rules.destinationPath("photo.png.bmp", folder(), 1), card("second.bmp"));
    ASSERT_EQ(m_questions.renameRequests.size(), 2u);
    const RenameRequest& asked = m_questions.renameRequests[0];
    EXPECT_EQ(asked.formerName, "photo.png");
    EXPECT_EQ(asked.proposedStem, "photo(2)");
    EXPECT_TRUE(asked.nameTaken);
    EXPECT_EQ(m_questions.renameRequests[1].proposedStem, "PHOTO(2)")
        << "the same name in other letters is the same file on a card";
    EXPECT_TRUE(m_questions.overwriteMessages.empty());
    // A taken name is explained by the question itself, through nameTaken, and not by a separate
    // message.
    EXPECT_TRUE(m_sink.shown.empty());
}

TEST_F(SaveNameRulesTest, AutomaticRenamingGivesTheNextFreeName)
{
    setReNameType(1);
    // The number has to fit into the 8 bytes as well. "(2)" takes 3 and leaves 5, so abcdefgh
    // becomes abcde(2), and of 写真日記 only two kanji fit, which gives 7 bytes.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"photo", {"photo.bmp", "photo(2).bmp", "photo(3).bmp"}},
        {"abcdefgh", {"abcdefgh.bmp", "abcde(2).bmp", "abcde(3).bmp"}},
        {"写真日記", {"写真日記.bmp", "写真(2).bmp", "写真(3).bmp"}},
        {"CON", {"CON_.bmp", "CON_(2).bmp", "CON_(3).bmp"}},
    };
    for (const auto& [stem, names] : cases) {
        SCOPED_TRACE(stem);
        SaveNameRules rules(m_settings, m_questions, m_sink);
        const char* const sources[] = {".jpg.bmp", ".png.bmp", ".jpeg.bmp"};
        for (std::size_t i = 0; i < std::size(sources); ++i) {
            const std::string path = *rules.destinationPath(stem + sources[i], folder(), 1);
            EXPECT_EQ(path, card(names[i]));
            // No file is put on disk in this test, so the next number follows from the recorded
            // names alone.
            rules.recordWritten(path);
        }
        // A new object has no recorded names, so the plain name is free again.
        SaveNameRules nextSave(m_settings, m_questions, m_sink);
        EXPECT_EQ(nextSave.destinationPath(stem + ".png.bmp", folder(), 1), card(names[0]))
            << "a new save starts afresh";
    }
    EXPECT_TRUE(m_questions.renameRequests.empty());
}

TEST_F(SaveNameRulesTest, AnExistingFileIsReplacedOnlyWithTheUsersApproval)
{
    WriteFile(card("a.bmp"), "a");
    std::string fresh = card("new.bmp");
    EXPECT_EQ(m_rules.checkOverwrite(fresh), OverwriteResult::Write);
    std::string a = card("a.bmp");
    m_questions.overwriteAnswers = {{OverwriteChoice::Overwrite, {}}};
    // Replace differs from Write in that the user has agreed to lose the file that is there.
    EXPECT_EQ(m_rules.checkOverwrite(a), OverwriteResult::Replace);
    EXPECT_EQ(m_questions.overwriteMessages,
              std::vector<std::string>{
                  "このフォルダにはすでに‘ a.bmp ’ファイルが存在します。\n上書きしますか？"});
    // The overwrite question brings along what a "save as" needs: the present name and a proposed
    // stem.
    EXPECT_EQ(m_questions.saveAsRequests[0].formerName, "a.bmp");
    EXPECT_EQ(m_questions.saveAsRequests[0].proposedStem, "a");
    // The single approval is used up. The file is asked about again, and with no scripted answer
    // left the result is Skip.
    EXPECT_EQ(m_rules.checkOverwrite(a), OverwriteResult::Skip);
    EXPECT_FALSE(m_rules.overwriteAll());
}

TEST_F(SaveNameRulesTest, OverwriteAllAsksNoMoreInThisSave)
{
    WriteFile(card("a.bmp"), "a");
    WriteFile(card("b.bmp"), "b");
    m_questions.overwriteAnswers = {{OverwriteChoice::OverwriteAll, {}}};
    std::string a = card("a.bmp");
    std::string b = card("b.bmp");
    EXPECT_EQ(m_rules.checkOverwrite(a), OverwriteResult::Replace);
    EXPECT_EQ(m_rules.checkOverwrite(b), OverwriteResult::Replace);
    EXPECT_EQ(m_questions.overwriteMessages.size(), 1u);
    EXPECT_TRUE(m_rules.overwriteAll());

    SaveNameRules nextSave(m_settings, m_questions, m_sink);
    // The new object does not know the earlier choice, so it asks once more and, without an
    // answer, skips the file.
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
    // Only recorded and not on disk, so this name is refused because of the record and not because
    // a file was found.
    m_rules.recordWritten(card("sibling.opg"));
    // Put in front, this answer comes first. The order is then sibling, already written, so
    // photo.opg is asked about again; other, which exists, so the question moves on to other.opg;
    // toolongname, 11 bytes, which brings a message and the same question again; and fresh, which
    // is free.
    m_questions.overwriteAnswers.push_front({OverwriteChoice::SaveAs, {"sibling", false}});
    EXPECT_EQ(m_rules.checkOverwrite(path), OverwriteResult::Write);
    EXPECT_EQ(path, card("fresh.opg"));
    EXPECT_EQ(m_questions.overwriteFiles,
              (std::vector<std::string>{"photo.opg", "photo.opg", "other.opg", "other.opg"}))
        << "a picture written in this save is never offered for replacing";
    ASSERT_EQ(m_sink.shown.size(), 1u);
    EXPECT_EQ(m_sink.shown[0].caption, " ファイル名の確認 ");
    // The flag in the accepted "save as" answer stores the choice of automatic renaming, just as
    // in the rename question.
    EXPECT_EQ(reNameType(), 1);
}

TEST_F(SaveNameRulesTest, AFolderOfThatNameIsNoFileToConfirm)
{
    std::filesystem::create_directory(card("photo.bmp"));
    std::string path = card("photo.bmp");
    // The check looks for a file and not for any entry of that name, so a folder leads to no
    // question.
    EXPECT_EQ(m_rules.checkOverwrite(path), OverwriteResult::Write);
    EXPECT_TRUE(m_questions.overwriteMessages.empty());
}

}  // namespace
