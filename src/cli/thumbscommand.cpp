// quillane-cli thumbs --size WxH [--mode M] --out DIR FILE...: one thumbnail
// BMP per picture, made as the thumbnail list makes them.
#include <cstdio>

#include "cli/clioptions.h"
#include "cli/commands.h"
#include "cli/exitstatus.h"
#include "cli/photocheck.h"
#include "imaging/bqeffect.h"
#include "imaging/cbqeffect.h"
#include "util/pathutil.h"

namespace {

// Load, key colour, scale into the box, save: the thumbnail worker's sequence.
int MakeThumbnail(CBQEffect& engine, const std::string& source, const std::string& destination,
                  int width, int height, int mode)
{
    const auto lock = engine.Lock();
    int status = engine.LoadFile(source);
    if (status == 0) {
        engine.SetTransparentColor(QL_KEY_COLOR);
        status = engine.ConvertToSize(width, height, ImageForm::Source, mode);
    }
    if (status == 0)
        status = engine.SaveImage(destination, QL_FORMAT_BMP, ImageForm::Current, 95);
    engine.Release(QL_RELEASE_SOURCE | QL_RELEASE_CURRENT);
    return status;
}

}  // namespace

int RunThumbsCommand(CommandArgs args)
{
    const CliOptions options(args, {"--size", "--mode", "--out"});
    int width = 0, height = 0;
    const std::optional<int> mode = ScalingModeOption(options);
    const std::optional<std::string> out = options.value("--out");
    std::string problem;
    if (!options.ok())
        problem = options.error();
    else if (!ParseSize(options.value("--size").value_or(""), width, height))
        problem = "--size takes WIDTHxHEIGHT, both above 0";
    else if (!mode)
        problem = kBadModeText;
    else if (!out || options.operands().empty())
        problem = "an output folder and pictures are needed";
    if (!problem.empty()) {
        std::fprintf(stderr,
                     "quillane-cli thumbs: %s\nusage: quillane-cli thumbs --size WxH [--mode 1-3] "
                     "--out DIR FILE...\n",
                     problem.c_str());
        return kExitBadUsage;
    }
    CBQEffect engine;
    int failures = 0;
    for (const std::string& source : options.operands()) {
        const std::string name = ReplaceExtension(source.substr(PathFileName(source)), "bmp");
        const int status =
            MakeThumbnail(engine, source, JoinPath(*out, name), width, height, *mode);
        if (status != 0) {
            // A picture that cannot be read loses its own thumbnail only.
            std::fprintf(stderr, "quillane-cli: %s\n",
                         ConversionFailure(engine, source, JoinPath(*out, name), status).c_str());
            ++failures;
        }
    }
    return failures == 0 ? kExitDone : kExitFailed;
}
