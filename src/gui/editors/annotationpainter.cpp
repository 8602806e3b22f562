/*
 * Turns each annotation into QPainter calls, except the selection frame, whose dots are inverted
 * straight in the image's scan lines. Draw picks the route by type, and DrawAll repeats it in list
 * order, so later shapes cover earlier ones. Coordinates arrive in picture terms; the origin is
 * taken off by the painter's translation for shapes and by hand for the frame. No state is kept
 * between calls, and the painter comes back with the settings it had.
 */
#include "editors/annotationpainter.h"

#include "controls/colorrefcolour.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>

namespace {

// Widths below 1 count as 1. A one-pixel pen is cosmetic, so it stays one pixel wide under
// whatever transform the painter carries.
QPen PenFor(const CAnnotation& annotation)
{
    QPen pen(ToQColor(annotation.colour));
    const int width = std::max(annotation.width, 1);
    pen.setWidth(width);
    if (width > 1) {
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    } else {
        pen.setCosmetic(true);
    }
    return pen;
}

// The box of two corners as a path through the centres of its outermost
// pixels: left and top edge in, right and bottom edge out. Empty when the
// box has no pixel.
bool BoxPath(const CAnnotation& a, QRectF& path)
{
    const int left = std::min(a.x1, a.x2), right = std::max(a.x1, a.x2);
    const int top = std::min(a.y1, a.y2), bottom = std::max(a.y1, a.y2);
    if (right <= left || bottom <= top)
        return false;
    // Corners (2, 3) and (6, 5) give a path from (2.5, 3.5), 3 wide and 1 high, which outlines
    // columns 2 to 5 and rows 3 to 4.
    path = QRectF(left + 0.5, top + 0.5, right - left - 1, bottom - top - 1);
    return true;
}

}  // namespace

void AnnotationPainter::Draw(QPainter& painter, QImage& image, QPoint origin,
                             const CAnnotation& annotation)
{
    if (annotation.type == CAnnotation::SelectionFrame) {
        DrawFrame(image, origin, annotation);
        return;
    }
    // Paired with the restore at the end; without it the translation would add up from shape to
    // shape in DrawAll.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.translate(-origin);
    painter.setPen(PenFor(annotation));
    const bool filled = annotation.fill != 0 && (annotation.type == CAnnotation::Ellipse ||
                                                 annotation.type == CAnnotation::Rectangle);
    painter.setBrush(filled ? QBrush(ToQColor(annotation.colour)) : QBrush(Qt::NoBrush));
    // A whole coordinate is a pixel's top-left corner; half a pixel more puts points on its
    // centre.
    const QPointF centre(0.5, 0.5);
    switch (annotation.type) {
        case CAnnotation::FreeHand: {
            QPolygonF line;
            for (const auto& [x, y] : annotation.points)
                line << QPointF(x, y) + centre;
            painter.drawPolyline(line);
            break;
        }
        case CAnnotation::Line:
            painter.drawLine(QPointF(annotation.x1, annotation.y1) + centre,
                             QPointF(annotation.x2, annotation.y2) + centre);
            break;
        case CAnnotation::Ellipse:
        case CAnnotation::Rectangle: {
            QRectF box;
            if (!BoxPath(annotation, box))
                break;
            if (annotation.type == CAnnotation::Ellipse)
                painter.drawEllipse(box);
            else
                painter.drawRect(box);
            break;
        }
        default:
            break;
    }
    painter.restore();
}

void AnnotationPainter::DrawAll(QPainter& painter, QImage& image, QPoint origin,
                                const std::vector<CAnnotation>& annotations)
{
    for (const CAnnotation& annotation : annotations)
        Draw(painter, image, origin, annotation);
}

// Every other pixel along the frame, counted around it from the top-left
// corner, is inverted; each pixel of the frame is touched once.
void AnnotationPainter::DrawFrame(QImage& image, QPoint origin, const CAnnotation& frame)
{
    const int left = std::min(frame.x1, frame.x2), right = std::max(frame.x1, frame.x2) - 1;
    const int top = std::min(frame.y1, frame.y2), bottom = std::max(frame.y1, frame.y2) - 1;
    if (right < left || bottom < top)
        return;
    int step = 0;
    const auto dot = [&](int x, int y) {
        // The step counts dots outside the image too, so the pattern stays fixed to the frame
        // while the picture scrolls under it.
        const bool on = step++ % 2 == 0;
        const int ix = x - origin.x(), iy = y - origin.y();
        if (!on || ix < 0 || iy < 0 || ix >= image.width() || iy >= image.height())
            return;
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(iy));
        // Flips red, green and blue and leaves the top byte as it is; a second pass over the same
        // pixel would undo the first.
        line[ix] ^= 0x00FFFFFFu;
    };
    for (int x = left; x <= right; ++x)
        dot(x, top);
    for (int y = top + 1; y <= bottom; ++y)
        dot(right, y);
    // A frame one row high has no separate bottom edge. Walking it again would meet the top row's
    // pixels twice; the left edge below is guarded likewise for one column.
    if (bottom > top) {
        for (int x = right - 1; x >= left; --x)
            dot(x, bottom);
    }
    if (right > left) {
        for (int y = bottom - 1; y > top; --y)
            dot(left, y);
    }
}
