#pragma once

// The mounted volumes a --card destination must be the root of, and the
// mount table a card's mount options are read from: the system's in the
// tool; the tests' build of the tool links its own, with folders standing in
// for cards.

#include <string>
#include <vector>

#include "platform/volumes.h"

std::vector<Volume> CliVolumes();
std::string CliMountTable();
