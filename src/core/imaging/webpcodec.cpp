#include "imaging/webpcodec.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "imaging/bqeffect.h"
#include "imaging/byteorder.h"
#include "imaging/bytesource.h"
#include "imaging/rowtarget.h"
#include "imaging/srgbtransform.h"

namespace {

// The headers of nearly every file lie in its first bytes; a file with a
// large chunk before its picture is read whole.
constexpr std::size_t kHeaderBytes = 4 * 1024;
constexpr std::size_t kRiffHeader = 8;

// Every libwebp failure becomes a status here.
int StatusOf(VP8StatusCode code)
{
    switch (code) {
        case VP8_STATUS_OK:
            return BQ_OK;
        case VP8_STATUS_OUT_OF_MEMORY:
            return BQ_OUT_OF_MEMORY;
        case VP8_STATUS_UNSUPPORTED_FEATURE:
            return BQ_UNSUPPORTED_COMPRESSION;
        default:
            return BQ_CORRUPT;
    }
}

// The first bytes of the file, at most length and no further than its RIFF
// chunk says it reaches; false when the file does not read.
bool ReadStart(ByteSource& bytes, std::uint64_t length, ByteBuffer& out)
{
    std::uint8_t riff[kRiffHeader];
    if (!bytes.readAt(0, riff, sizeof riff))
        return false;
    const std::uint64_t riffEnd = std::uint64_t{ReadLe32(riff, 4)} + kRiffHeader;
    out.resize(static_cast<std::size_t>(std::min({length, riffEnd, bytes.size()})));
    return bytes.readAt(0, out.data(), out.size());
}

bool ReadWhole(ByteSource& bytes, ByteBuffer& out)
{
    return ReadStart(bytes, bytes.size(), out);
}

struct DemuxerFree {
    void operator()(WebPDemuxer* demuxer) const { WebPDemuxDelete(demuxer); }
};
using Demuxer = std::unique_ptr<WebPDemuxer, DemuxerFree>;

Demuxer DemuxerOf(const ByteBuffer& file)
{
    const WebPData data{file.data(), file.size()};
    return Demuxer(WebPDemux(&data));
}

// The file's ICC profile; empty when it has none.
ByteBuffer ColourProfile(const ByteBuffer& file)
{
    const Demuxer demuxer = DemuxerOf(file);
    if (!demuxer || !(WebPDemuxGetI(demuxer.get(), WEBP_FF_FORMAT_FLAGS) & ICCP_FLAG))
        return {};
    WebPChunkIterator chunk{};
    ByteBuffer profile;
    if (WebPDemuxGetChunk(demuxer.get(), "ICCP", 1, &chunk) && chunk.chunk.size <= kMaxProfileBytes)
        profile.assign(chunk.chunk.bytes, chunk.chunk.bytes + chunk.chunk.size);
    WebPDemuxReleaseChunkIterator(&chunk);
    return profile;
}

// A still picture's or a frame's bitstream decoded to blue, green, red (and
// alpha when it has transparency), held until the object goes.
class Bitstream {
public:
    Bitstream() { m_ready = WebPInitDecoderConfig(&m_config) != 0; }
    ~Bitstream() { WebPFreeDecBuffer(&m_config.output); }
    Bitstream(const Bitstream&) = delete;
    Bitstream& operator=(const Bitstream&) = delete;

    // Decodes at 1/scale of the picture's size, rounded up.
    int decode(const std::uint8_t* data, std::size_t size, int scale)
    {
        if (!m_ready)
            return BQ_CORRUPT;
        WebPBitstreamFeatures& features = m_config.input;
        if (const int status = StatusOf(WebPGetFeatures(data, size, &features)); status != BQ_OK)
            return status;
        if (!WithinPixelLimit(features.width, features.height))
            return BQ_TOO_LARGE;
        if (scale == 2 || scale == 4 || scale == 8) {
            m_config.options.use_scaling = 1;
            m_config.options.scaled_width = (features.width + scale - 1) / scale;
            m_config.options.scaled_height = (features.height + scale - 1) / scale;
        }
        m_config.output.colorspace = features.has_alpha ? MODE_BGRA : MODE_BGR;
        return StatusOf(WebPDecode(data, size, &m_config));
    }

    PictureSize size() const { return {m_config.output.width, m_config.output.height}; }

