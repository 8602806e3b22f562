/*
 * Drives the wizard by one page number, m_menuNo, from 0 (selection) to 5 (the closing page).
 * OnNext and OnBack change the number, and RefreshPage then brings the pictures, the buttons, the
 * visible page and the settings file into line with it. Leaving page 0 forwards converts the
 * selected pictures, and leaving page 4 forwards saves them. m_convertCount is above 0 while a
 * conversion is in hand, until CleanUp empties the work folders and sets it back to 0. Buttons,
 * accelerators and WizardMessage events lead to the same handlers, each route with conditions of
 * its own.
 */
#include "app/cqldlg.h"

#include "app/cardlayout.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QThread>

#include "app/caboutdlg.h"
#include "app/cqlplaceholderpage.h"
#include "app/inputmode.h"
#include "app/settingsfile.h"
#include "app/wizardjobs.h"
#include "app/wizardmessage.h"
#include "controls/ctransparentimage.h"
#include "controls/skins.h"
#include "pages/cql_completedlg.h"
#include "platform/desktopopener.h"
#include "platform/qtmessagesink.h"
#include "platform/volumes.h"
#include "util/fileutil.h"
#include "util/pathutil.h"

namespace {

// The bands fill the height: the header takes the first 47 pixels, the pages have the 413 down to
// 460, and the footer ends at 460 + 49 = 509.
constexpr int kWizardWidth = 716;
constexpr int kWizardHeight = 509;
constexpr int kHeaderHeight = 47;
constexpr int kFooterTop = 460;
constexpr int kFooterHeight = 49;
constexpr int kFooterPicture = 138;
constexpr int kAboutCommand = 16;

// The header picture of each page.
constexpr int kHeaderPictures[CQLDlg::PageCount] = {137, 139, 265, 276, 141, 144};

const QString kNextText = QStringLiteral("次へ(&N) >");
const QString kSaveText = QStringLiteral("保存");
const QString kSelectAllText = QStringLiteral("すべて選択(&A)");
const QString kSelectNoneText = QStringLiteral("すべて解除(&A)");

// The plain letter keys each page forwards to the wizard.
QHash<int, int> pageKeys(int page)
{
    // The values are the codes that OnKeyCommand takes. Page 0 has nothing to go back to, and page
    // 4 leaves out N, because Next saves there; Alt+N stops short of page 4 as well.
    switch (page) {
        case 0:
            return {
                {Qt::Key_H, QL_KEY_HELP}, {Qt::Key_A, QL_KEY_SELECT_ALL}, {Qt::Key_N, QL_KEY_NEXT}};
        case 4:
            return {{Qt::Key_B, QL_KEY_BACK}, {Qt::Key_H, QL_KEY_HELP}};
        default:
            return {{Qt::Key_B, QL_KEY_BACK}, {Qt::Key_H, QL_KEY_HELP}, {Qt::Key_N, QL_KEY_NEXT}};
    }
}

void paintBehind(QPushButton* button, const QColor& colour)
{
    QPalette palette = button->palette();
    palette.setColor(QPalette::Window, colour);
    button->setPalette(palette);
}

}  // namespace

// The order matters. The startup data is read before the window is built, since RefreshButtons
// needs the manual's path and m_pdfCheck. buildWindow makes the placeholder, whose position
// installPage reads, and the buttons that RefreshPage sets. Messages are let in last, when their
// handlers have buttons and a selection page to work on.
CQLDlg::CQLDlg(const AppLocations& locations, QWidget* parent)
    : QDialog(parent),
      m_startup(locations),
      m_ownSink(std::make_unique<QtMessageSink>(this)),
      m_sink(m_ownSink.get()),
      m_ownJobs(std::make_unique<WizardJobs>()),
      m_jobs(m_ownJobs.get())
{
    SetInputMode(0);
    m_startup.initialise(SettingsFile::program());
    m_pdfCheck = m_startup.pdfCheck();

    buildWindow();
    bindAccelerators();
    createPages();
    RefreshPage();
    WizardMessage::setReceiver(this);
}

// The first time it is shown, the wizard is placed and given its focus.
void CQLDlg::showEvent(QShowEvent* event)
{
    // Later show events, as after minimising, leave the wizard where the user put it. The move
    // comes before QDialog::showEvent, which places a dialog by itself only if it has not been
    // moved.
    if (!m_shownBefore) {
        m_shownBefore = true;
        centreOnScreen();
        focusFirstControl();
    }
    QDialog::showEvent(event);
}

