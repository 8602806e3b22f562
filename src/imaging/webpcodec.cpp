/*
 * Reads WebP headers and pictures with libwebp and passes the pixels to a RowTarget. ReadWebPInfo
 * tries the start of the file first, while DecodeWebP needs all of it. A still picture is decoded
 * into a buffer of libwebp, an animation goes through DecodeFirstFrame, and both end in PutRows,
 * which draws over white and sets the transform from the file's ICC profile. Sizes are checked
 * against the pixel limit before the picture is decoded, and library objects are released by the
 * deleters below.
 */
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
constexpr std::size_t kHeaderBytes = 64 * 1024;
// The tag RIFF and a 32-bit length; the length counts the bytes after these eight.
constexpr std::size_t kRiffHeader = 8;

// Every libwebp failure becomes a status here.
int StatusOf(VP8StatusCode code)
{
    // A file cut short or with a damaged bitstream has no case of its own and becomes BQ_CORRUPT.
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
    // The sum is made in 64 bits, since a length near 4 GiB would wrap in 32. A length field of
    // 1000 gives an end of 1008, so in a file of 1500 bytes the last 492 are left out.
    const std::uint64_t riffEnd = std::uint64_t{ReadLe32(riff, 4)} + kRiffHeader;
    // A file shorter than its RIFF length passes here with the bytes it has; whether they are
    // enough is left to libwebp.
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
struct AnimationDecoderFree {
    void operator()(WebPAnimDecoder* decoder) const { WebPAnimDecoderDelete(decoder); }
};
// Frees the pixels the buffer owns but not the WebPDecBuffer itself, which is a member of the
// config on the stack.
struct DecodedBufferFree {
    void operator()(WebPDecBuffer* buffer) const { WebPFreeDecBuffer(buffer); }
};

// The file's ICC profile; empty when it has none.
ByteBuffer ColourProfile(const ByteBuffer& file)
{
    // WebPData only points at the file's bytes and the demuxer reads through it, so file must
    // outlive both.
    const WebPData data{file.data(), file.size()};
    const std::unique_ptr<WebPDemuxer, DemuxerFree> demuxer(WebPDemux(&data));
    if (!demuxer || !(WebPDemuxGetI(demuxer.get(), WEBP_FF_FORMAT_FLAGS) & ICCP_FLAG))
        return {};
    WebPChunkIterator chunk{};
    // The chunk points into the file's bytes, so the profile is copied out. One larger than
    // kMaxProfileBytes is treated as if the file had none, and the colours stay as stored.
    ByteBuffer profile;
    if (WebPDemuxGetChunk(demuxer.get(), "ICCP", 1, &chunk) && chunk.chunk.size <= kMaxProfileBytes)
        profile.assign(chunk.chunk.bytes, chunk.chunk.bytes + chunk.chunk.size);
    WebPDemuxReleaseChunkIterator(&chunk);
    return profile;
}

// Hands decoded rows of blue, green, red (and alpha) to the target,
// transparency over white, colours through the file's profile.
void PutRows(const std::uint8_t* pixels, int width, int height, std::size_t stride, bool alpha,
             const ByteBuffer& file, RowTarget& target)
{
    target.start(width, height, 24);
    // The transform has to be in place before the first finishRow, which applies it.
    target.setTransform(SrgbTransform(ColourProfile(file), SrgbTransform::Pixels::Bgr));
    const int channels = alpha ? 4 : 3;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = pixels + static_cast<std::size_t>(y) * stride;
        std::uint8_t* out = target.row(y);
        for (int x = 0; x < width; ++x, in += channels, out += 3) {
            // An alpha of 255 leaves a value as it is: (v * 255 + 127) / 255 is v again, so opaque
            // rows share the same loop. The blending uses the stored values and comes before the
            // colour conversion in finishRow.
            const std::uint8_t a = alpha ? in[3] : 255;
            for (int c = 0; c < 3; ++c)
                out[c] = OverWhite(in[c], a);
        }
        target.finishRow(y);
    }
}

