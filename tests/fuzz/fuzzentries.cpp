#include "fuzzentries.h"

#include "imaging/avifile.h"
#include "imaging/bmpcodec.h"
#include "imaging/bqeffect.h"
#include "imaging/bytesource.h"
#include "imaging/jpegcodec.h"
#include "imaging/orientation.h"
#include "imaging/picturecodec.h"
#include "imaging/pngcodec.h"

namespace {

// A decoded picture is also turned and written again, so that whatever the
// decoder hands out is a bitmap the rest of the library can work on.
int Exercise(int status, const Dib& dib)
{
    if (status == BQ_OK)
        EncodeBmp(OrientDib(dib, Orientation::Transpose));
    return status;
}

}  // namespace

// Reads the header, and decodes what it accepts: whole, and straight into
// a thumbnail's size as the engine decodes large pictures.
template <typename ReadInfo, typename Decode>
int ReadAndDecode(const std::uint8_t* data, std::size_t size, ReadInfo readInfo, Decode decode)
{
    const ByteSpan bytes(data, size);
    PictureInfo info;
    Dib dib, thumbnail;
    const int status = readInfo(bytes, info);
    if (status != BQ_OK)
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
    // resampler, and the full one.
    Dib small, resized, full;
    Exercise(DecodeJpeg(bytes, JpegScaleFor(info, 96, 96), small), small);
    ByteSource source(bytes);
    Exercise(DecodePictureResized(source, info, 96, 96, resized), resized);
    return Exercise(DecodeJpeg(bytes, 1, full), full);
}

int FuzzPngDecoder(const std::uint8_t* data, std::size_t size)
{
    return ReadAndDecode(
        data, size, [](ByteSpan bytes, PictureInfo& info) { return ReadPngInfo(bytes, info); },
        [](ByteSpan bytes, Dib& dib) { return DecodePng(bytes, dib); });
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
