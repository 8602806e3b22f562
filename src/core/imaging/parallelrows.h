#pragma once

// Splits the rows of a large picture among the machine's cores: fn(first,
// last) is called for consecutive ranges [first, last) that together cover
// [0, rows), each on its own thread. Pictures under a million pixels are
// done on the calling thread in one range. fn must not throw.

#include <cstdint>
#include <functional>

void ParallelRows(int rows, std::int64_t pixels, const std::function<void(int, int)>& fn);
