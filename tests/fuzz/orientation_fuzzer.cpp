// libFuzzer target for the EXIF orientation reader.
#include "fuzzentries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzExifOrientation(data, size);
    return 0;
}
