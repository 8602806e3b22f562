#include "app/wizardflow.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <thread>

#include "app/cardlayout.h"
#include "app/inputmode.h"
#include "app/pictureselection.h"
#include "app/savejob.h"
#include "app/settingsfile.h"
#include "app/wizardmessagecodes.h"
#include "app/workfolders.h"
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

// Names shown in the message on pictures a conversion left out; the rest
// are counted.
constexpr std::size_t kLeftOutNamesShown = 10;

// The pictures a conversion could not read, by name.
Message LeftOutMessage(const std::vector<std::string>& paths)
{
    std::string text =
        "次の " + std::to_string(paths.size()) +
        " 個のファイルは画像として読み込めなかったため、変換されませんでした。　　\n";
    for (std::size_t i = 0; i < paths.size() && i < kLeftOutNamesShown; ++i)
        text += "\n" + paths[i].substr(PathFileName(paths[i]));
    if (paths.size() > kLeftOutNamesShown)
        text += "\nほか " + std::to_string(paths.size() - kLeftOutNamesShown) + " 個";
    return {" 画像の変換 ", text, MessageIcon::Warning, MessageButtons::Ok};
}

// The pause after emptying the work folders, before the wizard goes on.
void PauseAfterCleanUp()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

constexpr const char* kLossCaption = " 編集した画像の確認 ";
constexpr const char* kBackLosesEdits =
    "編集または合成した画像は、まだ保存されていません。\n"
    "前の画面に戻ると、編集した内容は失われます。\n\n"
    "戻りますか？　　";
constexpr const char* kCloseLosesEdits =
    "編集または合成した画像は、まだ保存されていません。\n"
    "終了すると、編集した内容は失われます。\n\n"
    "終了しますか？　　";

// Empties the files directly in the temporary folder (not its folders).
void DeleteTemporaryFiles(const std::string& temporary)
{
    if (!temporary.empty() && IsDirectory(temporary))
        DeleteFilesIn(JoinPath(temporary, "*"));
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
    // Whatever a run that was killed left in the work folders goes now:
    // this is the only instance running.
    EmptyWorkFolders(m_file);
    DeleteTemporaryFiles(m_settings.tmpDirName);
}

// A run lets pending events through between pictures; until it ends, the
// input mode says so and the flow ignores what would move a page or clean
// up under it.
template <typename Job>
auto WizardFlow::runJob(Job job)
{
    SetInputMode(kInputModeJob);
    m_jobRunning = true;
    // The thumbnails still being made wait: the run has the machine.
    if (m_selection)
        m_selection->holdThumbnails(true);
    auto result = job();
    if (m_selection)
        m_selection->holdThumbnails(false);
    m_jobRunning = false;
    if (m_ending)
        m_view.requestClose();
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
    m_workNames.clear();
    std::copy_if(result.workNames.begin(), result.workNames.end(), std::back_inserter(m_workNames),
                 [](const std::string& name) { return !name.empty(); });
    m_editsUnsaved = false;
    if (result.inportDirName)
        m_settings.inportDirName = *result.inportDirName;
    if (!result.leftOut.empty())
        m_sink->show(LeftOutMessage(result.leftOut));
    return true;
}

// Tests the destination's free space and that it takes files, asks what the
// destination raises, and saves the pictures of the conversion in hand;
// false when a test fails or the user stays. A failed save returns the user
// to the preview page, from where the wizard moves on to the destination
// page again; where the save refused its folder it has said why, and nothing
// is added.
bool WizardFlow::nextFromDestination()
{
    readSettings();
    if (!CheckSaveSpace(m_file, m_volumes(), *m_sink) ||
        !CheckDestinationWritable(m_file, *m_sink) || !m_jobs->prepareSave(m_workNames))
        return false;
    const SaveResult saved = runJob([&] { return m_jobs->save(m_workNames, m_convertCount); });
    if (saved == SaveResult::Saved) {
        m_editsUnsaved = false;
        return true;
    }
    m_formerNo = DestinationPage;
    m_menuNo = PreviewPage;
    if (saved == SaveResult::NothingSaved)
        showError(" ファイルの再確認 ",
                  "選択されたファイルが認識できないか、\nまたは、ファイル名の変更が必要なファイル"
                  "が存在します。　　");
    return true;
}

