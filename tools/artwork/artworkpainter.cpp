/*
 * Provides the drawing basics that the artwork classes build on: opaque canvases, a font, panels,
 * text and a small landscape. One static scale is read when a canvas is made and stored in the
 * image as its device pixel ratio, so painters opened on it keep using logical pixels. The scale
 * must therefore be set before the canvas is made; a later change leaves existing images as they
 * are. The panel, text and landscape helpers restore the painter's state before they return.
 */
#include "artworkpainter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

QFont ArtworkPainter::font(int pixelSize, bool bold)
{
    QFont result;
    result.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic")});
    result.setPixelSize(pixelSize);
    result.setBold(bold);
    result.setStyleStrategy(QFont::PreferAntialias);
    return result;
}

qreal ArtworkPainter::s_scale = 1;

void ArtworkPainter::setScale(qreal scale)
{
    s_scale = scale;
}

qreal ArtworkPainter::scale()
{
    return s_scale;
}

QImage ArtworkPainter::canvas(int width, int height, const QColor& fill)
{
    // The size is rounded to whole device pixels: 860 x 44 at scale 2 gives 1720 x 88.
    QImage image(qRound(width * s_scale), qRound(height * s_scale), QImage::Format_RGB32);
    image.setDevicePixelRatio(s_scale);
    image.fill(fill);
    return image;
}

QImage ArtworkPainter::washedCanvas(int width)
{
    constexpr int kHeight = 413;
    QImage image = canvas(width, kHeight, QColor(0xF4, 0xF6, 0xF8));
    QPainter painter(&image);
    QLinearGradient wash(0, 0, 0, kHeight);
    wash.setColorAt(0, QColor(0xFB, 0xFC, 0xFD));
    wash.setColorAt(1, QColor(0xE3, 0xE9, 0xEF));
    painter.fillRect(logicalRect(image), wash);
    return image;
}

QRectF ArtworkPainter::logicalRect(const QImage& image)
{
    // Derived from the real pixels, so a fill still reaches the edge after rounding: 413 at scale
    // 1.5 is 620 device pixels, about 413.3 logical ones.
    return QRectF(QPointF(0, 0), image.deviceIndependentSize());
}

void ArtworkPainter::roundedPanel(QPainter& painter, const QRectF& rect, double radius,
                                  const QBrush& fill, const QColor& border)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(fill);
    // An invalid colour means no outline. The line is centred on rect's edge, so half of it falls
    // outside.
    painter.setPen(border.isValid() ? QPen(border, 1) : QPen(Qt::NoPen));
    painter.drawRoundedRect(rect, radius, radius);
    painter.restore();
}

void ArtworkPainter::text(QPainter& painter, const QRectF& rect, const QString& text,
                          const QFont& font, const QColor& colour, int flags)
{
    painter.save();
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(rect, flags, text);
    painter.restore();
}

void ArtworkPainter::landscape(QPainter& painter, const QRectF& rect, QPointF sun, double sunRadius)
{
    painter.save();
    // Cuts the hills and the sun off at rect's edge. The sun's centre is in the painter's
    // coordinates, not relative to rect.
    painter.setClipRect(rect);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x5C, 0xA8, 0x4A));
    QPainterPath hills;
    hills.moveTo(rect.bottomLeft());
    hills.cubicTo(rect.left() + rect.width() * 0.32, rect.bottom() - rect.height() * 0.65,
                  rect.left() + rect.width() * 0.58, rect.bottom() - rect.height() * 0.12,
                  rect.right(), rect.bottom() - rect.height() * 0.45);
    hills.lineTo(rect.bottomRight());
    hills.closeSubpath();
    painter.drawPath(hills);
    painter.setBrush(QColor(0xFF, 0xC8, 0x3D));
    painter.drawEllipse(sun, sunRadius, sunRadius);
    painter.restore();
}
