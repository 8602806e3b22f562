/*
 * Paints two 32 x 32 cursors, each on the first call that asks for it, and keeps them in
 * function-local statics for later calls. A QPixmap needs the running GUI application, so neither
 * is built at program start. Both have their hot spot at the centre, 16, 16.
 */
#include "editors/composecursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

constexpr int kSize = 32;

QPixmap blank()
{
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

}  // namespace

// Four arrows around a grip: the part moves with the pointer.
QCursor ComposeCursors::drag()
{
    static const QCursor cursor = [] {
        QPixmap pixmap = blank();
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath arrows;
        const QPointF c(16, 16);
        for (int turn = 0; turn < 4; ++turn) {
            QPainterPath arrow;
            arrow.moveTo(0, -14);
            arrow.lineTo(5, -8);
            arrow.lineTo(1.5, -8);
            arrow.lineTo(1.5, -2);
            arrow.lineTo(-1.5, -2);
            arrow.lineTo(-1.5, -8);
            arrow.lineTo(-5, -8);
            arrow.closeSubpath();
            // The arrow points up from the origin; a point is rotated first and then moved to the
            // centre. With turn 1 the tip (0, -14) becomes (14, 0) and lands at (30, 16).
            QTransform t;
            t.translate(c.x(), c.y());
            t.rotate(turn * 90);
            arrows.addPath(t.map(arrow));
        }
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(Qt::black);
        painter.drawPath(arrows.simplified());
        painter.drawEllipse(c, 3, 3);
        return QCursor(pixmap, 16, 16);
    }();
    return cursor;
}

// A red ring with a bar across.
QCursor ComposeCursors::noEntry()
{
    static const QCursor cursor = [] {
        QPixmap pixmap = blank();
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // The white pass is 6 wide and the red one 3, which leaves a rim of about 1.5 pixels on
        // either side.
        painter.setPen(QPen(Qt::white, 6));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QPointF(16, 16), 11, 11);
        painter.drawLine(QPointF(8.5, 23.5), QPointF(23.5, 8.5));
        painter.setPen(QPen(QColor(0xD3, 0x2F, 0x2F), 3));
        painter.drawEllipse(QPointF(16, 16), 11, 11);
        painter.drawLine(QPointF(8.5, 23.5), QPointF(23.5, 8.5));
        return QCursor(pixmap, 16, 16);
    }();
    return cursor;
}
