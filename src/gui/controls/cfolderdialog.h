#pragma once

// The folder chooser: the desktop's own dialog for a folder (Qt's
// QFileDialog, which is the desktop's native or portal dialog where there
// is one and Qt's own otherwise), titled with the prompt, its buttons
// reading "選択" and "キャンセル". It opens in the start folder, so that
// choosing at once keeps that folder.

#include <QString>
#include <memory>

class QFileDialog;
class QWidget;

class CFolderDialog {
public:
    explicit CFolderDialog(const QString& prompt, QWidget* parent = nullptr);
    ~CFolderDialog();

    // Opens the chooser in folder: one trailing separator removed, the home
    // folder when it is not an existing folder.
    void setStartFolder(const QString& folder);
    // Runs the chooser from startFolder: 1 for OK, 0 otherwise.
    int DoModal(const QString& startFolder);
    // The folder chosen.
    QString GetFolderPath() const { return m_chosen; }

    // The chooser, set up and not shown.
    QFileDialog* dialog() const { return m_dialog.get(); }

private:
    std::unique_ptr<QFileDialog> m_dialog;
    QString m_chosen;
};
