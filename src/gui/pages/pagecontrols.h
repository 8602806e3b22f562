#pragma once

// The controls the pages lay on their skins: push buttons, radio buttons
// painted in the colour of the panel under them, and picture buttons with
// their four skin pictures.

#include <QColor>
#include <QRect>
#include <QString>
#include <array>

class CImageButton;
class QPushButton;
class QRadioButton;
class QWidget;

// A push button at geometry that Enter presses only while it has the focus.
QPushButton* MakeButton(const QString& name, const QString& text, const QRect& geometry,
                        QWidget* parent);
// A radio button at geometry whose background is panel.
QRadioButton* MakePanelRadio(const QString& name, const QRect& geometry, const QColor& panel,
                             QWidget* parent);
// A picture button at position with the skin pictures normal, lit, hover
// and disabled; it takes the size of the normal picture.
CImageButton* MakePictureButton(const QString& name, QPoint position,
                                const std::array<int, 4>& pictures, QWidget* parent);
