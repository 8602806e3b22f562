#pragma once

// Mounted volumes: what stands for the drives of the unit's own world.

#include <string>

// The mount point of the volume holding path, ending in "/"; "/" when the
// path cannot be examined.
std::string MountPointOf(const std::string& path);
