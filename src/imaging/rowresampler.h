#pragma once

// Resamples a picture that arrives one row at a time, in any order, to a
// fixed size at 24 bits, holding only the sums of the result: a decoder can
// shrink a picture far larger than the memory it may take. The result is
// the one ResampleDib gives for the whole picture.

#include <cstdint>
#include <vector>

#include "imaging/dib.h"
#include "imaging/resampleweights.h"

class RowResampler {
public:
    RowResampler(int sourceWidth, int sourceHeight, int width, int height);

    // Row y of the source, counted from the top: sourceWidth pixels of blue,
    // green and red. A row never added counts as black.
    void addRow(int y, const std::uint8_t* bgr);
    Dib result() const;

private:
    int m_width;
    int m_height;
    std::vector<Contribution> m_columns;
    std::vector<Contribution> m_lines;
    std::vector<int> m_lineEnds;  // one past the last source row of each output row
    std::vector<std::uint8_t> m_across;
    std::vector<std::int32_t> m_sums;
};
