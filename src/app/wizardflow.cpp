#include "app/wizardflow.h"

#include <chrono>
#include <thread>

#include "app/cardlayout.h"
#include "app/inputmode.h"
#include "app/pictureselection.h"
#include "app/settingsfile.h"
#include "app/wizardmessagecodes.h"
#include "util/fileutil.h"
#include "util/messagesink.h"
#include "util/pathutil.h"

namespace {

bool IsPage(int page)
{
    return page >= 0 && page < WizardFlow::PageCount;
}

int InputModeFor(int page)
{
    switch (page) {
        case WizardFlow::SelectionPage:
            return kInputModeSelection;
        case WizardFlow::DestinationPage:
            return kInputModeDestination;
        default:
            return kInputModePage;
    }
}

// The pause after emptying the work folders, before the wizard goes on.
void PauseAfterCleanUp()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

}  // namespace

WizardFlow::WizardFlow(const AppLocations& locations, const SettingsFile& settings,
                       WizardView& view)
    : m_file(settings), m_view(view), m_startup(locations)
{
    SetInputMode(kInputModePage);
    m_startup.initialise(m_file);
    m_settings = m_startup.settings();
    m_pdfFileName = m_startup.manualPath();
}

// A run lets pending events through between pictures; until it ends, the
// input mode says so and the flow ignores what would move a page or clean
// up under it.
template <typename Job>
auto WizardFlow::runJob(Job job)
{
    SetInputMode(kInputModeJob);
    m_jobRunning = true;
    auto result = job();
    m_jobRunning = false;
    return result;
}

void WizardFlow::refreshPage()
{
    if (!IsPage(m_menuNo))
        m_view.requestClose();
    m_pdfFileName = m_startup.manualPath();
    writePageSet();
    m_view.showPage(buttons(), entersPage());
    SetInputMode(InputModeFor(m_menuNo));
}

WizardButtons WizardFlow::buttons() const
{
    WizardButtons buttons;
    buttons.helpEnabled = m_startup.pdfCheck() != 0;
    buttons.selectAllShown = m_menuNo == SelectionPage;
    buttons.selectAllClears = m_allSelected;
    buttons.backEnabled = m_menuNo != SelectionPage;
    buttons.nextShown = m_menuNo != CompletionPage;
    buttons.nextSaves = m_menuNo == DestinationPage;
    buttons.focusExit = m_menuNo == CompletionPage;
    return buttons;
}

void WizardFlow::refreshButtons()
{
    m_view.showButtons(buttons());
    writePageSet();
}

// The method page rebuilds its list only while a conversion is in hand; the
// screen preview, destination and completion pages refresh every time.
bool WizardFlow::entersPage() const
{
    return (m_menuNo == MethodPage && m_convertCount > 0) || m_menuNo == PreviewPage ||
           m_menuNo == DestinationPage || m_menuNo == CompletionPage;
}

bool WizardFlow::editorInFront() const
{
    return GetInputMode() == kInputModeEditor;
}

void WizardFlow::next()
{
    if (m_jobRunning)
        return;
    if (m_menuNo == SelectionPage && !nextFromSelection())
        return;
    if (m_menuNo == DestinationPage && !nextFromDestination())
        return;
    if (m_menuNo < CompletionPage) {
        m_formerNo = m_menuNo;
        ++m_menuNo;
        refreshPage();
    }
}

// Counts the selection and converts it; false when nothing is selected. The
// wizard moves on also when nothing was converted.
bool WizardFlow::nextFromSelection()
{
    const int pictures = m_selection->pictureCount();
    const int selected = pictures == 0 ? 0 : m_selection->selectedCount();
    if (selected > 0 && selected <= pictures) {
        m_convertCount = selected;
        writePageSet();
    }
    if (selected == 0) {
        showError(" ファイルの選択確認 ",
                  "ファイルが選択されていないか、または、ファイルの認識ができません。　　");
        return false;
    }
    m_busy = false;
    m_selection->clearFocusMarks();
    std::vector<std::string> paths;
    for (int index = m_selection->nextSelected(-1); index != -1;
         index = m_selection->nextSelected(index)) {
        std::string path;
        if (m_selection->picturePath(index, path))
            paths.push_back(path);
    }
    const ConversionResult result = runJob([&] { return m_jobs->convert(paths); });
    m_convertedCount = result.converted;
    if (result.inportDirName)
        m_settings.inportDirName = *result.inportDirName;
    return true;
}

// Tests the destination's free space, asks what the destination raises,
// and saves; false when the space test fails or the user stays. A failed
// save returns the user to the preview page, from where the wizard moves on
// to the destination page again.
bool WizardFlow::nextFromDestination()
{
    readSettings();
    if (!CheckSaveSpace(m_file, m_volumes(), *m_sink) || !m_jobs->prepareSave(m_convertedCount))
        return false;
    const int saved = runJob([&] { return m_jobs->save(m_convertedCount, m_convertCount); });
    if (saved == 0) {
        m_formerNo = DestinationPage;
        m_menuNo = PreviewPage;
        showError(" ファイルの再確認 ",
                  "選択されたファイルが認識できないか、\nまたは、ファイル名の変更が必要なファイル"
                  "が存在します。　　");
    }
    return true;
}

