/*
 * Checks the conversion of names between UTF-8 and CP932 in both directions, the refusal of text
 * that either side cannot hold, and cutting by bytes without splitting a character.
 */
#include "util/cp932codec.h"

#include <gtest/gtest.h>

#include "util/pathutil.h"

namespace {

TEST(Cp932Codec, RoundTripsJapaneseNames)
{
    const auto cp = Utf8ToCp932("表ソ写真abc");
    ASSERT_TRUE(cp.has_value());
    // The second byte of both 表 and ソ is 0x5C, the backslash in ASCII, so bytewise handling would
    // go wrong here.
    EXPECT_EQ(*cp,
              "\x95\x5C\x83\x5C\x8E\xCA\x90\x5E"
              "abc");
    EXPECT_EQ(Cp932ToUtf8(*cp).value(), "表ソ写真abc");
    // Four full-width characters: 12 bytes here, the unit's 8.
    EXPECT_EQ(Utf8ToCp932("夏の海辺").value().size(), 8u);
    EXPECT_EQ(Utf8ToCp932("").value(), "");
}

TEST(Cp932Codec, RefusesWhatTheOtherSideCannotHold)
{
    EXPECT_FALSE(Utf8ToCp932("beach😀").has_value());
    EXPECT_FALSE(Utf8ToCp932("\xFF\xFE").has_value());
    EXPECT_FALSE(Cp932ToUtf8("\x81").has_value());
}

TEST(Cp932Codec, CutsTheUnitsFormOnCharacterBoundaries)
{
    const std::string name = Utf8ToCp932("abcdefg表").value();
    // Seven letters and a two-byte character make 9 bytes; a cut at 8 would halve 表, so the prefix
    // is 7.
    const std::string cut = name.substr(0, DbcsPrefixLength(name, 8, CodePage::Cp932));
    EXPECT_EQ(Cp932ToUtf8(cut).value(), "abcdefg");
}

}  // namespace
