#include "frameart.h"

#include <QLinearGradient>
#include <QPainter>

#include "artworkpainter.h"

namespace {

const QColor SeeThrough(0xC1, 0xC4, 0xCA);
const QColor Panel(0x14, 0x1C, 0x26);
const QColor Glow(0x4F, 0xC3, 0xF7);
const QColor Label(0xF2, 0xF5, 0xF8);

QColor weight(int value)
{
    return QColor(value, value, value);
}

// Draws each shape of an audio screen twice: in colour on the frame and as
// its weight on the mask.
class AudioPainter {
public:
    AudioPainter(QImage& frame, QImage& mask) : m_frame(&frame), m_mask(&mask)
    {
        m_frame.setRenderHint(QPainter::Antialiasing);
        m_mask.setRenderHint(QPainter::Antialiasing);
    }

    void band(const QRectF& rect, const QBrush& fill, int strength)
    {
        m_frame.fillRect(rect, fill);
        m_mask.fillRect(rect, weight(strength));
    }

    // A rounded panel that lets the wallpaper through at the strength's
    // complement: the unit's half-transparent information panels.
    void panel(const QRectF& rect, int strength)
    {
        ArtworkPainter::roundedPanel(m_frame, rect, 6, QColor(0x0C, 0x12, 0x1A),
                                     QColor(0x3A, 0x4A, 0x5C));
        ArtworkPainter::roundedPanel(m_mask, rect, 6, weight(strength), weight(strength));
    }

    void button(const QRectF& rect, const QString& label, bool lit = false)
    {
        QLinearGradient face(rect.topLeft(), rect.bottomLeft());
        face.setColorAt(0, lit ? QColor(0x2C, 0x8C, 0xC8) : QColor(0x4A, 0x55, 0x63));
        face.setColorAt(1, lit ? QColor(0x17, 0x5A, 0x8E) : QColor(0x23, 0x2A, 0x34));
        ArtworkPainter::roundedPanel(m_frame, rect, 4, face, QColor(0x8A, 0x97, 0xA6));
        ArtworkPainter::text(m_frame, rect, label, ArtworkPainter::font(12, true), Label,
                             Qt::AlignCenter);
        ArtworkPainter::roundedPanel(m_mask, rect, 4, weight(255), weight(255));
    }

    void text(const QRectF& rect, const QString& label, int pixelSize, const QColor& colour,
              int flags = static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter))
    {
        ArtworkPainter::text(m_frame, rect, label, ArtworkPainter::font(pixelSize, true), colour,
                             flags);
        ArtworkPainter::text(m_mask, rect, label, ArtworkPainter::font(pixelSize, true),
                             weight(255), flags);
    }

    // A level meter of bars, lit up to a point.
    void levelBar(QPointF origin, int bars, int lit)
    {
        for (int i = 0; i < bars; ++i) {
            const QRectF bar(origin.x() + i * 7, origin.y(), 5, 8);
            const QColor colour = i >= lit           ? QColor(0x3A, 0x44, 0x50)
                                  : i > bars * 3 / 4 ? QColor(0xF5, 0x7F, 0x17)
                                                     : Glow;
            m_frame.fillRect(bar, colour);
            m_mask.fillRect(bar, weight(255));
        }
    }

private:
    QPainter m_frame;
    QPainter m_mask;
};

QLinearGradient verticalShade(double top, double bottom)
{
    QLinearGradient shade(0, top, 0, bottom);
    shade.setColorAt(0, QColor(0x26, 0x30, 0x3C));
    shade.setColorAt(1, Panel);
    return shade;
}

// The controls along the bottom of every audio screen.
void bottomControls(AudioPainter& painter)
{
    painter.band(QRectF(0, 198, FrameArt::Width, 42), verticalShade(198, 240), 215);
    painter.button(QRectF(6, 205, 46, 28), QStringLiteral("OFF"));
    painter.button(QRectF(56, 205, 46, 28), QStringLiteral("CD"), true);
    painter.button(QRectF(150, 205, 40, 28), QStringLiteral("◀◀"));
    painter.button(QRectF(194, 205, 40, 28), QStringLiteral("▶Ⅱ"));
    painter.button(QRectF(238, 205, 40, 28), QStringLiteral("▶▶"));
    painter.button(QRectF(382, 205, 56, 28), QStringLiteral("MENU"));
    painter.levelBar(QPointF(288, 215), 12, 8);
}

// The status bar across the top: the source, what plays and the clock.
void topBar(AudioPainter& painter, const QString& source, const QString& playing)
{
    painter.band(QRectF(0, 0, FrameArt::Width, 26), verticalShade(0, 26), 225);
    painter.band(QRectF(0, 26, FrameArt::Width, 2), Glow, 255);
    painter.button(QRectF(6, 3, 44, 20), source, true);
    painter.text(QRectF(58, 0, 280, 26), playing, 12, Label);
    painter.text(QRectF(350, 0, 88, 26), QStringLiteral("12:34"), 16, Glow,
                 Qt::AlignRight | Qt::AlignVCenter);
}

