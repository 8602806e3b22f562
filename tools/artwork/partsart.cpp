/*
 * Draws the compose dialog's frames and stamps and turns each into a full-size picture and a
 * thumbnail. A table entry pairs a file name with a function that paints on a transparent canvas,
 * and that one smooth layer feeds both results. The full-size picture gets hard edges on a ground
 * colour, Window for frames and Key for stamps, while the thumbnail keeps the soft edges and is
 * laid over a background before it is scaled. The drawings count on the painter state prepared for
 * them, no pen and no brush, and on the order of painting, which decides what covers what.
 */
#include "partsart.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <functional>
#include <iterator>

#include "artworkpainter.h"
#include "partshapes.h"

namespace {

using namespace PartShapes;

// The see-through colour of the frames, which has to match the value in the header exactly. It
// also serves as the plain ground of stamp thumbnails and of thumbnail margins, where it is just a
// neutral grey.
const QColor Window(0xC1, 0xC4, 0xCA);
const QColor Key(8, 8, 8);

using Drawing = std::function<void(QPainter&)>;

struct Part {
    // UTF-8 and without the extension, which bmpName() adds.
    const char* fileName;
    Drawing draw;
};

// A drawing on a see-through canvas of the part's size, smoothed.
QImage drawnLayer(int width, int height, const Drawing& draw)
{
    // Straight rather than premultiplied alpha, so that onGround() can read an edge pixel's own
    // colour without its coverage multiplied in.
    QImage layer(width, height, QImage::Format_ARGB32);
    // A new QImage has undefined pixels; without this, untouched areas would not reliably count as
    // undrawn.
    layer.fill(Qt::transparent);
    QPainter painter(&layer);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Drawings that set only a brush rely on this: a new painter has a thin black pen, which would
    // outline their ellipses and paths.
    painter.setPen(Qt::NoPen);
    draw(painter);
    return layer;
}

// The layer on a ground colour with hard edges: a pixel is the drawing's
// own colour where the drawing covers at least half of it, else the ground,
// so that no pixel is a mixture with the ground (which the program treats
// as see-through by its exact value). A drawn pixel that happens to be the
// ground colour is moved one step off it.
QImage onGround(const QImage& layer, const QColor& ground)
{
    // This format has no alpha channel, so from here on only the exact ground colour can mark a
    // pixel as see-through.
    QImage out(layer.size(), QImage::Format_RGB888);
    for (int y = 0; y < layer.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
        for (int x = 0; x < layer.width(); ++x) {
            QColor colour = qAlpha(in[x]) >= 128 ? QColor::fromRgb(in[x]) : ground;
            colour.setAlpha(255);
            // The alpha test keeps real ground pixels as they are. Flipping the lowest blue bit is
            // the smallest change that breaks equality: a drawn (8, 8, 8) becomes (8, 8, 9), and a
            // drawn C1 C4 CA becomes C1 C4 CB.
            if (qAlpha(in[x]) >= 128 && colour == ground)
                colour.setBlue(ground.blue() ^ 1);
            out.setPixelColor(x, y, colour);
        }
    }
    return out;
}

// The smooth layer laid over a background and scaled to the thumbnail.
QImage thumbnailOf(const QImage& background, const QImage& layer, const QRect& source)
{
    QImage canvas = background.convertToFormat(QImage::Format_ARGB32);
    // The unnamed painter ends with this statement, so the drawing is finished before the canvas
    // is copied below.
    QPainter(&canvas).drawImage(0, 0, layer);
    // Scaling keeps the proportions, so the part may be smaller than the thumbnail in one
    // direction. A whole 444 x 240 canvas is limited by its height: 48 / 240 gives a width of 88,
    // which leaves two columns of Window at each side.
    const QImage part = canvas.copy(source).scaled(PartsArt::ThumbWidth, PartsArt::ThumbHeight,
                                                   Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage thumb(PartsArt::ThumbWidth, PartsArt::ThumbHeight, QImage::Format_RGB888);
    thumb.fill(Window);
    QPainter painter(&thumb);
    painter.drawImage((thumb.width() - part.width()) / 2, (thumb.height() - part.height()) / 2,
                      part);
    return thumb;
}

// A photo-like picture behind a frame's thumbnail, so that its window shows.
QImage sampleLandscape()
{
    // Needs no clearing, as the opaque sky covers the whole image first.
    QImage image(PartsArt::Width, PartsArt::Height, QImage::Format_ARGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, PartsArt::Height);
    sky.setColorAt(0, QColor(0x7F, 0xC4, 0xEE));
    sky.setColorAt(1, QColor(0xF6, 0xD8, 0xA8));
    painter.fillRect(image.rect(), sky);
    ArtworkPainter::landscape(painter, QRectF(image.rect()), QPointF(330, 70), 26);
    return image;
}

// The bounding box of the drawn pixels, with room around it.
QRect drawnBox(const QImage& layer)
{
    QRect box;
    for (int y = 0; y < layer.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
        for (int x = 0; x < layer.width(); ++x) {
            // The same threshold as in onGround(), so the box encloses just those pixels that
            // survive in the full-size picture and ignores fainter edge pixels.
            if (qAlpha(line[x]) >= 128)
                box |= QRect(x, y, 1, 1);
        }
    }
    // The room is clipped at the canvas edge. With nothing drawn the null box would grow into a 6
    // x 6 square at the top left corner, so a stamp has to draw something for a meaningful
    // thumbnail.
    return box.adjusted(-6, -6, 6, 6).intersected(layer.rect());
}

// ---- frames: the window is drawn last, in the see-through colour ----

const QRectF Whole(0, 0, PartsArt::Width, PartsArt::Height);

// Erases the layer inside the path back to transparent, which onGround() later turns into Window.
// What is painted after this call lies over the window, so a frame calls it after its background
// and before ornaments that may overlap the opening.
void cutWindow(QPainter& painter, const QPainterPath& window)
{
    painter.save();
    // Source mode replaces the pixels, alpha included. In the default mode, painting with a
    // transparent brush would change nothing.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::transparent);
    painter.drawPath(window);
    painter.restore();
}

QPainterPath rectWindow(const QRectF& rect)
{
    QPainterPath path;
    path.addRect(rect);
    return path;
}

QPainterPath roundedWindow(const QRectF& rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// The untouched layer makes the full-size picture Window throughout, so it hides nothing.
void noFrame(QPainter&) {}

void whiteBorder(QPainter& p)
{
    p.fillRect(Whole, QColor(0xFA, 0xFA, 0xF7));
    outlined(p, roundedWindow(Whole.adjusted(14, 14, -14, -14), 4), Qt::NoBrush,
             QColor(0xB9, 0xBE, 0xC6), 2);
    // The grey line, 2 wide and centred 14 from the edge, ends at 15; cutting from 16 leaves one
    // pixel of white inside it.
    cutWindow(p, roundedWindow(Whole.adjusted(16, 16, -16, -16), 3));
}

void filmStrip(QPainter& p)
{
    p.fillRect(Whole, QColor(0x1B, 0x1B, 0x1D));
    // The holes start at 10, 36 and so on up to 426, so the last one ends at 440, still on the
    // canvas. The rows at 7 and 219 both keep 7 pixels to the nearer edge and stay clear of the
    // window, which runs from 30 to 210.
    for (int x = 10; x < PartsArt::Width - 10; x += 26) {
        for (double y : {7.0, PartsArt::Height - 21.0})
            ArtworkPainter::roundedPanel(p, QRectF(x, y, 14, 14), 3, QColor(0xF1, 0xEE, 0xE4),
                                         QColor());
    }
    label(p, QRectF(330, 221, 100, 18), QStringLiteral("QUILLANE 400"), 10,
          QColor(0xE8, 0x9F, 0x2C));
    cutWindow(p, rectWindow(QRectF(0, 30, PartsArt::Width, PartsArt::Height - 60)));
}

void roundedCorners(QPainter& p)
{
    QLinearGradient wood(0, 0, PartsArt::Width, PartsArt::Height);
    wood.setColorAt(0, QColor(0xB9, 0x83, 0x4F));
    wood.setColorAt(1, QColor(0x7D, 0x4E, 0x27));
    p.fillRect(Whole, wood);
    outlined(p, roundedWindow(Whole.adjusted(4, 4, -4, -4), 18), Qt::NoBrush,
             QColor(0xE3, 0xC1, 0x8F), 2);
    outlined(p, roundedWindow(Whole.adjusted(20, 18, -20, -18), 30), Qt::NoBrush,
             QColor(0x5A, 0x35, 0x18), 4);
    // The dark line is 4 wide and centred 20 and 18 from the edges, so the window, 2 further in
    // and with a radius smaller by 2, begins exactly at the line's inner edge.
    cutWindow(p, roundedWindow(Whole.adjusted(22, 20, -22, -20), 28));
}

void springBlossoms(QPainter& p)
{
    p.fillRect(Whole, QColor(0xFD, 0xE4, 0xEC));
    const QColor pink(0xF4, 0x8F, 0xB1), deep(0xE0, 0x5A, 0x8A);
    // Cut before the blossoms, so that they can reach into the window. The one at (70, 12) with
    // size 19 extends to about y = 32, past the window's top at 24.
    cutWindow(p, roundedWindow(Whole.adjusted(26, 24, -26, -24), 20));
    const QPointF spots[] = {{24, 22},   {70, 12},  {420, 28},  {380, 14},  {16, 120},
                             {430, 130}, {30, 220}, {110, 228}, {350, 226}, {414, 214}};
    for (std::size_t i = 0; i < std::size(spots); ++i) {
        // Sizes repeat as 14, 19, 24, and the turn grows by 17 degrees per blossom, so neighbours
        // do not look alike.
        const double size = 14 + static_cast<double>(i % 3) * 5;
        outlined(p, petal(spots[i], size, static_cast<double>(i) * 17), pink, deep, 1.5);
        p.setBrush(QColor(0xFF, 0xF3, 0x9E));
        p.drawEllipse(spots[i], size * 0.18, size * 0.18);
    }
}

void summerSea(QPainter& p)
{
    p.fillRect(Whole, QColor(0xE4, 0xF6, 0xFD));
    // The window ends at y = 186. A wave's control point is at 180, but the curve rises just
    // halfway to it, to 188, so the sea stays below the window; the sun, painted later, does cover
    // its top right corner.
    cutWindow(p, roundedWindow(QRectF(20, 18, PartsArt::Width - 40, 168), 14));
    QPainterPath waves;
    waves.moveTo(0, 196);
    // Twelve arcs of 37 span the width of 444; the loop adds a thirteenth that lies beyond the
    // right edge.
    for (int x = 0; x <= PartsArt::Width; x += 37)
        waves.quadTo(x + 18, 180, x + 37, 196);
    waves.lineTo(PartsArt::Width, PartsArt::Height);
    waves.lineTo(0, PartsArt::Height);
    waves.closeSubpath();
    p.setBrush(glossy(QRectF(0, 180, PartsArt::Width, 60), QColor(0x4F, 0xB3, 0xE8),
                      QColor(0x1A, 0x5F, 0xA8)));
    p.drawPath(waves);
    p.setBrush(QColor(0xFF, 0xC8, 0x3D));
    p.drawEllipse(QPointF(412, 24), 18, 18);
    label(p, QRectF(20, 206, 200, 28), QStringLiteral("Summer Days"), 20, Qt::white);
}

void autumnLeaves(QPainter& p)
{
    p.fillRect(Whole, QColor(0xFB, 0xEE, 0xD9));
    cutWindow(p, rectWindow(Whole.adjusted(24, 22, -24, -22)));
    const QColor colours[] = {QColor(0xD8, 0x43, 0x15), QColor(0xF5, 0x9E, 0x0B),
                              QColor(0xB4, 0x23, 0x18)};
    const QPointF spots[] = {{28, 30},   {64, 16},   {20, 74},  {412, 212},
                             {376, 226}, {424, 166}, {410, 26}, {36, 214}};
    // Colour and size both follow i modulo 3, so each colour has its own size: 20, 24 or 28.
    for (std::size_t i = 0; i < std::size(spots); ++i)
        outlined(p, maple(spots[i], 20 + static_cast<double>(i % 3) * 4),
                 colours[i % std::size(colours)], QColor(0x6B, 0x2A, 0x0A), 1);
}

void winterSnow(QPainter& p)
{
    p.fillRect(Whole, glossy(Whole, QColor(0x1E, 0x3A, 0x6E), QColor(0x3D, 0x6B, 0xB0)));
    // The window's lower edge is at 206, while the snow drawn below rises to about 209 under it,
    // so the two do not overlap.
    cutWindow(p, roundedWindow(Whole.adjusted(26, 22, -26, -34), 16));
    QPainterPath snow;
    snow.moveTo(0, 214);
    snow.cubicTo(120, 196, 300, 232, PartsArt::Width, 206);
    snow.lineTo(PartsArt::Width, PartsArt::Height);
    snow.lineTo(0, PartsArt::Height);
    // The path is left open: filling closes it by itself, and with no pen there is no outline to
    // miss a side.
    p.setBrush(QColor(0xF7, 0xFB, 0xFF));
    p.drawPath(snow);
    const QPointF spots[] = {{14, 14},  {60, 10},  {200, 10}, {330, 12}, {430, 18},
                             {12, 110}, {432, 96}, {13, 180}, {432, 170}};
    for (const QPointF& spot : spots)
        snowflake(p, spot, 8, Qt::white);
}

void heartWindow(QPainter& p)
{
    p.fillRect(Whole, QColor(0xFF, 0xD6, 0xE4));
    for (int y = 10; y < PartsArt::Height; y += 28) {
        // Odd rows are shifted by half a step: y = 10 starts at x = 8, y = 38 at 22, y = 66 at 8
        // again.
        for (int x = (y / 28) % 2 * 14 + 8; x < PartsArt::Width; x += 28)
            p.fillPath(heart(QPointF(x, y), 9), QColor(0xFF, 0xB3, 0xCB));
    }
    outlined(p, heart(QPointF(222, 124), 236), Qt::NoBrush, QColor(0xE0, 0x5A, 0x8A), 6);
    // Slightly smaller than the outlined heart, so the cut trims the line near its inner edge. The
    // tip is at 124 + 115 * 0.95, about 233, which still fits in the height of 240.
    cutWindow(p, heart(QPointF(222, 124), 230));
}

void instantPhotos(QPainter& p)
{
    p.fillRect(Whole, QColor(0x6A, 0x7B, 0x8C));
    // The remainders scatter the specks without a random generator, so each build gives the same
    // picture. For i = 9 the speck is at (477 % 444, 279 % 240) = (33, 39).
    for (int i = 0; i < 30; ++i)
        p.fillRect(QRectF((i * 53) % PartsArt::Width, (i * 31) % PartsArt::Height, 3, 3),
                   QColor(0x7E, 0x8F, 0xA0));
    const struct {
        QPointF centre;
        double turn;
    } photos[] = {{{120, 118}, -6}, {{320, 116}, 5}};
    // Card, shadow and window are laid out around the origin and then mapped by one transform,
    // which turns them first and moves them afterwards. The window leaves 12 at the sides and top
    // of the card and 38 at the bottom.
    for (const auto& photo : photos) {
        QTransform t;
        t.translate(photo.centre.x(), photo.centre.y());
        t.rotate(photo.turn);
        QPainterPath card;
        card.addRect(QRectF(-92, -96, 184, 200));
        // Shifted before mapping, so the shadow's offset turns with the card. It must be painted
        // before the card, which covers most of it.
        p.fillPath(t.map(card.translated(3, 4)), QColor(0, 0, 0, 70));
        p.fillPath(t.map(card), QColor(0xFB, 0xFA, 0xF5));
        QPainterPath window;
        window.addRect(QRectF(-80, -84, 160, 150));
        cutWindow(p, t.map(window));
    }
}

void cinemaScope(QPainter& p)
{
    p.fillRect(Whole, QColor(0x10, 0x10, 0x14));
    // Leaves a bar of 40 above and below; both labels lie inside the bars, so painting them after
    // the cut does not touch the window.
    cutWindow(p, rectWindow(QRectF(0, 40, PartsArt::Width, 160)));
    label(p, QRectF(0, 8, PartsArt::Width, 26), QStringLiteral("★ MY  DRIVE  MOVIE ★"), 18,
          QColor(0xF5, 0xC5, 0x42));
    label(p, QRectF(0, 206, PartsArt::Width, 26), QStringLiteral("THE END"), 14,
          QColor(0xDD, 0xDD, 0xDD));
}

// ---- stamps: drawn at about the middle of the part ----

void noStamp(QPainter& p)
{
    // Never drawn on a picture (the entry for no stamp leaves it as it is),
    // but a stamp needs pixels to be one.
    p.setPen(QPen(QColor(0x90, 0x90, 0x90), 4));
    p.drawEllipse(QPointF(222, 120), 24, 24);
    // The ends are 17 * 1.414, about 24, from the centre and so lie on the ring.
    p.drawLine(QPointF(205, 137), QPointF(239, 103));
}

void bigHeart(QPainter& p)
{
    const QRectF box(162, 62, 120, 110);
    outlined(p, heart(QPointF(222, 120), 118),
             glossy(box, QColor(0xFF, 0x6F, 0x91), QColor(0xD3, 0x1B, 0x4B)), Qt::white, 4);
    p.setBrush(QColor(255, 255, 255, 170));
    p.drawEllipse(QPointF(196, 98), 12, 8);
}

void threeHearts(QPainter& p)
{
    const struct {
        QPointF centre;
        double size;
        QColor colour;
    } hearts[] = {{{180, 132}, 70, QColor(0xFF, 0x8A, 0xB0)},
                  {{244, 104}, 84, QColor(0xE9, 0x1E, 0x63)},
                  {{282, 150}, 52, QColor(0xFF, 0xB3, 0xCB)}};
    // Painted in table order, so a later heart covers an earlier one where they overlap.
    for (const auto& h : hearts)
        outlined(p, heart(h.centre, h.size), h.colour, Qt::white, 3);
}

void goldStar(QPainter& p)
{
    const QRectF box(160, 58, 124, 124);
    outlined(p, star(QPointF(222, 124), 64, 27),
             glossy(box, QColor(0xFF, 0xE0, 0x66), QColor(0xF5, 0x9E, 0x0B)),
             QColor(0xB4, 0x6A, 0x00), 3);
}

void twinkles(QPainter& p)
{
    const struct {
        QPointF centre;
        double size;
        QColor colour;
    } stars[] = {{{190, 110}, 34, QColor(0xFF, 0xD5, 0x4F)},
                 {{252, 92}, 20, QColor(0x81, 0xD4, 0xFA)},
                 {{260, 146}, 26, QColor(0xF4, 0x8F, 0xB1)},
                 {{214, 160}, 14, QColor(0xA5, 0xD6, 0xA7)}};
    for (const auto& s : stars)
        outlined(p, star(s.centre, s.size, s.size * 0.35, 4), s.colour, Qt::white, 2);
}

void musicNotes(QPainter& p)
{
    const QColor ink(0x3F, 0x51, 0xB5);
    p.setBrush(ink);
    p.drawEllipse(QPointF(188, 160), 17, 12);
    p.drawEllipse(QPointF(258, 146), 17, 12);
    // The stems end at the centre height of their heads: 78 + 82 = 160 and 64 + 82 = 146. The
    // beam's corners repeat the stem tops and have to move with them.
    p.fillRect(QRectF(201, 78, 6, 82), ink);
    p.fillRect(QRectF(271, 64, 6, 82), ink);
    QPainterPath beam;
    beam.moveTo(201, 78);
    beam.lineTo(277, 64);
    beam.lineTo(277, 82);
    beam.lineTo(201, 96);
    beam.closeSubpath();
    p.drawPath(beam);
    p.setBrush(QColor(0xEC, 0x40, 0x7A));
    p.drawEllipse(QPointF(156, 104), 10, 7);
    p.fillRect(QRectF(162, 66, 4, 38), QColor(0xEC, 0x40, 0x7A));
}

void arrowRight(QPainter& p)
{
    QPainterPath arrow;
    arrow.moveTo(150, 104);
    arrow.lineTo(240, 104);
    arrow.lineTo(240, 76);
    arrow.lineTo(296, 122);
    arrow.lineTo(240, 168);
    arrow.lineTo(240, 140);
    arrow.lineTo(150, 140);
    arrow.closeSubpath();
    outlined(p, arrow,
             glossy(QRectF(150, 76, 146, 92), QColor(0x66, 0xBB, 0x6A), QColor(0x2E, 0x7D, 0x32)),
             Qt::white, 4);
}

void arrowCurved(QPainter& p)
{
    p.save();
    p.setPen(QPen(QColor(0xFF, 0x70, 0x43), 14, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The arc
    // starts at 200 degrees, low on the left, and runs 160 degrees clockwise over the top to 40
    // degrees, near (266, 90), where the head is placed.
    p.drawArc(QRectF(160, 70, 120, 110), 200 * 16, -160 * 16);
    p.restore();
    QPainterPath head;
    head.moveTo(282, 84);
    head.lineTo(300, 140);
    head.lineTo(250, 122);
    head.closeSubpath();
    p.fillPath(head, QColor(0xFF, 0x70, 0x43));
}

void car(QPainter& p)
{
    QPainterPath body;
    body.moveTo(140, 150);
    body.lineTo(140, 124);
    body.quadTo(142, 112, 160, 110);
    body.lineTo(186, 108);
    body.lineTo(210, 82);
    body.quadTo(216, 76, 228, 76);
    body.lineTo(266, 76);
    body.quadTo(278, 76, 286, 86);
    body.lineTo(302, 108);
    body.quadTo(304, 110, 306, 110);
    body.quadTo(322, 114, 322, 128);
    body.lineTo(322, 150);
    body.closeSubpath();
    outlined(p, body,
             glossy(QRectF(140, 76, 182, 74), QColor(0xEF, 0x53, 0x50), QColor(0xB7, 0x1C, 0x1C)),
             QColor(0x5D, 0x0F, 0x0F), 3);
    QPainterPath glass;
    glass.moveTo(198, 108);
    glass.lineTo(217, 88);
    glass.lineTo(248, 88);
    glass.lineTo(248, 108);
    glass.closeSubpath();
    glass.moveTo(256, 88);
    glass.lineTo(276, 88);
    glass.lineTo(290, 108);
    glass.lineTo(256, 108);
    glass.closeSubpath();
    p.fillPath(glass, QColor(0xB3, 0xE5, 0xFC));
    // Wheels come after the body, because they overlap its lower edge at 150.
    for (double x : {178.0, 286.0}) {
        p.setBrush(QColor(0x26, 0x26, 0x2B));
        p.drawEllipse(QPointF(x, 152), 20, 20);
        p.setBrush(QColor(0xCF, 0xD8, 0xDC));
        p.drawEllipse(QPointF(x, 152), 9, 9);
    }
    p.fillRect(QRectF(310, 122, 10, 8), QColor(0xFF, 0xEB, 0x3B));
}

// The body is fixed and only the tail changes sides. The text is centred in the body, not in the
// whole shape, and is not shrunk here, so a longer text needs checking against the width of 160.
void bubble(QPainter& p, const QString& text, const QColor& fill, const QColor& ink, bool tailLeft)
{
    QPainterPath shape;
    shape.addRoundedRect(QRectF(142, 70, 160, 78), 30, 30);
    QPainterPath tail;
    const double x = tailLeft ? 176 : 268;
    // The tail's base at 140 lies inside the body, which ends at 148. This overlap lets united()
    // give one outline with no line between body and tail.
    tail.moveTo(x - 12, 140);
    tail.lineTo(x + (tailLeft ? -26 : 26), 176);
    tail.lineTo(x + 14, 140);
    tail.closeSubpath();
    outlined(p, shape.united(tail), fill, ink, 4);
    label(p, QRectF(142, 70, 160, 78), text, 26, ink);
}

void sunflower(QPainter& p)
{
    for (int i = 0; i < 12; ++i) {
        QPainterPath leaf;
        // One petal above the origin, from 16 to 68 away from it; the disc of radius 24 painted
        // last hides the inner ends.
        leaf.addEllipse(QPointF(0, -42), 12, 26);
        QTransform t;
        t.translate(222, 120);
        t.rotate(i * 30);
        outlined(p, t.map(leaf), QColor(0xFF, 0xD5, 0x4F), QColor(0xF5, 0x7F, 0x17), 2);
    }
    p.setBrush(QColor(0x79, 0x55, 0x48));
    p.drawEllipse(QPointF(222, 120), 24, 24);
}

void clover(QPainter& p)
{
    const QColor green(0x43, 0xA0, 0x47);
    for (int i = 0; i < 4; ++i) {
        QTransform t;
        t.translate(222, 116);
        t.rotate(45 + i * 90);
        // The heart's tip is at -30 + 31 * 0.95, about -0.5, so the four leaves meet at the
        // turning point.
        outlined(p, t.map(heart(QPointF(0, -30), 62)), green, QColor(0x1B, 0x5E, 0x20), 2);
    }
    p.save();
    p.setPen(QPen(QColor(0x1B, 0x5E, 0x20), 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(222, 120), QPointF(236, 182));
    p.restore();
}

void crown(QPainter& p)
{
    QPainterPath shape;
    shape.moveTo(162, 160);
    shape.lineTo(152, 84);
    shape.lineTo(190, 118);
    shape.lineTo(222, 70);
    shape.lineTo(254, 118);
    shape.lineTo(292, 84);
    shape.lineTo(282, 160);
    shape.closeSubpath();
    outlined(p, shape,
             glossy(QRectF(152, 70, 140, 90), QColor(0xFF, 0xE0, 0x82), QColor(0xFF, 0xA0, 0x00)),
             QColor(0x8D, 0x5B, 0x00), 3);
    for (double x : {190.0, 222.0, 254.0}) {
        // Comparing doubles with == works here because the loop values are whole numbers that are
        // held exactly.
        p.setBrush(x == 222 ? QColor(0xE5, 0x39, 0x35) : QColor(0x1E, 0x88, 0xE5));
        p.drawEllipse(QPointF(x, 142), 7, 7);
    }
}

void birthdayBanner(QPainter& p)
{
    QPainterPath ribbon;
    ribbon.moveTo(112, 96);
    ribbon.quadTo(222, 76, 332, 96);
    ribbon.lineTo(332, 142);
    ribbon.quadTo(222, 122, 112, 142);
    ribbon.closeSubpath();
    outlined(p, ribbon, QColor(0x8E, 0x24, 0xAA), Qt::white, 3);
    label(p, QRectF(112, 92, 220, 44), QStringLiteral("Happy Birthday"), 24, Qt::white);
}

// The entry without a frame has to stay first, since frames() picks it by position for a special
// thumbnail. The names become file names, so changing one renames its pictures.
const Part Frames[] = {
    {"f00_フレームなし", noFrame},      {"f01_ホワイト", whiteBorder},
    {"f02_フィルム", filmStrip},        {"f03_角丸ウッド", roundedCorners},
    {"f04_春・さくら", springBlossoms}, {"f05_夏・海", summerSea},
    {"f06_秋・もみじ", autumnLeaves},   {"f07_冬・ゆき", winterSnow},
    {"f08_ハート窓", heartWindow},      {"f09_ふたつの写真", instantPhotos},
    {"f10_シネマ", cinemaScope},
};

const Part Stamps[] = {
    {"s00_スタンプなし", noStamp},
    {"s01_ハート", bigHeart},
    {"s02_ハート３つ", threeHearts},
    {"s03_星", goldStar},
    {"s04_きらきら", twinkles},
    {"s05_音符", musicNotes},
    {"s06_矢印", arrowRight},
    {"s07_矢印カーブ", arrowCurved},
    {"s08_くるま", car},
    {"s09_ふきだし_こんにちは",
     [](QPainter& p) {
         bubble(p, QStringLiteral("こんにちは"), Qt::white, QColor(0x33, 0x3A, 0x44), true);
     }},
    {"s10_ふきだし_Happy",
     [](QPainter& p) {
         bubble(p, QStringLiteral("Happy!"), QColor(0xFF, 0xF5, 0x9D), QColor(0xE6, 0x51, 0x00),
                false);
     }},
    {"s11_ひまわり", sunflower},
    {"s12_クローバー", clover},
    {"s13_王冠", crown},
    {"s14_誕生日", birthdayBanner},
};

QString bmpName(const char* name)
{
    return QString::fromUtf8(name) + QStringLiteral(".bmp");
}

}  // namespace

QList<PartPicture> PartsArt::all()
{
    return frames() + stamps();
}

QList<PartPicture> PartsArt::frames()
{
    const QImage landscape = sampleLandscape();
    QList<PartPicture> pictures;
    for (const Part& part : Frames) {
        QImage layer = drawnLayer(Width, Height, part.draw);
        // Wherever nothing is drawn the picture shows through.
        PartPicture picture{QStringLiteral("Frame"), bmpName(part.fileName),
                            onGround(layer, Window), thumbnailOf(landscape, layer, layer.rect())};
        // Compares addresses, so the loop variable must remain a reference; a copy would never
        // match. The usual thumbnail would show only the plain landscape, so it is replaced by a
        // dashed box with a caption.
        if (&part == &Frames[0]) {
            picture.thumbnail.fill(Window);
            QPainter painter(&picture.thumbnail);
            painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 1, Qt::DashLine));
            // A one-pixel outline covers one column and row more than the rectangle's size:
            // columns 8 to 83 and rows 6 to 41, which leaves 8 at both sides and 6 above and
            // below.
            painter.drawRect(QRect(8, 6, ThumbWidth - 17, ThumbHeight - 13));
            label(painter, QRectF(0, 0, ThumbWidth, ThumbHeight), QStringLiteral("なし"), 14,
                  QColor(0x48, 0x48, 0x48));
        }
        pictures.append(picture);
    }
    return pictures;
}

QList<PartPicture> PartsArt::stamps()
{
    // Thumbnails lie on Window rather than on Key, the nearly black ground of the full-size
    // stamps. Cropping to the drawn box lets a small stamp fill its thumbnail.
    QImage ground(Width, Height, QImage::Format_ARGB32);
    ground.fill(Window);
    QList<PartPicture> pictures;
    for (const Part& part : Stamps) {
        const QImage layer = drawnLayer(Width, Height, part.draw);
        pictures.append({QStringLiteral("Stamp"), bmpName(part.fileName), onGround(layer, Key),
                         thumbnailOf(ground, layer, drawnBox(layer))});
    }
    return pictures;
}
