#include "imaging/jpegcodec.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

// libjpeg's headers need FILE declared before them.
#include <jerror.h>
#include <jpeglib.h>

#include "imaging/bqeffect.h"
#include "imaging/orientation.h"

namespace {

// Progressive files with more scans than this are taken as hostile.
constexpr int kMaxScans = 500;
// Below one megapixel a wrong size claim costs little memory.
constexpr std::int64_t kSizeCheckPixels = 1'000'000;

// libjpeg's errors end in longjmp back to the one guarded call below. The
// code between setjmp and the libjpeg calls holds no object with a
// destructor, so nothing is skipped by the jump.
struct ErrorTrap {
    jpeg_error_mgr manager{};
    jpeg_progress_mgr progress{};
    std::jmp_buf jump{};
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<ErrorTrap*>(cinfo->err)->jump, 1);
}

// The file's bytes, followed by an end-of-image marker once they run out:
// a file that lacks only its marker decodes whole.
struct MemorySource {
    jpeg_source_mgr manager{};
    ByteSpan data;
    bool ranOut = false;
};

constexpr JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInputBuffer(j_decompress_ptr cinfo)
{
    auto* source = reinterpret_cast<MemorySource*>(cinfo->src);
    source->ranOut = true;
    source->manager.next_input_byte = kEndOfImage;
    source->manager.bytes_in_buffer = sizeof kEndOfImage;
    return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count)
{
    jpeg_source_mgr& manager = *cinfo->src;
    if (count <= 0)
        return;
    if (static_cast<std::size_t>(count) > manager.bytes_in_buffer) {
        FillInputBuffer(cinfo);
        return;
    }
    manager.next_input_byte += count;
    manager.bytes_in_buffer -= static_cast<std::size_t>(count);
}

void UseMemorySource(jpeg_decompress_struct& cinfo, MemorySource& source, ByteSpan data)
{
    source.data = data;
    source.manager.init_source = InitSource;
    source.manager.fill_input_buffer = FillInputBuffer;
    source.manager.skip_input_data = SkipInputData;
    source.manager.resync_to_restart = jpeg_resync_to_restart;
    source.manager.term_source = TermSource;
    source.manager.next_input_byte = data.data();
    source.manager.bytes_in_buffer = data.size();
    cinfo.src = &source.manager;
}

// Once the file's bytes have run out, any complaint of the decoder means it
// wanted data the file does not have: the picture is cut short and fails,
// instead of being padded with grey.
void EmitMessage(j_common_ptr cinfo, int level)
{
    if (level < 0 && cinfo->is_decompressor &&
        reinterpret_cast<MemorySource*>(reinterpret_cast<j_decompress_ptr>(cinfo)->src)->ranOut)
        ErrorExit(cinfo);
}

void OutputMessage(j_common_ptr) {}

void CheckScans(j_common_ptr cinfo)
{
    if (cinfo->is_decompressor &&
        reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans)
        ErrorExit(cinfo);
}

void InstallTrap(ErrorTrap& trap, jpeg_common_struct& cinfo)
{
    cinfo.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = ErrorExit;
    trap.manager.emit_message = EmitMessage;
    trap.manager.output_message = OutputMessage;
    trap.progress.progress_monitor = CheckScans;
}

// Runs fn; false when libjpeg reported an error on the way.
template <typename Fn>
bool Guarded(ErrorTrap& trap, Fn&& fn)
{
    if (setjmp(trap.jump))
        return false;
    fn();
    return true;
}

int ExifOrientationOf(const jpeg_decompress_struct& cinfo)
{
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next) {
        if (m->marker == JPEG_APP0 + 1)
            if (const int o = ExifOrientation(ByteSpan(m->data, m->data_length)); o != 1)
                return o;
    }
    return 1;
}

