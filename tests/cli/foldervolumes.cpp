// The volumes of the tests' build of quillane-cli: the root file system and
// the folders named in QUILLANE_TEST_VOLUMES (separated by ":"), standing in
// for memory cards, each with the file system mounted on it, if any. Its
// mount table is the file QUILLANE_TEST_MOUNTINFO names, when it names one.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "cli/clivolumes.h"
#include "platform/mounttable.h"
#include "util/pathutil.h"

std::vector<Volume> CliVolumes()
{
    std::vector<Volume> volumes{{"/", "ローカル ディスク", VolumeKind::Fixed, "", true}};
    const char* list = std::getenv("QUILLANE_TEST_VOLUMES");
    std::string_view rest = list ? list : "";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        if (!folder.empty())
            volumes.push_back(
                {JoinPath(folder, ""), "CARD", VolumeKind::Removable, MountedFileSystem(folder)});
        rest = colon == std::string_view::npos ? "" : rest.substr(colon + 1);
    }
    return volumes;
}

std::string CliMountTable()
{
    const char* file = std::getenv("QUILLANE_TEST_MOUNTINFO");
    if (!file)
        return ReadMountInfo();
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
