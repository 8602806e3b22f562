// quillane-cli kind SRC DST --kind N --mode M: one picture converted to an
// image kind and saved as BMP, as the wizard makes its work pictures.
#include <cstdio>

#include "cli/clioptions.h"
#include "cli/commands.h"
#include "cli/exitstatus.h"
#include "cli/photocheck.h"
#include "imaging/cbqeffect.h"

namespace {

// What is wrong with the arguments, or nothing.
std::optional<std::string> ArgumentProblem(const CliOptions& options)
{
    if (!options.ok())
        return options.error();
    if (options.operands().size() != 2)
        return "a source and a destination are needed";
    if (!options.value("--kind"))
        return "--kind is needed";
    int width = 0, height = 0;
    CBQEffect::GetKindSize(options.intValue("--kind", 0).value_or(0), width, height);
    if (width == 0)
        return "--kind takes 1 to 6";
    if (!ScalingModeOption(options))
        return kBadModeText;
    return std::nullopt;
}

}  // namespace

int RunKindCommand(CommandArgs args)
{
    const CliOptions options(args, {"--kind", "--mode"});
    if (const std::optional<std::string> problem = ArgumentProblem(options)) {
        std::fprintf(stderr,
                     "quillane-cli kind: %s\nusage: quillane-cli kind SRC DST --kind 1-6 "
                     "[--mode 1-3]\n",
                     problem->c_str());
        return kExitBadUsage;
    }
    const std::string& source = options.operands()[0];
    const std::string& destination = options.operands()[1];
    CBQEffect engine;
    const int status = engine.ConvertFileToKind(source, destination, *options.intValue("--kind", 0),
                                                *ScalingModeOption(options));
    if (status == 0)
        return kExitDone;
    std::fprintf(stderr, "quillane-cli: %s\n",
                 ConversionFailure(engine, source, destination, status).c_str());
    return kExitFailed;
}
