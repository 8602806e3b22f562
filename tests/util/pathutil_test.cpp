/*
 * Pins down path helpers that work on raw bytes in either UTF-8 or CP932. The recurring danger is
 * a CP932 character whose second byte looks like a separator or another special character, so many
 * cases place one where a plain byte search would go wrong. The code page also decides what
 * separates: backslash and colon do so in the CP932 cases, but are ordinary characters in the
 * UTF-8 ones. The helpers that edit in place are given a copy of the input, which keeps the
 * original for the failure message.
 */
#include "util/pathutil.h"

#include <gtest/gtest.h>

namespace {

// "表" is 0x95 0x5C and "ソ" 0x83 0x5C in CP932; "ポ" is 0x83 0x7C: their
// second bytes are "\" and "|".
const std::string kHyou = "\x95\x5C";
const std::string kSo = "\x83\x5C";
const std::string kPo = "\x83\x7C";

struct PathCase {
    std::string in;
    CodePage cp;
    std::string expected;
};

TEST(PathRemoveExtension, CutsOnlyTheLastExtensionOfTheFileName)
{
    // A dot counts only inside the last component and not as its first character, so u.v and
    // .profile stay whole; of two extensions only the last goes.
    const PathCase cases[] = {
        {"a.jpg.bmp", CodePage::Utf8, "a.jpg"},
        {"/home/u/photo.jpg", CodePage::Utf8, "/home/u/photo"},
        {"/home/u.v/photo", CodePage::Utf8, "/home/u.v/photo"},
        {".profile", CodePage::Utf8, ".profile"},
        {"noext", CodePage::Utf8, "noext"},
        {"C:\\dir.x\\" + kSo + "ft", CodePage::Cp932, "C:\\dir.x\\" + kSo + "ft"},
        {kHyou + ".bmp", CodePage::Cp932, kHyou},
    };
    for (const auto& c : cases) {
        std::string path = c.in;
        PathRemoveExtension(path, c.cp);
        EXPECT_EQ(path, c.expected) << c.in;
    }
}

TEST(PathRemoveFileName, KeepsTheSeparatorAndEmptiesABareName)
{
    // In UTF-8 the name a\b:c.jpg has no separator and is emptied as a bare name. In CP932 the
    // colon ends the folder part, so C:表 becomes C:. Taking the 0x5C inside 表 for a separator
    // would leave that path uncut.
    const PathCase cases[] = {
        {"photo.jpg", CodePage::Utf8, ""},
        {"/home/u/", CodePage::Utf8, "/home/u/"},
        {"/home/u/photo.jpg", CodePage::Utf8, "/home/u/"},
        {"a\\b:c.jpg", CodePage::Utf8, ""},
        {"C:\\x\\y.bmp", CodePage::Cp932, "C:\\x\\"},
        {"C:" + kHyou, CodePage::Cp932, "C:"},
        {kSo + "x", CodePage::Cp932, ""},
    };
    for (const auto& c : cases) {
        std::string path = c.in;
        PathRemoveFileName(path, c.cp);
        EXPECT_EQ(path, c.expected) << c.in;
    }
}

TEST(ReplaceExtension, ReplacesTheLastDotOrAppends)
{
    EXPECT_EQ(ReplaceExtension("a.jpg", "bmp"), "a.bmp");
    EXPECT_EQ(ReplaceExtension("abc", "opg"), "abc.opg");
    // The dot in the folder x.y is not an extension, so the new one is appended instead of
    // replacing everything after x.
    EXPECT_EQ(ReplaceExtension("/x.y/abc", "opg"), "/x.y/abc.opg");
    EXPECT_EQ(ReplaceExtension(kSo + ".jpg", "bmp", CodePage::Cp932), kSo + ".bmp");
}

TEST(JoinPath, InsertsOneSeparatorOnlyWhenMissing)
{
    EXPECT_EQ(JoinPath("/a/b", "c.bmp"), "/a/b/c.bmp");
    EXPECT_EQ(JoinPath("/a/b/", "c.bmp"), "/a/b/c.bmp");
    // An empty name still gets its separator, which turns the folder into a prefix ready for a
    // name.
    EXPECT_EQ(JoinPath("/a", ""), "/a/");
    EXPECT_EQ(JoinPath("C:\\Temp", "Edit", CodePage::Cp932), "C:\\Temp\\Edit");
    EXPECT_EQ(JoinPath("C:\\Temp\\", "Edit", CodePage::Cp932), "C:\\Temp\\Edit");
    // The trail byte 0x5C of "ソ" is no separator: one must still be added.
    EXPECT_EQ(JoinPath("C:\\" + kSo, "x", CodePage::Cp932), "C:\\" + kSo + "\\x");
}

TEST(PathFileNameAndExtension, StepOverDoubleByteTrailBytes)
{
    const std::string path = "C:\\" + kHyou + "\\" + kSo + ".jpg";
    EXPECT_EQ(path.substr(PathFileName(path, CodePage::Cp932)), kSo + ".jpg");
    EXPECT_EQ(path.substr(PathExtension(path, CodePage::Cp932)), ".jpg");
    EXPECT_EQ(PathFileName(kSo + "a", CodePage::Cp932), 0u);
    // Results are byte offsets. With no extension the offset is the path's length, here 6, so
    // substr at that point gives an empty string and stays in range.
    EXPECT_EQ(PathExtension("/a.b/c"), 6u);
    EXPECT_EQ(std::string("/home/写真/猫.jpeg").substr(PathFileName("/home/写真/猫.jpeg")),
              "猫.jpeg");
}

TEST(TrailingSeparators, IgnoreTrailBytes)
{
    EXPECT_TRUE(HasTrailingSeparator("C:\\a\\", CodePage::Cp932));
    EXPECT_FALSE(HasTrailingSeparator("C:\\" + kSo, CodePage::Cp932));
    EXPECT_TRUE(HasTrailingSeparator("/a/"));

    std::string path = "/a/b/";
    EXPECT_EQ(StripTrailingSeparators(path), 2u);
    EXPECT_EQ(path, "/a/b");
    std::string root = "/";
    // A lone root keeps its slash; stripping it would turn an absolute path into an empty one.
    StripTrailingSeparators(root);
    EXPECT_EQ(root, "/");
    std::string cp = "C:\\" + kSo;
    StripTrailingSeparators(cp, CodePage::Cp932);
    EXPECT_EQ(cp, "C:\\" + kSo);
}

TEST(DbcsPrefixLength, NeverEndsInsideACharacter)
{
    struct Case {
        std::string text;
        std::size_t limit;
        CodePage cp;
        std::size_t expected;
    };
    // Limits and results are in bytes. With limit 8, 表 after seven letters would occupy bytes 8
    // and 9, so the cut falls back to 7. Each 写 or 真 takes three bytes in UTF-8, so two fit in 8
    // and the third would end at 9. The emoji takes four: after ab it ends at 6, so limit 5 leaves
    // 2 and limit 6 keeps it.
    const Case cases[] = {
        {"abcdefg" + kHyou, 8, CodePage::Cp932, 7},
        {"abcdefgh", 8, CodePage::Cp932, 8},
        {"abc", 8, CodePage::Cp932, 3},
        {kHyou + kSo + kPo + kHyou + kSo, 8, CodePage::Cp932, 8},
        {"a" + kHyou + kSo + kPo + kHyou, 8, CodePage::Cp932, 7},
        {"写真写真", 8, CodePage::Utf8, 6},
        {"abcdefg写", 8, CodePage::Utf8, 7},
        {"ab😀", 5, CodePage::Utf8, 2},
        {"ab😀", 6, CodePage::Utf8, 6},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DbcsPrefixLength(c.text, c.limit, c.cp), c.expected) << c.text;
}

TEST(HasDoubleByte, CountsCharactersAgainstBytes)
{
    EXPECT_FALSE(HasDoubleByte("", CodePage::Cp932));
    EXPECT_FALSE(HasDoubleByte("abc", CodePage::Cp932));
    EXPECT_TRUE(HasDoubleByte("a" + kSo, CodePage::Cp932));
    EXPECT_TRUE(HasDoubleByte("猫", CodePage::Utf8));
}

TEST(CompareNoCase, OrdersBytesAfterLowerCasing)
{
    EXPECT_EQ(CompareNoCase("ABC", "abc"), 0);
    EXPECT_EQ(CompareNoCase("abd", "ABC"), 1);
    EXPECT_EQ(CompareNoCase("ab", "abc"), -1);
    // Bytes have to compare as unsigned: 0x95 is 149, above the 97 of a, but would be negative in
    // a signed char and sort first.
    EXPECT_EQ(CompareNoCase("\x95", "a"), 1);
}

TEST(MatchPrefix, MatchesCharacterByCharacter)
{
    EXPECT_TRUE(MatchPrefix("Photo.jpg", "PHOTO", 3, false, CodePage::Cp932));
    EXPECT_FALSE(MatchPrefix("Photo.jpg", "PHOTO", 3, true, CodePage::Cp932));
    // The string ab does begin with a, yet a third argument of 3 turns down this pair, in which
    // both strings are shorter than three characters.
    EXPECT_FALSE(MatchPrefix("ab", "a", 3, false, CodePage::Cp932));
    EXPECT_TRUE(MatchPrefix(kSo + "x", kSo, 0, true, CodePage::Cp932));
    // A lone lead byte is a single-byte character and never matches a double-byte one.
    EXPECT_FALSE(MatchPrefix(kSo, "\x83", 0, true, CodePage::Cp932));
    EXPECT_FALSE(MatchPrefix("\x83", kSo, 0, true, CodePage::Cp932));
    EXPECT_FALSE(MatchPrefix("ab", "abc", 0, true, CodePage::Cp932));
}

TEST(IsValidFileName, RejectsWhatTheUnitCannotRead)
{
    // A space or dot is refused here only in first place; a b and a. are accepted below. Tabs are
    // refused at either end.
    const std::string rejected[] = {
        "",    " a",  ".a",  "a\t", "\ta", "a\"b", "a*b",
        "a/b", "a:b", "a<b", "a>b", "a?b", "a\\b", "a|b",
    };
    for (const auto& name : rejected)
        EXPECT_FALSE(IsValidFileName(name, CodePage::Cp932)) << name;

    const std::string accepted[] = {"photo", "a b", "a.", kSo, kPo, kHyou + "a" + kPo};
    for (const auto& name : accepted)
        EXPECT_TRUE(IsValidFileName(name, CodePage::Cp932)) << name;
}

}  // namespace