// An animation's first frame on its canvas; parts it leaves clear are white.
int DecodeFirstFrame(const ByteBuffer& file, RowTarget& target)
{
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options))
        return BQ_CORRUPT;
    // Four bytes a pixel with blue first is what PutRows expects below, with rows of width * 4
    // bytes and no padding.
    options.color_mode = MODE_BGRA;
    options.use_threads = 0;
    const WebPData data{file.data(), file.size()};
    const std::unique_ptr<WebPAnimDecoder, AnimationDecoderFree> decoder(
        WebPAnimDecoderNew(&data, &options));
    WebPAnimInfo animation{};
    if (!decoder || !WebPAnimDecoderGetInfo(decoder.get(), &animation))
        return BQ_CORRUPT;
    const auto width = static_cast<int>(animation.canvas_width);
    const auto height = static_cast<int>(animation.canvas_height);
    if (!WithinPixelLimit(width, height))
        return BQ_TOO_LARGE;
    // The canvas belongs to the decoder and is gone with it, so the rows must be handed on before
    // this function returns.
    std::uint8_t* canvas = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(decoder.get(), &canvas, &timestamp))
        return BQ_CORRUPT;
    PutRows(canvas, width, height, static_cast<std::size_t>(width) * 4, true, file, target);
    return BQ_OK;
}

}  // namespace

bool IsWebPStart(ByteSpan data)
{
    // Bytes 4 to 7 hold the RIFF length, which differs from file to file and is not compared.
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
    // Only a full first read can be short of data that the file still has. A smaller buffer
    // already holds all there is, so its failure is final.
    if (code == VP8_STATUS_NOT_ENOUGH_DATA && start.size() == kHeaderBytes) {
        if (!ReadWhole(bytes, start))
            return BQ_CORRUPT;
        code = WebPGetFeatures(start.data(), start.size(), &features);
    }
    if (code != VP8_STATUS_OK)
        return StatusOf(code);
    if (!WithinPixelLimit(features.width, features.height))
        return BQ_TOO_LARGE;
    // Starting from a fresh PictureInfo sets the orientation back to 1, whatever the caller passed
    // in.
    info = PictureInfo{};
    info.format = PictureFormat::WebP;
    info.width = features.width;
    info.height = features.height;
    // Transparency is drawn over white, so pictures with alpha also come out at 24 bits.
    info.bitCount = 24;
    return BQ_OK;
}

int DecodeWebP(ByteSource& bytes, int scale, RowTarget& target)
{
    ByteBuffer file;
    if (!ReadWhole(bytes, file))
        return BQ_CORRUPT;
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
        return BQ_CORRUPT;
    // Fills config.input, which the checks below and the choice of output format rely on.
    if (const int status = StatusOf(WebPGetFeatures(file.data(), file.size(), &config.input));
        status != BQ_OK)
        return status;
    const WebPBitstreamFeatures& features = config.input;
    if (!WithinPixelLimit(features.width, features.height))
        return BQ_TOO_LARGE;
    // WebPDecode handles still pictures only. The frame comes at the size of its canvas, whatever
    // scale asks for.
    if (features.has_animation)
        return DecodeFirstFrame(file, target);
    // Other scales decode at full size. The sides round up, so no picture shrinks to nothing: a
    // width of 1001 at scale 4 gives (1001 + 3) / 4 = 251.
    if (scale == 2 || scale == 4 || scale == 8) {
        config.options.use_scaling = 1;
        config.options.scaled_width = (features.width + scale - 1) / scale;
        config.options.scaled_height = (features.height + scale - 1) / scale;
    }
    const bool alpha = features.has_alpha != 0;
    config.output.colorspace = alpha ? MODE_BGRA : MODE_BGR;
    // Takes charge of the output before WebPDecode allocates it, so the pixels are released on the
    // failing return as well. They must stay alive until PutRows is done.
    const std::unique_ptr<WebPDecBuffer, DecodedBufferFree> decoded(&config.output);
    if (const int status = StatusOf(WebPDecode(file.data(), file.size(), &config)); status != BQ_OK)
        return status;
    const WebPRGBABuffer& pixels = config.output.u.RGBA;
    PutRows(pixels.rgba, config.output.width, config.output.height,
            static_cast<std::size_t>(pixels.stride), alpha, file, target);
    return BQ_OK;
}

int DecodeWebP(ByteSpan data, int scale, Dib& out)
{
    ByteSource bytes(data);
    RowTarget target;
    const int status = DecodeWebP(bytes, scale, target);
    // A failed decode leaves the caller's picture as it was.
    if (status == BQ_OK)
        out = target.take();
    return status;
}
