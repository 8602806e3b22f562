/*
 * Builds the outlines and small painting helpers that the frame and stamp drawings share. Some
 * functions return a path for the caller to fill, cut or transform, while others paint directly
 * and restore the pen and brush they change, so a drawing's own painter state survives.
 */
#include "partshapes.h"

#include <QLinearGradient>
#include <QPen>
#include <QTransform>
#include <QtMath>
#include <algorithm>
#include <cmath>

#include "artworkpainter.h"

namespace PartShapes {

QPainterPath heart(QPointF centre, double size)
{
    QPainterPath path;
    const double s = size / 2;
    // The tip is 0.95 of half the size below the centre and the notch 0.45 above it, so the centre
    // is not the middle of the height.
    path.moveTo(centre.x(), centre.y() + s * 0.95);
    path.cubicTo(centre.x() - s * 1.3, centre.y() + s * 0.05, centre.x() - s * 0.95,
                 centre.y() - s * 1.05, centre.x(), centre.y() - s * 0.45);
    path.cubicTo(centre.x() + s * 0.95, centre.y() - s * 1.05, centre.x() + s * 1.3,
                 centre.y() + s * 0.05, centre.x(), centre.y() + s * 0.95);
    return path;
}

QPainterPath star(QPointF centre, double outer, double inner, int points, double turn)
{
    QPainterPath path;
    for (int i = 0; i < points * 2; ++i) {
        const double r = i % 2 == 0 ? outer : inner;
        // Vertices alternate between the radii every 180 / points degrees, 36 for five points. As
        // y grows downwards, -90 is straight up.
        const double a = qDegreesToRadians(-90.0 + turn + i * 180.0 / points);
        const QPointF p(centre.x() + r * std::cos(a), centre.y() + r * std::sin(a));
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

QPainterPath maple(QPointF centre, double size)
{
    QPainterPath path = star(centre, size, size * 0.42, 5, 0);
    path.addRect(QRectF(centre.x() - size * 0.06, centre.y(), size * 0.12, size * 0.9));
    // Merges star and stem into one outline; otherwise their overlap would be left unfilled by the
    // odd-even rule and crossed by lines.
    return path.simplified();
}

QPainterPath petal(QPointF centre, double size, double turn)
{
    QPainterPath flower;
    for (int i = 0; i < 5; ++i) {
        QPainterPath one;
        // Reaches from 0.05 to 1.05 of size away from the origin, so a flower is slightly larger
        // than its size.
        one.addEllipse(QPointF(0, -size * 0.55), size * 0.32, size * 0.5);
        QTransform t;
        t.translate(centre.x(), centre.y());
        t.rotate(turn + i * 72);
        flower.addPath(t.map(one));
    }
    return flower.simplified();
}

void snowflake(QPainter& painter, QPointF centre, double size, const QColor& colour)
{
    painter.save();
    // At least 2 wide: size 8 would give only 1.1.
    painter.setPen(QPen(colour, std::max(2.0, size / 7), Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 6; ++i) {
        const double a = qDegreesToRadians(i * 60.0);
        const QPointF tip(centre.x() + size * std::cos(a), centre.y() + size * std::sin(a));
        painter.drawLine(centre, tip);
        const QPointF mid = (centre + tip) / 2;
        for (int side : {-1, 1}) {
            const double b = a + side * qDegreesToRadians(40.0);
            painter.drawLine(mid, QPointF(mid.x() + size * 0.35 * std::cos(b),
                                          mid.y() + size * 0.35 * std::sin(b)));
        }
    }
    painter.restore();
}

void outlined(QPainter& painter, const QPainterPath& path, const QBrush& fill, const QColor& line,
              double width)
{
    painter.save();
    // The line is centred on the path, so half its width lies outside the shape.
    painter.setPen(QPen(line, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(fill);
    painter.drawPath(path);
    painter.restore();
}

QBrush glossy(const QRectF& box, const QColor& light, const QColor& dark)
{
    // Beyond the box the end colours simply continue, so it may be smaller than the shape.
    QLinearGradient g(box.topLeft(), box.bottomLeft());
    g.setColorAt(0, light);
    g.setColorAt(1, dark);
    return g;
}

void label(QPainter& painter, const QRectF& rect, const QString& text, int pixelSize,
           const QColor& colour)
{
    ArtworkPainter::text(painter, rect, text, ArtworkPainter::font(pixelSize, true), colour,
                         Qt::AlignCenter);
}

}  // namespace PartShapes
