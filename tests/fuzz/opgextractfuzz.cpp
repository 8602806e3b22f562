/*
 * Stores an input as a container, extracts its picture, compares the output with the input byte
 * for byte and then runs the container check, whose findings are ignored. One scratch folder
 * serves all calls in the process, so both file names are reused.
 */
#include "opgextractfuzz.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "imaging/copgjpeg.h"
#include "imaging/opgcheck.h"
#include "scratchfolder.h"
#include "util/fileutil.h"

int FuzzOpgExtract(const std::uint8_t* data, std::size_t size)
{
    static const ScratchFolder scratch;
    const std::string container = scratch.file("input.opg");
    const std::string jpeg = scratch.file("output.jpg");
    std::ofstream(container, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // An output left by an earlier input would make a refusal look like a broken promise.
    std::filesystem::remove(jpeg);

    if (TheOpgJpeg().ExtractJpeg(container, jpeg) == 1) {
        // What comes out is exactly the announced picture data of the input.
        const std::size_t length = size >= 6 ? std::size_t{data[4]} << 8 | data[5] : 0;
        const auto written = ReadFileBytes(jpeg, size);
        // Bytes 4 and 5 are the big-endian length: 1 and 2 give 258. The size test comes before
        // std::equal to keep its reads inside data.
        if (length == 0 || size < COpgJpeg::kHeaderSize + length || !written ||
            written->size() != length ||
            !std::equal(written->begin(), written->end(), data + COpgJpeg::kHeaderSize))
            std::abort();
    } else if (std::filesystem::exists(jpeg)) {
        std::abort();  // a refused container must leave no output behind
    }
    CheckOpgContainer(container);
    return 0;
}
