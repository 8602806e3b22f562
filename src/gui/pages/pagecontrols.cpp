/*
 * Builds named, placed child controls for the pages; Qt's parent ownership frees each one together
 * with the widget it was made for.
 */
#include "pages/pagecontrols.h"

#include <QPushButton>
#include <QRadioButton>

#include "controls/cimagebutton.h"

QPushButton* MakeButton(const QString& name, const QString& text, const QRect& geometry,
                        QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    // Inside a QDialog a push button is auto-default, so Enter pressed in another control could
    // trigger it.
    button->setAutoDefault(false);
    return button;
}

QRadioButton* MakePanelRadio(const QString& name, const QRect& geometry, const QColor& panel,
                             QWidget* parent)
{
    auto* radio = new QRadioButton(parent);
    radio->setObjectName(name);
    radio->setGeometry(geometry);
    QPalette palette = radio->palette();
    palette.setColor(QPalette::Window, panel);
    radio->setPalette(palette);
    radio->setBackgroundRole(QPalette::Window);
    // A child widget does not fill its background by itself, so without this the panel colour set
    // above would not be painted.
    radio->setAutoFillBackground(true);
    return radio;
}

CImageButton* MakePictureButton(const QString& name, QPoint position,
                                const std::array<int, 4>& pictures, QWidget* parent)
{
    auto* button = new CImageButton(parent);
    button->setObjectName(name);
    button->move(position);
    button->LoadBitmaps(pictures[0], pictures[1], pictures[2], pictures[3]);
    return button;
}
