/*
 * Checks a container file and the JPEG inside it, and returns each problem found as a line of
 * text; an empty list means none was found. The container check tests the header fields, the name,
 * the picture and the checksum in turn, and finds where the JPEG ends by walking its segments. The
 * bytes up to that end go to CheckOpeningJpeg, which walks them again to collect the frame's
 * properties and then tries a real decode. Most problems are noted and the checks go on; a check
 * stops early only where what follows would have nothing valid to work on.
 */
#include "imaging/opgcheck.h"

#include <algorithm>
#include <cstdio>
#include <functional>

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
constexpr std::uint8_t kApp14 = 0xEE;
constexpr std::uint8_t kSofBaseline = 0xC0;
constexpr std::uint32_t kOpeningWidth = 496;
constexpr std::uint32_t kOpeningHeight = 240;
// Production keeps its JPEGs below this size.
constexpr std::size_t kJpegSizeLimit = 63488;

bool IsRestartMarker(std::uint8_t code)
{
    return code >= 0xD0 && code <= 0xD7;
}

// These codes have no length field after them, so the walk must not read the next two bytes as
// one.
bool IsStandaloneMarker(std::uint8_t code)
{
    return code == 0x01 || IsRestartMarker(code);
}

// The offset of the marker that ends the entropy-coded data starting at pos
// (stuffed zero bytes and restart markers belong to the data).
std::optional<std::size_t> EntropyDataEnd(Bytes data, std::size_t pos)
{
    // A marker takes two bytes, so a lone 0xFF at the very end of the data does not count as one.
    for (; pos + 1 < data.size(); ++pos) {
        if (data[pos] != kMarker)
            continue;
        const std::uint8_t next = data[pos + 1];
        // A 0xFF followed by another 0xFF is passed over by one byte, so that the second is tried
        // as the marker's start: in FF FF D9 the offset returned is that of the second FF.
        if (next != 0x00 && !IsRestartMarker(next) && next != kMarker)
            return pos;
    }
    return std::nullopt;
}

// Walks the JPEG stream at the start of data segment by segment up to its
// EOI, handing each marker segment's code and content (after its length) to
// visit when given; the offset just after EOI, or nothing when data does not
// start with SOI or ends before EOI.
std::optional<std::size_t> WalkJpegSegments(
    Bytes data, const std::function<void(std::uint8_t code, Bytes content)>& visit)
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
        // Bytes after EOI are not looked at here; checkPicture tests them as padding.
        if (code == kEoi)
            return pos;
        if (IsStandaloneMarker(code))
            continue;
        if (pos + 2 > data.size())
            return std::nullopt;
        const std::size_t length = ReadBe16(data, pos);
        // The length counts its own two bytes, so 2 means empty content. A smaller value would
        // make length - 2 below wrap around.
        if (length < 2 || pos + length > data.size())
            return std::nullopt;
        if (visit)
            visit(code, data.subspan(pos + 2, length - 2));
        pos += length;
        // The scan's data follows its header without a length, so the next marker has to be
        // searched for. A progressive file comes through here once for each scan.
        if (code == kSos) {
            const std::optional<std::size_t> end = EntropyDataEnd(data, pos);
            if (!end)
                return std::nullopt;
            // This is the offset of a 0xFF, as the test at the top of the loop requires.
            pos = *end;
        }
    }
}

// What the frame header and the Adobe segment of a JPEG say.
struct JpegFrame {
    // Empty until a frame header has been seen; the sizes and ids below mean nothing before that.
    std::optional<std::uint8_t> sofCode;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // One id for each component whose entry is really in the segment, which can be fewer than the
    // header's count.
    std::vector<std::uint8_t> componentIds;
    std::optional<std::uint8_t> adobeTransform;
};

bool IsFrameMarker(std::uint8_t code)
{
    // 0xC4 (Huffman tables), 0xC8 (reserved) and 0xCC (arithmetic conditioning) lie in the same
    // range but start no frame.
    return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
}

