// libFuzzer target for the settings file's reader and writer.
#include "settingsfilefuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzSettingsFile(data, size);
    return 0;
}
