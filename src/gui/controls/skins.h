#pragma once

// The skin pictures compiled into the program, by their numbers: page
// headers, the footer, the picture buttons' pictures and the completion
// page's message; and the font the skins are drawn for.
//
// Every picture is drawn twice, at 1x and at 2x. A picture is handed out at
// the device pixel ratio of the sharpest screen (its size() is in device
// pixels, its deviceIndependentSize() in the widget's pixels), made from the
// 2x drawing on a high-density screen.

#include <QFont>
#include <QImage>

class Skins {
public:
    // The picture with that number at its own size; a null image when there
    // is none.
    static QImage picture(int id);
    // The picture smoothly scaled to a size in logical pixels; null when
    // there is none.
    static QImage picture(int id, QSize size);
    // The same at a given device pixel ratio.
    static QImage picture(int id, QSize size, qreal ratio);
    // The number of the picture that stands in for a picture not (yet)
    // shown: 179 on a current system, 178 on older ones.
    static int placeholderId();
    // The device pixel ratio pictures are handed out at.
    static qreal deviceRatio();
    // The wizard's font: "ＭＳ Ｐゴシック" where the desktop has it, else
    // IPAPGothic.
    static QFont font(int pointSize = 9);
};
