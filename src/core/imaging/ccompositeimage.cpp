/*
 * Builds a trial picture from a base and a part, leaving both as they were. Files enter through
 * LoadAndFit, which gives them one common size and depth, and a stamp is then cut out of its part
 * together with its placement. Compose starts the result as a copy of the base, or of the part for
 * a frame, and merges the other picture into it. Moving the stamp does not redraw anything, so
 * Compose has to follow CentreStampAt. PromoteResult turns the trial into the next base and has to
 * run before DropPart, which frees the result.
 */
#include "imaging/ccompositeimage.h"

#include <algorithm>

#include "imaging/cbqeffect.h"

namespace {

// The pointer must be at the start of a 24-bit pixel, whose bytes lie in the order blue, green,
// red.
bool IsColour(const std::uint8_t* p, ColorRef colour)
{
    const RgbQuad q = ColorRefToQuad(colour);
    return p[0] == q.rgbBlue && p[1] == q.rgbGreen && p[2] == q.rgbRed;
}

// `to` becomes a copy of `from` made by the engine (nothing for no picture);
// false, with `to` as it was, when the copy fails.
bool CopyPicture(CBQEffect& engine, const Dib* from, std::optional<Dib>& to)
{
    if (!from) {
        to.reset();
        return true;
    }
    Dib copy;
    if (engine.Copy(copy, *from) != 0)
        return false;
    to = std::move(copy);
    return true;
}

// The pointer is good only while the optional keeps its picture.
const Dib* PictureOf(const std::optional<Dib>& picture)
{
    return picture ? &*picture : nullptr;
}

}  // namespace

CCompositeImage::CCompositeImage(CBQEffect& engine) : m_engine(engine) {}

// The plain fields are taken over before the pictures, so they have changed even when 0 is
// returned. Without a stamp picture, composing a stamp on the copy gives just the base until
// LoadPart cuts a new one.
int CCompositeImage::CopyFrom(const CCompositeImage& other)
{
    m_kind = other.m_kind;
    m_clipLeft = other.m_clipLeft;
    m_clipTop = other.m_clipTop;
    m_placement = other.m_placement;
    m_stampRect = other.m_stampRect;
    m_partIndex = other.m_partIndex;
    m_textMode = other.m_textMode;
    m_stamp.reset();
    if (CopyPicture(m_engine, PictureOf(other.m_base), m_base) &&
        CopyPicture(m_engine, PictureOf(other.m_part), m_part) &&
        CopyPicture(m_engine, PictureOf(other.m_result), m_result))
        return 1;
    // One failed copy drops all three pictures, so that copied pictures are not mixed with earlier
    // ones.
    m_base.reset();
    m_part.reset();
    m_result.reset();
    return 0;
}

// Fits with the key colour as the engine's transparent colour and with protection on, then puts
// both settings back. There is no early return between setting and restoring, so a failed load
// restores them too.
int CCompositeImage::LoadAndFit(const std::string& path, std::optional<Dib>& picture)
{
    // Held over the settings as well as the pictures, since both belong to the shared engine.
    const auto lock = m_engine.Lock();
    const ColorRef previousColour = m_engine.SetTransparentColor(QL_KEY_COLOR);
    const int previousProtection = m_engine.ProtectTransparency(1);
    int status = m_engine.LoadFile(path);
    if (status == 0)
        status = m_engine.ConvertToSizeDepth(QL_COMPOSITE_WIDTH, QL_COMPOSITE_HEIGHT,
                                             ImageForm::Source, 24);
    Dib fitted;
    // The engine's current picture is released below, so the fitted one has to be copied out
    // first.
    if (status == 0)
        status = m_engine.Copy(fitted, ImageForm::Current);
    m_engine.Release(QL_RELEASE_SOURCE | QL_RELEASE_CURRENT);
    m_engine.ProtectTransparency(previousProtection);
    m_engine.SetTransparentColor(previousColour);
    // ExtractStamp and the merges step 3 bytes per pixel and read the rows of two pictures side by
    // side, so any other size or depth is refused. The caller's picture is then left as it was.
    if (status != 0 || fitted.width() != QL_COMPOSITE_WIDTH ||
        fitted.height() != QL_COMPOSITE_HEIGHT || fitted.bitCount() != 24)
        return 0;
    picture = std::move(fitted);
    return 1;
}

int CCompositeImage::LoadBase(const std::string& path)
{
    return LoadAndFit(path, m_base);
}

// The kind, the text mode and the old part are given up before loading, so a failure leaves no
// part and index -1, not the previous part.
int CCompositeImage::LoadPart(const std::string& path, int kind, int partIndex)
{
    m_kind = kind;
    m_textMode = false;
    DropPart();
    m_stamp.reset();
    if (!LoadAndFit(path, m_part))
        return 0;
    m_partIndex = partIndex;
    if (kind != QL_PART_STAMP)
        return 1;
    if (ExtractStamp())
        return 1;
    // A part that cannot be a stamp is not kept.
    DropPart();
    return 0;
}

