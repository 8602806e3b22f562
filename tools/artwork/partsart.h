#pragma once

// The parts of the compose dialog: frames and stamps, each a picture of
// 444 x 240 to compose with (Frame/Big, Stamp/Big) and a 92 x 48 thumbnail
// of the same file name for the lists (Frame/Middle, Stamp/Middle), all
// 24-bit BMP files.
// - A frame lets the picture show where its pixels are exactly the colour
//   0xCAC4C1 (red C1, green C4, blue CA).
// - A stamp lies on ground of the key colour (8, 8, 8), which is
//   see-through; its edges are hard, so no pixel mixes with the ground.
// The first file of each folder ("f00_", "s00_") is the entry for no part.

#include <QImage>
#include <QList>
#include <QString>

struct PartPicture {
    QString folder;  // "Frame" or "Stamp"
    QString fileName;
    QImage big;
    QImage thumbnail;
};

class PartsArt {
public:
    static constexpr int Width = 444;
    static constexpr int Height = 240;
    static constexpr int ThumbWidth = 92;
    static constexpr int ThumbHeight = 48;

    static QList<PartPicture> all();

private:
    static QList<PartPicture> frames();
    static QList<PartPicture> stamps();
};
