/*
 * Runs COpgJpeg on files in temporary folders and compares what it writes byte by byte. A
 * container is a 2,048-byte header, the JPEG padded with zeros to whole 2,048-byte blocks, and a
 * 4-byte checksum; MakeContainer writes it and ExtractJpeg takes the padded picture out again. The
 * file tests that expect a refusal also list the folder afterwards, so that a stray partial or
 * temporary file fails them as surely as a wrong return value.
 */
#include "imaging/copgjpeg.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>

#include "filesizelimit.h"
#include "ordinaryuser.h"
#include "tempdir.h"

namespace fs = std::filesystem;

namespace {

// Bytes that are never zero, so that padding is told apart from the picture.
std::string JpegBytes(std::size_t size)
{
    // The values run from 1 to 251. As 2,048 is no multiple of 251, byte 0 is 1 but byte 2,048 is
    // 41, so a block copied twice or out of place shows.
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(1 + i % 251);
    return bytes;
}

std::uint32_t FileWordSum(const std::string& bytes)
{
    return COpgJpeg::WordSum(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

TEST(COpgJpeg, ContainerBytesFollowTheBlockRule)
{
    struct Case {
        std::size_t jpegSize;
        // High byte of the first entry's big-endian length; the low byte is zero because padded
        // lengths are multiples of 2,048.
        unsigned lengthHigh;
        std::size_t paddedLength;
    };
    // Up to 2,048 bytes take one block; above that the count is size / 2048 + 1, so an exact
    // multiple gains a whole extra block: 4,096 / 2048 + 1 = 3 blocks, or 6,144 bytes. 63,487
    // bytes give 31 blocks, the most whose length fits in 16 bits.
    const Case cases[] = {
        {1, 0x08, 2048},    {2048, 0x08, 2048}, {2049, 0x10, 4096},
        {4096, 0x18, 6144}, {4097, 0x18, 6144}, {63487, 0xF8, 63488},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jpegSize);
        TempDir dir;
        const std::string jpeg = JpegBytes(c.jpegSize);
        WriteFile(dir.file("in.jpg"), jpeg);
        ASSERT_EQ(TheOpgJpeg().MakeContainer(dir.file("in.jpg"), dir.file("photo.opg")), 1);

        const std::string opg = ReadFile(dir.file("photo.opg"));
        // Stops here on a short file, since substr throws when it starts past the end.
        ASSERT_EQ(opg.size(), 2048 + c.paddedLength + 4);
        EXPECT_EQ(opg.substr(0, 6),
                  std::string("\x80\x00\x00\x01", 4) + static_cast<char>(c.lengthHigh) + '\0');
        // The lengths of entries 2 to 15, two bytes each, stay zero with a single picture.
        EXPECT_EQ(opg.substr(6, 28), std::string(28, '\0'));
        EXPECT_EQ(opg.substr(34, 12), std::string("photo.opg\0\0\0", 12));
        EXPECT_EQ(opg.substr(46, 2002), std::string(2002, '\0'));
        EXPECT_EQ(opg.substr(2048, c.jpegSize), jpeg);
        EXPECT_EQ(opg.substr(2048 + c.jpegSize, c.paddedLength - c.jpegSize),
                  std::string(c.paddedLength - c.jpegSize, '\0'));
        // The file size is a multiple of four, so the checksum is itself one whole word and
        // cancels the sum of the words before it.
        EXPECT_EQ(FileWordSum(opg), 0u);
        EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"in.jpg", "photo.opg"}));
    }
}

TEST(COpgJpeg, ChecksumNegatesTheBigEndianWordSum)
{
    TempDir dir;
    // Words 0x01020304 and 0xFFFFFFFF, then a partial word 0xAB000000.
    WriteFile(dir.file("c.opg"), std::string("\x01\x02\x03\x04\xFF\xFF\xFF\xFF\xAB", 9));
    // The checksum goes straight after the ninth byte: the partial word is filled with zeros in
    // the sum, not in the file.
    ASSERT_EQ(TheOpgJpeg().AppendChecksum(dir.file("c.opg")), 1);
    // 0x01020304 + 0xFFFFFFFF + 0xAB000000 = 0xAC020303 (mod 2^32); negated 0x53FDFCFD.
    EXPECT_EQ(ReadFile(dir.file("c.opg")).substr(9), std::string("\x53\xFD\xFC\xFD", 4));
}

