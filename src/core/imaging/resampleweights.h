#pragma once

// The weights with which ResampleDib and RowResampler make each output pixel
// of a row or a column from the source pixels: areas averaged when reducing,
// a cubic filter when enlarging, in 14-bit fixed point.

#include <cstdint>
#include <vector>

// The source pixels first, first + 1, ... that make one output pixel.
struct Contribution {
    int first = 0;
    std::vector<std::int32_t> weights;  // they add up to 1 << 14
};

// For each of targetSize output pixels along one direction.
std::vector<Contribution> ResampleContributions(int sourceSize, int targetSize);

// A weighted sum of bytes back to a byte, rounded and clamped.
std::uint8_t ResampledByte(std::int32_t accumulated);

// One row of 3-byte pixels resampled across: dst gets one pixel a column.
void ResampleRowAcross(const std::uint8_t* src, const std::vector<Contribution>& columns,
                       std::uint8_t* dst);
