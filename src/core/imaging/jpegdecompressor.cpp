#include "imaging/jpegdecompressor.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include <jerror.h>

#include "imaging/bytesource.h"
#include "imaging/exifblock.h"
#include "imaging/jpegcoefficientstore.h"
#include "imaging/srgbtransform.h"

namespace {

// Progressive files with more scans than this are taken as hostile.
constexpr int kMaxScans = 500;

[[noreturn]] void ErrorExit(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<ErrorTrap*>(cinfo->err)->jump, 1);
}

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

// What the first EXIF block says: its orientation, and the camera's
// thumbnail when it is wanted.
void TakeExif(MarkerFindings& findings, ByteSpan block) noexcept
{
    const ExifBlock exif(block);
    findings.orientation = exif.orientation();
    const ByteSpan thumbnail = exif.thumbnail();
    if (findings.keepThumbnail && TryResize(findings.thumbnail, thumbnail.size()))
        std::copy(thumbnail.begin(), thumbnail.end(), findings.thumbnail.begin());
}

// An APP1 marker: the first EXIF block is read; others (XMP, or blocks
// stuffed into the file) are skipped unread.
boolean ReadApp1(j_decompress_ptr cinfo)
{
    static constexpr std::uint8_t kExif[6] = {'E', 'x', 'i', 'f', 0, 0};
    MarkerFindings& findings = Decompressor::FindingsOf(cinfo);
    std::size_t length = MarkerDataLength(cinfo);
    std::uint8_t head[sizeof kExif];
    if (findings.exifRead || length < sizeof head) {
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
    findings.exifRead = true;
    TakeExif(findings, block);
    return TRUE;
}

// An APP2 marker: one numbered part of an ICC profile is kept, up to the
// profiles' size limit; anything else is skipped unread.
boolean ReadApp2(j_decompress_ptr cinfo)
{
    static constexpr std::uint8_t kIcc[12] = {'I', 'C', 'C', '_', 'P', 'R',
                                              'O', 'F', 'I', 'L', 'E', 0};
    MarkerFindings& findings = Decompressor::FindingsOf(cinfo);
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

}  // namespace

void InstallTrap(ErrorTrap& trap, jpeg_common_struct& cinfo)
{
    cinfo.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = ErrorExit;
    trap.manager.emit_message = EmitMessage;
    trap.manager.output_message = OutputMessage;
    trap.progress.progress_monitor = CheckScans;
}

Decompressor::Decompressor(ByteSource& bytes, unsigned keep)
{
    m_findings.keepProfile = (keep & KeepProfile) != 0;
    m_findings.keepThumbnail = (keep & KeepThumbnail) != 0;
    InstallTrap(m_trap, *reinterpret_cast<jpeg_common_struct*>(&m_cinfo));
    m_ok = Guarded(m_trap, [&] {
        jpeg_create_decompress(&m_cinfo);
        m_cinfo.progress = &m_trap.progress;
        m_cinfo.client_data = this;
        m_created = true;
        UseSource(m_cinfo, m_source, bytes);
        jpeg_set_marker_processor(&m_cinfo, JPEG_APP0 + 1, ReadApp1);
        jpeg_set_marker_processor(&m_cinfo, JPEG_APP0 + 2, ReadApp2);
        jpeg_read_header(&m_cinfo, TRUE);
    });
    // A header that reaches past the file's end is cut short.
    m_ok = m_ok && !m_source.ranOut;
}

Decompressor::~Decompressor()
{
    if (m_created)
        jpeg_destroy_decompress(&m_cinfo);
}

ByteBuffer Decompressor::profile() const
{
    ByteBuffer profile;
    if (m_findings.profileBroken)
        return profile;
    for (const ByteBuffer& part : m_findings.profileParts) {
        if (part.empty())
            return {};
        profile.insert(profile.end(), part.begin(), part.end());
    }
    return profile;
}

void Decompressor::useCoefficientStore(std::size_t budget)
{
    m_store = std::make_unique<CoefficientStore>(m_cinfo, budget);
}

bool Decompressor::storeOverBudget() const
{
    return m_store && m_store->overBudget();
}

Decompressor& Decompressor::Of(j_common_ptr cinfo)
{
    return *static_cast<Decompressor*>(cinfo->client_data);
}

MarkerFindings& Decompressor::FindingsOf(j_decompress_ptr cinfo)
{
    return Of(reinterpret_cast<j_common_ptr>(cinfo)).m_findings;
}
