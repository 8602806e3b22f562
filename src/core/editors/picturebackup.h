#pragma once

// The picture file as an editor found it, copied beside it as ".bak" to be
// put back when the user cancels. Only a file that can be read is kept, and
// the copy goes with the backup unless the file it keeps is gone.

#include <string>

class MessageSink;

class PictureBackup {
public:
    // Copies path; sink hears why a copy fails.
    PictureBackup(std::string path, MessageSink& sink);
    ~PictureBackup();
    PictureBackup(const PictureBackup&) = delete;
    PictureBackup& operator=(const PictureBackup&) = delete;

    // The copy's path; empty when the file could not be read.
    const std::string& path() const { return m_backupPath; }
    // Puts the file back as it was.
    void restore() const;

private:
    std::string m_picturePath;
    std::string m_backupPath;
    bool m_kept = false;
    MessageSink& m_sink;
};
