#pragma once

// One thumbnail, made as a pure function of its request: the picture at a
// path fitted into a box, taken from the desktop's thumbnail cache when it
// holds a valid one, else decoded and recorded there (a picture that does not
// decode is recorded as failed, and is not tried again until it changes).
// Either way the box's thumbnail is made from the cache's picture, so a
// thumbnail looks the same made anew or from the cache.
//
// A maker has an effect engine of its own: each worker thread makes one, on
// that thread, and shares nothing with the others but the cache's files.

#include <optional>
#include <string>

#include "imaging/cbqeffect.h"
#include "select/thumbnailcache.h"

struct ThumbnailRequest {
    std::string path;
    int width = 96;
    int height = 96;
    // The scaling mode of CBQEffect::ConvertToSize.
    int mode = QL_SCALE_FIT;
};

class ThumbnailMaker {
public:
    explicit ThumbnailMaker(ThumbnailCache cache);
    virtual ~ThumbnailMaker() = default;
    ThumbnailMaker(const ThumbnailMaker&) = delete;
    ThumbnailMaker& operator=(const ThumbnailMaker&) = delete;

    // The thumbnail, its margins in the margin colour; nothing when the
    // picture cannot be read (missing, not a picture, damaged).
    virtual std::optional<Dib> Make(const ThumbnailRequest& request);

private:
    // The picture at the size the cache keeps for side, decoded; nothing
    // with the engine's status in status when it does not decode.
    std::optional<Dib> Decode(const std::string& path, int side, int& status, int& width,
                              int& height);
    std::optional<Dib> Boxed(const Dib& picture, const ThumbnailRequest& request);

    ThumbnailCache m_cache;
    CBQEffect m_engine;
};
