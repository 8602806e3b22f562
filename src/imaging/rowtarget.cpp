/*
 * Receives decoded rows and builds the finished picture, either at full size or resampled on the
 * way. A decoder calls start, then row, fills the bytes and calls finishRow for each row, and take
 * hands over the result; put replaces all that for a picture decoded whole.
 */
#include "imaging/rowtarget.h"

#include <algorithm>
#include <utility>

#include "imaging/pixelops.h"

RowTarget::RowTarget(int width, int height) : m_width(width), m_height(height) {}

void RowTarget::start(int width, int height, int bitCount, std::vector<RgbQuad> palette)
{
    // Without a wanted size the bitmap holds the whole picture; otherwise it is one row, reused
    // for every y.
    const bool whole = m_width <= 0 || m_height <= 0;
    m_picture = Dib(width, whole ? height : 1, bitCount);
    if (bitCount <= 8)
        m_picture.setPalette(std::move(palette));
    if (!whole) {
        m_resampler.emplace(width, height, m_width, m_height);
        m_bgr.resize(static_cast<std::size_t>(width) * 3);
    }
}

std::uint8_t* RowTarget::row(int y)
{
    if (!m_resampler)
        return m_picture.scanLine(y);
    // Clears what the previous row left, which would show through wherever a decoder writes no
    // pixels.
    std::fill(m_picture.bits().begin(), m_picture.bits().end(), 0);
    return m_picture.scanLine(0);
}

bool RowTarget::converts(int bitCount) const
{
    return m_transform.active() &&
           bitCount == (m_transform.pixels() == SrgbTransform::Pixels::Grey ? 8 : 24);
}

void RowTarget::finishRow(int y)
{
    // Colours are converted at the row's own depth, before it becomes BGR and is mixed with its
    // neighbours.
    const int at = m_resampler ? 0 : y;
    if (converts(m_picture.bitCount()))
        m_transform.apply(m_picture.scanLine(at), static_cast<std::size_t>(m_picture.width()));
    if (!m_resampler)
        return;
    m_picture.rowToBgr(0, m_bgr.data());
    m_resampler->addRow(y, m_bgr.data());
}

void RowTarget::put(Dib picture)
{
    m_resampler.reset();
    m_picture =
        m_width > 0 && m_height > 0 ? ResampleDib(picture, m_width, m_height) : std::move(picture);
}

Dib RowTarget::take()
{
    if (m_resampler) {
        m_picture = m_resampler->result();
        m_resampler.reset();
    }
    return std::move(m_picture);
}
