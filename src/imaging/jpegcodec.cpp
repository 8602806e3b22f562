#include "imaging/jpegcodec.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

// libjpeg's headers need FILE declared before them.
#include <jerror.h>
#include <jpeglib.h>

#include "imaging/bqeffect.h"
#include "imaging/bytesource.h"
#include "imaging/orientation.h"
#include "imaging/rowtarget.h"
#include "imaging/srgbtransform.h"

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
struct SourceManager {
    jpeg_source_mgr manager{};
    ByteSource* bytes = nullptr;
    bool ranOut = false;
};

constexpr JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInputBuffer(j_decompress_ptr cinfo)
{
    auto* source = reinterpret_cast<SourceManager*>(cinfo->src);
    const ByteSpan bytes = source->bytes->next(std::numeric_limits<std::size_t>::max());
    if (bytes.empty()) {
        source->ranOut = true;
        source->manager.next_input_byte = kEndOfImage;
        source->manager.bytes_in_buffer = sizeof kEndOfImage;
        return TRUE;
    }
    source->manager.next_input_byte = bytes.data();
    source->manager.bytes_in_buffer = bytes.size();
    return TRUE;
}

// Skipped bytes beyond those at hand are never read.
void SkipInputData(j_decompress_ptr cinfo, long count)
{
    auto* source = reinterpret_cast<SourceManager*>(cinfo->src);
    jpeg_source_mgr& manager = source->manager;
    if (count <= 0)
        return;
    const auto skipped = static_cast<std::size_t>(count);
    if (skipped <= manager.bytes_in_buffer) {
        manager.next_input_byte += skipped;
        manager.bytes_in_buffer -= skipped;
        return;
    }
    if (source->ranOut) {
        FillInputBuffer(cinfo);
        return;
    }
    source->bytes->skip(skipped - manager.bytes_in_buffer);
    manager.bytes_in_buffer = 0;
}

void UseSource(jpeg_decompress_struct& cinfo, SourceManager& source, ByteSource& bytes)
{
    bytes.rewind();
    source.bytes = &bytes;
    source.manager.init_source = InitSource;
    source.manager.fill_input_buffer = FillInputBuffer;
    source.manager.skip_input_data = SkipInputData;
    source.manager.resync_to_restart = jpeg_resync_to_restart;
    source.manager.term_source = TermSource;
    source.manager.next_input_byte = nullptr;
    source.manager.bytes_in_buffer = 0;
    cinfo.src = &source.manager;
}

// Reads length bytes of a marker into out.
void ReadMarkerBytes(j_decompress_ptr cinfo, std::uint8_t* out, std::size_t length)
{
    jpeg_source_mgr& manager = *cinfo->src;
    while (length > 0) {
        if (manager.bytes_in_buffer == 0)
            manager.fill_input_buffer(cinfo);
        const std::size_t part = std::min(length, manager.bytes_in_buffer);
        std::memcpy(out, manager.next_input_byte, part);
        manager.next_input_byte += part;
        manager.bytes_in_buffer -= part;
        out += part;
        length -= part;
    }
}

// The length of the marker's data after its two length bytes.
std::size_t MarkerDataLength(j_decompress_ptr cinfo)
{
    std::uint8_t length[2];
    ReadMarkerBytes(cinfo, length, 2);
    const std::size_t total = std::size_t{length[0]} << 8 | length[1];
    return total > 2 ? total - 2 : 0;
}

void SkipMarkerBytes(j_decompress_ptr cinfo, std::size_t length)
{
    cinfo->src->skip_input_data(cinfo, static_cast<long>(length));
}

// What the program takes from the markers it reads: the EXIF orientation and
// the colour profile, which ICC splits over numbered APP2 markers.
struct MarkerFindings {
    bool keepProfile = false;
    int orientation = 1;
    std::vector<ByteBuffer> profileParts;  // by number, 1 first
    std::size_t profileBytes = 0;
    bool profileBroken = false;
};

MarkerFindings& Findings(j_decompress_ptr cinfo)
{
    return *static_cast<MarkerFindings*>(cinfo->client_data);
}

