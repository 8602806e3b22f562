/*
 * Checks an opening-picture container and returns its faults as readable text; an empty list means
 * none was found. CheckOpgContainer loads the file, then ContainerCheck tests header words, name,
 * picture and checksum in turn, adding to one shared list so that a single run can report several
 * faults. JpegStreamEnd finds where the JPEG ends inside the padded picture by walking its
 * markers; the bytes up to there go to the decoder, and the rest must be zero.
 */
#include "imaging/opgcheck.h"

#include <algorithm>
#include <cstdio>

#include "imaging/bqeffect.h"
#include "imaging/byteorder.h"
#include "imaging/copgjpeg.h"
#include "imaging/dib.h"
#include "imaging/picturecodec.h"
#include "util/cp932codec.h"
#include "util/fileutil.h"
#include "util/pathutil.h"

namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::uint8_t kMarker = 0xFF;
constexpr std::uint8_t kSoi = 0xD8;
constexpr std::uint8_t kEoi = 0xD9;
constexpr std::uint8_t kSos = 0xDA;

bool IsRestartMarker(std::uint8_t code)
{
    return code >= 0xD0 && code <= 0xD7;
}

bool IsStandaloneMarker(std::uint8_t code)
{
    return code == 0x01 || IsRestartMarker(code);
}

// The offset of the marker that ends the entropy-coded data starting at pos
// (stuffed zero bytes and restart markers belong to the data).
std::optional<std::size_t> EntropyDataEnd(Bytes data, std::size_t pos)
{
    for (; pos + 1 < data.size(); ++pos) {
        if (data[pos] != kMarker)
            continue;
        const std::uint8_t next = data[pos + 1];
        // In a run of 0xFF the last one is reported: FF FF D9 yields the offset of the second FF,
        // where the marker walk can go on.
        if (next != 0x00 && !IsRestartMarker(next) && next != kMarker)
            return pos;
    }
    return std::nullopt;
}

std::uint32_t Word16(Bytes data, std::size_t offset)
{
    return ReadBe16(data, offset);
}

