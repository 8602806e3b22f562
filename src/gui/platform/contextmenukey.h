#pragma once

// Shift+F10 opens the context menu of the focused widget, as the Menu key
// does: desktops have offered both keys for that since long ago, but Qt
// acts only on the Menu key.

#include <QObject>

class ContextMenuKey : public QObject {
    Q_OBJECT

public:
    // Watches every window of the application from now on.
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
