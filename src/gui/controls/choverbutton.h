#pragma once

// A picture button that takes its pictures from an image list: each of the
// four states names an entry of the list, and an entry of -1 draws nothing.
// States and mouse rules are those of CImageButton.

#include <QList>

#include "controls/cimagebutton.h"

class CHoverButton : public CImageButton {
    Q_OBJECT

public:
    explicit CHoverButton(QWidget* parent = nullptr);

    void setImageList(const QList<QPixmap>& images);
    // Entries of the image list for the states normal, lit, hover, disabled.
    void setStateImages(int normal, int lit, int hover, int disabled);

    QSize sizeHint() const override;

protected:
    QPixmap pictureForState(int state) const override;

private:
    QList<QPixmap> m_images;
    int m_entries[4] = {-1, -1, -1, -1};
};
