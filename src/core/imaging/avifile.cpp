/*
 * Parses an AVI by walking its nested RIFF chunks and hands out frames as copies of the kept
 * bytes. parse goes through the top level in file order: the header list yields format, palette
 * and stream number, which the movie list then needs to recognise and measure its frames. Frames
 * are recorded as offsets, so m_data must live as long as m_frames. ChunkWalk checks chunk bounds
 * at each level, and damage it meets or a Refuse verdict leaves the animation empty.
 */
#include "imaging/avifile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include "imaging/byteorder.h"
#include "util/fileutil.h"

namespace {

constexpr std::size_t kChunkHeaderSize = 8;
constexpr std::size_t kMainHeaderSize = 56;    // avih
constexpr std::size_t kStreamHeaderSize = 48;  // strh up to the quality field
constexpr std::size_t kInfoHeaderSize = 40;    // strf: a bitmap info header
constexpr int kDefaultMsPerFrame = 100;
constexpr int kShortestMsPerFrame = 10;
constexpr int kLongestMsPerFrame = 10000;

// Does no bounds check: the caller must know that four bytes exist at `at`.
bool IsFourCc(ByteSpan data, std::size_t at, const char* code)
{
    return std::memcmp(data.data() + at, code, 4) == 0;
}

// One chunk: its four-letter id and its body, which lies inside the file.
struct Chunk {
    std::size_t at = 0;  // the id
    std::size_t body = 0;
    std::size_t size = 0;

    bool is(ByteSpan data, const char* code) const { return IsFourCc(data, at, code); }
    // A "LIST" of the given type; its children follow the type.
    bool isList(ByteSpan data, const char* type) const
    {
        // The size test comes first because a body shorter than four bytes has no type to read.
        return is(data, "LIST") && size >= 4 && IsFourCc(data, body, type);
    }
};

// Walks the chunks between two offsets of the file. A chunk whose body would
// end past `end` stops the walk as damaged.
class ChunkWalk {
public:
    ChunkWalk(ByteSpan data, std::size_t begin, std::size_t end)
        : m_data(data), m_next(begin), m_end(end)
    {
    }

