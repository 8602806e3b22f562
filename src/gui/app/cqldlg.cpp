#include "app/cqldlg.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QShortcut>

#include "app/caboutdlg.h"
#include "app/cqlplaceholderpage.h"
#include "app/pagekeyfilter.h"
#include "app/savenamerules.h"
#include "app/settingsfile.h"
#include "app/wizardmessage.h"
#include "controls/ctransparentimage.h"
#include "controls/skins.h"
#include "pages/cql_completedlg.h"
#include "platform/desktopopener.h"
#include "platform/endsignals.h"
#include "platform/qtmessagesink.h"

namespace {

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

// Tab enters a group of radio buttons at its checked one, and so does the
// first focus.
QWidget* CheckedOfItsGroup(QWidget* widget, const QWidget* page)
{
    const auto* button = qobject_cast<QAbstractButton*>(widget);
    const QButtonGroup* group = button ? button->group() : nullptr;
    QAbstractButton* checked = group ? group->checkedButton() : nullptr;
    return checked && checked->isEnabled() && checked->isVisibleTo(page) ? checked : widget;
}

}  // namespace

CQLDlg::CQLDlg(const AppLocations& locations, QWidget* parent)
    : QDialog(parent),
      m_ownSink(std::make_unique<QtMessageSink>(this)),
      m_flow(locations, SettingsFile::program(), *this),
      m_endSignals(new EndSignals(this))
{
    m_flow.setMessageSink(m_ownSink.get());
    buildWindow();
    bindAccelerators();
    createPages();
    m_flow.refreshPage();
    WizardMessage::setReceiver(this);
    connect(m_endSignals, &EndSignals::endRequested, this, [this] { m_flow.end(); });
}

// The first time it is shown, the wizard is placed and given its focus;
// then it says what the start found, over the wizard.
void CQLDlg::showEvent(QShowEvent* event)
{
    if (!m_shownBefore) {
        m_shownBefore = true;
        centreOnScreen();
        focusFirstControl();
        QMetaObject::invokeMethod(
            this, [this] { m_flow.onShown(); }, Qt::QueuedConnection);
    }
    QDialog::showEvent(event);
}

int CQLDlg::endSignal() const
{
    return m_endSignals->received();
}

// Centred on the screen under the pointer; a screen smaller than the wizard
// shows its top-left corner, title bar included.
void CQLDlg::centreOnScreen()
{
    const QScreen* under = QGuiApplication::screenAt(QCursor::pos());
    const QRect area = (under ? under : screen())->availableGeometry();
    QRect placed(QPoint(), size());
    placed.moveCenter(area.center());
    move(std::max(placed.left(), area.left()), std::max(placed.top(), area.top()));
}

// The focus starts where a person starts: the page's first control, else
// Next, else Back (on the last page); never Help, never Exit, so that Enter
// neither opens the manual nor ends the program. Its ring shows from the
// start.
void CQLDlg::focusFirstControl()
{
    const int shown = currentPage();
    if (shown < 0 || shown >= PageCount)
        return;
    QWidget* first = m_next->isVisibleTo(this) && m_next->isEnabled() ? m_next : m_back;
    CQLPage* page = m_pages.at(static_cast<std::size_t>(shown));
    for (QWidget* widget = page->nextInFocusChain(); widget != page && page->isAncestorOf(widget);
         widget = widget->nextInFocusChain()) {
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() &&
            widget->isVisibleTo(page)) {
            first = CheckedOfItsGroup(widget, page);
            break;
        }
    }
    setAttribute(Qt::WA_KeyboardFocusChange);
    first->setFocus(Qt::TabFocusReason);
}

CQLDlg::~CQLDlg() = default;

void CQLDlg::setMessageSink(MessageSink* sink)
{
    m_flow.setMessageSink(sink ? sink : m_ownSink.get());
}

void CQLDlg::setJobs(WizardJobs* jobs)
{
    m_flow.setJobs(jobs);
}

void CQLDlg::setVolumeLister(VolumeLister volumes)
{
    m_flow.setVolumeLister(std::move(volumes));
}

void CQLDlg::setPage(int index, CQLPage* page)
{
    if (index <= 0 || index >= PageCount)
        return;
    replacePage(index, page);
}

