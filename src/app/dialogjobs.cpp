/*
 * Runs the wizard's two long jobs, conversion and save, each inside a progress dialog that lives
 * on the stack for just that run. Both follow one pattern: disable the wizard, open the dialog,
 * publish it in m_progress, run the job with the dialog as its progress target, then undo those
 * steps in reverse. cancel() reaches the running job through that shared pointer and does nothing
 * between runs.
 */
#include "app/dialogjobs.h"

#include <QWidget>

#include "app/conversionrun.h"
#include "app/cql_previewdlg.h"
#include "app/cql_savecopydlg.h"
#include "app/dialogquestions.h"
#include "app/savejob.h"
#include "app/settingsfile.h"
#include "imaging/copgjpeg.h"

DialogJobs::DialogJobs(CBQEffect& engine, const SettingsFile& settings, QWidget* wizard,
                       MessageSink& sink)
    : m_engine(engine), m_settings(settings), m_wizard(wizard), m_sink(sink)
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
        m_progress = &dialog;
        dialog.start();
        result = ConversionRun(m_engine, m_settings).run(paths, dialog);
        // Cleared before the block ends, because the dialog is destroyed there and cancel() must
        // not follow a dangling pointer.
        m_progress = nullptr;
    }
    m_wizard->setEnabled(true);
    return result;
}

SaveResult DialogJobs::save(const std::vector<std::string>& workNames, int convertCount)
{
    m_wizard->setEnabled(false);
    SaveResult result = SaveResult::NothingSaved;
    {
        CQL_SaveCopyDlg dialog(m_settings.readString(Setting::CurDirName), m_wizard);
        m_progress = &dialog;
        DialogQuestions questions(m_settings, m_sink, &dialog);
        dialog.start();
        result = SaveJob(m_engine, TheOpgJpeg(), m_settings, questions, m_sink)
                     .run(workNames, convertCount, dialog);
        m_progress = nullptr;
    }
    m_wizard->setEnabled(true);
    return result;
}

void DialogJobs::cancel()
{
    if (m_progress)
        m_progress->reject();
}
