/*
 * Copies the picture on construction and lets m_kept, the success of that copy, decide whether
 * restore and the destructor do anything.
 */
#include "editors/picturebackup.h"

#include <utility>

#include "util/fileutil.h"
#include "util/pathutil.h"

PictureBackup::PictureBackup(std::string path, MessageSink& sink)
    : m_picturePath(std::move(path)), m_sink(sink)
{
    // Leaves m_backupPath empty and m_kept false.
    if (m_picturePath.empty() || !FileReadable(m_picturePath))
        return;
    m_backupPath = m_picturePath;
    PathRemoveExtension(m_backupPath);
    m_backupPath += ".bak";
    // The path stays set even when the copy fails, so it does not prove that a backup exists.
    m_kept = CopyFileReport(m_picturePath, m_backupPath,
                            m_backupPath.substr(PathFileName(m_backupPath)), false, m_sink);
}

PictureBackup::~PictureBackup()
{
    if (m_kept && PathFileExists(m_picturePath))
        DeleteFileForced(m_backupPath);
}

void PictureBackup::restore() const
{
    if (!m_kept)
        return;
    CopyFileReport(m_backupPath, m_picturePath, m_picturePath.substr(PathFileName(m_picturePath)),
                   false, m_sink);
}
