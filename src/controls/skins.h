#pragma once

// The skin pictures compiled into the program, by their numbers: page
// headers, the footer, the picture buttons' pictures and the completion
// page's message; and the font the skins are drawn for.

#include <QFont>
#include <QImage>

class Skins {
public:
    // The picture with that number; a null image when there is none.
    static QImage picture(int id);
    // The picture smoothly scaled to a size; null when there is none.
    static QImage picture(int id, QSize size);
    // The wizard's font: "ＭＳ Ｐゴシック" where the desktop has it, else
    // IPAPGothic.
    static QFont font(int pointSize = 9);
};
