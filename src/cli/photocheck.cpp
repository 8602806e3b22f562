/*
 * Finds the words for a failed read, write or conversion by examining the files named. ReadProblem
 * asks the file system first and loads the picture with the engine only if that finds nothing, so
 * a missing file gets the system's own reason. ConversionFailure chooses the file to blame from
 * the status and takes the details from WriteProblem or ReadProblem.
 */
#include "cli/photocheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "imaging/bqeffect.h"
#include "imaging/cbqeffect.h"
#include "util/pathutil.h"

namespace {

// The file's own troubles, before its content is looked at.
std::string FileProblem(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return std::strerror(errno);
    if (S_ISDIR(st.st_mode))
        return "a folder, not a picture";
    if (!S_ISREG(st.st_mode))
        return "not a regular file";
    // Opening is the test of whether the file may be read. O_NONBLOCK keeps the call from waiting
    // should a pipe have taken the file's place since stat.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::strerror(errno);
    close(fd);
    return {};
}

}  // namespace

std::string ReadProblem(CBQEffect& engine, const std::string& path)
{
    if (std::string problem = FileProblem(path); !problem.empty())
        return problem;
    // Held until the return, so that loading, checking and releasing the picture happen as one
    // step.
    const auto lock = engine.Lock();
    std::string problem;
    if (const int status = engine.LoadFile(path); status != 0)
        problem = BQStatusText(status);
    else if (!engine.CreateBitmapHandle(ImageForm::Source))
        problem = BQStatusText(BQ_CORRUPT);
    else if (!engine.IsPictureFile(path))
        problem =
            "not taken as a picture: the wizard reads .jpg, .jpeg, .jpe, .jfif, .png, "
            ".heic, .heif, .hif, .avif, .webp, plain .bmp and .opg files";
    // Reached on failure too, so the engine does not keep the picture that was only being tested.
    engine.Release(QL_RELEASE_SOURCE | QL_RELEASE_CURRENT);
    return problem;
}

std::string WriteProblem(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return "a folder is there";
    std::string folder = path;
    PathRemoveFileName(folder);
    // A bare file name leaves no folder to look at, so nothing is reported for it.
    if (!folder.empty() && stat(folder.c_str(), &st) != 0)
        return "its folder: " + std::string(std::strerror(errno));
    return {};
}

std::string ConversionFailure(CBQEffect& engine, const std::string& source,
                              const std::string& destination, int status)
{
    if (status == BQ_CANNOT_WRITE) {
        const std::string seen = WriteProblem(destination);
        return destination + ": " + BQStatusText(status) + (seen.empty() ? "" : ": " + seen);
    }
    if (status == -1 || status == BQ_CANNOT_OPEN) {
        const std::string problem = ReadProblem(engine, source);
        return source + ": " + (problem.empty() ? BQStatusText(BQ_CANNOT_OPEN) : problem);
    }
    return source + ": " + BQStatusText(status);
}
