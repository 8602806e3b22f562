#pragma once

// libjpeg's plumbing, kept in one place: its errors turned into a failed
// call, the file's bytes read from a ByteSource, and the markers the program
// uses (the EXIF block, the colour profile) taken on the way.

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

// libjpeg's headers need FILE declared before them.
#include <jpeglib.h>

#include "imaging/picturecodec.h"

class ByteSource;
class CoefficientStore;

// libjpeg's errors end in longjmp back to the one guarded call that made
// them. The code between setjmp and the libjpeg calls holds no object with a
// destructor, so nothing is skipped by the jump.
struct ErrorTrap {
    jpeg_error_mgr manager{};
    jpeg_progress_mgr progress{};
    std::jmp_buf jump{};
};

void InstallTrap(ErrorTrap& trap, jpeg_common_struct& cinfo);

// Runs fn; false when libjpeg reported an error on the way.
template <typename Fn>
bool Guarded(ErrorTrap& trap, Fn&& fn)
{
    if (setjmp(trap.jump))
        return false;
    fn();
    return true;
}

// The file's bytes, followed by an end-of-image marker once they run out:
// a file that lacks only its marker decodes whole.
struct SourceManager {
    jpeg_source_mgr manager{};
    ByteSource* bytes = nullptr;
    bool ranOut = false;
};

// What the program takes from the markers it reads: the EXIF orientation,
// the camera's thumbnail and the colour profile, which ICC splits over
// numbered APP2 markers.
struct MarkerFindings {
    bool keepProfile = false;
    bool keepThumbnail = false;
    bool exifRead = false;
    int orientation = 1;
    ByteBuffer thumbnail;                  // a JPEG file, from the first EXIF block
    std::vector<ByteBuffer> profileParts;  // by number, 1 first
    std::size_t profileBytes = 0;
    bool profileBroken = false;
};

// A decompressor reading from a byte source, its header read, destroyed with
// the object.
class Decompressor {
public:
    // Which markers' contents are kept beyond the orientation.
    enum Keep : unsigned { KeepNothing = 0, KeepProfile = 1, KeepThumbnail = 2 };

    Decompressor(ByteSource& bytes, unsigned keep);
    ~Decompressor();
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;

    bool headerRead() const { return m_ok; }
    // True when the decoder read past the file's bytes.
    bool ranOut() const { return m_source.ranOut; }
    jpeg_decompress_struct& cinfo() { return m_cinfo; }
    ErrorTrap& trap() { return m_trap; }

    int orientation() const { return m_findings.orientation; }
    // The colour profile's parts joined in their order; empty when one is
    // missing.
    ByteBuffer profile() const;
    // The JPEG file of the camera's thumbnail; empty without one.
    const ByteBuffer& thumbnail() const { return m_findings.thumbnail; }

    // Keeps the coefficients of a picture of several scans in a store of at
    // most `budget` bytes; call after the output size is set, before the
    // decompression starts.
    void useCoefficientStore(std::size_t budget);
    // True when the decode failed for want of the store's memory.
    bool storeOverBudget() const;
    CoefficientStore* coefficientStore() { return m_store.get(); }

    static Decompressor& Of(j_common_ptr cinfo);
    static MarkerFindings& FindingsOf(j_decompress_ptr cinfo);

private:
    jpeg_decompress_struct m_cinfo{};
    ErrorTrap m_trap;
    SourceManager m_source;
    MarkerFindings m_findings;
    std::unique_ptr<CoefficientStore> m_store;
    bool m_created = false;
    bool m_ok = false;
};
