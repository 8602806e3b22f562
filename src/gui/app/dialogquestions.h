#pragma once

// The save's questions asked with the wizard's dialogs: the rename dialog
// for a name the unit cannot read, the overwrite dialog for a file that is
// already there.

#include "app/savequestions.h"

class MessageSink;
class QWidget;
class SettingsFile;

class DialogQuestions : public SaveQuestions {
public:
    // parent: the window the dialogs are centred on; messages go to sink.
    DialogQuestions(const SettingsFile& settings, MessageSink& sink, QWidget* parent);

    std::optional<RenameAnswer> askNewName(const RenameRequest& request) override;
    OverwriteAnswer askOverwrite(const std::string& message, const std::string& fileName,
                                 const RenameRequest& saveAs) override;

private:
    const SettingsFile& m_settings;
    MessageSink& m_sink;
    QWidget* m_parent;
};
