// libFuzzer target for the JPEG decoder.
#include "fuzzentries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzJpegDecoder(data, size);
    return 0;
}
