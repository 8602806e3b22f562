/*
 * Reads the frames of an AVI into memory on open, then shows them in turn at each timer tick. open
 * only shows the first frame; play has to be called to set it moving.
 */
#include "controls/canimationlabel.h"

#include <QPixmap>

#include "controls/dibimage.h"
#include "imaging/avifile.h"

CAnimationLabel::CAnimationLabel(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    connect(&m_timer, &QTimer::timeout, this, &CAnimationLabel::showNextFrame);
}

bool CAnimationLabel::open(const QString& path)
{
    // The old animation goes first, so a failed open leaves the label empty.
    close();
    AviFile file;
    if (!file.open(path.toStdString()))
        return false;
    for (int index = 0; index < file.frameCount(); ++index)
        m_frames.append(DibToImage(file.frame(index)));
    m_timer.setInterval(file.millisecondsPerFrame());
    showFrame(0);
    return true;
}

void CAnimationLabel::play()
{
    // A single frame has nothing to alternate with, so the timer stays off.
    if (frameCount() > 1)
        m_timer.start();
}

void CAnimationLabel::stop()
{
    m_timer.stop();
}

void CAnimationLabel::showNextFrame()
{
    // The remainder wraps the index: of 3 frames, frame 2 is followed by (2 + 1) % 3 = 0. The test
    // avoids dividing by zero when nothing is loaded.
    if (frameCount() > 0)
        showFrame((m_current + 1) % frameCount());
}

void CAnimationLabel::close()
{
    stop();
    m_frames.clear();
    m_current = 0;
    clear();
}

void CAnimationLabel::showFrame(int index)
{
    // index must lie within m_frames, as at() does not accept one outside the list.
    m_current = index;
    setPixmap(QPixmap::fromImage(m_frames.at(index)));
}
