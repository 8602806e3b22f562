/*
 * Makes a uniquely named temporary folder, aborting if that fails, and deletes it with its
 * contents on destruction.
 */
#include "scratchfolder.h"

#include <unistd.h>

#include <cstdlib>

ScratchFolder::ScratchFolder()
{
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quillane-fuzz-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern then holds the real name.
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();
    m_path = pattern;
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}
