#pragma once

// The screen-frame pictures of the preview mock-up and the opening
// wallpaper, 444 x 240, written as 24-bit BMP files under Frame/:
// - two audio screens (A, B), each a frame and a blend mask whose blue
//   channel gives the frame's weight over the wallpaper (0 lets the
//   wallpaper show, 255 shows only the frame);
// - audio screen C and the opening frame, laid over the wallpaper with the
//   colour 0xCAC4C1 (red C1, green C4, blue CA) as see-through.

#include <QImage>
#include <QList>
#include <QString>

struct FramePicture {
    QString fileName;
    QImage image;
};

class FrameArt {
public:
    static constexpr int Width = 444;
    static constexpr int Height = 240;

    static QList<FramePicture> all();

private:
    static void audioScreenA(QImage& frame, QImage& mask);
    static void audioScreenB(QImage& frame, QImage& mask);
    static QImage audioScreenC();
    static QImage openingFrame();
};
