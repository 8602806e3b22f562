#include "imaging/pngcodec.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "imaging/bqeffect.h"

namespace {

// Deflate packs at most about 1032 bytes into one; a file claiming more
// pixels than that is corrupt.
constexpr std::int64_t kMaxDeflateRatio = 1100;
constexpr std::int64_t kSizeCheckBytes = 4'000'000;

struct MemorySource {
    ByteSpan data;
    std::size_t at = 0;
};

void ReadFromMemory(png_structp png, png_bytep out, std::size_t length)
{
    auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
    if (length > source->data.size() - source->at)
        png_error(png, "the file is cut short");
    std::memcpy(out, source->data.data() + source->at, length);
    source->at += length;
}

// libpng's errors end in longjmp back to the one guarded call of the reader;
// its warnings are of no use here.
[[noreturn]] void ErrorExit(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// A PNG being read from memory with libpng's row interface, freed with the
// object. The rows come out as they are stored, without gamma correction:
// 8 bits a sample, grey as grey, any other colour type as BGR, or as BGRA
// when the picture has transparency.
class PngReader {
public:
    explicit PngReader(ByteSpan data) : m_source{data}
    {
        m_png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, ErrorExit, IgnoreWarning);
        if (m_png)
            m_info = png_create_info_struct(m_png);
        if (!m_info)
            return;
        png_set_read_fn(m_png, &m_source, ReadFromMemory);
        m_ok = guarded([this] {
            keepOnlyChunksInUse();
            png_read_info(m_png, m_info);
        });
    }
    ~PngReader() { png_destroy_read_struct(&m_png, &m_info, nullptr); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    bool headerRead() const { return m_ok; }
    std::int64_t width() const { return png_get_image_width(m_png, m_info); }
    std::int64_t height() const { return png_get_image_height(m_png, m_info); }
    int channels() const { return png_get_channels(m_png, m_info); }
    bool isGrey() const
    {
        return png_get_color_type(m_png, m_info) == PNG_COLOR_TYPE_GRAY && !hasTransparency();
    }
    bool hasTransparency() const
    {
        return (png_get_color_type(m_png, m_info) & PNG_COLOR_MASK_ALPHA) != 0 ||
               png_get_valid(m_png, m_info, PNG_INFO_tRNS) != 0;
    }

    // Sets up the output rows; false when libpng refuses. Interlaced
    // pictures need every row at hand.
    bool startRows(int& passes)
    {
        return guarded([&] {
            // A stated gamma other than the screen's is corrected, as
            // viewers do; without one the stored values stand.
            if (double gamma = 0; png_get_gAMA(m_png, m_info, &gamma) != 0)
                png_set_gamma(m_png, PNG_DEFAULT_sRGB, gamma);
            png_set_expand(m_png);
            png_set_scale_16(m_png);
            if (!isGrey())
                png_set_gray_to_rgb(m_png);
            png_set_bgr(m_png);
            passes = png_set_interlace_handling(m_png);
            png_read_update_info(m_png, m_info);
        });
    }
    std::size_t rowBytes() const { return png_get_rowbytes(m_png, m_info); }
    // Reads every pass into the rows, then the end of the file.
    bool readImage(png_bytepp rows)
    {
        return guarded([&] {
            png_read_image(m_png, rows);
            png_read_end(m_png, nullptr);
        });
    }
    bool readRow(png_bytep row)
    {
        return guarded([&] { png_read_row(m_png, row, nullptr); });
    }
    bool readEnd()
    {
        return guarded([&] { png_read_end(m_png, nullptr); });
    }

private:
    // Of the ancillary chunks only transparency and gamma are read; the
    // others (texts above all, whose claimed length libpng would allocate
    // and clear before reading them) are skipped unread.
    void keepOnlyChunksInUse()
    {
        static constexpr png_byte kInUse[] = "tRNS\0gAMA";
        png_set_keep_unknown_chunks(m_png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
        png_set_keep_unknown_chunks(m_png, PNG_HANDLE_CHUNK_AS_DEFAULT, kInUse, 2);
    }

    // Runs fn; false when libpng reported an error on the way. The code
    // between setjmp and the libpng calls holds no object with a destructor.
    template <typename Fn>
    bool guarded(Fn&& fn)
    {
        if (setjmp(png_jmpbuf(m_png)))
            return false;
        fn();
        return true;
    }

    MemorySource m_source;
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
    bool m_ok = false;
};

int CheckClaimedSize(ByteSpan data, const PngReader& reader)
{
    const std::int64_t width = reader.width(), height = reader.height();
    if (width <= 0 || height <= 0)
        return BQ_CORRUPT;
    if (!WithinPixelLimit(width, height))
        return BQ_TOO_LARGE;
    const std::int64_t raw = width * height * reader.channels();
    if (raw > kSizeCheckBytes && static_cast<std::int64_t>(data.size()) < raw / kMaxDeflateRatio)
        return BQ_CORRUPT;
    return BQ_OK;
}

// One row of BGRA pixels drawn over white into a BGR row.
void CompositeRow(const std::uint8_t* bgra, std::uint8_t* bgr, int width)
{
    for (int x = 0; x < width; ++x, bgra += 4, bgr += 3) {
        bgr[0] = OverWhite(bgra[0], bgra[3]);
        bgr[1] = OverWhite(bgra[1], bgra[3]);
        bgr[2] = OverWhite(bgra[2], bgra[3]);
    }
}

// Rows straight into the bitmap: grey or BGR.
bool ReadOpaque(PngReader& reader, Dib& dib)
{
    std::vector<png_bytep> rows(static_cast<std::size_t>(dib.height()));
    for (int y = 0; y < dib.height(); ++y)
        rows[static_cast<std::size_t>(y)] = dib.scanLine(y);
    return reader.readImage(rows.data());
}

// BGRA rows composited over white: one row at a time, or all rows at once
// when the picture is interlaced.
bool ReadTransparent(PngReader& reader, int passes, Dib& dib)
{
    const std::size_t rowBytes = reader.rowBytes();
    if (passes == 1) {
        std::vector<std::uint8_t> row(rowBytes);
        for (int y = 0; y < dib.height(); ++y) {
            if (!reader.readRow(row.data()))
                return false;
            CompositeRow(row.data(), dib.scanLine(y), dib.width());
        }
        return reader.readEnd();
    }
    std::vector<std::uint8_t> pixels(rowBytes * static_cast<std::size_t>(dib.height()));
    std::vector<png_bytep> rows(static_cast<std::size_t>(dib.height()));
    for (std::size_t y = 0; y < rows.size(); ++y)
        rows[y] = pixels.data() + y * rowBytes;
    if (!reader.readImage(rows.data()))
        return false;
    for (int y = 0; y < dib.height(); ++y)
        CompositeRow(rows[static_cast<std::size_t>(y)], dib.scanLine(y), dib.width());
    return true;
}

}  // namespace

int ReadPngInfo(ByteSpan data, PictureInfo& info)
{
    PngReader reader(data);
    if (!reader.headerRead())
        return BQ_CORRUPT;
    if (const int status = CheckClaimedSize(data, reader); status != BQ_OK)
        return status;
    info.format = PictureFormat::Png;
    info.width = static_cast<int>(reader.width());
    info.height = static_cast<int>(reader.height());
    info.bitCount = reader.isGrey() ? 8 : 24;
    info.orientation = 1;
    return BQ_OK;
}

int DecodePng(ByteSpan data, Dib& out)
{
    PngReader reader(data);
    if (!reader.headerRead())
        return BQ_CORRUPT;
    if (const int status = CheckClaimedSize(data, reader); status != BQ_OK)
        return status;
    const bool grey = reader.isGrey();
    const bool transparent = reader.hasTransparency();
    int passes = 1;
    if (!reader.startRows(passes))
        return BQ_CORRUPT;
    Dib dib(static_cast<int>(reader.width()), static_cast<int>(reader.height()), grey ? 8 : 24);
    const std::size_t channels = grey ? 1 : transparent ? 4 : 3;
    if (reader.rowBytes() != channels * static_cast<std::size_t>(dib.width()))
        return BQ_CORRUPT;
    if (grey)
        dib.setPalette(GreyPalette());
    const bool read = transparent ? ReadTransparent(reader, passes, dib) : ReadOpaque(reader, dib);
    if (!read)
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
