#pragma once

// The controls the option pages lay over their skins: radio buttons on the
// skin's panels and the picture buttons that label them.

#include <QRect>
#include <QString>

#include <array>

class CImageButton;
class QRadioButton;
class QWidget;

// A radio button drawn on the colour of the skins' panels.
QRadioButton* MakePanelRadio(const QString& name, const QRect& geometry, QWidget* parent);

// A picture button at position with the skin pictures normal, lit, hover
// and disabled, in that order.
CImageButton* MakePictureButton(const QString& name, QPoint position, std::array<int, 4> pictures,
                                QWidget* parent);
