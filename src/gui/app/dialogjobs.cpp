/*
 * Runs the conversion and the save synchronously, each under a progress dialog that lives on the
 * stack for the length of the run. For a save, prepareSave comes first and leaves the character
 * set for the names in m_charset; save uses it once, then checks the written names and stores the
 * summary lastSave returns. While a run goes on, m_progress points at its dialog, which is how
 * cancel reaches it.
 */
#include "app/dialogjobs.h"

#include <QWidget>

#include "app/cardnamecheck.h"
#include "app/conversionrun.h"
#include "app/cql_previewdlg.h"
#include "app/cql_savecopydlg.h"
#include "app/dialogquestions.h"
#include "app/savejob.h"
#include "app/settingsfile.h"
#include "imaging/copgjpeg.h"

DialogJobs::DialogJobs(CBQEffect& engine, const SettingsFile& settings, QWidget* wizard,
                       MessageSink& sink)
    : m_engine(engine),
      m_settings(settings),
      m_wizard(wizard),
      m_sink(sink),
      m_mountTable(ReadMountInfo),
      m_cardQuestions(wizard)
{
}

void DialogJobs::setCardService(CardService* service, std::function<std::string()> mountTable)
{
    // Null and empty arguments fall back to the defaults, so m_cardService is never null and
    // m_mountTable can always be called.
    m_cardService = service ? service : &m_noCardService;
    m_mountTable = mountTable ? std::move(mountTable) : ReadMountInfo;
}

CardNameCheck DialogJobs::cardNameCheck()
{
    return CardNameCheck(*m_cardService, m_cardQuestions, m_sink, m_mountTable);
}

// A card mounted again runs with the wizard disabled, as the service may
// take a while (or ask for a password).
bool DialogJobs::prepareSave(const std::vector<std::string>& workNames)
{
    m_wizard->setEnabled(false);
    const std::optional<NameCharset> charset = cardNameCheck().beforeSave(m_settings, workNames);
    m_wizard->setEnabled(true);
    // No character set means the save must not go ahead; m_charset then returns to Cp932 so that
    // no earlier choice lingers.
    m_charset = charset.value_or(NameCharset::Cp932);
    return charset.has_value();
}

ConversionResult DialogJobs::convert(const std::vector<std::string>& paths)
{
    // With nothing to convert, no dialog appears and the default result is returned.
    if (paths.empty())
        return {};
    m_wizard->setEnabled(false);
    ConversionResult result;
    {
        CQL_PreviewDlg dialog(m_settings.readString(Setting::CurDirName), m_wizard);
        m_progress = &dialog;
        dialog.start();
        result = ConversionRun(m_engine, m_settings).run(paths, dialog);
        // Cleared before the block ends and destroys the dialog, so that cancel never follows a
        // dangling pointer.
        m_progress = nullptr;
    }
    m_wizard->setEnabled(true);
    return result;
}

// After the save, the names on a card are read back and what was written
// is kept for the completion page.
SaveResult DialogJobs::save(const std::vector<std::string>& workNames, int convertCount)
{
    m_wizard->setEnabled(false);
    SaveResult result = SaveResult::NothingSaved;
    std::vector<std::string> written;
    {
        CQL_SaveCopyDlg dialog(m_settings.readString(Setting::CurDirName), m_wizard);
        m_progress = &dialog;
        // The questions open over the progress dialog, not over the disabled wizard.
        DialogQuestions questions(m_settings, m_sink, &dialog);
        dialog.start();
        SaveJob job(m_engine, TheOpgJpeg(), m_settings, questions, m_sink);
        job.setNameCharset(m_charset);
        result = job.run(workNames, convertCount, dialog);
        // Copied out because the job goes with the block, while the check and the summary below
        // need the list.
        written = job.writtenFiles();
        m_progress = nullptr;
    }
    // The choice holds for one save; a later save without prepareSave gets Cp932.
    m_charset = NameCharset::Cp932;
    cardNameCheck().afterSave(m_settings, written);
    m_lastSave = SummariseSave(m_settings, written, m_mountTable());
    m_wizard->setEnabled(true);
    return result;
}

void DialogJobs::cancel()
{
    // Outside a run m_progress is null and cancelling does nothing.
    if (m_progress)
        m_progress->reject();
}
