/*
 * Draws the edit dialog's pictures and pairs each with its number. Strips and panels start from
 * the opaque shared canvas, while buttons, arrows, the icon and the cursors start from a
 * transparent one. Buttons get a common face first and their symbol on top, and the pencil drawing
 * serves a tool button, the window icon and a cursor alike. All of it follows the scale set on
 * ArtworkPainter before the pictures are requested.
 */
#include "editart.h"

#include <QLinearGradient>
#include <QPainterPath>

#include "artworkpainter.h"

namespace {

const QColor Ink(0x33, 0x3A, 0x44);
const QColor Accent(0xE8, 0x7A, 0x1E);
const QColor Navy(0x1F, 0x3B, 0x5C);
const QColor Teal(0x2E, 0x7D, 0x8C);
const QColor PanelFill(0xF5, 0xF1, 0xEF);
const QColor PanelBorder(0xC9, 0xD3, 0xDD);

// The panel's sections: their tops in the panel, as the dialog lays them out.
constexpr int kSectionTops[] = {0, 64, 186, 326};

// A picture with a see-through background, for cursors.
QImage clearCanvas(int width, int height)
{
    // Sized and scaled like ArtworkPainter::canvas, but with an alpha channel, which that one's
    // RGB32 format lacks.
    const qreal scale = ArtworkPainter::scale();
    QImage image(qRound(width * scale), qRound(height * scale),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    return image;
}

QImage buttonFace(int width, int height, bool highlighted)
{
    // Starting transparent keeps the corners outside the rounded outline see-through.
    QImage image = clearCanvas(width, height);
    QPainter painter(&image);
    QLinearGradient fill(0, 0, 0, height);
    fill.setColorAt(0, highlighted ? QColor(0xFD, 0xE3, 0xC6) : Qt::white);
    fill.setColorAt(1, highlighted ? QColor(0xF6, 0xB0, 0x6A) : QColor(0xE3, 0xE8, 0xEE));
    ArtworkPainter::roundedPanel(painter, QRectF(0.5, 0.5, width - 1, height - 1), 4, fill,
                                 highlighted ? QColor(0xB8, 0x5A, 0x10) : QColor(0xA9, 0xB4, 0xC0));
    return image;
}

// A round arrow in box, turning clockwise or the other way.
void drawArrowPath(QPainter& painter, const QRectF& box, bool clockwise)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(Teal, box.width() / 8, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    // The inset leaves room for the pen and the head: a 24-pixel box gives a 14.4-pixel arc drawn
    // with a 3-pixel pen.
    const QRectF arc =
        box.adjusted(box.width() / 5, box.height() / 5, -box.width() / 5, -box.height() / 5);
    // Angles are in sixteenths of a degree, counted counter-clockwise from three o'clock. The
    // clockwise arrow's arc starts at 30 degrees and runs back to 280, so its start is the end
    // that carries the head; the other arrow mirrors this from 150 degrees.
    painter.drawArc(arc, clockwise ? 30 * 16 : 150 * 16, clockwise ? 250 * 16 : -250 * 16);
    // The arc's starting point worked out by hand: at 30 degrees it lies about 0.07 of the width
    // in from the right and a quarter of the height down. It has to move along with the start
    // angles above.
    const QPointF tip =
        clockwise ? QPointF(arc.right() - arc.width() * 0.07, arc.top() + arc.height() * 0.25)
                  : QPointF(arc.left() + arc.width() * 0.07, arc.top() + arc.height() * 0.25);
    const double s = box.width() / 4;
    QPainterPath head;
    // The offsets are measured from the arc's end, which lies inside the head; the third corner is
    // the point, turned the way the arrow travels.
    head.moveTo(tip + QPointF(clockwise ? -s * 0.9 : s * 0.9, -s * 0.35));
    head.lineTo(tip + QPointF(clockwise ? s * 0.5 : -s * 0.5, -s * 0.6));
    head.lineTo(tip + QPointF(clockwise ? s * 0.1 : -s * 0.1, s * 0.7));
    head.closeSubpath();
    // The head is filled without an outline, so the thick round pen does not swell it.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Teal);
    painter.drawPath(head);
    painter.restore();
}

void drawPencil(QPainter& painter, QPointF tip, double length, const QColor& body)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(tip);
    // After the turn the x axis runs up and to the right, so the pencil is drawn lying flat, with
    // its point at the origin and its far end at x = length.
    painter.rotate(-45);
    // All parts scale with length: at 20 the pencil is about 4.4 wide, its sharpened end takes 5.8
    // and the eraser the last 3.6.
    const double w = length / 4.5;
    QPainterPath lead;
    lead.moveTo(0, 0);
    lead.lineTo(w * 1.3, -w / 2);
    lead.lineTo(w * 1.3, w / 2);
    lead.closeSubpath();
    painter.setPen(QPen(Ink, 1));
    painter.setBrush(QColor(0xF2, 0xD4, 0xA8));
    painter.drawPath(lead);
    painter.setBrush(body);
    painter.drawRect(QRectF(w * 1.3, -w / 2, length - w * 1.3, w));
    // The eraser is painted over the end of the body, so it has to come after it.
    painter.setBrush(QColor(0xE8, 0x9A, 0xA8));
    painter.drawRect(QRectF(length - w * 0.8, -w / 2, w * 0.8, w));
    painter.restore();
}

// Coordinates are fixed for a 32 x 32 canvas and do not scale with a parameter.
void drawHand(QPainter& painter, bool closed)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1.2));
    painter.setBrush(Qt::white);
    QPainterPath hand;
    hand.addRoundedRect(QRectF(8, 14, 16, 13), 5, 5);
    const int fingers = 4;
    for (int i = 0; i < fingers; ++i) {
        const double x = 8.5 + i * 3.8;
        // An open hand has its two middle fingers starting at 4 and the outer ones at 7; in a
        // closed hand all four start at 11.
        const double top = closed ? 11 : 4 + (i == 0 || i == 3 ? 3 : 0);
        // Each finger reaches down to 16, two pixels into the palm that starts at 14, so that the
        // shapes join.
        hand.addRoundedRect(QRectF(x, top, 3.6, 16 - top), 1.8, 1.8);
    }
    hand.addRoundedRect(QRectF(closed ? 5.5 : 3, closed ? 16 : 15, 8, 3.6), 1.8, 1.8);
    // Merges the overlapping shapes into one outline; without it the pen would also trace the
    // edges inside the hand.
    painter.drawPath(hand.simplified());
    painter.restore();
}

}  // namespace