// Centred on the screen under the pointer; a screen smaller than the wizard
// shows its top-left corner, title bar included.
void CQLDlg::centreOnScreen()
{
    const QScreen* under = QGuiApplication::screenAt(QCursor::pos());
    const QRect area = (under ? under : screen())->availableGeometry();
    QRect placed(QPoint(), size());
    placed.moveCenter(area.center());
    // On a free area of 1920 x 1080 at the origin this gives (602, 285). On one 640 wide the
    // centred left edge would be -38, and the maximum brings it back to 0.
    move(std::max(placed.left(), area.left()), std::max(placed.top(), area.top()));
}

// The focus starts where a person starts: the page's first control, else
// Next; its ring shows from the start.
void CQLDlg::focusFirstControl()
{
    QWidget* first = m_next;
    CQLPage* page = m_pages.at(static_cast<std::size_t>(m_menuNo));
    // The focus chain is a ring through the whole window, so the walk ends at the first widget
    // that is not inside the page. isVisibleTo is asked rather than isVisible, as the wizard
    // itself may not count as visible yet.
    for (QWidget* widget = page->nextInFocusChain(); widget != page && page->isAncestorOf(widget);
         widget = widget->nextInFocusChain()) {
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() &&
            widget->isVisibleTo(page)) {
            first = widget;
            break;
        }
    }
    setAttribute(Qt::WA_KeyboardFocusChange);
    first->setFocus(Qt::TabFocusReason);
}

CQLDlg::~CQLDlg() = default;

void CQLDlg::setMessageSink(MessageSink* sink)
{
    // A null pointer brings back the wizard's own sink. A sink passed in is not owned and must
    // outlive its use here; setJobs works by the same rule.
    m_sink = sink ? sink : m_ownSink.get();
}

void CQLDlg::setJobs(WizardJobs* jobs)
{
    m_jobs = jobs ? jobs : m_ownJobs.get();
}

void CQLDlg::setPage(int index, CQLPage* page)
{
    // Indexes 1 to 5 are taken. Page 0 has to go through setSelectionPage, which also sets
    // m_selection; a page refused here is neither kept nor deleted.
    if (index <= 0 || index >= PageCount)
        return;
    replacePage(index, page);
}

void CQLDlg::setSelectionPage(CQLSelectionPage* page)
{
    // m_selection and slot 0 must name the same object, because installPage deletes the page that
    // was in the slot.
    m_selection = page;
    replacePage(0, page);
}

void CQLDlg::replacePage(int index, CQLPage* page)
{
    installPage(index, page);
    // installPage leaves the new page hidden, so one that replaces the current page needs a
    // refresh to be seen.
    if (index == m_menuNo)
        RefreshPage();
}

QPushButton* CQLDlg::button(Button id) const
{
    switch (id) {
        case Help:
            return m_help;
        case Back:
            return m_back;
        case Next:
            return m_next;
        case Exit:
            return m_exit;
        case SelectAll:
            return m_selectAll;
    }
    return nullptr;
}

void CQLDlg::buildWindow()
{
    setWindowTitle(QStringLiteral(" Quillane "));
    // A main window of its own (taskbar, Alt+Tab), of fixed size.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(QPixmap::fromImage(Skins::picture(128))));
    setFont(Skins::font());
    setFixedSize(kWizardWidth, kWizardHeight);

    m_header = new CTransparentImage(this);
    m_header->setGeometry(0, 0, kWizardWidth, kHeaderHeight);
    // Never shown: it marks the place of the pages and their level in the stack. It is made before
    // the footer and the buttons, so a page put under it also lies under them.
    m_placeholder = new QWidget(this);
    m_placeholder->setGeometry(0, kHeaderHeight, CQLPage::Width, CQLPage::Height);
    m_placeholder->hide();
    m_footer = new CTransparentImage(this);
    m_footer->setGeometry(0, kFooterTop, kWizardWidth, kFooterHeight);
    buildButtons();

    // The window manager offers no menu of the program's own: the About box
    // is in the wizard's context menu (right click, or the menu key).
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        QAction* about = menu.addAction(QStringLiteral("バージョン情報(&A)..."));
        about->setData(kAboutCommand);
        if (menu.exec(mapToGlobal(at)) == about)
            OnAbout();
    });
}

