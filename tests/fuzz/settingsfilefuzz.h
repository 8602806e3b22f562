#pragma once

// One fuzz input for the settings file: the bytes, up to their last NUL, are
// taken as the file; what follows the NUL is a value written under one of the
// program's keys, chosen by the first byte. Every key is read before and
// after; aborts when the written value does not read back exactly or the
// write changed another key. Returns 0 otherwise. The fuzzer and the replay
// of the stored seeds both call it.

#include <cstddef>
#include <cstdint>

int FuzzSettingsFile(const std::uint8_t* data, std::size_t size);
