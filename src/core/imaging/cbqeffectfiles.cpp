// CBQEffect's conversions from file to file: each loads its pictures,
// works on them and writes the result, leaving the engine empty.
#include "imaging/cbqeffect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "imaging/bqeffect.h"
#include "util/fileutil.h"
#include "util/pathutil.h"

namespace {

constexpr int kDefaultQuality = 95;
// From 95 in steps of 5 the JPEG search tries 95, 90 and so on down to 5, at most 19 encodings,
// and stops before quality 0.
constexpr int kQualityStep = 5;

}  // namespace

// The lock is held throughout because the steps hand pictures to each other through the engine's
// source and current forms. A load failure gives -1; otherwise the status is that of the first
// step that failed, or 0.
int CBQEffect::ConvertFile(const std::string& source, const std::string& destination, int format,
                           std::int64_t maxPixels)
{
    const auto lock = Lock();
    // An unknown format is not an error: the picture is written as BMP.
    if (format < QL_FORMAT_BMP || format > QL_FORMAT_PNG)
        format = QL_FORMAT_BMP;
    if (LoadFile(source) != 0) {
        Release(QL_RELEASE_SOURCE | QL_RELEASE_CURRENT);
        return -1;
    }
    // Names the picture to save. It stays the source unless reduceSourceWithin has to make a
    // smaller current picture.
    ImageForm form = ImageForm::Source;
    int status = reduceSourceWithin(maxPixels, form);
    if (status == 0)
        status = format == QL_FORMAT_JPEG ? saveJpegWithinLimit(destination, form)
                                          : SaveImage(destination, format, form, kDefaultQuality);
    Release(QL_RELEASE_SOURCE | QL_RELEASE_CURRENT);
    return status;
}

// A limit of zero or below means no limit. In that case, and when no header can be read or the
// picture already fits, form is left alone and the source is saved at full size.
int CBQEffect::reduceSourceWithin(std::int64_t maxPixels, ImageForm& form)
{
    BitmapInfoHeader header;
    if (maxPixels <= 0 || !GetInfoHeader(header, ImageForm::Source))
        return 0;
    // The sides are widened to 64 bits so that their product cannot overflow an int.
    const std::int64_t width = header.biWidth, height = header.biHeight;
    if (width * height <= maxPixels)
        return 0;
    // Scaling both sides by the square root of the pixel ratio keeps the proportions. For 4000 x
    // 3000 and a limit of 3000000 the ratio is 0.25 and the factor 0.5, giving 2000 x 1500.
    const double factor = std::sqrt(static_cast<double>(maxPixels) / static_cast<double>(width) /
                                    static_cast<double>(height));
    // Taking off 0.5 before rounding keeps a side from being rounded up past its scaled length;
    // the minimum of 1 keeps a thin picture from losing a side altogether.
    const auto reduce = [factor](std::int64_t side) {
        return std::max<std::int64_t>(1, std::llround(static_cast<double>(side) * factor - 0.5));
    };
    std::int64_t reducedWidth = reduce(width), reducedHeight = reduce(height);
    // The minimum of 1 can push the product over the limit again. A 400 x 1 picture with a limit
    // of 100 becomes 200 x 1, and the longer side is then cut to 100. The loop ends because the
    // limit is at least 1.
    while (reducedWidth * reducedHeight > maxPixels)
        --(reducedWidth >= reducedHeight ? reducedWidth : reducedHeight);
    form = ImageForm::Current;
    return Resize(static_cast<int>(reducedWidth), static_cast<int>(reducedHeight),
                  ImageForm::Source);
}

// Lowers the quality until the file is small enough. Each attempt encodes the same picture in
// memory, not the previous trial, so losses do not add up. Every failing exit deletes the trial
// file; on success the rename has turned it into the destination.
int CBQEffect::saveJpegWithinLimit(const std::string& destination, ImageForm form)
{
    // The quality is found on a file beside the destination, which is
    // replaced only by a picture that fits.
    std::string trial = destination;
    PathRemoveFileName(trial);
    // For a.jpg the trial is named .a.jpg.sizing. It shares the destination's directory so that
    // the rename does not have to cross file systems.
    trial = JoinPath(trial.empty() ? "." : trial,
                     "." + destination.substr(PathFileName(destination)) + ".sizing");
    for (int quality = kDefaultQuality; quality > 0; quality -= kQualityStep) {
        if (const int status = SaveImage(trial, QL_FORMAT_JPEG, form, quality); status != 0) {
            DeleteFileForced(trial);
            return status;
        }
        // The size must be strictly below the limit; a file of exactly that size goes on to the
        // next quality. The first fit wins, so the result has the highest quality tried that fits.
        if (static_cast<std::int64_t>(FileSize(trial)) < QL_JPEG_SIZE_LIMIT) {
            if (std::rename(trial.c_str(), destination.c_str()) == 0)
                return 0;
            DeleteFileForced(trial);
            return BQ_CANNOT_WRITE;
        }
    }
    DeleteFileForced(trial);
    return BQ_TOO_LARGE;
}

