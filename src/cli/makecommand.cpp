// quillane-cli make: photos to wallpapers in one go, through the same
// conversion run, free-space test and save job as the wizard, with a
// private settings file and work folders that are removed afterwards. Every
// photo either becomes a wallpaper or is named on standard error with the
// reason it did not.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "app/cardlayout.h"
#include "app/cardnamecheck.h"
#include "app/conversionrun.h"
#include "app/savejob.h"
#include "app/savesummary.h"
#include "app/settingsfile.h"
#include "cli/cancelsignals.h"
#include "cli/clioptions.h"
#include "cli/clivolumes.h"
#include "cli/commands.h"
#include "cli/exitstatus.h"
#include "cli/photocheck.h"
#include "cli/privateworkspace.h"
#include "cli/terminalcardquestions.h"
#include "cli/terminalmessages.h"
#include "cli/terminalprogress.h"
#include "cli/terminalquestions.h"
#include "imaging/cbqeffect.h"
#include "imaging/copgjpeg.h"
#include "platform/applocations.h"
#include "platform/udisksctl.h"
#include "util/pathutil.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "usage: quillane-cli make [--opening] [--stretch] (--card MOUNT [--sd] [--eject] | --out DIR)\n"
    "                         [--auto-rename] [--overwrite ask|all|skip] PHOTO...\n";

int BadArguments(const std::string& why)
{
    std::fprintf(stderr, "quillane-cli make: %s\n%s", why.c_str(), kUsage);
    return kExitBadUsage;
}

void Complain(const std::string& what, const std::string& why)
{
    std::fprintf(stderr, "quillane-cli make: %s: %s\n", what.c_str(), why.c_str());
}

// Filled in by ParseRequest and only read after that. With --out, saveType, drive, cardNote and
// eject keep the values given here.
struct MakeRequest {
    bool opening = false;
    bool stretch = false;
    int saveType = kSaveToPcFolder;
    std::string drive;        // the card's volume root
    std::string cardNote;     // on a card the unit may not read
    bool eject = false;       // take the card out after the save
    std::string destination;  // the card folder or the PC folder
    bool autoRename = false;
    OverwritePolicy overwrite = OverwritePolicy::Skip;
    std::vector<std::string> photos;
};

// An absent option is no error: it means ask when standard input is a terminal, and skip when it
// is a pipe or a file, where nobody could answer. Nothing comes back only for a word other than
// the three; case counts, so ALL is refused.
std::optional<OverwritePolicy> ParseOverwrite(const std::optional<std::string>& text)
{
    if (!text)
        return isatty(STDIN_FILENO) ? OverwritePolicy::Ask : OverwritePolicy::Skip;
    if (*text == "ask")
        return OverwritePolicy::Ask;
    if (*text == "all")
        return OverwritePolicy::All;
    if (*text == "skip")
        return OverwritePolicy::Skip;
    return std::nullopt;
}

// The mounted volume whose root card names, or nothing: a card is a volume,
// never a folder that merely exists.
std::optional<Volume> CardVolume(const std::string& card)
{
    std::error_code ec;
    const fs::path real = fs::weakly_canonical(fs::absolute(card), ec);
    if (ec)
        return std::nullopt;
    // Roots are compared as whole strings, so the path first has to get the form of a volume's
    // root. A folder on the card, such as /media/USER/CARD/DCIM, finds nothing.
    const std::string root = JoinPath(real.string(), "");
    for (const Volume& volume : CliVolumes()) {
        if (volume.root == root)
            return volume;
    }
    return std::nullopt;
}

// Serves both the card folder in ParseRequest and the setting in WriteChoices, so that the two
// cannot disagree.
int ChooseType(const MakeRequest& request)
{
    return request.opening ? kChooseOpeningWallpaper : kChooseUserWallpaper;
}