TEST(COpgJpeg, NameFieldHoldsTheShiftJisNameOfAtMostTwelveBytes)
{
    struct Case {
        std::string name;
        bool written;
        std::string field;
    };
    // The limit counts CP932 bytes, extension included: 写真日記です.opg needs 6 * 2 + 4 = 16 and is
    // refused. A name of exactly 12 fills the field and leaves no room for a closing zero.
    const Case cases[] = {
        {"ABCDEFGH.opg", true, "ABCDEFGH.opg"},
        {"ABCDEFGHI.opg", false, ""},
        // Four full-width characters: 12 bytes in UTF-8, 8 in CP932.
        {"写真日記.opg", true, std::string("\x8e\xca\x90\x5e\x93\xfa\x8b\x4c.opg", 12)},
        {"写真日記です.opg", false, ""},
        {"\xF0\x9F\x93\xB7.opg", false, ""},  // a camera emoji: not in CP932
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFile(dir.file("in.jpg"), JpegBytes(100));
        const int made = TheOpgJpeg().MakeContainer(dir.file("in.jpg"), dir.file(c.name));
        EXPECT_EQ(made, c.written ? 1 : 0);
        if (c.written) {
            EXPECT_EQ(ReadFile(dir.file(c.name)).substr(34, 12), c.field);
        } else {
            EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"in.jpg"});
        }
    }
}

TEST(COpgJpeg, HeaderSettersRejectOutOfRangeValuesUntilReset)
{
    COpgJpeg opg;
    EXPECT_EQ(opg.SetPictureType(9), 1);
    EXPECT_EQ(opg.SetPictureType(0x8000), 1);
    EXPECT_EQ(opg.SetPictureCount(15), 1);
    EXPECT_EQ(opg.SetEntryLength(15, 2048), 1);
    EXPECT_EQ(opg.SetName("A.OPG"), 1);
    EXPECT_FALSE(opg.HasError());
    // Entry lengths start at byte 4, two bytes each, so entry 15 lies at 4 + 14 * 2 = 32 and the
    // name follows at 34.
    EXPECT_EQ(opg.Header()[32], 0x08);  // entry 15's length, just before the name

    const std::function<int(COpgJpeg&)> rejected[] = {
        [](COpgJpeg& o) { return o.SetPictureType(0); },
        [](COpgJpeg& o) { return o.SetPictureType(10); },
        [](COpgJpeg& o) { return o.SetPictureCount(0); },
        [](COpgJpeg& o) { return o.SetPictureCount(16); },
        [](COpgJpeg& o) { return o.SetEntryLength(0, 2048); },
        [](COpgJpeg& o) { return o.SetEntryLength(16, 2048); },
        // The 16-bit field cannot hold 65,536; a low-bits value would lie.
        [](COpgJpeg& o) { return o.SetEntryLength(1, 65536); },
        [](COpgJpeg& o) { return o.SetName(""); },
    };
    for (const auto& set : rejected) {
        // Without this, the error left by the previous setter could satisfy the HasError check for
        // the next one.
        opg.Reset();
        EXPECT_EQ(set(opg), 0);
        EXPECT_TRUE(opg.HasError());
    }
    opg.Reset();
    EXPECT_FALSE(opg.HasError());
    EXPECT_TRUE(std::all_of(opg.Header().begin(), opg.Header().end(),
                            [](std::uint8_t b) { return b == 0; }));
}

TEST(COpgJpeg, RefusedInputsWriteNothingAndKeepTheOldContainer)
{
    TempDir dir;
    WriteFile(dir.file("photo.opg"), "old container");
    WriteFile(dir.file("empty.jpg"), "");
    WriteFile(dir.file("huge.jpg"), JpegBytes(63488));  // would pad to 65,536
    for (const char* jpeg : {"missing.jpg", "empty.jpg", "huge.jpg"}) {
        EXPECT_EQ(TheOpgJpeg().MakeContainer(dir.file(jpeg), dir.file("photo.opg")), 0) << jpeg;
    }
    EXPECT_EQ(ReadFile(dir.file("photo.opg")), "old container");
    // The list would also show a temporary file, or a missing.jpg created by trying to open it.
    EXPECT_EQ(FolderEntries(dir.path()),
              (std::vector<std::string>{"empty.jpg", "huge.jpg", "photo.opg"}));
}

