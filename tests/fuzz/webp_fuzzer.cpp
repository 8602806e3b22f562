// libFuzzer target for the WebP decoder.
#include "fuzzentries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzWebPDecoder(data, size);
    return 0;
}
