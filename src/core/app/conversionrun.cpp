#include "app/conversionrun.h"

#include <filesystem>
#include <set>

#include "app/conversionworkers.h"
#include "app/progresssink.h"
#include "app/settingsfile.h"
#include "app/workfolders.h"
#include "imaging/cbqeffect.h"
#include "util/fileutil.h"
#include "util/pathutil.h"

namespace {

constexpr int kKindFullSize = 4;  // 444 x 240
constexpr int kKindPreview = 2;   // 144 x 80

// The work folders, as the settings name them.
struct WorkFolders {
    std::string fitted;
    std::string stretched;
    std::string fittedPreview;
    std::string stretchedPreview;
};

WorkFolders ReadWorkFolders(const SettingsFile& settings)
{
    return {settings.readString(Setting::ReSizeDirName),
            settings.readString(Setting::FullSizeDirName),
            settings.readString(Setting::ViewReSizeDirName),
            settings.readString(Setting::ViewFullSizeDirName)};
}

// A settings file that lost a folder key names no folder; the work pictures
// would then land at the file system's root.
bool AllNamed(const WorkFolders& folders)
{
    return !folders.fitted.empty() && !folders.stretched.empty() &&
           !folders.fittedPreview.empty() && !folders.stretchedPreview.empty();
}

// Work names stay this short whatever the photo's name, leaving room for
// the temporary names written beside them and for longer forms of them.
constexpr std::size_t kWorkNameLimit = 200;
// A source extension longer than this is taken as part of the name.
constexpr std::size_t kExtensionLimit = 16;

// The work name of the source file name: name + ".bmp" (photo.jpg gives
// photo.jpg.bmp), the name's stem cut where the whole would be too long, and
// "(2)", "(3)" ... after the stem of a name another photo of this run has
// (a/x.jpg and b/x.jpg give x.jpg.bmp and x(2).jpg.bmp).
std::string UniqueWorkName(const std::string& name, std::set<std::string>& taken)
{
    std::size_t dot = PathExtension(name);
    if (dot == 0 || name.size() - dot > kExtensionLimit)
        dot = name.size();
    const std::string stem = name.substr(0, dot);
    const std::string extension = name.substr(dot) + ".bmp";
    for (int n = 1;; ++n) {
        const std::string tag = n == 1 ? "" : "(" + std::to_string(n) + ")";
        const std::size_t room = kWorkNameLimit - tag.size() - extension.size();
        const std::string workName =
            stem.substr(0, DbcsPrefixLength(stem, room, CodePage::Utf8)) + tag + extension;
        if (taken.insert(workName).second)
            return workName;
    }
}

// The four work pictures of one source. A source that does not decode (a
// damaged file with a picture's extension) is skipped like any file that is
// no picture; after that the steps work on whatever exists.
bool ConvertPicture(CBQEffect& engine, const std::string& source, const std::string& workName,
                    const WorkFolders& folders)
{
    const std::string fitted = JoinPath(folders.fitted, workName);
    const std::string stretched = JoinPath(folders.stretched, workName);
    if (engine.ConvertFileToKind(source, fitted, kKindFullSize, QL_SCALE_FIT_INSIDE) != 0)
        return false;
    engine.ConvertFileToKind(source, stretched, kKindFullSize, QL_SCALE_STRETCH);
    engine.ConvertFileToKind(fitted, JoinPath(folders.fittedPreview, workName), kKindPreview,
                             QL_SCALE_FIT);
    engine.ConvertFileToKind(stretched, JoinPath(folders.stretchedPreview, workName), kKindPreview,
                             QL_SCALE_STRETCH);
    return true;
}

void RemoveWorkPictures(const std::string& workName, const WorkFolders& folders)
{
    for (const std::string* folder :
         {&folders.fitted, &folders.stretched, &folders.fittedPreview, &folders.stretchedPreview})
        DeleteFileForced(JoinPath(*folder, workName));
}

}  // namespace

ConversionRun::ConversionRun(CBQEffect& engine, const SettingsFile& settings, int threads)
    : m_engine(engine), m_settings(settings), m_threads(threads)
{
}

