// quillane-cli wallpaper --user|--opening WORKPIC OUT: the wallpaper the save
// makes from one work picture, through a private edit folder. A user
// wallpaper is a BMP; an opening wallpaper is written as its container when
// OUT ends in .opg, else as the JPEG that would go inside.
#include <cstdio>

#include "cli/cancelsignals.h"
#include "cli/clioptions.h"
#include "cli/commands.h"
#include "cli/exitstatus.h"
#include "cli/photocheck.h"
#include "cli/privateworkspace.h"
#include "cli/terminalmessages.h"
#include "imaging/cbqeffect.h"
#include "imaging/copgjpeg.h"
#include "pages/screenframes.h"
#include "pages/wallpaperproduction.h"
#include "platform/applocations.h"
#include "util/fileutil.h"
#include "util/pathutil.h"

namespace {

constexpr const char* kUsage = "usage: quillane-cli wallpaper --user|--opening WORKPIC OUT\n";

bool EndsInOpg(const std::string& path)
{
    // The extension is compared with its dot and without regard to case, so "START.OPG" asks for a
    // container too.
    return CompareNoCase(std::string_view(path).substr(PathExtension(path)), ".opg") == 0;
}

// Puts the produced file at out: the opening container, or a copy.
bool WriteOut(const std::string& made, const std::string& out, bool container)
{
    if (container) {
        if (TheOpgJpeg().MakeContainer(made, out) == 1)
            return true;
        // Asked only after the failure, for a reason to append; an empty text leaves out the colon
        // as well.
        const std::string seen = WriteProblem(out);
        std::fprintf(stderr,
                     "quillane-cli wallpaper: %s: cannot write the container (its name must be 1 "
                     "to 12 bytes in Shift-JIS)%s%s\n",
                     out.c_str(), seen.empty() ? "" : ": ", seen.c_str());
        return false;
    }
    TerminalMessages messages;
    return CopyFileReport(made, out, out, false, messages);
}

}  // namespace

int RunWallpaperCommand(CommandArgs args)
{
    const CliOptions options(args, {}, {"--user", "--opening"});
    const bool opening = options.flag("--opening");
    // Equal flags mean that both or neither were given, and exactly one kind must be chosen.
    if (!options.ok() || opening == options.flag("--user") || options.operands().size() != 2) {
        std::fprintf(stderr, "quillane-cli wallpaper: %s\n%s",
                     options.ok() ? "give --user or --opening, a work picture and an output file"
                                  : options.error().c_str(),
                     kUsage);
        return kExitBadUsage;
    }
    const std::string& workPicture = options.operands()[0];
    const std::string& out = options.operands()[1];

    // Declared before the workspace, and so destroyed after it.
    const CancelSignals signals;
    const PrivateWorkspace workspace("wallpaper");
    if (!workspace.ok()) {
        std::fprintf(stderr, "quillane-cli wallpaper: cannot make a work folder\n");
        return kExitFailed;
    }
    const std::string dataFolder =
        AppLocations::forExecutable(AppLocations::currentExecutable()).dataFolder;
    CBQEffect engine;
    // The production works through this engine, so ReadProblem below can ask the same engine about
    // a picture that failed.
    const WallpaperProduction production(engine, workspace.folder("Edit"), dataFolder);
    const std::optional<std::string> made = opening
                                                ? production.produceOpeningWallpaper(workPicture)
                                                : production.produceUserWallpaper(workPicture);
    // Tested before the result, so a cancelled run writes nothing to the output file and prints no
    // failure message, whether or not a wallpaper was made. Signal 2 returns kExitSignalBase + 2.
    if (CancelSignals::received() != 0)
        return kExitSignalBase + CancelSignals::received();
    if (!made) {
        // A problem with the work picture is named first; the hint about the opening frame appears
        // only when ReadProblem finds none.
        std::string problem = ReadProblem(engine, workPicture);
        if (problem.empty() && opening)
            problem = "the wallpaper could not be made; the opening frame " +
                      JoinPath(dataFolder, ScreenFrame::Opening) + " is needed";
        else if (problem.empty())
            problem = "the wallpaper could not be made";
        std::fprintf(stderr, "quillane-cli wallpaper: %s: %s\n", workPicture.c_str(),
                     problem.c_str());
        return kExitFailed;
    }
    // The output is written before the locals, the workspace among them, are destroyed. A
    // container needs both conditions: --user with "a.opg" still makes a plain copy.
    return WriteOut(*made, out, opening && EndsInOpg(out)) ? kExitDone : kExitFailed;
}
