#include "app/dialogjobs.h"

#include <QWidget>

#include "app/conversionrun.h"
#include "app/cql_previewdlg.h"
#include "app/inputmode.h"
#include "app/settingsfile.h"

DialogJobs::DialogJobs(CBQEffect& engine, const SettingsFile& settings, QWidget* wizard)
    : m_engine(engine), m_settings(settings), m_wizard(wizard)
{
}

int DialogJobs::convert(const std::vector<std::string>& paths)
{
    if (paths.empty())
        return 0;
    m_wizard->setEnabled(false);
    SetInputMode(kInputModeConverting);
    ConversionResult result;
    {
        CQL_PreviewDlg dialog(m_settings.readString(Setting::CurDirName), m_wizard);
        dialog.start();
        result = ConversionRun(m_engine, m_settings).run(paths, dialog);
    }
    if (result.inportDirName)
        m_settings.writeString(Setting::InportDirName, *result.inportDirName);
    m_wizard->setEnabled(true);
    return result.converted;
}
