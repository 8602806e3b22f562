#pragma once

// The mounted volumes a --card destination must be the root of: the
// system's mount table in the tool; the tests' build of the tool links its
// own list of folders standing in for cards instead.

#include <vector>

#include "platform/volumes.h"

std::vector<Volume> CliVolumes();