// The request the arguments make, or the reason they make none.
std::variant<MakeRequest, std::string> ParseRequest(CommandArgs args)
{
    const CliOptions options(args, {"--card", "--out", "--overwrite"},
                             {"--opening", "--stretch", "--sd", "--auto-rename", "--eject"});
    if (!options.ok())
        return options.error();
    const std::optional<std::string> card = options.value("--card");
    const std::optional<std::string> out = options.value("--out");
    if (card.has_value() == out.has_value())
        return std::string("give either --card MOUNT or --out DIR");
    if (options.flag("--sd") && !card)
        return std::string("--sd goes with --card");
    if (options.flag("--eject") && !card)
        return std::string("--eject goes with --card");
    if (options.operands().empty())
        return std::string("no photo given");
    const std::optional<OverwritePolicy> overwrite = ParseOverwrite(options.value("--overwrite"));
    if (!overwrite)
        return std::string("--overwrite takes ask, all or skip");

    MakeRequest request;
    request.opening = options.flag("--opening");
    request.stretch = options.flag("--stretch");
    request.autoRename = options.flag("--auto-rename");
    request.overwrite = *overwrite;
    if (card) {
        const std::optional<Volume> volume = CardVolume(*card);
        if (!volume)
            return "--card " + *card +
                   ": not the mount point of a mounted volume (a memory card is given by the "
                   "folder it is mounted on, such as /media/USER/CARD)";
        if (volume->system)
            return "--card " + *card +
                   ": the file system that holds / or the home folder is the computer's own "
                   "disk, never a memory card";
        request.saveType = options.flag("--sd") ? kSaveToSdCard : kSaveToMemoryStick;
        request.drive = volume->root;
        request.cardNote = CardFormatNote(*volume);
        request.eject = options.flag("--eject");
        // The folder depends on the card type and the kind of wallpaper, so saveType and opening
        // must be set before this call.
        request.destination = CardFolder(volume->root, request.saveType, ChooseType(request));
    } else {
        // Made absolute against the current folder and tidied as text only, without resolving
        // links, so the folder need not exist yet: from /work, ../out becomes /out.
        request.destination = fs::absolute(*out).lexically_normal().string();
    }
    for (const std::string& photo : options.operands())
        request.photos.push_back(fs::absolute(photo).lexically_normal().string());
    return request;
}

// The settings the wizard's pages would have written for this request, and
// the work folders they name.
void WriteChoices(const SettingsFile& settings, const MakeRequest& request,
                  const PrivateWorkspace& workspace)
{
    const std::pair<const StringSetting&, const char*> folders[] = {
        {Setting::EditDirName, "Edit"},
        {Setting::ReSizeDirName, "ReSize"},
        {Setting::FullSizeDirName, "FullSize"},
        {Setting::ViewReSizeDirName, "View_ReSize"},
        {Setting::ViewFullSizeDirName, "View_FullSize"},
    };
    for (const auto& [key, name] : folders)
        settings.writeString(key, workspace.folder(name));
    const std::string dataFolder =
        AppLocations::forExecutable(AppLocations::currentExecutable()).dataFolder;
    settings.writeString(Setting::CurDirName, dataFolder);
    settings.writeString(Setting::MyDocDirName, fs::current_path().string());
    settings.writeInt(Setting::SizeType, request.stretch ? kSizeStretch : kSizeFit);
    settings.writeInt(Setting::ChooseType, ChooseType(request));
    settings.writeInt(Setting::ReNameType, request.autoRename ? 1 : 0);
    settings.writeInt(Setting::SaveType, request.saveType);
    if (IsCardSaveType(request.saveType)) {
        settings.writeString(Setting::ExportDrive, request.drive);
        settings.writeString(Setting::ExportMsDirName, request.destination);
    } else {
        settings.writeString(Setting::ExportPcDirName, request.destination);
    }
}

// One photo on its way: the file the conversion reads (for an .opg, the
// JPEG inside, extracted into the workspace under the container's name),
// its work name once converted, and what went wrong.
struct Photo {
    std::string path;
    std::string input;
    std::string workName;
    // Empty while nothing has gone wrong. A text set by PreparePhotos keeps the photo out of the
    // conversion; for converted photos ReportSave sets it anew from the save's outcome.
    std::string problem;
};

bool IsContainer(const std::string& path)
{
    // PathExtension gives a position in the path, from which the view runs to the end. Only the
    // name decides, in upper or lower case; whether the content is a container shows when
    // PreparePhotos extracts it.
    const std::string_view extension = std::string_view(path).substr(PathExtension(path));
    return CompareNoCase(extension, ".opg") == 0;
}

std::vector<Photo> PreparePhotos(const std::vector<std::string>& paths,
                                 const PrivateWorkspace& workspace)
{
    std::vector<Photo> photos;
    for (const std::string& path : paths) {
        Photo photo{path, path, {}, {}};
        if (IsContainer(path)) {
            // The number is the photo's place in the list, which keeps containers of the same name
            // apart: a/P.opg and b/P.opg as the first two photos go to Opening/0/P.opg and
            // Opening/1/P.opg.
            const std::string folder = workspace.folder("Opening/" + std::to_string(photos.size()));
            photo.input = JoinPath(folder, std::string_view(path).substr(PathFileName(path)));
            if (TheOpgJpeg().ExtractJpeg(path, photo.input) != 1)
                photo.problem = "not an opening-picture container that can be read";
        }
        photos.push_back(std::move(photo));
    }
    return photos;
}

