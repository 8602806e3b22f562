#include "platform/fatnames.h"

#include <fcntl.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

std::optional<std::vector<FatNames>> ReadFatNames(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::vector<FatNames> names;
    // Each call gives the next entry: its short name first, then its long
    // name (of length 0 when it has none); 0 at the end of the folder.
    __fat_dirent entries[2];
    for (;;) {
        const int got = ioctl(fd, VFAT_IOCTL_READDIR_BOTH, entries);
        if (got < 0) {
            close(fd);
            return std::nullopt;
        }
        if (got == 0 || entries[0].d_reclen == 0)
            break;
        FatNames entry{std::string(entries[0].d_name, entries[0].d_reclen),
                       std::string(entries[1].d_name, entries[1].d_reclen)};
        if (entry.shortName != "." && entry.shortName != "..")
            names.push_back(std::move(entry));
    }
    close(fd);
    return names;
}
