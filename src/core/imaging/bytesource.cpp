/*
 * Serves reads from one position, m_position, that runs over either a block in memory or an open
 * file. For a file, next() lends spans of m_buffer, which fillBuffer() loads at the position, and
 * read() copies those spans together until it has the whole length. Seeking and skipping change
 * m_position alone; the file is touched when bytes are next asked for.
 */
#include "imaging/bytesource.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "util/fileutil.h"

namespace {

// Reading on from the last read fills the buffer whole; a read after a jump
// (past a marker the decoder skips) takes only a little.
constexpr std::size_t kBufferBytes = 64 * 1024;
constexpr std::size_t kJumpBytes = 4 * 1024;

// Up to length bytes of the file at offset; fewer at its end or when a read fails.
std::size_t ReadFileAt(int fd, std::uint64_t offset, std::uint8_t* out, std::size_t length)
{
    std::size_t done = 0;
    while (done < length) {
        const ssize_t got = pread(fd, out + done, length - done, static_cast<off_t>(offset + done));
        // A signal that arrives before any byte was read is no failure, so the same stretch is
        // asked for again.
        if (got < 0 && errno == EINTR)
            continue;
        // 0 is the end of the file and a negative value an error; either way the bytes already
        // gathered count.
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

}  // namespace

ByteSource::ByteSource(std::span<const std::uint8_t> data) : m_data(data), m_size(data.size()) {}

ByteSource::~ByteSource()
{
    close();
}

// Taking the descriptor and leaving -1 means one destructor closes it. The buffered length is
// zeroed because the bytes have moved, and buffered() must not claim them for the other source.
ByteSource::ByteSource(ByteSource&& other) noexcept
    : m_data(other.m_data),
      m_fd(std::exchange(other.m_fd, -1)),
      m_size(other.m_size),
      m_position(other.m_position),
      m_buffer(std::move(other.m_buffer)),
      m_bufferAt(other.m_bufferAt),
      m_bufferLength(std::exchange(other.m_bufferLength, 0))
{
}

ByteSource& ByteSource::operator=(ByteSource&& other) noexcept
{
    if (this != &other) {
        // The file held so far is closed first; once m_fd is overwritten its descriptor would be
        // lost.
        close();
        m_data = other.m_data;
        m_fd = std::exchange(other.m_fd, -1);
        m_size = other.m_size;
        m_position = other.m_position;
        m_buffer = std::move(other.m_buffer);
        m_bufferAt = other.m_bufferAt;
        m_bufferLength = std::exchange(other.m_bufferLength, 0);
    }
    return *this;
}

// Assigning an empty source closes the earlier file and resets size, position and buffer, so a
// failed open leaves nothing to read.
bool ByteSource::open(const std::string& path)
{
    *this = ByteSource();
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return false;
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        // Closing may change errno, and the caller is to see why fstat failed.
        const int error = errno;
        ::close(fd);
        errno = error;
        return false;
    }
    m_fd = fd;
    m_size = static_cast<std::uint64_t>(st.st_size);
    return true;
}

void ByteSource::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void ByteSource::rewind()
{
    // With no buffered length both buffered() and readsOn() are false, so the next read goes to
    // the file.
    m_position = 0;
    m_bufferLength = 0;
}

bool ByteSource::buffered(std::uint64_t offset) const
{
    // The first test keeps the unsigned subtraction from wrapping.
    return offset >= m_bufferAt && offset - m_bufferAt < m_bufferLength;
}

bool ByteSource::readsOn() const
{
    // Without the length test, a fresh source at position 0 would count as reading on and fetch 64
    // KiB.
    return m_bufferLength > 0 && m_position == m_bufferAt + m_bufferLength;
}

bool ByteSource::fillBuffer(std::size_t length)
{
    // The position must not lie past the size, or this wraps; next() and read() check that first.
    const std::uint64_t left = m_size - m_position;
    length = static_cast<std::size_t>(std::min<std::uint64_t>({length, kBufferBytes, left}));
    // Grown to what is read: a look at a file's first bytes (the folder
    // listing's, of thousands of files) costs no more than those.
    if (m_buffer.size() < length)
        m_buffer.resize(length);
    m_bufferAt = m_position;
    m_bufferLength = ReadFileAt(m_fd, m_position, m_buffer.data(), length);
    return m_bufferLength > 0;
}

std::span<const std::uint8_t> ByteSource::next(std::size_t atMost)
{
    if (m_position >= m_size || atMost == 0)
        return {};
    std::size_t length =
        static_cast<std::size_t>(std::min<std::uint64_t>(atMost, m_size - m_position));
    if (m_fd < 0) {
        // A block needs no buffer: the span points into the caller's own bytes.
        const auto bytes = m_data.subspan(static_cast<std::size_t>(m_position), length);
        m_position += length;
        return bytes;
    }
    // From the start of a file this loads 4 KiB, then 64 KiB at position 4096, where the first
    // load ended.
    if (!buffered(m_position) && !fillBuffer(readsOn() ? kBufferBytes : kJumpBytes))
        return {};
    const auto offset = static_cast<std::size_t>(m_position - m_bufferAt);
    // Stops at the buffer's end even when the file goes on, so a short span is not the end; read()
    // loops for that reason.
    length = std::min(length, m_bufferLength - offset);
    m_position += length;
    return {m_buffer.data() + offset, length};
}

bool ByteSource::read(std::uint8_t* out, std::size_t length)
{
    if (m_fd >= 0 && !buffered(m_position)) {
        if (m_position > m_size || m_size - m_position < length)
            return false;
        // Long reads of a file go straight to the caller's memory.
        if (length >= kBufferBytes) {
            const bool whole = ReadFileAt(m_fd, m_position, out, length) == length;
            m_position += length;
            return whole;
        }
        // A request under 64 KiB is loaded whole even when it is longer than a jump's share.
        if (!fillBuffer(std::max(length, readsOn() ? kBufferBytes : kJumpBytes)))
            return false;
    }
    while (length > 0) {
        const std::span<const std::uint8_t> bytes = next(length);
        if (bytes.empty())
            return false;
        std::memcpy(out, bytes.data(), bytes.size());
        out += bytes.size();
        length -= bytes.size();
    }
    return true;
}

bool ByteSource::readAt(std::uint64_t offset, std::uint8_t* out, std::size_t length)
{
    seek(offset);
    return read(out, length);
}
