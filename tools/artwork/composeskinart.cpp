/*
 * Draws the compose dialog's four skin pictures and pairs each with its number. Each call draws
 * them afresh at the painter scale then in force, so that scale has to be set first. The two
 * panels share one helper for their frame, while the title strip and the button bar are gradients
 * with thin lines laid on top. Positions are fixed logical pixels, so a change of size means
 * moving the contents too.
 */
#include "composeskinart.h"

#include <QLinearGradient>
#include <QPainter>

#include "artworkpainter.h"

namespace {

const QColor Ink(0x33, 0x3A, 0x44);
const QColor Navy(0x1F, 0x3B, 0x5C);
const QColor Teal(0x2E, 0x7D, 0x8C);
const QColor Accent(0xE8, 0x7A, 0x1E);
const QColor PanelFill(0xEF, 0xF1, 0xF5);
const QColor PanelLine(0xC9, 0xD3, 0xDD);
const QColor Wash(0xF4, 0xF6, 0xF8);

// A light panel over the dialog's wash, with a heading band at the top.
QImage panel(int width, int height, const QString& heading, int headingHeight)
{
    QImage image = ArtworkPainter::canvas(width, height, Wash);
    QPainter painter(&image);
    // The half-pixel inset puts the 1-pixel outline wholly inside the picture: at width 340 it is
    // centred on 0.5 and 339.5. The canvas colour stays visible outside the rounded corners.
    ArtworkPainter::roundedPanel(painter, QRectF(0.5, 0.5, width - 1, height - 1), 8, PanelFill,
                                 PanelLine);
    // With an empty heading the panel is left plain and headingHeight has no effect.
    if (!heading.isEmpty()) {
        ArtworkPainter::text(painter, QRectF(12, 0, width - 24, headingHeight), heading,
                             ArtworkPainter::font(12, true), Navy);
    }
    return image;
}

// A heading over a list of parts, at top.
void listHeading(QPainter& painter, double top, const QString& text, double width)
{
    painter.fillRect(QRectF(8, top, 4, 16), Accent);
    // The text box starts 2 above the mark and is 4 taller, so both share a centre line: for top
    // 46 the mark spans 46 to 62 and the text 44 to 64.
    ArtworkPainter::text(painter, QRectF(18, top - 2, width - 26, 20), text,
                         ArtworkPainter::font(12, true), Navy);
}

}  // namespace

QList<SkinPicture> ComposeSkinArt::all()
{
    return {{353, titleStrip()}, {351, partsPanel()}, {352, textPanel()}, {198, buttonBar()}};
}

QImage ComposeSkinArt::titleStrip()
{
    QImage image = ArtworkPainter::canvas(860, 44, Navy);
    QPainter painter(&image);
    QLinearGradient band(0, 0, 860, 0);
    band.setColorAt(0, Navy);
    band.setColorAt(1, Teal);
    painter.fillRect(ArtworkPainter::logicalRect(image), band);
    // Painted after the gradient, over its bottom two rows; both text boxes end above it, the
    // lower one at 40.
    painter.fillRect(QRectF(0, 42, 860, 2), Accent);
    ArtworkPainter::text(painter, QRectF(16, 2, 300, 22), QStringLiteral("画像合成"),
                         ArtworkPainter::font(16, true), Qt::white);
    ArtworkPainter::text(painter, QRectF(16, 22, 820, 18),
                         QStringLiteral("フレーム・スタンプ・文字を選んで画像に重ね、"
                                        "「パーツの合成を確定する」で確定します。"),
                         ArtworkPainter::font(12), QColor(0xE4, 0xEE, 0xF5));
    return image;
}

QImage ComposeSkinArt::partsPanel()
{
    QImage image = panel(340, 464, QString(), 0);
    QPainter painter(&image);
    listHeading(painter, 46, QStringLiteral("スタンプ"), 340);
    listHeading(painter, 256, QStringLiteral("フレーム"), 340);
    return image;
}

QImage ComposeSkinArt::textPanel()
{
    return panel(496, 150, QString(), 0);
}

QImage ComposeSkinArt::buttonBar()
{
    QImage image = ArtworkPainter::canvas(860, 48, QColor(0xEE, 0xF1, 0xF4));
    QPainter painter(&image);
    QLinearGradient tone(0, 0, 860, 0);
    tone.setColorAt(0, QColor(0xEE, 0xF1, 0xF4));
    tone.setColorAt(1, QColor(0xE2, 0xE5, 0xEA));
    painter.fillRect(ArtworkPainter::logicalRect(image), tone);
    // A grey line with a white one right below it sets the bar off from what is above. Both must
    // follow the gradient, which covers the whole picture.
    painter.fillRect(QRectF(0, 0, 860, 1), QColor(0xB8, 0xC0, 0xCA));
    painter.fillRect(QRectF(0, 1, 860, 1), Qt::white);
    return image;
}