void CQLDlg::setSelectionPage(CQLSelectionPage* page)
{
    m_flow.setSelection(page);
    replacePage(0, page);
}

void CQLDlg::replacePage(int index, CQLPage* page)
{
    installPage(index, page);
    if (index == currentPage())
        m_flow.refreshPage();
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
    m_placeholder = new QWidget(this);
    m_placeholder->setGeometry(0, kHeaderHeight, CQLPage::Width, CQLPage::Height);
    m_placeholder->hide();
    m_footer = new CTransparentImage(this);
    m_footer->setGeometry(0, kFooterTop, kWizardWidth, kFooterHeight);
    buildButtons();

    // The window manager offers no menu of the program's own: the About box
    // is in the wizard's context menu (right click, or the menu key).
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &CQLDlg::showContextMenu);
}

// The About box, and the automatic renaming of names too long for the
// unit: the rename dialog switches it on, and this is where it is seen and
// switched off again.
void CQLDlg::showContextMenu(const QPoint& at)
{
    QMenu menu(this);
    QAction* about = menu.addAction(QStringLiteral("バージョン情報(&A)..."));
    about->setData(kAboutCommand);
    QAction* rename = menu.addAction(QStringLiteral("自動でファイル名を変更する(&R)"));
    rename->setCheckable(true);
    rename->setChecked(AutomaticRenaming(SettingsFile::program()));
    QAction* chosen = menu.exec(mapToGlobal(at));
    if (chosen == about)
        OnAbout();
    else if (chosen == rename)
        SetAutomaticRenaming(SettingsFile::program(), rename->isChecked());
}

void CQLDlg::buildButtons()
{
    const auto makeButton = [this](Button id, const QString& text, int x, int width) {
        auto* button = new QPushButton(this);
        button->setObjectName(QStringLiteral("button%1").arg(id));
        button->setAutoDefault(false);
        button->setGeometry(x, kFooterTop + 11, width, 28);
        setButtonText(button, text);
        return button;
    };
    m_help = makeButton(Help, QStringLiteral("ヘルプ(&H)"), 12, 96);
    m_selectAll = makeButton(SelectAll, kSelectAllText, 114, 116);
    m_back = makeButton(Back, QStringLiteral("< 戻る(&B)"), 392, 100);
    m_next = makeButton(Next, kNextText, 498, 100);
    m_exit = makeButton(Exit, QStringLiteral("終了"), 604, 100);
    PageKeyFilter::keepEnterFrom(m_exit);
    PageKeyFilter::passOverOnEnter(m_help);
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
    button->setShortcut(QKeySequence());
}

QShortcut* CQLDlg::accelerator(const QKeySequence& keys)
{
    auto* shortcut = new QShortcut(keys, this);
    shortcut->setContext(Qt::ApplicationShortcut);
    return shortcut;
}

// The page accelerators work in every window of the program, editors
// included; the flow decides by the wizard's state whether they act.
// Ctrl+A, Ctrl+Shift+A and Ctrl+H are taken by the wizard and do nothing.
void CQLDlg::bindAccelerators()
{
    bindAccelerator(QKeySequence(Qt::ALT | Qt::Key_N), WizardAccelerator::Next);
    bindAccelerator(QKeySequence(Qt::ALT | Qt::Key_B), WizardAccelerator::Back);
    bindAccelerator(QKeySequence(Qt::ALT | Qt::Key_A), WizardAccelerator::SelectAll);
    bindAccelerator(QKeySequence(Qt::ALT | Qt::Key_H), WizardAccelerator::Help);
    connect(accelerator(QKeySequence(Qt::CTRL | Qt::Key_Q)), &QShortcut::activated, this,
            &CQLDlg::RequestClose);
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::Key_A), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A),
          QKeySequence(Qt::CTRL | Qt::Key_H)})
        new QShortcut(keys, this);
}

void CQLDlg::bindAccelerator(const QKeySequence& keys, WizardAccelerator which)
{
    connect(accelerator(keys), &QShortcut::activated, this,
            [this, which] { m_flow.onAccelerator(which, isActiveWindow()); });
}

