#pragma once

// The effect engine: the one object through which the program loads,
// converts and saves pictures. It wraps the image-effect library and adds the
// program's own pixel routines and the conversions to the unit's sizes.
//
// Two pictures live side by side: the source picture, held by the library
// (LoadFile, SetDib), and the engine's current image, the result of the last
// library operation. Operations take their image as ImageForm::Current,
// ImageForm::Source or an explicit Dib; Current falls back to the source when
// the engine holds no current image. Statuses are 0 for success.
//
// Whoever runs a sequence of calls (load, convert, save or make a bitmap)
// holds Lock() for the whole sequence so that no other sequence interleaves;
// single calls lock by themselves. The library behind it holds one source
// picture per thread, so one engine lives at a time on a thread, made and
// dropped there: the interface thread's, created at start and kept to the
// end, and one on each worker thread (thumbnails, conversion) for its work.

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "imaging/dib.h"

enum class ImageForm { Current, Source };

// The image argument of an engine operation.
class ImageRef {
public:
    ImageRef(ImageForm form) : m_form(form) {}  // NOLINT: implicit by design
    ImageRef(const Dib& dib) : m_dib(&dib) {}   // NOLINT: implicit by design

    const Dib* explicitDib() const { return m_dib; }
    ImageForm form() const { return m_form; }

private:
    ImageForm m_form = ImageForm::Current;
    const Dib* m_dib = nullptr;
};

// The key colour: margins of full-size pictures, see-through stamp pixels.
constexpr ColorRef QL_KEY_COLOR = 0x080808;
// The margin colour of small previews and picture lists (red C1, green C4, blue CA).
constexpr ColorRef QL_MARGIN_COLOR = 0xCAC4C1;

// Scaling modes of ConvertToSize.
constexpr int QL_SCALE_FIT = 1;         // fit inside, margins fill the target
constexpr int QL_SCALE_STRETCH = 2;     // exactly the target
constexpr int QL_SCALE_FIT_INSIDE = 3;  // fit inside, no margins

// Save formats of SaveImage and ConvertFile; 0 means "by extension".
constexpr int QL_FORMAT_BY_EXTENSION = 0;
constexpr int QL_FORMAT_BMP = 1;
constexpr int QL_FORMAT_JPEG = 2;
constexpr int QL_FORMAT_PNG = 3;

// Flags of Release.
constexpr int QL_RELEASE_SOURCE = 1;
constexpr int QL_RELEASE_CURRENT = 2;

// The largest JPEG that ConvertFile lets through: the opening container's
// padded picture must stay below 64 KiB.
constexpr std::int64_t QL_JPEG_SIZE_LIMIT = 63488;

class CBQEffect {
public:
    CBQEffect();
    virtual ~CBQEffect();
    CBQEffect(const CBQEffect&) = delete;
    CBQEffect& operator=(const CBQEffect&) = delete;

    // Held by a caller for a whole sequence of operations.
    [[nodiscard]] std::unique_lock<std::recursive_mutex> Lock();

    // Drops both pictures and opens the file as the source picture; -1 for an
    // empty path.
    int LoadFile(const std::string& path);
    // Makes a copy of dib the source picture; 0 without doing anything when
    // dib is null.
    int SetDib(const Dib* dib);
    bool IsLoaded();
    // Makes the current image the source picture and drops it as the
    // current image; 0 without doing anything when there is none.
    int AdoptCurrent();
    // Flags QL_RELEASE_SOURCE and/or QL_RELEASE_CURRENT. 0 when a source was
    // dropped, else -1.
    int Release(int flags);
    // Copies the header of the image; false when there is no such image.
    bool GetInfoHeader(BitmapInfoHeader& header, ImageRef image);

    ColorRef SetTransparentColor(ColorRef colour);
    int ProtectTransparency(int setting);
    ColorRef GetTransparentColor();

    // Pixel size of an image kind (1-6); 0 x 0 for any other kind.
    static void GetKindSize(int kind, int& width, int& height);
    // Size found by the last ConvertToSizeDepth, ConvertFileToKind,
    // BlendFiles or OverlayFiles.
    int GetOutputWidth();
    int GetOutputHeight();

