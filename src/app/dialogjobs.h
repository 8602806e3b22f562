#pragma once

// The wizard's long runs with their progress dialogs. The conversion shows
// CQL_PreviewDlg and keeps the wizard disabled while it runs.

#include "app/wizardjobs.h"

class CBQEffect;
class QWidget;
class SettingsFile;

class DialogJobs : public WizardJobs {
public:
    // wizard: the window disabled during a run and the dialogs' parent.
    DialogJobs(CBQEffect& engine, const SettingsFile& settings, QWidget* wizard);

    ConversionResult convert(const std::vector<std::string>& paths) override;

private:
    CBQEffect& m_engine;
    const SettingsFile& m_settings;
    QWidget* m_wizard;
};
