#pragma once

// Moves registered controls when their dialog changes size. Each control
// keeps its rectangle in floating point and four factors for its left, top,
// right and bottom edges: when the dialog grows by dx, dy, the left and right
// edges move by their factors times dx and the top and bottom edges by
// theirs times dy.

#include <QHash>
#include <QPointer>
#include <QRectF>
#include <QSize>
#include <QWidget>

class CResize {
public:
    // Registers a control with the dialog at its current size; registering
    // it again adds to its factors.
    void Add(QWidget* control, QSize dialogSize, double left, double top, double right,
             double bottom);
    // Moves every control whose rounded rectangle differs from where it is.
    void Resize(QSize dialogSize);

private:
    struct Entry {
        QPointer<QWidget> control;
        QRectF rect;
        QSize dialogSize;
        double left = 0;
        double top = 0;
        double right = 0;
        double bottom = 0;
    };
    QList<Entry> m_entries;
};
