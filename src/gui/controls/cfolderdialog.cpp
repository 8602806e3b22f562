#include "controls/cfolderdialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

CFolderDialog::CFolderDialog(const QString& prompt, QWidget* parent)
    : m_dialog(std::make_unique<QFileDialog>(parent, prompt))
{
    m_dialog->setFileMode(QFileDialog::Directory);
    m_dialog->setOption(QFileDialog::ShowDirsOnly);
    m_dialog->setAcceptMode(QFileDialog::AcceptOpen);
    m_dialog->setLabelText(QFileDialog::Accept, QStringLiteral("選択"));
    m_dialog->setLabelText(QFileDialog::Reject, QStringLiteral("キャンセル"));
}

CFolderDialog::~CFolderDialog() = default;

// A folder that no longer exists (a card taken out, a folder deleted) gives
// way to the home folder, so the chooser never opens at the top of the disk.
void CFolderDialog::setStartFolder(const QString& folder)
{
    QString start = folder;
    if (start.size() > 1 && start.endsWith(QLatin1Char('/')))
        start.chop(1);
    if (!start.startsWith(QLatin1Char('/')) || !QFileInfo(start).isDir())
        start = QDir::homePath();
    m_dialog->setDirectory(start);
}

int CFolderDialog::DoModal(const QString& startFolder)
{
    setStartFolder(startFolder);
    m_chosen.clear();
    if (m_dialog->exec() != QDialog::Accepted || m_dialog->selectedFiles().isEmpty())
        return 0;
    m_chosen = m_dialog->selectedFiles().constFirst();
    return 1;
}