    // Depth 2 (meaning 1 bit), 4, 8, 16 or 24; -1 for any other depth.
    int ChangeColorDepth(int depth, ImageRef image);
    int Resize(int width, int height, ImageRef image);
    // Measure `image`, choose the size the picture takes inside width x
    // height and resize the source picture to it. The size is returned in
    // outWidth x outHeight; -1 when there is nothing to measure.
    int FitResize(int width, int height, ImageRef image, int& outWidth, int& outHeight);
    int FitResizeInside(int width, int height, ImageRef image, int& outWidth, int& outHeight);
    // Inclusive rectangle; outside the picture the transparent colour.
    int Clip(int left, int top, int right, int bottom, ImageRef image);
    // Positive degrees turn to the left.
    int Rotate(double degrees, ImageRef image);
    int FlipHorizontal(ImageRef image);
    int FlipVertical(ImageRef image);
    int Sepia(ImageRef image);
    // Variant 1, -1 or anything else: three ways of taking grey.
    int GrayScale(int variant, ImageRef image);
    // Brightness and contrast, each -100..100; `unused` has no effect.
    int AdjustTone(int brightness, int contrast, int unused, ImageRef image);
    // Every colour value of the image (of its palette, under 16 bits) put
    // through table.
    int MapTones(const std::array<std::uint8_t, 256>& table, ImageRef image);
    // A copy of the image into destination, owned by the caller.
    int Copy(Dib& destination, ImageRef image);
    // A copy of the image to show, owned by the caller; none when there is no image.
    std::optional<Dib> CreateBitmapHandle(ImageRef image);
    // Hands the image itself to reader, under the engine's lock, for a
    // caller that only reads it (a view of a large picture made without a
    // copy); false when there is no image.
    bool ReadImage(ImageRef image, const std::function<void(const Dib&)>& reader);
    // Format QL_FORMAT_* (0 or less: by the path's extension).
    int SaveImage(const std::string& path, int format, ImageRef image, int quality);
    // True for files the program treats as pictures; decides by extension
    // and, for BMP files, by their header, for the extensions of HEIF, AVIF
    // and WebP files by the picture format their first bytes show.
    bool IsPictureFile(const std::string& path);

    // In-place pixel routines on 24-bit pictures: the current image, the
    // source picture, or the caller's own bitmap.
    // Every pixel equal to `from` becomes `to`: 0, or 1 when not 24-bit.
    int ReplaceColor(ImageForm form, ColorRef from, ColorRef to);
    int ReplaceColor(Dib& dib, ColorRef from, ColorRef to);
    // Black becomes (6, 6, 6) and pixels near the key colour become exactly
    // the key colour: 0, or -1 when not 24-bit.
    int LiftNearBlack(ImageForm form);
    int LiftNearBlack(Dib& dib);

    // Scales the source picture to width x height by the scaling mode into a
    // 24-bit current image.
    int ConvertToSize(int width, int height, ImageRef image, int mode);
    // Fits the source picture into width x height with margins in the
    // transparent colour, at the given depth; -1 without an image.
    int ConvertToSizeDepth(int width, int height, ImageRef image, int depth);

    // File to file; each leaves the engine empty. -1 when the source cannot
    // be loaded.
    // ConvertFile reduces a picture of more than maxPixels pixels (when
    // given) to at most that many, its proportion kept, decoding it no
    // larger than that needs: a phone's photo of 200 megapixels becomes a
    // picture of 24 without ever being held whole.
    int ConvertFile(const std::string& source, const std::string& destination, int format,
                    std::int64_t maxPixels = 0);
    int ConvertFileToKind(const std::string& source, const std::string& destination, int kind,
                          int mode);
    int ReplaceColorFile(const std::string& source, const std::string& destination, ColorRef from,
                         ColorRef to);
    // 1 when an input cannot be loaded, nothing written then.
    int BlendFiles(const std::string& pictureA, const std::string& pictureB,
                   const std::string& mask, const std::string& destination, int kind);
    int OverlayFiles(const std::string& pictureA, const std::string& pictureB,
                     const std::string& destination, int kind, ColorRef key, bool keepOthers);

private:
    const Dib* resolve(ImageRef image) const;
    Dib* resolveMutable(ImageForm form);
    // Runs a library call that writes the current image, in the memory of
    // the image the last call replaced.
    template <typename Call>
    int apply(Call call);
    // Drops the current image, keeping its memory for the next call.
    void dropCurrent();
    // Loads a file into a work slot at 24 bits, leaving the engine empty.
    int loadSlot(const std::string& path, Dib& slot);
    void releaseSlots();
    // Saves the image as JPEG, lowering the quality until the file stays
    // below QL_JPEG_SIZE_LIMIT; fails when no quality above 0 does.
    int saveJpegWithinLimit(const std::string& destination, ImageForm form);
    // Resizes a source picture of more than maxPixels pixels to at most
    // that many; form then names the image that holds the picture.
    int reduceSourceWithin(std::int64_t maxPixels, ImageForm& form);

    std::recursive_mutex m_mutex;
    std::optional<Dib> m_current;
    // Memory of the last current image, for the next step to write into:
    // each edit step replaces a photo-sized picture, and fresh pages of that
    // size cost more to touch than the step itself. Dropped with the source.
    Dib m_spare;
    Dib m_slotA;
    Dib m_slotB;
    Dib m_slotMask;
    ColorRef m_transparentColor = QL_KEY_COLOR;
    int m_outputWidth = 0;
    int m_outputHeight = 0;
};