// The stamp is the bounding box of the part's pixels that are not the key
// colour; it is first placed where those pixels lie in the part.
int CCompositeImage::ExtractStamp()
{
    const Dib& part = *m_part;
    // The box starts inside out, so the first visible pixel sets all four edges. With no visible
    // pixel in a 444 wide part, right - left stays at -445 and the test below fails.
    CompositeRect box{part.width(), part.height(), -1, -1};
    for (int y = 0; y < part.height(); ++y) {
        const std::uint8_t* p = part.scanLine(y);
        for (int x = 0; x < part.width(); ++x, p += 3) {
            if (IsColour(p, QL_KEY_COLOR))
                continue;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
        }
    }
    // The edges are inclusive, so a difference of 0 means a single column or row, which is refused
    // too.
    if (box.right - box.left <= 0 || box.bottom - box.top <= 0)
        return 0;
    Dib stamp(box.width(), box.height(), 24);
    for (int y = 0; y < box.height(); ++y) {
        const std::uint8_t* from = part.scanLine(box.top + y) + std::size_t(box.left) * 3;
        std::copy(from, from + std::size_t(box.width()) * 3, stamp.scanLine(y));
    }
    m_stamp = std::move(stamp);
    // Visible pixels from (100, 50) to (149, 89) give a 50 x 40 stamp, this placement in the
    // picture and the stamp rectangle (0, 0, 49, 39).
    m_placement = box;
    m_stampRect = {0, 0, box.width() - 1, box.height() - 1};
    m_clipLeft = m_clipTop = 0;
    return 1;
}

// The copy is made in a local first, so a failure keeps the earlier result. A base is needed for
// every kind; without a stamp to lay, the result is a plain copy of the base and still counts as
// success.
int CCompositeImage::Compose(int kind)
{
    // The frame's own picture is the part just loaded.
    const std::optional<Dib>& source = kind == QL_PART_FRAME ? m_part : m_base;
    std::optional<Dib> result;
    if (!source || !m_base || !CopyPicture(m_engine, PictureOf(source), result))
        return 0;
    m_result = std::move(result);
    if (kind == QL_PART_FRAME)
        MergeFrame();
    else if (m_partIndex != 0 && m_stamp)
        MergeStamp();
    return 1;
}

// Every window pixel of the frame takes the base pixel at its place.
void CCompositeImage::MergeFrame()
{
    Dib& result = *m_result;
    const Dib& base = *m_base;
    for (int y = 0; y < result.height(); ++y) {
        std::uint8_t* p = result.scanLine(y);
        const std::uint8_t* b = base.scanLine(y);
        for (int x = 0; x < result.width(); ++x, p += 3, b += 3) {
            // The result began as a copy of the frame, so this finds the frame's window. The match
            // is exact: a pixel one shade off stays part of the frame.
            if (IsColour(p, QL_MARGIN_COLOR))
                std::copy(b, b + 3, p);
        }
    }
}

// The stamp's pixels that are not the key colour, over the part of its
// placement that lies on the picture.
void CCompositeImage::MergeStamp()
{
    Dib& result = *m_result;
    const Dib& stamp = *m_stamp;
    const int top = std::max(m_placement.top, 0);
    // The last row is bounded by the placement, the picture and the stamp's own height, so no row
    // outside either picture is read or written. The columns are bounded in the same way.
    const int bottom =
        std::min({m_placement.bottom, result.height() - 1, m_placement.top + stamp.height() - 1});
    const int left = std::max(m_placement.left, 0);
    const int right =
        std::min({m_placement.right, result.width() - 1, m_placement.left + stamp.width() - 1});
    for (int y = top; y <= bottom; ++y) {
        // A placement starting at column -10 begins at picture column 0 and stamp column 10, which
        // skips the ten columns hanging over the edge.
        const std::uint8_t* s =
            stamp.scanLine(y - m_placement.top) + std::size_t(left - m_placement.left) * 3;
        std::uint8_t* p = result.scanLine(y) + std::size_t(left) * 3;
        for (int x = left; x <= right; ++x, s += 3, p += 3) {
            if (!IsColour(s, QL_KEY_COLOR))
                std::copy(s, s + 3, p);
        }
    }
}

// Shifts the placement without changing its size. For columns 100 to 149 the centre is 124; moving
// it to 20 gives columns -4 to 45 and a left clip of 4.
void CCompositeImage::CentreStampAt(int x, int y)
{
    const int width = m_placement.right - m_placement.left;
    const int height = m_placement.bottom - m_placement.top;
    const int centreX = (m_placement.left + m_placement.right) / 2;
    const int centreY = (m_placement.top + m_placement.bottom) / 2;
    m_placement.left += x - centreX;
    m_placement.top += y - centreY;
    m_placement.right = m_placement.left + width;
    m_placement.bottom = m_placement.top + height;
    // Counts the stamp's columns and rows cut off at the left and top; overhang at the right and
    // bottom is not recorded.
    m_clipLeft = m_placement.left < 0 ? -m_placement.left : 0;
    m_clipTop = m_placement.top < 0 ? -m_placement.top : 0;
}

// Without a result, or when the copy fails, the old base stays and the caller is not told.
void CCompositeImage::PromoteResult()
{
    if (m_result)
        CopyPicture(m_engine, PictureOf(m_result), m_base);
}

void CCompositeImage::DropPart()
{
    m_part.reset();
    m_result.reset();
    // -1 is kept apart from 0, which is a real list entry, the one for no stamp.
    m_partIndex = -1;
}

void CCompositeImage::SetResult(const Dib& picture)
{
    CopyPicture(m_engine, &picture, m_result);
}

// A failed copy also gives nothing, so the caller cannot tell it from a missing base.
std::optional<Dib> CCompositeImage::CopyBase() const
{
    std::optional<Dib> copy;
    CopyPicture(m_engine, PictureOf(m_base), copy);
    return copy;
}

// The outputs are written only on success. The rectangle is relative to the stamp itself; its
// place in the picture comes from GetPlacement.
bool CCompositeImage::GetStampBitmap(Dib& stamp, CompositeRect& rect) const
{
    if (m_kind != QL_PART_STAMP || !m_stamp)
        return false;
    stamp = *m_stamp;
    rect = m_stampRect;
    return true;
}

int CCompositeImage::GetPartIndex(int& kind) const
{
    kind = m_kind;
    return m_partIndex;
}
