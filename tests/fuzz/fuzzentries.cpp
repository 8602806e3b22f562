#include "fuzzentries.h"

#include <zlib.h>

#include <cstdlib>

#include "imaging/avifile.h"
#include "imaging/bmpcodec.h"
#include "imaging/bqeffect.h"
#include "imaging/byteorder.h"
#include "imaging/bytesource.h"
#include "imaging/exifblock.h"
#include "imaging/heifcodec.h"
#include "imaging/jpegcodec.h"
#include "imaging/orientation.h"
#include "imaging/picturecodec.h"
#include "imaging/pngcodec.h"
#include "imaging/webpcodec.h"

namespace {

// A decoded picture is also turned and written again, so that whatever the
// decoder hands out is a bitmap the rest of the library can work on.
int Exercise(int status, const Dib& dib)
{
    if (status == BQ_OK)
        EncodeBmp(OrientDib(dib, Orientation::Transpose));
    return status;
}

// The orientation that undoes another.
Orientation Inverse(Orientation orientation)
{
    switch (orientation) {
        case Orientation::RotateRight:
            return Orientation::RotateLeft;
        case Orientation::RotateLeft:
            return Orientation::RotateRight;
        default:
            return orientation;
    }
}

// A small picture whose pixels all differ, of a size and depth taken from
// the last input byte.
Dib TestPicture(std::uint8_t seed)
{
    const int width = 1 + seed % 5;
    const int height = 1 + seed / 5 % 4;
    Dib dib(width, height, seed & 0x80 ? 8 : 24);
    for (std::size_t i = 0; i < dib.bits().size(); ++i)
        dib.bits()[i] = static_cast<std::uint8_t>(i * 7 + 1);
    return dib;
}

// libpng refuses a chunk whose CRC does not match, so a mutated chunk would
// seldom reach the decoder: the chunks get their CRCs written anew.
ByteBuffer WithChunkCrcs(ByteSpan data)
{
    ByteBuffer bytes(data.begin(), data.end());
    constexpr std::size_t kSignature = 8, kFrame = 12;  // length, type, CRC
    for (std::size_t at = kSignature; at + kFrame <= bytes.size();) {
        const std::size_t length = ReadU32(bytes, at, ByteOrder::Big);
        if (length > bytes.size() - at - kFrame)
            break;
        const auto crc = static_cast<std::uint32_t>(
            crc32(0, bytes.data() + at + 4, static_cast<uInt>(length + 4)));
        for (std::size_t i = 0; i < 4; ++i)
            bytes[at + 8 + length + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
        at += kFrame + length;
    }
    return bytes;
}

}  // namespace

// libheif and libwebp make a flat picture of a hundred megapixels of a few
// hundred bytes, which the decoders take as any other; their fuzzers read
// headers of any size but decode pictures of at most this many pixels, so
// that a run tries many inputs rather than one huge picture.
constexpr std::int64_t kFuzzedPixels = 4'000'000;

// Reads the header, and decodes what it accepts, up to maxPixels: whole,
// and straight into a thumbnail's size as the engine decodes large pictures.
template <typename ReadInfo, typename Decode>
int ReadAndDecode(const std::uint8_t* data, std::size_t size, ReadInfo readInfo, Decode decode,
                  std::int64_t maxPixels = BQ_MAX_PIXELS)
{
    const ByteSpan bytes(data, size);
    PictureInfo info;
    Dib dib, thumbnail;
    const int status = readInfo(bytes, info);
    if (status != BQ_OK || std::int64_t{info.width} * info.height > maxPixels)
        return status;
    ByteSource source(bytes);
    Exercise(DecodePictureResized(source, info, 96, 96, thumbnail), thumbnail);
    return Exercise(decode(bytes, dib), dib);
}

int FuzzBmpDecoder(const std::uint8_t* data, std::size_t size)
{
    return ReadAndDecode(
        data, size, [](ByteSpan bytes, PictureInfo& info) { return ReadBmpInfo(bytes, info); },
        [](ByteSpan bytes, Dib& dib) { return DecodeBmp(bytes, dib); });
}

int FuzzJpegDecoder(const std::uint8_t* data, std::size_t size)
{
    const ByteSpan bytes(data, size);
    PictureInfo info;
    const int status = ReadJpegInfo(bytes, info);
    if (status != BQ_OK)
        return status;
    // The reduced decode of thumbnails, both into a bitmap and into the
    // resampler, the smallest picture covering 8 x 8 (the camera's
    // thumbnail when there is one), and the full one.
    Dib small, resized, covering, full;
    Exercise(DecodeJpeg(bytes, JpegScaleFor(info, 96, 96), small), small);
    Exercise(DecodePicture(bytes, info, 8, 8, covering), covering);
    ByteSource source(bytes);
    Exercise(DecodePictureResized(source, info, 96, 96, resized), resized);
    return Exercise(DecodeJpeg(bytes, 1, full), full);
}

int FuzzPngDecoder(const std::uint8_t* data, std::size_t size)
{
    const ByteBuffer bytes = WithChunkCrcs(ByteSpan(data, size));
    return ReadAndDecode(
        bytes.data(), bytes.size(),
        [](ByteSpan png, PictureInfo& info) { return ReadPngInfo(png, info); },
        [](ByteSpan png, Dib& dib) { return DecodePng(png, dib); });
}

int FuzzHeifDecoder(const std::uint8_t* data, std::size_t size)
{
    return ReadAndDecode(
        data, size,
        [](ByteSpan bytes, PictureInfo& info) {
            ByteSource source(bytes);
            return ReadHeifInfo(source, info);
        },
        [](ByteSpan bytes, Dib& dib) {
            Dib thumbnail;
            Exercise(DecodeHeif(bytes, true, thumbnail), thumbnail);
            return DecodeHeif(bytes, false, dib);
        },
        kFuzzedPixels);
}

int FuzzWebPDecoder(const std::uint8_t* data, std::size_t size)
{
    return ReadAndDecode(
        data, size,
        [](ByteSpan bytes, PictureInfo& info) {
            ByteSource source(bytes);
            return ReadWebPInfo(source, info);
        },
        [](ByteSpan bytes, Dib& dib) {
            Dib reduced;
            Exercise(DecodeWebP(bytes, 8, reduced), reduced);
            return DecodeWebP(bytes, 1, dib);
        },
        kFuzzedPixels);
}

int FuzzAviReader(const std::uint8_t* data, std::size_t size)
{
    AviFile avi;
    if (!avi.parse(ByteSpan(data, size)))
        return BQ_CORRUPT;
    for (int index = 0; index < avi.frameCount(); ++index)
        Exercise(BQ_OK, avi.frame(index));
    return BQ_OK;
}

int FuzzExifOrientation(const std::uint8_t* data, std::size_t size)
{
    // The thumbnail's bytes must lie within the block.
    const ByteSpan thumbnail = ExifBlock(ByteSpan(data, size)).thumbnail();
    if (!thumbnail.empty() &&
        (thumbnail.data() < data || thumbnail.data() + thumbnail.size() > data + size))
        std::abort();
    const int value = ExifOrientation(ByteSpan(data, size));
    if (value < 1 || value > 8)
        std::abort();
    const auto orientation = static_cast<Orientation>(value);
    const Dib picture = TestPicture(size > 0 ? data[size - 1] : 0);
    const Dib turned = OrientDib(picture, orientation);
    const int expectedWidth = SwapsSides(orientation) ? picture.height() : picture.width();
    if (turned.width() != expectedWidth || turned.bitCount() != picture.bitCount())
        std::abort();
    const Dib back = OrientDib(turned, Inverse(orientation));
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (!(back.pixel(x, y) == picture.pixel(x, y)))
                std::abort();
        }
    }
    return value == 1 ? BQ_NO_IMAGE : BQ_OK;
}
