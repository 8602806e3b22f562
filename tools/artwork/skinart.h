#pragma once

// The wizard's skin pictures, drawn anew: the page headers (716 x 47), the
// footer (716 x 49), the completion page's message, the save-format
// page's two choices and the destination page (716 x 413 each), the
// method page's instructions (336 x 413), the picture buttons of the
// pages, four pictures each (normal, lit, hover, disabled), the folder
// button's icons and the program's icon (128 x 128). Each picture carries
// the number the program loads it by.
// They are drawn at the scale set on ArtworkPainter.

#include <QImage>
#include <QList>

struct SkinPicture {
    int id;
    QImage image;
};

class SkinArt {
public:
    static QList<SkinPicture> all();
    // The program's icon at pixels x pixels.
    static QImage iconAt(int pixels);

private:
    static QImage header(int step, const QString& title, const QString& instruction);
    static QImage footer();
    static QImage completion();
    static QImage saveFormat();
    static QImage methodInstructions();
    static QImage destination();
    // The folder button's icons (16 x 16): 161 under the pointer, 162
    // otherwise.
    static QImage folderIcon(bool active);
    static QImage icon();
    // The thumbnail placeholders (96 x 96): 179 current, 178 older systems.
    static QImage placeholder(bool current);
    // The thumbnail of a picture that cannot be read (96 x 96).
    static QImage unreadable();
    // The thumbnail list frame's edge strip (6 x 6).
    static QImage listEdge();
    // state: 0 normal, 1 lit, 2 hover, 3 disabled.
    static QImage pictureButton(QSize size, const QString& label, int state);
};
