#pragma once

// The wizard's page flow: which page shows, what Next and Back do on each
// page, when the accelerators and the pages' messages act, and how the work
// folders are emptied when a conversion is dropped or the wizard closes.
// Pages: 0 selection, 1 conversion method, 2 save format, 3 screen preview,
// 4 destination, 5 completion.
//
// The flow holds the wizard's state and decides; its WizardView shows the
// result. The selection, the jobs, the message sink and the volume list are
// the flow's collaborators, replaceable for tests.
//
// While a conversion or a save runs, the input mode is 2 and the flow
// ignores everything that would move a page, clean up or close: the runs
// let pending events through between pictures. Thumbnails being made
// stop nothing: they wait while a run goes on.
//
// Pictures changed in an editor are the user's work: before Back from the
// method page or closing would throw them away unsaved, the flow asks.

#include <string>
#include <vector>

#include "app/wizardjobs.h"
#include "app/wizardstartup.h"
#include "app/wizardview.h"
#include "platform/volumes.h"

class MessageSink;
class PictureSelection;
class SettingsFile;

// The wizard's accelerators with conditions of their own.
enum class WizardAccelerator { Next, Back, SelectAll, Help };

class WizardFlow {
public:
    static constexpr int PageCount = 6;
    static constexpr int SelectionPage = 0;
    static constexpr int MethodPage = 1;
    static constexpr int PreviewPage = 3;
    static constexpr int DestinationPage = 4;
    static constexpr int CompletionPage = 5;

    // Starts the wizard's part of the program for the files at locations:
    // the input mode is 0, and the start-up runs against settings.
    WizardFlow(const AppLocations& locations, const SettingsFile& settings, WizardView& view);

    // The collaborators; the caller keeps ownership. A selection and a sink
    // are set before the first page shows; without jobs nothing converts or
    // saves.
    void setSelection(PictureSelection* selection) { m_selection = selection; }
    void setJobs(WizardJobs* jobs) { m_jobs = jobs ? jobs : &m_noJobs; }
    void setMessageSink(MessageSink* sink) { m_sink = sink; }
    void setVolumeLister(VolumeLister volumes) { m_volumes = std::move(volumes); }

    const WizardStartup& startup() const { return m_startup; }
    // The wizard's copy of the settings it reads, with the folder of the
    // last conversion as InportDirName.
    const WizardSettings& settings() const { return m_settings; }
    int currentPage() const { return m_menuNo; }
    int previousPage() const { return m_formerNo; }
    // Pictures taken into the conversion in hand (0: none in hand).
    int convertCount() const { return m_convertCount; }
    // Pictures converted by the last conversion run.
    int convertedCount() const { return m_convertedCount; }
    // The work names of the pictures of the conversion in hand: what a save
    // saves.
    const std::vector<std::string>& workNames() const { return m_workNames; }
    // An editor changed a picture of the conversion in hand after the last
    // save, or an editor is open: closing or dropping the conversion would
    // lose that work.
    bool workWouldBeLost() const;
    // Thumbnails of the selection page's folder are being made.
    bool isBusy() const { return m_busy; }
    bool isJobRunning() const { return m_jobRunning; }
    const std::string& manualPath() const { return m_pdfFileName; }
    MessageSink& messageSink() const { return *m_sink; }

    // The page refresh, after every page change and when the wizard starts:
    // the page set is written (pages read it), the view shows the page, and
    // the input mode follows the page.
    void refreshPage();
    WizardButtons buttons() const;

    void next();
    void back();
    void selectAll();
    void openManual();
    void onAccelerator(WizardAccelerator accelerator, bool foreground);
    // A private message from a page (WM_QL_...).
    void onMessage(int message, int param);
    // The wizard is shown: what the start-up found that the user must know
    // is said, once.
    void onShown();
    // The wizard is closing: false while a run goes on (the window stays),
    // and when edited pictures would be lost and the user chose to stay;
    // otherwise the questions and editors in front are dismissed and the
    // work folders and the temporary files are emptied.
    bool close();
    // The program is asked to end (the desktop logs out, Ctrl+C in a
    // terminal): as Exit, without asking; a run stops after its current
    // picture and the wizard closes once it has.
    void end();

private:
    bool nextFromSelection();
    bool nextFromDestination();
    bool confirmLoss(const char* question) const;
    void onFolderChanging();
    void onKeyCommand(int code);
    void refreshButtons();
    bool entersPage() const;
    bool editorInFront() const;
    void cleanUp(bool withTemporaryFiles);
    void readSettings();
    void writePageSet() const;
    void showError(const char* caption, const std::string& text) const;
    template <typename Job>
    auto runJob(Job job);

    const SettingsFile& m_file;
    WizardView& m_view;
    WizardStartup m_startup;
    WizardSettings m_settings;
    PictureSelection* m_selection = nullptr;
    WizardJobs m_noJobs;
    WizardJobs* m_jobs = &m_noJobs;
    MessageSink* m_sink = nullptr;
    VolumeLister m_volumes = MountedVolumes;

    std::string m_pdfFileName;
    int m_convertCount = 0;
    int m_convertedCount = 0;
    std::vector<std::string> m_workNames;
    bool m_editsUnsaved = false;
    bool m_ending = false;
    bool m_shown = false;
    int m_menuNo = 0;
    int m_formerNo = 0;
    bool m_busy = false;
    bool m_allSelected = false;
    bool m_selectAllGuard = false;
    bool m_jobRunning = false;
};