void WizardFlow::back()
{
    if (m_jobRunning)
        return;
    if (m_menuNo == MethodPage) {
        cleanUp(false);
        PauseAfterCleanUp();
    }
    if (m_menuNo == SelectionPage)
        return;
    m_formerNo = m_menuNo;
    --m_menuNo;
    refreshPage();
    m_view.focusNext();
}

void WizardFlow::selectAll()
{
    if (m_jobRunning || m_menuNo != SelectionPage)
        return;
    if (m_selection->pictureCount() == 0) {
        showError(" ファイルの選択確認 ",
                  "イメージファイルが存在しないか、または、ファイルの認識ができません。　　");
        return;
    }
    if (m_selectAllGuard)
        return;
    m_selectAllGuard = true;
    m_allSelected = !m_allSelected;
    m_selection->selectAll(m_allSelected);
    refreshButtons();
    m_selectAllGuard = false;
}

void WizardFlow::openManual()
{
    if (m_startup.pdfCheck() == 0)
        return;
    if (m_view.openManual(m_pdfFileName))
        return;
    showError(" 取り扱い説明書を表示できません",
              "ＰＤＦ書類をご覧いただくには、アクロバットリーダーが必要となります。　　");
}

// Alt+N, Alt+B and Alt+A act only from the wizard in front and never while
// an editor is open or has just closed with OK; Alt+H also from an editor.
void WizardFlow::onAccelerator(WizardAccelerator accelerator, bool foreground)
{
    const bool pageKeys = foreground && !editorInFront();
    switch (accelerator) {
        case WizardAccelerator::Next:
            if (pageKeys && m_menuNo < DestinationPage)
                next();
            break;
        case WizardAccelerator::Back:
            if (pageKeys && m_menuNo > SelectionPage)
                back();
            break;
        case WizardAccelerator::SelectAll:
            if (pageKeys && m_menuNo == SelectionPage)
                selectAll();
            break;
        case WizardAccelerator::Help:
            if (foreground || editorInFront())
                openManual();
            break;
    }
}

void WizardFlow::onMessage(int message, int param)
{
    if (m_jobRunning)
        return;
    switch (message) {
        case WM_QL_EXPAND_STATE:
            onExpandState(param);
            break;
        case WM_QL_FOLDER_CHANGING:
            onFolderChanging();
            break;
        case WM_QL_ITEM_OPEN:
            if (!m_busy && m_menuNo == SelectionPage)
                next();
            break;
        case WM_QL_KEY_COMMAND:
            onKeyCommand(param);
            break;
        default:
            break;
    }
}

void WizardFlow::onExpandState(int state)
{
    m_view.enableNextAndSelectAll(state == 0);
    m_busy = state != 0;
}

void WizardFlow::onFolderChanging()
{
    m_allSelected = false;
    refreshButtons();
}

void WizardFlow::onKeyCommand(int code)
{
    switch (code) {
        case QL_KEY_HELP:
            openManual();
            break;
        case QL_KEY_SELECT_ALL:
            if (!m_busy)
                selectAll();
            break;
        case QL_KEY_BACK:
            if (!editorInFront())
                back();
            break;
        case QL_KEY_NEXT:
            if (!m_busy)
                next();
            break;
        default:
            break;
    }
}

bool WizardFlow::close()
{
    if (m_jobRunning)
        return false;
    cleanUp(true);
    PauseAfterCleanUp();
    return true;
}

// Empties the work folders of the conversion in hand (the folders stay)
// and, with the temporary files, the files directly in the temporary folder.
void WizardFlow::cleanUp(bool withTemporaryFiles)
{
    const std::string temporary = m_settings.tmpDirName;
    if (withTemporaryFiles && !temporary.empty() && IsDirectory(temporary))
        DeleteFilesIn(JoinPath(temporary, "*"));
    readSettings();
    if (m_convertCount == 0)
        return;
    m_view.showWaitCursor(true);
    const WizardSettings& s = m_settings;
    for (const std::string* folder : {&s.reSizeDirName, &s.fullSizeDirName, &s.viewReSizeDirName,
                                      &s.viewFullSizeDirName, &s.editDirName}) {
        if (!folder->empty() && IsDirectory(*folder))
            DeleteTree(JoinPath(*folder, "*"));
    }
    m_view.showWaitCursor(false);
    m_convertCount = 0;
    writePageSet();
}

void WizardFlow::readSettings()
{
    m_startup.readSettings(m_file);
    m_settings = m_startup.settings();
}

void WizardFlow::writePageSet() const
{
    m_file.writeString(Setting::PDFFileName, m_pdfFileName);
    m_file.writeInt(Setting::MenuNo, m_menuNo);
    m_file.writeInt(Setting::FormerNo, m_formerNo);
    m_file.writeString(Setting::InportDirName, m_settings.inportDirName);
    m_file.writeInt(Setting::ConvertCount, m_convertCount);
    if (m_convertCount == 0)
        m_file.writeInt(Setting::PreviewCount, 0);
}

void WizardFlow::showError(const char* caption, const char* text) const
{
    m_sink->show({caption, text, MessageIcon::Error, MessageButtons::Ok});
}
