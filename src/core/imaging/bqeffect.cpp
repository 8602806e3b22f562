#include "imaging/bqeffect.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <optional>
#include <thread>
#include <utility>

#include "imaging/bmpcodec.h"
#include "imaging/bytesource.h"
#include "imaging/jpegcodec.h"
#include "imaging/orientation.h"
#include "imaging/picturecodec.h"
#include "imaging/pixelops.h"
#include "imaging/pngcodec.h"
#include "util/fileutil.h"

namespace {

// A decode of the source picture at most this large is kept for the
// operations that follow; a larger picture asked for at a smaller size is
// decoded straight to that size every time, holding only the result.
constexpr std::int64_t kKeptDecodeBytes = 64 * 1024 * 1024;

// The source picture: an open file and its header, decoded when first
// needed (at the smallest size that need allows), or a bitmap handed over
// whole.
struct SourcePicture {
    ByteSource file;
    PictureInfo info;
    BitmapInfoHeader header;
    std::optional<Dib> decoded;
    bool decodedWhole = false;  // decoded at full size, not reduced
};

struct Library {
    std::string pluginFolder;
    ColorRef transparentColor = 0x080808;
    int protectTransparency = 0;
    std::optional<SourcePicture> source;
};

// The thread that starts the program, known before main() runs.
const std::thread::id g_programThread = std::this_thread::get_id();

// Each thread has a library of its own: engines on different threads (the
// thumbnail and conversion workers) share nothing. The program's first
// thread keeps a static one, which outlives the engines of static objects
// (the state of a thread ends before those are destroyed).
Library& State()
{
    static Library programThread;
    thread_local Library otherThread;
    return std::this_thread::get_id() == g_programThread ? programThread : otherThread;
}

BitmapInfoHeader HeaderFor(const PictureInfo& info)
{
    BitmapInfoHeader header;
    header.biWidth = info.width;
    header.biHeight = info.height;
    header.biBitCount = static_cast<std::uint16_t>(info.bitCount);
    // A photo shown only reduced may hold more bytes than the field can say.
    const std::uint64_t bytes =
        Dib::strideFor(info.width, info.bitCount) * static_cast<std::uint64_t>(info.height);
    header.biSizeImage = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(bytes, std::numeric_limits<std::uint32_t>::max()));
    return header;
}

// Runs a library call; a failed allocation is that call's failure, never the
// program's end.
template <typename Call>
int Contained(Call call)
{
    try {
        return call();
    } catch (const std::bad_alloc&) {
        return BQ_OUT_OF_MEMORY;
    }
}

// True when the decode held serves a need of minWidth x minHeight (0 x 0:
// full size): it is whole, or a reduced picture that covers that size.
bool DecodeServes(const SourcePicture& source, int minWidth, int minHeight)
{
    if (!source.decoded)
        return false;
    return source.decodedWhole ||
           (minWidth > 0 && minHeight > 0 && source.decoded->width() >= minWidth &&
            source.decoded->height() >= minHeight);
}

// The source picture's pixels, decoded at a size that covers minWidth x
// minHeight (0 x 0: full size). Decodes again only when the decode held
// does not cover the size needed.
int SourcePixels(int minWidth, int minHeight, Dib*& pixels)
{
    auto& source = State().source;
    if (!source)
        return BQ_NO_IMAGE;
    if (!DecodeServes(*source, minWidth, minHeight)) {
        Dib dib;
        const int status = DecodePicture(source->file, source->info, minWidth, minHeight, dib);
        if (status != BQ_OK)
            return status;
        source->decodedWhole =
            dib.width() == source->info.width && dib.height() == source->info.height;
        source->decoded = std::move(dib);
        // Nothing more is read of a file decoded whole: let go of it (and
        // of the card it may be on).
        if (source->decodedWhole)
            source->file = ByteSource();
    }
    pixels = &*source->decoded;
    return BQ_OK;
}

RgbQuad Fill()
{
    return ColorRefToQuad(State().transparentColor);
}

// The picture at width x height; with transparency protected, the
// transparent colour kept apart from the others.
Dib Resampled(const Dib& dib, int width, int height)
{
    return State().protectTransparency ? ResampleDibKeyed(dib, width, height, Fill())
                                       : ResampleDib(dib, width, height);
}

// The bytes a decode of the source covering width x height takes.
std::int64_t DecodeBytes(const SourcePicture& source, int width, int height)
{
    const PictureSize size = DecodedSizeFor(source.info, width, height);
    return std::int64_t{size.width} * size.height * 3;
}

