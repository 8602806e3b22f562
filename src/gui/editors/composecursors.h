#pragma once

// The compose dialog's pointers, drawn anew: a hand holding the part while
// it is dragged, and a no-entry sign outside the picture.

#include <QCursor>

class ComposeCursors {
public:
    static QCursor drag();
    static QCursor noEntry();
};
