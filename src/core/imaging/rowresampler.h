#pragma once

// Resamples a picture that arrives a row at a time, or a few pixels of a row
// at a time (the passes of an interlaced picture), in any order, to a fixed
// size at 24 bits. Only the sums of the output rows still waiting for source
// rows are held, and the sums of the source rows still waiting for pixels:
// a decoder can shrink a picture far larger than the memory it may take. The
// result is the one ResampleDib gives for the whole picture.

#include <cstdint>
#include <map>
#include <vector>

#include "imaging/dib.h"
#include "imaging/resampleweights.h"

class RowResampler {
public:
    RowResampler(int sourceWidth, int sourceHeight, int width, int height);

    // Row y of the source, counted from the top: sourceWidth pixels of blue,
    // green and red. A row never added counts as black.
    void addRow(int y, const std::uint8_t* bgr);
    // count pixels of row y, at columns x0, x0 + dx, ...: once every pixel of
    // the row has come, the row counts as added. Pixels never given count as
    // black.
    void addPixels(int y, int x0, int dx, const std::uint8_t* bgr, int count);
    // The picture; rows still waiting take what they have.
    Dib result();

private:
    // A source row whose pixels come in parts: its sums across so far.
    struct PartialRow {
        std::vector<std::int32_t> sums;
        int pixels = 0;
    };
    // An output column that one source column counts in, and its weight.
    struct Share {
        int column;
        std::int32_t weight;
    };

    void addAcross(int y, const std::uint8_t* across);
    void finishLine(std::size_t line);
    void finishPartialRow(int y, PartialRow& row);
    void makeShares();

    int m_sourceWidth;
    std::vector<Contribution> m_columns;
    std::vector<Contribution> m_lines;
    std::vector<int> m_lineEnds;  // one past the last source row of each output row
    std::vector<std::uint8_t> m_across;
    std::vector<std::vector<std::int32_t>> m_lineSums;  // empty until a row first counts
    std::vector<int> m_linesIn;                         // source rows counted so far
    std::map<int, PartialRow> m_partial;
    std::vector<int> m_shareStarts;  // source column x's shares: [starts[x], starts[x + 1])
    std::vector<Share> m_shares;
    Dib m_result;
};
