/*
 * Computes each control's place from the rectangle and dialog size recorded at registration, not
 * from where it is now, so rounding errors do not add up over many resizes.
 */
#include "controls/cresize.h"

void CResize::Add(QWidget* control, QSize dialogSize, double left, double top, double right,
                  double bottom)
{
    for (Entry& entry : m_entries) {
        if (entry.control == control) {
            // Only the factors add up; the first rectangle and dialog size remain the base.
            entry.left += left;
            entry.top += top;
            entry.right += right;
            entry.bottom += bottom;
            return;
        }
    }
    m_entries.append({control, QRectF(control->geometry()), dialogSize, left, top, right, bottom});
}

void CResize::Resize(QSize dialogSize)
{
    for (const Entry& entry : m_entries) {
        if (!entry.control)
            continue;
        // With factors left 0.5 and right 1, a dialog going from 400 to 500 wide moves the left
        // edge by 50 and the right by 100.
        const double dx = dialogSize.width() - entry.dialogSize.width();
        const double dy = dialogSize.height() - entry.dialogSize.height();
        const QRectF moved(
            QPointF(entry.rect.left() + entry.left * dx, entry.rect.top() + entry.top * dy),
            QPointF(entry.rect.right() + entry.right * dx,
                    entry.rect.bottom() + entry.bottom * dy));
        const QRect rounded = moved.toRect();
        if (rounded != entry.control->geometry())
            entry.control->setGeometry(rounded);
    }
}
