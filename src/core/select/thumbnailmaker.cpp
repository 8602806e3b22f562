/*
 * Produces a boxed thumbnail in two stages: Decode scales the picture file to a cache size class,
 * and Boxed fits that intermediate picture into the requested box. Make asks the cache first, for
 * a thumbnail and then for a recorded failure, and decodes when neither is there. Both stages load
 * pictures into the one engine, each locking it and releasing its pictures before returning.
 */
#include "select/thumbnailmaker.h"

#include <algorithm>
#include <cmath>

#include "imaging/bqeffect.h"

namespace {

// The decoder refused a picture it could read: recorded, so that it is not
// tried again until the file changes. A file that did not open, or a
// shortage of memory, may go by.
bool IsRefusal(int status)
{
    return status == BQ_UNKNOWN_FORMAT || status == BQ_CORRUPT || status == BQ_TOO_LARGE ||
           status == BQ_UNSUPPORTED_COMPRESSION;
}

// A picture of width x height fitted within side x side, never enlarged.
void FitWithin(int side, int& width, int& height)
{
    if (width <= side && height <= side)
        return;
    // A 4000 x 3000 picture in side 256 becomes 256 x 192. The clamp keeps a very thin picture
    // from rounding to zero: 5000 x 3 in side 128 becomes 128 x 1.
    const double scale = static_cast<double>(side) / std::max(width, height);
    width = std::clamp(static_cast<int>(std::lround(width * scale)), 1, side);
    height = std::clamp(static_cast<int>(std::lround(height * scale)), 1, side);
}

}  // namespace

ThumbnailMaker::ThumbnailMaker(ThumbnailCache cache) : m_cache(std::move(cache)) {}

std::optional<Dib> ThumbnailMaker::Make(const ThumbnailRequest& request)
{
    const int side = std::max(request.width, request.height);
    // Described before decoding, so if the file changes meanwhile the entry records the earlier
    // time and size. Without a description the picture is still decoded, just not cached.
    const std::optional<ThumbnailCache::Original> original = m_cache.Describe(request.path);
    if (original) {
        if (const std::optional<Dib> cached = m_cache.Find(*original, side))
            return Boxed(*cached, request);
        if (m_cache.HasFailed(*original))
            return std::nullopt;
    }
    int status = 0, width = 0, height = 0;
    const std::optional<Dib> picture = Decode(request.path, side, status, width, height);
    if (!picture) {
        if (original && IsRefusal(status))
            m_cache.StoreFailure(*original);
        return std::nullopt;
    }
    if (original)
        m_cache.Store(*original, *picture, side, width, height);
    return Boxed(*picture, request);
}

std::optional<Dib> ThumbnailMaker::Decode(const std::string& path, int side, int& status,
                                          int& width, int& height)
{
    const auto lock = m_engine.Lock();
    status = m_engine.LoadFile(path);
    BitmapInfoHeader header;
    std::optional<Dib> picture;
    if (status == 0 && m_engine.GetInfoHeader(header, ImageForm::Source)) {
        width = header.biWidth;
        height = header.biHeight;
        int fittedWidth = width, fittedHeight = height;
        // Scaled to the size class and not to the box, so the stored result can serve other boxes
        // of that class; a box of 96 gets 128.
        FitWithin(ThumbnailCache::SizeClassFor(side), fittedWidth, fittedHeight);
        status = m_engine.Resize(fittedWidth, fittedHeight, ImageForm::Source);
        if (status == 0)
            picture = m_engine.CreateBitmapHandle(ImageForm::Current);
    }
    // Reached after failures too, so no picture stays loaded between requests.
    m_engine.Release(QL_RELEASE_SOURCE | QL_RELEASE_CURRENT);
    return picture;
}

std::optional<Dib> ThumbnailMaker::Boxed(const Dib& picture, const ThumbnailRequest& request)
{
    const auto lock = m_engine.Lock();
    std::optional<Dib> thumbnail;
    if (m_engine.SetDib(&picture) == 0) {
        m_engine.SetTransparentColor(QL_KEY_COLOR);
        if (m_engine.ConvertToSize(request.width, request.height, ImageForm::Source,
                                   request.mode) == 0)
            thumbnail = m_engine.CreateBitmapHandle(ImageForm::Current);
    }
    m_engine.Release(QL_RELEASE_SOURCE | QL_RELEASE_CURRENT);
    return thumbnail;
}