// The source picture resampled to width x height: from the decode at hand
// when it serves, else decoded to that size, kept when that is cheap. A
// picture decoded straight to its size is resampled plainly, the
// transparent colour mixed like any other.
int ResizedSource(int width, int height, Dib& out)
{
    auto& source = State().source;
    if (!source)
        return BQ_NO_IMAGE;
    if (!DecodeServes(*source, width, height) &&
        DecodeBytes(*source, width, height) > kKeptDecodeBytes)
        return DecodePictureResized(source->file, source->info, width, height, out);
    Dib* pixels = nullptr;
    if (const int status = SourcePixels(width, height, pixels); status != BQ_OK)
        return status;
    out = Resampled(*pixels, width, height);
    return BQ_OK;
}

// The input of an operation: the caller's bitmap or the source picture.
int Input(const Dib* in, const Dib*& pixels)
{
    if (in) {
        pixels = in;
        return in->isNull() ? BQ_NO_IMAGE : BQ_OK;
    }
    Dib* source = nullptr;
    const int status = SourcePixels(0, 0, source);
    pixels = source;
    return status;
}

// Runs a pixel operation on the input; an empty result means bad arguments.
// The operation is handed the memory `out` held, to make its result in,
// unless `out` is the input itself.
template <typename Op>
int TransformInto(Dib& out, const Dib* in, Op op)
{
    return Contained([&]() -> int {
        const Dib* pixels = nullptr;
        if (const int status = Input(in, pixels); status != BQ_OK)
            return status;
        Dib result = op(*pixels, &out == pixels ? Dib() : std::exchange(out, Dib()));
        if (result.isNull())
            return BQ_BAD_ARGUMENT;
        out = std::move(result);
        return BQ_OK;
    });
}

// The same for an operation that makes its result in memory of its own.
template <typename Op>
int Transform(Dib& out, const Dib* in, Op op)
{
    return TransformInto(out, in, [&op](const Dib& dib, Dib&&) { return op(dib); });
}

int Encode(const Dib& dib, int format, const BQSaveOptions* options, ByteBuffer& out)
{
    switch (format) {
        case BQ_FORMAT_BMP:
            out = EncodeBmp(dib);
            return BQ_OK;
        case BQ_FORMAT_JPEG: {
            const int quality = options && options->quality >= 0 ? options->quality : 75;
            return EncodeJpeg(dib, quality, out);
        }
        case BQ_FORMAT_PNG:
            return EncodePng(dib, out);
        default:
            return BQ_BAD_ARGUMENT;
    }
}

}  // namespace

int BQEffect_Initialize()
{
    State() = Library{};
    return BQ_OK;
}

void BQEffect_Finalize()
{
    State() = Library{};
}

void BQEffect_SetPluginDirectory(const std::string& folder)
{
    State().pluginFolder = folder;
}

void BQEffect_SetCPUMode(int) {}

ColorRef BQEffect_SetTransparentColor(ColorRef colour)
{
    const ColorRef previous = State().transparentColor;
    State().transparentColor = colour;
    return previous;
}

int BQEffect_ProtectTransparency(int setting)
{
    const int previous = State().protectTransparency;
    State().protectTransparency = setting;
    return previous;
}

int BQEffect_SetBitmap_FileName(const std::string& path)
{
    BQEffect_FreeBitmap();
    return Contained([&]() -> int {
        SourcePicture source;
        if (!source.file.open(path))
            return BQ_CANNOT_OPEN;
        if (const int status = ReadPictureInfo(source.file, source.info); status != BQ_OK)
            return status;
        source.header = HeaderFor(source.info);
        State().source = std::move(source);
        return BQ_OK;
    });
}

int BQEffect_SetBitmap_DIB2(const Dib& dib)
{
    if (dib.isNull())
        return BQ_NO_IMAGE;
    return Contained([&]() -> int {
        SourcePicture source;
        source.header = dib.header();
        source.decoded = dib;
        source.decodedWhole = true;
        State().source = std::move(source);
        return BQ_OK;
    });
}

int BQEffect_IsSetBitmap()
{
    return State().source ? 1 : 0;
}

void BQEffect_FreeBitmap()
{
    State().source.reset();
}

const BitmapInfoHeader* BQEffect_GetSrcBMPInfo()
{
    return State().source ? &State().source->header : nullptr;
}

Dib* BQEffect_GetSrcBm()
{
    Dib* pixels = nullptr;
    return Contained([&]() -> int { return SourcePixels(0, 0, pixels); }) == BQ_OK ? pixels
                                                                                   : nullptr;
}

int BQEffect_Copy(Dib& out, const Dib* in)
{
    return Transform(out, in, [](const Dib& dib) { return dib; });
}

int BQEffect_Clip(Dib& out, const Dib* in, int left, int top, int right, int bottom)
{
    if (right < left || bottom < top ||
        !WithinPixelLimit(std::int64_t{right} - left + 1, std::int64_t{bottom} - top + 1))
        return BQ_BAD_ARGUMENT;
    return Transform(
        out, in, [&](const Dib& dib) { return ClipDib(dib, left, top, right, bottom, Fill()); });
}