// Fits the source to the size that belongs to kind and writes it as BMP. The size is kept in
// m_outputWidth and m_outputHeight, which stay set after the call.
int CBQEffect::ConvertFileToKind(const std::string& source, const std::string& destination,
                                 int kind, int mode)
{
    const auto lock = Lock();
    if (LoadFile(source) != 0) {
        Release(QL_RELEASE_SOURCE | QL_RELEASE_CURRENT);
        return -1;
    }
    GetKindSize(kind, m_outputWidth, m_outputHeight);
    int status = ConvertToSize(m_outputWidth, m_outputHeight, ImageForm::Source, mode);
    if (status == 0)
        status = SaveImage(destination, QL_FORMAT_BMP, ImageForm::Current, kDefaultQuality);
    Release(QL_RELEASE_SOURCE | QL_RELEASE_CURRENT);
    return status;
}

int CBQEffect::ReplaceColorFile(const std::string& source, const std::string& destination,
                                ColorRef from, ColorRef to)
{
    const auto lock = Lock();
    if (LoadFile(source) != 0) {
        Release(QL_RELEASE_SOURCE | QL_RELEASE_CURRENT);
        return -1;
    }
    // This must come first, since the replacement and the save both work on the current picture
    // and not on the source just loaded.
    int status = ChangeColorDepth(24, ImageForm::Source);
    if (status == 0)
        status = ReplaceColor(ImageForm::Current, from, to);
    if (status == 0)
        status = SaveImage(destination, QL_FORMAT_BMP, ImageForm::Current, kDefaultQuality);
    Release(QL_RELEASE_SOURCE | QL_RELEASE_CURRENT);
    return status;
}

// Passes a file through the engine into a slot, so that several pictures can be held while the
// engine loads one at a time. The conversion must precede the release, and its 24-bit result is
// what lets the callers step 3 bytes per pixel.
int CBQEffect::loadSlot(const std::string& path, Dib& slot)
{
    int status = LoadFile(path);
    if (status == 0)
        status = BQEffect_Change24BPP(slot, nullptr);
    Release(QL_RELEASE_SOURCE | QL_RELEASE_CURRENT);
    return status;
}

// The slots are members, so their pixels would stay in memory after the operation if they were not
// emptied here.
void CBQEffect::releaseSlots()
{
    m_slotA = Dib();
    m_slotB = Dib();
    m_slotMask = Dib();
}

// Mixes B into A in place, weighted by the mask, and saves A. The output therefore has A's size,
// and A's pixels outside the area common to all pictures and the kind's size stay unchanged.
int CBQEffect::BlendFiles(const std::string& pictureA, const std::string& pictureB,
                          const std::string& mask, const std::string& destination, int kind)
{
    const auto lock = Lock();
    if (loadSlot(pictureA, m_slotA) != 0 || loadSlot(pictureB, m_slotB) != 0 ||
        loadSlot(mask, m_slotMask) != 0) {
        // Loading stops at the first failure, so this also frees the slots that were already
        // filled.
        releaseSlots();
        return 1;
    }
    GetKindSize(kind, m_outputWidth, m_outputHeight);
    const int width =
        std::min({m_outputWidth, m_slotA.width(), m_slotB.width(), m_slotMask.width()});
    const int height =
        std::min({m_outputHeight, m_slotA.height(), m_slotB.height(), m_slotMask.height()});
    for (int y = 0; y < height; ++y) {
        std::uint8_t* a = m_slotA.scanLine(y);
        const std::uint8_t* b = m_slotB.scanLine(y);
        const std::uint8_t* m = m_slotMask.scanLine(y);
        for (int x = 0; x < width; ++x, a += 3, b += 3, m += 3) {
            // Only the mask pixel's first byte, its blue value, is used as the weight for all
            // three channels.
            const unsigned weight = m[0];
            // Weight 0 keeps A and 255 gives B. With weight 51, A at 100 and B at 200 the result
            // is (10200 + 20400) / 255 = 120.
            for (int c = 0; c < 3; ++c)
                a[c] = static_cast<std::uint8_t>((b[c] * weight + a[c] * (255 - weight)) / 255);
        }
    }
    const int status = BQEffect_SaveImage(destination, &m_slotA, QL_FORMAT_BMP, nullptr);
    releaseSlots();
    return status;
}

// Copies chosen pixels of B onto A and saves A at its own size; kind only limits the area worked
// on.
int CBQEffect::OverlayFiles(const std::string& pictureA, const std::string& pictureB,
                            const std::string& destination, int kind, ColorRef key, bool keepOthers)
{
    const auto lock = Lock();
    if (loadSlot(pictureA, m_slotA) != 0 || loadSlot(pictureB, m_slotB) != 0) {
        releaseSlots();
        return 1;
    }
    GetKindSize(kind, m_outputWidth, m_outputHeight);
    const int width = std::min({m_outputWidth, m_slotA.width(), m_slotB.width()});
    const int height = std::min({m_outputHeight, m_slotA.height(), m_slotB.height()});
    const RgbQuad k = ColorRefToQuad(key);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* a = m_slotA.scanLine(y);
        const std::uint8_t* b = m_slotB.scanLine(y);
        for (int x = 0; x < width; ++x, a += 3, b += 3) {
            const bool isKey = b[0] == k.rgbBlue && b[1] == k.rgbGreen && b[2] == k.rgbRed;
            // With keepOthers false, only B's pixels of the key colour are copied; with it true,
            // only the others are, which makes the key colour see-through.
            if (isKey != keepOthers)
                std::copy(b, b + 3, a);
        }
    }
    const int status = BQEffect_SaveImage(destination, &m_slotA, QL_FORMAT_BMP, nullptr);
    releaseSlots();
    return status;
}
