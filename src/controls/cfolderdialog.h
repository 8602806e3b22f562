#pragma once

// The folder chooser: a prompt above a tree of the file system's folders,
// with buttons to make a new folder, to choose ("選択") and to cancel
// ("キャンセル"). It opens on a start folder, which is preselected, else on
// the home folder.

#include <QDialog>

class QFileSystemModel;
class QLabel;
class QPushButton;
class QTreeView;

class CFolderDialog : public QDialog {
    Q_OBJECT

public:
    explicit CFolderDialog(const QString& prompt, QWidget* parent = nullptr);

    // Shows only the folders under folder (the whole file system otherwise).
    void setRootFolder(const QString& folder);
    // Preselects a folder, the home folder when it is not an existing one;
    // one trailing separator is removed first.
    void setStartFolder(const QString& folder);
    // Runs the chooser: 1 for OK, 0 otherwise.
    int DoModal(const QString& startFolder);
    // The folder chosen (or selected so far).
    QString GetFolderPath() const;

    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* newFolderButton() const { return m_newFolder; }
    QString prompt() const;

private:
    void makeNewFolder();
    void selectionChanged();

    QLabel* m_prompt;
    QTreeView* m_tree;
    QFileSystemModel* m_model;
    QPushButton* m_newFolder;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};
