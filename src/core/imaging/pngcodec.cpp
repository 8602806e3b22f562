#include "imaging/pngcodec.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "imaging/bqeffect.h"
#include "imaging/bytesource.h"
#include "imaging/rowtarget.h"
#include "imaging/srgbtransform.h"

namespace {

// Deflate packs at most about 1032 bytes into one; a file claiming more
// pixels than that is corrupt.
constexpr std::int64_t kMaxDeflateRatio = 1100;
constexpr std::int64_t kSizeCheckBytes = 4'000'000;

void ReadFromSource(png_structp png, png_bytep out, std::size_t length)
{
    if (!static_cast<ByteSource*>(png_get_io_ptr(png))->read(out, length))
        png_error(png, "the file is cut short");
}

// libpng's errors end in longjmp back to the one guarded call of the reader;
// its warnings are of no use here.
[[noreturn]] void ErrorExit(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// A PNG being read with libpng's row interface, freed with the object. The
// rows come out 8 bits a sample, grey as grey, any other colour type as BGR,
// or as BGRA when the picture has transparency.
class PngReader {
public:
    explicit PngReader(ByteSource& source)
    {
        m_png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, ErrorExit, IgnoreWarning);
        if (m_png)
            m_info = png_create_info_struct(m_png);
        if (!m_info)
            return;
        source.rewind();
        png_set_read_fn(m_png, &source, ReadFromSource);
        // Bounds what libpng inflates of a colour profile.
        png_set_chunk_malloc_max(m_png, kMaxProfileBytes);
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

    // The embedded colour profile; empty without one.
    ByteSpan profile() const
    {
        png_charp name = nullptr;
        int compression = 0;
        png_bytep data = nullptr;
        png_uint_32 length = 0;
        if (png_get_iCCP(m_png, m_info, &name, &compression, &data, &length) == 0)
            return {};
        return {data, length};
    }

    // Sets up the output rows; false when libpng refuses. The rows of an
    // interlaced picture come pass by pass, each holding that pass's pixels.
    bool startRows()
    {
        return guarded([&] {
            // A stated gamma other than the screen's is corrected, as
            // viewers do, unless a colour profile, which says more, is
            // there; without either the stored values stand.
            if (double gamma = 0; profile().empty() && png_get_gAMA(m_png, m_info, &gamma) != 0)
                png_set_gamma(m_png, PNG_DEFAULT_sRGB, gamma);
            png_set_expand(m_png);
            png_set_scale_16(m_png);
            if (!isGrey())
                png_set_gray_to_rgb(m_png);
            png_set_bgr(m_png);
            png_read_update_info(m_png, m_info);
        });
    }
    bool interlaced() const { return png_get_interlace_type(m_png, m_info) != PNG_INTERLACE_NONE; }
    std::size_t rowBytes() const { return png_get_rowbytes(m_png, m_info); }
    bool readRow(png_bytep row)
    {
        return guarded([&] { png_read_row(m_png, row, nullptr); });
    }
    bool readEnd()
    {
        return guarded([&] { png_read_end(m_png, nullptr); });
    }

private:
    // Of the ancillary chunks only transparency, gamma and the colour
    // profile are read; the others (texts above all, whose claimed length
    // libpng would allocate and clear before reading them) are skipped.
    void keepOnlyChunksInUse()
    {
        static constexpr png_byte kInUse[] = "tRNS\0gAMA\0iCCP";
        png_set_keep_unknown_chunks(m_png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
        png_set_keep_unknown_chunks(m_png, PNG_HANDLE_CHUNK_AS_DEFAULT, kInUse, 3);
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

    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
    bool m_ok = false;
};

int CheckClaimedSize(const ByteSource& source, const PngReader& reader)
{
    const std::int64_t width = reader.width(), height = reader.height();
    if (width <= 0 || height <= 0)
        return BQ_CORRUPT;
    if (!WithinPixelLimit(width, height))
        return BQ_TOO_LARGE;
    const std::int64_t raw = width * height * reader.channels();
    if (raw > kSizeCheckBytes && static_cast<std::int64_t>(source.size()) < raw / kMaxDeflateRatio)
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

// A decoded row of count pixels into out: as it is, or drawn over white
// when it has transparency.
void CopyRow(const std::uint8_t* decoded, bool transparent, int count, std::size_t channels,
             std::uint8_t* out)
{
    if (transparent)
        CompositeRow(decoded, out, count);
    else
        std::memcpy(out, decoded, static_cast<std::size_t>(count) * channels);
}

// The size of a picture and the form of its decoded rows.
struct RowLayout {
    int width = 0;
    int height = 0;
    bool transparent = false;
    std::size_t channels = 3;  // of the rows in the target: 1 grey or 3
};

bool ReadPlainRows(PngReader& reader, const RowLayout& layout, RowTarget& target)
{
    std::vector<std::uint8_t> row(reader.rowBytes());
    for (int y = 0; y < layout.height; ++y) {
        if (!reader.readRow(row.data()))
            return false;
        CopyRow(row.data(), layout.transparent, layout.width, layout.channels, target.row(y));
        target.finishRow(y);
    }
    return reader.readEnd();
}

// The pixels of one pass of an interlaced picture: from its first row and
// column, every so many rows and columns.
struct Pass {
    int firstRow, firstColumn, rowStep, columnStep;

    static int Count(int size, int first, int step)
    {
        return size > first ? (size - first + step - 1) / step : 0;
    }
};
constexpr Pass kAdam7[] = {{0, 0, 8, 8}, {0, 4, 8, 8}, {4, 0, 8, 4}, {0, 2, 4, 4},
                           {2, 0, 4, 2}, {0, 1, 2, 2}, {1, 0, 2, 1}};

// The seven passes of an interlaced picture, each row handed on with the
// columns its pixels belong to. libpng leaves out the empty passes.
bool ReadPasses(PngReader& reader, const RowLayout& layout, RowTarget& target)
{
    std::vector<std::uint8_t> row(reader.rowBytes());
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(layout.width) * layout.channels);
    for (const Pass& pass : kAdam7) {
        const int columns = Pass::Count(layout.width, pass.firstColumn, pass.columnStep);
        const int rows = Pass::Count(layout.height, pass.firstRow, pass.rowStep);
        if (columns == 0)
            continue;
        for (int i = 0; i < rows; ++i) {
            if (!reader.readRow(row.data()))
                return false;
            CopyRow(row.data(), layout.transparent, columns, layout.channels, pixels.data());
            target.putPixels(pass.firstRow + i * pass.rowStep, pass.firstColumn, pass.columnStep,
                             pixels.data(), columns);
        }
    }
    return reader.readEnd();
}

// Shrunk pass by pass, an interlaced picture holds the sums of its even
// rows until its sixth pass completes them: when those cost more than the
// whole picture, the whole picture is decoded first and resampled after.
bool DecodesWholeFirst(const PngReader& reader, const RowLayout& layout, const RowTarget& target)
{
    if (!reader.interlaced() || !target.resizes())
        return false;
    const std::int64_t sums = std::int64_t{layout.height} / 2 * target.width() * 3 * 4;
    return sums > std::int64_t{layout.width} * layout.height * 3;
}

int DecodeRows(PngReader& reader, const RowLayout& layout, RowTarget& target)
{
    const bool grey = layout.channels == 1;
    target.start(layout.width, layout.height, grey ? 8 : 24,
                 grey ? GreyPalette() : std::vector<RgbQuad>{});
    target.setTransform(SrgbTransform(
        reader.profile(), grey ? SrgbTransform::Pixels::Grey : SrgbTransform::Pixels::Bgr));
    const bool read = reader.interlaced() ? ReadPasses(reader, layout, target)
                                          : ReadPlainRows(reader, layout, target);
    return read ? BQ_OK : BQ_CORRUPT;
}

}  // namespace

int ReadPngInfo(ByteSource& source, PictureInfo& info)
{
    PngReader reader(source);
    if (!reader.headerRead())
        return BQ_CORRUPT;
    if (const int status = CheckClaimedSize(source, reader); status != BQ_OK)
        return status;
    info.format = PictureFormat::Png;
    info.width = static_cast<int>(reader.width());
    info.height = static_cast<int>(reader.height());
    info.bitCount = reader.isGrey() ? 8 : 24;
    info.orientation = 1;
    return BQ_OK;
}

int ReadPngInfo(ByteSpan data, PictureInfo& info)
{
    ByteSource source(data);
    return ReadPngInfo(source, info);
}

int DecodePng(ByteSource& source, RowTarget& target)
{
    PngReader reader(source);
    if (!reader.headerRead())
        return BQ_CORRUPT;
    if (const int status = CheckClaimedSize(source, reader); status != BQ_OK)
        return status;
    RowLayout layout;
    layout.transparent = reader.hasTransparency();
    layout.channels = reader.isGrey() ? 1 : 3;
    if (!reader.startRows())
        return BQ_CORRUPT;
    layout.width = static_cast<int>(reader.width());
    layout.height = static_cast<int>(reader.height());
    const std::size_t decodedChannels = layout.transparent ? 4 : layout.channels;
    if (reader.rowBytes() != decodedChannels * static_cast<std::size_t>(layout.width))
        return BQ_CORRUPT;
    if (!DecodesWholeFirst(reader, layout, target))
        return DecodeRows(reader, layout, target);
    RowTarget whole;
    const int status = DecodeRows(reader, layout, whole);
    if (status == BQ_OK)
        target.put(whole.take());
    return status;
}

int DecodePng(ByteSpan data, Dib& out)
{
    ByteSource source(data);
    RowTarget target;
    const int status = DecodePng(source, target);
    if (status == BQ_OK)
        out = target.take();
    return status;
}

int EncodePng(const Dib& dib, ByteBuffer& out)
{
    if (dib.isNull())
        return BQ_NO_IMAGE;
    Dib converted;
    const Dib& rgb = Rgb24Of(dib, converted);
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