void CQLDlg::createPages()
{
    auto* selection = new CQLPlaceholderPage(pageKeys(0));
    m_flow.setSelection(selection);
    installPage(0, selection);
    for (int index = 1; index < 5; ++index)
        installPage(index, new CQLPlaceholderPage(pageKeys(index)));
    installPage(5, new CQL_CompleteDlg);
}

void CQLDlg::installPage(int index, CQLPage* page)
{
    CQLPage*& slot = m_pages.at(static_cast<std::size_t>(index));
    delete slot;
    slot = page;
    page->setParent(this);
    page->move(m_placeholder->pos());
    page->hide();
}

void CQLDlg::showPage(const WizardButtons& buttons, bool enterPage)
{
    setUpdatesEnabled(false);
    RefreshPictures();
    showButtons(buttons);
    if (enterPage)
        page(currentPage())->enterPage();
    ShowCurrentPage();
    focusFirstControl();
    setUpdatesEnabled(true);
}

void CQLDlg::RefreshPictures()
{
    const int shown = currentPage();
    if (shown >= 0 && shown < PageCount)
        m_header->setPicture(
            Skins::picture(kHeaderPictures[shown], QSize(kWizardWidth, kHeaderHeight)));
    m_footer->setPicture(Skins::picture(kFooterPicture, QSize(kWizardWidth, kFooterHeight)));
}

// Help is disabled for good once the manual is found missing.
void CQLDlg::showButtons(const WizardButtons& buttons)
{
    if (!buttons.helpEnabled)
        m_help->setEnabled(false);
    setButtonText(m_selectAll, buttons.selectAllClears ? kSelectNoneText : kSelectAllText);
    m_selectAll->setVisible(buttons.selectAllShown);
    m_back->setEnabled(buttons.backEnabled);
    m_next->setEnabled(buttons.nextShown);
    m_next->setVisible(buttons.nextShown);
    if (buttons.nextShown)
        setButtonText(m_next, buttons.nextSaves ? kSaveText : kNextText);
}

void CQLDlg::ShowCurrentPage()
{
    for (CQLPage* page : m_pages)
        page->hide();
    const int shown = currentPage();
    if (shown < 0 || shown >= PageCount)
        return;
    CQLPage* page = m_pages.at(static_cast<std::size_t>(shown));
    page->move(m_placeholder->pos());
    page->stackUnder(m_placeholder);
    page->show();
    activateWindow();
    page->update();
}

void CQLDlg::focusNext()
{
    m_next->setFocus();
}

bool CQLDlg::openManual(const std::string& path)
{
    return DesktopOpener::instance().openPdf(QString::fromStdString(path));
}

// The modal windows in front, editors and questions, newest first; each is
// asked once, so one that stays open cannot hold the wizard.
void CQLDlg::closeDialogs()
{
    QSet<QWidget*> asked;
    while (QWidget* modal = QApplication::activeModalWidget()) {
        if (modal == this || asked.contains(modal))
            break;
        asked.insert(modal);
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }
}

void CQLDlg::showWaitCursor(bool wait)
{
    if (wait)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void CQLDlg::OnNext()
{
    m_flow.next();
}

void CQLDlg::OnBack()
{
    m_flow.back();
}

void CQLDlg::OnSelectAll()
{
    m_flow.selectAll();
}

void CQLDlg::OpenManual()
{
    m_flow.openManual();
}

void CQLDlg::OnAbout()
{
    CAboutDlg about(m_flow.messageSink(), this);
    about.exec();
}

void CQLDlg::customEvent(QEvent* event)
{
    if (auto* message = dynamic_cast<WizardMessage*>(event))
        m_flow.onMessage(message->message(), message->param());
    else
        QDialog::customEvent(event);
}

void CQLDlg::RequestClose()
{
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

// Exit, Ctrl+Q and the close box end here: the work folders are emptied
// before the wizard ends. While a conversion or a save runs the wizard
// stays.
void CQLDlg::closeEvent(QCloseEvent* event)
{
    if (!m_flow.close()) {
        event->ignore();
        return;
    }
    event->accept();
    done(0);
}

// Enter and Escape never close the wizard.
void CQLDlg::keyPressEvent(QKeyEvent* event)
{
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
