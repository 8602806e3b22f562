/*
 * Maps button states to entries of a picture list. The inherited paintEvent calls pictureForState,
 * which looks the entry up at that moment, so the list and the entries can be set in either order.
 */
#include "controls/choverbutton.h"

CHoverButton::CHoverButton(QWidget* parent) : CImageButton(parent) {}

void CHoverButton::setImageList(const QList<QPixmap>& images)
{
    m_images = images;
    updateGeometry();
    update();
}

void CHoverButton::setStateImages(int normal, int lit, int hover, int disabled)
{
    m_entries[Normal] = normal;
    m_entries[Lit] = lit;
    m_entries[Hover] = hover;
    m_entries[Disabled] = disabled;
    update();
}

QSize CHoverButton::sizeHint() const
{
    if (!m_images.isEmpty())
        return m_images.first().deviceIndependentSize().toSize();
    return CImageButton::sizeHint();
}

QPixmap CHoverButton::pictureForState(int state) const
{
    const int entry = m_entries[state];
    // An entry outside the list draws no picture; unlike the base class, there is no fallback to
    // the normal one.
    if (entry < 0 || entry >= m_images.size())
        return {};
    return m_images.at(entry);
}