    // The next chunk; false at the end or at damage.
    bool next(Chunk& chunk)
    {
        // m_next never passes m_end, so the subtraction cannot wrap. Fewer than eight leftover
        // bytes end the walk quietly and do not count as damage.
        if (m_damaged || m_end - m_next < kChunkHeaderSize)
            return false;
        const std::size_t size = ReadLe32(m_data, m_next + 4);
        // Compares with the room left instead of adding to an offset, so a huge claimed size
        // cannot overflow.
        if (size > m_end - m_next - kChunkHeaderSize) {
            m_damaged = true;
            return false;
        }
        chunk = {m_next, m_next + kChunkHeaderSize, size};
        // RIFF pads odd bodies to an even length: a body of 5 bytes puts the next chunk 6 bytes
        // after the body's start.
        m_next = chunk.body + size + (size & 1);
        // The pad byte of the last chunk may be absent, which would otherwise put m_next one past
        // the end.
        m_next = std::min(m_next, m_end);
        return true;
    }
    // True when a chunk ran past the end of its list.
    bool damaged() const { return m_damaged; }

private:
    ByteSpan m_data;
    std::size_t m_next;
    std::size_t m_end;
    bool m_damaged = false;
};

ChunkWalk Children(ByteSpan data, const Chunk& list)
{
    // Call only after isList has accepted the chunk; with a body under four bytes the walk would
    // begin past its end.
    return ChunkWalk(data, list.body + 4, list.body + list.size);
}

int ClampedFrameTime(std::uint64_t milliseconds)
{
    if (milliseconds == 0)
        return kDefaultMsPerFrame;
    return static_cast<int>(
        std::clamp<std::uint64_t>(milliseconds, kShortestMsPerFrame, kLongestMsPerFrame));
}

// Skip lets the search go on to the next stream, while Refuse ends the whole parse.
enum class Verdict { Skip, Refuse, Take };

// The video format of one stream list ("strl"). Other streams are skipped;
// a video stream this reader cannot play refuses the file.
struct VideoStream {
    BitmapInfoHeader header;
    std::vector<RgbQuad> palette;
    std::uint64_t msPerFrame = 0;
};

Verdict ReadPalette(ByteSpan data, const Chunk& strf, VideoStream& stream)
{
    const std::size_t headerSize = ReadLe32(data, strf.body);
    // A count of 0 stands for the full 256 colours of an 8-bit picture.
    const std::size_t colours = stream.header.biClrUsed == 0 ? 256 : stream.header.biClrUsed;
    // headerSize is compared with strf.size before it is subtracted. With a 40-byte header, 256
    // colours need a strf of at least 1064 bytes.
    if (colours > 256 || headerSize < kInfoHeaderSize || headerSize > strf.size ||
        (strf.size - headerSize) / 4 < colours)
        return Verdict::Refuse;
    for (std::size_t c = 0; c < colours; ++c) {
        // The colours follow the header at its stated size, which may be more than 40 bytes.
        const std::size_t at = strf.body + headerSize + c * 4;
        stream.palette.push_back({data[at], data[at + 1], data[at + 2], 0});
    }
    return Verdict::Take;
}

Verdict ReadStream(ByteSpan data, const Chunk& list, VideoStream& stream)
{
    Chunk strh, strf;
    bool haveStrh = false;
    bool haveStrf = false;
    ChunkWalk entries = Children(data, list);
    for (Chunk entry; entries.next(entry);) {
        // An entry too short for the fields read below is passed over, as if it were absent; of
        // several usable ones the last counts.
        if (entry.is(data, "strh") && entry.size >= kStreamHeaderSize) {
            strh = entry;
            haveStrh = true;
        } else if (entry.is(data, "strf") && entry.size >= kInfoHeaderSize) {
            strf = entry;
            haveStrf = true;
        }
    }
    if (entries.damaged())
        return Verdict::Refuse;
    if (!haveStrh || !haveStrf || !IsFourCc(data, strh.body, "vids"))
        return Verdict::Skip;

    const std::uint32_t scale = ReadLe32(data, strh.body + 20);
    const std::uint32_t rate = ReadLe32(data, strh.body + 24);
    // A scale of 1 and a rate of 25 give 40 ms. The product is formed in 64 bits because scale *
    // 1000 can exceed 32.
    if (rate != 0)
        stream.msPerFrame = std::uint64_t{scale} * 1000 / rate;
    BitmapInfoHeader& header = stream.header;
    header.biWidth = static_cast<std::int32_t>(ReadLe32(data, strf.body + 4));
    header.biHeight = static_cast<std::int32_t>(ReadLe32(data, strf.body + 8));
    header.biBitCount = ReadLe16(data, strf.body + 14);
    header.biCompression = ReadLe32(data, strf.body + 16);
    header.biClrUsed = ReadLe32(data, strf.body + 32);
    // Negative heights, which mark top-down bitmaps, are refused too. The limits on sides and
    // depth also keep the size of a frame small, at most 1024 * 1024 * 3 bytes.
    if (header.biWidth <= 0 || header.biWidth > AviFile::MaxSide || header.biHeight <= 0 ||
        header.biHeight > AviFile::MaxSide || header.biCompression != 0 ||
        (header.biBitCount != 8 && header.biBitCount != 24))
        return Verdict::Refuse;
    return header.biBitCount == 8 ? ReadPalette(data, strf, stream) : Verdict::Take;
}

// The first video stream of the header list ("hdrl") and its number; the
// frame time of the main header when it gives one.
Verdict ReadHeaderList(ByteSpan data, const Chunk& list, VideoStream& stream, int& streamNumber)
{
    std::uint64_t mainMs = 0;
    int streamsSeen = 0;
    bool found = false;
    ChunkWalk parts = Children(data, list);
    for (Chunk part; parts.next(part);) {
        // The main header counts microseconds: 66667 becomes 66 ms, and anything below 1000
        // becomes 0, which leaves the stream's own rate in force.
        if (part.is(data, "avih") && part.size >= kMainHeaderSize)
            mainMs = ReadLe32(data, part.body) / 1000;
        if (!part.isList(data, "strl"))
            continue;
        // Skipped streams are counted as well, because frame ids use the position among all
        // streams: video after one audio stream is number 1.
        const int number = streamsSeen++;
        if (found)
            continue;
        const Verdict verdict = ReadStream(data, part, stream);
        if (verdict == Verdict::Refuse)
            return Verdict::Refuse;
        found = verdict == Verdict::Take;
        if (found)
            streamNumber = number;
    }
    if (parts.damaged() || !found)
        return Verdict::Refuse;
    if (mainMs != 0)
        stream.msPerFrame = mainMs;
    return Verdict::Take;
}

// Where each frame of the stream starts in the movie list ("movi"). A frame
// shorter than a picture, or more frames than allowed, refuse the file.
bool ReadFrames(ByteSpan data, const Chunk& list, int streamNumber, std::size_t frameBytes,
                std::vector<std::size_t>& frames)
{
    char frameId[8] = {};
    // Stream 1 gives "01db". The remainder keeps the number to two digits, so the id stays four
    // characters long.
    std::snprintf(frameId, sizeof frameId, "%02ddb", streamNumber % 100);
    ChunkWalk entries = Children(data, list);
    for (Chunk entry; entries.next(entry);) {
        if (!entry.is(data, frameId))
            continue;
        if (static_cast<int>(frames.size()) >= AviFile::MaxFrames)
            return false;
        // An empty first chunk has no frame to repeat and falls through to the refusal, since
        // frameBytes is above 0.
        if (entry.size == 0 && !frames.empty())
            frames.push_back(frames.back());  // the frame before, shown again
        else if (entry.size >= frameBytes)
            frames.push_back(entry.body);
        else
            return false;
    }
    return !entries.damaged();
}

}  // namespace

