#include "fuzzentries.h"

#include "imaging/avifile.h"
#include "imaging/bmpcodec.h"
#include "imaging/bqeffect.h"
#include "imaging/jpegcodec.h"
#include "imaging/orientation.h"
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

// Reads the header, and decodes what it accepts.
template <typename ReadInfo, typename Decode>
int ReadAndDecode(const std::uint8_t* data, std::size_t size, ReadInfo readInfo, Decode decode)
{
    const ByteSpan bytes(data, size);
    PictureInfo info;
    Dib dib;
    const int status = readInfo(bytes, info);
    return status == BQ_OK ? Exercise(decode(bytes, dib), dib) : status;
}

int FuzzBmpDecoder(const std::uint8_t* data, std::size_t size)
{
    const auto readInfo = [](ByteSpan bytes, PictureInfo& info) {
        return ReadBmpInfo(bytes, info);
    };
    return ReadAndDecode(data, size, readInfo, DecodeBmp);
}

int FuzzJpegDecoder(const std::uint8_t* data, std::size_t size)
{
    const ByteSpan bytes(data, size);
    PictureInfo info;
    const int status = ReadJpegInfo(bytes, info);
    if (status != BQ_OK)
        return status;
    // Both the reduced decode of thumbnails and the full one.
    Dib small, full;
    Exercise(DecodeJpeg(bytes, JpegScaleFor(info, 96, 96), small), small);
    return Exercise(DecodeJpeg(bytes, 1, full), full);
}

int FuzzPngDecoder(const std::uint8_t* data, std::size_t size)
{
    return ReadAndDecode(data, size, ReadPngInfo, DecodePng);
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
