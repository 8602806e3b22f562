/*
 * Takes a non-blocking flock on a per-user file in the constructor and keeps the descriptor open
 * for as long as the object lives. The descriptor and the saved errno together tell three outcomes
 * apart: owned, held elsewhere, or failed.
 */
#include "platform/instancelock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "util/pathutil.h"
#include "util/systemerrortext.h"

InstanceLock::InstanceLock(const std::string& name, const std::string& fallbackFolder)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    m_folder = (runtime != nullptr && runtime[0] == '/') ? runtime : fallbackFolder;
    std::error_code ec;
    std::filesystem::create_directories(m_folder, ec);
    m_path = JoinPath(m_folder, name);
    // The lock belongs to the open file, so a started program that inherited the descriptor could
    // keep it held after this process ends; O_CLOEXEC prevents that.
    m_fd = open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        m_error = errno;
        return;
    }
    if (flock(m_fd, LOCK_EX | LOCK_NB) == 0)
        return;
    // Held by a running instance is no error; anything else is one.
    m_error = errno == EWOULDBLOCK ? 0 : errno;
    close(m_fd);
    m_fd = -1;
}

InstanceLock::~InstanceLock()
{
    // Closing the descriptor releases the lock; the file itself stays in the folder.
    if (m_fd >= 0)
        close(m_fd);
}

Message InstanceLock::failureMessage() const
{
    return {" Quillane ",
            "Quillane を起動できません。　　\n\n"
            "同時に起動していないことを確かめるためのファイルを開けませんでした。\n"
            "　" +
                SystemErrorText(m_error) +
                "　\n\n"
                "ファイル：\n" +
                m_path,
            MessageIcon::Error, MessageButtons::Ok};
}