void CQLDlg::buildButtons()
{
    const auto makeButton = [this](Button id, const QString& text, int x, int width) {
        auto* button = new QPushButton(this);
        button->setObjectName(QStringLiteral("button%1").arg(id));
        button->setAutoDefault(false);
        // The buttons stand at 460 + 11 = 471 and end at 499, ten pixels above the window's edge.
        // Exit reaches 604 + 100 = 704, which leaves the same 12 pixels at the right as Help has
        // at the left.
        button->setGeometry(x, kFooterTop + 11, width, 28);
        setButtonText(button, text);
        return button;
    };
    m_help = makeButton(Help, QStringLiteral("ヘルプ(&H)"), 12, 96);
    m_selectAll = makeButton(SelectAll, kSelectAllText, 114, 116);
    m_back = makeButton(Back, QStringLiteral("< 戻る(&B)"), 392, 100);
    m_next = makeButton(Next, kNextText, 498, 100);
    m_exit = makeButton(Exit, QStringLiteral("終了"), 604, 100);
    paintBehind(m_help, QColor(0xEE, 0xF1, 0xF4));
    paintBehind(m_selectAll, QColor(0xEE, 0xF1, 0xF4));
    paintBehind(m_back, QColor(0xDB, 0xDC, 0xE0));

    connect(m_next, &QPushButton::clicked, this, &CQLDlg::OnNext);
    connect(m_back, &QPushButton::clicked, this, &CQLDlg::OnBack);
    connect(m_selectAll, &QPushButton::clicked, this, &CQLDlg::OnSelectAll);
    connect(m_help, &QPushButton::clicked, this, &CQLDlg::OpenManual);
    connect(m_exit, &QPushButton::clicked, this, &CQLDlg::RequestClose);
}

// The button texts keep their "&" marks, underlined; the keys themselves are
// the wizard's accelerators, which have conditions of their own.
void CQLDlg::setButtonText(QPushButton* button, const QString& text)
{
    button->setText(text);
    // setText takes a shortcut from the "&" each time, so it has to be cleared after every change
    // of text. Otherwise Alt+N would belong to both the button and the accelerator, and Qt reports
    // such a key as ambiguous instead of activating either.
    button->setShortcut(QKeySequence());
}

QShortcut* CQLDlg::accelerator(const QKeySequence& keys)
{
    auto* shortcut = new QShortcut(keys, this);
    shortcut->setContext(Qt::ApplicationShortcut);
    return shortcut;
}

// The page accelerators work in every window of the program, editors
// included, and decide by the wizard's state; Ctrl+A, Ctrl+Shift+A and
// Ctrl+H are taken by the wizard and do nothing.
void CQLDlg::bindAccelerators()
{
    connect(accelerator(QKeySequence(Qt::ALT | Qt::Key_N)), &QShortcut::activated, this, [this] {
        // Pages 0 to 3 only: on page 4 OnNext would save, and page 5 has no next page.
        if (isForeground() && !editorInFront() && m_menuNo < 4)
            OnNext();
    });
    connect(accelerator(QKeySequence(Qt::ALT | Qt::Key_B)), &QShortcut::activated, this, [this] {
        if (isForeground() && !editorInFront() && m_menuNo > 0)
            OnBack();
    });
    connect(accelerator(QKeySequence(Qt::ALT | Qt::Key_A)), &QShortcut::activated, this, [this] {
        if (isForeground() && !editorInFront() && m_menuNo == 0)
            OnSelectAll();
    });
    connect(accelerator(QKeySequence(Qt::ALT | Qt::Key_H)), &QShortcut::activated, this, [this] {
        // Unlike the other page keys, help is also open to the user while an editor is in front.
        if (isForeground() || editorInFront())
            OpenManual();
    });
    connect(accelerator(QKeySequence(Qt::CTRL | Qt::Key_Q)), &QShortcut::activated, this,
            &CQLDlg::RequestClose);
    // Made without accelerator(), these keep the default window context and have no handler: the
    // key is used up in the wizard's window instead of reaching the widget with the focus.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::Key_A), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A),
          QKeySequence(Qt::CTRL | Qt::Key_H)})
        new QShortcut(keys, this);
}

bool CQLDlg::isForeground() const
{
    return isActiveWindow();
}

bool CQLDlg::editorInFront() const
{
    return GetInputMode() == kInputModeEditor;
}

