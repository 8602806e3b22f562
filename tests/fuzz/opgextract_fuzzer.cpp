// libFuzzer entry for the opening-container reader.
#include "opgextractfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return FuzzOpgExtract(data, size);
}