bool AviFile::open(const std::string& path)
{
    // Needed although parse clears too: a failed read never reaches parse, and the old animation
    // must not remain.
    clear();
    const std::optional<ByteBuffer> bytes = ReadFileBytes(path, MaxFileSize);
    return bytes && parse(*bytes);
}

bool AviFile::parse(ByteSpan data)
{
    clear();
    if (data.size() < 12 || data.size() > MaxFileSize || !IsFourCc(data, 0, "RIFF") ||
        !IsFourCc(data, 8, "AVI "))
        return false;
    // The RIFF size leaves out its own eight header bytes. Bytes after riffEnd are ignored, and
    // the minimum of 12 keeps the walk's start within its end.
    const std::size_t riffEnd = kChunkHeaderSize + ReadLe32(data, 4);
    if (riffEnd > data.size() || riffEnd < 12)
        return false;

    VideoStream stream;
    int streamNumber = -1;
    std::vector<std::size_t> frames;
    ChunkWalk top(data, 12, riffEnd);
    for (Chunk chunk; top.next(chunk);) {
        // Only the first header list is read; later ones are ignored.
        if (chunk.isList(data, "hdrl") && streamNumber < 0) {
            if (ReadHeaderList(data, chunk, stream, streamNumber) != Verdict::Take)
                return false;
        } else if (chunk.isList(data, "movi")) {
            const std::size_t frameBytes =
                Dib::strideFor(stream.header.biWidth, stream.header.biBitCount) *
                static_cast<std::size_t>(stream.header.biHeight);
            // A movie list ahead of the header list is refused, as its frames could not be
            // measured. Further movie lists append their frames.
            if (streamNumber < 0 || !ReadFrames(data, chunk, streamNumber, frameBytes, frames))
                return false;
        }
    }
    if (top.damaged() || frames.empty())
        return false;

    // Members are set only once everything has passed, so each failure above leaves the cleared
    // state.
    m_header = stream.header;
    m_palette = std::move(stream.palette);
    m_frames = std::move(frames);
    m_msPerFrame = ClampedFrameTime(stream.msPerFrame);
    m_data.assign(data.begin(), data.end());
    return true;
}

Dib AviFile::frame(int index) const
{
    if (index < 0 || index >= frameCount())
        return {};
    Dib dib(width(), height(), m_header.biBitCount);
    if (m_header.biBitCount == 8)
        dib.setPalette(m_palette);
    const std::size_t at = m_frames[static_cast<std::size_t>(index)];
    // ReadFrames accepted only bodies that hold a full picture, so the copy needs no length check
    // here.
    std::copy_n(m_data.begin() + static_cast<std::ptrdiff_t>(at), dib.bits().size(),
                dib.bits().begin());
    return dib.bitCount() == 24 ? dib : dib.toRgb24();
}

void AviFile::clear()
{
    m_data.clear();
    m_header = {};
    m_palette.clear();
    m_frames.clear();
    m_msPerFrame = 0;
}
