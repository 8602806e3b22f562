/*
 * Passes on the platform's volume list and mount table unchanged.
 */
#include "cli/clivolumes.h"

#include "platform/mounttable.h"

std::vector<Volume> CliVolumes()
{
    return MountedVolumes();
}

std::string CliMountTable()
{
    return ReadMountInfo();
}
