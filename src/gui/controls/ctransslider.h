#pragma once

// A slider that sits on a skin: it paints no background of its own, so the
// parent's pixels behind it show around the groove and the handle.
//
// Its keys are those its tool tips promise: PageDown moves toward the larger
// values and PageUp toward the smaller, like the arrow keys. Its whole
// height is its track: a press beside the thin groove acts as a press on it
// (pages toward the press, or takes the handle in line with it).

#include <QSlider>

class CTransSlider : public QSlider {
    Q_OBJECT

public:
    explicit CTransSlider(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};