    // Puts the rows onto a white canvas whose corner is left, top pixels
    // up and left of theirs, transparency over white, colours through the
    // file's profile.
    void putOnCanvas(PictureSize canvas, int left, int top, const ByteBuffer& file,
                     RowTarget& target) const
    {
        const WebPRGBABuffer& pixels = m_config.output.u.RGBA;
        const int channels = m_config.output.colorspace == MODE_BGRA ? 4 : 3;
        const PictureSize picture = size();
        target.start(canvas.width, canvas.height, 24);
        target.setTransform(SrgbTransform(ColourProfile(file), SrgbTransform::Pixels::Bgr));
        for (int y = 0; y < canvas.height; ++y) {
            std::uint8_t* out = target.row(y);
            std::fill(out, out + static_cast<std::size_t>(canvas.width) * 3, 0xFF);
            const int row = y - top;
            if (row >= 0 && row < picture.height) {
                const std::uint8_t* in =
                    pixels.rgba + static_cast<std::ptrdiff_t>(row) * pixels.stride;
                out += static_cast<std::size_t>(left) * 3;
                for (int x = 0; x < picture.width; ++x, in += channels, out += 3) {
                    const std::uint8_t alpha = channels == 4 ? in[3] : 255;
                    for (int c = 0; c < 3; ++c)
                        out[c] = OverWhite(in[c], alpha);
                }
            }
            target.finishRow(y);
        }
    }

private:
    WebPDecoderConfig m_config;
    bool m_ready = false;
};

// An animation's first frame on its canvas, at full size; the parts of the
// canvas it leaves clear are white. Only the frame is held, never the
// whole canvas: a huge canvas around a small frame costs the frame.
int DecodeFirstFrame(const ByteBuffer& file, RowTarget& target)
{
    const Demuxer demuxer = DemuxerOf(file);
    if (!demuxer)
        return BQ_CORRUPT;
    const PictureSize canvas{static_cast<int>(WebPDemuxGetI(demuxer.get(), WEBP_FF_CANVAS_WIDTH)),
                             static_cast<int>(WebPDemuxGetI(demuxer.get(), WEBP_FF_CANVAS_HEIGHT))};
    if (!WithinPixelLimit(canvas.width, canvas.height))
        return BQ_TOO_LARGE;
    WebPIterator frame{};
    if (!WebPDemuxGetFrame(demuxer.get(), 1, &frame))
        return BQ_CORRUPT;
    Bitstream decoded;
    int status = decoded.decode(frame.fragment.bytes, frame.fragment.size, 1);
    const PictureSize size = decoded.size();
    const bool fits = size.width == frame.width && size.height == frame.height &&
                      frame.x_offset + frame.width <= canvas.width &&
                      frame.y_offset + frame.height <= canvas.height;
    if (status == BQ_OK && !fits)
        status = BQ_CORRUPT;
    if (status == BQ_OK)
        decoded.putOnCanvas(canvas, frame.x_offset, frame.y_offset, file, target);
    WebPDemuxReleaseIterator(&frame);
    return status;
}

}  // namespace

bool IsWebPStart(ByteSpan data)
{
    return data.size() >= 12 && std::memcmp(data.data(), "RIFF", 4) == 0 &&
           std::memcmp(data.data() + 8, "WEBP", 4) == 0;
}

int ReadWebPInfo(ByteSource& bytes, PictureInfo& info)
{
    ByteBuffer start;
    if (!ReadStart(bytes, kHeaderBytes, start))
        return BQ_CORRUPT;
    WebPBitstreamFeatures features{};
    VP8StatusCode code = WebPGetFeatures(start.data(), start.size(), &features);
    if (code == VP8_STATUS_NOT_ENOUGH_DATA && start.size() == kHeaderBytes) {
        if (!ReadWhole(bytes, start))
            return BQ_CORRUPT;
        code = WebPGetFeatures(start.data(), start.size(), &features);
    }
    if (code != VP8_STATUS_OK)
        return StatusOf(code);
    if (!WithinPixelLimit(features.width, features.height))
        return BQ_TOO_LARGE;
    info = PictureInfo{};
    info.format = PictureFormat::WebP;
    info.width = features.width;
    info.height = features.height;
    info.bitCount = 24;
    info.animated = features.has_animation != 0;
    return BQ_OK;
}

int DecodeWebP(ByteSource& bytes, int scale, RowTarget& target)
{
    ByteBuffer file;
    if (!ReadWhole(bytes, file))
        return BQ_CORRUPT;
    WebPBitstreamFeatures features{};
    if (const int status = StatusOf(WebPGetFeatures(file.data(), file.size(), &features));
        status != BQ_OK)
        return status;
    if (features.has_animation)
        return DecodeFirstFrame(file, target);
    Bitstream decoded;
    if (const int status = decoded.decode(file.data(), file.size(), scale); status != BQ_OK)
        return status;
    decoded.putOnCanvas(decoded.size(), 0, 0, file, target);
    return BQ_OK;
}

int DecodeWebP(ByteSpan data, int scale, Dib& out)
{
    ByteSource bytes(data);
    RowTarget target;
    const int status = DecodeWebP(bytes, scale, target);
    if (status == BQ_OK)
        out = target.take();
    return status;
}