QList<SkinPicture> EditArt::all()
{
    QList<SkinPicture> pictures;
    pictures.append({361, titleStrip()});
    pictures.append({354, panel()});
    pictures.append({366, sizeBar()});
    pictures.append({380, rangeButton(false)});
    pictures.append({381, rangeButton(true)});
    pictures.append({363, turnArrow(true)});
    pictures.append({364, turnArrow(false)});
    // Each row holds a tool's normal and highlighted numbers, in the order of toolButton's tool
    // values. The numbers follow no formula (tool 5 has 377 and 379), so they are looked up: tool
    // 1 reads row 0.
    const int tools[][2] = {{373, 374}, {369, 370}, {367, 368}, {371, 372}, {377, 379}, {375, 376}};
    for (int tool = 1; tool <= 6; ++tool) {
        pictures.append({tools[tool - 1][0], toolButton(tool, false)});
        pictures.append({tools[tool - 1][1], toolButton(tool, true)});
    }
    pictures.append({197, windowIcon()});
    for (int shape = 221; shape <= 225; ++shape)
        pictures.append({shape, cursor(shape)});
    return pictures;
}

QImage EditArt::titleStrip()
{
    QImage image = ArtworkPainter::canvas(DialogWidth, TitleHeight, Navy);
    QPainter painter(&image);
    QLinearGradient band(0, 0, DialogWidth, 0);
    band.setColorAt(0, Navy);
    band.setColorAt(1, Teal);
    painter.fillRect(ArtworkPainter::logicalRect(image), band);
    painter.fillRect(QRectF(0, TitleHeight - 2, DialogWidth, 2), Accent);
    ArtworkPainter::text(painter, QRectF(16, 0, 300, TitleHeight - 2), QStringLiteral("画像編集"),
                         ArtworkPainter::font(17, true), Qt::white);
    ArtworkPainter::text(
        painter, QRectF(130, 0, DialogWidth - 146, TitleHeight - 2),
        QStringLiteral("サイズ・切り出し・回転・色調を変えたり、画像の上に線を描いたりできます。"),
        ArtworkPainter::font(12), QColor(0xE4, 0xEE, 0xF5));
    return image;
}

QImage EditArt::panel()
{
    QImage image = ArtworkPainter::canvas(PanelWidth, PanelHeight, QColor(0xE6, 0xEA, 0xEF));
    QPainter painter(&image);
    // A section ends where the next one starts, and the last at the panel's bottom, so this list
    // must keep step with kSectionTops.
    const int ends[] = {kSectionTops[1], kSectionTops[2], kSectionTops[3], PanelHeight};
    for (int i = 0; i < 4; ++i) {
        // Taking 5 off the height leaves a 4-pixel gap between sections: the first has its outline
        // centred on 0.5 and 59.5, so it ends at 60, and the next begins at 64.
        const QRectF section(0.5, kSectionTops[i] + 0.5, PanelWidth - 1,
                             ends[i] - kSectionTops[i] - 5);
        ArtworkPainter::roundedPanel(painter, section, 6, PanelFill, PanelBorder);
        painter.fillRect(QRectF(1, kSectionTops[i] + 1, 4, 20), Accent);
    }
    return image;
}

