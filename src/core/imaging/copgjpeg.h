#pragma once

// The opening-picture container that the navigation unit reads at start-up
// (".opg"): a 2,048-byte header, the JPEG picture padded with zero bytes to
// whole 2,048-byte blocks, and a 4-byte checksum that makes the big-endian
// 32-bit word sum of the whole file zero. All numbers are big-endian.
//
// Header: picture type (0x8000) at 0, number of pictures (1) at 2, the padded
// length of entry n at 2 + 2n (entry 1 at 4), the container's own file name
// in its CP932 form at 34 (at most 12 bytes, no terminator needed), zeros
// elsewhere.
//
// Results are 1 for success and 0 for failure; nothing is reported to the
// user here, the callers do that.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class COpgJpeg {
public:
    static constexpr std::size_t kHeaderSize = 2048;
    static constexpr std::uint32_t kBlockSize = 2048;
    static constexpr std::size_t kChecksumSize = 4;
    static constexpr std::size_t kNameOffset = 34;
    static constexpr std::size_t kNameSize = 12;
    static constexpr std::uint32_t kOpeningPictureType = 0x8000;
    // The largest padded length the header's 16-bit length field holds.
    static constexpr std::uint32_t kMaxPaddedLength = 0xF800;
    // The largest JPEG that fits: one byte more pads to 65,536.
    static constexpr std::uint32_t kMaxJpegSize = kMaxPaddedLength - 1;
    // Containers longer than this are not read at all.
    static constexpr std::uint32_t kMaxContainerData = 520192;

    COpgJpeg();
    virtual ~COpgJpeg();

    // Zeroes the header, the error flag and the checksum accumulator.
    void Reset();

    // Header setters. A value out of range sets the error flag, which makes
    // the writer fail without writing, and returns 0.
    // Type 1 to 9 or 0x8000.
    int SetPictureType(std::uint32_t type);
    // 1 to 15 pictures.
    int SetPictureCount(std::uint32_t count);
    // Entry 1 to 15; a padded length the 16-bit field can hold.
    int SetEntryLength(std::uint32_t entry, std::uint32_t length);
    // A UTF-8 file name whose CP932 form has 1 to 12 bytes.
    int SetName(std::string_view utf8Name);

    bool HasError() const { return m_error != 0; }
    const std::array<std::uint8_t, kHeaderSize>& Header() const { return m_header; }

    // Writes the header and the padded JPEG (no checksum) to containerPath,
    // replacing what was there. The name field gets the file name of
    // nameSource (containerPath when empty). Fails before writing anything
    // for a missing or empty JPEG, one too large for the length field, or a
    // name the field cannot hold.
    int WriteContainer(const std::string& jpegPath, const std::string& containerPath,
                       const std::string& nameSource = {});

    // Appends the checksum of the file's present content to its end.
    int AppendChecksum(const std::string& containerPath);

    // Writes the picture data of a container (the JPEG and its zero padding)
    // to jpegPath. Every length is checked against the file first: a short,
    // oversized or lying container fails without writing.
    int ExtractJpeg(const std::string& containerPath, const std::string& jpegPath);

    // The whole container, made complete (header, padded picture, checksum)
    // beside containerPath under a temporary name and then renamed over it.
    // On any failure the temporary file is removed and a file already at
    // containerPath is left exactly as it was.
    int MakeContainer(const std::string& jpegPath, const std::string& containerPath);

    // The length the picture data takes in a container: whole blocks, and
    // one block more for a picture that fills its last block exactly (except
    // the first).
    static std::uint32_t PaddedLength(std::uint32_t jpegSize);

    // The big-endian 32-bit word sum of data, a trailing partial word counted
    // as if zero bytes followed it.
    static std::uint32_t WordSum(std::span<const std::uint8_t> data);

private:
    void putWord(std::size_t offset, std::uint32_t value);

    std::uint32_t m_error = 0;
    std::array<std::uint8_t, kHeaderSize> m_header{};
    std::uint32_t m_checksum = 0;
};

// The program's one container writer.
COpgJpeg& TheOpgJpeg();
