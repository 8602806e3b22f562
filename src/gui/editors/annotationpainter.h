#pragma once

// Draws the edit canvas's shapes into a picture, in picture coordinates
// (the painter's transform maps them onto the target). The raster rules are
// those of the desktop's classic drawing: no smoothing; a box includes its
// left and top edge and excludes its right and bottom edge; pens wider than
// a pixel have round ends and joins; a filled ellipse or rectangle takes the
// pen's colour inside. The selection frame inverts the pixels under its dots
// and leaves those between them alone.

#include <QImage>
#include <QPoint>
#include <vector>

#include "editors/cannotation.h"

class QPainter;

class AnnotationPainter {
public:
    // Draws one shape with painter, which works on image (32 bits a pixel);
    // origin is the picture coordinate of the image's top-left pixel (the
    // frame's dots are set in the image directly).
    static void Draw(QPainter& painter, QImage& image, QPoint origin,
                     const CAnnotation& annotation);
    static void DrawAll(QPainter& painter, QImage& image, QPoint origin,
                        const std::vector<CAnnotation>& annotations);

private:
    static void DrawFrame(QImage& image, QPoint origin, const CAnnotation& frame);
};
