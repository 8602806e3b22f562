#pragma once

// A dialog whose controls follow its size by the rules registered with
// AddControl (see CResize), within optional bounds of its size.

#include <QDialog>

#include "controls/cresize.h"

class CResizeDialog : public QDialog {
    Q_OBJECT

public:
    explicit CResizeDialog(QWidget* parent = nullptr);

    void AddControl(QWidget* control, double left, double top, double right, double bottom);
    // Bounds the size the user can drag the dialog to; an empty size leaves
    // that side unbounded.
    void SetTrackingBounds(QSize minimum, QSize maximum = {});

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CResize m_resize;
};
