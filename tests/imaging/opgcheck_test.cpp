/*
 * Tests three checks in rising scope: finding where a JPEG stream ends, judging a whole container
 * file, and judging the picture alone against the form production writes. Container tests let the
 * real writer build a sound file, damage chosen bytes, renew the checksum and compare the
 * checker's messages word for word. Expected texts and byte offsets are therefore written out
 * here, and a change to the container layout or to a message must be made here too. The hand-made
 * stream serves all three levels: its structure is whole, yet it holds no picture.
 */
#include "imaging/opgcheck.h"

#include <gtest/gtest.h>

#include "imaging/copgjpeg.h"
#include "picturefixtures.h"
#include "tempdir.h"

namespace {

// The span only points into text, so the string must outlive its use; the callers pass strings
// held in their case tables.
std::span<const std::uint8_t> AsBytes(const std::string& text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The marker structure of a JPEG, without real picture data: SOI, an APP0
// segment, SOS with entropy data holding a stuffed 0xFF and a restart
// marker, EOI.
// A JPEG stream whose segments are all in place but which no decoder reads.
const std::string kFakeJpeg = std::string("\xFF\xD8", 2) + std::string("\xFF\xE0\x00\x06JFIF", 8) +
                              std::string("\xFF\xDA\x00\x04\x01\x00", 6) +
                              std::string("\x12\xFF\x00\x34\xFF\xD0\x56\xFF\xFF\xD9", 10);

TEST(JpegStreamEnd, FindsTheEoiAfterSegmentsAndEntropyData)
{
    // The end is the offset just past the EOI marker, and nullopt means that no complete stream
    // was found.
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<std::size_t> end;
    };
    // The fake stream is 2 + 8 + 6 + 10 = 26 bytes, so bytes added after it must still give 26. In
    // the segment case the length 4 counts its own two bytes and the first FF D9, so the end is 10
    // and not 8. A length of 1 cannot even cover the length field.
    const Case cases[] = {
        {"whole stream", kFakeJpeg, kFakeJpeg.size()},
        {"stream then padding", kFakeJpeg + std::string(40, '\0'), kFakeJpeg.size()},
        {"stream then more bytes", kFakeJpeg + "after", kFakeJpeg.size()},
        // "\xFF\xD9" inside a segment is data, not the end.
        {"EOI bytes inside a segment", std::string("\xFF\xD8\xFF\xFE\x00\x04\xFF\xD9\xFF\xD9", 10),
         10},
        {"no SOI", kFakeJpeg.substr(2), std::nullopt},
        {"cut in the entropy data", kFakeJpeg.substr(0, kFakeJpeg.size() - 4), std::nullopt},
        {"segment longer than the data", std::string("\xFF\xD8\xFF\xE0\x7F\xFF", 6), std::nullopt},
        {"segment length below 2", std::string("\xFF\xD8\xFF\xE0\x00\x01\xFF\xD9", 8),
         std::nullopt},
        {"garbage between segments", std::string("\xFF\xD8\x00\xFF\xD9", 5), std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JpegStreamEnd(AsBytes(c.bytes)), c.end) << c.what;
    }
}

class CheckOpgContainerTest : public ::testing::Test {
protected:
    // What production writes: baseline, 496 x 240, YCbCr, small enough.
    const std::string kJpeg = MakeJpeg(GradientDib(496, 240), {.quality = 75});

    // A sound container at dir/name around kJpeg, returned as bytes.
    std::string makeContainer(const std::string& name)
    {
        // MakeContainer works from file to file, so the JPEG has to be on disk first. The output's
        // name matters as well, since the checker compares it with the name field in the header.
        WriteFile(m_dir.file("in.jpg"), kJpeg);
        EXPECT_EQ(TheOpgJpeg().MakeContainer(m_dir.file("in.jpg"), m_dir.file(name)), 1);
        return ReadFile(m_dir.file(name));
    }

    // The problems of bytes stored under name, with the checksum made right
    // again when fixChecksum is set, so that only the damage shows.
    std::vector<std::string> check(const std::string& name, std::string bytes,
                                   bool fixChecksum = true)
    {
        // The last four bytes are dropped whatever they hold, and a fresh checksum takes their
        // place, so the file keeps its size. Input shorter than four bytes goes to the other
        // branch, as the unsigned subtraction would wrap round.
        if (fixChecksum && bytes.size() >= 4) {
            bytes.resize(bytes.size() - 4);
            WriteFile(m_dir.file(name), bytes);
            TheOpgJpeg().AppendChecksum(m_dir.file(name));
        } else {
            WriteFile(m_dir.file(name), bytes);
        }
        return CheckOpgContainer(m_dir.file(name));
    }

