#pragma once

// The compose dialog's picture area, drawn from the state of the work: a
// white ground, the margin colour inside it, a sunken frame around the
// picture box P and, 4 pixels inside P, the picture: in text mode the base
// with the text over it, while a stamp is dragged the base with the stamp
// at the pointer, else the back snapshot's result with its margin-coloured
// pixels see-through.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

#include "editors/compositetext.h"

class CCompositeImage;

struct ComposeView {
    QSize area;
    const CCompositeImage* back = nullptr;
    // The picture the layer shows (its result, or its base without one).
    const Dib* shown = nullptr;
    bool textMode = false;
    // Where a stamp being dragged is centred, in picture coordinates.
    std::optional<QPoint> stampDrag;
    QString text;
    TextLook look;
    // The text's centre in the area's coordinates.
    QPoint textCentre;
};

class ComposePreview {
public:
    // The picture box P of an area of that width: (w - 463, 11) to
    // (w - 11, 259), inclusive.
    static QRect PictureBox(int areaWidth);
    // The picture's top-left corner: (w - 459, 15).
    static QPoint PicturePosition(int areaWidth);
    static QImage Render(const ComposeView& view);

private:
    static void drawGround(QPainter& painter, QSize area);
    static void drawStampDrag(QPainter& painter, const ComposeView& view);
    // The text and a dotted rectangle around it, only while its box lies
    // inside P.
    static void drawText(QPainter& painter, const ComposeView& view);
};