// Converts the photos that are left; a photo that does not convert is told
// why. The first converted photo's folder is where the save takes its
// pictures from. False when the run was cancelled.
bool ConvertPhotos(CBQEffect& engine, const SettingsFile& settings, std::vector<Photo>& photos)
{
    // The two lists run in step: inputs[i] belongs to the photo that taken[i] points to. The
    // pointers hold only as long as photos neither grows nor shrinks in this function.
    std::vector<std::string> inputs;
    std::vector<Photo*> taken;
    for (Photo& photo : photos) {
        if (photo.problem.empty()) {
            inputs.push_back(photo.input);
            taken.push_back(&photo);
        }
    }
    TerminalProgress converting("converting");
    const ConversionResult converted = ConversionRun(engine, settings).run(inputs, converting);
    // Asked before the results are used, so that photos a cancelled run did not reach are not
    // reported as failures.
    if (CancelSignals::received() != 0)
        return false;
    for (std::size_t i = 0; i < taken.size(); ++i) {
        // Relies on one work name for each input, in the same order, with an empty one for a photo
        // that was not converted.
        taken[i]->workName = converted.workNames[i];
        if (taken[i]->workName.empty()) {
            // The work name tells only that the photo failed, so the file is read once more to
            // find the reason; if it reads well this time, the general text below is used.
            taken[i]->problem = ReadProblem(engine, taken[i]->input);
            if (taken[i]->problem.empty())
                taken[i]->problem = "could not be converted";
        }
    }
    for (const Photo& photo : photos) {
        if (!photo.problem.empty())
            Complain(photo.path, photo.problem);
    }
    // Takes path and not input, because the input of a container lies in the workspace and not
    // where the user's file is. If the first photo failed and the second was converted, the second
    // one's folder is stored.
    for (const Photo& photo : photos) {
        if (!photo.workName.empty()) {
            std::string folder = photo.path;
            PathRemoveFileName(folder);
            settings.writeString(Setting::LatestOpenDirectory, folder);
            settings.writeString(Setting::InportDirName, folder);
            break;
        }
    }
    return true;
}

// The work names of the photos that were converted.
std::vector<std::string> WorkNames(const std::vector<Photo>& photos)
{
    std::vector<std::string> names;
    for (const Photo& photo : photos) {
        if (!photo.workName.empty())
            names.push_back(photo.workName);
    }
    return names;
}

// Why a converted photo did not become a wallpaper, from the save's outcome.
std::string SaveProblem(const PictureOutcome* outcome)
{
    if (!outcome)
        return "not saved: the save stopped before it";
    const std::string name = outcome->path.substr(PathFileName(outcome->path));
    // An empty text stands for success, and ReportSave counts it as such. There is no default
    // case, so a compiler that checks switches over enums can point out a new result that has no
    // text.
    switch (outcome->result) {
        case PictureResult::Written:
            return {};
        case PictureResult::Skipped:
            return "not saved: " + name + " exists and was kept";
        case PictureResult::NotProduced:
            return "not saved: the wallpaper could not be made from it";
        case PictureResult::NotWritten:
            break;
    }
    return "not saved: " + name + " could not be written (the reason is above)";
}

// Prints the wallpapers written, names the photos that were not saved, and
// returns how many were written.
int ReportSave(const SaveJob& job, std::vector<Photo>& photos)
{
    // The paths go to standard output, one to a line, and the complaints to standard error, so a
    // script can read the paths alone.
    for (const std::string& path : job.writtenFiles())
        std::printf("%s\n", path.c_str());
    int written = 0;
    for (Photo& photo : photos) {
        // ConvertPhotos has already named this photo with its reason.
        if (photo.workName.empty())
            continue;
        const PictureOutcome* outcome = nullptr;
        // Outcomes are matched by work name and not by position, since photos that were not
        // converted were never handed to the job. If a name occurs more than once, the last
        // outcome counts.
        for (const PictureOutcome& candidate : job.outcomes()) {
            if (candidate.workName == photo.workName)
                outcome = &candidate;
        }
        photo.problem = SaveProblem(outcome);
        if (photo.problem.empty())
            ++written;
        else
            Complain(photo.path, photo.problem);
    }
    return written;
}

// Takes the card of the save out: true once it may be pulled out; said
// plainly when it may not, nothing forced.
bool Eject(CardService& cards, const SaveSummary& save)
{
    // With no device known the card service is not called; the NotAvailable reply made here leads
    // to the advice to eject from the desktop.
    const CardServiceReply reply = save.cardDevice.empty()
                                       ? CardServiceReply{CardServiceResult::NotAvailable, {}, {}}
                                       : cards.eject(save.cardDevice);
    // Ctrl+C reaches udisksctl too: the run was cancelled, which is said.
    if (CancelSignals::received() != 0)
        return false;
    std::string said;
    switch (reply.result) {
        case CardServiceResult::Done:
            std::fprintf(stderr, "quillane-cli make: the card can be removed\n");
            return true;
        case CardServiceResult::Busy:
            said =
                "the card is in use and stays mounted (close what has its files open, then "
                "eject it)";
            break;
        case CardServiceResult::NotAuthorized:
            said = "taking the card out was not allowed";
            break;
        case CardServiceResult::NotAvailable:
        case CardServiceResult::OptionRefused:
            said =
                "the card cannot be taken out from here (no udisks, or not a device of its "
                "own); eject it from the desktop";
            break;
        case CardServiceResult::Failed:
            said = "the card could not be taken out";
            break;
    }
    if (!reply.detail.empty())
        said += ": " + reply.detail;
    std::fprintf(stderr, "quillane-cli make: %s\n", said.c_str());
    return false;
}

