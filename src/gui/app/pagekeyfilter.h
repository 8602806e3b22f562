#pragma once

// The keys of a wizard page or an editor: Enter and Escape move the focus
// like Tab and never close anything; the page's plain letter keys (without
// Ctrl or Alt) are not typed but posted to the wizard as WM_QL_KEY_COMMAND
// with their codes. It watches every widget inside its page; a letter typed
// into an editable text field stays a letter. While the page is shown, the
// buttons of the window around it (the wizard's footer) take the page's
// letter keys too, and Enter presses the one that has the focus, unless
// that one is kept from Enter (a button that ends the program): there Enter
// does nothing. Enter moving the focus out of the page passes over the
// buttons marked so (Help), so that Enter after Enter never opens them.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QWidget>

class QAbstractButton;

class PageKeyFilter : public QObject {
    Q_OBJECT

public:
    // letterCodes: key (Qt::Key_B ...) → command code (QL_KEY_BACK ...).
    PageKeyFilter(QWidget* page, QHash<int, int> letterCodes);

    // Enter never presses button.
    static void keepEnterFrom(QAbstractButton* button);
    // Enter moving the focus on from the page passes over button.
    static void passOverOnEnter(QAbstractButton* button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool inPage(QObject* watched) const;
    bool onFooter(QObject* watched) const;
    bool filterPageKey(QObject* watched, QKeyEvent* key);
    static void moveFocusOn(QObject* watched);
    bool filterFooterKey(QObject* watched, QKeyEvent* key);
    bool postLetter(QKeyEvent* key);

    QPointer<QWidget> m_page;
    QHash<int, int> m_letterCodes;
};
