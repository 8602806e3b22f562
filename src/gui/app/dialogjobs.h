#pragma once

// The wizard's long runs with their progress dialogs, the wizard disabled
// while they run: the conversion shows CQL_PreviewDlg, the save
// CQL_SaveCopyDlg and asks its questions with the rename and overwrite
// dialogs.

#include <functional>
#include <string>

#include "app/cardnamecheck.h"
#include "app/dialogcardquestions.h"
#include "app/savequestions.h"
#include "app/wizardjobs.h"
#include "platform/cardservice.h"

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

    // The mount service a card is mounted again through, and the mount
    // table the card's mount is read from (the system's own unless a test
    // gives another).
    void setCardService(CardService* service, std::function<std::string()> mountTable = {});

    ConversionResult convert(const std::vector<std::string>& paths) override;
    SaveResult save(const std::vector<std::string>& workNames, int convertCount) override;
    void cancel() override;
    bool prepareSave(const std::vector<std::string>& workNames) override;
    SaveSummary lastSave() const override { return m_lastSave; }

private:
    CardNameCheck cardNameCheck();

    CBQEffect& m_engine;
    const SettingsFile& m_settings;
    QWidget* m_wizard;
    MessageSink& m_sink;
    // The progress dialog of the run in progress.
    CQLProgressDlg* m_progress = nullptr;
    NoCardService m_noCardService;
    CardService* m_cardService = &m_noCardService;
    std::function<std::string()> m_mountTable;
    DialogCardQuestions m_cardQuestions;
    NameCharset m_charset = NameCharset::Cp932;
    SaveSummary m_lastSave;
};
