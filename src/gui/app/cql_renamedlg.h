#pragma once

// The overwrite dialog: a file of the wallpaper's name is already in the
// destination folder. OK replaces it, "すべて上書き" replaces it and every
// later one of the same save without asking, "別名で保存" asks for another
// name with the rename dialog (whose Cancel comes back here), Cancel skips
// the picture.

#include <QDialog>

#include "app/savequestions.h"

class MessageSink;
class QPushButton;
class SettingsFile;

class CQL_ReNameDlg : public QDialog {
    Q_OBJECT

public:
    // The dialog's results besides QDialog::Accepted (OK, replace) and
    // QDialog::Rejected (Cancel, skip).
    enum Result { OverwriteAll = 1065, SaveAs = 1066 };

    // message: the question; saveAs: what the rename dialog starts from.
    CQL_ReNameDlg(const std::string& message, const RenameRequest& saveAs,
                  const SettingsFile& settings, MessageSink& sink, QWidget* parent = nullptr);

    // The answer after the dialog closed with result.
    OverwriteAnswer answer(int result) const;

    QPushButton* button(int id) const;

private:
    void OnSaveAs();

    RenameRequest m_saveAs;
    const SettingsFile& m_settings;
    MessageSink& m_sink;
    RenameAnswer m_newName;
};