// A decompressor reading from memory, destroyed with the object.
class Decompressor {
public:
    explicit Decompressor(ByteSpan data)
    {
        InstallTrap(m_trap, *reinterpret_cast<jpeg_common_struct*>(&m_cinfo));
        m_ok = Guarded(m_trap, [&] {
            jpeg_create_decompress(&m_cinfo);
            m_cinfo.progress = &m_trap.progress;
            m_created = true;
            UseMemorySource(m_cinfo, m_source, data);
            jpeg_save_markers(&m_cinfo, JPEG_APP0 + 1, 0xFFFF);
            jpeg_read_header(&m_cinfo, TRUE);
        });
        // A header that reaches past the file's end is cut short.
        m_ok = m_ok && !m_source.ranOut;
        if (m_ok)
            m_orientation = ExifOrientationOf(m_cinfo);
    }
    ~Decompressor()
    {
        if (m_created)
            jpeg_destroy_decompress(&m_cinfo);
    }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;

    bool headerRead() const { return m_ok; }
    // True when the decoder read past the file's bytes.
    bool ranOut() const { return m_source.ranOut; }
    jpeg_decompress_struct& cinfo() { return m_cinfo; }
    ErrorTrap& trap() { return m_trap; }

    // Read with the header: the saved markers go when decoding ends.
    int orientation() const { return m_orientation; }

private:
    jpeg_decompress_struct m_cinfo{};
    ErrorTrap m_trap;
    MemorySource m_source;
    bool m_created = false;
    bool m_ok = false;
    int m_orientation = 1;
};

int CheckClaimedSize(ByteSpan data, std::int64_t width, std::int64_t height)
{
    if (!WithinPixelLimit(width, height))
        return BQ_TOO_LARGE;
    // Every 8 x 8 block costs at least one bit, whatever the coding.
    const std::int64_t pixels = width * height;
    if (pixels > kSizeCheckPixels && static_cast<std::int64_t>(data.size()) < pixels / 1024)
        return BQ_CORRUPT;
    return BQ_OK;
}

// Adobe's CMYK files store the inks inverted; others store them as they are.
void CmykToBgr(const std::uint8_t* cmyk, std::uint8_t* bgr, int width, bool inverted)
{
    for (int x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
        unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        bgr[0] = static_cast<std::uint8_t>((y * k + 127) / 255);
        bgr[1] = static_cast<std::uint8_t>((m * k + 127) / 255);
        bgr[2] = static_cast<std::uint8_t>((c * k + 127) / 255);
    }
}

bool IsCmyk(const jpeg_decompress_struct& cinfo)
{
    return cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
}

// A progressive file ends with the scans that refine every coefficient to
// its last bit; one that ran out after a whole scan lacks some of them.
bool HasEveryScan(const jpeg_decompress_struct& cinfo)
{
    if (!cinfo.progressive_mode || cinfo.coef_bits == nullptr)
        return true;
    for (int c = 0; c < cinfo.num_components; ++c)
        for (int k = 0; k < DCTSIZE2; ++k)
            if (cinfo.coef_bits[c][k] != 0)
                return false;
    return true;
}

// Decodes every scanline into the bitmap; false when the file is damaged or
// cut short.
bool ReadScanlines(Decompressor& decoder, Dib& dib, std::uint8_t* cmykRow)
{
    jpeg_decompress_struct& cinfo = decoder.cinfo();
    const bool inverted = cinfo.saw_Adobe_marker;
    bool complete = false;
    const bool decoded = Guarded(decoder.trap(), [&] {
        jpeg_start_decompress(&cinfo);
        while (cinfo.output_scanline < cinfo.output_height) {
            const int y = static_cast<int>(cinfo.output_scanline);
            JSAMPROW row = cmykRow ? cmykRow : dib.scanLine(y);
            jpeg_read_scanlines(&cinfo, &row, 1);
            if (cmykRow)
                CmykToBgr(cmykRow, dib.scanLine(y), dib.width(), inverted);
        }
        // Asked before the decoder lets go of its scan records.
        complete = !decoder.ranOut() || HasEveryScan(cinfo);
        jpeg_finish_decompress(&cinfo);
    });
    return decoded && complete;
}

}  // namespace