void NoteSegment(JpegFrame& frame, std::uint8_t code, Bytes content)
{
    // Only the first frame header counts. Its content is the precision at 0, the height at 1, the
    // width at 3 and the component count at 5, then three bytes a component.
    if (IsFrameMarker(code) && !frame.sofCode && content.size() >= 6) {
        frame.sofCode = code;
        frame.height = ReadBe16(content, 1);
        frame.width = ReadBe16(content, 3);
        const std::size_t count = content[5];
        // With three components the ids are at 6, 9 and 12. The second condition keeps a count
        // larger than the segment from reading past its end.
        for (std::size_t i = 0; i < count && 6 + 3 * i < content.size(); ++i)
            frame.componentIds.push_back(content[6 + 3 * i]);
    } else if (code == kApp14 && content.size() >= 12 &&
               std::equal(content.begin(), content.begin() + 5, "Adobe")) {
        // The transform byte follows the five letters and three two-byte fields: 5 + 6 = 11.
        frame.adobeTransform = content[11];
    }
}

// Expects a frame code other than baseline: 0xC0 would fall through to "hierarchical", so
// CheckFrame tests for it first.
std::string CodingName(std::uint8_t sofCode)
{
    if (sofCode >= 0xC9)
        return "arithmetic-coded";
    switch (sofCode) {
        case 0xC1:
            return "extended sequential";
        case 0xC2:
            return "progressive";
        case 0xC3:
            return "lossless";
        default:
            return "hierarchical";
    }
}

// Three components are YCbCr unless an Adobe segment says "no transform"
// or the components are named R, G and B, as libjpeg decides.
bool IsRgb(const JpegFrame& frame)
{
    // The Adobe segment, when there is one, settles the matter alone: with a transform of 1 even
    // components named R, G and B count as not RGB.
    if (frame.adobeTransform)
        return *frame.adobeTransform == 0;
    return frame.componentIds == std::vector<std::uint8_t>{'R', 'G', 'B'};
}

std::string ComponentsName(std::size_t count)
{
    switch (count) {
        case 1:
            return "1 colour component (greyscale)";
        case 4:
            return "4 colour components (CMYK)";
        default:
            return std::to_string(count) + " colour components";
    }
}

// Without a frame header the other fields still hold their defaults, so only that one problem is
// reported; otherwise each property is tested on its own. The colour test needs exactly three
// components.
void CheckFrame(const JpegFrame& frame, std::vector<std::string>& problems)
{
    if (!frame.sofCode) {
        problems.push_back("the JPEG has no frame header");
        return;
    }
    if (*frame.sofCode != kSofBaseline)
        problems.push_back("the JPEG is " + CodingName(*frame.sofCode) +
                           ", not baseline with Huffman coding");
    if (frame.width != kOpeningWidth || frame.height != kOpeningHeight)
        problems.push_back("the picture is " + std::to_string(frame.width) + " x " +
                           std::to_string(frame.height) + " pixels, not 496 x 240");
    if (frame.componentIds.size() != 3)
        problems.push_back("the JPEG has " + ComponentsName(frame.componentIds.size()) +
                           ", not 3 (YCbCr)");
    else if (IsRgb(frame))
        problems.push_back("the JPEG holds RGB colours, not YCbCr");
}

// digits is a minimum, filled with zeros: Hex(18, 4) gives 0x0012. The longest result, 0x and
// eight digits, fits the buffer.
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

// Holds a reference to the path and a view of the file's bytes, so both must outlive it. run()
// appends to the stored list, so an object serves for one run.
class ContainerCheck {
public:
    ContainerCheck(const std::string& path, Bytes file) : m_path(path), m_file(file) {}

    std::vector<std::string> run()
    {
        // The checks below read the header at fixed offsets without testing the size again, so
        // this must come first and end the run.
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
        // The header opens with three big-endian 16-bit words: picture type at 0, number of
        // pictures at 2 and picture length at 4. The bytes from 6 up to the name, and those
        // between the name and the header's end, must be zero.
        if (const std::uint32_t type = ReadBe16(m_file, 0); type != COpgJpeg::kOpeningPictureType)
            m_problems.push_back("picture type is " + Hex(type, 4) + ", not 0x8000");
        if (const std::uint32_t count = ReadBe16(m_file, 2); count != 1)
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
        // A name that fills the whole field has no terminating zero; end is then the field's end,
        // and the test for trailing bytes passes on an empty range.
        const auto end = std::find(field.begin(), field.end(), 0);
        const std::string name(field.begin(), end);
        if (name.empty()) {
            m_problems.push_back("name field is empty");
            return;
        }
        if (!AllZero(field.subspan(name.size())))
            m_problems.push_back("name field has bytes after its terminating zero");
        // The field holds CP932 and the path UTF-8, so the path's last part is converted before
        // the comparison. When the conversion gives nothing, the name is reported as not matching.
        const std::optional<std::string> own =
            Utf8ToCp932(std::string_view(m_path).substr(PathFileName(m_path)));
        // This test comes first because the message below dereferences the same conversion.
        if (!Cp932ToUtf8(name))
            m_problems.push_back("name field is not CP932 text");
        else if (!own || CompareNoCase(*own, name) != 0)
            m_problems.push_back("name field \"" + *Cp932ToUtf8(name) +
                                 "\" is not the file's name");
    }

