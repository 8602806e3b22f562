#pragma once

// A label that plays an uncompressed AVI animation, looping, at the file's
// frame rate. A file that is missing or that the reader refuses leaves the
// label empty.

#include <QImage>
#include <QLabel>
#include <QList>
#include <QTimer>

class CAnimationLabel : public QLabel {
    Q_OBJECT

public:
    explicit CAnimationLabel(QWidget* parent = nullptr);

    // Loads the animation and shows its first frame; false, and nothing
    // shown, when the file cannot be played.
    bool open(const QString& path);
    void play();
    void stop();
    // The frame after the one shown, the first after the last: what the
    // label shows at each tick while it plays.
    void showNextFrame();
    // Stops and forgets the animation.
    void close();

    bool isPlaying() const { return m_timer.isActive(); }
    int frameCount() const { return static_cast<int>(m_frames.size()); }
    int currentFrame() const { return m_current; }
    int interval() const { return m_timer.interval(); }

private:
    void showFrame(int index);

    QList<QImage> m_frames;
    QTimer m_timer;
    int m_current = 0;
};
