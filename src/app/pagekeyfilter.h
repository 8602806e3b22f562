#pragma once

// The keys of a wizard page or an editor: Enter and Escape move the focus
// like Tab and never close anything; the page's plain letter keys (without
// Ctrl or Alt) are not typed but posted to the wizard as WM_QL_KEY_COMMAND
// with their codes. It watches every widget inside its page; a letter typed
// into an editable text field stays a letter.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QWidget>

class PageKeyFilter : public QObject {
    Q_OBJECT

public:
    // letterCodes: key (Qt::Key_B ...) → command code (QL_KEY_BACK ...).
    PageKeyFilter(QWidget* page, QHash<int, int> letterCodes);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool inPage(QObject* watched) const;

    QPointer<QWidget> m_page;
    QHash<int, int> m_letterCodes;
};
