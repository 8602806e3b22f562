#pragma once

// The pixels of a PNG's text description as the PNG suite ships it beside
// each file: the IHDR, PLTE, tRNS and IMAGE blocks, every other block
// ignored. Each pixel comes out as 16-bit colour and coverage, whatever the
// depth stored.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct SngPixel {
    std::uint16_t red = 0;
    std::uint16_t green = 0;
    std::uint16_t blue = 0;
    std::uint16_t alpha = 65535;
};

struct SngPicture {
    int width = 0;
    int height = 0;
    std::vector<SngPixel> pixels;  // row by row from the top
};

// Nothing when the text is not a description this reader understands.
std::optional<SngPicture> ReadSngPicture(const std::string& text);
