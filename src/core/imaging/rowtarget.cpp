/*
 * Passes decoded rows on in one of two ways: straight into the whole picture, or through a one-row
 * buffer into a resampler. Either way a matching colour transform is applied to the stored values
 * first. start() comes before rows or pixels, the transform is set before they are handed in, and
 * take() ends the run.
 */
#include "imaging/rowtarget.h"

#include <algorithm>
#include <utility>

#include "imaging/pixelops.h"

RowTarget::RowTarget(int width, int height) : m_width(width), m_height(height) {}

void RowTarget::start(int width, int height, int bitCount, std::vector<RgbQuad> palette)
{
    m_picture = Dib(width, resizes() ? 1 : height, bitCount);
    if (bitCount <= 8)
        m_picture.setPalette(std::move(palette));
    if (resizes()) {
        m_resampler.emplace(width, height, m_width, m_height);
        m_bgr.resize(static_cast<std::size_t>(width) * 3);
    }
}

std::uint8_t* RowTarget::row(int y)
{
    if (!m_resampler)
        return m_picture.scanLine(y);
    // The same row serves for each y, so what the last one left is cleared.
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
    const int at = m_resampler ? 0 : y;
    // Conversion to sRGB comes before the change to blue, green and red bytes, as the transform
    // works at the decoded depth.
    if (converts(m_picture.bitCount()))
        m_transform.apply(m_picture.scanLine(at), static_cast<std::size_t>(m_picture.width()));
    if (!m_resampler)
        return;
    m_picture.rowToBgr(0, m_bgr.data());
    m_resampler->addRow(y, m_bgr.data());
}

void RowTarget::putPixels(int y, int x0, int dx, std::uint8_t* pixels, int count)
{
    // Pixels are copied as whole bytes here, so the depth must be 8 bits or more.
    const int bytes = m_picture.bitCount() / 8;
    // The caller's buffer is changed in place.
    if (converts(m_picture.bitCount()))
        m_transform.apply(pixels, static_cast<std::size_t>(count));
    if (!m_resampler) {
        std::uint8_t* row = m_picture.scanLine(y);
        for (int i = 0, x = x0; i < count && x < m_picture.width(); ++i, x += dx)
            std::copy_n(pixels + i * bytes, bytes, row + x * bytes);
        return;
    }
    const std::uint8_t* bgr = pixels;
    if (bytes == 1) {
        const std::vector<RgbQuad>& palette = m_picture.palette();
        for (int i = 0; i < count; ++i) {
            // An index past the palette's end counts as black.
            const RgbQuad c = pixels[i] < palette.size() ? palette[pixels[i]] : RgbQuad{};
            m_bgr[static_cast<std::size_t>(i) * 3] = c.rgbBlue;
            m_bgr[static_cast<std::size_t>(i) * 3 + 1] = c.rgbGreen;
            m_bgr[static_cast<std::size_t>(i) * 3 + 2] = c.rgbRed;
        }
        bgr = m_bgr.data();
    }
    m_resampler->addPixels(y, x0, dx, bgr, count);
}

void RowTarget::put(Dib picture)
{
    // Without this, take() would replace the picture given here with the resampler's rows.
    m_resampler.reset();
    const bool sized =
        picture.width() == m_width && picture.height() == m_height && picture.bitCount() == 24;
    m_picture = resizes() && !sized ? ResampleDib(picture, m_width, m_height) : std::move(picture);
}

Dib RowTarget::take()
{
    if (m_resampler) {
        m_picture = m_resampler->result();
        m_resampler.reset();
    }
    return std::move(m_picture);
}
