#pragma once

#include <QBrush>
#include <QPainter>
#include <QPainterPath>

// The shapes the frames and stamps are drawn from, each centred on a point
// and as large as size says.
namespace PartShapes {

QPainterPath heart(QPointF centre, double size);
// A star of points points between the radii outer and inner, its first
// point turn degrees from straight up.
QPainterPath star(QPointF centre, double outer, double inner, int points = 5, double turn = 0);
QPainterPath maple(QPointF centre, double size);
// Five petals round centre, the first turn degrees from straight up.
QPainterPath petal(QPointF centre, double size, double turn);
void snowflake(QPainter& painter, QPointF centre, double size, const QColor& colour);
// Fills path and draws its outline with round joins.
void outlined(QPainter& painter, const QPainterPath& path, const QBrush& fill, const QColor& line,
              double width);
// A gradient from light at the top of box to dark at its bottom.
QBrush glossy(const QRectF& box, const QColor& light, const QColor& dark);
// Bold text centred in rect.
void label(QPainter& painter, const QRectF& rect, const QString& text, int pixelSize,
           const QColor& colour);

}  // namespace PartShapes
