/*
 * Builds opening-picture containers and takes the picture back out of them. MakeContainer runs the
 * whole path: WriteContainer puts header and padded picture into a temporary file, AppendChecksum
 * completes it, and a rename puts it in place. The setters fill the shared m_header, and a failed
 * one leaves m_error set until Reset, so WriteContainer resets first and tests the flag once after
 * the last setter.
 */
#include "imaging/copgjpeg.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <vector>

#include "imaging/byteorder.h"
#include "util/cp932codec.h"
#include "util/fileutil.h"
#include "util/pathutil.h"

namespace {

constexpr std::uint32_t kPictureCountOffset = 2;
constexpr std::uint32_t kMaxEntries = 15;

// Opens path for writing with the given extra flags, writes data, and closes
// it; fsync first when asked. errno tells why it failed.
bool WriteToFile(const std::string& path, int flags, const std::vector<std::uint8_t>& data,
                 bool sync)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0666);
    if (fd < 0)
        return false;
    bool ok = WriteAll(fd, data.data(), data.size()) && (!sync || fsync(fd) == 0);
    // close may change errno, so the value left by the write or fsync is kept and put back below.
    // When only close fails, its own errno stays.
    const int error = errno;
    if (close(fd) != 0 && ok)
        return false;
    errno = error;
    return ok;
}

void PutBigEndian32(std::uint8_t* out, std::uint32_t value)
{
    out[0] = static_cast<std::uint8_t>(value >> 24);
    out[1] = static_cast<std::uint8_t>(value >> 16);
    out[2] = static_cast<std::uint8_t>(value >> 8);
    out[3] = static_cast<std::uint8_t>(value);
}

}  // namespace

COpgJpeg::COpgJpeg() = default;
COpgJpeg::~COpgJpeg() = default;

void COpgJpeg::Reset()
{
    m_error = 0;
    m_header.fill(0);
    m_checksum = 0;
}

void COpgJpeg::putWord(std::size_t offset, std::uint32_t value)
{
    // High byte first. Bits above the low 16 are dropped, so the setters check the range before
    // they call this.
    m_header[offset] = static_cast<std::uint8_t>(value >> 8);
    m_header[offset + 1] = static_cast<std::uint8_t>(value);
}

int COpgJpeg::SetPictureType(std::uint32_t type)
{
    if (!((type >= 1 && type <= 9) || type == kOpeningPictureType)) {
        m_error = 1;
        return 0;
    }
    putWord(0, type);
    return 1;
}

int COpgJpeg::SetPictureCount(std::uint32_t count)
{
    if (count < 1 || count > kMaxEntries) {
        m_error = 1;
        return 0;
    }
    putWord(kPictureCountOffset, count);
    return 1;
}

int COpgJpeg::SetEntryLength(std::uint32_t entry, std::uint32_t length)
{
    if (entry < 1 || entry > kMaxEntries || length > kMaxPaddedLength) {
        m_error = 1;
        return 0;
    }
    // Entry 1 lands at offset 4 and entry 15 at 32, the last word before the name field at 34.
    putWord(kPictureCountOffset + 2 * entry, length);
    return 1;
}

int COpgJpeg::SetName(std::string_view utf8Name)
{
    const std::optional<std::string> name = Utf8ToCp932(utf8Name);
    if (!name || name->empty() || name->size() > kNameSize) {
        m_error = 1;
        return 0;
    }
    // The whole field is cleared first, so a shorter name keeps no tail of a longer one set
    // earlier.
    std::fill_n(m_header.begin() + kNameOffset, kNameSize, 0);
    std::copy(name->begin(), name->end(), m_header.begin() + kNameOffset);
    return 1;
}

std::uint32_t COpgJpeg::PaddedLength(std::uint32_t jpegSize)
{
    if (jpegSize <= kBlockSize)
        return kBlockSize;
    // 2049 bytes give 4096, but 4096 bytes give 6144, because the division is exact and a block is
    // still added. The largest picture allowed, 63487 bytes, gives 31 blocks, or 63488, which is
    // kMaxPaddedLength.
    return (jpegSize / kBlockSize + 1) * kBlockSize;
}