// The marker handlers run inside libjpeg, which no exception may cross: an
// allocation that fails there leaves the marker unread instead.
template <typename Container>
bool TryResize(Container& container, std::size_t size) noexcept
{
    try {
        container.resize(size);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// An APP1 marker: the first EXIF block that turns the picture is read;
// others (XMP, or blocks stuffed into the file) are skipped unread.
boolean ReadApp1(j_decompress_ptr cinfo)
{
    static constexpr std::uint8_t kExif[6] = {'E', 'x', 'i', 'f', 0, 0};
    MarkerFindings& findings = Findings(cinfo);
    std::size_t length = MarkerDataLength(cinfo);
    std::uint8_t head[sizeof kExif];
    if (findings.orientation != 1 || length < sizeof head) {
        SkipMarkerBytes(cinfo, length);
        return TRUE;
    }
    ReadMarkerBytes(cinfo, head, sizeof head);
    length -= sizeof head;
    ByteBuffer block;
    if (std::memcmp(head, kExif, sizeof kExif) != 0 || !TryResize(block, sizeof head + length)) {
        SkipMarkerBytes(cinfo, length);
        return TRUE;
    }
    std::memcpy(block.data(), head, sizeof head);
    ReadMarkerBytes(cinfo, block.data() + sizeof head, length);
    findings.orientation = ExifOrientation(block);
    return TRUE;
}

// An APP2 marker: one numbered part of an ICC profile is kept, up to the
// profiles' size limit; anything else is skipped unread.
boolean ReadApp2(j_decompress_ptr cinfo)
{
    static constexpr std::uint8_t kIcc[12] = {'I', 'C', 'C', '_', 'P', 'R',
                                              'O', 'F', 'I', 'L', 'E', 0};
    MarkerFindings& findings = Findings(cinfo);
    std::size_t length = MarkerDataLength(cinfo);
    std::uint8_t head[sizeof kIcc + 2];
    if (!findings.keepProfile || findings.profileBroken || length < sizeof head) {
        SkipMarkerBytes(cinfo, length);
        return TRUE;
    }
    ReadMarkerBytes(cinfo, head, sizeof head);
    length -= sizeof head;
    if (std::memcmp(head, kIcc, sizeof kIcc) != 0) {
        SkipMarkerBytes(cinfo, length);
        return TRUE;
    }
    const unsigned number = head[sizeof kIcc], count = head[sizeof kIcc + 1];
    std::vector<ByteBuffer>& parts = findings.profileParts;
    findings.profileBytes += length;
    const bool fits = (!parts.empty() || TryResize(parts, count)) && count == parts.size() &&
                      number >= 1 && number <= count && parts[number - 1].empty() && length > 0 &&
                      findings.profileBytes <= kMaxProfileBytes &&
                      TryResize(parts[number - 1], length);
    if (!fits) {
        findings.profileBroken = true;
        SkipMarkerBytes(cinfo, length);
        return TRUE;
    }
    ReadMarkerBytes(cinfo, parts[number - 1].data(), length);
    return TRUE;
}

// The profile's parts joined in their order; empty when one is missing.
ByteBuffer JoinedProfile(const MarkerFindings& findings)
{
    ByteBuffer profile;
    if (findings.profileBroken)
        return profile;
    for (const ByteBuffer& part : findings.profileParts) {
        if (part.empty())
            return {};
        profile.insert(profile.end(), part.begin(), part.end());
    }
    return profile;
}

// Once the file's bytes have run out, any complaint of the decoder means it
// wanted data the file does not have: the picture is cut short and fails,
// instead of being padded with grey.
void EmitMessage(j_common_ptr cinfo, int level)
{
    if (level < 0 && cinfo->is_decompressor &&
        reinterpret_cast<SourceManager*>(reinterpret_cast<j_decompress_ptr>(cinfo)->src)->ranOut)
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

// A decompressor reading from a byte source, destroyed with the object. The
// colour profile is kept only when asked for.
class Decompressor {
public:
    Decompressor(ByteSource& bytes, bool keepProfile)
    {
        m_findings.keepProfile = keepProfile;
        InstallTrap(m_trap, *reinterpret_cast<jpeg_common_struct*>(&m_cinfo));
        m_ok = Guarded(m_trap, [&] {
            jpeg_create_decompress(&m_cinfo);
            m_cinfo.progress = &m_trap.progress;
            m_cinfo.client_data = &m_findings;
            m_created = true;
            UseSource(m_cinfo, m_source, bytes);
            jpeg_set_marker_processor(&m_cinfo, JPEG_APP0 + 1, ReadApp1);
            jpeg_set_marker_processor(&m_cinfo, JPEG_APP0 + 2, ReadApp2);
            jpeg_read_header(&m_cinfo, TRUE);
        });
        // A header that reaches past the file's end is cut short.
        m_ok = m_ok && !m_source.ranOut;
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

    int orientation() const { return m_findings.orientation; }
    ByteBuffer profile() const { return JoinedProfile(m_findings); }

private:
    jpeg_decompress_struct m_cinfo{};
    ErrorTrap m_trap;
    SourceManager m_source;
    MarkerFindings m_findings;
    bool m_created = false;
    bool m_ok = false;
};

int CheckClaimedSize(const ByteSource& bytes, std::int64_t width, std::int64_t height)
{
    if (!WithinPixelLimit(width, height))
        return BQ_TOO_LARGE;
    // Every 8 x 8 block costs at least one bit, whatever the coding.
    const std::int64_t pixels = width * height;
    if (pixels > kSizeCheckPixels && bytes.size() < static_cast<std::uint64_t>(pixels / 1024))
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

// Decodes every scanline into the target; false when the file is damaged or
// cut short.
bool ReadScanlines(Decompressor& decoder, RowTarget& target, std::uint8_t* cmykRow)
{
    jpeg_decompress_struct& cinfo = decoder.cinfo();
    const bool inverted = cinfo.saw_Adobe_marker;
    const auto width = static_cast<int>(cinfo.output_width);
    bool complete = false;
    const bool decoded = Guarded(decoder.trap(), [&] {
        jpeg_start_decompress(&cinfo);
        while (cinfo.output_scanline < cinfo.output_height) {
            const int y = static_cast<int>(cinfo.output_scanline);
            JSAMPROW row = cmykRow ? cmykRow : target.row(y);
            jpeg_read_scanlines(&cinfo, &row, 1);
            if (cmykRow)
                CmykToBgr(cmykRow, target.row(y), width, inverted);
            target.finishRow(y);
        }
        // Asked before the decoder lets go of its scan records.
        complete = !decoder.ranOut() || HasEveryScan(cinfo);
        jpeg_finish_decompress(&cinfo);
    });
    return decoded && complete;
}

}  // namespace

int ReadJpegInfo(ByteSource& bytes, PictureInfo& info)
{
    Decompressor decoder(bytes, false);
    if (!decoder.headerRead())
        return BQ_CORRUPT;
    const jpeg_decompress_struct& cinfo = decoder.cinfo();
    const std::int64_t width = cinfo.image_width, height = cinfo.image_height;
    if (const int status = CheckClaimedSize(bytes, width, height); status != BQ_OK)
        return status;
    info.format = PictureFormat::Jpeg;
    info.orientation = decoder.orientation();
    const bool swap = SwapsSides(static_cast<Orientation>(info.orientation));
    info.width = static_cast<int>(swap ? height : width);
    info.height = static_cast<int>(swap ? width : height);
    info.bitCount = cinfo.num_components == 1 ? 8 : 24;
    return BQ_OK;
}

int ReadJpegInfo(ByteSpan data, PictureInfo& info)
{
    ByteSource bytes(data);
    return ReadJpegInfo(bytes, info);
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

int DecodeJpeg(ByteSource& bytes, int scale, RowTarget& target)
{
    Decompressor decoder(bytes, true);
    if (!decoder.headerRead())
        return BQ_CORRUPT;
    jpeg_decompress_struct& cinfo = decoder.cinfo();
    if (const int status = CheckClaimedSize(bytes, cinfo.image_width, cinfo.image_height);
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

    // A picture that must be turned is decoded whole first.
    const auto orientation = static_cast<Orientation>(decoder.orientation());
    RowTarget whole;
    RowTarget& rows = orientation == Orientation::Upright ? target : whole;
    rows.start(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height),
               grey ? 8 : 24, grey ? GreyPalette() : std::vector<RgbQuad>{});
    if (!cmyk)
        rows.setTransform(SrgbTransform(
            decoder.profile(), grey ? SrgbTransform::Pixels::Grey : SrgbTransform::Pixels::Bgr));
    std::vector<std::uint8_t> cmykRow(cmyk ? static_cast<std::size_t>(cinfo.output_width) * 4 : 0);
    if (!ReadScanlines(decoder, rows, cmyk ? cmykRow.data() : nullptr))
        return BQ_CORRUPT;
    if (orientation != Orientation::Upright)
        target.put(OrientDib(whole.take(), orientation));
    return BQ_OK;
}

int DecodeJpeg(ByteSpan data, int scale, Dib& out)
{
    ByteSource bytes(data);
    RowTarget target;
    const int status = DecodeJpeg(bytes, scale, target);
    if (status == BQ_OK)
        out = target.take();
    return status;
}

int EncodeJpeg(const Dib& dib, int quality, ByteBuffer& out)
{
    if (dib.isNull())
        return BQ_NO_IMAGE;
    Dib converted;
    const Dib& rgb = Rgb24Of(dib, converted);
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
