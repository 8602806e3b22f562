#pragma once

// What the wizard's page flow asks of the window that shows it. The flow
// decides; the window shows and asks the desktop.

#include <string>

// The state of the wizard's buttons on the current page.
struct WizardButtons {
    bool helpEnabled = true;
    bool selectAllShown = false;
    // Select-all reads "select none" while everything is selected.
    bool selectAllClears = false;
    bool backEnabled = false;
    // Next is shown and enabled, or hidden and disabled.
    bool nextShown = true;
    // Next reads "save" (on the destination page).
    bool nextSaves = false;
};

class WizardView {
public:
    virtual ~WizardView() = default;

    // Shows the flow's current page: its header and footer, the buttons,
    // the page's own refresh when enterPage is set, then the page itself.
    virtual void showPage(const WizardButtons& buttons, bool enterPage) = 0;
    virtual void showButtons(const WizardButtons& buttons) = 0;
    virtual void focusNext() = 0;
    // Asks the desktop to open the manual; false when no viewer takes it.
    virtual bool openManual(const std::string& path) = 0;
    // Asks for the wizard to close after the current event.
    virtual void requestClose() = 0;
    // Dismisses the questions and editors in front of the wizard, as their
    // Cancel does.
    virtual void closeDialogs() = 0;
    virtual void showWaitCursor(bool wait) = 0;
};
