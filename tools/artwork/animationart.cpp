/*
 * Paints the frames of two looping animations and returns them with their file names and frame
 * times. Both generators work alike: each frame starts on a fresh canvas, gets its fixed scenery,
 * and then the moving photo at a place computed from t, which runs from 0 to 1 over the loop. The
 * drawing helpers save and restore the painter, so pens, brushes and hints do not leak from one
 * into the next.
 */
#include "animationart.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "artworkpainter.h"

namespace {

// The progress dialogs' background, which the animations sit on.
const QColor Background(0xEE, 0xF1, 0xF4);
const QColor Outline(0x5A, 0x66, 0x74);
const QColor Accent(0xE8, 0x7A, 0x1E);

// Each count must stay above 1, since t is divided by the count less one. At the frame times in
// all(), the loops last 12 x 100 = 1200 ms and 16 x 80 = 1280 ms.
constexpr int kPreviewFrames = 12;
constexpr int kCopyFrames = 16;

// A small landscape photo with a white border.
void drawPhoto(QPainter& painter, const QRectF& rect)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Outline, 1));
    painter.setBrush(Qt::white);
    painter.drawRect(rect);
    const QRectF inside = rect.adjusted(2, 2, -2, -2);
    QLinearGradient sky(inside.topLeft(), inside.bottomLeft());
    sky.setColorAt(0, QColor(0x7F, 0xC4, 0xEE));
    sky.setColorAt(1, QColor(0xCF, 0xEA, 0xF8));
    painter.fillRect(inside, sky);
    painter.restore();
    // Point and size are fractions of the inner rectangle, so the scene keeps its proportions as
    // the photo shrinks: a 48 high photo has 44 inside and passes 44 x 0.14 = 6.16.
    ArtworkPainter::landscape(
        painter, inside,
        QPointF(inside.right() - inside.width() * 0.2, inside.top() + inside.height() * 0.28),
        inside.height() * 0.14);
}

void drawFolder(QPainter& painter, QPointF origin)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xB0, 0x82, 0x1A), 1));
    painter.setBrush(QColor(0xF2, 0xC1, 0x4E));
    QPainterPath back;
    back.moveTo(origin.x(), origin.y() + 6);
    back.lineTo(origin.x() + 14, origin.y() + 6);
    back.lineTo(origin.x() + 18, origin.y() + 10);
    back.lineTo(origin.x() + 44, origin.y() + 10);
    back.lineTo(origin.x() + 44, origin.y() + 40);
    back.lineTo(origin.x(), origin.y() + 40);
    back.closeSubpath();
    painter.drawPath(back);
    // The front panel covers the back from 16 down to the shared bottom edge at 40, leaving the
    // tab and a strip visible above it.
    painter.setBrush(QColor(0xF9, 0xD7, 0x7A));
    painter.drawRect(QRectF(origin.x(), origin.y() + 16, 44, 24));
    painter.restore();
}

void drawCard(QPainter& painter, QPointF origin)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x26, 0x2B, 0x33));
    painter.drawRoundedRect(QRectF(origin.x(), origin.y(), 30, 46), 3, 3);
    for (int i = 0; i < 4; ++i)
        painter.fillRect(QRectF(origin.x() + 4 + i * 6, origin.y() + 4, 4, 8),
                         QColor(0xD9, 0xB3, 0x4A));
    painter.fillRect(QRectF(origin.x() + 4, origin.y() + 18, 22, 22), QColor(0x3F, 0x7C, 0xC4));
    painter.restore();
}

QRectF lerp(const QRectF& from, const QRectF& to, double t)
{
    // Position and size move independently and t is not clamped; 0 gives from and 1 gives to.
    return QRectF(from.x() + (to.x() - from.x()) * t, from.y() + (to.y() - from.y()) * t,
                  from.width() + (to.width() - from.width()) * t,
                  from.height() + (to.height() - from.height()) * t);
}

}  // namespace

QList<AnimationFile> AnimationArt::all()
{
    return {{QStringLiteral("QL_FilePreview.avi"), filePreview(), 100},
            {QStringLiteral("FileCopy.avi"), fileCopy(), 80}};
}

// A photo at the left moves right and shrinks to the preview size (1.8 : 1)
// beside the previews already made.
QList<QImage> AnimationArt::filePreview()
{
    const QRectF large(14, 6, 72, 48);
    const QRectF small(196, 20, 36, 20);
    QList<QImage> frames;
    for (int i = 0; i < kPreviewFrames; ++i) {
        // The frame is declared before its painter, so the painter is destroyed first and never
        // outlives its image.
        QImage frame = ArtworkPainter::canvas(Width, Height, Background);
        QPainter painter(&frame);
        // Trimming 4 from the right ends this finished preview at 268, inside the 272 wide canvas,
        // and 4 clear of the place where the moving one lands.
        drawPhoto(painter, QRectF(236, 20, 36, 20).adjusted(0, 0, -4, 0));
        drawPhoto(painter, large);
        const double t = static_cast<double>(i) / (kPreviewFrames - 1);
        // One, two, three and again three dots light up over four frames; 12 is a multiple of 4,
        // so the pattern joins up when the loop restarts.
        for (int dot = 0; dot < 3; ++dot)
            painter.fillRect(QRectF(104 + dot * 20, 28, 6, 4),
                             dot <= i % 4 ? Accent : QColor(0xC8, 0xCE, 0xD6));
        // Drawn last to pass over the dots. It starts 8 inside the large photo, which itself stays
        // put.
        drawPhoto(painter, lerp(large.adjusted(8, 8, -8, -8), small, t));
        frames.append(frame);
    }
    return frames;
}

// A picture sheet leaves the folder, flies in an arc and drops onto the card.
QList<QImage> AnimationArt::fileCopy()
{
    QList<QImage> frames;
    for (int i = 0; i < kCopyFrames; ++i) {
        QImage frame = ArtworkPainter::canvas(Width, Height, Background);
        QPainter painter(&frame);
        drawFolder(painter, QPointF(16, 12));
        drawCard(painter, QPointF(224, 8));
        const double t = static_cast<double>(i) / (kCopyFrames - 1);
        const double x = 30 + (220 - 30) * t;
        // The middle term lifts the sheet by 20 at half way and vanishes at both ends, so y goes
        // from 22 through 5 to 28.
        const double y = 22 - 40 * t * (1 - t) * 2 + 6 * t;
        painter.save();
        // Moving the origin to the centre of the 24 x 16 sheet before rotating makes it tilt about
        // itself, from -20 to 20 degrees, instead of swinging around the canvas corner.
        painter.translate(x + 12, y + 8);
        painter.rotate(-20 + 40 * t);
        drawPhoto(painter, QRectF(-12, -8, 24, 16));
        painter.restore();
        frames.append(frame);
    }
    return frames;
}