int ReadJpegInfo(ByteSpan data, PictureInfo& info)
{
    Decompressor decoder(data);
    if (!decoder.headerRead())
        return BQ_CORRUPT;
    const jpeg_decompress_struct& cinfo = decoder.cinfo();
    const std::int64_t width = cinfo.image_width, height = cinfo.image_height;
    if (const int status = CheckClaimedSize(data, width, height); status != BQ_OK)
        return status;
    info.format = PictureFormat::Jpeg;
    info.orientation = decoder.orientation();
    const bool swap = SwapsSides(static_cast<Orientation>(info.orientation));
    info.width = static_cast<int>(swap ? height : width);
    info.height = static_cast<int>(swap ? width : height);
    info.bitCount = cinfo.num_components == 1 ? 8 : 24;
    return BQ_OK;
}

int JpegScaleFor(const PictureInfo& info, int minWidth, int minHeight)
{
    if (minWidth <= 0 || minHeight <= 0)
        return 1;
    for (int scale = 8; scale > 1; scale /= 2) {
        // libjpeg rounds the reduced size up.
        if ((info.width + scale - 1) / scale >= minWidth &&
            (info.height + scale - 1) / scale >= minHeight)
            return scale;
    }
    return 1;
}

int DecodeJpeg(ByteSpan data, int scale, Dib& out)
{
    Decompressor decoder(data);
    if (!decoder.headerRead())
        return BQ_CORRUPT;
    jpeg_decompress_struct& cinfo = decoder.cinfo();
    if (const int status = CheckClaimedSize(data, cinfo.image_width, cinfo.image_height);
        status != BQ_OK)
        return status;
    const bool grey = cinfo.num_components == 1;
    const bool cmyk = IsCmyk(cinfo);
    cinfo.out_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_EXT_BGR;
    cinfo.scale_num = 1;
    cinfo.scale_denom = static_cast<unsigned>(scale == 2 || scale == 4 || scale == 8 ? scale : 1);
    if (cinfo.scale_denom > 1) {
        // A reduced picture is resampled further anyway: the fast inverse DCT
        // and plain upsampling cost nothing visible there.
        cinfo.dct_method = JDCT_IFAST;
        cinfo.do_fancy_upsampling = FALSE;
    }
    if (!Guarded(decoder.trap(), [&] { jpeg_calc_output_dimensions(&cinfo); }))
        return BQ_CORRUPT;

    Dib dib(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height),
            grey ? 8 : 24);
    if (grey)
        dib.setPalette(GreyPalette());
    std::vector<std::uint8_t> cmykRow(cmyk ? static_cast<std::size_t>(dib.width()) * 4 : 0);
    if (!ReadScanlines(decoder, dib, cmyk ? cmykRow.data() : nullptr))
        return BQ_CORRUPT;
    out = OrientDib(dib, static_cast<Orientation>(decoder.orientation()));
    return BQ_OK;
}

int EncodeJpeg(const Dib& dib, int quality, ByteBuffer& out)
{
    if (dib.isNull())
        return BQ_NO_IMAGE;
    const Dib rgb = dib.toRgb24();
    jpeg_compress_struct cinfo{};
    ErrorTrap trap;
    InstallTrap(trap, *reinterpret_cast<jpeg_common_struct*>(&cinfo));
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const bool ok = Guarded(trap, [&] {
        jpeg_create_compress(&cinfo);
        jpeg_mem_dest(&cinfo, &buffer, &size);
        cinfo.image_width = static_cast<JDIMENSION>(rgb.width());
        cinfo.image_height = static_cast<JDIMENSION>(rgb.height());
        cinfo.input_components = 3;
        cinfo.in_color_space = JCS_EXT_BGR;
        jpeg_set_defaults(&cinfo);
        jpeg_set_quality(&cinfo, quality, TRUE);
        cinfo.optimize_coding = TRUE;
        jpeg_start_compress(&cinfo, TRUE);
        while (cinfo.next_scanline < cinfo.image_height) {
            auto row = const_cast<JSAMPROW>(rgb.scanLine(static_cast<int>(cinfo.next_scanline)));
            jpeg_write_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_compress(&cinfo);
    });
    jpeg_destroy_compress(&cinfo);
    if (ok)
        out.assign(buffer, buffer + size);
    std::free(buffer);
    return ok ? BQ_OK : BQ_CANNOT_WRITE;
}
