// quillane-cli info FILE: the size and depth of the upright picture.
#include <cstdio>

#include "cli/commands.h"
#include "imaging/bqeffect.h"
#include "imaging/cbqeffect.h"

int RunInfoCommand(CommandArgs args)
{
    if (args.size() != 1) {
        std::fputs("usage: quillane-cli info FILE\n", stderr);
        return 2;
    }
    CBQEffect engine;
    if (const int status = engine.LoadFile(args[0]); status != 0) {
        std::fprintf(stderr, "quillane-cli: %s: %s\n", args[0], BQStatusText(status));
        return 1;
    }
    BitmapInfoHeader header;
    engine.GetInfoHeader(header, ImageForm::Source);
    std::printf("%dx%d %d\n", header.biWidth, header.biHeight, header.biBitCount);
    return 0;
}
