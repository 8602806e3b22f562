#include "cli/clivolumes.h"

std::vector<Volume> CliVolumes()
{
    return MountedVolumes();
}