void CQLDlg::createPages()
{
    auto* selection = new CQLPlaceholderPage(pageKeys(0));
    m_selection = selection;
    installPage(0, selection);
    for (int index = 1; index < 5; ++index)
        installPage(index, new CQLPlaceholderPage(pageKeys(index)));
    installPage(5, new CQL_CompleteDlg);
}

void CQLDlg::installPage(int index, CQLPage* page)
{
    CQLPage*& slot = m_pages.at(static_cast<std::size_t>(index));
    // The old page is deleted at once, so no pointer to it may be used afterwards. The new one
    // becomes the wizard's child, and with that its property, and stays hidden until
    // ShowCurrentPage.
    delete slot;
    slot = page;
    page->setParent(this);
    page->move(m_placeholder->pos());
    page->hide();
}

void CQLDlg::RefreshPage()
{
    // RequestClose only queues the close, so the steps below still run with the bad number; those
    // that use it as an index test the range themselves.
    if (m_menuNo < 0 || m_menuNo >= PageCount)
        RequestClose();
    // Painting is held back until the last step, so that the new header is not seen above the old
    // page.
    setUpdatesEnabled(false);
    RefreshPictures();
    RefreshButtons();
    EnterPage();
    ShowCurrentPage();
    setUpdatesEnabled(true);
    writePageSet();
}

void CQLDlg::RefreshPictures()
{
    if (m_menuNo >= 0 && m_menuNo < PageCount)
        m_header->setPicture(
            Skins::picture(kHeaderPictures[m_menuNo], QSize(kWizardWidth, kHeaderHeight)));
    m_footer->setPicture(Skins::picture(kFooterPicture, QSize(kWizardWidth, kFooterHeight)));
}

void CQLDlg::RefreshButtons()
{
    m_pdfFileName = m_startup.manualPath();
    // This turns only the button off. The H key and Alt+H still arrive at OpenManual, which tests
    // m_pdfCheck again.
    if (m_pdfCheck == 0)
        m_help->setEnabled(false);

    if (m_menuNo == 0) {
        setButtonText(m_selectAll, m_allSelected ? kSelectNoneText : kSelectAllText);
        m_selectAll->show();
    } else {
        m_selectAll->hide();
    }
    m_back->setEnabled(m_menuNo != 0);

    if (m_menuNo == 5) {
        m_next->setEnabled(false);
        m_next->hide();
        // Next has just been hidden and cannot keep the focus; Exit is what remains to be pressed
        // on the last page.
        m_exit->setFocus();
    } else {
        m_next->setEnabled(true);
        m_next->show();
        setButtonText(m_next, m_menuNo == 4 ? kSaveText : kNextText);
    }
    // OnSelectAll and OnFolderChanging call this method without RefreshPage, so the state is
    // written here as well.
    writePageSet();
}

// The method page rebuilds its list only while a conversion is in hand; the
// screen preview and destination pages refresh every time.
void CQLDlg::EnterPage()
{
    if (m_menuNo == 1 && m_convertCount > 0)
        m_pages[1]->enterPage();
    else if (m_menuNo == 3 || m_menuNo == 4)
        m_pages.at(static_cast<std::size_t>(m_menuNo))->enterPage();
}

void CQLDlg::ShowCurrentPage()
{
    for (CQLPage* page : m_pages)
        page->hide();
    // Page 0 sets mode 1, page 4 sets mode 4 and the other pages set 0. This happens before the
    // range test, so a bad page number gives 0 too.
    SetInputMode(m_menuNo == 0 ? 1 : m_menuNo == 4 ? 4 : 0);
    if (m_menuNo < 0 || m_menuNo >= PageCount)
        return;
    CQLPage* page = m_pages.at(static_cast<std::size_t>(m_menuNo));
    page->move(m_placeholder->pos());
    // setParent puts a page on top of its siblings; from there it could cover the footer and the
    // buttons. Under the placeholder it is below both.
    page->stackUnder(m_placeholder);
    page->show();
    activateWindow();
    page->update();
}

