/*
 * Decodes every frame of an AVI file on opening and shows them in turn as the label's pixmap. A
 * timer advances the frame index; playing and stopping only switch that timer, so play goes on
 * from the frame where it stopped.
 */
#include "controls/canimationlabel.h"

#include <QPixmap>

#include "imaging/avifile.h"

namespace {

QImage ToImage(const Dib& frame)
{
    QImage image(frame.width(), frame.height(), QImage::Format_RGB888);
    for (int y = 0; y < frame.height(); ++y) {
        const std::uint8_t* source = frame.scanLine(y);
        uchar* target = image.scanLine(y);
        for (int x = 0; x < frame.width(); ++x) {
            // Frame bytes run blue, green, red, while RGB888 wants red first.
            target[x * 3] = source[x * 3 + 2];
            target[x * 3 + 1] = source[x * 3 + 1];
            target[x * 3 + 2] = source[x * 3];
        }
    }
    return image;
}

}  // namespace

CAnimationLabel::CAnimationLabel(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    // The modulo wraps round: of 3 frames, frame 2 is followed by 0.
    connect(&m_timer, &QTimer::timeout, this,
            [this] { showFrame((m_current + 1) % frameCount()); });
}

bool CAnimationLabel::open(const QString& path)
{
    close();
    AviFile file;
    if (!file.open(path.toStdString()))
        return false;
    for (int index = 0; index < file.frameCount(); ++index)
        m_frames.append(ToImage(file.frame(index)));
    m_timer.setInterval(file.millisecondsPerFrame());
    showFrame(0);
    return true;
}

void CAnimationLabel::play()
{
    if (frameCount() > 1)
        m_timer.start();
}

void CAnimationLabel::stop()
{
    m_timer.stop();
}

void CAnimationLabel::close()
{
    // A timer left running would take the modulo of zero frames once the list is empty.
    stop();
    m_frames.clear();
    m_current = 0;
    clear();
}

void CAnimationLabel::showFrame(int index)
{
    m_current = index;
    setPixmap(QPixmap::fromImage(m_frames.at(index)));
}