// Call this only after a signal has arrived, as its number is added to the base: SIGINT is 2,
// which gives the 130 of the help text.
int Cancelled()
{
    std::fprintf(stderr, "quillane-cli make: cancelled\n");
    return kExitSignalBase + CancelSignals::received();
}

}  // namespace

// The order follows from what each step leaves for the next. WriteChoices fills the settings that
// the conversion, the space check, the name check and the save are given; the conversion yields
// the work names for the last two; the eject comes last, when the save has nothing more to write.
// Signals are looked at after the conversion, the save and the eject, and a cancelled run leaves
// through Cancelled().
int RunMakeCommand(CommandArgs args)
{
    const auto parsed = ParseRequest(args);
    if (const auto* why = std::get_if<std::string>(&parsed))
        return BadArguments(*why);
    const MakeRequest& request = std::get<MakeRequest>(parsed);

    // Declared before the workspace and so destroyed after it: on each return below, the work
    // folders are removed while this object still exists.
    const CancelSignals signals;
    const PrivateWorkspace workspace("make");
    if (!workspace.ok()) {
        std::fprintf(stderr, "quillane-cli make: cannot make a work folder\n");
        return kExitFailed;
    }
    const SettingsFile settings(workspace.path("Quillane.ini"));
    WriteChoices(settings, request, workspace);
    if (!request.cardNote.empty())
        std::fprintf(stderr, "quillane-cli make: %s\n", request.cardNote.c_str());

    CBQEffect engine;
    std::vector<Photo> photos = PreparePhotos(request.photos, workspace);
    if (!ConvertPhotos(engine, settings, photos))
        return Cancelled();
    if (WorkNames(photos).empty()) {
        std::fprintf(stderr, "quillane-cli make: none of the photos could be read\n");
        return kExitFailed;
    }

    TerminalMessages messages;
    // Comes after the conversion and before the save job starts. Nothing is printed here on a
    // refusal; messages is handed in for that.
    if (!CheckSaveSpace(settings, CliVolumes(), messages))
        return kExitFailed;
    UdisksCtl cards;
    TerminalCardQuestions cardQuestions;
    CardNameCheck names(cards, cardQuestions, messages, CliMountTable);
    const NameCharset charset =
        names.beforeSave(settings, WorkNames(photos)).value_or(NameCharset::Ascii);
    TerminalQuestions questions(request.overwrite, stdin, isatty(STDIN_FILENO) != 0);
    TerminalProgress saving("saving");
    SaveJob job(engine, TheOpgJpeg(), settings, questions, messages);
    // These are the paths the user gave, so for an .opg it is the container itself that is named
    // and not the JPEG extracted into the workspace.
    job.keepUntouched(request.photos);
    job.setNameCharset(charset);
    // The names cover only the converted photos, while the count covers all that were given: with
    // 5 photos of which 3 were converted, the job gets 3 names and the number 5.
    job.run(WorkNames(photos), static_cast<int>(photos.size()), saving);
    // Comes before the look at the signal, so that wallpapers finished before a Ctrl+C are still
    // listed.
    const int written = ReportSave(job, photos);
    if (CancelSignals::received() != 0)
        return Cancelled();
    // Pairs with beforeSave on the same object; a cancelled run has already left and does not get
    // here.
    names.afterSave(settings, job.writtenFiles());
    if (written == 0) {
        std::fprintf(stderr, "quillane-cli make: no wallpaper was written\n");
        return kExitFailed;
    }
    // Without --eject this is true at once and Eject is not called. A save that wrote only some of
    // the photos still ejects the card.
    const bool ejected = !request.eject ||
                         Eject(cards, SummariseSave(settings, job.writtenFiles(), CliMountTable()));
    // Eject also returns false when cancelled; asking again here ends such a run with the signal's
    // status and not with the one for a card that stayed in.
    if (CancelSignals::received() != 0)
        return Cancelled();
    // Counted against all photos given, converted or not: 4 written out of 5 ends with the status
    // for some failed, whether or not the eject worked.
    if (written == static_cast<int>(photos.size()))
        return ejected ? kExitDone : kExitNotEjected;
    std::fprintf(stderr, "quillane-cli make: %d of %zu photos became wallpapers\n", written,
                 photos.size());
    return kExitSomeFailed;
}
