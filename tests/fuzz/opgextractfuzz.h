#pragma once

// One fuzz input for the opening-container reader: the bytes are stored as a
// container, the picture is extracted and the container checked. Aborts when
// the extraction breaks its promises; returns 0 otherwise. The fuzzer and the
// replay of the stored seeds both call it.

#include <cstddef>
#include <cstdint>

int FuzzOpgExtract(const std::uint8_t* data, std::size_t size);
