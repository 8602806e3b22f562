#pragma once

// Verifies an opening-picture container the way the navigation unit reads
// it: header fields, name field, the JPEG's place and zero padding, the
// file's length and its checksum.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The offset just after the EOI marker of the JPEG stream at the start of
// data, found by walking its segments and entropy-coded data; nothing when
// data does not start with SOI or ends before EOI.
std::optional<std::size_t> JpegStreamEnd(std::span<const std::uint8_t> data);

// One line for everything wrong with the container at path, in file order;
// empty for a sound container. The JPEG inside is held to CheckOpeningJpeg.
std::vector<std::string> CheckOpgContainer(const std::string& path);

// One line for each way the JPEG stream at the start of jpeg differs from
// what production writes and the unit shows: a complete stream, below
// 63,488 bytes, baseline with Huffman coding, 496 x 240 pixels, 3 components
// in YCbCr, and one the decoder reads. Empty when it holds to all.
std::vector<std::string> CheckOpeningJpeg(std::span<const std::uint8_t> jpeg);