int BQEffect_Resize(Dib& out, const Dib* in, int width, int height, int)
{
    if (!WithinPixelLimit(width, height))
        return BQ_BAD_ARGUMENT;
    return Contained([&]() -> int {
        if (!in)
            return ResizedSource(width, height, out);
        if (in->isNull())
            return BQ_NO_IMAGE;
        out = Resampled(*in, width, height);
        return BQ_OK;
    });
}

int BQEffect_Rotate(Dib& out, const Dib* in, double degrees, double, int)
{
    if (!std::isfinite(degrees))
        return BQ_BAD_ARGUMENT;
    const Dib* pixels = nullptr;
    if (const int status = Contained([&] { return Input(in, pixels); }); status != BQ_OK)
        return status;
    // A free turn makes the picture larger, up to twice its pixels.
    const auto [width, height] = RotatedSize(pixels->width(), pixels->height(), degrees);
    if (!WithinPixelLimit(width, height))
        return BQ_TOO_LARGE;
    return TransformInto(out, pixels, [&](const Dib& dib, Dib&& storage) {
        return RotateDib(dib, degrees, Fill(), std::move(storage));
    });
}

int BQEffect_InvertH(Dib& out, const Dib* in)
{
    return TransformInto(out, in, [](const Dib& dib, Dib&& storage) {
        return OrientDib(dib, Orientation::MirrorHorizontal, std::move(storage));
    });
}

int BQEffect_InvertV(Dib& out, const Dib* in)
{
    return TransformInto(out, in, [](const Dib& dib, Dib&& storage) {
        return OrientDib(dib, Orientation::MirrorVertical, std::move(storage));
    });
}

int BQEffect_Sepia(Dib& out, const Dib* in)
{
    return TransformInto(out, in, SepiaDib);
}

int BQEffect_GrayScale(Dib& out, const Dib* in, int variant)
{
    const GreyVariant grey = variant == BQ_GRAY_AVERAGE     ? GreyVariant::Average
                             : variant == BQ_GRAY_LIGHTNESS ? GreyVariant::Lightness
                                                            : GreyVariant::Luminance;
    return TransformInto(out, in, [grey](const Dib& dib, Dib&& storage) {
        return GreyDib(dib, grey, std::move(storage));
    });
}

int BQEffect_MapChannels(Dib& out, const Dib* in, const std::array<std::uint8_t, 256>& table)
{
    return TransformInto(out, in, [&table](const Dib& dib, Dib&& storage) {
        return MapChannels(dib, table, std::move(storage));
    });
}

int BQEffect_ChangeXBPP(Dib& out, const Dib* in, int bits)
{
    if (bits != 1)
        return BQ_BAD_ARGUMENT;
    return Transform(out, in, [](const Dib& dib) { return ChangeDepth(dib, 1); });
}

int BQEffect_Change4BPP(Dib& out, const Dib* in)
{
    return Transform(out, in, [](const Dib& dib) { return ChangeDepth(dib, 4); });
}

int BQEffect_Change8BPP(Dib& out, const Dib* in)
{
    return Transform(out, in, [](const Dib& dib) { return ChangeDepth(dib, 8); });
}

int BQEffect_Change16BPP(Dib& out, const Dib* in)
{
    return Transform(out, in, [](const Dib& dib) { return ChangeDepth(dib, 16); });
}

int BQEffect_Change24BPP(Dib& out, const Dib* in)
{
    return Transform(out, in, [](const Dib& dib) { return ChangeDepth(dib, 24); });
}

int BQEffect_SaveImage(const std::string& path, const Dib* in, int format,
                       const BQSaveOptions* options)
{
    return Contained([&]() -> int {
        const Dib* pixels = nullptr;
        if (const int status = Input(in, pixels); status != BQ_OK)
            return status;
        ByteBuffer bytes;
        if (const int status = Encode(*pixels, format, options, bytes); status != BQ_OK)
            return status;
        return WriteFileReplacing(path, bytes.data(), bytes.size()) ? BQ_OK : BQ_CANNOT_WRITE;
    });
}

const char* BQStatusText(int status)
{
    switch (status) {
        case BQ_OK:
            return "done";
        case BQ_BAD_ARGUMENT:
            return "the size or value asked for is not possible";
        case BQ_NO_IMAGE:
            return "there is no picture to work on";
        case BQ_CANNOT_OPEN:
            return "the file cannot be opened";
        case BQ_UNKNOWN_FORMAT:
            return "not a BMP, JPEG, PNG, HEIF, AVIF or WebP picture this program reads";
        case BQ_CORRUPT:
            return "the picture is damaged or cut short";
        case BQ_TOO_LARGE:
            return "the picture is too large";
        case BQ_CANNOT_WRITE:
            return "the file cannot be written";
        case BQ_UNSUPPORTED_COMPRESSION:
            return "a picture compressed in a way this program does not read";
        case BQ_OUT_OF_MEMORY:
            return "there is not enough memory for the picture";
        default:
            return "the picture cannot be converted";
    }
}
