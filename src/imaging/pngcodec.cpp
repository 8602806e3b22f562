#include "imaging/pngcodec.h"

#include <png.h>

#include "imaging/bqeffect.h"

namespace {

// Deflate packs at most about 1032 bytes into one; a file claiming more
// pixels than that is corrupt.
constexpr std::int64_t kMaxDeflateRatio = 1100;
constexpr std::int64_t kSizeCheckBytes = 4'000'000;

// A png_image that is always freed.
class PngReader {
public:
    explicit PngReader(ByteSpan data)
    {
        m_image.version = PNG_IMAGE_VERSION;
        m_ok = png_image_begin_read_from_memory(&m_image, data.data(), data.size()) != 0;
    }
    ~PngReader() { png_image_free(&m_image); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    bool headerRead() const { return m_ok; }
    png_image& image() { return m_image; }
    bool isGrey() const
    {
        return (m_image.format & (PNG_FORMAT_FLAG_COLOR | PNG_FORMAT_FLAG_ALPHA)) == 0;
    }

private:
    png_image m_image{};
    bool m_ok = false;
};

int CheckClaimedSize(ByteSpan data, const png_image& image)
{
    const std::int64_t width = image.width, height = image.height;
    if (width <= 0 || height <= 0)
        return BQ_CORRUPT;
    if (!WithinPixelLimit(width, height))
        return BQ_TOO_LARGE;
    const std::int64_t raw = width * height * PNG_IMAGE_SAMPLE_CHANNELS(image.format);
    if (raw > kSizeCheckBytes && static_cast<std::int64_t>(data.size()) < raw / kMaxDeflateRatio)
        return BQ_CORRUPT;
    return BQ_OK;
}

}  // namespace

int ReadPngInfo(ByteSpan data, PictureInfo& info)
{
    PngReader reader(data);
    if (!reader.headerRead())
        return BQ_CORRUPT;
    if (const int status = CheckClaimedSize(data, reader.image()); status != BQ_OK)
        return status;
    info.format = PictureFormat::Png;
    info.width = static_cast<int>(reader.image().width);
    info.height = static_cast<int>(reader.image().height);
    info.bitCount = reader.isGrey() ? 8 : 24;
    info.orientation = 1;
    return BQ_OK;
}

int DecodePng(ByteSpan data, Dib& out)
{
    PngReader reader(data);
    if (!reader.headerRead())
        return BQ_CORRUPT;
    png_image& image = reader.image();
    if (const int status = CheckClaimedSize(data, image); status != BQ_OK)
        return status;
    const bool grey = reader.isGrey();
    image.format = grey ? PNG_FORMAT_GRAY : PNG_FORMAT_BGR;
    Dib dib(static_cast<int>(image.width), static_cast<int>(image.height), grey ? 8 : 24);
    if (grey)
        dib.setPalette(GreyPalette());
    const png_color white{255, 255, 255};
    // A negative stride asks for bottom-up rows, as the bitmap keeps them.
    const auto stride = -static_cast<png_int_32>(dib.stride());
    if (png_image_finish_read(&image, &white, dib.bits().data(), stride, nullptr) == 0)
        return BQ_CORRUPT;
    out = std::move(dib);
    return BQ_OK;
}

int EncodePng(const Dib& dib, ByteBuffer& out)
{
    if (dib.isNull())
        return BQ_NO_IMAGE;
    const Dib rgb = dib.toRgb24();
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(rgb.width());
    image.height = static_cast<png_uint_32>(rgb.height());
    image.format = PNG_FORMAT_BGR;
    const auto stride = -static_cast<png_int_32>(rgb.stride());
    png_alloc_size_t size = 0;
    if (png_image_write_to_memory(&image, nullptr, &size, 0, rgb.bits().data(), stride, nullptr) ==
        0) {
        png_image_free(&image);
        return BQ_CANNOT_WRITE;
    }
    out.resize(size);
    const int ok =
        png_image_write_to_memory(&image, out.data(), &size, 0, rgb.bits().data(), stride, nullptr);
    png_image_free(&image);
    out.resize(size);
    return ok != 0 ? BQ_OK : BQ_CANNOT_WRITE;
}