    void checkPicture()
    {
        const std::uint32_t length = ReadBe16(m_file, 4);
        const std::size_t expected =
            COpgJpeg::kHeaderSize + std::size_t{length} + COpgJpeg::kChecksumSize;
        // Noted without stopping: a length of 5000 is reported here, and the picture is still
        // examined if the file's size agrees with it.
        if (length == 0 || length % COpgJpeg::kBlockSize != 0)
            m_problems.push_back("picture length " + std::to_string(length) +
                                 " is not a whole number of 2048-byte blocks");
        // Stops here on a mismatch, because the span taken below relies on the file really holding
        // length bytes after the header.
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
        // Only the bytes up to EOI are passed on, so the size limit is applied to the JPEG without
        // its padding.
        for (std::string& problem : CheckOpeningJpeg(picture.first(*jpegEnd)))
            m_problems.push_back(std::move(problem));
        if (!AllZero(picture.subspan(*jpegEnd)))
            m_problems.push_back("the padding after the JPEG is not all zero");
        // Whole blocks and zero padding do not prove the length right; it must also be the one
        // this JPEG pads to. The cast loses nothing, as the JPEG lies within a length read from 16
        // bits.
        const std::uint32_t padded = COpgJpeg::PaddedLength(static_cast<std::uint32_t>(*jpegEnd));
        if (padded != length)
            m_problems.push_back("a " + std::to_string(*jpegEnd) + "-byte JPEG pads to " +
                                 std::to_string(padded) + " bytes, not " + std::to_string(length));
    }

    void checkChecksum()
    {
        // The sum runs over the whole file, the stored checksum included, and must come to zero.
        // It is tested even when checkPicture has stopped early.
        if (const std::uint32_t sum = COpgJpeg::WordSum(m_file); sum != 0)
            m_problems.push_back("checksum is wrong: the word sum is " + Hex(sum, 8));
    }

    const std::string& m_path;
    Bytes m_file;
    std::vector<std::string> m_problems;
};

}  // namespace

std::optional<std::size_t> JpegStreamEnd(Bytes data)
{
    // Without a visitor the walk only finds the end.
    return WalkJpegSegments(data, nullptr);
}

std::vector<std::string> CheckOpgContainer(const std::string& path)
{
    // The limit is the largest container: header, picture data and checksum. A file that cannot be
    // read and one beyond the limit give the same message.
    const std::optional<std::vector<std::uint8_t>> file = ReadFileBytes(
        path, COpgJpeg::kHeaderSize + COpgJpeg::kMaxContainerData + COpgJpeg::kChecksumSize);
    if (!file)
        return {"cannot read the file, or it is far too large for a container"};
    return ContainerCheck(path, *file).run();
}

// May be given bytes that go on after EOI: the walk finds the JPEG's own end, and the size test
// and the decode use that.
std::vector<std::string> CheckOpeningJpeg(Bytes jpeg)
{
    JpegFrame frame;
    const std::optional<std::size_t> end = WalkJpegSegments(
        jpeg, [&](std::uint8_t code, Bytes content) { NoteSegment(frame, code, content); });
    if (!end)
        return {"the picture is not a complete JPEG stream (SOI ... EOI)"};
    std::vector<std::string> problems;
    // The limit itself is already too much: 63487 bytes pass, 63488 are reported.
    if (*end >= kJpegSizeLimit)
        problems.push_back("the JPEG is " + std::to_string(*end) +
                           " bytes; the unit takes less than " + std::to_string(kJpegSizeLimit));
    CheckFrame(frame, problems);
    // The unit shows what its decoder can read.
    PictureInfo info;
    Dib decoded;
    const Bytes stream = jpeg.first(*end);
    // Each step runs only if the one before succeeded, and a failure of any gives the same
    // message. The decoded picture is dropped; only the result code matters.
    if (ReadPictureInfo(stream, info) != BQ_OK || info.format != PictureFormat::Jpeg ||
        DecodePicture(stream, info, 0, 0, decoded) != BQ_OK)
        problems.push_back("the JPEG inside does not decode");
    return problems;
}
