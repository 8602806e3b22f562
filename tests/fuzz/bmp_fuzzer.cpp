// libFuzzer target for the BMP decoder.
#include "fuzzentries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzBmpDecoder(data, size);
    return 0;
}
