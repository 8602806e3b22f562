#include "util/volumesync.h"

#include <fcntl.h>
#include <unistd.h>

// The descriptor marks where the watch begins: syncfs reports the write-back
// errors of its file system since the descriptor was opened.
VolumeSync::VolumeSync(const std::string& folder)
    : m_fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
}

VolumeSync::~VolumeSync()
{
    if (m_fd >= 0)
        close(m_fd);
}

bool VolumeSync::sync()
{
    return m_fd < 0 || syncfs(m_fd) == 0;
}
