/*
 * Connects a dialog's resize events to CResize. Controls need their final geometry before
 * AddControl, which records it together with the dialog's current size.
 */
#include "controls/cresizedialog.h"

#include <QResizeEvent>

CResizeDialog::CResizeDialog(QWidget* parent) : QDialog(parent) {}

void CResizeDialog::AddControl(QWidget* control, double left, double top, double right,
                               double bottom)
{
    m_resize.Add(control, size(), left, top, right, bottom);
}

void CResizeDialog::SetTrackingBounds(QSize minimum, QSize maximum)
{
    // A size counts as empty when either dimension is zero or less; the bound already in force
    // then stays.
    if (!minimum.isEmpty())
        setMinimumSize(minimum);
    if (!maximum.isEmpty())
        setMaximumSize(maximum);
}

void CResizeDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    m_resize.Resize(event->size());
}
