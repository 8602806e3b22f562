/*
 * Resamples rows as they arrive: a row is resampled across at once, then added with its weight to
 * the sums of the output rows it counts in, and an output row turns into pixels once its last
 * source row has come. Pixels that come in parts gather in sums for their row until it is full,
 * then go the same way. Completion is judged by counting arrivals, so a row or pixel must be given
 * once, and result() comes last.
 */
#include "imaging/rowresampler.h"

#include <algorithm>

RowResampler::RowResampler(int sourceWidth, int sourceHeight, int width, int height)
    : m_sourceWidth(sourceWidth),
      m_columns(ResampleContributions(sourceWidth, width)),
      m_lines(ResampleContributions(sourceHeight, height)),
      m_across(static_cast<std::size_t>(width) * 3),
      m_lineSums(static_cast<std::size_t>(height)),
      m_linesIn(static_cast<std::size_t>(height), 0),
      m_result(width, height, 24)
{
    m_lineEnds.reserve(m_lines.size());
    for (const Contribution& c : m_lines)
        m_lineEnds.push_back(c.first + static_cast<int>(c.weights.size()));
}

void RowResampler::addRow(int y, const std::uint8_t* bgr)
{
    ResampleRowAcross(bgr, m_columns, m_across.data());
    addAcross(y, m_across.data());
}

void RowResampler::addAcross(int y, const std::uint8_t* across)
{
    // The output rows that take source row y follow each other: their
    // spans of source rows start and end in order.
    const auto from = std::upper_bound(m_lineEnds.begin(), m_lineEnds.end(), y);
    const std::size_t rowBytes = m_across.size();
    for (auto i = static_cast<std::size_t>(from - m_lineEnds.begin()); i < m_lines.size(); ++i) {
        const Contribution& c = m_lines[i];
        if (c.first > y)
            break;
        std::vector<std::int32_t>& sums = m_lineSums[i];
        if (sums.empty())
            sums.assign(rowBytes, 0);
        const std::int32_t w = c.weights[static_cast<std::size_t>(y - c.first)];
        for (std::size_t k = 0; k < rowBytes; ++k)
            sums[k] += w * across[k];
        if (++m_linesIn[i] == static_cast<int>(c.weights.size()))
            finishLine(i);
    }
}

// An output row whose sums are complete becomes pixels, and its sums go.
void RowResampler::finishLine(std::size_t line)
{
    std::vector<std::int32_t>& sums = m_lineSums[line];
    std::uint8_t* dst = m_result.scanLine(static_cast<int>(line));
    for (std::size_t k = 0; k < sums.size(); ++k)
        dst[k] = ResampledByte(sums[k]);
    // Swapping with an empty vector gives the memory back, which clear() would not; the empty
    // vector also tells result() that the line is done.
    std::vector<std::int32_t>().swap(sums);
}

void RowResampler::makeShares()
{
    // Counts are stored one place up so that the running sums become start positions: from 3
    // columns to 2 they go from 0, 1, 2, 1 to 0, 1, 3, 4.
    std::vector<int> counts(static_cast<std::size_t>(m_sourceWidth) + 1, 0);
    for (const Contribution& c : m_columns)
        for (std::size_t k = 0; k < c.weights.size(); ++k)
            ++counts[static_cast<std::size_t>(c.first) + k + 1];
    for (std::size_t x = 1; x < counts.size(); ++x)
        counts[x] += counts[x - 1];
    // The starts are copied first, because counts then serves as the write position of each source
    // column.
    m_shareStarts = counts;
    m_shares.resize(static_cast<std::size_t>(counts.back()));
    for (std::size_t column = 0; column < m_columns.size(); ++column) {
        const Contribution& c = m_columns[column];
        for (std::size_t k = 0; k < c.weights.size(); ++k) {
            const std::size_t x = static_cast<std::size_t>(c.first) + k;
            m_shares[static_cast<std::size_t>(counts[x]++)] = {static_cast<int>(column),
                                                               c.weights[k]};
        }
    }
}

void RowResampler::addPixels(int y, int x0, int dx, const std::uint8_t* bgr, int count)
{
    if (m_shareStarts.empty())
        makeShares();
    PartialRow& row = m_partial[y];
    if (row.sums.empty())
        row.sums.assign(m_across.size(), 0);
    for (int i = 0, x = x0; i < count && x < m_sourceWidth; ++i, x += dx, bgr += 3) {
        const auto at = static_cast<std::size_t>(x);
        for (int s = m_shareStarts[at]; s < m_shareStarts[at + 1]; ++s) {
            const Share& share = m_shares[static_cast<std::size_t>(s)];
            std::int32_t* sum = row.sums.data() + static_cast<std::size_t>(share.column) * 3;
            sum[0] += share.weight * bgr[0];
            sum[1] += share.weight * bgr[1];
            sum[2] += share.weight * bgr[2];
        }
        ++row.pixels;
    }
    if (row.pixels >= m_sourceWidth) {
        finishPartialRow(y, row);
        // row refers into the map, so it is finished before the entry goes.
        m_partial.erase(y);
    }
}

// The same sums ResampleRowAcross makes of the whole row, taken to bytes.
void RowResampler::finishPartialRow(int y, PartialRow& row)
{
    for (std::size_t k = 0; k < row.sums.size(); ++k)
        m_across[k] = ResampledByte(row.sums[k]);
    addAcross(y, m_across.data());
}

Dib RowResampler::result()
{
    // Partial rows come first, as they may open or complete output rows before the loop below
    // looks for open ones.
    for (auto& [y, row] : m_partial)
        finishPartialRow(y, row);
    m_partial.clear();
    for (std::size_t i = 0; i < m_lineSums.size(); ++i)
        if (!m_lineSums[i].empty())
            finishLine(i);
    // The picture is moved out, so the object is spent.
    return std::move(m_result);
}
