#pragma once

// The image edit dialog's pictures, drawn anew: its title strip (361), right
// panel (354) and size bar (366) (its bottom bar, 198, it shares with the
// compose dialog); the range button (380
// normal, 381 highlighted); the turn arrows (363 left, 364 right); the six
// draw tools, normal and highlighted (pencil 373/374, ellipse 369/370,
// filled ellipse 367/368, line 371/372, rectangle 377/379, filled rectangle
// 375/376); the window icon (197) and the canvas's cursors (221 arrow, 222
// open hand, 223 closed hand, 224 pencil, 225 cross-hair, 32 x 32 with
// see-through backgrounds). Magenta is the see-through colour of the
// buttons' pictures.

#include "skinart.h"

class EditArt {
public:
    static QList<SkinPicture> all();

    // The dialog's layout the pictures are drawn for, in logical pixels.
    static constexpr int DialogWidth = 880;
    static constexpr int DialogHeight = 600;
    static constexpr int TitleHeight = 40;
    static constexpr int PanelWidth = 284;
    static constexpr int PanelHeight = 488;
    static constexpr int SizeBarWidth = 560;
    static constexpr int SizeBarHeight = 56;

private:
    static QImage titleStrip();
    static QImage panel();
    static QImage sizeBar();
    static QImage rangeButton(bool highlighted);
    static QImage turnArrow(bool left);
    // tool: 1 pencil, 2 ellipse, 3 filled ellipse, 4 line, 5 rectangle,
    // 6 filled rectangle.
    static QImage toolButton(int tool, bool highlighted);
    static QImage windowIcon();
    // shape: 221..225.
    static QImage cursor(int shape);
};
