#pragma once

// One snapshot of the compose dialog's work: the picture composed so far
// (the base), the part being tried on it (a frame or a stamp, fitted to
// 444 x 240) and the result of trying it. All pictures are 24-bit and made
// through the effect engine.
//
// Picture coordinates are top-down, (0, 0) the top-left pixel. Two colours
// carry meaning in parts: the key colour (8, 8, 8) is see-through in a stamp
// and fills the margins that fitting adds; the margin colour 0xCAC4C1 is a
// frame's window, through which the base shows.
//
// Statuses are 1 for success and 0 for failure.

#include <optional>
#include <string>

#include "imaging/dib.h"

class CBQEffect;

// An inclusive rectangle; empty while right < left or bottom < top.
struct CompositeRect {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;

    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
    friend bool operator==(const CompositeRect&, const CompositeRect&) = default;
};

inline constexpr int QL_COMPOSITE_WIDTH = 444;
inline constexpr int QL_COMPOSITE_HEIGHT = 240;
// Kinds of part.
inline constexpr int QL_PART_STAMP = 2;
inline constexpr int QL_PART_FRAME = 3;

class CCompositeImage {
public:
    explicit CCompositeImage(CBQEffect& engine);
    CCompositeImage(const CCompositeImage&) = delete;
    CCompositeImage& operator=(const CCompositeImage&) = delete;

    // Takes every field of other but the stamp picture, with copies of its
    // base, part and result pictures. 0 when a copy fails (this snapshot is
    // then left without pictures).
    int CopyFrom(const CCompositeImage& other);

    // Loads the picture fitted to 444 x 240 as the base.
    int LoadBase(const std::string& path);
    // Drops the part tried so far and loads the part file fitted to
    // 444 x 240; a stamp is cut out of it (failing when it has no visible
    // pixels, or they are one pixel wide or high).
    int LoadPart(const std::string& path, int kind, int partIndex);
    // Tries the part on the base into the result: a frame lets the base show
    // through its window; a stamp is laid at its placement (the entry for no
    // stamp, index 0, leaves the base as it is).
    int Compose(int kind);
    // Moves the stamp's placement so that its centre lies on the point.
    void CentreStampAt(int x, int y);

    void SetTextMode(bool on) { m_textMode = on; }
    bool GetTextMode() const { return m_textMode; }
    // The result becomes the base.
    void PromoteResult();
    // Frees the part and the result; no part loaded.
    void DropPart();
    // The result becomes a copy of picture.
    void SetResult(const Dib& picture);
    // A copy of the base; nothing without one.
    std::optional<Dib> CopyBase() const;

    // For a stamp: its picture and its rectangle (0, 0, width - 1,
    // height - 1); false for other kinds or without a stamp.
    bool GetStampBitmap(Dib& stamp, CompositeRect& rect) const;
    const CompositeRect& GetPlacement() const { return m_placement; }
    // The part's position in its list (-1: none loaded) and its kind.
    int GetPartIndex(int& kind) const;
    int ClipLeft() const { return m_clipLeft; }
    int ClipTop() const { return m_clipTop; }

    // The pictures, none when missing.
    const std::optional<Dib>& Base() const { return m_base; }
    const std::optional<Dib>& Part() const { return m_part; }
    const std::optional<Dib>& Result() const { return m_result; }

private:
    // Loads the file and fits it to 444 x 240 into picture, key-coloured
    // margins around it.
    int LoadAndFit(const std::string& path, std::optional<Dib>& picture);
    int ExtractStamp();
    void MergeFrame();
    void MergeStamp();

    CBQEffect& m_engine;
    int m_kind = QL_PART_STAMP;
    int m_clipLeft = 0;
    int m_clipTop = 0;
    CompositeRect m_placement;
    CompositeRect m_stampRect;
    int m_partIndex = 0;
    bool m_textMode = false;
    std::optional<Dib> m_stamp;
    std::optional<Dib> m_base;
    std::optional<Dib> m_part;
    std::optional<Dib> m_result;
};
