#include "platform/volumes.h"

#include <sys/stat.h>

#include <filesystem>

#include "util/pathutil.h"

std::string MountPointOf(const std::string& path) {
    std::error_code ec;
    std::filesystem::path current = std::filesystem::canonical(path, ec);
    struct stat st {};
    if (ec || stat(current.c_str(), &st) != 0)
        return "/";
    const dev_t device = st.st_dev;
    while (current.has_relative_path()) {
        const std::filesystem::path parent = current.parent_path();
        if (stat(parent.c_str(), &st) != 0 || st.st_dev != device)
            break;
        current = parent;
    }
    return JoinPath(current.string(), "");
}
