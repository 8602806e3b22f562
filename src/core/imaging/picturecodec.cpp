/*
 * Tells a picture's format from its first bytes and passes header reads and decodes to that
 * format's codec. ReadPictureInfo fills a PictureInfo first; a decode of the same source then goes
 * by the format stored there and does not sniff again. Decoders write into a RowTarget, and its
 * bitmap reaches the caller only on BQ_OK. ThumbnailCovers and ReductionFor serve both the size
 * foretold by DecodedSizeFor and the decode itself, which keeps the two in step.
 */
#include "imaging/picturecodec.h"

#include <algorithm>
#include <cstring>

#include "imaging/bmpcodec.h"
#include "imaging/bqeffect.h"
#include "imaging/bytesource.h"
#include "imaging/heifcodec.h"
#include "imaging/jpegcodec.h"
#include "imaging/pngcodec.h"
#include "imaging/rowtarget.h"
#include "imaging/webpcodec.h"

namespace {

// Enough of a file's start to tell its format: a HEIF file names its brands
// in its first box.
constexpr std::size_t kSniffBytes = 64;

}  // namespace

PictureFormat SniffPictureFormat(ByteSpan data)
{
    static constexpr std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // The signature tests written out here check the length before they touch a byte, so empty or
    // very short data can be passed in.
    if (data.size() >= 2 && data[0] == 'B' && data[1] == 'M')
        return PictureFormat::Bmp;
    if (data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return PictureFormat::Jpeg;
    if (data.size() >= 8 && std::memcmp(data.data(), kPng, 8) == 0)
        return PictureFormat::Png;
    if (IsHeifStart(data))
        return PictureFormat::Heif;
    if (IsWebPStart(data))
        return PictureFormat::WebP;
    return PictureFormat::Unknown;
}

bool WithinPixelLimit(std::int64_t width, std::int64_t height)
{
    // Each side is bounded before the two are multiplied: huge claimed sides could overflow the
    // 64-bit product and pass as small.
    return width > 0 && height > 0 && width <= BQ_MAX_PIXELS && height <= BQ_MAX_PIXELS &&
           width * height <= BQ_MAX_PIXELS;
}

namespace {

// The format's first bytes, read from the source.
PictureFormat SniffSource(ByteSource& source)
{
    std::uint8_t start[kSniffBytes] = {};
    // A file shorter than the buffer is asked only for the bytes it has, and the span handed on is
    // cut to that length, so the zero filling is never taken for file content.
    const auto length =
        static_cast<std::size_t>(std::min<std::uint64_t>(sizeof start, source.size()));
    if (!source.readAt(0, start, length))
        return PictureFormat::Unknown;
    return SniffPictureFormat(ByteSpan(start, length));
}

// The reduction on load (1, 2, 4 or 8) of the formats whose decoders offer
// one; WebP's scaler is asked for the sizes libjpeg makes.
int ReductionFor(const PictureInfo& info, int minWidth, int minHeight)
{
    const bool reduces = info.format == PictureFormat::Jpeg ||
                         (info.format == PictureFormat::WebP && !info.animated);
    // DecodedSizeFor divides by this same number, so a format added here needs a decoder that
    // applies the scale.
    return reduces ? JpegScaleFor(info, minWidth, minHeight) : 1;
}

// Decodes into the target at the size DecodedSizeFor gives; a JPEG as the
// smallest picture that covers minWidth x minHeight (a reduced scale, or its
// camera's thumbnail).
int Decode(ByteSource& source, const PictureInfo& info, int minWidth, int minHeight,
           RowTarget& target)
{
    switch (info.format) {
        case PictureFormat::Bmp:
            return DecodeBmp(source, target);
        case PictureFormat::Jpeg:
            return DecodeJpegCovering(source, info, minWidth, minHeight, target);
        case PictureFormat::Png:
            return DecodePng(source, target);
        case PictureFormat::Heif:
            return DecodeHeif(source, ThumbnailCovers(info, minWidth, minHeight), target);
        case PictureFormat::WebP:
            return DecodeWebP(source, ReductionFor(info, minWidth, minHeight), target);
        case PictureFormat::Unknown:
            break;
    }
    // A PictureInfo that was never filled in has the format Unknown and ends here, with the target
    // untouched.
    return BQ_UNKNOWN_FORMAT;
}

}  // namespace

PictureFormat SniffPictureFile(const std::string& path)
{
    ByteSource source;
    return source.open(path) ? SniffSource(source) : PictureFormat::Unknown;
}

bool ThumbnailCovers(const PictureInfo& info, int minWidth, int minHeight)
{
    // The tests for positive minimums keep a full-size request (0 x 0) from matching, since a
    // missing thumbnail of 0 x 0 would pass the comparisons. A 320 x 240 thumbnail serves 160 x
    // 120, but not 161 x 120, which needs 322 columns.
    return minWidth > 0 && minHeight > 0 && info.thumbnailWidth >= 2 * minWidth &&
           info.thumbnailHeight >= 2 * minHeight;
}

PictureSize DecodedSizeFor(const PictureInfo& info, int minWidth, int minHeight)
{
    if (ThumbnailCovers(info, minWidth, minHeight))
        return {info.thumbnailWidth, info.thumbnailHeight};
    // At scale 8 a width of 1001 gives (1001 + 7) / 8 = 126, where plain division would give 125;
    // at scale 1 the size stays as it is.
    const int scale = ReductionFor(info, minWidth, minHeight);
    // libjpeg rounds a reduced size up.
    return {(info.width + scale - 1) / scale, (info.height + scale - 1) / scale};
}

int ReadPictureInfo(ByteSource& source, PictureInfo& info)
{
    switch (SniffSource(source)) {
        case PictureFormat::Bmp:
            return ReadBmpInfo(source, info);
        case PictureFormat::Jpeg:
            return ReadJpegInfo(source, info);
        case PictureFormat::Png:
            return ReadPngInfo(source, info);
        case PictureFormat::Heif:
            return ReadHeifInfo(source, info);
        case PictureFormat::WebP:
            return ReadWebPInfo(source, info);
        case PictureFormat::Unknown:
            break;
    }
    return BQ_UNKNOWN_FORMAT;
}

int ReadPictureInfo(ByteSpan data, PictureInfo& info)
{
    ByteSource source(data);
    return ReadPictureInfo(source, info);
}

int DecodePicture(ByteSource& source, const PictureInfo& info, int minWidth, int minHeight,
                  Dib& out)
{
    RowTarget target;
    const int status = Decode(source, info, minWidth, minHeight, target);
    // After a failed decode the caller's bitmap stays as it was, and rows already decoded go with
    // the target.
    if (status == BQ_OK)
        out = target.take();
    return status;
}

int DecodePicture(ByteSpan data, const PictureInfo& info, int minWidth, int minHeight, Dib& out)
{
    ByteSource source(data);
    return DecodePicture(source, info, minWidth, minHeight, out);
}

int DecodePictureResized(ByteSource& source, const PictureInfo& info, int width, int height,
                         Dib& out)
{
    // The wanted size is given twice: to the target, which resamples to it, and to Decode as the
    // minimum, so that a reduced JPEG or a thumbnail can supply the rows.
    RowTarget target(width, height);
    const int status = Decode(source, info, width, height, target);
    if (status == BQ_OK)
        out = target.take();
    return status;
}
