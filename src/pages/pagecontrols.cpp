/*
 * Builds ready-made controls for the pages, each set up in full and owned by the parent widget it
 * is given, so callers need not delete it.
 */
#include "pages/pagecontrols.h"

#include <QRadioButton>

#include "controls/cimagebutton.h"

namespace {

// The colour of the skins' panels, 0xF5F1EF as a 0x00BBGGRR value.
const QColor PanelColour(0xEF, 0xF1, 0xF5);

}  // namespace

QRadioButton* MakePanelRadio(const QString& name, const QRect& geometry, QWidget* parent)
{
    auto* radio = new QRadioButton(parent);
    radio->setObjectName(name);
    radio->setGeometry(geometry);
    // The palette is changed in a copy and set back; the role and the automatic fill then make the
    // button paint that colour behind its label.
    QPalette palette = radio->palette();
    palette.setColor(QPalette::Window, PanelColour);
    radio->setPalette(palette);
    radio->setBackgroundRole(QPalette::Window);
    radio->setAutoFillBackground(true);
    return radio;
}

CImageButton* MakePictureButton(const QString& name, QPoint position, std::array<int, 4> pictures,
                                QWidget* parent)
{
    auto* button = new CImageButton(parent);
    button->setObjectName(name);
    button->move(position);
    button->LoadBitmaps(pictures[0], pictures[1], pictures[2], pictures[3]);
    return button;
}