    TempDir m_dir;
};

TEST_F(CheckOpgContainerTest, AcceptsWhatTheWriterMakes)
{
    // A file that is not there is reported as one problem, not as an empty list, which would mean
    // a sound container.
    EXPECT_EQ(CheckOpgContainer(m_dir.file("missing.opg")).size(), 1u);
    makeContainer("photo.opg");
    EXPECT_TRUE(CheckOpgContainer(m_dir.file("photo.opg")).empty());
    // A name outside ASCII must also match between the name field and the file system.
    makeContainer("写真日記.opg");
    EXPECT_TRUE(CheckOpgContainer(m_dir.file("写真日記.opg")).empty());
}

TEST_F(CheckOpgContainerTest, NamesEachDamage)
{
    const std::string sound = makeContainer("photo.opg");
    // Overwrites bytes in place on a fresh copy, so the size stays the same and no damage carries
    // over to the next case.
    auto damaged = [&](std::size_t offset, std::string bytes) {
        std::string copy = sound;
        copy.replace(offset, bytes.size(), bytes);
        return copy;
    };
    const std::uint32_t padded = COpgJpeg::PaddedLength(static_cast<std::uint32_t>(kJpeg.size()));
    struct Case {
        std::string bytes;
        std::string problem;
    };
    // The layout behind the offsets is a 2048-byte header, the padded picture and a 4-byte
    // checksum. The length at offset 4 is big-endian: 08 01 is 2049. The last case claims 2048
    // bytes and supplies the fake stream, zeros up to 2048 and four bytes for check() to replace,
    // 4100 bytes in all.
    const Case cases[] = {
        {damaged(0, std::string("\x00\x01", 2)), "picture type is 0x0001, not 0x8000"},
        {damaged(2, std::string("\x00\x02", 2)), "number of pictures is 2, not 1"},
        {damaged(100, "x"), "header bytes outside the fields are not zero"},
        {damaged(34, std::string(12, '\0')), "name field is empty"},
        {damaged(34, std::string("other.opg", 9)),
         "name field \"other.opg\" is not the file's name"},
        {damaged(34, std::string("photo.opg\0x", 11)),
         "name field has bytes after its terminating zero"},
        {damaged(4, std::string("\x08\x01", 2)),
         "picture length 2049 is not a whole number of 2048-byte blocks"},
        {damaged(2048, "\x01"), "the picture is not a complete JPEG stream (SOI ... EOI)"},
        {damaged(2048 + kJpeg.size() + 5, "\x01"), "the padding after the JPEG is not all zero"},
        {sound.substr(0, 2052), "file is 2052 bytes; the picture length " + std::to_string(padded) +
                                    " makes " + std::to_string(2048 + padded + 4)},
        {std::string(100, '\0'), "file is 100 bytes, too short for a container"},
        {damaged(4, std::string("\x08\x00", 2)).substr(0, 2048) + kFakeJpeg +
             std::string(2048 - kFakeJpeg.size() + 4, '\0'),
         "the JPEG inside does not decode"},
    };
    for (const Case& c : cases) {
        // The name must stay photo.opg, the one stored in the header. One damage can break several
        // rules, so the expected message is looked for among all those found.
        const std::vector<std::string> problems = check("photo.opg", c.bytes);
        EXPECT_NE(std::find(problems.begin(), problems.end(), c.problem), problems.end())
            << c.problem << "\nfound: " << (problems.empty() ? "nothing" : problems[0]);
    }
}

TEST_F(CheckOpgContainerTest, FindsAWrongChecksumAndOverlongPadding)
{
    std::string bytes = makeContainer("photo.opg");
    std::uint32_t checksum = 0;
    for (std::size_t i = bytes.size() - 4; i < bytes.size(); ++i)
        checksum = checksum << 8 | static_cast<std::uint8_t>(bytes[i]);
    // A right checksum brings the word sum to zero, so one more leaves 0x00000001, as the message
    // below says. Unsigned wrap-around keeps this true for the highest value too.
    ++checksum;
    for (std::size_t i = 0; i < 4; ++i)
        bytes[bytes.size() - 1 - i] = static_cast<char>(checksum >> (8 * i));
    // Passing false keeps the spoilt checksum, which check() would otherwise replace.
    EXPECT_EQ(check("photo.opg", bytes, false),
              std::vector<std::string>{"checksum is wrong: the word sum is 0x00000001"});

    // A JPEG padded with one block more than the writer would use.
    bytes = makeContainer("photo.opg");
    bytes.resize(bytes.size() - 4);
    const std::uint32_t padded = COpgJpeg::PaddedLength(static_cast<std::uint32_t>(kJpeg.size()));
    // Changing the high byte is enough, because multiples of 2048 have a zero low byte: 6144
    // (0x1800) would become 8192 (0x2000).
    bytes[4] = static_cast<char>((padded + 2048) >> 8);
    // The four letters only hold the checksum's place until check() replaces them.
    bytes += std::string(2048, '\0') + "sum!";
    EXPECT_EQ(check("photo.opg", bytes),
              std::vector<std::string>{"a " + std::to_string(kJpeg.size()) + "-byte JPEG pads to " +
                                       std::to_string(padded) + " bytes, not " +
                                       std::to_string(padded + 2048)});
}

// Only what production writes passes: the unit may not show anything else.
TEST(CheckOpeningJpeg, HoldsThePictureToWhatProductionWrites)
{
    const Dib picture = GradientDib(496, 240);
    // Noise compresses badly: even at quality 75 it is far too large.
    Dib noise(496, 240, 24);
    // The fixed seed gives the same noise, and so the same JPEG input, on each run.
    std::uint32_t seed = 7;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 496; ++x) {
            // The product wraps modulo 2^32 by design of such a generator. Its low bits repeat
            // soonest, so the colours come from the upper three bytes.
            seed = seed * 1103515245u + 12345u;
            noise.setPixel(x, y,
                           RgbQuad{static_cast<std::uint8_t>(seed >> 24),
                                   static_cast<std::uint8_t>(seed >> 16),
                                   static_cast<std::uint8_t>(seed >> 8), 0});
        }
    const std::string large = MakeJpeg(noise, {.quality = 75});
    struct Case {
        const char* what;
        std::string jpeg;
        std::vector<std::string> problems;
    };
    // Each variant departs from production's form in one respect and must bring exactly its own
    // complaint. The last two differ in how far they get: GIF89a fails as a stream, while the fake
    // JPEG passes that step and is then faulted for its frame header and its decode.
    const Case cases[] = {
        {"production's form", MakeJpeg(picture, {.quality = 75}), {}},
        {"progressive",
         MakeJpeg(picture, {.kind = JpegKind::Progressive, .quality = 75}),
         {"the JPEG is progressive, not baseline with Huffman coding"}},
        {"arithmetic-coded",
         MakeJpeg(picture, {.kind = JpegKind::Arithmetic, .quality = 75}),
         {"the JPEG is arithmetic-coded, not baseline with Huffman coding"}},
        {"greyscale",
         MakeJpeg(picture, {.kind = JpegKind::Grey, .quality = 75}),
         {"the JPEG has 1 colour component (greyscale), not 3 (YCbCr)"}},
        {"CMYK",
         MakeJpeg(picture, {.kind = JpegKind::Cmyk, .quality = 75}),
         {"the JPEG has 4 colour components (CMYK), not 3 (YCbCr)"}},
        {"RGB",
         MakeJpeg(picture, {.kind = JpegKind::Rgb, .quality = 75}),
         {"the JPEG holds RGB colours, not YCbCr"}},
        {"another size",
         MakeJpeg(GradientDib(451, 300), {.quality = 75}),
         {"the picture is 451 x 300 pixels, not 496 x 240"}},
        {"too large",
         large,
         {"the JPEG is " + std::to_string(large.size()) +
          " bytes; the unit takes less than 63488"}},
        {"no JPEG", "GIF89a", {"the picture is not a complete JPEG stream (SOI ... EOI)"}},
        {"segments but no picture",
         kFakeJpeg,
         {"the JPEG has no frame header", "the JPEG inside does not decode"}},
    };
    // Whole lists are compared here, so an extra message or another order fails the test, unlike
    // in the container damage cases.
    for (const Case& c : cases)
        EXPECT_EQ(CheckOpeningJpeg(AsBytes(c.jpeg)), c.problems) << c.what;
}

}  // namespace
