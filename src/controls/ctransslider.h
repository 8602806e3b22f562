#pragma once

// A slider that sits on a skin: it paints no background of its own, so the
// parent's pixels behind it show around the groove and the handle.

#include <QSlider>

class CTransSlider : public QSlider {
    Q_OBJECT

public:
    explicit CTransSlider(Qt::Orientation orientation, QWidget* parent = nullptr);
};
