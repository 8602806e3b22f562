/*
 * A scrollable view of the engine's current picture on which the user pans, selects a rectangle or
 * draws shapes. rebuildView caches the picture with its finished annotations in m_view; on each
 * paint, Compose copies the visible part and adds the shape being drawn and the selection frame. A
 * press chooses m_mouseState, moves act on it through pointerMove, and the release returns it to
 * Idle and stores a finished shape. Selection, drag and shapes are kept in picture coordinates, so
 * scrolling leaves them in place. After a change to the picture or the annotation list, Refresh
 * must run; a new offset or selection needs only a repaint.
 */
#include "editors/cimageedit.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

#include "controls/colorrefcolour.h"
#include "controls/dibimage.h"
#include "controls/skins.h"
#include "editors/annotationpainter.h"
#include "imaging/cbqeffect.h"

namespace {

constexpr int kLineStep = 4;
constexpr int kAutoScrollMs = 100;
// Added to a tool's number to make its mouse state, so that drawing shares m_mouseState with
// panning and selecting.
constexpr int kToolStateBase = 10;

struct CursorArt {
    int picture;
    QPoint hotSpot;  // in the cursor's 32 x 32 logical pixels
};

// Picture number and hot spot for a cursor shape; shapes not listed get the default picture.
CursorArt CursorArtFor(int shape)
{
    switch (shape) {
        case CImageEdit::OpenHandCursor:
            return {222, {16, 16}};
        case CImageEdit::ClosedHandCursor:
            return {223, {16, 16}};
        case CImageEdit::CrossCursor:
        case 6:
        case 7:
            return {225, {15, 15}};
        case CImageEdit::PencilCursor:
            return {224, {2, 29}};
        default:
            return {221, {1, 1}};
    }
}

}  // namespace

const QColor CImageEdit::Background = MarginColour();

CImageEdit::CImageEdit(CBQEffect& engine, QWidget* parent)
    : QWidget(parent),
      m_engine(engine),
      m_horizontal(new QScrollBar(Qt::Horizontal, this)),
      m_vertical(new QScrollBar(Qt::Vertical, this))
{
    setObjectName(QStringLiteral("image"));
    // Moves must arrive without a pressed button as well, for the cursor to change over the
    // selection.
    setMouseTracking(true);
    // Qt does not clear the background then, so paintEvent has to cover the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_horizontal->hide();
    m_vertical->hide();
    m_horizontal->setSingleStep(kLineStep);
    m_vertical->setSingleStep(kLineStep);
    connect(m_horizontal, &QScrollBar::valueChanged, this, &CImageEdit::onScrolled);
    connect(m_vertical, &QScrollBar::valueChanged, this, &CImageEdit::onScrolled);
    // Each tick is armed anew by autoScroll, and only if it scrolled, so the repetition ends by
    // itself at the picture's edge.
    m_autoScrollTimer.setSingleShot(true);
    m_autoScrollTimer.setInterval(kAutoScrollMs);
    connect(&m_autoScrollTimer, &QTimer::timeout, this, &CImageEdit::onAutoScroll);
    setCursor(CursorFor(m_cursorShape));
}

QCursor CImageEdit::CursorFor(int shape)
{
    const CursorArt art = CursorArtFor(shape);
    const QImage picture = Skins::picture(art.picture);
    if (picture.isNull())
        return QCursor(Qt::ArrowCursor);
    // The hot spot is scaled to the picture's device pixels: at ratio 2 the pencil's (2, 29)
    // becomes (4, 58).
    const qreal ratio = picture.devicePixelRatio();
    return QCursor(QPixmap::fromImage(picture), qRound(art.hotSpot.x() * ratio),
                   qRound(art.hotSpot.y() * ratio));
}

// Like the setters after it, returns the previous value so that a caller can put it back. The
// colour is read when a shape is painted or finished, so a change in mid-drag applies to the shape
// being drawn.
ColorRef CImageEdit::SetPenColor(ColorRef colour)
{
    return std::exchange(m_penColour, colour);
}

