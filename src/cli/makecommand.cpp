// quillane-cli make: photos to wallpapers in one go, through the same
// conversion run and save job as the wizard, with a private settings file
// and work folders that are removed afterwards.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "app/cardlayout.h"
#include "app/conversionrun.h"
#include "app/savejob.h"
#include "app/settingsfile.h"
#include "cli/clioptions.h"
#include "cli/commands.h"
#include "cli/terminalmessages.h"
#include "cli/terminalprogress.h"
#include "cli/terminalquestions.h"
#include "imaging/cbqeffect.h"
#include "imaging/copgjpeg.h"
#include "platform/applocations.h"
#include "util/pathutil.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "usage: quillane-cli make [--opening] [--stretch] (--card MOUNT [--sd] | --out DIR)\n"
    "                         [--auto-rename] [--overwrite ask|all|skip] PHOTO...\n";

int BadArguments(const std::string& why)
{
    std::fprintf(stderr, "quillane-cli make: %s\n%s", why.c_str(), kUsage);
    return 2;
}

// A settings file and work folders of this run alone, removed with it.
class PrivateWorkspace {
public:
    PrivateWorkspace()
    {
        std::string pattern = (fs::temp_directory_path() / "quillane-make-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            m_root = pattern;
    }
    ~PrivateWorkspace()
    {
        std::error_code ec;
        if (!m_root.empty())
            fs::remove_all(m_root, ec);
    }
    PrivateWorkspace(const PrivateWorkspace&) = delete;
    PrivateWorkspace& operator=(const PrivateWorkspace&) = delete;

    bool ok() const { return !m_root.empty(); }
    std::string settingsPath() const { return JoinPath(m_root, "Quillane.ini"); }

    // Makes the work folders and names them in settings.
    void writeWorkFolders(const SettingsFile& settings) const
    {
        const std::pair<const StringSetting&, const char*> folders[] = {
            {Setting::EditDirName, "Edit"},
            {Setting::ReSizeDirName, "ReSize"},
            {Setting::FullSizeDirName, "FullSize"},
            {Setting::ViewReSizeDirName, "View_ReSize"},
            {Setting::ViewFullSizeDirName, "View_FullSize"},
        };
        for (const auto& [key, name] : folders) {
            const std::string path = JoinPath(m_root, name);
            fs::create_directory(path);
            settings.writeString(key, path);
        }
    }

private:
    std::string m_root;
};

struct MakeRequest {
    bool opening = false;
    bool stretch = false;
    int saveType = kSaveToPcFolder;
    std::string destination;  // the card folder or the PC folder
    bool autoRename = false;
    OverwritePolicy overwrite = OverwritePolicy::Skip;
    std::vector<std::string> photos;
};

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

// The request the arguments make, or the reason they make none.
std::variant<MakeRequest, std::string> ParseRequest(CommandArgs args)
{
    const CliOptions options(args, {"--card", "--out", "--overwrite"},
                             {"--opening", "--stretch", "--sd", "--auto-rename"});
    if (!options.ok())
        return options.error();
    const std::optional<std::string> card = options.value("--card");
    const std::optional<std::string> out = options.value("--out");
    if (card.has_value() == out.has_value())
        return std::string("give either --card MOUNT or --out DIR");
    if (options.flag("--sd") && !card)
        return std::string("--sd goes with --card");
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
        request.saveType = options.flag("--sd") ? kSaveToSdCard : kSaveToMemoryStick;
        request.destination =
            CardFolder(fs::absolute(*card).string(), request.saveType,
                       request.opening ? kChooseOpeningWallpaper : kChooseUserWallpaper);
    } else {
        request.destination = fs::absolute(*out).lexically_normal().string();
    }
    for (const std::string& photo : options.operands())
        request.photos.push_back(fs::absolute(photo).lexically_normal().string());
    return request;
}

// The settings the wizard's pages would have written for this request.
void WriteChoices(const SettingsFile& settings, const MakeRequest& request)
{
    const std::string dataFolder =
        AppLocations::forExecutable(AppLocations::currentExecutable()).dataFolder;
    std::string photoFolder = request.photos.front();
    PathRemoveFileName(photoFolder);
    settings.writeString(Setting::CurDirName, dataFolder);
    settings.writeString(Setting::MyDocDirName, fs::current_path().string());
    settings.writeString(Setting::LatestOpenDirectory, photoFolder);
    settings.writeInt(Setting::SizeType, request.stretch ? kSizeStretch : kSizeFit);
    settings.writeInt(Setting::ChooseType,
                      request.opening ? kChooseOpeningWallpaper : kChooseUserWallpaper);
    settings.writeInt(Setting::ReNameType, request.autoRename ? 1 : 0);
    settings.writeInt(Setting::SaveType, request.saveType);
    settings.writeString(
        IsCardSaveType(request.saveType) ? Setting::ExportMsDirName : Setting::ExportPcDirName,
        request.destination);
}

}  // namespace

int RunMakeCommand(CommandArgs args)
{
    const auto parsed = ParseRequest(args);
    if (const auto* why = std::get_if<std::string>(&parsed))
        return BadArguments(*why);
    const MakeRequest& request = std::get<MakeRequest>(parsed);

    const PrivateWorkspace workspace;
    if (!workspace.ok()) {
        std::fprintf(stderr, "quillane-cli make: cannot make a work folder\n");
        return 1;
    }
    const SettingsFile settings(workspace.settingsPath());
    workspace.writeWorkFolders(settings);
    WriteChoices(settings, request);

    CBQEffect engine;
    TerminalProgress converting("converting");
    const ConversionResult converted =
        ConversionRun(engine, settings).run(request.photos, converting);
    if (converted.converted == 0) {
        std::fprintf(stderr, "quillane-cli make: none of the photos could be read\n");
        return 1;
    }
    settings.writeString(Setting::InportDirName, converted.inportDirName.value_or(""));

    TerminalQuestions questions(request.overwrite, stdin, isatty(STDIN_FILENO) != 0);
    TerminalMessages messages;
    TerminalProgress saving("saving");
    SaveJob job(engine, TheOpgJpeg(), settings, questions, messages);
    job.run(converted.converted, static_cast<int>(request.photos.size()), saving);
    for (const std::string& path : job.writtenFiles())
        std::printf("%s\n", path.c_str());
    if (!job.writtenFiles().empty())
        return 0;
    std::fprintf(stderr, "quillane-cli make: no wallpaper was written\n");
    return 1;
}
