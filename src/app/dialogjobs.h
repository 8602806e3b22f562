#pragma once

// The wizard's long runs with their progress dialogs, the wizard disabled
// while they run: the conversion shows CQL_PreviewDlg, the save
// CQL_SaveCopyDlg and asks its questions with the rename and overwrite
// dialogs.

#include "app/wizardjobs.h"

class CBQEffect;
class CQLProgressDlg;
class MessageSink;
class QWidget;
class SettingsFile;

class DialogJobs : public WizardJobs {
public:
    // wizard: the window disabled during a run and the dialogs' parent;
    // sink: where the runs' messages go.
    DialogJobs(CBQEffect& engine, const SettingsFile& settings, QWidget* wizard, MessageSink& sink);

    ConversionResult convert(const std::vector<std::string>& paths) override;
    SaveResult save(const std::vector<std::string>& workNames, int convertCount) override;
    void cancel() override;

private:
    CBQEffect& m_engine;
    const SettingsFile& m_settings;
    QWidget* m_wizard;
    MessageSink& m_sink;
    // The progress dialog of the run in progress.
    CQLProgressDlg* m_progress = nullptr;
};
