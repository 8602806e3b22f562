#pragma once

// The wizard: one fixed-size window (716 x 509) that leads the user through
// six pages (0 selection, 1 conversion method, 2 save format, 3 screen
// preview, 4 destination, 5 completion) with Next and Back, and holds the
// header and footer pictures and the five buttons. It creates its pages
// when it starts and owns them; pages and editors talk to it with the
// private messages of WizardMessage. What each key, button and message does
// is the WizardFlow's to decide; the window shows it.

#include <QDialog>
#include <array>
#include <memory>

#include "app/wizardflow.h"
#include "app/wizardview.h"

class CQLPage;
class CQLSelectionPage;
class CTransparentImage;
class EndSignals;
class MessageSink;
class QPushButton;
class QShortcut;
class WizardJobs;

class CQLDlg : public QDialog, private WizardView {
    Q_OBJECT

public:
    static constexpr int PageCount = WizardFlow::PageCount;
    // Button identifiers.
    enum Button { Help = 1009, Back = 1010, Next = 1011, Exit = 1012, SelectAll = 1018 };

    explicit CQLDlg(const AppLocations& locations, QWidget* parent = nullptr);
    ~CQLDlg() override;

    const WizardFlow& flow() const { return m_flow; }
    const WizardStartup& startup() const { return m_flow.startup(); }

    // Messages go through sink (the wizard's own message boxes otherwise);
    // the caller keeps ownership.
    void setMessageSink(MessageSink* sink);
    // The conversion run and the save job; the caller keeps ownership.
    void setJobs(WizardJobs* jobs);
    // The volumes the free-space test finds the destination on.
    void setVolumeLister(VolumeLister volumes);
    // Replaces page 1 to 5 by page, which the wizard then owns.
    void setPage(int index, CQLPage* page);
    // Replaces the selection page (page 0), which the wizard then owns.
    void setSelectionPage(CQLSelectionPage* page);

    int currentPage() const { return m_flow.currentPage(); }
    int previousPage() const { return m_flow.previousPage(); }
    CQLPage* page(int index) const { return m_pages.at(static_cast<std::size_t>(index)); }
    QPushButton* button(Button id) const;
    // Pictures converted by the last conversion run.
    int convertedCount() const { return m_flow.convertedCount(); }
    bool isBusy() const { return m_flow.isBusy(); }
    // The signal that asked the program to end (SIGTERM, SIGHUP, SIGINT),
    // which ends the wizard as Exit does; 0 while none did.
    int endSignal() const;

    void OnNext();
    void OnBack();
    void OnSelectAll();
    void OpenManual();
    void OnAbout();

protected:
    void customEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildWindow();
    void showContextMenu(const QPoint& at);
    void centreOnScreen();
    void focusFirstControl();
    void buildButtons();
    void bindAccelerators();
    void bindAccelerator(const QKeySequence& keys, WizardAccelerator accelerator);
    QShortcut* accelerator(const QKeySequence& keys);
    void createPages();
    void installPage(int index, CQLPage* page);
    void replacePage(int index, CQLPage* page);

    void RefreshPictures();
    void ShowCurrentPage();
    void setButtonText(QPushButton* button, const QString& text);
    void RequestClose();

    // WizardView
    void showPage(const WizardButtons& buttons, bool enterPage) override;
    void showButtons(const WizardButtons& buttons) override;
    void focusNext() override;
    bool openManual(const std::string& path) override;
    void requestClose() override { RequestClose(); }
    void closeDialogs() override;
    void showWaitCursor(bool wait) override;

    std::unique_ptr<MessageSink> m_ownSink;
    WizardFlow m_flow;

    CTransparentImage* m_header = nullptr;
    CTransparentImage* m_footer = nullptr;
    QWidget* m_placeholder = nullptr;
    QPushButton* m_help = nullptr;
    QPushButton* m_selectAll = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_exit = nullptr;
    std::array<CQLPage*, PageCount> m_pages{};
    EndSignals* m_endSignals;

    bool m_shownBefore = false;
};
