#pragma once

// The two animations of the progress dialogs, 272 x 60, short loops written
// into the data folder:
// - "QL_FilePreview.avi": a photo shrinking into a small preview;
// - "FileCopy.avi": a picture file flying from a folder onto a memory card.

#include <QImage>
#include <QList>
#include <QString>

struct AnimationFile {
    QString fileName;
    QList<QImage> frames;
    int msPerFrame;
};

class AnimationArt {
public:
    static constexpr int Width = 272;
    static constexpr int Height = 60;

    static QList<AnimationFile> all();

private:
    static QList<QImage> filePreview();
    static QList<QImage> fileCopy();
};
