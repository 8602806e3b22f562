/*
 * Tells the format of a picture in memory by its first bytes and hands the bytes to the codec for
 * that format. SniffPictureFormat drives the header reading, while decoding goes by the format
 * already stored in PictureInfo. Bytes that match no signature end as BQ_UNKNOWN_FORMAT.
 */
#include "imaging/picturecodec.h"

#include <cstring>

#include "imaging/bmpcodec.h"
#include "imaging/bqeffect.h"
#include "imaging/jpegcodec.h"
#include "imaging/pngcodec.h"

PictureFormat SniffPictureFormat(ByteSpan data)
{
    static constexpr std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (data.size() >= 2 && data[0] == 'B' && data[1] == 'M')
        return PictureFormat::Bmp;
    if (data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return PictureFormat::Jpeg;
    if (data.size() >= 8 && std::memcmp(data.data(), kPng, 8) == 0)
        return PictureFormat::Png;
    return PictureFormat::Unknown;
}

bool WithinPixelLimit(std::int64_t width, std::int64_t height)
{
    // Each side is bounded before the multiplication, so a huge size claimed by a header never
    // reaches the product.
    return width > 0 && height > 0 && width <= BQ_MAX_PIXELS && height <= BQ_MAX_PIXELS &&
           width * height <= BQ_MAX_PIXELS;
}

int ReadPictureInfo(ByteSpan data, PictureInfo& info)
{
    switch (SniffPictureFormat(data)) {
        case PictureFormat::Bmp:
            return ReadBmpInfo(data, info);
        case PictureFormat::Jpeg:
            return ReadJpegInfo(data, info);
        case PictureFormat::Png:
            return ReadPngInfo(data, info);
        case PictureFormat::Unknown:
            break;
    }
    return BQ_UNKNOWN_FORMAT;
}

int DecodePicture(ByteSpan data, const PictureInfo& info, int minWidth, int minHeight, Dib& out)
{
    // The bytes are not sniffed again, so info must come from reading the header of this same
    // data. Only JPEG makes use of the minimum size.
    switch (info.format) {
        case PictureFormat::Bmp:
            return DecodeBmp(data, out);
        case PictureFormat::Jpeg:
            return DecodeJpeg(data, JpegScaleFor(info, minWidth, minHeight), out);
        case PictureFormat::Png:
            return DecodePng(data, out);
        case PictureFormat::Unknown:
            break;
    }
    return BQ_UNKNOWN_FORMAT;
}
