#include "app/pagekeyfilter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "app/wizardmessage.h"

namespace {

// The property that keeps a button from Enter.
constexpr char kKeptFromEnter[] = "quillaneKeptFromEnter";
// The property of a button Enter passes over when it moves the focus on.
constexpr char kPassedByEnter[] = "quillanePassedByEnter";
// No footer holds more buttons to pass over in a row.
constexpr int kMostPassedOver = 4;

bool isTextEntry(QObject* widget)
{
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        return !line->isReadOnly();
    if (auto* text = qobject_cast<QTextEdit*>(widget))
        return !text->isReadOnly();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        return !plain->isReadOnly();
    return false;
}

}  // namespace

PageKeyFilter::PageKeyFilter(QWidget* page, QHash<int, int> letterCodes)
    : QObject(page), m_page(page), m_letterCodes(std::move(letterCodes))
{
    qApp->installEventFilter(this);
}

void PageKeyFilter::keepEnterFrom(QAbstractButton* button)
{
    button->setProperty(kKeptFromEnter, true);
}

void PageKeyFilter::passOverOnEnter(QAbstractButton* button)
{
    button->setProperty(kPassedByEnter, true);
}

bool PageKeyFilter::inPage(QObject* watched) const
{
    auto* widget = qobject_cast<QWidget*>(watched);
    return m_page && widget && (widget == m_page || m_page->isAncestorOf(widget));
}

// A button beside the shown page in the window that holds it.
bool PageKeyFilter::onFooter(QObject* watched) const
{
    auto* button = qobject_cast<QAbstractButton*>(watched);
    return m_page && button && m_page->isVisible() && m_page->parentWidget() &&
           button->parentWidget() == m_page->parentWidget();
}

bool PageKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (inPage(watched))
        return filterPageKey(watched, key);
    if (onFooter(watched))
        return filterFooterKey(watched, key);
    return false;
}

bool PageKeyFilter::filterPageKey(QObject* watched, QKeyEvent* key)
{
    switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            moveFocusOn(watched);
            return true;
        default:
            break;
    }
    return !isTextEntry(watched) && postLetter(key);
}

// As Tab does, then on past the buttons Enter passes over.
void PageKeyFilter::moveFocusOn(QObject* watched)
{
    QObject* from = watched;
    for (int step = 0; step < kMostPassedOver; ++step) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(from, &tab);
        QWidget* focus = QApplication::focusWidget();
        if (!focus || focus == from || !focus->property(kPassedByEnter).toBool())
            return;
        from = focus;
    }
}

// Enter presses the focused footer button; Escape is left to the window.
bool PageKeyFilter::filterFooterKey(QObject* watched, QKeyEvent* key)
{
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        auto* button = static_cast<QAbstractButton*>(watched);
        if (button->isEnabled() && !button->property(kKeptFromEnter).toBool())
            button->animateClick();
        return true;
    }
    return postLetter(key);
}

// Posts the command of one of the page's plain letter keys.
bool PageKeyFilter::postLetter(QKeyEvent* key)
{
    const Qt::KeyboardModifiers modifiers =
        key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    const auto code = m_letterCodes.constFind(key->key());
    if (code == m_letterCodes.constEnd() || modifiers != Qt::NoModifier)
        return false;
    WizardMessage::post(WM_QL_KEY_COMMAND, code.value());
    return true;
}
