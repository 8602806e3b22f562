/*
 * Spreads each source row over the output rows it touches, as a running sum for every output byte.
 * The constructor works out the weights of both axes, addRow adds one row's share, and result
 * rounds the sums into a picture without changing them. Each source row has to be added exactly
 * once, since a repeated row would count twice.
 */
#include "imaging/rowresampler.h"

#include <algorithm>

RowResampler::RowResampler(int sourceWidth, int sourceHeight, int width, int height)
    : m_width(width),
      m_height(height),
      m_columns(ResampleContributions(sourceWidth, width)),
      m_lines(ResampleContributions(sourceHeight, height)),
      m_across(static_cast<std::size_t>(width) * 3),
      m_sums(static_cast<std::size_t>(width) * 3 * static_cast<std::size_t>(height))
{
    m_lineEnds.reserve(m_lines.size());
    for (const Contribution& c : m_lines)
        m_lineEnds.push_back(c.first + static_cast<int>(c.weights.size()));
}

void RowResampler::addRow(int y, const std::uint8_t* bgr)
{
    ResampleRowAcross(bgr, m_columns, m_across.data());
    // The output rows that take source row y follow each other: their
    // spans of source rows start and end in order.
    const auto from = std::upper_bound(m_lineEnds.begin(), m_lineEnds.end(), y);
    const std::size_t rowBytes = m_across.size();
    for (auto i = static_cast<std::size_t>(from - m_lineEnds.begin()); i < m_lines.size(); ++i) {
        const Contribution& c = m_lines[i];
        if (c.first > y)
            break;
        const std::int32_t w = c.weights[static_cast<std::size_t>(y - c.first)];
        std::int32_t* sums = m_sums.data() + i * rowBytes;
        for (std::size_t k = 0; k < rowBytes; ++k)
            sums[k] += w * m_across[k];
    }
}

Dib RowResampler::result() const
{
    Dib out(m_width, m_height, 24);
    const std::size_t rowBytes = m_across.size();
    for (int y = 0; y < m_height; ++y) {
        const std::int32_t* sums = m_sums.data() + static_cast<std::size_t>(y) * rowBytes;
        std::uint8_t* dst = out.scanLine(y);
        for (std::size_t k = 0; k < rowBytes; ++k)
            dst[k] = ResampledByte(sums[k]);
    }
    return out;
}
