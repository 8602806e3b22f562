/*
 * Filters the events of the whole application and answers Shift+F10 with a keyboard context-menu
 * event sent to the widget that got the key.
 */
#include "platform/contextmenukey.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QWidget>

void ContextMenuKey::install()
{
    qApp->installEventFilter(new ContextMenuKey(qApp));
}

bool ContextMenuKey::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // Shift must be the only modifier: Ctrl+Shift+F10 passes on. Window objects that see the key
    // before their widgets pass it on too.
    if (key->key() != Qt::Key_F10 || key->modifiers() != Qt::ShiftModifier || !widget)
        return false;
    // The menu opens in the middle of the widget, as for the Menu key.
    const QPoint middle = widget->rect().center();
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, middle, widget->mapToGlobal(middle));
    QCoreApplication::sendEvent(widget, &menu);
    return true;
}