std::uint32_t COpgJpeg::WordSum(std::span<const std::uint8_t> data)
{
    std::uint32_t sum = 0;
    for (std::size_t offset = 0; offset < data.size(); offset += 4) {
        // The last word is padded with zero bytes.
        std::array<std::uint8_t, 4> word{};
        std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(offset),
                    std::min<std::size_t>(word.size(), data.size() - offset), word.begin());
        // The sum wraps modulo 2^32, and the checksum relies on that.
        sum += ReadBe32(word, 0);
    }
    return sum;
}

int COpgJpeg::WriteContainer(const std::string& jpegPath, const std::string& containerPath,
                             const std::string& nameSource)
{
    // MakeContainer writes under a temporary name, so the header must take its name from the final
    // path instead.
    const std::string& named = nameSource.empty() ? containerPath : nameSource;
    const std::optional<std::vector<std::uint8_t>> jpeg = ReadFileBytes(jpegPath, kMaxJpegSize);
    if (!jpeg || jpeg->empty())
        return 0;
    const std::uint32_t length = PaddedLength(static_cast<std::uint32_t>(jpeg->size()));

    Reset();
    SetPictureType(kOpeningPictureType);
    SetPictureCount(1);
    SetEntryLength(1, length);
    SetName(std::string_view(named).substr(PathFileName(named)));
    // One test covers all four setters, since none of them clears an error set before it.
    if (HasError())
        return 0;

    // The buffer starts as zeros, so whatever the picture does not cover is already the padding.
    std::vector<std::uint8_t> container(kHeaderSize + length, 0);
    std::copy(m_header.begin(), m_header.end(), container.begin());
    std::copy(jpeg->begin(), jpeg->end(), container.begin() + kHeaderSize);
    return WriteToFile(containerPath, O_TRUNC, container, false) ? 1 : 0;
}

int COpgJpeg::AppendChecksum(const std::string& containerPath)
{
    const std::optional<std::vector<std::uint8_t>> content =
        ReadFileBytes(containerPath, kMaxContainerData);
    if (!content || content->empty())
        return 0;
    m_checksum = WordSum(*content);
    std::vector<std::uint8_t> checksum(kChecksumSize);
    // This is the negative of the sum modulo 2^32: a sum of 1 stores 0xFFFFFFFF, and adding the
    // two wraps to 0. The content must be whole 4-byte words for the checksum to count as a word
    // of its own, which the 2,048-byte header and blocks ensure.
    PutBigEndian32(checksum.data(), 0u - m_checksum);
    // The fsync acts on the file, not just on these four bytes, so it also covers what
    // WriteContainer wrote without one. MakeContainer renames only after that.
    return WriteToFile(containerPath, O_APPEND, checksum, true) ? 1 : 0;
}

int COpgJpeg::ExtractJpeg(const std::string& containerPath, const std::string& jpegPath)
{
    const std::optional<std::vector<std::uint8_t>> content =
        ReadFileBytes(containerPath, kHeaderSize + kMaxContainerData);
    if (!content || content->size() < kHeaderSize)
        return 0;
    const std::size_t length = ReadBe16(*content, 4);
    // The size test above keeps this subtraction from going below zero.
    if (length == 0 || length > content->size() - kHeaderSize)
        return 0;
    return WriteFileReplacing(jpegPath, content->data() + kHeaderSize, length) ? 1 : 0;
}

int COpgJpeg::MakeContainer(const std::string& jpegPath, const std::string& containerPath)
{
    std::string temp;
    // The temporary file lies beside the target because rename cannot cross file systems.
    const int fd = CreateTempBeside(containerPath, 0666, temp);
    if (fd < 0)
        return 0;
    // Only the name is needed from here on; WriteToFile opens the file again by path.
    close(fd);
    // The steps must run in this order, and the first failure skips the rest, so the target is
    // touched only by the final rename.
    const bool made = WriteContainer(jpegPath, temp, containerPath) == 1 &&
                      AppendChecksum(temp) == 1 && rename(temp.c_str(), containerPath.c_str()) == 0;
    if (!made)
        unlink(temp.c_str());
    return made ? 1 : 0;
}

COpgJpeg& TheOpgJpeg()
{
    // Made on the first call. Header, error flag and checksum are shared by everyone who uses this
    // instance, so calls on it must not overlap.
    static COpgJpeg instance;
    return instance;
}
