// The volumes of the tests' build of quillane-cli: the root file system and
// the folders named in QUILLANE_TEST_VOLUMES (separated by ":"), standing in
// for memory cards.
#include <cstdlib>
#include <string>
#include <string_view>

#include "cli/clivolumes.h"
#include "util/pathutil.h"

std::vector<Volume> CliVolumes()
{
    std::vector<Volume> volumes{{"/", "ローカル ディスク", VolumeKind::Fixed}};
    const char* list = std::getenv("QUILLANE_TEST_VOLUMES");
    std::string_view rest = list ? list : "";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        if (!folder.empty())
            volumes.push_back({JoinPath(folder, ""), "CARD", VolumeKind::Removable});
        rest = colon == std::string_view::npos ? "" : rest.substr(colon + 1);
    }
    return volumes;
}
