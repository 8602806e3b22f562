/*
 * Cuts an input into file content and a value, then compares what SettingsFile reads before and
 * after writing that value. The scratch folder is shared by all calls, and each call overwrites
 * the file.
 */
#include "settingsfilefuzz.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "app/settingsfile.h"
#include "scratchfolder.h"

namespace {

// Keys of all three sections, two of them sharing a name across sections
// under different case, as a file written by hand may have them.
constexpr std::array<StringSetting, 8> kKeys{{
    Setting::CurDrive,
    Setting::TmpDirName,
    {kProgramData, "menuno"},
    Setting::ThumbFileName,
    {kDocumentsData, "CurDrive"},
    Setting::InportDirName,
    Setting::FontName,
    {kHistoryData, "SaveType"},
}};

// Serves inputs without a NUL; its leading blank, backslashes, quotes and line break must all
// survive the round trip.
constexpr std::string_view kDefaultValue = " C:\\new\\ \"x\"\r\n";

std::array<std::string, kKeys.size()> ReadAll(const SettingsFile& file)
{
    std::array<std::string, kKeys.size()> values;
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        values[i] = file.readString(kKeys[i]);
        // The number is discarded; the call only runs the integer reader over the same stored
        // text.
        file.readInt(kKeys[i].section, kKeys[i].key, -1);
    }
    return values;
}

}  // namespace

int FuzzSettingsFile(const std::uint8_t* data, std::size_t size)
{
    static const ScratchFolder scratch;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = input.rfind('\0');
    // Without a NUL, nul is npos and substr takes the whole input.
    const std::string_view content = input.substr(0, nul);
    const std::string_view value =
        nul == std::string_view::npos ? kDefaultValue : input.substr(nul + 1);
    // The byte is not removed from the content; 10 gives 10 % 8 = 2, the key menuno.
    const std::size_t chosen = size > 0 ? data[0] % kKeys.size() : 0;

    const SettingsFile file(scratch.file("Quillane.ini"));
    std::ofstream(file.path(), std::ios::binary | std::ios::trunc)
        .write(content.data(), static_cast<std::streamsize>(content.size()));
    const auto before = ReadAll(file);
    file.writeString(kKeys[chosen], value);
    const auto after = ReadAll(file);

    if (after[chosen] != value)
        std::abort();
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        if (i != chosen && after[i] != before[i])
            std::abort();
    }
    return 0;
}