ConversionResult ConversionRun::run(const std::vector<std::string>& selectedPaths,
                                    ProgressSink& progress) const
{
    ConversionResult result;
    result.workNames.resize(selectedPaths.size());
    if (selectedPaths.empty())
        return result;

    MakeWorkFolders(m_settings);
    EmptyWorkFolders(m_settings);
    const WorkFolders folders = ReadWorkFolders(m_settings);
    if (!AllNamed(folders))
        return result;
    const std::string latestOpenDirectory = m_settings.readString(Setting::LatestOpenDirectory);
    const int count = static_cast<int>(selectedPaths.size());
    progress.setRange(count);
    std::set<std::string> workNames;

    // The pictures convert on the workers' threads, a few ahead of the
    // progress, which follows the list: picture i is shown, waited for and
    // counted in turn, and Cancel stops the run between two of them.
    ConversionWorkers workers(m_threads);
    std::vector<std::string> planned(selectedPaths.size());
    int handed = 0;
    const auto handOver = [&](int upTo) {
        for (; handed < std::min(upTo, count); ++handed) {
            const std::string& source = selectedPaths[static_cast<std::size_t>(handed)];
            if (!m_engine.IsPictureFile(source))
                continue;
            std::string& workName = planned[static_cast<std::size_t>(handed)];
            workName = UniqueWorkName(source.substr(PathFileName(source)), workNames);
            workers.submit(handed, [source, workName, folders](CBQEffect& engine) {
                return ConvertPicture(engine, source, workName, folders);
            });
        }
    };
    int i = 0;
    for (; i < count; ++i) {
        if (progress.isCancelled())
            break;
        handOver(i + 1 + workers.threads());
        const std::string& source = selectedPaths[static_cast<std::size_t>(i)];
        const std::string& workName = planned[static_cast<std::size_t>(i)];
        if (!workName.empty()) {
            progress.setPosition(i + 1);
            progress.setFileName(source.substr(PathFileName(source)));
        }
        if (workName.empty() || !workers.result(i)) {
            result.leftOut.push_back(source);
            continue;
        }
        result.workNames[static_cast<std::size_t>(i)] = workName;
        if (++result.converted == 1) {
            m_settings.writeString(Setting::ThumbFileName, workName);
            result.inportDirName = latestOpenDirectory;
        }
    }
    // Pictures converted ahead of a Cancel are not the run's.
    workers.stop();
    for (; i < handed; ++i) {
        if (!planned[static_cast<std::size_t>(i)].empty())
            RemoveWorkPictures(planned[static_cast<std::size_t>(i)], folders);
    }
    progress.setPosition(count);

    // A documents folder that is gone leaves the current folder where it was.
    std::error_code ec;
    std::filesystem::current_path(m_settings.readString(Setting::MyDocDirName), ec);
    return result;
}

// One work picture of an edited picture: its folder and how it is made.
struct ConversionRun::Target {
    std::string folder;
    int kind;
    int mode;
};

// The four work pictures, the preview of the method on show first.
std::vector<ConversionRun::Target> ConversionRun::reconversionTargets(EditKind kind) const
{
    const WorkFolders folders = ReadWorkFolders(m_settings);
    const bool composed = kind == EditKind::Compose;
    const Target fittedPreview{folders.fittedPreview, kKindPreview,
                               composed ? QL_SCALE_STRETCH : QL_SCALE_FIT};
    const Target stretchedPreview{folders.stretchedPreview, kKindPreview, QL_SCALE_STRETCH};
    const Target fitted{folders.fitted, kKindFullSize,
                        composed ? QL_SCALE_STRETCH : QL_SCALE_FIT_INSIDE};
    const Target stretched{folders.stretched, kKindFullSize, QL_SCALE_STRETCH};
    if (m_settings.readInt(Setting::SizeType) == kSizeStretch)
        return {stretchedPreview, fittedPreview, fitted, stretched};
    return {fittedPreview, stretchedPreview, fitted, stretched};
}

bool ConversionRun::reconvertShownPreview(const std::string& source, EditKind kind) const
{
    return reconvert(source, {reconversionTargets(kind).front()});
}

bool ConversionRun::reconvertTheRest(const std::string& source, EditKind kind) const
{
    std::vector<Target> targets = reconversionTargets(kind);
    targets.erase(targets.begin());
    return reconvert(source, targets);
}

bool ConversionRun::reconvert(const std::string& source, const std::vector<Target>& targets) const
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(source, ec))
        return false;
    MakeWorkFolders(m_settings);
    const std::string workName = source.substr(PathFileName(source));
    const auto lock = m_engine.Lock();
    bool made = true;
    for (const Target& target : targets) {
        if (target.folder.empty())
            return false;
        const std::string destination = JoinPath(target.folder, workName);
        if (m_engine.ConvertFileToKind(source, destination, target.kind, target.mode) != 0)
            made = false;
    }
    return made;
}
