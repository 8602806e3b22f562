/*
 * Takes an exclusive flock on a file without waiting for it; an open descriptor means ownership,
 * and closing it ends the lock.
 */
#include "platform/instancelock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "util/pathutil.h"

InstanceLock::InstanceLock(const std::string& name, const std::string& fallbackFolder)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // A relative XDG_RUNTIME_DIR is ignored, like an unset one, in favour of the fallback.
    m_folder = (runtime != nullptr && runtime[0] == '/') ? runtime : fallbackFolder;
    std::error_code ec;
    std::filesystem::create_directories(m_folder, ec);
    const std::string path = JoinPath(m_folder, name);
    m_fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd >= 0 && flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        close(m_fd);
        m_fd = -1;
    }
}

InstanceLock::~InstanceLock()
{
    if (m_fd >= 0)
        close(m_fd);
}