int CImageEdit::SetPenWidth(int width)
{
    return std::exchange(m_penWidth, width);
}

int CImageEdit::SetFill(int fill)
{
    return std::exchange(m_fill, fill);
}

// A drag already going on keeps its tool, because moves and release go by m_mouseState, set at the
// press.
int CImageEdit::SetTool(int tool)
{
    return std::exchange(m_tool, tool);
}

// The selection itself is kept when the mode is switched off; only its frame disappears, which is
// why a repaint is asked for.
int CImageEdit::SetSelectionMode(int mode)
{
    const int previous = std::exchange(m_selectionMode, mode);
    if (previous != mode)
        update();
    return previous;
}

int CImageEdit::SetCursorShape(int shape)
{
    const int previous = std::exchange(m_cursorShape, shape);
    setCursor(CursorFor(shape));
    return previous;
}

void CImageEdit::ClearSelection()
{
    m_selection = {};
    Refresh();
    report(SelectionReset);
}

// An index out of range changes nothing and reports nothing; the count is returned either way.
int CImageEdit::RemoveAnnotation(int index)
{
    if (index >= 0 && index < GetAnnotationCount()) {
        m_annotations.erase(m_annotations.begin() + index);
        Refresh();
        report(PictureChanged);
    }
    return GetAnnotationCount();
}

void CImageEdit::ShowPicture()
{
    Refresh();
    report(PictureChanged);
}

void CImageEdit::DiscardShapes()
{
    m_annotations.clear();
    ShowPicture();
}

// Draws the annotations into the engine's picture for good and empties the list. Returns 1 on
// success or when there is nothing to draw, and 0 when the picture cannot be copied; the
// annotations then stay as they were.
int CImageEdit::BurnAnnotations()
{
    if (m_annotations.empty())
        return 1;
    const auto lock = m_engine.Lock();
    Dib copy;
    if (m_engine.Copy(copy, ImageForm::Current) != 0)
        return 0;
    QImage bitmap = DibToImage(copy);
    // The pixels now live in the QImage, so the first copy is given up before another bitmap is
    // built.
    copy = Dib();
    {
        QPainter painter(&bitmap);
        AnnotationPainter::DrawAll(painter, bitmap, QPoint(0, 0), m_annotations);
    }
    m_engine.Release(QL_RELEASE_CURRENT);
    const Dib burned = ImageToDib(bitmap);
    m_engine.SetDib(&burned);
    // The shapes are now part of the picture; left in the list, they would be drawn over it again
    // by the rebuild in ShowPicture.
    m_annotations.clear();
    ShowPicture();
    return 1;
}

// Paints at once instead of waiting for the event loop, so the new picture is visible when this
// returns.
void CImageEdit::Refresh()
{
    rebuildView();
    repaint();
}

// Reads picture and size from the engine and draws the annotations on top. Without a readable
// picture the view becomes null and the size 0 x 0; the two must agree, because scrolling,
// clamping and painting rely on both.
void CImageEdit::rebuildView()
{
    BitmapInfoHeader header;
    if (!m_engine.GetInfoHeader(header, ImageForm::Current)) {
        m_view = QImage();
        m_pictureWidth = m_pictureHeight = 0;
        updateScrollBars();
        return;
    }
    m_pictureWidth = header.biWidth;
    m_pictureHeight = header.biHeight;
    // Each step of a photo-sized picture is shown in the memory of the view before.
    if (!m_engine.ReadImage(ImageForm::Current,
                            [this](const Dib& dib) { DibToImage(dib, m_view); }))
        m_view = QImage();
    if (m_view.isNull())
        m_pictureWidth = m_pictureHeight = 0;
    else if (!m_annotations.empty()) {
        QPainter painter(&m_view);
        AnnotationPainter::DrawAll(painter, m_view, QPoint(0, 0), m_annotations);
    }
    updateScrollBars();
}

