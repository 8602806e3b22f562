/*
 * Builds the whole picture area as one image: the ground and frame first, then the text work, the
 * stamp drag or the shown result, tested in that order. Horizontal positions derive from the
 * area's width through ComposeFlow, so the drawing uses the flow's own geometry. If no picture
 * fits the state, the bare ground remains.
 */
#include "editors/composepreview.h"

#include <QPainter>

#include "controls/colorrefcolour.h"
#include "controls/dibimage.h"
#include "editors/composeflow.h"
#include "imaging/ccompositeimage.h"
#include "select/thumbnailhandover.h"

namespace {

const QColor FrameShade(103, 103, 103);
const QSize CompositeSize(QL_COMPOSITE_WIDTH, QL_COMPOSITE_HEIGHT);

// The picture with its pixels of the key colour see-through.
QImage SeeThroughKey(const Dib& dib)
{
    QImage image = DibToImage(dib).convertToFormat(QImage::Format_ARGB32);
    // rgb() gives the key with full alpha, so a pixel matches only when it is opaque and equal in
    // all three channels.
    const QRgb key = KeyColour().rgb();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] == key)
                line[x] = 0;
        }
    }
    return image;
}

}  // namespace

QRect ComposePreview::PictureBox(int areaWidth)
{
    const CompositeRect box = ComposeFlow::PictureBox(areaWidth);
    return QRect(QPoint(box.left, box.top), QPoint(box.right, box.bottom));
}

QPoint ComposePreview::PicturePosition(int areaWidth)
{
    const ComposePoint position = ComposeFlow::PicturePosition(areaWidth);
    return {position.x, position.y};
}

QImage ComposePreview::Render(const ComposeView& view)
{
    QImage image(view.area, QImage::Format_RGB32);
    QPainter painter(&image);
    drawGround(painter, view.area);
    const QPoint at = PicturePosition(view.area.width());
    const std::optional<Dib>* base = view.back ? &view.back->Base() : nullptr;
    if (view.textMode) {
        // Text mode without a base still shows a picture area, filled with the key colour.
        painter.fillRect(QRect(at, CompositeSize), KeyColour());
        if (base && *base)
            painter.drawImage(at, DibToImage(**base));
        drawText(painter, view);
    } else if (view.stampDrag && base && *base) {
        painter.drawImage(at, DibToImage(**base));
        drawStampDrag(painter, view);
    } else if (view.shown) {
        painter.drawImage(at, ThumbnailHandOver::ToImage(*view.shown));
    }
    return image;
}

void ComposePreview::drawGround(QPainter& painter, QSize area)
{
    const int w = area.width(), h = area.height();
    painter.fillRect(0, 0, w, h, Qt::white);
    // The corner form of QRect is inclusive: white remains in columns 0, 1 and w - 1 and in row 0.
    painter.fillRect(QRect(QPoint(2, 1), QPoint(w - 2, h - 1)), MarginColour());
    const QRect frame = PictureBox(w).adjusted(-1, -1, 1, 1);
    painter.setPen(FrameShade);
    painter.drawLine(frame.topLeft(), frame.topRight());
    painter.drawLine(frame.topLeft(), frame.bottomLeft());
    painter.setPen(Qt::white);
    painter.drawLine(frame.bottomLeft(), frame.bottomRight());
    painter.drawLine(frame.topRight(), frame.bottomRight());
}

void ComposePreview::drawStampDrag(QPainter& painter, const ComposeView& view)
{
    Dib stamp;
    CompositeRect rect;
    // Without a stamp bitmap only the base drawn by Render is seen.
    if (!view.back->GetStampBitmap(stamp, rect))
        return;
    const QPoint at = PicturePosition(view.area.width());
    // The drag point is in picture coordinates, so the picture's corner is added. At width 480
    // that corner is (21, 15); a 100 x 60 stamp dragged to (200, 100) starts at (171, 85).
    const QPoint corner = at + *view.stampDrag - QPoint(rect.right / 2, rect.bottom / 2);
    painter.save();
    painter.setClipRect(QRect(at, CompositeSize));
    painter.drawImage(corner, SeeThroughKey(stamp));
    painter.restore();
}

void ComposePreview::drawText(QPainter& painter, const ComposeView& view)
{
    if (view.text.isEmpty())
        return;
    const QSize size = CompositeText::TextSize(view.look.font, view.text);
    const int x = view.textCentre.x(), y = view.textCentre.y();
    const int cx = size.width(), cy = size.height();
    const QRect box = PictureBox(view.area.width());
    // Inside P, its right and bottom edges excluded.
    const QRect inside(box.topLeft(), QSize(box.width() - 1, box.height() - 1));
    // One corner outside hides the text altogether. At width 480 the inside runs from x 17 to 468,
    // so a text 100 wide needs its centre x between 68 and 417.
    if (!inside.contains(QPoint(x - cx / 2 - 1, y - cy / 2 - 2)) ||
        !inside.contains(QPoint(x + cx / 2 + 1, y + cy / 2 + 1)))
        return;
    painter.save();
    painter.setClipRect(QRect(PicturePosition(view.area.width()), CompositeSize));
    CompositeText::Draw(painter, view.text, view.look, view.textCentre);
    // The dotted rectangle may lie in the gap between picture and frame, where the clip would cut
    // it.
    painter.setClipping(false);
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(
        QRect(QPoint(x - cx / 2 - 2, y - cy / 2 - 2), QPoint(x + cx / 2 + 1, y + cy / 2 + 2)));
    painter.restore();
}