QImage EditArt::sizeBar()
{
    QImage image = ArtworkPainter::canvas(SizeBarWidth, SizeBarHeight, QColor(0xE6, 0xEA, 0xEF));
    QPainter painter(&image);
    ArtworkPainter::roundedPanel(painter, QRectF(0.5, 0.5, SizeBarWidth - 1, SizeBarHeight - 1), 6,
                                 PanelFill, PanelBorder);
    return image;
}

QImage EditArt::rangeButton(bool highlighted)
{
    QImage image = buttonFace(120, 28, highlighted);
    QPainter painter(&image);
    painter.setPen(QPen(Ink, 1, Qt::DashLine));
    // The symbol keeps to the button's left end, within about 9 to 29 of its 120 pixels; the rest
    // of the face stays plain.
    painter.drawRect(QRectF(9.5, 7.5, 17, 13));
    painter.setPen(QPen(Accent, 2));
    painter.drawLine(QPointF(22, 16), QPointF(28, 22));
    return image;
}

QImage EditArt::turnArrow(bool left)
{
    QImage image = clearCanvas(24, 24);
    QPainter painter(&image);
    // A left turn is counter-clockwise, hence the negation.
    drawArrowPath(painter, QRectF(0, 0, 24, 24), !left);
    return image;
}

QImage EditArt::toolButton(int tool, bool highlighted)
{
    QImage image = buttonFace(34, 30, highlighted);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centred on the 34 x 30 face, with 9 pixels free at each side and 8 above and below.
    const QRectF box(9, 8, 16, 14);
    // The filled tools differ from their outlined twins in this brush alone, which is why 2 and 3
    // share a case and 5 and 6 both reach the default.
    const QBrush fill = tool == 3 || tool == 6 ? QBrush(Teal) : QBrush(Qt::NoBrush);
    painter.setPen(QPen(Ink, 1.5, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(fill);
    switch (tool) {
        case 1:
            // drawPencil sets its own pen and brush, so the ones chosen above have no effect here.
            drawPencil(painter, QPointF(9, 23), 20, Accent);
            break;
        case 2:
        case 3:
            painter.drawEllipse(box);
            break;
        case 4:
            painter.drawLine(box.bottomLeft(), box.topRight());
            break;
        default:
            painter.drawRect(box);
            break;
    }
    return image;
}

QImage EditArt::windowIcon()
{
    QImage image = clearCanvas(32, 32);
    QPainter painter(&image);
    ArtworkPainter::roundedPanel(painter, QRectF(2.5, 5.5, 25, 20), 3, QColor(0x9F, 0xD3, 0xF0),
                                 Navy);
    // The panel serves as the sky. The landscape's rectangle begins just inside the outline, at 3
    // where the line covers 2 to 3, so the clipped hills leave the border whole.
    ArtworkPainter::landscape(painter, QRectF(3, 6, 24, 19), QPointF(9, 11), 3);
    // Drawn last so that it lies over the picture's lower right corner.
    drawPencil(painter, QPointF(17, 27), 16, Accent);
    return image;
}

QImage EditArt::cursor(int shape)
{
    QImage image = clearCanvas(32, 32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (shape) {
        case 222:
        case 223:
            drawHand(painter, shape == 223);
            break;
        case 224:
            // The point is near the bottom left corner, and the pencil rises to the right from it
            // to about (20, 11).
            drawPencil(painter, QPointF(2, 29), 26, QColor(0xF2, 0xC2, 0x3A));
            break;
        case 225:
            // A 3-pixel white cross under a 1-pixel black one keeps the cursor visible on dark and
            // light pictures. Both white lines come first, since a later one would cut through the
            // black where they meet.
            painter.setPen(QPen(Qt::white, 3));
            painter.drawLine(QPointF(15.5, 3), QPointF(15.5, 28));
            painter.drawLine(QPointF(3, 15.5), QPointF(28, 15.5));
            painter.setPen(QPen(Qt::black, 1));
            painter.drawLine(QPointF(15.5, 3), QPointF(15.5, 28));
            painter.drawLine(QPointF(3, 15.5), QPointF(28, 15.5));
            break;
        // Shape 221 lands here, as would a number without a case of its own.
        default: {
            QPainterPath arrow;
            arrow.moveTo(1, 1);
            arrow.lineTo(1, 20);
            arrow.lineTo(6, 15.5);
            arrow.lineTo(9.5, 23);
            arrow.lineTo(12.5, 21.7);
            arrow.lineTo(9, 14.5);
            arrow.lineTo(15, 14.5);
            arrow.closeSubpath();
            // The white outline around the black arrow keeps it visible on a dark background.
            painter.setPen(QPen(Qt::white, 1.2));
            painter.setBrush(Qt::black);
            painter.drawPath(arrow);
            break;
        }
    }
    return image;
}
