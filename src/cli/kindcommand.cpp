// quillane-cli kind SRC DST --kind N --mode M: one picture converted to an
// image kind and saved as BMP, as the wizard makes its work pictures.
#include <cstdio>

#include "cli/clioptions.h"
#include "cli/commands.h"
#include "imaging/bqeffect.h"
#include "imaging/cbqeffect.h"

int RunKindCommand(CommandArgs args)
{
    const CliOptions options(args, {"--kind", "--mode"});
    const std::optional<int> kind = options.intValue("--kind", 0);
    const std::optional<int> mode = options.intValue("--mode", QL_SCALE_FIT);
    int width = 0, height = 0;
    CBQEffect::GetKindSize(kind.value_or(0), width, height);
    if (!options.ok() || options.operands().size() != 2 || width == 0 || !mode) {
        std::fprintf(stderr,
                     "quillane-cli kind: %s\nusage: quillane-cli kind SRC DST --kind 1-6 "
                     "[--mode 1-3]\n",
                     options.ok() ? "a source, a destination and a kind 1-6 are needed"
                                  : options.error().c_str());
        return 2;
    }
    const std::string& source = options.operands()[0];
    CBQEffect engine;
    int status = engine.ConvertFileToKind(source, options.operands()[1], *kind, *mode);
    if (status == 0)
        return 0;
    // The conversion says only that the source could not be loaded; ask why.
    if (status == -1)
        status = engine.LoadFile(source);
    std::fprintf(stderr, "quillane-cli: %s: %s\n", source.c_str(), BQStatusText(status));
    return 1;
}
