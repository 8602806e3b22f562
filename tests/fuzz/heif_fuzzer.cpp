// libFuzzer target for the HEIF decoder (HEIC and AVIF files).
#include "fuzzentries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzHeifDecoder(data, size);
    return 0;
}