// The area left for the picture once the visible scroll bars are taken off.
QSize CImageEdit::clientSize() const
{
    return QSize(width() - (m_vertical->isVisible() ? m_vertical->width() : 0),
                 height() - (m_horizontal->isVisible() ? m_horizontal->height() : 0));
}

void CImageEdit::updateScrollBars()
{
    const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const ScrollLayout layout = EditGeometry::Scrolling(
        {width(), height()}, {m_pictureWidth, m_pictureHeight}, barWidth, barWidth);
    m_horizontal->setGeometry(0, height() - barWidth, layout.client.width, barWidth);
    m_vertical->setGeometry(width() - barWidth, 0, barWidth, layout.client.height);
    m_horizontal->setVisible(layout.horizontal);
    m_vertical->setVisible(layout.vertical);
    // A smaller picture or a larger window can leave the old offset beyond the new limit; it is
    // pulled back first, and the bars then take the corrected value.
    m_offsetX = std::clamp(m_offsetX, 0, layout.maxX);
    m_offsetY = std::clamp(m_offsetY, 0, layout.maxY);
    // Changing one bar could otherwise run onScrolled, which reads both bars and would overwrite
    // the other offset with a value not yet updated.
    const QSignalBlocker blockH(m_horizontal), blockV(m_vertical);
    m_horizontal->setRange(0, layout.maxX);
    m_horizontal->setPageStep(std::max(layout.client.width, 1));
    m_horizontal->setValue(m_offsetX);
    m_vertical->setRange(0, layout.maxY);
    m_vertical->setPageStep(std::max(layout.client.height, 1));
    m_vertical->setValue(m_offsetY);
    // The hand shows that the picture can be dragged. Only arrow and open hand are exchanged; a
    // cross, pencil or closed hand stays.
    const bool scrollable = layout.maxX != 0 || layout.maxY != 0;
    if (!scrollable && m_cursorShape == OpenHandCursor)
        SetCursorShape(ArrowCursor);
    else if (scrollable && m_cursorShape == ArrowCursor)
        SetCursorShape(OpenHandCursor);
}

void CImageEdit::onScrolled()
{
    m_offsetX = m_horizontal->value();
    m_offsetY = m_vertical->value();
    update();
}

void CImageEdit::resizeEvent(QResizeEvent*)
{
    updateScrollBars();
}

// Fills in the shape under the pointer while a tool is dragged; false when there is none. The
// corners may be in any order here, since the painter sorts a box's corners itself.
bool CImageEdit::extraShape(CAnnotation& shape) const
{
    if (m_mouseState == kToolStateBase + FreeHandTool && m_stroke.size() >= 2) {
        shape.type = CAnnotation::FreeHand;
        shape.points = m_stroke;
    } else if (m_mouseState >= kToolStateBase + LineTool &&
               m_mouseState <= kToolStateBase + RectangleTool) {
        // Relies on the tools having the same numbers as the annotation types.
        shape.type = m_mouseState - kToolStateBase;
        shape.x1 = m_drag.left;
        shape.y1 = m_drag.top;
        shape.x2 = m_drag.right;
        shape.y2 = m_drag.bottom;
        shape.fill = m_fill;
    } else {
        return false;
    }
    shape.colour = m_penColour;
    shape.width = m_penWidth;
    return true;
}

