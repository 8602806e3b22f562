#include "app/dialogjobs.h"

#include <QWidget>

#include "app/conversionrun.h"
#include "app/cql_previewdlg.h"
#include "app/settingsfile.h"

DialogJobs::DialogJobs(CBQEffect& engine, const SettingsFile& settings, QWidget* wizard)
    : m_engine(engine), m_settings(settings), m_wizard(wizard)
{
}

ConversionResult DialogJobs::convert(const std::vector<std::string>& paths)
{
    if (paths.empty())
        return {};
    m_wizard->setEnabled(false);
    ConversionResult result;
    {
        CQL_PreviewDlg dialog(m_settings.readString(Setting::CurDirName), m_wizard);
        dialog.start();
        result = ConversionRun(m_engine, m_settings).run(paths, dialog);
    }
    m_wizard->setEnabled(true);
    return result;
}
