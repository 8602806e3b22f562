/*
 * Intercepts key presses for the whole application and acts on those aimed at one page or a widget
 * inside it. eventFilter() first narrows the event down with inPage(), then turns the closing keys
 * into Tab, and last looks the key up in the letter table, where isTextEntry() decides whether it
 * is typing or a command.
 */
#include "app/pagekeyfilter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "app/wizardmessage.h"

namespace {

bool isTextEntry(QObject* widget)
{
    // A read-only field does not count as text entry, so letters pressed in it still act as
    // commands.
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

bool PageKeyFilter::inPage(QObject* watched) const
{
    auto* widget = qobject_cast<QWidget*>(watched);
    // The pointer is null once the page is being destroyed. isAncestorOf() stops at window
    // borders, so a dialog opened from the page keeps its own keys.
    return m_page && widget && (widget == m_page || m_page->isAncestorOf(widget));
}

bool PageKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !inPage(watched))
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Shift is dropped so that Shift+B works like B; Ctrl or Alt stays in the mask and lets the
    // key pass through below.
    const Qt::KeyboardModifiers modifiers =
        key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape: {
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QCoreApplication::sendEvent(watched, &tab);
            return true;
        }
        default:
            break;
    }
    const auto code = m_letterCodes.constFind(key->key());
    if (code == m_letterCodes.constEnd() || modifiers != Qt::NoModifier || isTextEntry(watched))
        return false;
    WizardMessage::post(WM_QL_KEY_COMMAND, code.value());
    return true;
}