void CQLDlg::writePageSet() const
{
    const SettingsFile& settings = SettingsFile::program();
    settings.writeString(Setting::PDFFileName, m_pdfFileName);
    settings.writeInt(Setting::MenuNo, m_menuNo);
    settings.writeInt(Setting::FormerNo, m_formerNo);
    settings.writeString(Setting::InportDirName, m_startup.settings().inportDirName);
    settings.writeInt(Setting::ConvertCount, m_convertCount);
    // PreviewCount is only ever set back here: while pictures are in hand the value in the file is
    // left alone.
    if (m_convertCount == 0)
        settings.writeInt(Setting::PreviewCount, 0);
}

void CQLDlg::readSettings()
{
    m_startup.readSettings(SettingsFile::program());
}

void CQLDlg::showError(const char* caption, const char* text)
{
    m_sink->show({caption, text, MessageIcon::Error, MessageButtons::Ok});
}

// Each leaving step may refuse, and then the page stays. A good save goes from 4 to 5. After a
// failed one NextFromDestination has set m_menuNo to 3 and still returns true, so the increment
// leads to 4 again, with m_formerNo at 3.
void CQLDlg::OnNext()
{
    if (m_menuNo == 0 && !NextFromSelection())
        return;
    if (m_menuNo == 4 && !NextFromDestination())
        return;
    if (m_menuNo < 5) {
        m_formerNo = m_menuNo;
        ++m_menuNo;
        RefreshPage();
    }
}

// Counts the selection and converts it; false when nothing is selected.
bool CQLDlg::NextFromSelection()
{
    const int pictures = m_selection->pictureCount();
    // An empty list counts as nothing selected, without asking the page.
    const int selected = pictures == 0 ? 0 : m_selection->selectedCount();
    if (selected > 0 && selected <= pictures) {
        // This is the number of pictures selected, written to the settings file before the
        // conversion starts. m_convertedCount below is what convert() returned, and that is the
        // number handed to save().
        m_convertCount = selected;
        writePageSet();
    }
    if (selected == 0) {
        showError(" ファイルの選択確認 ",
                  "ファイルが選択されていないか、または、ファイルの認識ができません。　　");
        return false;
    }
    m_busy = false;
    m_selection->clearFocus();
    std::vector<std::string> paths;
    // The search starts after index -1 and ends when -1 comes back. A picture whose path cannot be
    // had is left out of the list, so fewer paths than m_convertCount may go to convert().
    for (int index = m_selection->nextSelected(-1); index != -1;
         index = m_selection->nextSelected(index)) {
        std::string path;
        if (m_selection->picturePath(index, path))
            paths.push_back(path);
    }
    m_convertedCount = m_jobs->convert(paths);
    return true;
}

// Tests the destination's free space and saves; false when the space test
// fails. A failed save returns the user to the preview page, from where the
// wizard moves on to the destination page again.
bool CQLDlg::NextFromDestination()
{
    // The settings are read again first, so that changes written to the file since the last
    // reading apply to the save.
    readSettings();
    if (!CheckSaveSpace(SettingsFile::program(), MountedVolumes(), *m_sink))
        return false;
    if (m_jobs->save(m_convertedCount) == 0) {
        m_formerNo = 4;
        m_menuNo = 3;
        showError(" ファイルの再確認 ",
                  "選択されたファイルが認識できないか、\nまたは、ファイル名の変更が必要なファイル"
                  "が存在します。　　");
    }
    return true;
}

void CQLDlg::OnBack()
{
    if (m_menuNo == 1) {
        // Going back to the selection gives up the conversion: the work folders are emptied and
        // m_convertCount becomes 0, so the next OnNext converts afresh. The temporary folder is
        // left for the close.
        CleanUp(false);
        QThread::msleep(100);
    }
    if (m_menuNo == 0)
        return;
    m_formerNo = m_menuNo;
    --m_menuNo;
    RefreshPage();
    m_next->setFocus();
}

void CQLDlg::OnSelectAll()
{
    if (m_menuNo != 0)
        return;
    if (m_selection->pictureCount() == 0) {
        showError(" ファイルの選択確認 ",
                  "イメージファイルが存在しないか、または、ファイルの認識ができません。　　");
        return;
    }
    if (m_selectAllGuard)
        return;
    // A second call that arrives while the page is still selecting returns above, so the state is
    // not flipped twice.
    m_selectAllGuard = true;
    // The button switches between two states and does not look at single pictures. From false, the
    // first press selects all and the button then offers to clear the selection; the next press
    // reverses both.
    m_allSelected = !m_allSelected;
    m_selection->selectAll(m_allSelected);
    RefreshButtons();
    m_selectAllGuard = false;
}

