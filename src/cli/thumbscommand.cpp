// quillane-cli thumbs --size WxH [--mode M] [--overwrite all|skip] --out DIR FILE...:
// one thumbnail BMP per picture, made as the thumbnail list makes them.
// Names stay unique within a run (x.jpg and x.png give x.bmp and x(2).bmp),
// a picture being read is never written over, and a file the run did not
// make is replaced only with --overwrite all.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "cli/clioptions.h"
#include "cli/commands.h"
#include "cli/exitstatus.h"
#include "cli/photocheck.h"
#include "cli/privateworkspace.h"
#include "imaging/bqeffect.h"
#include "imaging/cbqeffect.h"
#include "util/fileutil.h"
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

// The names one run gives its thumbnails in the output folder.
class ThumbnailNames {
public:
    // The pictures of the run are never given as a name, by any spelling
    // or link.
    ThumbnailNames(std::string folder, const std::vector<std::string>& pictures)
        : m_folder(std::move(folder))
    {
        for (const std::string& picture : pictures) {
            struct stat st {};
            if (stat(picture.c_str(), &st) == 0)
                m_pictures.emplace_back(st.st_dev, st.st_ino);
        }
    }

    // The path of the thumbnail of source: the picture's stem with ".bmp",
    // "(2)", "(3)" ... added before it while the name is taken by an earlier
    // thumbnail of the run (compared without case, as on a card) or by one of
    // the pictures.
    std::string next(const std::string& source)
    {
        std::string stem = source.substr(PathFileName(source));
        PathRemoveExtension(stem);
        for (int n = 1;; ++n) {
            const std::string name = stem + (n == 1 ? "" : "(" + std::to_string(n) + ")") + ".bmp";
            if (!isTaken(name)) {
                m_made.push_back(name);
                return JoinPath(m_folder, name);
            }
        }
    }

private:
    bool isTaken(const std::string& name) const
    {
        if (std::any_of(m_made.begin(), m_made.end(), [&name](const std::string& made) {
                return CompareNoCase(made, name) == 0;
            }))
            return true;
        struct stat st {};
        return stat(JoinPath(m_folder, name).c_str(), &st) == 0 &&
               std::find(m_pictures.begin(), m_pictures.end(), std::pair(st.st_dev, st.st_ino)) !=
                   m_pictures.end();
    }

    std::string m_folder;
    std::vector<std::pair<dev_t, ino_t>> m_pictures;
    std::vector<std::string> m_made;
};

bool Exists(const std::string& path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

void SayKept(const std::string& path)
{
    std::fprintf(stderr, "quillane-cli: %s exists; kept (--overwrite all replaces it)\n",
                 path.c_str());
}

}  // namespace

int RunThumbsCommand(CommandArgs args)
{
    const CliOptions options(args, {"--size", "--mode", "--out", "--overwrite"});
    int width = 0, height = 0;
    const std::optional<int> mode = ScalingModeOption(options);
    const std::optional<std::string> out = options.value("--out");
    const std::string overwrite = options.value("--overwrite").value_or("skip");
    std::string problem;
    if (!options.ok())
        problem = options.error();
    else if (!ParseSize(options.value("--size").value_or(""), width, height))
        problem = "--size takes WIDTHxHEIGHT, both above 0";
    else if (!mode)
        problem = kBadModeText;
    else if (overwrite != "all" && overwrite != "skip")
        problem = "--overwrite takes all or skip";
    else if (!out || options.operands().empty())
        problem = "an output folder and pictures are needed";
    if (!problem.empty()) {
        std::fprintf(stderr,
                     "quillane-cli thumbs: %s\nusage: quillane-cli thumbs --size WxH [--mode 1-3] "
                     "[--overwrite all|skip] --out DIR FILE...\n",
                     problem.c_str());
        return kExitBadUsage;
    }
    const PrivateWorkspace workspace("thumbs");
    if (!workspace.ok()) {
        std::fprintf(stderr, "quillane-cli thumbs: cannot make a work folder\n");
        return kExitFailed;
    }
    const bool replace = overwrite == "all";
    const std::string made = workspace.path("thumbnail.bmp");
    ThumbnailNames names(*out, options.operands());
    CBQEffect engine;
    int failures = 0;
    for (const std::string& source : options.operands()) {
        const std::string destination = names.next(source);
        if (!replace && Exists(destination)) {
            SayKept(destination);
            ++failures;
            continue;
        }
        // A picture that cannot be read loses its own thumbnail only.
        if (const int status = MakeThumbnail(engine, source, made, width, height, *mode)) {
            std::fprintf(stderr, "quillane-cli: %s\n",
                         ConversionFailure(engine, source, destination, status).c_str());
            ++failures;
            continue;
        }
        if (!CopyFileAtomic(made, destination, !replace)) {
            if (errno == EEXIST)
                SayKept(destination);
            else
                std::fprintf(stderr, "quillane-cli: %s: %s\n", destination.c_str(),
                             std::strerror(errno));
            ++failures;
        }
    }
    return failures == 0 ? kExitDone : kExitFailed;
}