// The buttons down the right edge, with the wallpaper showing between them.
void sideButtons(AudioPainter& painter)
{
    const char* const labels[] = {"SOURCE", "LIST", "SOUND", "NAVI"};
    for (int i = 0; i < 4; ++i)
        painter.button(QRectF(384, 34 + i * 40, 54, 32), QString::fromLatin1(labels[i]), i == 1);
}

QImage toBmp(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGB888);
}

}  // namespace

QList<FramePicture> FrameArt::all()
{
    QImage frameA = ArtworkPainter::canvas(Width, Height, Panel);
    QImage maskA = ArtworkPainter::canvas(Width, Height, Qt::black);
    audioScreenA(frameA, maskA);
    QImage frameB = ArtworkPainter::canvas(Width, Height, Panel);
    QImage maskB = ArtworkPainter::canvas(Width, Height, Qt::black);
    audioScreenB(frameB, maskB);
    return {
        {QStringLiteral("NAVI_Audio_A_Frame.bmp"), toBmp(frameA)},
        {QStringLiteral("NAVI_Audio_A_Blend.bmp"), toBmp(maskA)},
        {QStringLiteral("NAVI_Audio_B_Frame.bmp"), toBmp(frameB)},
        {QStringLiteral("NAVI_Audio_B_Blend.bmp"), toBmp(maskB)},
        {QStringLiteral("NAVI_Audio_C_Frame.bmp"), toBmp(audioScreenC())},
        {QStringLiteral("NAVI_Opening_Frame.bmp"), toBmp(openingFrame())},
    };
}

// Screen A: the status bar, the buttons along the right and bottom edges,
// and what plays on a half-transparent panel low on the left; the
// wallpaper shows through the panel and wholly in the middle.
void FrameArt::audioScreenA(QImage& frame, QImage& mask)
{
    AudioPainter painter(frame, mask);
    topBar(painter, QStringLiteral("CD"), QStringLiteral("DISC 1   TRACK 03"));
    sideButtons(painter);
    const QRectF info(6, 126, 370, 66);
    painter.panel(info, 150);
    painter.text(QRectF(18, 130, 260, 24), QStringLiteral("03  Blue Highway"), 16, Label);
    painter.text(QRectF(18, 152, 260, 18), QStringLiteral("The Coastliners / Summer Album"), 11,
                 QColor(0xB8, 0xC6, 0xD4));
    painter.band(QRectF(18, 177, 250, 4), QColor(0x3A, 0x44, 0x50), 255);
    painter.band(QRectF(18, 177, 165, 4), Glow, 255);
    painter.text(QRectF(276, 168, 92, 20), QStringLiteral("2:47 / 4:12"), 12, Label,
                 Qt::AlignRight | Qt::AlignVCenter);
    bottomControls(painter);
}

// Screen B: the disc's tracks on a half-transparent list down the left,
// the playing one lit.
void FrameArt::audioScreenB(QImage& frame, QImage& mask)
{
    AudioPainter painter(frame, mask);
    topBar(painter, QStringLiteral("CD"), QStringLiteral("Summer Album"));
    sideButtons(painter);
    painter.panel(QRectF(6, 34, 176, 158), 150);
    const char* const tracks[] = {"01  Morning Road", "02  Coastline", "03  Blue Highway",
                                  "04  Night Drive", "05  Home Again"};
    for (int i = 0; i < 5; ++i) {
        const QRectF row(12, 40 + i * 30, 164, 26);
        if (i == 2)
            painter.band(row, QColor(0x1E, 0x6F, 0xA8), 235);
        painter.text(row.adjusted(6, 0, 0, 0), QString::fromUtf8(tracks[i]), 12, Label);
    }
    bottomControls(painter);
}

// Screen C: the audio switched off: only the status bar and the buttons,
// laid over the wallpaper.
QImage FrameArt::audioScreenC()
{
    QImage frame = ArtworkPainter::canvas(Width, Height, SeeThrough);
    QImage unusedMask = ArtworkPainter::canvas(Width, Height, Qt::black);
    AudioPainter painter(frame, unusedMask);
    topBar(painter, QStringLiteral("OFF"), QStringLiteral("AUDIO OFF"));
    sideButtons(painter);
    bottomControls(painter);
    return frame;
}

// A dark border with a fine gold line; the inside is see-through so that the
// picture shows.
QImage FrameArt::openingFrame()
{
    QImage frame = ArtworkPainter::canvas(Width, Height, Panel);
    QPainter painter(&frame);
    QLinearGradient border(0, 0, Width, Height);
    border.setColorAt(0, QColor(0x2B, 0x33, 0x3F));
    border.setColorAt(0.5, QColor(0x12, 0x17, 0x1F));
    border.setColorAt(1, QColor(0x2B, 0x33, 0x3F));
    painter.fillRect(frame.rect(), border);
    const QRect gold(8, 8, Width - 16, Height - 16);
    painter.setPen(QColor(0xC9, 0xA2, 0x4D));
    painter.drawRect(gold.adjusted(0, 0, -1, -1));
    painter.setPen(QColor(0x6E, 0x59, 0x2A));
    painter.drawRect(gold.adjusted(1, 1, -2, -2));
    painter.fillRect(QRect(12, 12, Width - 24, Height - 24), SeeThrough);
    return frame;
}