TEST(COpgJpeg, UnwritableDestinationKeepsWhatIsThere)
{
    TempDir dir;
    WriteFile(dir.file("in.jpg"), JpegBytes(3000));
    // A folder where the container should go cannot be replaced.
    fs::create_directory(dir.file("photo.opg"));
    // With a file inside, a plain remove of the folder fails too, and any emptying of it would
    // show.
    WriteFile(dir.file("photo.opg/inside"), "kept");
    EXPECT_EQ(TheOpgJpeg().MakeContainer(dir.file("in.jpg"), dir.file("photo.opg")), 0);
    EXPECT_EQ(ReadFile(dir.file("photo.opg/inside")), "kept");
    EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"in.jpg", "photo.opg"}));

    // A write-protected folder, as a user to whom its mode applies.
    EXPECT_TRUE(RunAsOrdinaryUser([] {
        // The folder is made inside the lambda so that it belongs to the user who runs the test.
        TempDir own;
        WriteFile(own.file("in.jpg"), JpegBytes(3000));
        fs::create_directory(own.file("card"));
        WriteFile(own.file("card/photo.opg"), "old container");
        // Without write permission on the folder, no entry can be created, renamed or removed in
        // it, though the old container itself stays readable.
        chmod(own.file("card").c_str(), 0555);
        const int made = TheOpgJpeg().MakeContainer(own.file("in.jpg"), own.file("card/photo.opg"));
        chmod(own.file("card").c_str(), 0755);
        EXPECT_EQ(made, 0);
        EXPECT_EQ(ReadFile(own.file("card/photo.opg")), "old container");
        EXPECT_EQ(FolderEntries(own.file("card")), std::vector<std::string>{"photo.opg"});
        // Carries the expectations above out as the lambda's result, which the outer EXPECT_TRUE
        // checks.
        return !::testing::Test::HasFailure();
    }));
}

// The write of the picture data, or of the checksum alone, fails as on a
// full card: the old container stays and no temporary file is left.
TEST(COpgJpeg, WriteFailingPartWayKeepsTheOldContainerAndLeavesNoTemporaryFile)
{
    // A limit of 3,000 stops the write 952 bytes into the picture; 2048 + 4096 = 6,144 lets header
    // and padded picture through and stops just the last 4 bytes.
    for (const rlim_t limit : {rlim_t{3000}, rlim_t{2048 + 4096}}) {
        SCOPED_TRACE(limit);
        TempDir dir;
        WriteFile(dir.file("in.jpg"), JpegBytes(3000));  // container of 6,148 bytes
        WriteFile(dir.file("photo.opg"), "old container");
        // Only MakeContainer runs inside the lambda; the input files are already written by then.
        const bool failed = RunWithFileSizeLimit(limit, [&] {
            return TheOpgJpeg().MakeContainer(dir.file("in.jpg"), dir.file("photo.opg")) == 0;
        });
        EXPECT_TRUE(failed);
        EXPECT_EQ(ReadFile(dir.file("photo.opg")), "old container");
        EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"in.jpg", "photo.opg"}));
    }
}

TEST(COpgJpeg, ExtractGivesTheJpegWithItsPadding)
{
    TempDir dir;
    const std::string jpeg = JpegBytes(2049);
    WriteFile(dir.file("in.jpg"), jpeg);
    ASSERT_EQ(TheOpgJpeg().MakeContainer(dir.file("in.jpg"), dir.file("photo.opg")), 1);
    // An existing output file is replaced whole, unlike in the refusals, where old content must
    // survive.
    WriteFile(dir.file("out.jpg"), "an older extraction");
    ASSERT_EQ(TheOpgJpeg().ExtractJpeg(dir.file("photo.opg"), dir.file("out.jpg")), 1);
    // The header records the padded length alone, so the 2,047 zeros cannot be told from the
    // picture and come out with it.
    EXPECT_EQ(ReadFile(dir.file("out.jpg")), jpeg + std::string(4096 - 2049, '\0'));
}

TEST(COpgJpeg, ExtractRefusesContainersWhoseLengthsDoNotHold)
{
    std::string header(2048, '\0');
    header[4] = 0x08;  // 2,048 bytes of picture announced
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Each case breaks one condition on sizes. The 100-byte file is filled with 0x08 so that its
    // length field reads as non-zero and its size alone is at fault; the cut picture lacks a
    // single byte.
    const Case cases[] = {
        {"empty file", ""},
        {"shorter than a header", std::string(100, '\x08')},
        {"header only", header},
        {"picture cut short", header + std::string(2047, 'x')},
        {"zero length", std::string(2048, '\0') + std::string(2048, 'x')},
        {"larger than any container", header + std::string(520193, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        WriteFile(dir.file("bad.opg"), c.bytes);
        EXPECT_EQ(TheOpgJpeg().ExtractJpeg(dir.file("bad.opg"), dir.file("out.jpg")), 0);
        EXPECT_FALSE(fs::exists(dir.file("out.jpg")));
        EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"bad.opg"});
    }
    TempDir dir;
    // The same header with all 2,048 bytes present is accepted, even with no checksum and a zero
    // picture count, so the refusals above come from the lengths.
    WriteFile(dir.file("exact.opg"), header + std::string(2048, 'x'));
    EXPECT_EQ(TheOpgJpeg().ExtractJpeg(dir.file("exact.opg"), dir.file("out.jpg")), 1);
    EXPECT_EQ(ReadFile(dir.file("out.jpg")), std::string(2048, 'x'));
}

}  // namespace
