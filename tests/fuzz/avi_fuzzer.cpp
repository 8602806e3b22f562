// libFuzzer target for the animation reader.
#include "fuzzentries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzAviReader(data, size);
    return 0;
}
