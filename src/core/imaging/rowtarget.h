#pragma once

// Where a decoder puts the rows it decodes: into the whole picture, or, one
// row at a time, into a resampler that keeps only the smaller picture asked
// for, so that a thumbnail of a huge picture costs the thumbnail's memory.
// Rows pass through the picture's colour profile on the way.

#include <cstdint>
#include <optional>
#include <vector>

#include "imaging/dib.h"
#include "imaging/rowresampler.h"
#include "imaging/srgbtransform.h"

class RowTarget {
public:
    // Keeps the whole picture at its decoded depth.
    RowTarget() = default;
    // Keeps the picture resampled to width x height at 24 bits.
    RowTarget(int width, int height);

    // The picture to come: its decoded size and depth, and its palette for
    // depths of 8 bits or fewer.
    void start(int width, int height, int bitCount, std::vector<RgbQuad> palette = {});
    // Rows of the kind the transform takes (24-bit or 8-bit grey) are
    // converted to sRGB as they are finished.
    void setTransform(SrgbTransform transform) { m_transform = std::move(transform); }

    // Where row y (counted from the top) goes, all zero bytes until the
    // decoder writes it; valid until finishRow(y).
    std::uint8_t* row(int y);
    // Row y is written.
    void finishRow(int y);
    // count pixels of row y at the decoded depth, at columns x0, x0 + dx,
    // ... (a row of one pass of an interlaced picture), converted to sRGB
    // here.
    void putPixels(int y, int x0, int dx, std::uint8_t* pixels, int count);
    // The whole picture given at once, in place of its rows, its colours
    // already converted; resampled unless it has the size asked for.
    void put(Dib picture);

    // True when the picture is resampled to a size asked for, that size.
    bool resizes() const { return m_width > 0 && m_height > 0; }
    int width() const { return m_width; }
    int height() const { return m_height; }

    // The picture: whole, or resampled to the size asked for. Empty when
    // nothing was started.
    Dib take();

private:
    bool converts(int bitCount) const;

    int m_width = 0;  // the size asked for, 0 x 0 for the whole picture
    int m_height = 0;
    Dib m_picture;  // the whole picture, or the one row being written
    std::optional<RowResampler> m_resampler;
    std::vector<std::uint8_t> m_bgr;
    SrgbTransform m_transform;
};