std::string Hex(std::uint32_t value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

bool AllZero(Bytes data)
{
    return std::all_of(data.begin(), data.end(), [](std::uint8_t b) { return b == 0; });
}

// Runs the checks over one file. It keeps a reference to the path and a view of the bytes, so both
// must outlive it.
class ContainerCheck {
public:
    ContainerCheck(const std::string& path, Bytes file) : m_path(path), m_file(file) {}

    std::vector<std::string> run()
    {
        // The checks below take slices at fixed header offsets, and a span does not have to check
        // its bounds: a shorter file must stop here.
        if (m_file.size() < COpgJpeg::kHeaderSize + COpgJpeg::kChecksumSize) {
            m_problems.push_back("file is " + std::to_string(m_file.size()) +
                                 " bytes, too short for a container");
            return m_problems;
        }
        checkHeaderWords();
        checkName();
        checkPicture();
        checkChecksum();
        return m_problems;
    }

private:
    void checkHeaderWords()
    {
        if (const std::uint32_t type = Word16(m_file, 0); type != COpgJpeg::kOpeningPictureType)
            m_problems.push_back("picture type is " + Hex(type, 4) + ", not 0x8000");
        if (const std::uint32_t count = Word16(m_file, 2); count != 1)
            m_problems.push_back("number of pictures is " + std::to_string(count) + ", not 1");
        if (!AllZero(m_file.subspan(6, COpgJpeg::kNameOffset - 6)) ||
            !AllZero(m_file.subspan(
                COpgJpeg::kNameOffset + COpgJpeg::kNameSize,
                COpgJpeg::kHeaderSize - COpgJpeg::kNameOffset - COpgJpeg::kNameSize)))
            m_problems.push_back("header bytes outside the fields are not zero");
    }

    void checkName()
    {
        const Bytes field = m_file.subspan(COpgJpeg::kNameOffset, COpgJpeg::kNameSize);
        // Without a zero the name fills the whole field, which is accepted; the test for leftover
        // bytes then looks at an empty span.
        const auto end = std::find(field.begin(), field.end(), 0);
        const std::string name(field.begin(), end);
        if (name.empty()) {
            m_problems.push_back("name field is empty");
            return;
        }
        if (!AllZero(field.subspan(name.size())))
            m_problems.push_back("name field has bytes after its terminating zero");
        // Empty when the file's own name has no CP932 form; that counts as a mismatch, since no
        // name field could then equal it.
        const std::optional<std::string> own =
            Utf8ToCp932(std::string_view(m_path).substr(PathFileName(m_path)));
        if (!Cp932ToUtf8(name))
            m_problems.push_back("name field is not CP932 text");
        else if (!own || CompareNoCase(*own, name) != 0)
            m_problems.push_back("name field \"" + *Cp932ToUtf8(name) +
                                 "\" is not the file's name");
    }

    void checkPicture()
    {
        const std::uint32_t length = Word16(m_file, 4);
        const std::size_t expected =
            COpgJpeg::kHeaderSize + std::size_t{length} + COpgJpeg::kChecksumSize;
        if (length == 0 || length % COpgJpeg::kBlockSize != 0)
            m_problems.push_back("picture length " + std::to_string(length) +
                                 " is not a whole number of 2048-byte blocks");
        // The slice of length bytes below fits the file only when the size is right, so the
        // picture checks end here on a mismatch; the checksum is still tested.
        if (m_file.size() != expected) {
            m_problems.push_back("file is " + std::to_string(m_file.size()) +
                                 " bytes; the picture length " + std::to_string(length) +
                                 " makes " + std::to_string(expected));
            return;
        }
        const Bytes picture = m_file.subspan(COpgJpeg::kHeaderSize, length);
        const std::optional<std::size_t> jpegEnd = JpegStreamEnd(picture);
        if (!jpegEnd) {
            m_problems.push_back("the picture is not a complete JPEG stream (SOI ... EOI)");
            return;
        }
        checkDecodes(picture.first(*jpegEnd));
        if (!AllZero(picture.subspan(*jpegEnd)))
            m_problems.push_back("the padding after the JPEG is not all zero");
        // Zero padding alone would let surplus blocks through, so the length must also be the one
        // that the JPEG's own size calls for.
        const std::uint32_t padded = COpgJpeg::PaddedLength(static_cast<std::uint32_t>(*jpegEnd));
        if (padded != length)
            m_problems.push_back("a " + std::to_string(*jpegEnd) + "-byte JPEG pads to " +
                                 std::to_string(padded) + " bytes, not " + std::to_string(length));
    }

    // The unit shows what its decoder can read: the picture must decode as
    // a JPEG of any size.
    void checkDecodes(Bytes jpeg)
    {
        PictureInfo info;
        Dib decoded;
        if (ReadPictureInfo(jpeg, info) != BQ_OK || info.format != PictureFormat::Jpeg ||
            DecodePicture(jpeg, info, 0, 0, decoded) != BQ_OK)
            m_problems.push_back("the JPEG inside does not decode");
    }

    void checkChecksum()
    {
        // The sum runs over the whole file, stored checksum included, and must come out as zero.
        if (const std::uint32_t sum = COpgJpeg::WordSum(m_file); sum != 0)
            m_problems.push_back("checksum is wrong: the word sum is " + Hex(sum, 8));
    }

    const std::string& m_path;
    Bytes m_file;
    std::vector<std::string> m_problems;
};

}  // namespace

// Returns the offset just past the end-of-image marker, or nothing when the stream is cut short or
// a marker is not where one must be. Segments are jumped over by their length, so an end marker
// inside an embedded thumbnail does not stop the walk.
std::optional<std::size_t> JpegStreamEnd(Bytes data)
{
    if (data.size() < 4 || data[0] != kMarker || data[1] != kSoi)
        return std::nullopt;
    std::size_t pos = 2;
    for (;;) {
        if (pos >= data.size() || data[pos] != kMarker)
            return std::nullopt;
        while (pos < data.size() && data[pos] == kMarker)
            ++pos;  // fill bytes before a marker
        if (pos >= data.size())
            return std::nullopt;
        const std::uint8_t code = data[pos++];
        if (code == kEoi)
            return pos;
        if (IsStandaloneMarker(code))
            continue;
        if (pos + 2 > data.size())
            return std::nullopt;
        const std::size_t length = Word16(data, pos);
        // The length counts its own two bytes, so less than 2 is malformed. The segment may end
        // exactly at the end of the data but not pass it.
        if (length < 2 || pos + length > data.size())
            return std::nullopt;
        pos += length;
        // Scan data carries no length and has to be searched. The walk goes on at the marker
        // found, as a progressive file has several scans.
        if (code == kSos) {
            const std::optional<std::size_t> end = EntropyDataEnd(data, pos);
            if (!end)
                return std::nullopt;
            pos = *end;
        }
    }
}

std::vector<std::string> CheckOpgContainer(const std::string& path)
{
    const std::optional<std::vector<std::uint8_t>> file = ReadFileBytes(
        path, COpgJpeg::kHeaderSize + COpgJpeg::kMaxContainerData + COpgJpeg::kChecksumSize);
    if (!file)
        return {"cannot read the file, or it is far too large for a container"};
    return ContainerCheck(path, *file).run();
}