// Works on a copy, so a drag can repaint at every move without rebuilding m_view or leaving traces
// in it. Null when no part of the picture is in sight.
QImage CImageEdit::Compose() const
{
    if (m_view.isNull())
        return {};
    const QSize client = clientSize();
    // The copy stops at the picture's edge: a picture 200 pixels wide in a client area of 300
    // gives 200, and paintEvent fills the rest.
    const int w = std::min(client.width(), m_pictureWidth - m_offsetX);
    const int h = std::min(client.height(), m_pictureHeight - m_offsetY);
    if (w <= 0 || h <= 0)
        return {};
    QImage composed = m_view.copy(m_offsetX, m_offsetY, w, h);
    QPainter painter(&composed);
    const QPoint origin(m_offsetX, m_offsetY);
    CAnnotation shape;
    if (extraShape(shape))
        AnnotationPainter::Draw(painter, composed, origin, shape);
    if (m_selectionMode != SelectionOff && !m_selection.isEmpty()) {
        CAnnotation frame;
        frame.type = CAnnotation::SelectionFrame;
        frame.x1 = m_selection.left;
        frame.y1 = m_selection.top;
        frame.x2 = m_selection.right;
        frame.y2 = m_selection.bottom;
        AnnotationPainter::Draw(painter, composed, origin, frame);
    }
    return composed;
}

void CImageEdit::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QSize client = clientSize();
    if (m_view.isNull()) {
        painter.fillRect(QRect(QPoint(0, 0), client), Background);
        painter.setPen(Qt::black);
        painter.drawText(QRect(QPoint(0, 0), client), Qt::AlignLeft | Qt::AlignTop,
                         QStringLiteral("No Image Data"));
        return;
    }
    // How much picture there is from the scroll offset onwards; where the client area is larger,
    // the margin to the right and below is filled. The rectangles may reach past the widget, where
    // painting is clipped.
    const int shownWidth = m_pictureWidth - m_offsetX;
    const int shownHeight = m_pictureHeight - m_offsetY;
    if (client.width() > shownWidth)
        painter.fillRect(QRect(std::max(shownWidth, 0), 0, client.width(), client.height()),
                         Background);
    if (client.height() > shownHeight)
        painter.fillRect(QRect(0, std::max(shownHeight, 0), client.width(), client.height()),
                         Background);
    painter.drawImage(QPoint(0, 0), Compose());
    // The square between the two bars belongs to neither of them nor to the picture.
    if (m_horizontal->isVisible() && m_vertical->isVisible())
        painter.fillRect(QRect(client.width(), client.height(), width(), height()),
                         palette().window());
}

// The full width and height are allowed, not one less, because a rectangle's right and bottom
// edges lie outside it: a selection has to be able to take in the last column and row.
QPoint CImageEdit::clampToPicture(QPoint point) const
{
    return {std::clamp(point.x(), 0, m_pictureWidth), std::clamp(point.y(), 0, m_pictureHeight)};
}

void CImageEdit::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    m_press = toPicture(point);
    m_lastPointer = point;
    const QSize client = clientSize();
    // Panning or Idle is only the starting point: on the picture an active tool takes precedence,
    // then the selection mode.
    m_mouseState =
        m_pictureWidth > client.width() || m_pictureHeight > client.height() ? Panning : Idle;
    const bool onPicture = m_press.x() <= m_pictureWidth && m_press.y() <= m_pictureHeight;
    if (onPicture && m_tool != NoTool) {
        m_mouseState = m_tool + kToolStateBase;
    } else if (onPicture && m_selectionMode != SelectionOff) {
        // A press inside the selection picks it up to move it; anywhere else on the picture it
        // begins a new one.
        m_mouseState = !m_selection.isEmpty() && m_selection.contains(m_press.x(), m_press.y())
                           ? MovingSelection
                           : Selecting;
    }
    const EditRect collapsed{m_press.x(), m_press.y(), m_press.x(), m_press.y()};
    switch (m_mouseState) {
        case Panning:
            SetCursorShape(ClosedHandCursor);
            m_drag = collapsed;
            break;
        case Selecting:
            m_drag = collapsed;
            // The old selection is dropped at the press; a collapsed rectangle has no pixel, so no
            // frame shows until the pointer moves.
            m_selection = collapsed;
            update();
            break;
        case MovingSelection:
            if (m_cursorShape == OpenHandCursor)
                SetCursorShape(ClosedHandCursor);
            m_drag = m_selection;
            // Moves are measured from this rectangle and the press point, not from the last step.
            m_selectionAtPress = m_selection;
            break;
        case kToolStateBase + FreeHandTool:
            m_stroke.clear();
            m_stroke.emplace_back(m_press.x(), m_press.y());
            break;
        case kToolStateBase + LineTool:
        case kToolStateBase + EllipseTool:
        case kToolStateBase + RectangleTool:
            m_drag = collapsed;
            break;
        default:
            break;
    }
}