void WizardFlow::back()
{
    if (m_jobRunning)
        return;
    if (m_menuNo == MethodPage) {
        if (!confirmLoss(kBackLosesEdits))
            return;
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

// Without a program for PDF files the user is told where the manual is, to
// open it some other way.
void WizardFlow::openManual()
{
    if (m_startup.pdfCheck() == 0)
        return;
    if (m_view.openManual(m_pdfFileName))
        return;
    showError(" 取り扱い説明書を表示できません",
              "ＰＤＦ書類を表示するプログラムがインストールされていません。　　\n\n"
              "取り扱い説明書のファイル：\n" +
                  m_pdfFileName);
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

// Whether thumbnails are being made is kept also while a run goes on, so
// that the state is right when it ends (the end of the thumbnails moves the
// focus to Next, unless a run has the wizard); every other message waits
// for no run. Next, select-all and their keys work while thumbnails are made: the
// thumbnails wait while the conversion runs.
void WizardFlow::onMessage(int message, int param)
{
    if (message == WM_QL_EXPAND_STATE) {
        m_busy = param != 0;
        if (!m_busy && !m_jobRunning)
            m_view.focusNext();
        return;
    }
    if (m_jobRunning)
        return;
    switch (message) {
        case WM_QL_FOLDER_CHANGING:
            onFolderChanging();
            break;
        case WM_QL_ITEM_OPEN:
            if (m_menuNo == SelectionPage)
                next();
            break;
        case WM_QL_KEY_COMMAND:
            onKeyCommand(param);
            break;
        case WM_QL_PICTURE_EDITED:
            m_editsUnsaved = true;
            break;
        default:
            break;
    }
}

void WizardFlow::onShown()
{
    if (m_shown)
        return;
    m_shown = true;
    const std::string& aside = m_startup.settingsSetAside();
    if (!aside.empty())
        m_sink->show({" 設定ファイルの確認 ",
                      "設定ファイルを読み込めなかったため、別の名前で保管して、\n"
                      "新しい設定で始めます。　　\n\n"
                      "保管したファイル：\n" +
                          aside,
                      MessageIcon::Warning, MessageButtons::Ok});
}

bool WizardFlow::workWouldBeLost() const
{
    return m_editsUnsaved || editorInFront();
}

// True when nothing would be lost, or the user chose to go on all the same.
bool WizardFlow::confirmLoss(const char* question) const
{
    if (!workWouldBeLost())
        return true;
    return m_sink->show({kLossCaption, question, MessageIcon::Warning, MessageButtons::YesNo}) ==
           MessageAnswer::Yes;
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
            selectAll();
            break;
        case QL_KEY_BACK:
            if (!editorInFront())
                back();
            break;
        case QL_KEY_NEXT:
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
    // An end asked for while the question was open closes all the same.
    if (!m_ending && !confirmLoss(kCloseLosesEdits) && !m_ending)
        return false;
    m_view.closeDialogs();
    cleanUp(true);
    PauseAfterCleanUp();
    return true;
}

void WizardFlow::end()
{
    m_ending = true;
    m_view.closeDialogs();
    if (m_jobRunning)
        m_jobs->cancel();
    else
        m_view.requestClose();
}

// Empties the work folders of the conversion in hand (the folders stay)
// and, with the temporary files, the files directly in the temporary folder.
void WizardFlow::cleanUp(bool withTemporaryFiles)
{
    if (withTemporaryFiles)
        DeleteTemporaryFiles(m_settings.tmpDirName);
    readSettings();
    if (m_convertCount == 0)
        return;
    m_view.showWaitCursor(true);
    EmptyWorkFolders(m_file);
    m_view.showWaitCursor(false);
    m_convertCount = 0;
    m_workNames.clear();
    m_editsUnsaved = false;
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

// Once the program is asked to end, nothing more is said.
void WizardFlow::showError(const char* caption, const std::string& text) const
{
    if (!m_ending)
        m_sink->show({caption, text, MessageIcon::Error, MessageButtons::Ok});
}
