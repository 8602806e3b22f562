#pragma once

// Drawing helpers shared by the skin and frame artwork: the program's
// Japanese font, rounded panels and text placed in a rectangle.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>

class ArtworkPainter {
public:
    // The wizard's font: "ＭＳ Ｐゴシック" where the desktop has it, else
    // IPAPGothic, at a pixel size.
    static QFont font(int pixelSize, bool bold = false);

    // The scale pictures are drawn at: device pixels per logical pixel (1
    // for the plain pictures, 2 for their @2x twins).
    static void setScale(qreal scale);
    static qreal scale();

    // A new opaque picture of width x height logical pixels filled with a
    // colour, at the scale set: a painter on it works in logical pixels.
    static QImage canvas(int width, int height, const QColor& fill);
    // A canvas as tall as a page (413 logical pixels) with the pages' light
    // wash from top to bottom.
    static QImage washedCanvas(int width);
    // The picture's rectangle in logical pixels.
    static QRectF logicalRect(const QImage& image);

    static void roundedPanel(QPainter& painter, const QRectF& rect, double radius,
                             const QBrush& fill, const QColor& border);
    // Green hills under the sky already painted in rect, and a sun; the
    // pictures the program's artwork shows as the user's photo.
    static void landscape(QPainter& painter, const QRectF& rect, QPointF sun, double sunRadius);
    static void text(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
                     const QColor& colour,
                     int flags = static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter));

private:
    static qreal s_scale;
};
