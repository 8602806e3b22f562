#pragma once

// The file system holding a folder, watched from the moment the watch is
// made: sync() writes out everything written to it and says whether any of
// it, since the watch began, could not be stored (a card failing or pulled
// out while the kernel was writing back). A save watches its destination,
// so that it ends only once its files are on the medium.

#include <string>

class VolumeSync {
public:
    explicit VolumeSync(const std::string& folder);
    ~VolumeSync();
    VolumeSync(const VolumeSync&) = delete;
    VolumeSync& operator=(const VolumeSync&) = delete;

    // False, with errno set, when the file system reports a write lost. A
    // folder that could not be opened (no right to read it) is not watched
    // and gives true: each file written there was synced on its own.
    bool sync();

private:
    int m_fd;
};
