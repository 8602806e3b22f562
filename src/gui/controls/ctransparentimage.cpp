/*
 * Shows a pixmap whose mask leaves out one colour. The mask is built once in setPicture, and
 * painting just draws the pixmap, with no background filled first.
 */
#include "controls/ctransparentimage.h"

#include <QBitmap>
#include <QPainter>

CTransparentImage::CTransparentImage(QWidget* parent)
    : CTransparentImage(QColor(0xFF, 0x00, 0xFF), parent)
{
}

CTransparentImage::CTransparentImage(QColor seeThrough, QWidget* parent)
    : QWidget(parent), m_seeThrough(seeThrough)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
}

void CTransparentImage::setPicture(const QImage& picture)
{
    // Dropping the alpha channel leaves the colour match alone to decide which pixels are
    // transparent.
    m_picture = QPixmap::fromImage(picture.convertToFormat(QImage::Format_RGB32));
    if (!m_picture.isNull())
        m_picture.setMask(m_picture.createMaskFromColor(m_seeThrough, Qt::MaskInColor));
    updateGeometry();
    update();
}

QSize CTransparentImage::sizeHint() const
{
    // Gives layouts a small size to work with until a picture is set.
    return m_picture.isNull() ? QSize(16, 16) : m_picture.deviceIndependentSize().toSize();
}

void CTransparentImage::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}
