// libFuzzer target for the PNG decoder.
#include "fuzzentries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzPngDecoder(data, size);
    return 0;
}