void CQLDlg::OpenManual()
{
    if (m_pdfCheck == 0)
        return;
    if (DesktopOpener::instance().openFile(QString::fromStdString(m_pdfFileName)))
        return;
    showError(" 取り扱い説明書を表示できません",
              "ＰＤＦ書類をご覧いただくには、アクロバットリーダーが必要となります。　　");
}

void CQLDlg::OnAbout()
{
    CAboutDlg about(*m_sink, this);
    about.exec();
}

void CQLDlg::customEvent(QEvent* event)
{
    // Custom events of other kinds go on to QDialog.
    auto* message = dynamic_cast<WizardMessage*>(event);
    if (!message) {
        QDialog::customEvent(event);
        return;
    }
    switch (message->message()) {
        case WM_QL_EXPAND_STATE:
            OnExpandState(message->param());
            break;
        case WM_QL_FOLDER_CHANGING:
            OnFolderChanging();
            break;
        case WM_QL_ITEM_OPEN:
            // Opening a picture acts as Next, but only on the selection page and not while its
            // list is still loading.
            if (!m_busy && m_menuNo == 0)
                OnNext();
            break;
        case WM_QL_KEY_COMMAND:
            OnKeyCommand(message->param());
            break;
        default:
            break;
    }
}

void CQLDlg::OnExpandState(int state)
{
    // State 0 means the list has finished. With any other state both buttons are off, and m_busy
    // also holds back the letter keys and the opening of an item, which do not pass through the
    // buttons.
    const bool enable = state == 0;
    m_selectAll->setEnabled(enable);
    m_next->setEnabled(enable);
    if (enable)
        m_next->setFocus();
    m_busy = state != 0;
}

void CQLDlg::OnFolderChanging()
{
    // The new folder starts with nothing selected, so the button must offer to select all again.
    m_allSelected = false;
    RefreshButtons();
}

void CQLDlg::OnKeyCommand(int code)
{
    switch (code) {
        case QL_KEY_HELP:
            OpenManual();
            break;
        case QL_KEY_SELECT_ALL:
            if (!m_busy)
                OnSelectAll();
            break;
        case QL_KEY_BACK:
            if (!editorInFront())
                OnBack();
            break;
        case QL_KEY_NEXT:
            if (!m_busy)
                OnNext();
            break;
        default:
            break;
    }
}

void CQLDlg::RequestClose()
{
    // Queued, so the handler that asks for the close returns before the window begins to close.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

// Exit, Ctrl+Q and the close box end here: the work folders are emptied
// before the wizard ends.
void CQLDlg::closeEvent(QCloseEvent* event)
{
    CleanUp(true);
    QThread::msleep(100);
    event->accept();
    // Ends the exec() that CQLApp::run waits in.
    done(0);
}

// Enter and Escape never close the wizard.
void CQLDlg::keyPressEvent(QKeyEvent* event)
{
    // QDialog's own handler would reject the dialog on Escape and click a default button on Enter,
    // so these keys are accepted before they get there.
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            event->accept();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

// Empties the work folders of the conversion in hand (the folders stay)
// and, with the temporary files, the files directly in the temporary folder.
void CQLDlg::CleanUp(bool withTemporaryFiles)
{
    // A copy, taken before readSettings() loads the settings anew.
    const std::string temporary = m_startup.settings().tmpDirName;
    if (withTemporaryFiles && !temporary.empty() && IsDirectory(temporary))
        DeleteFilesIn(JoinPath(temporary, "*"));
    readSettings();
    // With no conversion in hand the work folders are left alone. Closing the wizard after Back
    // has already cleaned up therefore removes only the temporary files.
    if (m_convertCount == 0)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const WizardSettings& s = m_startup.settings();
    for (const std::string* folder : {&s.reSizeDirName, &s.fullSizeDirName, &s.viewReSizeDirName,
                                      &s.viewFullSizeDirName, &s.editDirName}) {
        // A name that is empty or not a directory is passed over, so a folder that is not set
        // deletes nothing.
        if (!folder->empty() && IsDirectory(*folder))
            DeleteTree(JoinPath(*folder, "*"));
    }
    QApplication::restoreOverrideCursor();
    // Set only after the folders are emptied; writePageSet then also puts PreviewCount back to 0
    // in the file.
    m_convertCount = 0;
    writePageSet();
}
