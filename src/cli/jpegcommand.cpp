// quillane-cli jpeg SRC DST: a picture saved as a JPEG small enough for the
// opening container, the quality lowered step by step until it fits.
#include <cstdio>

#include "cli/commands.h"
#include "cli/exitstatus.h"
#include "cli/photocheck.h"
#include "imaging/bqeffect.h"
#include "imaging/cbqeffect.h"

int RunJpegCommand(CommandArgs args)
{
    if (args.size() != 2) {
        std::fputs("usage: quillane-cli jpeg SRC DST\n", stderr);
        return kExitBadUsage;
    }
    const std::string source = args[0];
    const std::string destination = args[1];
    CBQEffect engine;
    const int status = engine.ConvertFile(source, destination, QL_FORMAT_JPEG);
    if (status == 0)
        return kExitDone;
    if (status == BQ_TOO_LARGE)
        std::fprintf(stderr, "quillane-cli: %s: no quality keeps the JPEG below %lld bytes\n",
                     source.c_str(), static_cast<long long>(QL_JPEG_SIZE_LIMIT));
    else
        std::fprintf(stderr, "quillane-cli: %s\n",
                     ConversionFailure(engine, source, destination, status).c_str());
    return kExitFailed;
}
