// quillane-cli info FILE: the size and depth of the upright picture.
#include <cstdio>

#include "cli/commands.h"
#include "cli/exitstatus.h"
#include "cli/photocheck.h"
#include "imaging/cbqeffect.h"

int RunInfoCommand(CommandArgs args)
{
    // The command's own name is already stripped, so args[0] is the file; this test makes reading
    // it valid.
    if (args.size() != 1) {
        std::fputs("usage: quillane-cli info FILE\n", stderr);
        return kExitBadUsage;
    }
    CBQEffect engine;
    if (engine.LoadFile(args[0]) != 0) {
        std::fprintf(stderr, "quillane-cli: %s: %s\n", args[0],
                     ReadProblem(engine, args[0]).c_str());
        return kExitFailed;
    }
    BitmapInfoHeader header;
    // The header is filled from the loaded picture, so this must follow a successful LoadFile.
    // Results go to stdout and errors to stderr, which keeps piped output clean.
    engine.GetInfoHeader(header, ImageForm::Source);
    std::printf("%dx%d %d\n", header.biWidth, header.biHeight, header.biBitCount);
    return kExitDone;
}
