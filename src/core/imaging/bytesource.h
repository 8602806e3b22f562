#pragma once

// The bytes of a picture as the decoders read them: a block in memory, or an
// open file read a piece at a time through a small buffer, so that a large
// file is never held whole and the parts a decoder skips are never read.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class ByteSource {
public:
    // The bytes of a block that the caller keeps alive as long as the source.
    explicit ByteSource(std::span<const std::uint8_t> data = {});
    ~ByteSource();
    ByteSource(ByteSource&& other) noexcept;
    ByteSource& operator=(ByteSource&& other) noexcept;
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;

    // Opens a regular file (never a pipe or a device) and reads from it from
    // now on; false with errno set when it does not open. The file stays
    // open until the source is dropped or opens another.
    bool open(const std::string& path);
    bool isFile() const { return m_fd >= 0; }

    // The size of the block, or of the file when it was opened.
    std::uint64_t size() const { return m_size; }
    std::uint64_t position() const { return m_position; }
    // Back to the first byte, forgetting what was read: a decode that starts
    // here reads the file as it is now.
    void rewind();
    // Moves the reading position; past the end, reads find nothing.
    void seek(std::uint64_t position) { m_position = position; }
    void skip(std::uint64_t count) { m_position += count; }

    // The next bytes, at most atMost of them, moving past them: empty at the
    // end, or when the file fails to read (a card pulled out). The bytes stay
    // valid until the next read.
    std::span<const std::uint8_t> next(std::size_t atMost);
    // Exactly length bytes into out, moving past them; false when they are
    // not all there.
    bool read(std::uint8_t* out, std::size_t length);
    bool readAt(std::uint64_t offset, std::uint8_t* out, std::size_t length);

private:
    bool buffered(std::uint64_t offset) const;
    // True when the position is where the last read of the file ended.
    bool readsOn() const;
    bool fillBuffer(std::size_t length);
    void close();

    std::span<const std::uint8_t> m_data;
    int m_fd = -1;
    std::uint64_t m_size = 0;
    std::uint64_t m_position = 0;
    std::vector<std::uint8_t> m_buffer;
    std::uint64_t m_bufferAt = 0;
    std::size_t m_bufferLength = 0;
};