void CImageEdit::mouseMoveEvent(QMouseEvent* event)
{
    pointerMove(event->position().toPoint());
}

// Scrolls toward a pointer outside the picture area while a drag goes on;
// true when it scrolled.
bool CImageEdit::autoScroll(QPoint point)
{
    m_autoScrollTimer.stop();
    const QSize client = clientSize();
    const auto step = [](int at, int size, int picture, int offset) {
        if (picture <= size)
            return 0;
        // The distance outside the area is the distance scrolled: at 320 in an area of 300 it is
        // 20 pixels. The result is what the limits leave of it: 15 pixels outside on the left at
        // offset 10 gives -10.
        const int wanted = at < 0 ? at : at > size ? at - size : 0;
        return std::clamp(offset + wanted, 0, picture - size) - offset;
    };
    const int dx = step(point.x(), client.width(), m_pictureWidth, m_offsetX);
    const int dy = step(point.y(), client.height(), m_pictureHeight, m_offsetY);
    if (dx == 0 && dy == 0)
        return false;
    m_offsetX += dx;
    m_offsetY += dy;
    {
        // With signals on, the first setValue would run onScrolled, which would take the vertical
        // offset back from a bar not yet moved and lose that step.
        const QSignalBlocker blockH(m_horizontal), blockV(m_vertical);
        m_horizontal->setValue(m_offsetX);
        m_vertical->setValue(m_offsetY);
    }
    // A pointer at rest sends no moves, so the tick replays this one. The point is kept in widget
    // coordinates; after the scroll it stands for a new place in the picture, and the drag grows
    // with it.
    m_autoScrollPoint = point;
    m_autoScrollTimer.start();
    return true;
}

void CImageEdit::onAutoScroll()
{
    pointerMove(m_autoScrollPoint);
}

// Swaps only cross and open hand, so a cursor of another shape is left alone.
void CImageEdit::updateIdleCursor(QPoint picturePoint)
{
    const bool inside =
        !m_selection.isEmpty() && m_selection.contains(picturePoint.x(), picturePoint.y());
    if (inside && m_cursorShape == CrossCursor)
        SetCursorShape(OpenHandCursor);
    else if (!inside && m_cursorShape == OpenHandCursor)
        SetCursorShape(CrossCursor);
}

void CImageEdit::pointerMove(QPoint point)
{
    // Scrolling comes before the conversion below, so that the picture point is taken with the new
    // offset. Panning is left out because it sets the offset itself.
    if (m_mouseState != Idle && m_mouseState != Panning)
        autoScroll(point);
    const QPoint picturePoint = toPicture(point);
    switch (m_mouseState) {
        case Idle:
            if (m_selectionMode != SelectionOff)
                updateIdleCursor(picturePoint);
            return;
        case Panning: {
            // The picture follows the hand: a pointer going from 100 to 90 raises the offset by
            // 10, up to the bar's maximum.
            const int x =
                std::clamp(m_offsetX + m_lastPointer.x() - point.x(), 0, m_horizontal->maximum());
            const int y =
                std::clamp(m_offsetY + m_lastPointer.y() - point.y(), 0, m_vertical->maximum());
            const bool moved = x != m_offsetX || y != m_offsetY;
            m_offsetX = x;
            m_offsetY = y;
            {
                const QSignalBlocker blockH(m_horizontal), blockV(m_vertical);
                m_horizontal->setValue(x);
                m_vertical->setValue(y);
            }
            if (moved)
                repaint();
            // Updated even when the offset was held at its limit, so that turning back at the edge
            // moves the picture at once.
            m_lastPointer = point;
            return;
        }
        case Selecting: {
            const QPoint current = clampToPicture(picturePoint);
            int x2 = current.x(), y2 = current.y();
            // The corner where the drag began stays put; only the moving corner is adjusted to the
            // proportion.
            if (m_selectionMode == SelectionFixed)
                EditGeometry::ApplyProportion(m_drag.left, m_drag.top, x2, y2);
            m_drag.right = x2;
            m_drag.bottom = y2;
            // m_drag keeps the starting corner as left and top, even when the pointer goes up or
            // left of it; the selection gets the sorted rectangle.
            m_selection = m_drag.normalized();
            repaint();
            report(SelectionDragged);
            return;
        }
        case MovingSelection:
            // The whole distance since the press is applied to the rectangle as it was then, so
            // whatever the picture's edge holds back does not add up over many moves.
            m_selection = EditGeometry::MoveInside(
                m_selectionAtPress, picturePoint.x() - m_press.x(), picturePoint.y() - m_press.y(),
                m_pictureWidth, m_pictureHeight);
            repaint();
            report(SelectionDragged);
            return;
        case kToolStateBase + FreeHandTool:
            // Stroke points are not clamped: a line may leave the picture and come back, and the
            // painter clips what lies outside.
            m_stroke.emplace_back(picturePoint.x(), picturePoint.y());
            repaint();
            return;
        case kToolStateBase + LineTool:
        case kToolStateBase + EllipseTool:
        case kToolStateBase + RectangleTool: {
            const QPoint current = clampToPicture(picturePoint);
            m_drag.right = current.x();
            m_drag.bottom = current.y();
            repaint();
            return;
        }
        default:
            return;
    }
}

void CImageEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_autoScrollTimer.stop();
    // Reset before anything is painted; otherwise extraShape would draw the finished shape once
    // more on top of the stored one.
    const int state = std::exchange(m_mouseState, Idle);
    const QPoint picturePoint = toPicture(event->position().toPoint());
    CAnnotation shape;
    shape.colour = m_penColour;
    shape.width = m_penWidth;
    shape.fill = m_fill;
    bool added = false;
    switch (state) {
        case Panning:
            SetCursorShape(OpenHandCursor);
            break;
        case Selecting:
            m_selection = m_drag.normalized();
            break;
        case MovingSelection:
            if (m_cursorShape == ClosedHandCursor)
                SetCursorShape(OpenHandCursor);
            m_selection = m_selection.normalized();
            break;
        case kToolStateBase + FreeHandTool:
            // The release point closes the stroke, so even a click without a move has two points,
            // press and release.
            m_stroke.emplace_back(picturePoint.x(), picturePoint.y());
            if (m_stroke.size() >= 2) {
                shape.type = CAnnotation::FreeHand;
                shape.points = m_stroke;
                added = true;
            }
            m_stroke.clear();
            break;
        case kToolStateBase + LineTool:
            shape.type = CAnnotation::Line;
            shape.x1 = m_drag.left;
            shape.y1 = m_drag.top;
            shape.x2 = m_drag.right;
            shape.y2 = m_drag.bottom;
            added = true;
            break;
        case kToolStateBase + EllipseTool:
        case kToolStateBase + RectangleTool: {
            // Boxes are stored with sorted corners, while a line above keeps its start and end as
            // drawn.
            const EditRect box = m_drag.normalized();
            shape.type = state - kToolStateBase;
            shape.x1 = box.left;
            shape.y1 = box.top;
            shape.x2 = box.right;
            shape.y2 = box.bottom;
            added = true;
            break;
        }
        default:
            break;
    }
    if (added)
        m_annotations.push_back(std::move(shape));
    // Finished shapes are part of m_view, so after drawing it must be rebuilt. A pan or selection
    // changes only what Compose adds or cuts out, and a plain update is enough.
    if (state > kToolStateBase + ReservedTool) {
        report(PictureChanged);
        Refresh();
    } else {
        update();
    }
}
